// Small meshes and mesh invariants shared by the mesh tests.
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "core/msh.h"
#include "support/msh_faces.h"

namespace MESHTEST {

// Axis-aligned box from (x0, y0, z0) to (x1, y1, z1) as 6 outward quads.
inline MSH box(double x0, double y0, double z0, double x1, double y1, double z1) {
    std::vector<double> V = {x0, y0, z0, x1, y0, z0, x1, y1, z0, x0, y1, z0,
                             x0, y0, z1, x1, y0, z1, x1, y1, z1, x0, y1, z1};
    std::vector<std::int32_t> I = {0, 3, 2, 1, 4, 5, 6, 7, 0, 1, 5, 4, 1, 2, 6, 5, 2, 3, 7, 6, 3, 0, 4, 7};
    return MSH::init(V, I, 4, 3);
}

using TESTSUPPORT::faces_of;

// True when every directed edge occurs once and its reverse once (closed and
// consistently oriented).
inline bool closed_and_oriented(const MSH& mesh) { return TESTSUPPORT::closed_mesh_problem(mesh).empty(); }

// Signed volume by the divergence theorem over fan triangles (D = 3).
inline double signed_volume(const MSH& mesh) {
    double volume = 0;
    auto p = [&](std::int32_t i, int k) {
        return mesh.V[3 * static_cast<std::size_t>(i) + static_cast<std::size_t>(k)];
    };
    for (const auto& face : faces_of(mesh)) {
        for (std::size_t k = 1; k + 1 < face.size(); ++k) {
            const std::int32_t a = face[0], b = face[k], c = face[k + 1];
            volume += p(a, 0) * (p(b, 1) * p(c, 2) - p(b, 2) * p(c, 1)) -
                      p(a, 1) * (p(b, 0) * p(c, 2) - p(b, 2) * p(c, 0)) +
                      p(a, 2) * (p(b, 0) * p(c, 1) - p(b, 1) * p(c, 0));
        }
    }
    return volume / 6.0;
}

}  // namespace MESHTEST
