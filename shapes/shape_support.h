#pragma once
// Helpers shared by the 2-D generators (internal to shapes/).

#include <cstdint>
#include <vector>

#include "core/shp.h"
#include "primitives/prim.h"

namespace SHAPES_DETAIL {

// Sizes, radii and angle spans below this count as zero.
inline constexpr double zero_size = 1e-11;

// True when an outline of this many points (computed in 64 bits) may be built.
inline bool points_within_budget(std::int64_t points) { return points >= 0 && points <= PRIM::max_generated_vertices; }

// Group numbers 0..count-1.
inline std::vector<std::int32_t> sequential_groups(std::int64_t count) {
    std::vector<std::int32_t> groups(static_cast<std::size_t>(count > 0 ? count : 0));
    for (std::size_t i = 0; i < groups.size(); ++i) groups[i] = static_cast<std::int32_t>(i);
    return groups;
}

// out becomes the empty SHP.
inline SHP& make_empty(SHP& out) {
    out = SHP{};
    return out;
}

// SHP::init of a 2-D list, then the groups 0..n-1 over the stored edges.
inline SHP& make_numbered(SHP& out, std::vector<double> points, std::uint8_t closed, std::uint8_t convex) {
    out = SHP::init(std::move(points), 2, closed, convex);
    out.G = sequential_groups(static_cast<std::int64_t>(out.V.size() / 2));
    return out;
}

}  // namespace SHAPES_DETAIL
