#include "support/mesh_checks.h"

#include <map>
#include <string>
#include <utility>

namespace TESTSUPPORT {

double signed_volume(const std::vector<double>& coordinates, const std::vector<std::vector<std::int32_t>>& faces) {
    double six_v = 0.0;
    for (const auto& face : faces) {
        for (std::size_t k = 1; k + 1 < face.size(); ++k) {
            const double* a = &coordinates[3 * static_cast<std::size_t>(face[0])];
            const double* b = &coordinates[3 * static_cast<std::size_t>(face[k])];
            const double* c = &coordinates[3 * static_cast<std::size_t>(face[k + 1])];
            six_v += a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
                     a[2] * (b[0] * c[1] - b[1] * c[0]);
        }
    }
    return six_v / 6.0;
}

double signed_volume(const ObjFile& obj) { return signed_volume(obj.coordinates, obj.faces); }

bool closed_and_oriented(const std::vector<std::vector<std::int32_t>>& faces) {
    std::map<std::pair<std::int32_t, std::int32_t>, int> edges;
    for (const auto& face : faces) {
        for (std::size_t k = 0; k < face.size(); ++k) ++edges[{face[k], face[(k + 1) % face.size()]}];
    }
    for (const auto& [edge, count] : edges) {
        const auto reverse = edges.find({edge.second, edge.first});
        if (count != 1 || reverse == edges.end() || reverse->second != 1) return false;
    }
    return !edges.empty();
}

std::vector<std::vector<std::int32_t>> faces_by_position(const ObjFile& obj) {
    std::map<std::string, std::int32_t> number;
    std::vector<std::int32_t> renumbered;
    renumbered.reserve(obj.point_texts.size());
    for (const std::string& text : obj.point_texts) {
        renumbered.push_back(number.try_emplace(text, static_cast<std::int32_t>(number.size())).first->second);
    }
    std::vector<std::vector<std::int32_t>> faces = obj.faces;
    for (auto& face : faces) {
        for (std::int32_t& corner : face) {
            if (corner >= 0 && static_cast<std::size_t>(corner) < renumbered.size()) {
                corner = renumbered[static_cast<std::size_t>(corner)];
            }
        }
    }
    return faces;
}

std::vector<std::vector<std::int32_t>> triangle_faces(const std::vector<std::int32_t>& indices) {
    std::vector<std::vector<std::int32_t>> faces;
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3)
        faces.push_back({indices[t], indices[t + 1], indices[t + 2]});
    return faces;
}

}  // namespace TESTSUPPORT
