// Rewrites of the per-face tag lists F, G and O.
#include <algorithm>
#include <map>
#include <numeric>
#include <string>

#include "core/msh.h"

namespace {

// Faces of triangle, quad and polygon lists; none for any other topology. A
// polygon count beyond the index list is cut to the sizes the list can hold.
std::size_t tagged_face_count(const MSH& mesh) {
    if (mesh.T == 3 || mesh.T == 4) return mesh.I.size() / static_cast<std::size_t>(mesh.T);
    if (mesh.T == 0 && !mesh.I.empty() && mesh.I[0] > 0) {
        return std::min(static_cast<std::size_t>(mesh.I[0]), mesh.I.size() - 1);
    }
    return 0;
}

}  // namespace

MSH& MSH::merge_operand_tags(MSH& mesh) {
    if (!mesh.O.empty() && !mesh.F.empty() && mesh.O.size() == mesh.F.size()) {
        // Faces share an F value afterwards exactly when they shared operand and F before.
        std::map<std::string, std::int32_t> numbers;
        for (std::size_t i = 0; i < mesh.F.size(); ++i) {
            const std::string key = std::to_string(mesh.O[i]) + "_" + std::to_string(mesh.F[i]);
            const auto [at, added] = numbers.emplace(key, static_cast<std::int32_t>(numbers.size()));
            mesh.F[i] = at->second;
        }
    }
    if (mesh.O.empty()) mesh.O.resize(!mesh.G.empty() ? mesh.G.size() : mesh.F.size());
    if (mesh.G.empty()) mesh.G.resize(!mesh.O.empty() ? mesh.O.size() : mesh.F.size());
    std::fill(mesh.O.begin(), mesh.O.end(), 0);
    std::fill(mesh.G.begin(), mesh.G.end(), 0);
    return mesh;
}

MSH& MSH::group_faces_by_tag(MSH& mesh) {
    if (!mesh.O.empty() && !mesh.F.empty()) {
        mesh.G = mesh.F;
        return mesh;
    }
    const std::size_t count = tagged_face_count(mesh);
    if (mesh.O.empty()) mesh.O.assign(count, 0);
    if (mesh.G.empty()) {
        mesh.G.resize(count);
        std::iota(mesh.G.begin(), mesh.G.end(), 0);
    }
    if (mesh.F.empty()) {
        mesh.F.resize(count);
        std::iota(mesh.F.begin(), mesh.F.end(), 0);
    }
    return mesh;
}
