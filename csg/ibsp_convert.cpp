// Meshes into polygon stores and back.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <unordered_map>
#include <utility>

#include "csg/engine_settings.h"
#include "csg/ibsp.h"
#include "csg/mesh_conversion.h"
#include "csg/placement.h"

namespace {

constexpr double corner_epsilon = 1e-11;   // coinciding corners
constexpr double degenerate_cross = 1e-7;  // squared cross product of a usable triple
constexpr double normal_epsilon = 1e-11;   // agreeing unit normals
// How far the corners of a piece of a source face may lie from the plane of
// its largest piece to take that plane (a tenth of the plane tolerance).
constexpr double shared_plane_reach = 1e-12;
// Colour of every vertex of a mesh that has none.
constexpr double default_vertex_colour[4] = {0.75, 0.75, 0.75, 1.0};

struct Vec {
    double x, y, z;
};

inline Vec at(const std::vector<double>& V, std::int32_t v, std::int32_t stride) {
    const double* p = V.data() + static_cast<std::size_t>(stride) * static_cast<std::size_t>(v);
    return {p[0], p[1], p[2]};
}

inline double dist(const Vec& a, const Vec& b) {
    const double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt((dx * dx + dy * dy) + dz * dz);
}

inline Vec cross(const Vec& a, const Vec& b, const Vec& c) {
    const double ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
    const double vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
    return {uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx};
}

inline double length2(const Vec& n) { return (n.x * n.x + n.y * n.y) + n.z * n.z; }

inline Vec unit_unless_zero(Vec n) {
    const double l2 = length2(n);
    if (l2 != 0.0) {
        const double l = std::sqrt(l2);
        n = {n.x / l, n.y / l, n.z / l};
    }
    return n;
}

// The faces of a mesh as (start in I, corner count) pairs.
struct FaceRange {
    std::size_t start;
    std::int32_t count;
};

std::vector<FaceRange> face_ranges(const MSH& mesh) {
    std::vector<FaceRange> faces;
    if (mesh.T == 0) {
        const std::int32_t n = mesh.I.empty() ? 0 : mesh.I[0];
        std::size_t start = 1 + static_cast<std::size_t>(n);
        faces.reserve(static_cast<std::size_t>(n));
        for (std::int32_t k = 0; k < n; ++k) {
            const std::int32_t size = mesh.I[1 + static_cast<std::size_t>(k)];
            faces.push_back({start, size});
            start += static_cast<std::size_t>(size);
        }
    } else if (mesh.T > 0) {
        const std::size_t n = mesh.I.size() / static_cast<std::size_t>(mesh.T);
        faces.reserve(n);
        for (std::size_t k = 0; k < n; ++k) faces.push_back({static_cast<std::size_t>(mesh.T) * k, mesh.T});
    }
    return faces;
}

// How a face leaves cleaning.
enum FaceFate : std::uint8_t { Whole, Dropped, Split };

// Cleans the face of m corners c: appends the corners it keeps to `retained`
// (a corner within corner_epsilon of the last one kept, or the last corner
// within it of the first, is dropped) and tells whether the face stays whole,
// is dropped (fewer than three corners or no area) or must be split into fan
// triangles (its corners do not lie in one plane).
FaceFate clean_face(const std::vector<double>& V, const std::int32_t* c, std::int32_t m,
                    std::vector<std::int32_t>& retained) {
    constexpr std::int32_t stride = 3;
    const std::size_t begin = retained.size();
    if (m > 0) {
        const Vec first = at(V, c[0], stride);
        retained.push_back(c[0]);
        for (std::int32_t j = 1; j < m; ++j) {
            const Vec p = at(V, c[j], stride);
            if (!(dist(p, at(V, retained.back(), stride)) > corner_epsilon)) continue;
            if (j == m - 1 && !(dist(p, first) > corner_epsilon)) continue;
            retained.push_back(c[j]);
        }
    }
    const std::size_t k = retained.size() - begin;
    const std::int32_t* q = retained.data() + begin;
    if (k < 3) return Dropped;
    const Vec q0 = at(V, q[0], stride);
    double area = 0.0;
    for (std::size_t i = 1; i + 1 < k; ++i) {
        const Vec a = at(V, q[i], stride);
        const Vec b = at(V, q[i + 1], stride);
        const long double ux = a.x - q0.x, uy = a.y - q0.y, uz = a.z - q0.z;
        const long double vx = b.x - q0.x, vy = b.y - q0.y, vz = b.z - q0.z;
        const long double cx = uy * vz - uz * vy, cy = uz * vx - ux * vz, cz = ux * vy - uy * vx;
        const long double term = std::fabs(0.5L * std::sqrt(cx * cx + cy * cy + cz * cz));
        area = static_cast<double>(static_cast<long double>(area) + term);
    }
    if (area == 0.0) return Dropped;
    if (k >= 4) {
        const Vec n0 = unit_unless_zero(cross(q0, at(V, q[1], stride), at(V, q[2], stride)));
        for (std::size_t i = 2; i + 1 < k; ++i) {
            const Vec ni = unit_unless_zero(cross(q0, at(V, q[i], stride), at(V, q[i + 1], stride)));
            const double d = dist(ni, n0);
            // Far away the corners carry the rounding of the offset: the
            // bound grows with it, so a flat face is not cut into triangles.
            if (d >= normal_epsilon * CSG::tolerance_scale) return Split;
        }
    }
    return Whole;
}

// The unit normal and offset of the face of m corners c from its first
// corner triple (0, 1, j) or (a, a + 1, any other) whose cross product is long
// enough, orientation 1; false when no triple is.
bool plane_of_face(const std::vector<double>& V, const std::int32_t* c, std::int32_t m, double* pl) {
    const auto try_triple = [&](std::int32_t a, std::int32_t b, std::int32_t cc) {
        const Vec pa = at(V, c[a], 3);
        const Vec n = cross(pa, at(V, c[b], 3), at(V, c[cc], 3));
        const double l2 = length2(n);
        if (!(l2 > degenerate_cross)) return false;
        const double l = std::sqrt(l2);
        const Vec u{n.x / l, n.y / l, n.z / l};
        pl[0] = u.x;
        pl[1] = u.y;
        pl[2] = u.z;
        pl[3] = (u.x * pa.x + u.y * pa.y) + u.z * pa.z;
        pl[4] = 1.0;
        return true;
    };
    bool found = m >= 3 && try_triple(0, 1, 2);
    if (!found && m >= 4) {
        for (std::int32_t j = 3; j < m && !found; ++j) found = try_triple(0, 1, j);
        for (std::int32_t a = 1; a < m && !found; ++a) {
            const std::int32_t b = a + 1 == m ? 0 : a + 1;
            for (std::int32_t cc = a + 2; cc <= a + m - 1 && !found; ++cc) found = try_triple(a, b, cc % m);
        }
    }
    return found;
}

// The planes of the listed rows for which no corner triple gave one: from
// their first triple, or the plane of the first planed row of the same source
// face (operand and face number) where every planed row of that face agrees
// with it and so does the row's first triple.
void plane_planeless_faces(IBSP& store, const std::vector<double>& V, const std::vector<std::int32_t>& O,
                           const std::vector<std::int32_t>& F, const std::vector<std::uint8_t>& planed,
                           const std::vector<std::size_t>& planeless) {
    if (planeless.empty()) return;
    const std::size_t np = planed.size();
    const auto first_triple = [&](std::size_t k) {
        const std::int32_t* c = store.index_arrays[k];
        const Vec p0 = at(V, c[0], 3);
        const Vec u = unit_unless_zero(cross(p0, at(V, c[1], 3), at(V, c[2], 3)));
        double* pl = store.planes.data() + 5 * k;
        pl[0] = u.x;
        pl[1] = u.y;
        pl[2] = u.z;
        pl[3] = (u.x * p0.x + u.y * p0.y) + u.z * p0.z;
        pl[4] = 1.0;
    };
    const auto normal_distance = [&](std::size_t a, std::size_t b) {
        const double* p = store.planes.data() + 5 * a;
        const double* q = store.planes.data() + 5 * b;
        return dist({p[0], p[1], p[2]}, {q[0], q[1], q[2]});
    };
    const bool keyed = O.size() == np && F.size() == np;
    if (!keyed) {
        for (const std::size_t k : planeless) first_triple(k);
        return;
    }
    struct KeyState {
        std::int64_t representative = -1;
        bool consistent = true;
    };
    std::unordered_map<std::uint64_t, KeyState> keys;
    const auto key_of = [&](std::size_t k) {
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(O[k])) << 32) | static_cast<std::uint32_t>(F[k]);
    };
    for (std::size_t k = 0; k < np; ++k) {
        if (!planed[k]) continue;
        KeyState& s = keys[key_of(k)];
        if (s.representative < 0) {
            s.representative = static_cast<std::int64_t>(k);
        } else if (!(normal_distance(k, static_cast<std::size_t>(s.representative)) < normal_epsilon)) {
            s.consistent = false;
        }
    }
    for (const std::size_t k : planeless) {
        first_triple(k);
        const auto it = keys.find(key_of(k));
        if (it == keys.end() || it->second.representative < 0 || !it->second.consistent) continue;
        const auto r = static_cast<std::size_t>(it->second.representative);
        if (normal_distance(k, r) < normal_epsilon) {
            std::memcpy(store.planes.data() + 5 * k, store.planes.data() + 5 * r, 5 * sizeof(double));
        }
    }
}

