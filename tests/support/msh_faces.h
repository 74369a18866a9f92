// The faces of an in-memory mesh for the shared mesh checks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/msh.h"
#include "support/mesh_checks.h"

namespace TESTSUPPORT {

// Faces of any topology as corner lists: fixed-size faces (T > 0) or a
// count-prefixed face list (T = 0). Empty when the list is malformed.
inline std::vector<std::vector<std::int32_t>> faces_of(const MSH& mesh) {
    std::vector<std::vector<std::int32_t>> faces;
    if (mesh.T > 0) {
        const auto size = static_cast<std::size_t>(mesh.T);
        if (mesh.I.size() % size != 0) return {};
        for (std::size_t at = 0; at < mesh.I.size(); at += size) {
            faces.emplace_back(mesh.I.begin() + static_cast<std::ptrdiff_t>(at),
                               mesh.I.begin() + static_cast<std::ptrdiff_t>(at + size));
        }
        return faces;
    }
    if (mesh.T != 0 || mesh.I.empty() || mesh.I[0] < 0) return faces;
    const auto n = static_cast<std::size_t>(mesh.I[0]);
    if (mesh.I.size() < 1 + n) return {};
    std::size_t at = 1 + n;
    for (std::size_t f = 0; f < n; ++f) {
        const std::int32_t size = mesh.I[1 + f];
        if (size < 0 || at + static_cast<std::size_t>(size) > mesh.I.size()) return {};
        faces.emplace_back(mesh.I.begin() + static_cast<std::ptrdiff_t>(at),
                           mesh.I.begin() + static_cast<std::ptrdiff_t>(at + static_cast<std::size_t>(size)));
        at += static_cast<std::size_t>(size);
    }
    if (at != mesh.I.size()) return {};
    return faces;
}

// The closed-surface check of a mesh; a malformed face list is a fault.
inline std::string closed_mesh_problem(const MSH& mesh, const ClosedCheck& how = {}) {
    const auto faces = faces_of(mesh);
    if (faces.empty()) return "no faces or malformed face list";
    return closed_mesh_problem(mesh.V, faces, how);
}

}  // namespace TESTSUPPORT
