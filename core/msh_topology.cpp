// Mesh face topology: triangulation with per-triangle source faces, flipping,
// edge lists and per-vertex normals.
#include <algorithm>
#include <cmath>
#include <numeric>

#include "core/msh.h"
#include "core/msh_faces.h"

namespace {

using MSH_FACES::for_each_polygon;

// Number of fan triangles of a count-prefixed list.
std::size_t fan_triangle_count(const std::vector<std::int32_t>& indices) {
    // A polygon of n corners gives n - 2 triangles and one with fewer than three gives none: sizes
    // 3, 5 and 2 add up to 1 + 3 + 0 = 4.
    std::size_t count = 0;
    for_each_polygon(indices, [&](std::int64_t, const std::int32_t*, std::int32_t size) {
        if (size >= 3) {
            count += static_cast<std::size_t>(size - 2);
        }
    });
    return count;
}

// Source face of every triangle of the mesh's current faces.
std::vector<std::int32_t> triangle_sources(const MSH& mesh) {
    // The order must match the one in which split_quads and fan_triangulate write their triangles,
    // because entry t names the source of triangle t.
    std::vector<std::int32_t> sources;
    if (mesh.T == 3) {
        sources.resize(mesh.I.size() / 3);
        std::iota(sources.begin(), sources.end(), 0);
    } else if (mesh.T == 4) {
        const std::size_t quads = mesh.I.size() / 4;
        sources.resize(2 * quads);
        for (std::size_t q = 0; q < quads; ++q) {
            // Two quads give {0, 0, 1, 1}.
            sources[2 * q] = sources[2 * q + 1] = static_cast<std::int32_t>(q);
        }
    } else if (mesh.T == 0) {
        sources.reserve(fan_triangle_count(mesh.I));
        for_each_polygon(mesh.I, [&](std::int64_t f, const std::int32_t*, std::int32_t size) {
            // Starting at 2 makes the loop run size - 2 times, once per fan triangle, and not at
            // all for smaller polygons.
            for (std::int32_t t = 2; t < size; ++t) {
                sources.push_back(static_cast<std::int32_t>(f));
            }
        });
    }
    return sources;
}

// Every entry of a per-face list twice, in order.
std::vector<std::int32_t> doubled(const std::vector<std::int32_t>& list) {
    // Follows split_quads, which turns each quad into two neighbouring triangles: tags {7, 9}
    // become {7, 7, 9, 9}.
    std::vector<std::int32_t> out(2 * list.size());
    for (std::size_t j = 0; j < list.size(); ++j) {
        out[2 * j] = out[2 * j + 1] = list[j];
    }
    return out;
}

// Applies `rebuild` to each per-face list that holds one entry per face; a
// list of any other non-zero length cannot follow the faces and is dropped.
template <typename Rebuild>
void rebuild_face_lists(MSH& mesh, std::int64_t faces, Rebuild rebuild) {
    for (std::vector<std::int32_t>* list : {&mesh.O, &mesh.F, &mesh.G, &mesh.K}) {
        if (list->empty()) {
            continue;
        }
        // The comparison uses the face count from before the split, so the caller has to take it
        // before replacing the index list.
        if (list->size() != static_cast<std::size_t>(faces)) {
            list->clear();
            continue;
        }
        *list = rebuild(*list);
    }
}

struct Vec3 {
    double x, y, z;
};

// Does no range check of its own; callers run corners_in_range on the whole face first.
Vec3 point(const std::vector<double>& V, std::int32_t k) {
    const std::size_t at = 3 * static_cast<std::size_t>(k);
    return {V[at], V[at + 1], V[at + 2]};
}

// (b - a) x (c - a), divided by its length when its squared length exceeds 1e-15.
Vec3 face_normal(const Vec3& a, const Vec3& b, const Vec3& c) {
    const Vec3 u{b.x - a.x, b.y - a.y, b.z - a.z};
    const Vec3 v{c.x - a.x, c.y - a.y, c.z - a.z};
    Vec3 n{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
    const double squared = n.x * n.x + n.y * n.y + n.z * n.z;
    // The limit corresponds to a length of about 3.2e-8. A shorter cross product is returned
    // undivided, so a degenerate face adds next to nothing to its corners and there is no division
    // by zero.
    if (squared > 1e-15) {
        const double length = std::sqrt(squared);
        n = {n.x / length, n.y / length, n.z / length};
    }
    return n;
}

// Face normals above the length limit arrive with length 1, so each such face weighs the same
// whatever its area. A corner listed twice in a face receives the normal twice.
void add_normal(std::vector<double>& normals, const std::int32_t* corners, std::int32_t size, const Vec3& n) {
    for (std::int32_t c = 0; c < size; ++c) {
        const std::size_t at = 3 * static_cast<std::size_t>(corners[c]);
        normals[at] += n.x;
        normals[at + 1] += n.y;
        normals[at + 2] += n.z;
    }
}

void normalise_all(std::vector<double>& normals) {
    const std::size_t vertices = normals.size() / 3;
    for (std::size_t v = 0; v < vertices; ++v) {
        double* n = normals.data() + 3 * v;
        const double squared = n[0] * n[0] + n[1] * n[1] + n[2] * n[2];
        // A zero sum, from a vertex without usable faces or from normals that cancel out, stays
        // zero; dividing it would give NaN.
        if (squared != 0.0) {
            const double length = std::sqrt(squared);
            n[0] /= length;
            n[1] /= length;
            n[2] /= length;
        }
    }
}

// Adds the plain normal of every face (from its first three corners) to its corners.
void add_plain_normals(const std::vector<double>& V, const std::vector<std::int32_t>& I, std::int32_t T,
                       std::vector<double>& normals) {
    if (T != 0 && T != 3 && T != 4) {
        return;
    }
    const std::int64_t vertices = static_cast<std::int64_t>(V.size() / 3);
    MSH_FACES::for_each_face(I, T, [&](std::int64_t, const std::int32_t* corners, std::int32_t size) {
        // Has to come before point and add_normal, which index V and normals directly. One corner
        // out of range drops the whole face.
        if (size < 3 || !MSH_FACES::corners_in_range(corners, size, vertices)) {
            return;
        }
        add_normal(normals, corners, size,
                   face_normal(point(V, corners[0]), point(V, corners[1]), point(V, corners[2])));
    });
}

}  // namespace

// ---- triangulation ----

namespace GEOM {

// Every triangle starts at the polygon's first corner: a b c d e becomes abc, acd, ade, which
// keeps the winding. The output is sized by fan_triangle_count, so that count and this loop have
// to agree on the triangles per polygon.
std::vector<std::int32_t> fan_triangulate(const std::vector<std::int32_t>& indices) {
    std::vector<std::int32_t> out(3 * fan_triangle_count(indices));
    std::size_t at = 0;
    for_each_polygon(indices, [&](std::int64_t, const std::int32_t* c, std::int32_t size) {
        for (std::int32_t k = 1; k + 1 < size; ++k) {
            out[at++] = c[0];
            out[at++] = c[k];
            out[at++] = c[k + 1];
        }
    });
    return out;
}

// Cuts each quad along the diagonal from its first to its third corner: a b c d becomes abc and
// acd, with the winding kept. Indices after the last complete quad are ignored.
std::vector<std::int32_t> split_quads(const std::vector<std::int32_t>& indices) {
    const std::size_t quads = indices.size() / 4;
    std::vector<std::int32_t> out(6 * quads);
    for (std::size_t q = 0; q < quads; ++q) {
        const std::int32_t* c = indices.data() + 4 * q;
        std::int32_t* t = out.data() + 6 * q;
        t[0] = c[0];
        t[1] = c[1];
        t[2] = c[2];
        t[3] = c[0];
        t[4] = c[2];
        t[5] = c[3];
    }
    return out;
}

// Spreads per-polygon values over the fan triangles in fan_triangulate's order: sizes 4 and 3 with
// values {8, 9} give {8, 8, 9}. The indices must be the polygon list from before the
// triangulation.
std::vector<std::int32_t> repeat_per_triangle(const std::vector<std::int32_t>& per_face,
                                              const std::vector<std::int32_t>& indices) {
    std::vector<std::int32_t> out;
    // A per-face list shorter than the faces it must follow counts as absent.
    if (indices.empty() || indices[0] < 1 || per_face.size() < static_cast<std::size_t>(indices[0])) {
        return out;
    }
    out.resize(fan_triangle_count(indices));
    std::size_t at = 0;
    for_each_polygon(indices, [&](std::int64_t f, const std::int32_t*, std::int32_t size) {
        for (std::int32_t t = 2; t < size; ++t) {
            out[at++] = per_face[static_cast<std::size_t>(f)];
        }
    });
    return out;
}

}  // namespace GEOM

// Target 3 turns quads and polygons into a plain triangle list; target 0 keeps the polygon layout
// but makes each polygon a triangle. Any other combination leaves faces and tags alone and only
// refreshes triangle_faces.
MSH& MSH::triangulate(MSH& mesh, std::int32_t target) {
    mesh.triangle_faces = triangle_sources(mesh);
    const std::int64_t faces = face_count(mesh);
    if (target == 3 && mesh.T == 4) {
        mesh.I = GEOM::split_quads(mesh.I);
        rebuild_face_lists(mesh, faces, doubled);
        mesh.T = 3;
    } else if (target == 3 && mesh.T == 0) {
        // The old list is kept because its sizes are still needed to spread the tags after mesh.I
        // has been replaced.
        const std::vector<std::int32_t> polygons = std::move(mesh.I);
        mesh.I = GEOM::fan_triangulate(polygons);
        rebuild_face_lists(mesh, faces, [&](const std::vector<std::int32_t>& list) {
            return GEOM::repeat_per_triangle(list, polygons);
        });
        mesh.T = 3;
    } else if (target == 0 && mesh.T == 0 && !mesh.I.empty()) {
        const std::vector<std::int32_t> polygons = std::move(mesh.I);
        const std::vector<std::int32_t> fan = GEOM::fan_triangulate(polygons);
        const std::size_t m = fan.size() / 3;
        // Filling with 3 writes all m sizes at once; the count and the corners are then put over
        // the rest. Two triangles give 2, 3, 3 and six corners.
        mesh.I.assign(1 + m + fan.size(), 3);
        mesh.I[0] = static_cast<std::int32_t>(m);
        std::copy(fan.begin(), fan.end(), mesh.I.begin() + static_cast<std::ptrdiff_t>(1 + m));
        rebuild_face_lists(mesh, faces, [&](const std::vector<std::int32_t>& list) {
            return GEOM::repeat_per_triangle(list, polygons);
        });
    }
    return mesh;
}

// Gives all triangles of a non-empty polygon mesh the same source value. The length comes from
// mesh.triangles, not from the index list, so that list has to be in place first.
void MSH::fill_triangle_sources(MSH& mesh, std::int32_t value) {
    if (mesh.T == 0 && !mesh.I.empty()) {
        mesh.triangle_faces.assign(mesh.triangles.size() / 3, value);
    }
}

// Reversing a face's corners turns its winding and so the side its normal points to: a b c d
// becomes d c b a. Face order is unchanged, so the per-face lists still match.
MSH& MSH::flip(MSH& mesh) {
    if (mesh.T == 3 || mesh.T == 4) {
        const std::size_t t = static_cast<std::size_t>(mesh.T);
        const std::size_t faces = mesh.I.size() / t;
        for (std::size_t f = 0; f < faces; ++f) {
            std::reverse(mesh.I.begin() + static_cast<std::ptrdiff_t>(f * t),
                         mesh.I.begin() + static_cast<std::ptrdiff_t>((f + 1) * t));
        }
    } else if (mesh.T == 0 && !mesh.I.empty()) {
        MSH_FACES::for_each_polygon(mesh.I, [&](std::int64_t, const std::int32_t* corners, std::int32_t size) {
            // The callback gets a read-only pointer into mesh.I; its offset from the start gives
            // the writable range. Only corners move, not the sizes that steer the walk.
            const std::ptrdiff_t at = corners - mesh.I.data();
            std::reverse(mesh.I.begin() + at, mesh.I.begin() + at + size);
        });
        // Polygon meshes also carry a separate triangle list, which has to turn with the polygons.
        // Swapping first and third corner reverses a triangle.
        const std::size_t triangles = mesh.triangles.size() / 3;
        for (std::size_t t = 0; t < triangles; ++t) {
            std::swap(mesh.triangles[3 * t], mesh.triangles[3 * t + 2]);
        }
    }
    return mesh;
}

// ---- edges ----

namespace GEOM {

// Edges are stored flat, two indices each, in winding direction: a b c gives ab, bc, ca. An edge
// shared by two triangles appears twice; the filters below rely on such repeats.
std::vector<std::int32_t> triangle_edges(const std::vector<std::int32_t>& indices) {
    const std::size_t triangles = indices.size() / 3;
    std::vector<std::int32_t> out(6 * triangles);
    for (std::size_t t = 0; t < triangles; ++t) {
        const std::int32_t* c = indices.data() + 3 * t;
        std::int32_t* e = out.data() + 6 * t;
        e[0] = c[0];
        e[1] = c[1];
        e[2] = c[1];
        e[3] = c[2];
        e[4] = c[2];
        e[5] = c[0];
    }
    return out;
}

// One pass counts the corners to size the output, a second fills it, since a polygon has as many
// edges as corners.
std::vector<std::int32_t> polygon_edges(const std::vector<std::int32_t>& indices) {
    std::size_t corners = 0;
    for_each_polygon(indices, [&](std::int64_t, const std::int32_t*, std::int32_t size) {
        corners += static_cast<std::size_t>(size);
    });
    std::vector<std::int32_t> out(2 * corners);
    std::size_t at = 0;
    for_each_polygon(indices, [&](std::int64_t, const std::int32_t* c, std::int32_t size) {
        for (std::int32_t k = 0; k < size; ++k) {
            out[at++] = c[k];
            // The last corner joins back to the first. A polygon of one corner gives an edge from
            // that corner to itself; one of two corners gives ab and ba.
            out[at++] = c[k + 1 < size ? k + 1 : 0];
        }
    });
    return out;
}

}  // namespace GEOM

namespace {

// With distinct, one occurrence of each undirected edge is kept; with boundary, only edges that
// occur once and join two different vertices.
enum class EdgeFilter { distinct, boundary };

// The edge keys and the edge positions grouped by undirected edge.
struct EdgeGroups {
    // Indexed by edge position. Edges with a negative end hold 0, which is also the key of edge
    // 0-0, so a zero key does not show that an edge is invalid.
    std::vector<std::uint64_t> keys;
    // Holds only positions of valid edges and may be shorter than keys.
    std::vector<std::uint32_t> order;
};

// Edges are compared by the key (smaller end x 2^32 + larger end). The edge
// positions are ordered by (key, position) so that every undirected edge's
// occurrences stand together, first occurrence first; edges with a negative
// end take no part. For the index ranges of real meshes the order is built
// by counting edges per smaller end and sorting each (short) bucket by the
// larger end; indices far beyond the edge count fall back to one sort, so no
// table is ever sized by a stray index.
EdgeGroups group_edges(const std::vector<std::int32_t>& edges) {
    const std::size_t count = edges.size() / 2;
    EdgeGroups groups;
    std::vector<std::uint64_t>& keys = groups.keys;
    keys.assign(count, 0);
    std::size_t valid = 0;
    // Stays -1 without a valid edge, which makes the table size below 0 and the order empty.
    std::int64_t largest = -1;
    for (std::size_t e = 0; e < count; ++e) {
        const std::int32_t a = edges[2 * e];
        const std::int32_t b = edges[2 * e + 1];
        if (a < 0 || b < 0) {
            continue;
        }
        const auto lo = static_cast<std::uint64_t>(std::min(a, b));
        const auto hi = static_cast<std::uint64_t>(std::max(a, b));
        // Edges 5-2 and 2-5 both get 2 x 2^32 + 5. With the smaller end in the upper half, sorting
        // by key sorts by smaller end first, then by larger end.
        keys[e] = (lo << 32) + hi;
        largest = std::max<std::int64_t>(largest, std::max(a, b));
        ++valid;
    }
    auto valid_edge = [&](std::size_t e) { return edges[2 * e] >= 0 && edges[2 * e + 1] >= 0; };
    // std::sort is not stable, so the position decides between equal keys. filter_edges depends on
    // this to find the first occurrence at the front of a group.
    auto by_key_then_position = [&](std::uint32_t x, std::uint32_t y) {
        return keys[x] != keys[y] ? keys[x] < keys[y] : x < y;
    };
    std::vector<std::uint32_t>& order = groups.order;
    order.assign(valid, 0);
    const auto table = static_cast<std::uint64_t>(largest + 1);
    // The table may have up to four entries per edge plus 1024: with 10 edges, indices up to 1063
    // still take the counting path.
    if (table <= 4 * static_cast<std::uint64_t>(count) + 1024) {
        // Counts are stored one slot higher, so that after the running sum start[v] is where
        // bucket v begins and start[v + 1] where it ends. Smaller ends 0, 0, 2 with largest index
        // 3 count as {0, 2, 0, 1, 0} and sum to {0, 2, 2, 3, 3}.
        std::vector<std::uint32_t> start(static_cast<std::size_t>(table) + 1, 0);
        for (std::size_t e = 0; e < count; ++e) {
            if (valid_edge(e)) {
                ++start[static_cast<std::size_t>(keys[e] >> 32) + 1];
            }
        }
        for (std::size_t v = 1; v < start.size(); ++v) {
            start[v] += start[v - 1];
        }
        // A separate copy serves as write cursors, because start is needed unchanged for the
        // bucket limits in the sort below.
        std::vector<std::uint32_t> next(start.begin(), start.end() - 1);
        for (std::size_t e = 0; e < count; ++e) {
            if (valid_edge(e)) {
                order[next[static_cast<std::size_t>(keys[e] >> 32)]++] = static_cast<std::uint32_t>(e);
            }
        }
        for (std::size_t v = 0; v + 1 < start.size(); ++v) {
            // All edges of a bucket share the smaller end, so the key comparison only has the
            // larger end left to decide.
            if (start[v + 1] - start[v] > 1) {
                std::sort(order.begin() + start[v], order.begin() + start[v + 1], by_key_then_position);
            }
        }
    } else {
        for (std::size_t e = 0, at = 0; e < count; ++e) {
            if (valid_edge(e)) {
                order[at++] = static_cast<std::uint32_t>(e);
            }
        }
        std::sort(order.begin(), order.end(), by_key_then_position);
    }
    return groups;
}

// The edges that pass the filter, in list order: passing edges are marked in
// a bit set and copied out into a result sized once.
std::vector<std::int32_t> filter_edges(const std::vector<std::int32_t>& edges, const EdgeGroups& groups,
                                       EdgeFilter filter) {
    const std::size_t count = edges.size() / 2;
    const std::vector<std::uint64_t>& keys = groups.keys;
    const std::vector<std::uint32_t>& order = groups.order;
    // Groups are visited in key order but the result must be in list order; marking positions
    // first bridges the two without another sort.
    MSH_FACES::BitSet passing(count);
    std::size_t passed = 0;
    for (std::size_t g = 0; g < order.size();) {
        std::size_t end = g + 1;
        while (end < order.size() && keys[order[end]] == keys[order[g]]) {
            ++end;
        }
        const std::uint32_t first = order[g];
        const bool loop = edges[2 * first] == edges[2 * first + 1];
        // The edges 0-1, 1-2, 1-0 form two groups: distinct keeps 0-1 and 1-2, boundary keeps only
        // 1-2. An edge with equal ends can pass as distinct but never as boundary.
        if (filter == EdgeFilter::distinct || (end - g == 1 && !loop)) {
            passing.set(first);
            ++passed;
        }
        g = end;
    }
    std::vector<std::int32_t> out(2 * passed);
    for (std::size_t e = 0, at = 0; e < count; ++e) {
        if (passing.test(e)) {
            // Ends are copied from the input, not from the key, so an edge keeps the direction of
            // its first occurrence.
            out[at++] = edges[2 * e];
            out[at++] = edges[2 * e + 1];
        }
    }
    return out;
}

}  // namespace

namespace GEOM {

std::vector<std::int32_t> distinct_edges(const std::vector<std::int32_t>& edges) {
    return filter_edges(edges, group_edges(edges), EdgeFilter::distinct);
}

std::vector<std::int32_t> boundary_edges(const std::vector<std::int32_t>& edges) {
    return filter_edges(edges, group_edges(edges), EdgeFilter::boundary);
}

// Groups the edges once and filters twice, which gives the same lists as the two functions above
// while sorting only once.
DistinctAndBoundaryEdges distinct_and_boundary_edges(const std::vector<std::int32_t>& edges) {
    const EdgeGroups groups = group_edges(edges);
    return {filter_edges(edges, groups, EdgeFilter::distinct), filter_edges(edges, groups, EdgeFilter::boundary)};
}

// ---- normals ----

void compute_vertex_normals(const std::vector<double>& V, const std::vector<std::int32_t>& I, std::int32_t T,
                            std::vector<double>& normals, std::int32_t D) {
    // Sized before the dimension check, so other dimensions get a list of zeros as long as V.
    normals.assign(V.size(), 0.0);
    if (D != 3) {
        return;
    }
    add_plain_normals(V, I, T, normals);
    normalise_all(normals);
}

// The first three corners of a concave polygon may turn inward and give a reversed normal. For
// polygons other than triangles the normal is therefore taken at an extreme corner, where a flat
// simple outline cannot turn inward.
void compute_vertex_normals_robust(const std::vector<double>& V, const std::vector<std::int32_t>& I, std::int32_t T,
                                   std::vector<double>& normals, std::int32_t D) {
    normals.assign(V.size(), 0.0);
    if (D != 3) {
        return;
    }
    if (T != 0) {
        // Triangles and quads have no extreme-corner variant: their plain normals serve.
        add_plain_normals(V, I, T, normals);
        normalise_all(normals);
        return;
    }
    const std::int64_t vertices = static_cast<std::int64_t>(V.size() / 3);
    for_each_polygon(I, [&](std::int64_t, const std::int32_t* c, std::int32_t s) {
        // At least one corner is needed because c[0] is read below to start the extents.
        if (s < 1 || !MSH_FACES::corners_in_range(c, s, vertices)) {
            return;
        }
        std::int32_t previous = 0;
        std::int32_t current = 1;
        std::int32_t next = 2;
        // Triangles keep corners 0, 1, 2. Sizes 1 and 2 also enter here; their neighbours wrap
        // onto the same corner, so with finite coordinates the normal is zero.
        if (s != 3) {
            double minimum[3];
            double maximum[3];
            std::int32_t at_minimum[3] = {0, 0, 0};
            const Vec3 p0 = point(V, c[0]);
            minimum[0] = maximum[0] = p0.x;
            minimum[1] = maximum[1] = p0.y;
            minimum[2] = maximum[2] = p0.z;
            for (std::int32_t k = 1; k < s; ++k) {
                const Vec3 p = point(V, c[k]);
                const double xyz[3] = {p.x, p.y, p.z};
                for (int a = 0; a < 3; ++a) {
                    // The strict comparison keeps the earliest corner when several share the
                    // minimum.
                    if (xyz[a] < minimum[a]) {
                        minimum[a] = xyz[a];
                        at_minimum[a] = k;
                    }
                    if (xyz[a] > maximum[a]) {
                        maximum[a] = xyz[a];
                    }
                }
            }
            const double ex = maximum[0] - minimum[0];
            const double ey = maximum[1] - minimum[1];
            const double ez = maximum[2] - minimum[2];
            int axis = -1;
            // The widest axis is chosen, with ties going to x, then y.
            if (ex >= ey && ex >= ez) {
                axis = 0;
            } else if (ey >= ex && ey >= ez) {
                axis = 1;
            } else if (ez >= ex && ez >= ey) {
                axis = 2;
            }
            // Reached when an extent is NaN, for example from a NaN in the first corner: every
            // comparison above fails and the face adds nothing.
            if (axis < 0) {
                return;
            }
            current = at_minimum[axis];
            // Neighbours wrap around the ends: with s = 5 and current = 0, previous is 4 and next
            // is 1.
            previous = current == 0 ? s - 1 : current - 1;
            next = current == s - 1 ? 0 : current + 1;
        }
        // Previous, current, next follow the polygon's winding, so the normal's side agrees with
        // the triangle case. It is added to all corners, not just these three.
        add_normal(normals, c, s, face_normal(point(V, c[previous]), point(V, c[current]), point(V, c[next])));
    });
    normalise_all(normals);
}

}  // namespace GEOM
