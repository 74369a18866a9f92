// Mitred offsets of polygons and polylines, and convex hulls by the
// monotone chain.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numeric>

#include "shapes/geom_2d.h"

namespace GEOM::internal_2D {
namespace {

struct Edge {
    double dx = 0;  // direction (end minus start)
    double dy = 0;
    double nx = 0;  // unit left-hand normal
    double ny = 0;
    bool degenerate = true;  // zero (or not finite) length: no normal of its own
};

}  // namespace

void offset_polygon(std::vector<double>& out, const std::vector<double>& points, std::int32_t closed, double d) {
    out = points;
    const std::size_t n = points.size() / 2;
    if (n < (closed != 0 ? 3u : 2u)) return;
    const auto x = [&points](std::size_t i) { return points[2 * i]; };
    const auto y = [&points](std::size_t i) { return points[2 * i + 1]; };

    // Edge i runs from point i to its successor; the closing edge is computed
    // for open polylines too. Computed where needed rather than stored, so
    // that long outlines need no list beside the result.
    const auto edge = [&](std::size_t i) {
        const std::size_t j = i + 1 == n ? 0 : i + 1;
        Edge e;
        e.dx = x(j) - x(i);
        e.dy = y(j) - y(i);
        const double L = std::sqrt(e.dx * e.dx + e.dy * e.dy);
        if (L > 0 && std::isfinite(L)) {
            e.nx = -e.dy / L;
            e.ny = e.dx / L;
            e.degenerate = false;
        }
        return e;
    };
    // The edges that count at a vertex: a zero-length edge borrows its neighbour,
    // so coincident points move to the same mitre point. Open polylines do not
    // look across their closing edge. -1 when there is none.
    const std::size_t last_edge = closed != 0 ? n - 1 : n - 2;
    const auto previous_edge = [&](std::size_t i) -> std::ptrdiff_t {
        std::size_t e = i == 0 ? n - 1 : i - 1;
        for (std::size_t step = 0; step < n; ++step) {
            if (closed == 0 && e > last_edge) return -1;
            if (!edge(e).degenerate) return static_cast<std::ptrdiff_t>(e);
            if (closed == 0 && e == 0) return -1;
            e = e == 0 ? n - 1 : e - 1;
        }
        return -1;
    };
    const auto current_edge = [&](std::size_t i) -> std::ptrdiff_t {
        std::size_t e = i;
        for (std::size_t step = 0; step < n; ++step) {
            if (closed == 0 && e > last_edge) return -1;
            if (!edge(e).degenerate) return static_cast<std::ptrdiff_t>(e);
            e = e + 1 == n ? 0 : e + 1;
        }
        return -1;
    };

    const std::size_t first = closed != 0 ? 0 : 1;
    const std::size_t end = closed != 0 ? n : n - 1;
    for (std::size_t i = first; i < end; ++i) {
        const std::ptrdiff_t pe = previous_edge(i);
        const std::ptrdiff_t ce = current_edge(i);
        if (pe < 0 && ce < 0) continue;  // every point of the run coincides: nothing to move along
        const Edge Ep = edge(static_cast<std::size_t>(pe < 0 ? ce : pe));
        const Edge Ec = edge(static_cast<std::size_t>(ce < 0 ? pe : ce));
        const double Bx = x(i) + d * Ec.nx;
        const double By = y(i) + d * Ec.ny;
        double ox = Bx;
        double oy = By;
        if (std::fabs(Ec.nx - Ep.nx) > 1e-11 || std::fabs(Ec.ny - Ep.ny) > 1e-11) {
            // Intersection of the two moved edge lines, A on the moved previous edge.
            const auto ps = static_cast<std::size_t>(pe);
            const double Ax = x(ps) + d * Ep.nx;
            const double Ay = y(ps) + d * Ep.ny;
            const double denominator = Ec.dy * Ep.dx - Ep.dy * Ec.dx;
            const double s = ((Ay - By) * Ec.dx - (Ax - Bx) * Ec.dy) / denominator;
            if (denominator != 0 && std::isfinite(s)) {
                ox = Ax + s * Ep.dx;
                oy = Ay + s * Ep.dy;
            }
            // Edges running exactly opposite: the moved lines never meet; Pi + d Ni.
        }
        out[2 * i] = ox;
        out[2 * i + 1] = oy;
    }
    if (closed == 0) {
        // The ends move perpendicular to their own edge.
        const std::ptrdiff_t head = current_edge(0);
        const std::ptrdiff_t tail = previous_edge(n - 1);
        if (head >= 0) {
            const Edge e = edge(static_cast<std::size_t>(head));
            out[0] = x(0) + d * e.nx;
            out[1] = y(0) + d * e.ny;
        }
        if (tail >= 0) {
            const Edge e = edge(static_cast<std::size_t>(tail));
            out[2 * (n - 1)] = x(n - 1) + d * e.nx;
            out[2 * (n - 1) + 1] = y(n - 1) + d * e.ny;
        }
    }
}

bool less_xy(double ax, double ay, double bx, double by) { return ax < bx || (ax == bx && ay < by); }

void monotone_chain_hull(std::vector<double>& out, const std::vector<double>& xs, const std::vector<double>& ys) {
    out.clear();
    const std::size_t n = std::min(xs.size(), ys.size());
    if (n == 0) return;
    struct P {
        double x;
        double y;
    };
    std::vector<P> points(n);
    for (std::size_t i = 0; i < n; ++i) points[i] = {xs[i], ys[i]};
    std::stable_sort(points.begin(), points.end(), [](const P& a, const P& b) { return less_xy(a.x, a.y, b.x, b.y); });
    const auto cross = [](const P& O, const P& A, const P& B) {
        return (A.x - O.x) * (B.y - O.y) - (A.y - O.y) * (B.x - O.x);
    };
    std::vector<P> H;
    H.reserve(2 * n);
    for (std::size_t i = 0; i < n; ++i) {
        while (H.size() >= 2 && cross(H[H.size() - 2], H[H.size() - 1], points[i]) <= 0) H.pop_back();
        H.push_back(points[i]);
    }
    const std::size_t t = H.size() + 1;
    for (std::size_t i = n - 1; i-- > 0;) {
        while (H.size() >= t && cross(H[H.size() - 2], H[H.size() - 1], points[i]) <= 0) H.pop_back();
        H.push_back(points[i]);
    }
    const std::size_t k = H.size() - 1;
    out.reserve(2 * k);
    for (std::size_t i = 0; i < k; ++i) out.insert(out.end(), {H[i].x, H[i].y});
}

void convex_hull(std::vector<double>& out, const std::vector<double>& points, std::int32_t stride) {
    out.clear();
    if (stride < 2) return;
    const std::size_t s = static_cast<std::size_t>(stride);
    const std::size_t n = points.size() / s;
    std::vector<double> xs(n);
    std::vector<double> ys(n);
    for (std::size_t i = 0; i < n; ++i) {
        xs[i] = points[i * s];
        ys[i] = points[i * s + 1];
    }
    monotone_chain_hull(out, xs, ys);
}

}  // namespace GEOM::internal_2D