// Rows cut from one source face (the same operand and face number) whose
// corners all lie within `reach` of the plane of the largest of them take
// that plane, so that the pieces of one flat face split and classify against
// one plane. Each piece's own corner triple would give it a plane of its own,
// tilted by the rounding of its corners over its size: a sliver's can be off
// its face by more than the plane tolerance across the other operand, whose
// polygons it then cuts where its face does not pass. The other rows of such
// a face take their own triple's plane. The planes depend on the rows'
// corners alone, however the rows were read: a row that takes another's
// plane is no longer settled (its plane is not the one its corners give),
// where `settled` is given.
void share_source_planes(IBSP& store, const std::vector<double>& V, const std::vector<std::int32_t>& O,
                         const std::vector<std::int32_t>& F, double reach, std::vector<std::uint8_t>* settled) {
    const std::size_t np = store.index_arrays.size();
    if (O.size() != np || F.size() != np || np < 2) return;
    std::vector<std::pair<std::uint64_t, std::uint32_t>> keyed(np);
    for (std::size_t k = 0; k < np; ++k) {
        keyed[k] = {
            (static_cast<std::uint64_t>(static_cast<std::uint32_t>(O[k])) << 32) | static_cast<std::uint32_t>(F[k]),
            static_cast<std::uint32_t>(k)};
    }
    std::sort(keyed.begin(), keyed.end());
    // Twice the row's vector area.
    const auto area_vector = [&](std::size_t k) {
        const std::int32_t* c = store.index_arrays[k];
        const std::int32_t m = store.vertex_counts[k];
        Vec sum{0, 0, 0};
        if (c == nullptr || m < 3) return sum;
        const Vec p0 = at(V, c[0], 3);
        for (std::int32_t i = 1; i + 1 < m; ++i) {
            const Vec n = cross(p0, at(V, c[i], 3), at(V, c[i + 1], 3));
            sum = {sum.x + n.x, sum.y + n.y, sum.z + n.z};
        }
        return sum;
    };
    std::vector<Vec> areas;
    for (std::size_t begin = 0; begin < np;) {
        std::size_t end = begin + 1;
        while (end < np && keyed[end].first == keyed[begin].first) ++end;
        if (end - begin < 2) {
            begin = end;
            continue;
        }
        areas.clear();
        std::size_t rep = np;
        double largest = 0;
        for (std::size_t i = begin; i < end; ++i) {
            areas.push_back(area_vector(keyed[i].second));
            const double a = length2(areas.back());
            if (a > largest) {
                largest = a;
                rep = keyed[i].second;
            }
        }
        double plane[5];
        if (rep == np || !plane_of_face(V, store.index_arrays[rep], store.vertex_counts[rep], plane)) {
            begin = end;
            continue;
        }
        for (std::size_t i = begin; i < end; ++i) {
            const std::size_t k = keyed[i].second;
            const std::int32_t* c = store.index_arrays[k];
            const Vec& a = areas[i - begin];
            bool within = c != nullptr && ((plane[0] * a.x + plane[1] * a.y) + plane[2] * a.z) > 0;
            for (std::int32_t j = 0; within && j < store.vertex_counts[k]; ++j) {
                const Vec p = at(V, c[j], 3);
                within = std::fabs(((plane[0] * p.x + plane[1] * p.y) + plane[2] * p.z) - plane[3]) <= reach;
            }
            if (within) {
                std::memcpy(store.planes.data() + 5 * k, plane, 5 * sizeof(double));
                if (settled != nullptr && k != rep && k < settled->size()) (*settled)[k] = 0;
            } else if (c != nullptr) {
                double own[5];
                if (plane_of_face(V, c, store.vertex_counts[k], own))
                    std::memcpy(store.planes.data() + 5 * k, own, 5 * sizeof(double));
            }
        }
        begin = end;
    }
}

