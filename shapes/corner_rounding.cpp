// Softened corners and 2-D rails: quadratic Bezier fillets and bevels on
// the corners of polylines, and the closed band between two offsets of an
// open path.

#include <algorithm>
#include <cmath>
#include <utility>

#include "shapes/geom_2d.h"
#include "shapes/shape_support.h"
#include "shapes/shapes_2d.h"

namespace {

using SHAPES_DETAIL::make_empty;
using SHAPES_DETAIL::zero_size;

// The corner walk shared by rounding (n segments per fillet) and bevelling
// (n = 0: the two cut points). Empty when the input is unusable or the
// result would exceed the point budget.
std::vector<double> walk_corners(const std::vector<double>& points, std::int32_t n, bool bevel, bool closed, double s) {
    std::vector<double> out;
    const std::size_t c = points.size() / 2;
    if (s < zero_size || (!bevel && n <= 0) || points.size() < (closed ? 6u : 4u)) return out;
    const std::int64_t per_corner = bevel ? 2 : std::int64_t{n} + 1;
    if (!SHAPES_DETAIL::points_within_budget(static_cast<std::int64_t>(c) * per_corner)) return out;
    out.reserve(2 * c * static_cast<std::size_t>(per_corner));
    const auto px = [&points](std::size_t i) { return points[2 * i]; };
    const auto py = [&points](std::size_t i) { return points[2 * i + 1]; };

    if (!closed) out.insert(out.end(), {px(0), py(0)});
    const std::size_t first = closed ? 0 : 1;
    const std::size_t end = closed ? c : c - 1;
    for (std::size_t j = first; j < end; ++j) {
        const std::size_t prev = j == 0 ? c - 1 : j - 1;
        const std::size_t next = j + 1 == c ? 0 : j + 1;
        const double x = px(j);
        const double y = py(j);
        const double h = std::sqrt((x - px(prev)) * (x - px(prev)) + (y - py(prev)) * (y - py(prev)));
        const double l = std::sqrt((px(next) - x) * (px(next) - x) + (py(next) - y) * (py(next) - y));
        bool treated = h > 2 * s && l > 2 * s;
        if (!treated && !closed) {
            // The single corner of a three-point path, and the first corner of an
            // open path (its incoming edge starts at an end that is never treated).
            treated = (c == 3 && h > s && l > s) || (j == 1 && h > s && l > 2 * s);
        }
        if (!treated) {
            out.insert(out.end(), {x, y});
            continue;
        }
        const double ax = x - (x - px(prev)) * (s / h);
        const double ay = y - (y - py(prev)) * (s / h);
        const double bx = x + (px(next) - x) * (s / l);
        const double by = y + (py(next) - y) * (s / l);
        if (bevel) {
            out.insert(out.end(), {ax, ay, bx, by});
            continue;
        }
        for (std::int32_t k = 0; k <= n; ++k) {
            const double w = static_cast<double>(k) / static_cast<double>(n);
            const double q0x = (x - ax) * w + ax;
            const double q0y = (y - ay) * w + ay;
            const double q1x = (bx - x) * w + x;
            const double q1y = (by - y) * w + y;
            out.insert(out.end(), {(q1x - q0x) * w + q0x, (q1y - q0y) * w + q0y});
        }
    }
    if (!closed) out.insert(out.end(), {px(c - 1), py(c - 1)});
    return out;
}

}  // namespace

namespace GEOM::internal_2D {

std::vector<double> round_corners(const std::vector<double>& points, std::int32_t n, std::int32_t closed, double r) {
    return walk_corners(points, n, false, closed != 0, r);
}

}  // namespace GEOM::internal_2D

namespace PRIM {

SHP& make_rounded_polygon_2d(SHP& out, const std::vector<double>& points, std::int32_t n, std::int32_t closed,
                             std::int32_t convex, double r) {
    std::vector<double> rounded = walk_corners(points, n, false, closed != 0, r);
    if (rounded.empty()) return make_empty(out);
    out = SHP::init(std::move(rounded), 2, closed != 0 ? 1 : 0, convex != 0 ? 1 : 0);
    return out;
}

SHP& make_bevelled_polygon_2d(SHP& out, const std::vector<double>& points, std::int32_t closed, std::int32_t convex,
                              double b) {
    std::vector<double> bevelled = walk_corners(points, 0, true, closed != 0, b);
    if (bevelled.empty()) return make_empty(out);
    out = SHP::init(std::move(bevelled), 2, closed != 0 ? 1 : 0, convex != 0 ? 1 : 0);
    out.G = SHAPES_DETAIL::sequential_groups(static_cast<std::int64_t>(out.V.size() / 2));
    return out;
}

SHP& make_open_rail_2d(SHP& out, const std::vector<double>& points, std::int32_t D,
                       const std::vector<std::int32_t>& groups, double d0, double d1) {
    if (D != 2) return make_empty(out);
    const std::size_t u = points.size() / 2;
    std::vector<double> path(points.begin(), points.begin() + static_cast<std::ptrdiff_t>(2 * u));
    std::vector<double> off0;
    std::vector<double> off1;
    GEOM::internal_2D::offset_polygon(off0, path, 0, d0);
    GEOM::internal_2D::offset_polygon(off1, path, 0, d1);

    std::vector<double> outline = off0;
    for (std::size_t i = u; i-- > 0;) outline.insert(outline.end(), {off1[2 * i], off1[2 * i + 1]});

    // One group per edge of the built outline: side 0, end cap, the return side, start cap.
    const std::size_t size = 2 * u;
    std::vector<std::int32_t> G(size, 0);
    const auto put = [&G, size](std::size_t at, std::int64_t value) {
        if (at < size) G[at] = static_cast<std::int32_t>(value);  // never past the outline's edges
    };
    if (groups.empty()) {
        std::size_t at = 0;
        for (std::size_t e = 0; e + 1 < u; ++e) put(at++, 0);
        put(at++, 1);
        for (std::size_t e = 0; e + 1 < u; ++e) put(at++, 2);
        put(at, 3);
    } else {
        const std::size_t m = groups.size();
        const std::int64_t F = *std::max_element(groups.begin(), groups.end());
        std::size_t at = 0;
        for (std::size_t i = 0; i + 1 < m; ++i) put(at++, groups[i]);
        put(at++, F + 1);
        for (std::size_t i = m - 1; i-- > 0;) put(at++, groups[i] + F + 2);
        put(at, 2 * F + 3);
    }
    out = SHP::init(std::move(outline), D, 1, 0);
    out.G = std::move(G);
    return out;
}

SHP& make_open_rail_from_shape_2d(SHP& out, const SHP& shape, double d0, double d1) {
    if (shape.closed != 0) return make_empty(out);
    return make_open_rail_2d(out, shape.V, shape.D, shape.G, d0, d1);
}

SHP& make_rail_from_shape_2d(SHP& out, const SHP& shape) {
    if (shape.closed == 0) return make_empty(out);
    return make_rail_2d(out, 1, 1);
}

}  // namespace PRIM
