// MSH record operations: construction, copy, release, bounds, duplicate, summary.
#include "core/msh.h"

#include <cstdio>
#include <limits>
#include <utility>

#include "core/msh_faces.h"
#include "core/util.h"

std::int64_t mesh_serial_counter = 0;

// The post-increment returns the value before the step, so the first mesh draws 0.
std::int64_t next_mesh_serial() { return mesh_serial_counter++; }

// ---- OBJ ----

OBJ OBJ::copy(const OBJ& source) { return source; }

// Copies the lists and nothing that belongs to the mesh itself, so a duplicate can take them over
// and still keep its own serial and null host.
void OBJ::copy_base_lists(OBJ& target, const OBJ& source) {
    if (&target == &source) {
        return;
    }
    target.bounds = source.bounds;
    target.F = source.F;
    target.K = source.K;
    target.G = source.G;
    target.O = source.O;
}

void OBJ::destroy(OBJ& obj) {
    // Each list is replaced by a fresh one: assigning {} would keep its storage.
    obj.O = decltype(obj.O)();
    obj.G = decltype(obj.G)();
    obj.K = decltype(obj.K)();
    obj.F = decltype(obj.F)();
    obj.bounds = decltype(obj.bounds)();
}

// Stores five blocks of D values in the order minimum, maximum, middle, mean, extent; for D = 3
// the maximum starts at entry 3 and the extent at entry 12. Middle and mean differ: x values 0, 0
// and 3 give a middle of 1.5 and a mean of 1.
void OBJ::compute_bounds(const std::vector<double>& coordinates, std::int32_t D, OBJ& obj) {
    if (D < 1) {
        obj.bounds.clear();
        return;
    }
    const std::size_t d = static_cast<std::size_t>(D);
    obj.bounds.assign(5 * d, 0.0);
    // These pointers go into the storage of bounds, so the list must not be resized until the last
    // loop is done.
    double* minimum = obj.bounds.data();
    double* maximum = minimum + d;
    double* middle = maximum + d;
    double* mean = middle + d;
    double* extent = mean + d;
    for (std::size_t k = 0; k < d; ++k) {
        // The first ordinary coordinate replaces both infinities. A NaN fails both comparisons
        // below and leaves minimum and maximum alone, but it turns the mean into NaN.
        minimum[k] = std::numeric_limits<double>::infinity();
        maximum[k] = -std::numeric_limits<double>::infinity();
    }
    // The integer division ignores trailing values that do not fill a whole vertex.
    const std::size_t n = coordinates.size() / d;
    for (std::size_t v = 0; v < n; ++v) {
        const double* p = coordinates.data() + v * d;
        for (std::size_t k = 0; k < d; ++k) {
            const double x = p[k];
            if (minimum[k] > x) {
                minimum[k] = x;
            }
            if (x > maximum[k]) {
                maximum[k] = x;
            }
            mean[k] += x;
        }
    }
    // Without vertices the infinities stay in place and the extent becomes negative infinity, so
    // readers of the bounds have to expect non-finite values.
    const double reciprocal = 1.0 / static_cast<double>(n);
    for (std::size_t k = 0; k < d; ++k) {
        middle[k] = (maximum[k] - minimum[k]) * 0.5 + minimum[k];
        mean[k] = mean[k] * reciprocal;
        extent[k] = maximum[k] - minimum[k];
    }
}

// Begins with a comma and ends with the closing bracket, because MSH::summary appends it as the
// tail of the text it opened with "MSH[".
std::string OBJ::summary_list_lengths(const OBJ& obj) {
    return ",|O|=" + std::to_string(obj.O.size()) + ",|G|=" + std::to_string(obj.G.size()) +
           ",|F|=" + std::to_string(obj.F.size()) + ",|K|=" + std::to_string(obj.K.size()) + "]";
}

// ---- MSH record ----

MSH MSH::init(std::vector<double> coordinates, std::vector<std::int32_t> indices, std::int32_t T, std::int32_t D) {
    // The parameters are taken by value and moved in, so a caller that hands over temporaries pays
    // for no copy. Bounds are left empty, and the indices are not checked against T or the vertex
    // count.
    MSH mesh;
    mesh.V = std::move(coordinates);
    mesh.I = std::move(indices);
    mesh.T = T;
    mesh.D = D;
    return mesh;
}

