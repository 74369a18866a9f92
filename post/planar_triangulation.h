// Triangulation of the outline polygons of one planar set, and the clean-up of
// its triangle list: degenerate (collinear) triangles go and the triangles
// around them are split at their corners, so no gap is left behind. Also the
// small face-list helpers the planar-set optimisation shares.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/msh.h"

namespace POST {

// x, y, z of vertex v of a coordinate list (3 values a vertex).
inline std::array<double, 3> vertex_point(const std::vector<double>& coordinates, std::int32_t v) {
    const auto k = 3 * static_cast<std::size_t>(v);
    return {coordinates[k], coordinates[k + 1], coordinates[k + 2]};
}

// The count-prefixed face list [sizes.size(), sizes..., corners...].
inline std::vector<std::int32_t> count_prefixed(const std::vector<std::int32_t>& sizes,
                                                const std::vector<std::int32_t>& corners) {
    std::vector<std::int32_t> I;
    I.reserve(1 + sizes.size() + corners.size());
    I.push_back(static_cast<std::int32_t>(sizes.size()));
    I.insert(I.end(), sizes.begin(), sizes.end());
    I.insert(I.end(), corners.begin(), corners.end());
    return I;
}

// Rebuilds a count-prefixed face list edge by edge: every corner a of a face
// is kept and followed by whatever `after_start(a, b, corners)` appends for
// the face's edge from a to the next corner b; the sizes grow to match.
template <typename AfterStart>
std::vector<std::int32_t> rebuild_face_edges(const std::vector<std::int32_t>& I, AfterStart&& after_start) {
    if (I.empty()) return I;
    const std::int32_t k = I[0] > 0 ? I[0] : 0;
    std::vector<std::int32_t> sizes;
    std::vector<std::int32_t> corners;
    sizes.reserve(static_cast<std::size_t>(k));
    corners.reserve(I.size());
    std::size_t at = 1 + static_cast<std::size_t>(k);
    for (std::int32_t f = 0; f < k; ++f) {
        const auto s = static_cast<std::size_t>(I[1 + static_cast<std::size_t>(f)]);
        const std::size_t face_start = corners.size();
        for (std::size_t e = 0; e < s; ++e) {
            corners.push_back(I[at + e]);
            after_start(I[at + e], I[at + (e + 1) % s], corners);
        }
        sizes.push_back(static_cast<std::int32_t>(corners.size() - face_start));
        at += s;
    }
    return count_prefixed(sizes, corners);
}

// The count-prefixed face list of the mesh with every face edge split at the
// used vertices lying on it (POST::vertex_on_edge), inserted after the edge's
// start in their order along the edge, however close together. A mesh that is
// not count-prefixed gives its index list unchanged.
std::vector<std::int32_t> insert_vertices_on_edges(const MSH& mesh);

// Triangle list (three vertex indices a triangle) of a planar-set mesh: a single
// triangle as it is, a single convex polygon as a fan from its first corner,
// anything else through the polygon tessellation; when that gives nothing, the
// edges are split at the vertices on them and the tessellation is retried with
// its new vertices mapped onto existing ones. The mesh is not changed.
std::vector<std::int32_t> triangulate_planar_sets(const MSH& mesh);

// The triangle list without its degenerate triangles (two equal corners, or
// three corners on one line), the good triangles with two or three corners at
// vertices of the removed ones split at those vertices. Unchanged when no
// triangle has collinear corners.
std::vector<std::int32_t> resolve_planar_t_junctions(const std::vector<double>& coordinates,
                                                     std::vector<std::int32_t> triangles);

}  // namespace POST