// A store's rows as its seeds: counters at the column sizes, no growth yet.
void seed_counts(IBSP& store, std::size_t vertices, std::size_t rows) {
    store.seed_vertex_count = static_cast<std::int32_t>(vertices);
    store.vertex_count = store.seed_vertex_count;
    store.seed_polygon_count = static_cast<std::int32_t>(rows);
    store.polygon_count = store.seed_polygon_count;
    store.vertex_capacity = -1;
    store.polygon_capacity = -1;
}

// The plane of row i of a store read back: the `given` plane facing the way
// the row's corners now run (a settled row's, or a carried one), else the
// one its corners give; false when they give none.
std::uint8_t plane_read_back_row(IBSP& store, std::size_t i, const double* given, const std::vector<double>& V) {
    double* pl = store.planes.data() + 5 * i;
    if (given != nullptr) {
        std::memcpy(pl, given, 4 * sizeof(double));
        pl[4] = 1.0;
        return 1;
    }
    return plane_of_face(V, store.index_arrays[i], store.vertex_counts[i], pl) ? 1 : 0;
}

}  // namespace

namespace CSG {

bool well_formed_faces(const MSH& mesh) {
    if (mesh.D < 3) return false;
    const std::int64_t vertices = static_cast<std::int64_t>(mesh.V.size()) / mesh.D;
    std::size_t start = 0;
    std::size_t end = mesh.I.size();
    if (mesh.T == 0) {
        if (mesh.I.empty() || mesh.I[0] < 0) return false;
        const auto n = static_cast<std::size_t>(mesh.I[0]);
        if (n >= mesh.I.size()) return n == 0 && mesh.I.size() == 1;
        std::int64_t total = 0;
        for (std::size_t k = 0; k < n; ++k) {
            if (mesh.I[1 + k] < 0) return false;
            total += mesh.I[1 + k];
        }
        if (static_cast<std::int64_t>(mesh.I.size()) != 1 + static_cast<std::int64_t>(n) + total) return false;
        start = 1 + n;
    } else if (mesh.T < 0) {
        return false;
    }
    for (std::size_t i = start; i < end; ++i) {
        if (mesh.I[i] < 0 || mesh.I[i] >= vertices) return false;
    }
    return true;
}

MSH clean_polygons(MSH mesh) {
    if (mesh.V.empty() || mesh.I.empty()) return mesh;
    const std::vector<FaceRange> faces = face_ranges(mesh);
    const std::size_t n = faces.size();

    // Per face: retained corners (flattened) and how the face leaves cleaning.
    std::vector<FaceFate> fate(n, Whole);
    std::vector<std::int32_t> retained;
    std::vector<std::size_t> retained_start(n + 1, 0);
    retained.reserve(mesh.I.size());
    std::int64_t output_faces = 0;
    bool any_split = false;
    for (std::size_t f = 0; f < n; ++f) {
        retained_start[f] = retained.size();
        fate[f] = clean_face(mesh.V, mesh.I.data() + faces[f].start, faces[f].count, retained);
        if (fate[f] == Split) {
            any_split = true;
            output_faces += static_cast<std::int64_t>(retained.size() - retained_start[f]) - 2;
        } else if (fate[f] == Whole) {
            output_faces += 1;
        }
    }
    retained_start[n] = retained.size();
    if (output_faces == static_cast<std::int64_t>(n) && !any_split) return mesh;

    // Rebuild, faces in input order.
    std::vector<std::int32_t> sizes;
    std::vector<std::int32_t> corners;
    std::vector<std::size_t> source;  // source face of each output face
    sizes.reserve(static_cast<std::size_t>(output_faces));
    source.reserve(static_cast<std::size_t>(output_faces));
    corners.reserve(retained.size() + static_cast<std::size_t>(output_faces));
    for (std::size_t f = 0; f < n; ++f) {
        if (fate[f] == Dropped) continue;
        const std::int32_t* q = retained.data() + retained_start[f];
        const std::size_t k = retained_start[f + 1] - retained_start[f];
        if (fate[f] == Split) {
            for (std::size_t i = 1; i + 1 < k; ++i) {
                sizes.push_back(3);
                corners.insert(corners.end(), {q[0], q[i], q[i + 1]});
                source.push_back(f);
            }
        } else {
            sizes.push_back(static_cast<std::int32_t>(k));
            corners.insert(corners.end(), q, q + k);
            source.push_back(f);
        }
    }
    bool uniform = mesh.T != 0;
    for (const std::int32_t s : sizes) {
        if (s != mesh.T) uniform = false;
    }
    if (uniform) {
        mesh.I = std::move(corners);
    } else {
        // Count-prefixed layout: also for a fixed-size mesh whose faces changed size.
        std::vector<std::int32_t> I;
        I.reserve(1 + sizes.size() + corners.size());
        I.push_back(static_cast<std::int32_t>(sizes.size()));
        I.insert(I.end(), sizes.begin(), sizes.end());
        I.insert(I.end(), corners.begin(), corners.end());
        mesh.I = std::move(I);
        mesh.T = 0;
    }
    const auto remap = [&](std::vector<std::int32_t>& list) {
        if (list.size() != n) {
            // A list that does not hold one entry per face cannot follow the faces.
            list.clear();
            return;
        }
        std::vector<std::int32_t> out(source.size());
        for (std::size_t i = 0; i < source.size(); ++i) out[i] = list[source[i]];
        list = std::move(out);
    };
    if (!mesh.O.empty()) remap(mesh.O);
    if (!mesh.G.empty()) remap(mesh.G);
    if (!mesh.K.empty()) remap(mesh.K);
    if (!mesh.F.empty()) {
        remap(mesh.F);
    } else if (any_split) {
        mesh.F.resize(source.size());
        for (std::size_t i = 0; i < source.size(); ++i) mesh.F[i] = static_cast<std::int32_t>(source[i]);
    }
    if (keep_polygon_planes != 0 && mesh.N.size() == 5 * n) {
        std::vector<double> N(5 * source.size());
        for (std::size_t i = 0; i < source.size(); ++i) {
            std::memcpy(N.data() + 5 * i, mesh.N.data() + 5 * source[i], 5 * sizeof(double));
        }
        mesh.N = std::move(N);
    }
    return mesh;
}

MSH drop_unused_vertices(MSH out) {
    // Works in place on its own copy: used vertices move down to their new
    // numbers (never above their old ones), so no second vertex table is made.
    const std::size_t vertices = out.D > 0 ? out.V.size() / static_cast<std::size_t>(out.D) : 0;
    std::size_t first = 0;
    if (out.T == 0) first = out.I.empty() ? out.I.size() : 1 + static_cast<std::size_t>(std::max(0, out.I[0]));
    first = std::min(first, out.I.size());
    std::vector<std::int32_t> number(vertices, -1);
    for (std::size_t i = first; i < out.I.size(); ++i) {
        const std::int32_t v = out.I[i];
        if (v >= 0 && static_cast<std::size_t>(v) < vertices) number[static_cast<std::size_t>(v)] = 0;
    }
    std::int32_t next = 0;
    for (auto& v : number) {
        if (v == 0) v = next++;
    }
    for (std::size_t i = first; i < out.I.size(); ++i) {
        const std::int32_t v = out.I[i];
        if (v >= 0 && static_cast<std::size_t>(v) < vertices) out.I[i] = number[static_cast<std::size_t>(v)];
    }
    const bool colours = out.C.size() == 4 * vertices;
    for (std::size_t v = 0; v < vertices; ++v) {
        const std::int32_t k = number[v];
        if (k < 0 || static_cast<std::size_t>(k) == v) continue;
        const auto kk = static_cast<std::size_t>(k);
        for (std::size_t j = 0; j < 3; ++j) out.V[3 * kk + j] = out.V[3 * v + j];
        if (colours) std::memcpy(out.C.data() + 4 * kk, out.C.data() + 4 * v, 4 * sizeof(double));
    }
    out.V.resize(3 * static_cast<std::size_t>(next));
    out.C.resize(colours ? 4 * static_cast<std::size_t>(next) : 0);
    return out;
}

}  // namespace CSG