MSH MSH::copy(const MSH& source) { return source; }

MSH& MSH::assign(MSH& target, const MSH& source) {
    if (&target != &source) {
        target = source;
    }
    return target;
}

// Only lists are emptied: T, D, convex, near_offset, serial and host keep their values. Both
// counts are 0 afterwards, since they depend on the lengths of V and I.
void MSH::destroy(MSH& mesh) {
    // Fresh lists give the storage back (assigning {} would keep it).
    mesh.strings = decltype(mesh.strings)();
    mesh.triangle_faces = decltype(mesh.triangle_faces)();
    mesh.triangles = decltype(mesh.triangles)();
    mesh.UV = decltype(mesh.UV)();
    mesh.C = decltype(mesh.C)();
    mesh.N = decltype(mesh.N)();
    mesh.I = decltype(mesh.I)();
    mesh.V = decltype(mesh.V)();
    mesh.near_V = decltype(mesh.near_V)();
    OBJ::destroy(mesh);
}

std::int64_t MSH::vertex_count(const MSH& mesh) {
    if (mesh.D <= 0) {
        return 0;
    }
    return static_cast<std::int64_t>(mesh.V.size() / static_cast<std::size_t>(mesh.D));
}

// For T = 4, 24 indices give 6 faces. For T = 0 the leading count is taken as it stands, without
// checking that the sizes and corners it promises are present; code that walks the faces has to
// check that itself.
std::int64_t MSH::face_count(const MSH& mesh) {
    if (mesh.T > 0) {
        return static_cast<std::int64_t>(mesh.I.size() / static_cast<std::size_t>(mesh.T));
    }
    if (mesh.T == 0 && !mesh.I.empty() && mesh.I[0] > 0) {
        return mesh.I[0];
    }
    return 0;
}

