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

namespace MESH_CHECKS {

// Faces of a counted (topology 0) face list; empty when the list is malformed.
inline std::vector<std::vector<std::int32_t>> faces_of(const MSH& mesh) {
    std::vector<std::vector<std::int32_t>> faces;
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

inline std::int64_t vertex_count(const MSH& mesh) { return static_cast<std::int64_t>(mesh.V.size() / 3); }
inline std::int64_t face_count(const MSH& mesh) { return static_cast<std::int64_t>(faces_of(mesh).size()); }

// Vertex ids after welding vertices whose coordinates agree to 1e-8.
inline std::vector<std::int64_t> weld(const MSH& mesh) {
    std::map<std::tuple<long long, long long, long long>, std::int64_t> seen;
    std::vector<std::int64_t> ids(mesh.V.size() / 3);
    for (std::size_t v = 0; v < ids.size(); ++v) {
        const auto key = std::make_tuple(std::llround(mesh.V[3 * v] * 1e8), std::llround(mesh.V[3 * v + 1] * 1e8),
                                         std::llround(mesh.V[3 * v + 2] * 1e8));
        const auto found = seen.emplace(key, static_cast<std::int64_t>(seen.size()));
        ids[v] = found.first->second;
    }
    return ids;
}

// Empty when the mesh is closed and consistently oriented: after welding,
// every edge is used exactly twice, once in each direction. Otherwise the
// first problem found.
inline std::string closed_manifold_problem(const MSH& mesh) {
    const auto faces = faces_of(mesh);
    if (faces.empty()) return "no faces or malformed face list";
    const auto ids = weld(mesh);
    std::map<std::pair<std::int64_t, std::int64_t>, int> directed;
    for (const auto& face : faces) {
        for (std::size_t c = 0; c < face.size(); ++c) {
            const std::int32_t a = face[c];
            const std::int32_t b = face[(c + 1) % face.size()];
            if (a < 0 || b < 0 || static_cast<std::size_t>(a) >= ids.size() ||
                static_cast<std::size_t>(b) >= ids.size())
                return "index outside the vertices";
            const auto wa = ids[static_cast<std::size_t>(a)];
            const auto wb = ids[static_cast<std::size_t>(b)];
            if (wa != wb) ++directed[{wa, wb}];
        }
    }
    for (const auto& [edge, count] : directed) {
        if (count != 1) return "edge used " + std::to_string(count) + " times in one direction";
        const auto back = directed.find({edge.second, edge.first});
        if (back == directed.end()) return "edge without its reverse (open or inconsistently oriented)";
    }
    return {};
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