void IBSP::build_from_mesh(IBSP& store, const MSH& source_mesh) {
    store = IBSP{};
    MSH mesh = MSH::duplicate(source_mesh);
    if (mesh.T == 1 || mesh.T < 0 || mesh.D <= 2) return;
    if (mesh.D > 3) {
        // The store holds x, y, z: further coordinates are dropped before anything reads them.
        const std::size_t vertices = mesh.V.size() / static_cast<std::size_t>(mesh.D);
        const bool normals_per_vertex = mesh.N.size() == mesh.V.size();
        std::vector<double> V(3 * vertices);
        std::vector<double> N(normals_per_vertex ? 3 * vertices : 0);
        for (std::size_t v = 0; v < vertices; ++v) {
            for (std::size_t k = 0; k < 3; ++k) {
                V[3 * v + k] = mesh.V[static_cast<std::size_t>(mesh.D) * v + k];
                if (normals_per_vertex) N[3 * v + k] = mesh.N[static_cast<std::size_t>(mesh.D) * v + k];
            }
        }
        mesh.V = std::move(V);
        if (normals_per_vertex) mesh.N = std::move(N);
        mesh.D = 3;
    } else if (mesh.V.size() % 3 != 0) {
        return;
    }
    // Malformed face lists are refused as meshes without polygons.
    if (!mesh.V.empty() && !mesh.I.empty() && !CSG::well_formed_faces(mesh)) return;
    mesh = CSG::clean_polygons(std::move(mesh));
    if (mesh.V.empty() || mesh.I.empty()) return;

    const std::int64_t vertices = static_cast<std::int64_t>(mesh.V.size()) / 3;
    const std::int64_t P = mesh.T != 0 ? static_cast<std::int64_t>(mesh.I.size()) / mesh.T : mesh.I[0];
    const auto np = static_cast<std::size_t>(P);
    if (mesh.C.size() != 4 * static_cast<std::size_t>(vertices)) {
        mesh.C.resize(4 * static_cast<std::size_t>(vertices));
        for (std::size_t v = 0; v < static_cast<std::size_t>(vertices); ++v) {
            std::memcpy(mesh.C.data() + 4 * v, default_vertex_colour, 4 * sizeof(double));
        }
    }

    store.storage = std::make_shared<IndexArena>();
    store.index_data = store.storage->allocate(mesh.I.size());
    std::memcpy(store.index_data, mesh.I.data(), sizeof(std::int32_t) * mesh.I.size());
    store.index_arrays.resize(np);
    store.vertex_counts.resize(np);
    {
        const std::vector<FaceRange> faces = face_ranges(mesh);
        for (std::size_t k = 0; k < np; ++k) {
            store.index_arrays[k] = store.index_data + faces[k].start;
            store.vertex_counts[k] = faces[k].count;
        }
    }

    // Planes.
    store.planes.assign(5 * np, 0.0);
    if (keep_polygon_planes != 0 && mesh.N.size() == 5 * np) {
        for (std::size_t k = 0; k < np; ++k) {
            std::memcpy(store.planes.data() + 5 * k, mesh.N.data() + 5 * k, 4 * sizeof(double));
            store.planes[5 * k + 4] = 1.0;
        }
    } else {
        std::vector<std::uint8_t> planed(np, 0);
        std::vector<std::size_t> planeless;
        for (std::size_t k = 0; k < np; ++k) {
            if (plane_of_face(mesh.V, store.index_arrays[k], store.vertex_counts[k], store.planes.data() + 5 * k)) {
                planed[k] = 1;
            } else {
                planeless.push_back(k);
            }
        }
        plane_planeless_faces(store, mesh.V, mesh.O, mesh.F, planed, planeless);
        share_source_planes(store, mesh.V, mesh.O, mesh.F, shared_plane_reach * CSG::tolerance_scale, nullptr);
    }

    // Per-face lists (a list without one entry per face counts as empty).
    const auto per_face = [&](const std::vector<std::int32_t>& list, bool numbered) {
        if (list.size() == np) return list;
        std::vector<std::int32_t> out(np, 0);
        if (numbered) {
            for (std::size_t k = 0; k < np; ++k) out[k] = static_cast<std::int32_t>(k);
        }
        return out;
    };
    store.O = per_face(mesh.O, false);
    store.F = per_face(mesh.F, true);
    store.G = per_face(mesh.G, false);
    store.K = per_face(mesh.K, false);
    store.positions = std::move(mesh.V);
    store.colours = std::move(mesh.C);
    store.convex = mesh.convex;
    seed_counts(store, static_cast<std::size_t>(vertices), np);
}