namespace {

// Stand-alone copy of a mesh that is not a view.
MSH duplicate_plain(const MSH& mesh) {
    // Construction draws the fresh serial and leaves host null, which is why the members are
    // copied one by one instead of assigning the whole mesh. A new member of MSH has to be added
    // here to survive a duplicate.
    MSH out;
    out.V = mesh.V;
    out.I = mesh.I;
    out.T = mesh.T;
    out.D = mesh.D;
    out.N = mesh.N;
    out.C = mesh.C;
    out.UV = mesh.UV;
    out.triangles = mesh.triangles;
    out.triangle_faces = mesh.triangle_faces;
    out.convex = mesh.convex;
    out.near_V = mesh.near_V;
    out.near_offset = mesh.near_offset;
    OBJ::copy_base_lists(out, mesh);
    return out;
}

using UTIL::print_line;

// Materialises the host faces that a view selects into `out`. Returns false
// (and leaves `out` the empty mesh) when the host's K is not one tag per face
// or its faces are damaged (a face list that runs past its end, or a selected
// face that names a vertex outside the host).
bool duplicate_fragment(const MSH& view, MSH& out) {
    using MSH_FACES::BitSet;
    const MSH& host = *view.host;
    const std::int64_t faces = MSH::face_count(host);
    // The walk below indexes K by face number, so a shorter list would be read past its end.
    if (host.K.size() != static_cast<std::size_t>(faces)) {
        return false;
    }
    const std::int64_t vertices = MSH::vertex_count(host);
    const std::size_t d = host.D > 0 ? static_cast<std::size_t>(host.D) : 0;

    // Faces.
    BitSet face_bits(static_cast<std::size_t>(faces));
    std::size_t corner_total = 0;
    bool damaged = false;
    BitSet vertex_bits(static_cast<std::size_t>(vertices));
    // First of two walks over the host faces: this one only marks and counts, so that every output
    // list can be sized once before the second walk fills it.
    const std::int64_t walked =
        MSH_FACES::for_each_face(host.I, host.T, [&](std::int64_t f, const std::int32_t* corners, std::int32_t size) {
            const std::int32_t tag = host.K[static_cast<std::size_t>(f)];
            bool selected = false;
            // A tag listed twice in the view selects its faces once, since the search stops at the
            // first match.
            for (const std::int32_t wanted : view.K) {
                if (wanted == tag) {
                    selected = true;
                    break;
                }
            }
            if (!selected) {
                return;
            }
            // Checked only for selected faces, so a bad corner in an unselected face does not
            // spoil the copy. The check must come before the vertex bits are set, because the
            // corners serve as bit positions.
            if (!MSH_FACES::corners_in_range(corners, size, vertices)) {
                damaged = true;
                return;
            }
            face_bits.set(static_cast<std::size_t>(f));
            corner_total += static_cast<std::size_t>(size);
            for (std::int32_t c = 0; c < size; ++c) {
                vertex_bits.set(static_cast<std::size_t>(corners[c]));
            }
        });
    if (damaged || walked != faces) {
        return false;
    }
    // freeze closes the marking and returns the number of set bits. From here on rank turns an old
    // face or vertex number into its new one, so no bit may be set later.
    const std::size_t selected_faces = face_bits.freeze();
    const std::size_t selected_vertices = vertex_bits.freeze();

    // Cached triangles of selected faces. The cache is dropped when one of them
    // names a vertex that no selected face uses: it could not be renumbered.
    const std::size_t triangle_count = host.triangles.size() / 3;
    // Without exactly one source face per triangle, the cached triangles cannot be matched to the
    // selection and are left out.
    const bool triangles_usable = triangle_count >= 1 && host.triangle_faces.size() == triangle_count;
    BitSet triangle_bits(triangles_usable ? triangle_count : 0);
    std::size_t selected_triangles = 0;
    if (triangles_usable) {
        bool cache_valid = true;
        for (std::size_t t = 0; t < triangle_count && cache_valid; ++t) {
            const std::int32_t face = host.triangle_faces[t];
            // A triangle whose source face is unselected or out of range is skipped and does not
            // invalidate the rest of the cache.
            if (face < 0 || face >= faces || !face_bits.test(static_cast<std::size_t>(face))) {
                continue;
            }
            const std::int32_t* corners = host.triangles.data() + 3 * t;
            for (int k = 0; k < 3; ++k) {
                // The range tests come first so that the bit test never sees an index outside the
                // host's vertices.
                if (corners[k] < 0 || corners[k] >= vertices ||
                    !vertex_bits.test(static_cast<std::size_t>(corners[k]))) {
                    cache_valid = false;
                }
            }
            triangle_bits.set(t);
        }
        // A count of 0 also stands for a dropped cache: the copy step at the end is then skipped,
        // and bits already set are not read.
        selected_triangles = cache_valid ? triangle_bits.freeze() : 0;
    }

    // Nothing is written to out before this point, which keeps it the empty mesh on every false
    // return. The host's bounds, near_V and strings are not carried over.
    out.T = host.T;
    out.D = host.D;
    out.convex = host.convex;

    // Per-vertex lists, each sized once. A list is carried when it has its
    // stated length for the host's vertices.
    const std::size_t vc = static_cast<std::size_t>(vertices);
    const bool has_n = !host.N.empty() && host.N.size() == host.V.size();
    const bool has_c = !host.C.empty() && host.C.size() == 4 * vc;
    const bool has_uv = !host.UV.empty() && host.UV.size() == 2 * vc;
    out.V.resize(selected_vertices * d);
    if (has_n) {
        out.N.resize(selected_vertices * d);
    }
    if (has_c) {
        out.C.resize(selected_vertices * 4);
    }
    if (has_uv) {
        out.UV.resize(selected_vertices * 2);
    }
    // Vertices keep their relative order: if 2, 5 and 7 are selected, they become 0, 1 and 2.
    for (std::size_t v = 0; v < vc; ++v) {
        if (!vertex_bits.test(v)) {
            continue;
        }
        const std::size_t r = vertex_bits.rank(v);
        for (std::size_t k = 0; k < d; ++k) {
            out.V[r * d + k] = host.V[v * d + k];
        }
        if (has_n) {
            for (std::size_t k = 0; k < d; ++k) {
                out.N[r * d + k] = host.N[v * d + k];
            }
        }
        if (has_c) {
            for (std::size_t k = 0; k < 4; ++k) {
                out.C[r * 4 + k] = host.C[v * 4 + k];
            }
        }
        if (has_uv) {
            out.UV[r * 2 + 0] = host.UV[v * 2 + 0];
            out.UV[r * 2 + 1] = host.UV[v * 2 + 1];
        }
    }

    // Faces, renumbered through the vertex map.
    const bool prefixed = host.T == 0;
    // A count-prefixed result holds the face count, the sizes, then the corners: two selected
    // quads need 1 + 2 + 8 = 11 entries, with sizes written from entry 1 and corners from entry 3.
    // For T 3 or 4 the corners start at entry 0.
    out.I.resize((prefixed ? 1 + selected_faces : 0) + corner_total);
    std::size_t size_at = 1;
    std::size_t index_at = prefixed ? 1 + selected_faces : 0;
    if (prefixed) {
        out.I[0] = static_cast<std::int32_t>(selected_faces);
    }
    // Corners need no second range check, as the first walk rejected the host if a selected face
    // had a bad one.
    MSH_FACES::for_each_face(host.I, host.T, [&](std::int64_t f, const std::int32_t* corners, std::int32_t size) {
        if (!face_bits.test(static_cast<std::size_t>(f))) {
            return;
        }
        if (prefixed) {
            out.I[size_at++] = size;
        }
        for (std::int32_t c = 0; c < size; ++c) {
            out.I[index_at++] = static_cast<std::int32_t>(vertex_bits.rank(static_cast<std::size_t>(corners[c])));
        }
    });

    // Per-face lists that hold one entry per host face.
    auto select_faces = [&](const std::vector<std::int32_t>& list, std::vector<std::int32_t>& target) {
        // A list of any other length cannot be matched to the faces and stays empty in the result.
        if (list.empty() || list.size() != static_cast<std::size_t>(faces)) {
            return;
        }
        target.resize(selected_faces);
        // Compacts in face order: with faces 1 and 3 selected, {5, 6, 7, 8} becomes {6, 8}.
        for (std::size_t f = 0, at = 0; f < list.size(); ++f) {
            if (face_bits.test(f)) {
                target[at++] = list[f];
            }
        }
    };
    select_faces(host.F, out.F);
    select_faces(host.K, out.K);
    select_faces(host.G, out.G);
    select_faces(host.O, out.O);

    // Cached triangles and their source faces.
    if (selected_triangles > 0) {
        out.triangles.resize(3 * selected_triangles);
        out.triangle_faces.resize(selected_triangles);
        for (std::size_t t = 0, at = 0; t < triangle_count; ++t) {
            if (!triangle_bits.test(t)) {
                continue;
            }
            // Corners are renumbered by vertex rank and the source face by face rank, so both
            // refer to the new mesh. Every corner has its bit set, as the cache check above made
            // sure.
            for (std::size_t k = 0; k < 3; ++k) {
                out.triangles[3 * at + k] =
                    static_cast<std::int32_t>(vertex_bits.rank(static_cast<std::size_t>(host.triangles[3 * t + k])));
            }
            out.triangle_faces[at] =
                static_cast<std::int32_t>(face_bits.rank(static_cast<std::size_t>(host.triangle_faces[t])));
            ++at;
        }
    }
    return true;
}

}  // namespace

