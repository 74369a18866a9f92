// Triangulation of a set of planar polygons through the tessellator: the
// entry point of the planar-set triangulation.
#pragma once

#include <cstdint>
#include <vector>

namespace POST {

// Triangulates the area covered an odd number of times by the polygons (shared
// corners merge, shared edges stay borders, crossing edges are split).
//   positions: x, y, z per vertex; polygons: count-prefixed list (count c, c sizes,
//   then the corner indices of all polygons).
// result: three indices into positions per triangle, counter-clockwise like the
// input polygons. Empty when the triangulation fails: when a triangle uses a vertex
// made where edges cross and map_new_vertices is 0, or when such a vertex matches
// no input vertex within 1e-11 on every axis. Emptied first; also returned.
std::vector<std::int32_t>& tessellate_polygons(std::vector<std::int32_t>& result, const std::vector<double>& positions,
                                               const std::vector<std::int32_t>& polygons, int map_new_vertices);

}  // namespace POST
