/*
 * Measures volume by summing signed tetrahedra, and tests closedness by counting directed edges.
 * closed_mesh_problem first settles which corners are one vertex, by index or through welded_ids.
 * It then counts the edges of the faces by direction, cut at the vertices inside_segment finds on
 * them if asked, and last compares each count with that of the reverse edge. faces_by_position
 * renumbers corners beforehand, so that the index-only closed_and_oriented also works on meshes
 * that repeat a point for each face.
 */
#include "support/mesh_checks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <utility>

namespace TESTSUPPORT {

double signed_volume(const std::vector<double>& coordinates, const std::vector<std::vector<std::int32_t>>& faces) {
    double six_v = 0.0;
    for (const auto& face : faces) {
        for (std::size_t k = 1; k + 1 < face.size(); ++k) {
            const double* a = &coordinates[3 * static_cast<std::size_t>(face[0])];
            const double* b = &coordinates[3 * static_cast<std::size_t>(face[k])];
            const double* c = &coordinates[3 * static_cast<std::size_t>(face[k + 1])];
            // Adds a . (b x c), six times the signed volume of the tetrahedron from the origin to
            // this fan triangle: (1,0,0), (0,1,0), (0,0,1) adds 1, a volume of 1/6. Over a closed
            // surface the parts outside the solid cancel, so the origin may lie anywhere.
            six_v += a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
                     a[2] * (b[0] * c[1] - b[1] * c[0]);
        }
    }
    return six_v / 6.0;
}

double signed_volume(const ObjFile& obj) { return signed_volume(obj.coordinates, obj.faces); }

namespace {

// Vertex ids after welding: points within `weld` (on a grid of that cell,
// looking into the neighbouring cells) share an id; the welded points.
std::vector<std::int32_t> welded_ids(const std::vector<double>& coordinates, double weld,
                                     std::vector<std::array<double, 3>>& points) {
    const std::size_t count = coordinates.size() / 3;
    std::vector<std::int32_t> id(count);
    // Without welding each vertex keeps its own index, but the points are still filled in because
    // splitting edges reads them.
    if (weld <= 0) {
        for (std::size_t v = 0; v < count; ++v) {
            id[v] = static_cast<std::int32_t>(v);
            points.push_back({coordinates[3 * v], coordinates[3 * v + 1], coordinates[3 * v + 2]});
        }
        return id;
    }
    std::map<std::tuple<long long, long long, long long>, std::int32_t> cells;
    for (std::size_t v = 0; v < count; ++v) {
        const double* p = &coordinates[3 * v];
        // Rounding can part close points: with weld 0.1, 0.14 falls in cell 1 and 0.16 in cell 2,
        // hence the search of the neighbouring cells. No distance is measured, so 0.06 and 0.24
        // (cells 1 and 2) also join.
        const long long kx = std::llround(p[0] / weld), ky = std::llround(p[1] / weld), kz = std::llround(p[2] / weld);
        std::int32_t found = -1;
        for (long long dx = -1; dx <= 1 && found < 0; ++dx)
            for (long long dy = -1; dy <= 1 && found < 0; ++dy)
                for (long long dz = -1; dz <= 1 && found < 0; ++dz) {
                    const auto it = cells.find({kx + dx, ky + dy, kz + dz});
                    if (it != cells.end()) found = it->second;
                }
        if (found < 0) {
            found = static_cast<std::int32_t>(points.size());
            points.push_back({p[0], p[1], p[2]});
            // Only the first point of a group claims a cell. Points that join it add none, so a
            // group cannot creep along a chain of close points, but the grouping depends on vertex
            // order.
            cells[{kx, ky, kz}] = found;
        }
        id[v] = found;
    }
    return id;
}

// The parameter t of c on the segment a-b when c lies strictly inside it
// (within ten welding distances of the line).
bool inside_segment(const std::array<double, 3>& a, const std::array<double, 3>& b, const std::array<double, 3>& c,
                    double weld, double& t) {
    double ab[3], ac[3];
    double l2 = 0, dot = 0;
    for (int k = 0; k < 3; ++k) {
        ab[k] = b[k] - a[k];
        ac[k] = c[k] - a[k];
        l2 += ab[k] * ab[k];
        dot += ab[k] * ac[k];
    }
    // A segment of no length has no inside, and the division below would fail on it.
    if (l2 == 0) return false;
    t = dot / l2;
    // t runs from 0 at a to 1 at b; points at either end do not split the edge.
    if (t <= 1e-9 || t >= 1 - 1e-9) return false;
    double d2 = 0;
    for (int k = 0; k < 3; ++k) {
        const double e = ac[k] - t * ab[k];
        d2 += e * e;
    }
    // Both sides are squared, so the factor 100 is the ten welding distances. The test is strict
    // and accepts points only for a positive weld.
    return d2 < weld * weld * 100;
}

}  // namespace

std::string closed_mesh_problem(const std::vector<double>& coordinates,
                                const std::vector<std::vector<std::int32_t>>& faces, const ClosedCheck& how) {
    if (faces.empty()) return "no faces";
    // Corners compared by index need no coordinates (nor range check without them).
    const bool by_index = how.weld <= 0 && !how.split_at_vertices;
    std::vector<std::array<double, 3>> points;
    const std::vector<std::int32_t> id =
        by_index ? std::vector<std::int32_t>{} : welded_ids(coordinates, how.weld, points);
    const std::size_t vertices = coordinates.size() / 3;
    std::map<std::pair<std::int32_t, std::int32_t>, int> directed;
    for (const auto& face : faces) {
        for (std::size_t k = 0; k < face.size(); ++k) {
            const std::int32_t from = face[k];
            const std::int32_t to = face[(k + 1) % face.size()];
            for (const std::int32_t corner : {from, to}) {
                // This must come before the lookups in id, which are unchecked. Without
                // coordinates only negative corners can be told to be wrong.
                if (corner < 0 || ((!by_index || vertices > 0) && static_cast<std::size_t>(corner) >= vertices))
                    return "corner " + std::to_string(corner) + " outside the vertices";
            }
            const std::int32_t a = by_index ? from : id[static_cast<std::size_t>(from)];
            const std::int32_t b = by_index ? to : id[static_cast<std::size_t>(to)];
            if (how.weld > 0 && a == b) continue;  // welded away
            if (!how.split_at_vertices) {
                ++directed[{a, b}];
                continue;
            }
            std::vector<std::pair<double, std::int32_t>> inner;
            for (std::int32_t c = 0; c < static_cast<std::int32_t>(points.size()); ++c) {
                double t = 0;
                if (c != a && c != b &&
                    inside_segment(points[static_cast<std::size_t>(a)], points[static_cast<std::size_t>(b)],
                                   points[static_cast<std::size_t>(c)], how.weld, t))
                    inner.push_back({t, c});
            }
            // Ordered by t, the pieces run from a to b. With vertex 2 halfway along 0->1, the edge
            // counts as 0->2 and 2->1, which the smaller faces across it match with 2->0 and 1->2.
            std::sort(inner.begin(), inner.end());
            std::int32_t previous = a;
            for (const auto& [t, c] : inner) {
                ++directed[{previous, c}];
                previous = c;
            }
            ++directed[{previous, b}];
        }
    }
    // Reached when no face has a corner, or when welding collapsed every edge; the loop below
    // would otherwise pass such a mesh.
    if (directed.empty()) return "no edges";
    for (const auto& [edge, count] : directed) {
        const auto back = directed.find({edge.second, edge.first});
        const int reverse = back == directed.end() ? 0 : back->second;
        const std::string name = "edge " + std::to_string(edge.first) + "->" + std::to_string(edge.second);
        // An edge where four faces meet, run twice each way, fails here but passes the balance
        // test below when manifold is false.
        if (how.manifold && count != 1) return name + " used " + std::to_string(count) + " times in one direction";
        // A lone triangle 0, 1, 2 stops here: 0->1 is used once and 1->0 never.
        if (count != reverse) {
            return name + " used " + std::to_string(count) + " times, its reverse " + std::to_string(reverse) +
                   " times (open or inconsistently oriented)";
        }
    }
    return {};
}

bool closed_and_oriented(const std::vector<std::vector<std::int32_t>>& faces) {
    // The default check neither welds nor splits, so it compares indices and the coordinates can
    // stay empty.
    return closed_mesh_problem({}, faces).empty();
}

std::vector<std::vector<std::int32_t>> faces_by_position(const ObjFile& obj) {
    std::map<std::string, std::int32_t> number;
    std::vector<std::int32_t> renumbered;
    renumbered.reserve(obj.point_texts.size());
    for (const std::string& text : obj.point_texts) {
        // The map's size is taken before the insertion, so a new text gets the next free number
        // and a known one keeps its own: texts p, q, p give 0, 1, 0. Points match only when
        // written alike.
        renumbered.push_back(number.try_emplace(text, static_cast<std::int32_t>(number.size())).first->second);
    }
    std::vector<std::vector<std::int32_t>> faces = obj.faces;
    for (auto& face : faces) {
        for (std::int32_t& corner : face) {
            // A corner outside the list keeps its number, which no renumbered corner can have, so
            // -1 still reaches the closedness check as a fault.
            if (corner >= 0 && static_cast<std::size_t>(corner) < renumbered.size()) {
                corner = renumbered[static_cast<std::size_t>(corner)];
            }
        }
    }
    return faces;
}

std::vector<std::vector<std::int32_t>> triangle_faces(const std::vector<std::int32_t>& indices) {
    std::vector<std::vector<std::int32_t>> faces;
    // An incomplete triple at the end is dropped: seven indices give two triangles.
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3)
        faces.push_back({indices[t], indices[t + 1], indices[t + 2]});
    return faces;
}

}  // namespace TESTSUPPORT
