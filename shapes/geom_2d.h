#pragma once
// Plane polygon geometry on flat x, y lists (point i at 2i and 2i + 1):
// mitred offsets, convex hulls and inset rings, with the ear clipping and
// corner rounding that the solid generators share (primitives/polygon_2d.h).
//
// Implemented in:
//   offset_hull.cpp    offset_polygon, convex_hull, monotone_chain_hull, less_xy
//   inset_rings.cpp    has_self_intersection, max_simple_inset, compute_inset_rings

#include <cstdint>
#include <vector>

#include "primitives/polygon_2d.h"

namespace GEOM::internal_2D {

// Every edge moved sideways by d (positive: to the left of the direction of
// travel), corners mitred; out gets as many values as points. closed != 0
// joins the last point to the first. Fewer than two points (open) or three
// (closed) come back unchanged.
void offset_polygon(std::vector<double>& out, const std::vector<double>& points, std::int32_t closed, double d);

// Convex hull, counter-clockwise from the lowest-leftmost point, without
// collinear or repeated points; points read with the given stride.
void convex_hull(std::vector<double>& out, const std::vector<double>& points, std::int32_t stride);
void monotone_chain_hull(std::vector<double>& out, const std::vector<double>& xs, const std::vector<double>& ys);

// Hull order: ascending x, then ascending y.
bool less_xy(double ax, double ay, double bx, double by);

// True when two edges of the closed polygon that are not neighbours meet
// (a touch at an end counts); polygons of at most three points never do.
bool has_self_intersection(const std::vector<double>& points);

// The largest inward offset of a counter-clockwise polygon found by stepping
// from 0 while the offset stays simple and no edge turns over: 0 when no
// positive inset is safe. One search tries at most max_inset_tries offsets.
double max_simple_inset(const std::vector<double>& points);
inline constexpr std::int64_t max_inset_tries = 100000;

// The faces of the 45-degree roof over a counter-clockwise polygon, one list
// per edge i (from point i to point i + 1): flat lists of three or four
// points (x, height, y), the bands between successive inset rings, pieces
// of rings that touch themselves roofed on their own on top.
using RoofFaces = std::vector<std::vector<std::vector<double>>>;
RoofFaces compute_inset_rings(const std::vector<double>& points);

}  // namespace GEOM::internal_2D