void IBSP::convert_to_mesh(MSH& mesh, const IBSP& store) {
    MSH out;
    const std::size_t vertices =
        store.vertex_capacity >= 0 ? static_cast<std::size_t>(store.vertex_count) : store.positions.size() / 3;
    const std::size_t n =
        store.polygon_capacity >= 0 ? static_cast<std::size_t>(store.polygon_count) : store.index_arrays.size();
    out.V.assign(store.positions.begin(), store.positions.begin() + static_cast<std::ptrdiff_t>(3 * vertices));
    out.C.assign(store.colours.begin(),
                 store.colours.begin() + static_cast<std::ptrdiff_t>(std::min(4 * vertices, store.colours.size())));
    std::size_t corners = 0;
    // A row without an index array (never listed in a result) is written without corners.
    const auto corners_of = [&](std::size_t k) {
        return store.index_arrays[k] != nullptr ? std::max(0, store.vertex_counts[k]) : 0;
    };
    for (std::size_t k = 0; k < n; ++k) corners += static_cast<std::size_t>(corners_of(k));
    out.I.reserve(1 + n + corners);
    out.I.push_back(static_cast<std::int32_t>(n));
    for (std::size_t k = 0; k < n; ++k) out.I.push_back(corners_of(k));
    for (std::size_t k = 0; k < n; ++k) {
        const std::int32_t* idx = store.index_arrays[k];
        const std::int32_t m = corners_of(k);
        if (store.planes[5 * k + 4] > 0) {
            for (std::int32_t i = 0; i < m; ++i) out.I.push_back(idx[i]);
        } else {
            for (std::int32_t i = m; i-- > 0;) out.I.push_back(idx[i]);
        }
    }
    out.T = 0;
    out.D = 3;
    out.O.assign(store.O.begin(), store.O.begin() + static_cast<std::ptrdiff_t>(n));
    out.F.assign(store.F.begin(), store.F.begin() + static_cast<std::ptrdiff_t>(n));
    out.G.assign(store.G.begin(), store.G.begin() + static_cast<std::ptrdiff_t>(n));
    out.K.assign(store.K.begin(), store.K.begin() + static_cast<std::ptrdiff_t>(n));
    if (keep_polygon_planes != 0) {
        out.N.assign(store.planes.begin(), store.planes.begin() + static_cast<std::ptrdiff_t>(5 * n));
    }
    out.convex = 0;
    out.host = nullptr;
    mesh = CSG::drop_unused_vertices(std::move(out));
}

