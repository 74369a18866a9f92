// Closed 2-D outlines from a handful of numbers: rectangles (plain,
// bevelled, rounded, per corner), circles, ovals, arcs, pies, arches,
// capsules, regular polygons, quadrilaterals, parallelograms, stars, arrows
// and squares given by centre and corner.

#include <cmath>
#include <utility>

#include "shapes/shape_support.h"
#include "shapes/shapes_2d.h"
#include "vocabulary/globals.h"

namespace PRIM {
namespace {

using SHAPES_DETAIL::make_empty;
using SHAPES_DETAIL::make_numbered;
using SHAPES_DETAIL::points_within_budget;
using SHAPES_DETAIL::zero_size;

// The point at angle t (radians) on the circle of centre (cx, cy) and radius r.
void push_circle_point(std::vector<double>& points, double cx, double cy, double r, double t) {
    // Angle zero points along +y and t grows counterclockwise: t = pi / 2 gives (cx - r, cy). A
    // falling t therefore walks clockwise, which the rounded corners and half-turns rely on.
    points.push_back(cx - r * std::sin(t));
    points.push_back(cy + r * std::cos(t));
}

// The four quarter-circle corners of a rounded rectangle, in output order
// lower left, upper left, upper right, lower right; corner k has s[k] + 1
// points of radius r[k], or is the sharp corner point when s[k] is 0 or r[k]
// is not above zero.
void push_rounded_corners(std::vector<double>& points, const std::int32_t s[4], double x, double y, double w, double h,
                          const double r[4]) {
    for (int k = 0; k < 4; ++k) {
        const std::int32_t n = s[k];
        const double rk = r[k];
        // Written as a negated test so that a NaN radius also ends up as the sharp corner.
        if (!(n > 0 && rk > zero_size)) {
            // Corners 0 and 1 lie on the left side, 1 and 2 on the top, which walks the box
            // clockwise when w and h are positive.
            const double px = k < 2 ? x : x + w;
            const double py = (k == 1 || k == 2) ? y + h : y;
            points.insert(points.end(), {px, py});
            continue;
        }
        // Both ends of the quarter circle are included, hence n + 1 points; the straight sides are
        // just the edges between one corner's last point and the next one's first.
        for (std::int32_t i = 0; i <= n; ++i) {
            const double di = static_cast<double>(i);
            const double dn = static_cast<double>(n);
            // Each case sweeps a quarter turn clockwise and starts where the side from the
            // previous corner arrives. Corner 0 runs from -pi to -1.5 pi, so from (x + rk, y) to
            // (x, y + rk); corner 2 runs from 0 to -pi / 2, so from (x + w - rk, y + h) to (x + w,
            // y + h - rk). Changing one start angle alone would make the outline cross itself.
            switch (k) {
                case 0:
                    push_circle_point(points, x + rk, y + rk, rk, pi * (-0.5) * di / dn - pi);
                    break;
                case 1:
                    push_circle_point(points, x + rk, y + h - rk, rk, -(di * (pi * 0.5)) / dn - pi - pi * 0.5);
                    break;
                case 2:
                    push_circle_point(points, x + w - rk, y + h - rk, rk, pi * (-0.5) * di / dn);
                    break;
                default:
                    push_circle_point(points, x + w - rk, y + rk, rk, -(di * (pi * 0.5)) / dn - pi * 0.5);
                    break;
            }
        }
    }
}

// The n + 1 arc points from a0 to a1 (degrees) about (cx, cy).
std::vector<double> arc_points(std::int32_t n, double cx, double cy, double r, double a0, double a1) {
    std::vector<double> points;
    // One point more than the arc needs, so that the pie can append its centre without
    // reallocating.
    points.reserve(2 * (static_cast<std::size_t>(n) + 2));
    for (std::int32_t i = 0; i <= n; ++i) {
        // n must be above zero, which the callers check before they come here. With a1 below a0
        // the points run clockwise. The sweep is not reduced to one turn: 0 to 720 goes round
        // twice.
        const double t =
            degrees_to_radians * (a1 - a0) * static_cast<double>(i) / static_cast<double>(n) + degrees_to_radians * a0;
        push_circle_point(points, cx, cy, r, t);
    }
    return points;
}

// Half-turn of n + 1 points (-r sin t, r cos t + lift), t from start (degrees) down by 180.
void push_half_turn(std::vector<double>& points, std::int32_t n, double r, double lift, double start) {
    for (std::int32_t i = 0; i <= n; ++i) {
        // Start 90 goes from (-r, lift) over the top (0, lift + r) to (r, lift); start -90 goes
        // from (r, lift) under (0, lift - r) back to (-r, lift). Both run clockwise, so two calls
        // can be joined into one outline.
        const double t = degrees_to_radians * (-180.0) * static_cast<double>(i) / static_cast<double>(n) +
                         degrees_to_radians * start;
        points.push_back(-r * std::sin(t));
        points.push_back(r * std::cos(t) + lift);
    }
}

}  // namespace

SHP& make_rail_2d(SHP& out, double w, double h) {
    // Only the magnitude counts, so negative sizes pass; a single negative one mirrors the
    // rectangle and reverses its winding.
    if (std::fabs(w) < zero_size || std::fabs(h) < zero_size) return make_empty(out);
    return make_numbered(out, {w * -0.5, h * -0.5, w * -0.5, h * 0.5, w * 0.5, h * 0.5, w * 0.5, h * -0.5}, 1, 1);
}

SHP& make_box_2d(SHP& out, double x, double y, double w, double h) {
    // Sizes are not checked here: a zero w or h still yields four points, some of them coincident.
    return make_numbered(out, {x, y, x, y + h, x + w, y + h, x + w, y}, 1, 1);
}

SHP& make_bevelled_box_2d(SHP& out, double x, double y, double w, double h, double b) {
    // The two bevels on a side must leave some of it over, or neighbouring points would coincide.
    // With w = 4, b = 2 is refused, because w - 2b would be 0. Negative sizes are refused too.
    if (w < zero_size || h < zero_size || b < zero_size || 2 * b >= w - 2e-11 || 2 * b >= h - 2e-11) {
        return make_empty(out);
    }
    // Clockwise from the lower left cut, two points per corner. For a 10 by 6 box at the origin
    // with b = 1: (1,0), (0,1), (0,5), (1,6), (9,6), (10,5), (10,1), (9,0).
    return make_numbered(out,
                         {x + b, y, x, y + b, x, y + h - b, x + b, y + h, x + w - b, y + h, x + w, y + h - b, x + w,
                          y + b, x + w - b, y},
                         1, 1);
}

SHP& make_bevelled_box_2d_per_corner(SHP& out, double x, double y, double w, double h, double b0, double b1, double b2,
                                     double b3) {
    if (w < zero_size || h < zero_size) return make_empty(out);
    // Only bevels that are too large reject the outline; zero or negative ones pass and become
    // sharp corners below.
    for (const double b : {b0, b1, b2, b3}) {
        if (b >= w - 1e-11 || b >= h - 1e-11) return make_empty(out);
    }
    std::vector<double> p;
    // At most eight points of two coordinates each.
    p.reserve(16);
    // Within each pair the point met first on the clockwise walk comes first. A 4 by 3 box at the
    // origin with only b1 = 1 gives five points: (0,0), (0,2), (1,3), (4,3), (4,0).
    if (b0 > zero_size)
        p.insert(p.end(), {x + b0, y, x, y + b0});
    else
        p.insert(p.end(), {x, y});
    if (b1 > zero_size)
        p.insert(p.end(), {x, y + h - b1, x + b1, y + h});
    else
        p.insert(p.end(), {x, y + h});
    if (b2 > zero_size)
        p.insert(p.end(), {x + w - b2, y + h, x + w, y + h - b2});
    else
        p.insert(p.end(), {x + w, y + h});
    if (b3 > zero_size)
        p.insert(p.end(), {x + w, y + b3, x + w - b3, y});
    else
        p.insert(p.end(), {x + w, y});
    return make_numbered(out, std::move(p), 1, 1);
}

SHP& make_rounded_box_2d(SHP& out, std::int32_t n, double x, double y, double w, double h, double r) {
    // The opposite arcs must leave a straight piece on each side, or their end points would
    // coincide. The count is formed in 64 bits, since n + 1 and the factor 4 could overflow 32
    // bits for a large n.
    if (w < zero_size || h < zero_size || r < zero_size || 2 * r >= w - 2e-11 || 2 * r >= h - 2e-11 || n <= 0 ||
        !points_within_budget(4 * (std::int64_t{n} + 1))) {
        return make_empty(out);
    }
    const std::int32_t s[4] = {n, n, n, n};
    const double radii[4] = {r, r, r, r};
    std::vector<double> points;
    // Four corners of n + 1 points with two coordinates each: n = 3 gives 16 points and 32
    // numbers.
    points.reserve(8 * (static_cast<std::size_t>(n) + 1));
    push_rounded_corners(points, s, x, y, w, h, radii);
    out = SHP::init(std::move(points), 2, 1, 1);
    return out;
}

SHP& make_rounded_box_2d_per_corner(SHP& out, std::int32_t s0, std::int32_t s1, std::int32_t s2, std::int32_t s3,
                                    double x, double y, double w, double h, double r0, double r1, double r2,
                                    double r3) {
    const std::int32_t s[4] = {s0, s1, s2, s3};
    const double r[4] = {r0, r1, r2, r3};
    if (w < zero_size || h < zero_size || r0 < zero_size) return make_empty(out);
    std::int64_t total = 0;
    for (int k = 0; k < 4; ++k) {
        // A segment count of 0 is allowed and means a sharp corner; a negative one is refused
        // because it would spoil the total.
        if (r[k] > w - 1e-11 || r[k] > h - 1e-11 || s[k] < 0) return make_empty(out);
        // An upper bound: a corner with segments but no radius is counted as s[k] + 1 points yet
        // emits one. Counts 4, 0, 2, 0 add up to 5 + 1 + 3 + 1 = 10.
        total += std::int64_t{s[k]} + 1;
    }
    if (!points_within_budget(total)) return make_empty(out);
    std::vector<double> points;
    points.reserve(2 * static_cast<std::size_t>(total));
    push_rounded_corners(points, s, x, y, w, h, r);
    out = SHP::init(std::move(points), 2, 1, 1);
    return out;
}

SHP& make_circle_2d(SHP& out, std::int32_t n, double cx, double cy, double r) {
    // A negative radius is accepted and starts the circle at the bottom instead of the top.
    if (std::fabs(r) < zero_size || n <= 0 || !points_within_budget(n)) return make_empty(out);
    std::vector<double> points;
    points.reserve(2 * static_cast<std::size_t>(n));
    // Stops before n because the point at 360 degrees would repeat the first; the closed flag
    // supplies the last edge. With n = 4 and r = 1 the points are top, left, bottom, right, so
    // counterclockwise, unlike the boxes.
    for (std::int32_t i = 0; i < n; ++i) {
        push_circle_point(points, cx, cy, r,
                          degrees_to_radians * 360.0 * static_cast<double>(i) / static_cast<double>(n));
    }
    out = SHP::init(std::move(points), 2, 1, 1);
    return out;
}

SHP& make_oval_2d(SHP& out, std::int32_t n, double x, double y, double w, double h) {
    if (std::fabs(w) < zero_size || std::fabs(h) < zero_size || n <= 0 || !points_within_budget(n)) {
        return make_empty(out);
    }
    // The arguments describe the bounding box, and w * 0.5 and h * 0.5 serve as the two radii. The
    // first point is (cx, y + h) for a positive h.
    const double cx = x + w * 0.5;
    const double cy = y + h * 0.5;
    std::vector<double> points;
    points.reserve(2 * static_cast<std::size_t>(n));
    for (std::int32_t i = 0; i < n; ++i) {
        const double t = degrees_to_radians * 360.0 * static_cast<double>(i) / static_cast<double>(n);
        points.push_back(cx - std::sin(t) * w * 0.5);
        points.push_back(cy + std::cos(t) * h * 0.5);
    }
    out = SHP::init(std::move(points), 2, 1, 1);
    return out;
}

SHP& make_arc_2d(SHP& out, std::int32_t n, bool closed, double cx, double cy, double r, double a0, double a1) {
    // The sweep may be negative but not empty, since all n + 1 points would then coincide.
    if (std::fabs(r) < zero_size || n <= 0 || std::fabs(a1 - a0) < zero_size ||
        !points_within_budget(std::int64_t{n} + 1)) {
        return make_empty(out);
    }
    std::vector<double> points = arc_points(n, cx, cy, r, a0, a1);
    // The open arc keeps its n edges and needs no groups of its own.
    if (!closed) {
        out = SHP::init(std::move(points), 2, 0, 1);
        return out;
    }
    // Closing n + 1 points makes n + 1 edges, and entry i belongs to the edge leaving point i.
    // With n = 8, edges 0 to 7 form the arc in group 0 and edge 8 is the chord in group 1.
    std::vector<std::int32_t> groups(static_cast<std::size_t>(n) + 1, 0);
    groups.back() = 1;  // the chord back to the first point
    out = SHP::init_with_indices(std::move(points), std::move(groups), 2, 1, 1);
    return out;
}

SHP& make_pie_2d(SHP& out, std::int32_t n, double cx, double cy, double r, double a0, double a1) {
    if (std::fabs(r) < zero_size || n <= 0 || std::fabs(a1 - a0) < zero_size ||
        !points_within_budget(std::int64_t{n} + 2)) {
        return make_empty(out);
    }
    std::vector<double> points = arc_points(n, cx, cy, r, a0, a1);
    points.insert(points.end(), {cx, cy});
    // n + 2 edges: n along the arc, then the two radii, each in its own group so that neither
    // merges with the arc or the other. The convex flag stays 0 for whatever sweep is given, as a
    // pie beyond 180 degrees is concave at its centre.
    std::vector<std::int32_t> groups(static_cast<std::size_t>(n) + 2, 0);
    groups[static_cast<std::size_t>(n)] = 1;      // arc end to the centre
    groups[static_cast<std::size_t>(n) + 1] = 2;  // centre to the arc start
    out = SHP::init_with_indices(std::move(points), std::move(groups), 2, 1, 0);
    return out;
}

SHP& make_arch_2d(SHP& out, std::int32_t n, bool closed, double r, double y0, double h) {
    if (r < zero_size || h < zero_size || n < 1 || !points_within_budget(std::int64_t{n} + 3)) {
        return make_empty(out);
    }
    std::vector<double> points;
    points.reserve(2 * (static_cast<std::size_t>(n) + 3));
    // Clockwise from the foot of the left side; y0 + h is where the sides end and the half-turn
    // begins, so the full height is h + r.
    points.insert(points.end(), {-r, y0});
    push_half_turn(points, n, r, y0 + h, 90.0);
    points.insert(points.end(), {r, y0});
    if (!closed) {
        out = SHP::init(std::move(points), 2, 0, 1);
        return out;
    }
    // The sides meet the half-turn along its tangent, so sides and arc share group 0 and only the
    // base stands apart.
    std::vector<std::int32_t> groups(static_cast<std::size_t>(n) + 3, 0);
    groups.back() = 1;  // the base edge
    out = SHP::init_with_indices(std::move(points), std::move(groups), 2, 1, 1);
    return out;
}

SHP& make_capsule_2d(SHP& out, std::int32_t n, double r, double l) {
    // l must be above zero because with l = 0 the ends of the two half-turns would coincide.
    if (r < zero_size || n <= 0 || l < zero_size || !points_within_budget(2 * (std::int64_t{n} + 1))) {
        return make_empty(out);
    }
    std::vector<double> points;
    points.reserve(4 * (static_cast<std::size_t>(n) + 1));
    // l is the length of the straight part, so the total height is l + 2r. The sides come from the
    // edge between the two half-turns and from the closing edge. With n = 2, r = 1, l = 4: (-1,2),
    // (0,3), (1,2), (1,-2), (0,-3), (-1,-2).
    push_half_turn(points, n, r, l * 0.5, 90.0);
    push_half_turn(points, n, r, l * (-0.5), -90.0);
    out = SHP::init(std::move(points), 2, 1, 1);
    return out;
}

SHP& make_regular_polygon_2d(SHP& out, std::int32_t n, double r) {
    if (std::fabs(r) < zero_size || n <= 2 || !points_within_budget(n)) return make_empty(out);
    std::vector<double> points;
    points.reserve(2 * static_cast<std::size_t>(n));
    for (std::int32_t i = 0; i < n; ++i) {
        // The first vertex lies on the y axis and the rest follow counterclockwise for a positive
        // r: n = 4, r = 1 gives (0,1), (-1,0), (0,-1), (1,0).
        const double a = static_cast<double>(i) * (pi * 2) / static_cast<double>(n);
        points.push_back(-(std::sin(a) * r));
        points.push_back(std::cos(a) * r);
    }
    return make_numbered(out, std::move(points), 1, 1);
}

SHP& make_polygon_2d(SHP& out, const std::vector<double>& points, std::uint8_t convex) {
    // Six numbers are three points, the fewest that enclose an area. The convex flag is passed on
    // as the caller states it, without a test of the points.
    if (points.size() < 6) return make_empty(out);
    return make_numbered(out, points, 1, convex);
}

SHP& make_quadrilateral_2d(SHP& out, double x0, double y0, double x1, double y1, double x2, double y2, double x3,
                           double y3) {
    // Marked as not convex because four free corners may form a concave or crossing outline.
    return make_numbered(out, {x0, y0, x1, y1, x2, y2, x3, y3}, 1, 0);
}

SHP& make_parallelogram_2d(SHP& out, double x0, double y0, double x1, double y1, double x2, double y2) {
    // The fourth corner is the first moved by the edge from the second to the third: (0,0), (0,2),
    // (3,2) gives (3,0).
    return make_numbered(out, {x0, y0, x1, y1, x2, y2, x0 + (x2 - x1), y0 + (y2 - y1)}, 1, 1);
}

SHP& make_star_2d(SHP& out, std::int32_t n, double ro, double ri) {
    // Radii of opposite sign would throw the inner points to the far side of the centre; a zero or
    // NaN radius fails both halves of the test.
    const bool same_sign = (ro > 0 && ri > 0) || (ro < 0 && ri < 0);
    if (!(n > 1 && same_sign) || !points_within_budget(2 * std::int64_t{n})) return make_empty(out);
    std::vector<double> points;
    points.reserve(4 * static_cast<std::size_t>(n));
    for (std::int32_t i = 0; i < n; ++i) {
        const double a = static_cast<double>(i) * (pi * 2) / static_cast<double>(n);
        // Inner points sit half a step after their outer ones: with n = 5 the outer angles are 0,
        // 72, ... and the inner ones 36, 108, ... degrees.
        const double b = (static_cast<double>(i) + 0.5) * (pi * 2) / static_cast<double>(n);
        points.insert(points.end(), {-(std::sin(a) * ro), std::cos(a) * ro, -(std::sin(b) * ri), std::cos(b) * ri});
    }
    return make_numbered(out, std::move(points), 1, 0);
}

SHP& make_arrow_2d(SHP& out, double x0, double y0, double x1, double y1, double e, double f, double g) {
    // Equal end points must be refused before the divisions by L. A negative g puts the base of
    // the head beyond the tip and is accepted only while e is not below f.
    if ((x0 == x1 && y0 == y1) || g == 0 || (g < 0 && e < f)) return make_empty(out);
    const double L = std::sqrt((x1 - x0) * (x1 - x0) + (y1 - y0) * (y1 - y0));
    const double dx = (x1 - x0) / L;
    const double dy = (y1 - y0) / L;
    // (mx, my) is the direction turned a quarter turn counterclockwise; e and f are half widths
    // measured along it for the shaft and the head.
    const double mx = -(y1 - y0) / L;
    const double my = (x1 - x0) / L;
    // Base of the head on the shaft's axis.
    const double hx = x1 - g * dx;
    const double hy = y1 - g * dy;
    std::vector<double> points;
    // With e equal to f the head's base corners would coincide with the shaft's, so they are left
    // out: five points instead of seven. From (0,0) to (10,0) with e = 1, f = 2, g = 3 the outline
    // is (0,-1), (7,-1), (7,-2), (10,0), (7,2), (7,1), (0,1).
    if (e != f) {
        points = {x0 - e * mx, y0 - e * my, hx - e * mx, hy - e * my, hx - f * mx, hy - f * my, x1,
                  y1,          hx + f * mx, hy + f * my, hx + e * mx, hy + e * my, x0 + e * mx, y0 + e * my};
    } else {
        points = {x0 - e * mx, y0 - e * my, hx - e * mx, hy - e * my, x1,
                  y1,          hx + e * mx, hy + e * my, x0 + e * mx, y0 + e * my};
    }
    return make_numbered(out, std::move(points), 1, 0);
}

SHP& make_square_from_corner_2d(SHP& out, double cx, double cy, double x, double y) {
    const double dx = x - cx;
    const double dy = y - cy;
    // Each corner is the previous offset turned a quarter turn counterclockwise, beginning with
    // the given corner. Centre (0,0) and corner (1,1) give (1,1), (-1,1), (-1,-1), (1,-1).
    return make_numbered(out, {cx + dx, cy + dy, cx - dy, cy + dx, cx - dx, cy - dy, cx + dy, cy - dx}, 1, 1);
}

}  // namespace PRIM
