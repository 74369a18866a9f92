// Open paths, cubic Bezier curves and smooth curves along a control
// polygon, and the default profile of the bare path keywords.

#include <cmath>
#include <optional>
#include <utility>

#include "shapes/shape_support.h"
#include "shapes/shape_texts.h"
#include "shapes/shapes_2d.h"
#include "core/util.h"

namespace PRIM {
namespace {

using SHAPES_DETAIL::make_empty;
using SHAPES_DETAIL::points_within_budget;

// An SHP of dimension 2 without points, keeping the flags passed in.
SHP& make_pointless(SHP& out, std::int32_t closed, std::int32_t convex) {
    // Starts from a fresh SHP so that nothing of the previous contents of out survives; nonzero
    // flags are stored as 1.
    out = SHP{};
    out.D = 2;
    out.closed = closed != 0 ? 1 : 0;
    out.convex = convex != 0 ? 1 : 0;
    return out;
}

struct P2 {
    double x;
    double y;
};

// (q - p) s + p, the written grouping of every interpolation here.
P2 lerp(P2 p, P2 q, double s) { return {(q.x - p.x) * s + p.x, (q.y - p.y) * s + p.y}; }

// p + w (q - p), the grouping of the curve's stretches and arcs.
P2 along(P2 p, P2 q, double w) { return {p.x + w * (q.x - p.x), p.y + w * (q.y - p.y)}; }

// The smooth curve's control polygon with its normalised arc-length positions.
class CurveSampler {
public:
    // Needs at least two points: u_ - 1 would wrap around for none, and the samplers read H_[1].
    // An odd last number is dropped by the division.
    CurveSampler(const std::vector<double>& points, bool closed) : u_(points.size() / 2) {
        P_.reserve(u_);
        for (std::size_t i = 0; i < u_; ++i) P_.push_back({points[2 * i], points[2 * i + 1]});
        std::vector<double> L(u_);
        for (std::size_t i = 0; i < u_; ++i) {
            const P2 a = P_[i];
            // The modulo makes the last length that of the closing edge.
            const P2 b = P_[(i + 1) % u_];
            L[i] = std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y));
        }
        // An open curve leaves the closing edge out of the sum, so its last point sits at about 1.
        // A closed unit square has positions 0, 0.25, 0.5, 0.75, and the closing edge fills the
        // rest up to 1; the same points left open have 0, 1/3, 2/3, 1.
        const std::size_t summed = closed ? u_ : u_ - 1;
        double S = 0;
        for (std::size_t i = 0; i < summed; ++i) S += L[i];
        H_.assign(u_, 0.0);
        double running = 0;
        for (std::size_t k = 1; k < u_; ++k) {
            running += L[k - 1];
            // When all points coincide this is 0 / 0. The NaN fails the comparisons in the
            // samplers, so they return no sample and the caller reports the failure.
            H_[k] = running / S;
        }
    }

    // Midpoint of the edge from P_a to P_b.
    P2 midpoint(std::size_t a, std::size_t b) const { return lerp(P_[a], P_[b], 0.5); }

    // Control point nearest to position s; none when s lies in no interval.
    std::optional<std::size_t> nearest(double s) const {
        for (std::size_t l = 0; l + 1 < u_; ++l) {
            // A tie goes to the later point. Positions past the last control point are not
            // covered, so a closed curve handles its closing edge before asking.
            if (H_[l] <= s && s <= H_[l + 1]) return H_[l + 1] - s > s - H_[l] ? l : l + 1;
        }
        return std::nullopt;
    }

