// Faces with every vertex replaced by the first vertex at the same position,
// for closedness checks of meshes that give each plane its own vertices.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <vector>

namespace TESTWELD {

inline std::vector<std::vector<std::int32_t>> welded(const std::vector<double>& coordinates,
                                                     std::vector<std::vector<std::int32_t>> faces) {
    std::map<std::array<double, 3>, std::int32_t> first;
    std::vector<std::int32_t> target;
    for (std::size_t v = 0; v + 2 < coordinates.size(); v += 3) {
        const std::array<double, 3> at = {coordinates[v], coordinates[v + 1], coordinates[v + 2]};
        target.push_back(first.emplace(at, static_cast<std::int32_t>(v / 3)).first->second);
    }
    for (auto& face : faces) {
        for (auto& index : face) index = target.at(static_cast<std::size_t>(index));
    }
    return faces;
}

}  // namespace TESTWELD
