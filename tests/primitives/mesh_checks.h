#pragma once
// Invariant checks of generated meshes: counted face lists, watertightness
// and orientation after welding coincident vertices, signed volume.

#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/msh.h"
#include "support/msh_faces.h"

namespace MESH_CHECKS {

// Faces of a counted (topology 0) face list; empty when the list is malformed.
inline std::vector<std::vector<std::int32_t>> faces_of(const MSH& mesh) {
    if (mesh.T != 0) return {};
    return TESTSUPPORT::faces_of(mesh);
}

inline std::int64_t vertex_count(const MSH& mesh) { return static_cast<std::int64_t>(mesh.V.size() / 3); }
inline std::int64_t face_count(const MSH& mesh) { return static_cast<std::int64_t>(faces_of(mesh).size()); }

// Empty when the mesh is closed and consistently oriented: after welding
// vertices within 1e-8, every edge is used exactly twice, once in each
// direction. Otherwise the first problem found.
inline std::string closed_manifold_problem(const MSH& mesh) {
    if (faces_of(mesh).empty()) return "no faces or malformed face list";
    return TESTSUPPORT::closed_mesh_problem(mesh, {.weld = 1e-8});
}

// Signed volume by the divergence theorem over fan triangles.
inline double signed_volume(const MSH& mesh) {
    double volume = 0;
    const auto p = [&mesh](std::int32_t i) {
        const auto at = static_cast<std::size_t>(i) * 3;
        return std::make_tuple(mesh.V[at], mesh.V[at + 1], mesh.V[at + 2]);
    };
    for (const auto& face : faces_of(mesh)) {
        for (std::size_t c = 1; c + 1 < face.size(); ++c) {
            const auto [ax, ay, az] = p(face[0]);
            const auto [bx, by, bz] = p(face[c]);
            const auto [cx, cy, cz] = p(face[c + 1]);
            volume += ax * (by * cz - bz * cy) - ay * (bx * cz - bz * cx) + az * (bx * cy - by * cx);
        }
    }
    return volume / 6;
}

// Coordinates of vertex i.
inline std::vector<double> vertex(const MSH& mesh, std::size_t i) {
    return {mesh.V[3 * i], mesh.V[3 * i + 1], mesh.V[3 * i + 2]};
}

// Minimum and maximum along an axis.
inline std::pair<double, double> span(const MSH& mesh, std::size_t axis) {
    double lo = INFINITY, hi = -INFINITY;
    for (std::size_t i = axis; i < mesh.V.size(); i += 3) {
        lo = std::fmin(lo, mesh.V[i]);
        hi = std::fmax(hi, mesh.V[i]);
    }
    return {lo, hi};
}

inline bool is_empty_mesh(const MSH& mesh) {
    return mesh.V.empty() && mesh.I.empty() && mesh.T == -1 && mesh.D == -1 && mesh.G.empty();
}

}  // namespace MESH_CHECKS
