// The corner walk of polylines: quadratic Bezier fillets (rounding) and
// two-point cuts (bevelling) at every corner whose edges are long enough.

#include <cmath>

#include "primitives/generator_support.h"
#include "primitives/polygon_2d.h"
#include "primitives/prim.h"

namespace {

// True when an outline of this many points (computed in 64 bits) may be built.
bool points_within_budget(std::int64_t points) { return points >= 0 && points <= PRIM::max_generated_vertices; }

// The corner walk shared by rounding (n segments per fillet) and bevelling
// (n = 0: the two cut points). Empty when the input is unusable or the
// result would exceed the point budget.
std::vector<double> walk_corners(const std::vector<double>& points, std::int32_t n, bool bevel, bool closed, double s) {
    std::vector<double> out;
    const std::size_t c = points.size() / 2;
    if (s < PRIM::detail::size_threshold || (!bevel && n <= 0) || points.size() < (closed ? 6u : 4u)) return out;
    const std::int64_t per_corner = bevel ? 2 : std::int64_t{n} + 1;
    if (!points_within_budget(static_cast<std::int64_t>(c) * per_corner)) return out;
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

std::vector<double> bevel_corners(const std::vector<double>& points, std::int32_t closed, double s) {
    return walk_corners(points, 0, true, closed != 0, s);
}

}  // namespace GEOM::internal_2D