bool IBSP::gather_result_rows(IBSP& rows, const IBSP& result) {
    rows = IBSP{};
    const std::size_t vertices =
        result.vertex_capacity >= 0 ? static_cast<std::size_t>(result.vertex_count) : result.positions.size() / 3;
    const std::size_t n =
        result.polygon_capacity >= 0 ? static_cast<std::size_t>(result.polygon_count) : result.index_arrays.size();
    const auto corners_of = [&](std::size_t k) {
        return result.index_arrays[k] != nullptr ? std::max(0, result.vertex_counts[k]) : 0;
    };
    // The vertices that some row uses keep their order; a corner naming no
    // vertex would make the written mesh unreadable.
    std::vector<std::int32_t> number(vertices, -1);
    std::size_t corners = 0;
    for (std::size_t k = 0; k < n; ++k) {
        const std::int32_t m = corners_of(k);
        corners += static_cast<std::size_t>(m);
        for (std::int32_t i = 0; i < m; ++i) {
            const std::int32_t v = result.index_arrays[k][i];
            if (v < 0 || static_cast<std::size_t>(v) >= vertices) return false;
            number[static_cast<std::size_t>(v)] = 0;
        }
    }
    // A colour table shorter than the vertex table is not written: the
    // vertices then take the default colour when read back.
    const bool colours = result.colours.size() >= 4 * vertices;
    std::int32_t next = 0;
    for (std::size_t v = 0; v < vertices; ++v) {
        if (number[v] >= 0) number[v] = next++;
    }
    if (static_cast<std::size_t>(next) == vertices && colours) {
        rows.positions.assign(result.positions.begin(),
                              result.positions.begin() + static_cast<std::ptrdiff_t>(3 * vertices));
        rows.colours.assign(result.colours.begin(), result.colours.begin() + static_cast<std::ptrdiff_t>(4 * vertices));
    } else {
        rows.positions.reserve(3 * static_cast<std::size_t>(next));
        rows.colours.reserve(4 * static_cast<std::size_t>(next));
        for (std::size_t v = 0; v < vertices; ++v) {
            if (number[v] < 0) continue;
            const double* p = result.positions.data() + 3 * v;
            const double* colour = colours ? result.colours.data() + 4 * v : default_vertex_colour;
            for (int i = 0; i < 3; ++i) rows.positions.push_back(p[i]);
            for (int i = 0; i < 4; ++i) rows.colours.push_back(colour[i]);
        }
    }
    rows.planes.assign(result.planes.begin(), result.planes.begin() + static_cast<std::ptrdiff_t>(5 * n));
    rows.O.assign(result.O.begin(), result.O.begin() + static_cast<std::ptrdiff_t>(n));
    rows.F.assign(result.F.begin(), result.F.begin() + static_cast<std::ptrdiff_t>(n));
    rows.G.assign(result.G.begin(), result.G.begin() + static_cast<std::ptrdiff_t>(n));
    rows.K.assign(result.K.begin(), result.K.begin() + static_cast<std::ptrdiff_t>(n));
    rows.index_arrays.resize(n);
    rows.vertex_counts.resize(n);
    std::int32_t* arrays = allocate_indices(rows, static_cast<std::int32_t>(std::min<std::size_t>(corners, INT32_MAX)));
    for (std::size_t k = 0; k < n; ++k) {
        const std::int32_t m = corners_of(k);
        const std::int32_t* idx = result.index_arrays[k];
        // A row turned over is written with its corners in reverse order.
        const bool forward = result.planes[5 * k + 4] > 0;
        for (std::int32_t i = 0; i < m; ++i) {
            arrays[i] = number[static_cast<std::size_t>(forward ? idx[i] : idx[m - 1 - i])];
        }
        rows.index_arrays[k] = arrays;
        rows.vertex_counts[k] = m;
        arrays += m;
    }
    return true;
}