    // Sample at position s of an open curve.
    std::optional<P2> open_sample(double s) const {
        const std::size_t u = u_;
        const double I = H_[1] * 0.5;
        const auto start_stretch = [&] { return along(P_[0], midpoint(0, 1), s / I); };
        const auto end_stretch = [&] {
            const double c = H_[u - 2];
            const double h = (H_[u - 1] - H_[u - 2]) * 0.5;
            const double w = (s - (c + h)) / h;
            return along(midpoint(u - 2, u - 1), P_[u - 1], w);
        };
        // The first and last half edges are straight, which makes an open curve start and end
        // exactly at its outer control points.
        if (s < I) return start_stretch();
        if (s > (H_[u - 1] - H_[u - 2]) * 0.5 + H_[u - 2]) return end_stretch();
        const std::optional<std::size_t> t = nearest(s);
        if (!t) return std::nullopt;
        // Rounding or a tie at a midpoint can still name an outer point, which lacks a neighbour
        // for the arc. With two control points, s = 0.5 names point 1 and takes the end stretch.
        if (*t == 0) return start_stretch();
        if (*t == u - 1) return end_stretch();
        // q0 and q1 are the positions of the midpoints on either side of the control point, mapped
        // to 0 and 1. With positions 0, 1/3, 2/3, 1 and point 1 they are 1/6 and 1/2, so s = 1/3
        // gives 0.5.
        const double q0 = (H_[*t] - H_[*t - 1]) * 0.5 + H_[*t - 1];
        const double q1 = (H_[*t + 1] - H_[*t]) * 0.5 + H_[*t];
        return arc(*t - 1, *t, *t + 1, (s - q0) / (q1 - q0));
    }

    // Sample k of n of a closed curve.
    std::optional<P2> closed_sample(std::size_t k, std::size_t n) const {
        const std::size_t u = u_;
        const double I = H_[u - 1];
        const double J = (1 - I) * 0.5;
        // Sample 0 lies at the midpoint of the closing edge, where the arc round point 0 begins.
        // For the unit square I = 0.75 and J = 0.125, so s starts at 0.875 and wraps past 1.
        double s = I + J + static_cast<double>(k) / static_cast<double>(n);
        if (s >= 1) s -= 1;
        std::size_t o = 0;
        // Point 0 owns half an edge on both sides of the wrap: for the square, s up to 0.125 or
        // from 0.875.
        if (s <= H_[1] * 0.5 || s >= 1 - J) {
            o = 0;
        } else if (s >= (I - H_[u - 2]) * 0.5 + H_[u - 2]) {
            o = u - 1;
        } else {
            const std::optional<std::size_t> t = nearest(s);
            if (!t) return std::nullopt;
            o = *t;
        }
        const std::size_t prev = o == 0 ? u - 1 : o - 1;
        const std::size_t next = o == u - 1 ? 0 : o + 1;
        double Q = 0;
        double E = 0;
        if (o == 0) {
            // Its arc is measured past 1 so that Q stays below E. For the square Q = 0.875 and E =
            // 1.125; s = 0.05 becomes 1.05 and its weight 0.7.
            Q = (H_[0] + 1 - H_[u - 1]) * 0.5 + H_[u - 1];
            E = H_[0] + 1 + (H_[1] - H_[0]) * 0.5;
            if (s < Q) s += 1;
        } else {
            Q = (H_[o] - H_[prev]) * 0.5 + H_[prev];
            // After the last point the closing edge ends at 1; H_[next] would be 0 there.
            E = o == u - 1 ? (1 - H_[o]) * 0.5 + H_[o] : (H_[next] - H_[o]) * 0.5 + H_[o];
        }
        return arc(prev, o, next, (s - Q) / (E - Q));
    }

private:
    // Quadratic Bezier from the midpoint into P_o over P_o to the midpoint out of it.
    P2 arc(std::size_t prev, std::size_t o, std::size_t next, double w) const {
        // Neighbouring arcs meet at an edge's midpoint and both run along that edge there, so the
        // joined curve has no corners. Weight 0 gives Ma, 1 gives Mb and 0.5 gives Ma / 4 + P_o /
        // 2 + Mb / 4.
        const P2 Ma = midpoint(prev, o);
        const P2 Mb = midpoint(o, next);
        const P2 A = along(Ma, P_[o], w);
        const P2 B = along(P_[o], Mb, w);
        return along(A, B, w);
    }

    std::size_t u_;
    std::vector<P2> P_;
    // Length from the first point to each control point divided by the total, so it starts at 0
    // and does not decrease.
    std::vector<double> H_;
};

}  // namespace

std::vector<double> make_default_profile_2d() {
    return {0, -0.5, -0.5, -0.5, -0.5, -0.25, -0.25, -0.25, -0.25, 0.25, -0.5, 0.25, -0.5, 0.5, 0, 0.5};
}

