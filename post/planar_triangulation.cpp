/*
 * Turns coplanar polygons into triangles and then clears out the triangles whose corners lie on
 * one line. A lone triangle is taken as it stands, one convex polygon becomes a fan, and the rest
 * goes to the tessellator, a second time with split edges if the first gives nothing. The clean-up
 * runs on that triangle list: it drops the flat triangles and has their neighbours split at the
 * dropped corners, so that edges still meet. The code passes vertex indices along and leaves the
 * coordinates as they are, so an index means the same vertex at each stage.
 */
#include "post/planar_triangulation.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "post/on_edge.h"
#include "post/t_junction_splitters.h"
#include "post/tessellator/tessellate.h"

namespace {

using Point = std::array<double, 3>;

// A triangle is degenerate when the directions of its edges agree or are
// opposite within these limits.
constexpr double same_direction_limit = 1e-11;
// The difference of two unit vectors is at most 2 long, reached when they point opposite ways;
// this is 2 less the 1e-11 margin used above.
constexpr double opposite_direction_limit = 1.99999999999;

Point minus(const Point& p, const Point& q) { return {p[0] - q[0], p[1] - q[1], p[2] - q[2]}; }

Point cross(const Point& p, const Point& q) {
    return {p[1] * q[2] - p[2] * q[1], p[2] * q[0] - p[0] * q[2], p[0] * q[1] - p[1] * q[0]};
}

double dot(const Point& p, const Point& q) { return p[0] * q[0] + p[1] * q[1] + p[2] * q[2]; }

// p divided by its length, unless that length (and so its square) is 0.
Point unit_unless_zero(const Point& p) {
    const double squared = dot(p, p);
    // Dividing by a zero length would give NaN, which fails comparisons; a zero vector instead
    // gives dot products of 0, which is_convex counts as side 1.
    if (squared == 0) return p;
    const double length = std::sqrt(squared);
    return {p[0] / length, p[1] / length, p[2] / length};
}

double length(const Point& p) { return std::sqrt(dot(p, p)); }

// Convexity of one polygon of s >= 3 corners: every corner lies on the same side
// of every edge, measured in the plane of the first three corners. Collinear
// first corners give a zero normal, every side +1, and the polygon counts as convex.
bool is_convex(const std::vector<double>& V, const std::int32_t* corners, std::size_t s) {
    const Point p0 = POST::vertex_point(V, corners[0]);
    const Point normal = unit_unless_zero(
        cross(minus(POST::vertex_point(V, corners[1]), p0), minus(POST::vertex_point(V, corners[2]), p0)));
    // 0 means no corner has been compared yet. The first comparison, corner 2 against the edge
    // from corner 0 to corner 1, sets the side that the rest must match.
    int reference = 0;
    for (std::size_t i = 0; i < s; ++i) {
        const std::size_t next = (i + 1) % s;
        const Point from = POST::vertex_point(V, corners[i]);
        // w lies in the polygon's plane at right angles to the edge. For the square (0,0), (2,0),
        // (2,2), (0,2) the normal is +z, the first edge gives w = (0,1), and corner (2,2) gives a
        // dot product of 2, so side 1.
        const Point w = unit_unless_zero(cross(normal, minus(POST::vertex_point(V, corners[next]), from)));
        for (std::size_t k = 0; k < s; ++k) {
            if (k == i || k == next) continue;
            // A corner exactly on the edge's line gives 0 and counts as side 1, so a vertex in the
            // middle of a straight side does not by itself make the polygon non-convex.
            const int side = dot(minus(POST::vertex_point(V, corners[k]), from), w) >= 0 ? 1 : -1;
            if (reference == 0) {
                reference = side;
            } else if (side != reference) {
                return false;
            }
        }
    }
    return true;
}

bool is_degenerate(const Point& p1, const Point& p2, const Point& p3) {
    const Point d1 = unit_unless_zero(minus(p2, p1));
    const Point d2 = unit_unless_zero(minus(p3, p2));
    const Point d3 = unit_unless_zero(minus(p1, p3));
    // Corners at x = 0, 1 and 3 on one line give directions +x, +x and -x, so a = 0 and b = 2, and
    // both tests hold.
    const double a = length(minus(d1, d2));
    const double b = length(minus(d1, d3));
    const bool collinear_directions = a < same_direction_limit || a > opposite_direction_limit ||
                                      b < same_direction_limit || b > opposite_direction_limit;
    // A long thin triangle has nearly opposite edge directions without its
    // corners lying on one line: a sliver a micrometre wide over a unit edge
    // is part of the surface and dropping it opens the mesh. Only corners
    // within the plane tolerance of one line make the triangle degenerate.
    return collinear_directions && POST::flat_triangle(p1, p2, p3);
}

}  // namespace