void IBSP::settle_result_rows(IBSP& store, IBSP& rows, const std::vector<std::uint8_t>& settled,
                              std::vector<std::uint8_t>& settled_out) {
    const std::size_t n = rows.index_arrays.size();
    const bool known = settled.size() == n;
    // Cleaning, as for a mesh: a face is rebuilt from the corners it keeps
    // only when some face of the whole is dropped or split.
    // A settled row keeps all its corners (none is listed in `retained`).
    std::vector<FaceFate> fate(n, Whole);
    std::vector<std::int32_t> retained;
    std::vector<std::size_t> retained_start(n + 1, 0);
    std::vector<std::uint8_t> kept_all(n, 1);
    std::size_t output_faces = 0;
    bool rebuild = false;
    for (std::size_t k = 0; k < n; ++k) {
        retained_start[k] = retained.size();
        if (known && settled[k] != 0) {
            ++output_faces;
            continue;
        }
        const std::int32_t m = rows.vertex_counts[k];
        fate[k] = clean_face(rows.positions, rows.index_arrays[k], m, retained);
        const std::size_t size = retained.size() - retained_start[k];
        kept_all[k] = fate[k] == Whole && size == static_cast<std::size_t>(m) ? 1 : 0;
        if (fate[k] != Whole) rebuild = true;
        output_faces += fate[k] == Split ? size - 2 : (fate[k] == Whole ? 1 : 0);
    }
    retained_start[n] = retained.size();

    store = IBSP{};
    store.storage = std::move(rows.storage);
    // Row of `rows` of each output row; without dropped or split rows every
    // row is kept as it is, in its place, and the index columns are taken over.
    std::vector<std::size_t> source;
    if (!rebuild) {
        store.index_arrays = std::move(rows.index_arrays);
        store.vertex_counts = std::move(rows.vertex_counts);
    } else {
        source.reserve(output_faces);
        store.index_arrays.reserve(output_faces);
        store.vertex_counts.reserve(output_faces);
        for (std::size_t k = 0; k < n; ++k) {
            if (fate[k] == Dropped) continue;
            std::int32_t* q = retained.data() + retained_start[k];
            const auto size = static_cast<std::int32_t>(retained_start[k + 1] - retained_start[k]);
            if (fate[k] == Split) {
                for (std::int32_t i = 1; i + 1 < size; ++i) {
                    std::int32_t* triangle = allocate_indices(store, 3);
                    triangle[0] = q[0];
                    triangle[1] = q[i];
                    triangle[2] = q[i + 1];
                    store.index_arrays.push_back(triangle);
                    store.vertex_counts.push_back(3);
                    source.push_back(k);
                }
                continue;
            }
            std::int32_t* corners = rows.index_arrays[k];
            std::int32_t count = rows.vertex_counts[k];
            if (kept_all[k] == 0) {
                // The kept corners are a subsequence of the row's own: written over them.
                std::memcpy(corners, q, sizeof(std::int32_t) * static_cast<std::size_t>(size));
                count = size;
            }
            store.index_arrays.push_back(corners);
            store.vertex_counts.push_back(count);
            source.push_back(k);
        }
    }
    const std::size_t np = rebuild ? source.size() : n;
    // Without dropped or split rows the columns are taken as they are.
    const auto remap = [&](std::vector<std::int32_t>& list) {
        if (!rebuild) return std::move(list);
        std::vector<std::int32_t> out(np);
        for (std::size_t i = 0; i < np; ++i) out[i] = list[source[i]];
        return out;
    };
    store.O = remap(rows.O);
    store.F = remap(rows.F);
    store.G = remap(rows.G);
    store.K = remap(rows.K);

    // Planes: a settled row keeps the one it has, which is the one its corners give.
    store.planes.assign(5 * np, 0.0);
    settled_out.assign(np, 0);
    std::vector<std::uint8_t> planed(np, 0);
    std::vector<std::size_t> planeless;
    for (std::size_t i = 0; i < np; ++i) {
        const std::size_t k = rebuild ? source[i] : i;
        const bool given = keep_polygon_planes != 0 || (known && settled[k] != 0);
        planed[i] = plane_read_back_row(store, i, given ? rows.planes.data() + 5 * k : nullptr, rows.positions);
        if (planed[i] == 0) planeless.push_back(i);
        settled_out[i] = planed[i] != 0 && kept_all[k] != 0 && fate[k] == Whole ? 1 : 0;
    }
    if (keep_polygon_planes == 0) {
        plane_planeless_faces(store, rows.positions, store.O, store.F, planed, planeless);
        share_source_planes(store, rows.positions, store.O, store.F, shared_plane_reach * CSG::tolerance_scale,
                            &settled_out);
    }
    // Carried bounds stay with the rows that keep all their corners, in order.
    if (rows.row_boxes.size() == 6 * n && !rebuild) {
        store.row_boxes = std::move(rows.row_boxes);
        for (std::size_t i = 0; i < np; ++i) {
            if (kept_all[i] == 0) store.row_boxes[6 * i] = std::numeric_limits<double>::quiet_NaN();
        }
    } else if (rows.row_boxes.size() == 6 * n) {
        store.row_boxes.assign(6 * np, std::numeric_limits<double>::quiet_NaN());
        for (std::size_t i = 0; i < np; ++i) {
            const std::size_t k = source[i];
            if (kept_all[k] == 0 || fate[k] != Whole) continue;
            std::memcpy(store.row_boxes.data() + 6 * i, rows.row_boxes.data() + 6 * k, 6 * sizeof(double));
        }
    }

    const auto vertices = static_cast<std::int32_t>(rows.positions.size() / 3);
    store.positions = std::move(rows.positions);
    store.colours = std::move(rows.colours);
    store.index_data = nullptr;
    store.convex = 0;
    seed_counts(store, static_cast<std::size_t>(vertices), np);
    IBSP::destroy(rows);
}

bool IBSP::reads_back_whole(const IBSP& result) {
    const std::size_t vertices =
        result.vertex_capacity >= 0 ? static_cast<std::size_t>(result.vertex_count) : result.positions.size() / 3;
    const std::size_t n =
        result.polygon_capacity >= 0 ? static_cast<std::size_t>(result.polygon_count) : result.index_arrays.size();
    if (vertices == 0 || result.positions.size() != 3 * vertices || result.colours.size() < 4 * vertices) return false;
    std::vector<std::uint8_t> used(vertices, 0);
    std::size_t count = 0;
    for (std::size_t k = 0; k < n; ++k) {
        const std::int32_t* idx = result.index_arrays[k];
        const std::int32_t m = idx != nullptr ? result.vertex_counts[k] : 0;
        for (std::int32_t i = 0; i < m; ++i) {
            const std::int32_t v = idx[i];
            if (v < 0 || static_cast<std::size_t>(v) >= vertices) return false;
            std::uint8_t& u = used[static_cast<std::size_t>(v)];
            count += u == 0 ? 1 : 0;
            u = 1;
        }
    }
    return count == vertices;
}