SHP& make_path_2d(SHP& out, const std::vector<double>& points) {
    if (points.size() < 4) return make_empty(out);
    out = SHP::init(points, 2, 0, 0);
    // Set after init, because that assignment replaces the whole object, groups included.
    out.G = SHAPES_DETAIL::sequential_groups(static_cast<std::int64_t>(points.size() / 2));
    return out;
}

SHP& make_bezier_2d(SHP& out, const std::vector<double>& points, std::int32_t n, std::int32_t closed,
                    std::int32_t convex) {
    if ((closed != 0 && n <= 2) || (closed != 0 && points.size() < 6) || n <= 1 || points.size() < 4) {
        return make_empty(out);
    }
    // Sampling takes an open curve with exactly four control points; a ninth number is ignored.
    // Other inputs that got this far return without points but with their flags.
    if (closed != 0 || (points.size() != 8 && points.size() != 9)) return make_pointless(out, closed, convex);
    if (!points_within_budget(std::int64_t{n} + 1)) return make_empty(out);
    const P2 P0{points[0], points[1]};
    const P2 P1{points[2], points[3]};
    const P2 P2_{points[4], points[5]};
    const P2 P3{points[6], points[7]};
    std::vector<double> samples;
    samples.reserve(2 * (static_cast<std::size_t>(n) + 1));
    for (std::int32_t i = 0; i <= n; ++i) {
        const double s = static_cast<double>(i) / static_cast<double>(n);
        // De Casteljau's scheme: three rounds of interpolation reduce four points to one. At s =
        // 0.5 the result is (P0 + 3 P1 + 3 P2_ + P3) / 8.
        const P2 A = lerp(P0, P1, s);
        const P2 B = lerp(P1, P2_, s);
        const P2 C = lerp(P2_, P3, s);
        const P2 E = lerp(A, B, s);
        const P2 F = lerp(B, C, s);
        const P2 sample = lerp(E, F, s);
        samples.insert(samples.end(), {sample.x, sample.y});
    }
    out = SHP::init(std::move(samples), 2, 0, convex != 0 ? 1 : 0);
    return out;
}

SHP& make_curve_2d(SHP& out, const std::vector<double>& points, std::int32_t n, std::int32_t closed,
                   std::int32_t convex) {
    const std::size_t u = points.size() / 2;
    // These limits must hold before the sampler is built, since it relies on two points or more.
    if ((closed != 0 && n <= 2) || (closed != 0 && points.size() < 6) || n <= 1 || points.size() < 4) {
        return make_empty(out);
    }
    if (!points_within_budget(std::int64_t{n} + 1)) return make_empty(out);
    const CurveSampler curve(points, closed != 0);
    std::vector<double> samples;
    samples.reserve(2 * (static_cast<std::size_t>(n) + 1));
    bool failed = false;
    if (closed != 0) {
        // n samples, because sample n would repeat sample 0; the closed flag adds the last edge.
        for (std::int32_t k = 0; k < n && !failed; ++k) {
            const std::optional<P2> p = curve.closed_sample(static_cast<std::size_t>(k), static_cast<std::size_t>(n));
            if (p) samples.insert(samples.end(), {p->x, p->y});
            failed = !p;
        }
    } else {
        // The outer control points are copied rather than computed, so they are exact. With n = 4
        // the loop adds s = 0.25, 0.5 and 0.75, five points in all.
        samples.insert(samples.end(), {points[0], points[1]});
        for (std::int32_t k = 1; k < n && !failed; ++k) {
            const std::optional<P2> p = curve.open_sample(static_cast<double>(k) / static_cast<double>(n));
            if (p) samples.insert(samples.end(), {p->x, p->y});
            failed = !p;
        }
        samples.insert(samples.end(), {points[2 * (u - 1)], points[2 * (u - 1) + 1]});
    }
    // One missing sample discards the samples gathered so far; the caller gets a pointless shape,
    // not a partial curve.
    if (failed) {
        UTIL::print_line(SHAPE_TEXT::curve_failure);
        return make_pointless(out, closed, convex);
    }
    out = SHP::init(std::move(samples), 2, closed != 0 ? 1 : 0, convex != 0 ? 1 : 0);
    return out;
}

}  // namespace PRIM
