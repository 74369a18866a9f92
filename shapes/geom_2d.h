#pragma once
// Plane polygon geometry on flat x, y lists (point i at 2i and 2i + 1):
// ear clipping, mitred offsets, convex hulls and corner rounding.
//
// Implemented in:
//   ear_clipping.cpp   tesselate_by_ear_clipping
//   offset_hull.cpp    offset_polygon, convex_hull, monotone_chain_hull, less_xy
//   corner_rounding.cpp round_corners (with the bevelled and rounded outlines)
//   inset_rings.cpp    has_self_intersection, max_simple_inset, compute_inset_rings

#include <cstdint>
#include <vector>

namespace GEOM::internal_2D {

// Triangles (three point indices each, counter-clockwise in the plane) of a
// simple closed polygon of either orientation; n - 2 triangles, fewer when
// the clipping stops early on outlines that touch or overlap themselves.
std::vector<std::int32_t> tesselate_by_ear_clipping(const std::vector<double>& points);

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

// The corners of a polyline replaced by quadratic Bezier fillets of n
// segments and size r; an empty list when the input is unusable.
std::vector<double> round_corners(const std::vector<double>& points, std::int32_t n, std::int32_t closed, double r);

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