bool IBSP::read_back_rows(IBSP& store, IBSP& result, const std::vector<std::uint8_t>& settled,
                          std::vector<std::uint8_t>& settled_out, std::vector<double>& row_boxes, const IBSP& other,
                          bool take_vertices) {
    const std::size_t vertices = result.positions.size() / 3;
    const std::size_t n =
        result.polygon_capacity >= 0 ? static_cast<std::size_t>(result.polygon_count) : result.index_arrays.size();
    const bool known = settled.size() == n;
    // Cleaning as settle_result_rows does it, on each row's corners in the
    // order the written mesh has them; a row that it would drop or split
    // sends the caller to the two stages.
    std::vector<std::uint8_t> kept_all(n, 1);
    std::vector<std::int32_t> retained;
    std::vector<std::int32_t> turned;
    for (std::size_t k = 0; k < n; ++k) {
        const std::int32_t* idx = result.index_arrays[k];
        const std::int32_t m = result.vertex_counts[k];
        if (idx == nullptr || m <= 0) return false;
        if (known && settled[k] != 0) continue;
        const std::int32_t* corners = idx;
        if (!(result.planes[5 * k + 4] > 0)) {
            turned.assign(std::reverse_iterator(idx + m), std::reverse_iterator(idx));
            corners = turned.data();
        }
        retained.clear();
        if (clean_face(result.positions, corners, m, retained) != Whole) return false;
        kept_all[k] = retained.size() == static_cast<std::size_t>(m) ? 1 : 0;
    }

    store = IBSP{};
    const auto [vertex_room, row_room] = join_room(static_cast<std::int64_t>(vertices) + other.seed_vertex_count,
                                                   static_cast<std::int64_t>(n) + other.seed_polygon_count);
    const auto take = [](auto& column, const auto& source, std::size_t count, std::size_t room) {
        column.reserve(room);
        column.assign(source.begin(), source.begin() + static_cast<std::ptrdiff_t>(count));
    };
    if (take_vertices) {
        // Taken over, the columns get twice the room where they lack it, so
        // that the next steps of a growing chain find room enough.
        const auto take_over = [](std::vector<double>& column, std::vector<double>& source, std::size_t room) {
            column = std::move(source);
            source = std::vector<double>();
            if (column.capacity() < room) column.reserve(2 * room);
        };
        take_over(store.positions, result.positions, 3 * vertex_room);
        take_over(store.colours, result.colours, 4 * vertex_room);
        store.colours.resize(4 * vertices);
    } else {
        take(store.positions, result.positions, 3 * vertices, 3 * vertex_room);
        take(store.colours, result.colours, 4 * vertices, 4 * vertex_room);
    }
    take(store.vertex_counts, result.vertex_counts, n, row_room);
    take(store.O, result.O, n, row_room);
    take(store.F, result.F, n, row_room);
    take(store.G, result.G, n, row_room);
    take(store.K, result.K, n, row_room);
    take(store.index_arrays, result.index_arrays, n, row_room);
    store.storage = std::make_shared<IndexArena>();
    // The result's arrays are shared where its arena is its own; arrays the
    // result borrows from other stores (a result copied whole from its
    // working store) are copied, so that no chain of borrowed arenas grows
    // from step to step.
    const bool share = result.storage != nullptr && result.storage->borrowed.empty();
    if (share) store.storage->borrowed.push_back(result.storage);
    for (std::size_t k = 0; k < n; ++k) {
        const bool forward = result.planes[5 * k + 4] > 0;
        if (forward && share) continue;
        // A row turned over is read with its corners in reverse order.
        const std::int32_t* idx = result.index_arrays[k];
        const std::int32_t m = result.vertex_counts[k];
        std::int32_t* own = allocate_indices(store, m);
        if (forward) {
            std::copy(idx, idx + m, own);
        } else {
            std::reverse_copy(idx, idx + m, own);
        }
        store.index_arrays[k] = own;
    }

    // Planes: a settled row keeps the one it has, which is the one its corners give.
    // Taken as they are, then each turned to face the way its corners now
    // run or replaced by the one they give (every row not planed so is
    // planed below).
    take(store.planes, result.planes, 5 * n, 5 * row_room);
    settled_out.assign(n, 0);
    std::vector<std::uint8_t> planed(n, 0);
    std::vector<std::size_t> planeless;
    for (std::size_t k = 0; k < n; ++k) {
        if (keep_polygon_planes != 0 || (known && settled[k] != 0)) {
            store.planes[5 * k + 4] = 1.0;
            planed[k] = 1;
        } else {
            planed[k] = plane_read_back_row(store, k, nullptr, store.positions);
        }
        if (planed[k] == 0) planeless.push_back(k);
        settled_out[k] = planed[k] != 0 && kept_all[k] != 0 ? 1 : 0;
    }
    if (keep_polygon_planes == 0) {
        plane_planeless_faces(store, store.positions, store.O, store.F, planed, planeless);
        share_source_planes(store, store.positions, store.O, store.F, shared_plane_reach * CSG::tolerance_scale,
                            &settled_out);
    }
    // Carried bounds stay with the rows that keep all their corners.
    if (row_boxes.size() == 6 * n) {
        store.row_boxes = std::move(row_boxes);
        row_boxes = std::vector<double>();
        store.row_boxes.reserve(6 * row_room);
        for (std::size_t k = 0; k < n; ++k) {
            if (kept_all[k] == 0) store.row_boxes[6 * k] = std::numeric_limits<double>::quiet_NaN();
        }
    }

    store.index_data = nullptr;
    store.convex = 0;
    seed_counts(store, vertices, n);
    return true;
}