namespace POST {

// Returns the index list with each face edge split at the used vertices lying on it; a mesh that
// is not count-prefixed gets its list back unchanged. Each edge is tested against every used
// vertex, so the cost grows with edges times vertices.
std::vector<std::int32_t> insert_vertices_on_edges(const MSH& mesh) {
    if (mesh.T != 0 || mesh.I.empty()) return mesh.I;
    const std::size_t n = mesh.V.size() / 3;
    const std::int32_t k = std::max(mesh.I[0], 0);
    // The list holds the face count, then one size per face, then the corners: with two faces the
    // corners start at index 3.
    const std::size_t first_corner = 1 + static_cast<std::size_t>(k);
    std::vector<std::int32_t> uses(n, 0);
    for (std::size_t e = first_corner; e < mesh.I.size(); ++e) {
        const std::int32_t v = mesh.I[e];
        if (v >= 0 && static_cast<std::size_t>(v) < n) ++uses[static_cast<std::size_t>(v)];
    }
    // Only vertices that some face uses may split an edge. The coordinate list can hold leftovers
    // of a merge, which would otherwise become corners again.
    std::vector<std::int32_t> used;
    for (std::size_t v = 0; v < n; ++v) {
        if (uses[v] > 0) used.push_back(static_cast<std::int32_t>(v));
    }

    std::vector<OnEdgeVertex> on_edge;
    return rebuild_face_edges(mesh.I, [&](std::int32_t t, std::int32_t u, std::vector<std::int32_t>& corners) {
        const Point T = vertex_point(mesh.V, t);
        const Point U = vertex_point(mesh.V, u);
        on_edge.clear();
        for (const std::int32_t v : used) {
            if (v == t || v == u) continue;
            const Point P = vertex_point(mesh.V, v);
            if (vertex_on_edge(T, U, P)) on_edge.push_back(OnEdgeVertex{v, length(minus(P, T))});
        }
        // The new corners have to run from t towards u, hence the distance from T in each record.
        // The stable sort leaves vertices at equal distance in increasing index order, because
        // `used` was filled that way.
        std::stable_sort(on_edge.begin(), on_edge.end(), less_long_double);
        for (const OnEdgeVertex& record : on_edge) corners.push_back(record.vertex);
    });
}

// Returns three indices per triangle, or an empty list when nothing can be made of the mesh;
// callers take the empty list as failure.
std::vector<std::int32_t> triangulate_planar_sets(const MSH& mesh) {
    const std::vector<std::int32_t>& I = mesh.I;
    if (mesh.T == 0 && I.size() == 5 && I[0] == 1 && I[1] == 3) return {I[2], I[3], I[4]};
    if (mesh.T == 3 && I.size() == 3) return I;
    if (mesh.T != 0 || I.empty()) return {};

    if (I[0] == 1) {
        if (I.size() < 2) return {};
        const std::int32_t s = I[1];
        if (s < 3 || I.size() < 2 + static_cast<std::size_t>(s)) return {};
        const std::int32_t* c = &I[2];
        if (is_convex(mesh.V, c, static_cast<std::size_t>(s))) {
            std::vector<std::int32_t> fan;
            fan.reserve(3 * static_cast<std::size_t>(s - 2));
            // Each triangle joins corner 0 to the next edge, keeping the polygon's winding: five
            // corners give (0,1,2), (0,2,3) and (0,3,4), s - 2 in all. This holds only for a
            // convex polygon; others fall through to the tessellator.
            for (std::int32_t t = 0; t + 2 < s; ++t) fan.insert(fan.end(), {c[0], c[t + 1], c[t + 2]});
            return fan;
        }
    }

    std::vector<std::int32_t> triangles;
    tessellate_polygons(triangles, mesh.V, I, 0);
    if (!triangles.empty()) return triangles;

    MSH split = MSH::duplicate(mesh);
    split.I = insert_vertices_on_edges(mesh);
    // The split added indices but no vertices, so the mesh's own coordinates still match the new
    // list.
    tessellate_polygons(triangles, mesh.V, split.I, 1);
    return triangles;
}

// Works in two passes: the first marks the triangles to drop and gathers their corners, the second
// copies the others, splitting those that may border a dropped one. Every index must be valid for
// `coordinates`.
std::vector<std::int32_t> resolve_planar_t_junctions(const std::vector<double>& coordinates,
                                                     std::vector<std::int32_t> triangles) {
    const std::size_t count = triangles.size() / 3;
    const auto collinear = [&](std::size_t t) {
        return is_degenerate(vertex_point(coordinates, triangles[3 * t]), vertex_point(coordinates, triangles[3 * t + 1]),
                             vertex_point(coordinates, triangles[3 * t + 2]));
    };
    // Most lists have no collinear triangle and are handed back as they came.
    std::size_t first_collinear = 0;
    while (first_collinear < count && !collinear(first_collinear)) ++first_collinear;
    if (first_collinear == count) return triangles;

    std::vector<char> bad(count, 0);
    for (std::size_t t = 0; t < count; ++t) {
        const std::int32_t a = triangles[3 * t];
        const std::int32_t b = triangles[3 * t + 1];
        const std::int32_t c = triangles[3 * t + 2];
        // Triangles before first_collinear have already passed the collinearity test, so only the
        // repeated-index test is left for them.
        bad[t] = static_cast<char>((t >= first_collinear && collinear(t)) || a == b || b == c || a == c);
    }

    // The corners of the removed triangles, in increasing index order, are
    // the vertices at which their neighbours are split.
    std::vector<std::int32_t> candidates;
    for (std::size_t t = 0; t < count; ++t) {
        if (bad[t])
            candidates.insert(candidates.end(), triangles.begin() + static_cast<std::ptrdiff_t>(3 * t),
                              triangles.begin() + static_cast<std::ptrdiff_t>(3 * t + 3));
    }
    // The order serves the binary search in `touched`, and candidate_points is filled in the same
    // order, so candidate i has its coordinates at 3i to 3i + 2.
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    std::vector<double> candidate_points;
    candidate_points.reserve(3 * candidates.size());
    for (const std::int32_t v : candidates) {
        const Point p = vertex_point(coordinates, v);
        candidate_points.insert(candidate_points.end(), p.begin(), p.end());
    }
    const auto touched = [&candidates](std::int32_t v) {
        return std::binary_search(candidates.begin(), candidates.end(), v);
    };

    std::vector<std::int32_t> result;
    std::vector<std::int32_t> split;
    std::vector<std::int32_t> edge_starts;
    std::vector<std::int32_t> edge_ab;
    std::vector<std::int32_t> edge_bc;
    std::vector<std::int32_t> edge_ca;
    for (std::size_t t = 0; t < count; ++t) {
        if (bad[t]) continue;
        const std::int32_t a = triangles[3 * t];
        const std::int32_t b = triangles[3 * t + 1];
        const std::int32_t c = triangles[3 * t + 2];
        const bool open_a = touched(a);
        const bool open_b = touched(b);
        const bool open_c = touched(c);
        const int open = int{open_a} + int{open_b} + int{open_c};
        // An edge shared with a dropped triangle has both its ends among the candidates, so a
        // triangle with fewer than two such corners shares none and is kept whole.
        if (open < 2) {
            result.insert(result.end(), {a, b, c});
            continue;
        }
        const Point pa = vertex_point(coordinates, a);
        const Point pb = vertex_point(coordinates, b);
        const Point pc = vertex_point(coordinates, c);
        // If the dropped triangle was 4, 7, 9 with 7 between the others, its neighbour 4, 9, 12
        // has two touched corners and comes here; left whole, it would have vertex 7 lying
        // unconnected on its edge 4-9. With three touched corners, any of the edges may need
        // splitting.
        if (open == 2) {
            resolve_t_junction_mono(split, a, b, c, open_a, open_b, open_c, pa, pb, pc, candidates, candidate_points,
                                    edge_ab, edge_bc, edge_ca, false);
        } else {
            resolve_t_junction_multi(split, a, b, c, candidates, candidate_points, pa, pb, pc, edge_starts, edge_ab,
                                     edge_bc, edge_ca, false);
        }
        result.insert(result.end(), split.begin(), split.end());
    }
    // The result is empty when every triangle was dropped, which makes attempt_planar_set fall
    // back on retriangulate_groups.
    return result;
}

}  // namespace POST
