// Mesh pairs for the seam tests: polygons count-prefixed, triangles plain, one
// vertex numbering.
#pragma once

#include <cstdint>
#include <vector>

#include "core/msh.h"

namespace TJFIXTURE {

struct Pair {
    MSH polygons;
    MSH triangles;
};

// The pair of `faces` and their triangulation `triangle_list` over `points`
// (x, y, z a vertex), with `sources` as the per-triangle source list.
inline Pair make_pair(const std::vector<double>& points, const std::vector<std::vector<std::int32_t>>& faces,
                      const std::vector<std::int32_t>& triangle_list, const std::vector<std::int32_t>& sources) {
    Pair pair;
    pair.polygons.D = pair.triangles.D = 3;
    pair.polygons.T = 0;
    pair.triangles.T = 3;
    pair.polygons.V = pair.triangles.V = points;
    pair.polygons.I.push_back(static_cast<std::int32_t>(faces.size()));
    for (const auto& f : faces) pair.polygons.I.push_back(static_cast<std::int32_t>(f.size()));
    for (const auto& f : faces) pair.polygons.I.insert(pair.polygons.I.end(), f.begin(), f.end());
    pair.triangles.I = triangle_list;
    pair.triangles.triangle_faces = sources;
    return pair;
}

}  // namespace TJFIXTURE
