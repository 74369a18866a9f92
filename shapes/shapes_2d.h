#pragma once
// Generators of the 2-D shape keywords. Each fills the SHP given first and
// returns it. Closed outlines are stored counter-clockwise by SHP::init
// (orientation sign -1 when the built order was reversed); an argument set
// that cannot be built gives the empty SHP (no points, dimension -1),
// silently. 1e-11 is the zero size; script angles are degrees, and angle t
// on a circle of centre (cx, cy) and radius r is (cx - r sin t, cy + r cos t).
// Counts that would give more points than the generators' vertex budget
// (2^24) give the empty SHP.
//
// Implemented in:
//   outlines_2d.cpp     rectangles, circles, arcs, polygons, stars, arrows
//   paths_2d.cpp        default profile, paths, Bezier and smooth curves
//   corner_rounding.cpp rounded and bevelled outlines, 2-D rails

#include <cstdint>
#include <vector>

#include "core/shp.h"

namespace PRIM {

// ---- outlines ----------------------------------------------------------
SHP& make_rail_2d(SHP& out, double w, double h);
SHP& make_box_2d(SHP& out, double x, double y, double w, double h);
SHP& make_bevelled_box_2d(SHP& out, double x, double y, double w, double h, double b);
SHP& make_bevelled_box_2d_per_corner(SHP& out, double x, double y, double w, double h, double b0, double b1, double b2,
                                     double b3);
SHP& make_rounded_box_2d(SHP& out, std::int32_t n, double x, double y, double w, double h, double r);
SHP& make_rounded_box_2d_per_corner(SHP& out, std::int32_t s0, std::int32_t s1, std::int32_t s2, std::int32_t s3,
                                    double x, double y, double w, double h, double r0, double r1, double r2, double r3);
SHP& make_circle_2d(SHP& out, std::int32_t n, double cx, double cy, double r);
SHP& make_oval_2d(SHP& out, std::int32_t n, double x, double y, double w, double h);
SHP& make_arc_2d(SHP& out, std::int32_t n, bool closed, double cx, double cy, double r, double a0, double a1);
SHP& make_pie_2d(SHP& out, std::int32_t n, double cx, double cy, double r, double a0, double a1);
SHP& make_arch_2d(SHP& out, std::int32_t n, bool closed, double r, double y0, double h);
SHP& make_capsule_2d(SHP& out, std::int32_t n, double r, double l);
SHP& make_regular_polygon_2d(SHP& out, std::int32_t n, double r);
// Closed outline through the points (x0, y0, x1, y1, ...) with the given
// convex flag; fewer than three points give the empty SHP.
SHP& make_polygon_2d(SHP& out, const std::vector<double>& points, std::uint8_t convex);
SHP& make_quadrilateral_2d(SHP& out, double x0, double y0, double x1, double y1, double x2, double y2, double x3,
                           double y3);
SHP& make_parallelogram_2d(SHP& out, double x0, double y0, double x1, double y1, double x2, double y2);
SHP& make_star_2d(SHP& out, std::int32_t n, double ro, double ri);
SHP& make_arrow_2d(SHP& out, double x0, double y0, double x1, double y1, double e, double f, double g);
SHP& make_square_from_corner_2d(SHP& out, double cx, double cy, double x, double y);

// ---- paths and curves ----------------------------------------------------
// The eight-point bracket on the negative-x side from (0, -0.5) to (0, 0.5).
std::vector<double> make_default_profile_2d();
// Open path with edge groups 0..u-1; empty for fewer than two points.
SHP& make_path_2d(SHP& out, const std::vector<double>& points);
// Cubic Bezier of exactly four control points, open, n + 1 samples; a closed
// request or another point count gives an SHP without points (dimension 2).
SHP& make_bezier_2d(SHP& out, const std::vector<double>& points, std::int32_t n, std::int32_t closed,
                    std::int32_t convex);
// Smooth curve along a control polygon (n + 1 samples open, n closed); a
// control polygon without length prints the curve failure line and gives an
// SHP without points (dimension 2).
SHP& make_curve_2d(SHP& out, const std::vector<double>& points, std::int32_t n, std::int32_t closed,
                   std::int32_t convex);

// ---- rounding, bevels and 2-D rails --------------------------------------
SHP& make_rounded_polygon_2d(SHP& out, const std::vector<double>& points, std::int32_t n, std::int32_t closed,
                             std::int32_t convex, double r);
SHP& make_bevelled_polygon_2d(SHP& out, const std::vector<double>& points, std::int32_t closed, std::int32_t convex,
                              double b);
// The closed band between the offsets d0 and d1 of an open path.
SHP& make_open_rail_2d(SHP& out, const std::vector<double>& points, std::int32_t D,
                       const std::vector<std::int32_t>& groups, double d0, double d1);
SHP& make_open_rail_from_shape_2d(SHP& out, const SHP& shape, double d0, double d1);
// The unit rail for a closed shape, the empty SHP for an open one.
SHP& make_rail_from_shape_2d(SHP& out, const SHP& shape);

}  // namespace PRIM
