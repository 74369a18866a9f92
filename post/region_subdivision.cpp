/*
 * Rebuilds a mesh as quads, refines it step by step, then regroups the quads by operand and
 * colours them from the converted source faces. The output argument is handed over only in the
 * final conversion, so earlier failures leave it alone. The normal matching is independent of that
 * path and edits its two meshes in place.
 */
#include "post/region_subdivision.h"

#include <cstddef>

#include "post/axis_aligned_quads.h"
#include "post/half_edge_mesh.h"
#include "post/mesh_data.h"

namespace {

// True when `quads` quads, each step turning one into four, stay within the
// face-list budget after `steps` steps.
bool steps_within_budget(std::int64_t quads, std::int32_t steps) {
    // Four corners per quad: 6 quads start at 24 entries and reach 384 after two steps.
    std::int64_t entries = 4 * quads;
    for (std::int32_t s = 0; s < steps; ++s) {
        entries *= 4;
        // Leaving at the first excess also keeps a large step count from overflowing the product.
        if (entries > SUBDIVISION_MAX_FACE_ENTRIES) return false;
    }
    return entries <= SUBDIVISION_MAX_FACE_ENTRIES;
}

}  // namespace

namespace POST {

bool apply_osds(const MSH& mesh, std::int32_t steps, std::vector<MSH>& result) {
    MeshData converted;
    MeshData m;
    if (!rebuild_by_region(mesh, converted, m)) return false;
    if (steps > 0 && !steps_within_budget(static_cast<std::int64_t>(m.faces.size() / 4), steps)) return false;
    for (std::int32_t s = 0; s < steps; ++s) {
        MeshData next;
        if (!catmull_clark_subdivide(next, m)) return false;
        MeshData::move_assign(m, next);
        MeshData::quad_vertex_normals(m);
    }
    std::vector<MeshData> operands;
    MeshData::split_by_face_tag(operands, m, m.O);
    MeshData joined = MeshData::merge(operands);
    MeshData::move_assign(m, joined);
    colour_by_source_face(m, converted);
    return MeshData::to_mesh(m, result);
}

void match_normals(MSH& polygons, MSH& triangles) {
    auto complete = [](const MSH& mesh) { return !mesh.N.empty() && mesh.N.size() == mesh.V.size(); };
    if (complete(polygons) && complete(triangles)) return;
    GEOM::compute_vertex_normals_robust(polygons.V, polygons.I, polygons.T, polygons.N, polygons.D);
    GEOM::compute_vertex_normals(triangles.V, triangles.I, triangles.T, triangles.N, triangles.D);
    for (std::size_t i = 0; i + 2 < polygons.N.size() && i + 2 < triangles.N.size(); i += 3) {
        const double a[3] = {polygons.N[i], polygons.N[i + 1], polygons.N[i + 2]};
        const double b[3] = {triangles.N[i], triangles.N[i + 1], triangles.N[i + 2]};
        double plus = 0.0;
        double minus = 0.0;
        for (std::size_t k = 0; k < 3; ++k) {
            plus += (b[k] + a[k]) * (b[k] + a[k]);
            minus += (b[k] - a[k]) * (b[k] - a[k]);
        }
        // The longer of sum and difference tells whether the normals agree: a = (0,0,1) and b =
        // (0,0,-1) give plus 0 and minus 4, so a is negated. A tie, as with perpendicular normals,
        // also negates.
        const double sign = plus > minus ? 1.0 : -1.0;
        for (std::size_t k = 0; k < 3; ++k) triangles.N[i + k] = sign * a[k];
    }
}

}  // namespace POST
