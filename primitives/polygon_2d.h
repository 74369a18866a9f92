#pragma once
// Plane polygon routines the solid generators share with the 2-D shapes, on
// flat x, y lists (point i at 2i and 2i + 1): ear clipping and the corner walk
// that rounds or bevels the corners of a polyline.
//
// Implemented in:
//   ear_clipping.cpp   tesselate_by_ear_clipping
//   corner_walk.cpp    round_corners, bevel_corners

#include <cstdint>
#include <vector>

namespace GEOM::internal_2D {

// Triangles (three point indices each, counter-clockwise in the plane) of a
// simple closed polygon of either orientation; n - 2 triangles, fewer when
// the clipping stops early on outlines that touch or overlap themselves.
std::vector<std::int32_t> tesselate_by_ear_clipping(const std::vector<double>& points);

// The corners of a polyline replaced by quadratic Bezier fillets of n
// segments and size r; an empty list when the input is unusable.
std::vector<double> round_corners(const std::vector<double>& points, std::int32_t n, std::int32_t closed, double r);

// The corners of a polyline cut at distance s along both edges (two points
// per treated corner); an empty list when the input is unusable.
std::vector<double> bevel_corners(const std::vector<double>& points, std::int32_t closed, double s);

}  // namespace GEOM::internal_2D
