// Console texts of the quad rebuild and the point grid.
#pragma once

#include <string_view>

namespace POST {

// A face of the quad rebuild that is a line or a point in the grid: this text,
// then the point counts along x, y and z separated by ",", no line end.
inline constexpr std::string_view REBUILD_DEGENERATE_FACE = "ERROR:";
inline constexpr std::string_view REBUILD_COUNT_SEPARATOR = ",";

// A point grid refining crowded cells: "!!!-OVER-5%-!!! -> [" c " of " cells "];".
inline constexpr std::string_view POINT_GRID_CROWDED_OPEN = "!!!-OVER-5%-!!! -> [";
inline constexpr std::string_view POINT_GRID_CROWDED_OF = " of ";
inline constexpr std::string_view POINT_GRID_CROWDED_CLOSE = "];";

}  // namespace POST