MSH MSH::duplicate(const MSH& mesh) {
    // The host pointer alone decides whether a mesh is a view; only views print trace lines.
    if (mesh.host == nullptr) {
        return duplicate_plain(mesh);
    }
    print_line(UTIL::TEXT::duplicating_fragment);
    MSH out;
    if (!duplicate_fragment(mesh, out)) {
        return out;  // impossible selection: the empty mesh, no further trace
    }
    print_line(UTIL::TEXT::returning);
    print_line(summary(out));
    return out;
}

std::string MSH::summary(const MSH& mesh) {
    const std::int64_t vc = vertex_count(mesh);
    std::string text = "MSH[|V|=" + std::to_string(vc);
    text += ",|I|=" + std::to_string(mesh.I.size());
    text += ",T=" + std::to_string(mesh.T);
    text += ",D=" + std::to_string(mesh.D);
    // The flags compare lengths and do not look at the values, so a mesh without vertices, normals
    // and colours shows NXYZ and RGBA as well.
    if (mesh.N.size() == mesh.V.size()) {
        text += ",NXYZ";
    }
    if (static_cast<std::int64_t>(mesh.C.size()) == 4 * vc) {
        text += ",RGBA";
    }
    if (static_cast<std::int64_t>(mesh.bounds.size()) == 5 * static_cast<std::int64_t>(mesh.D)) {
        text += ",BXYZ";
    }
    if (mesh.convex != 0) {
        text += ",CNVX";
    }
    text += OBJ::summary_list_lengths(mesh);
    return text;
}
