// Subdivided rotational solids: cones, cylinders, cylicones and capsules
// whose discs carry concentric rings and whose straight sides carry
// intermediate rings, plain (one profile per flat or straight part, so the
// rims are creases), bevelled (a profile per bevel as well) and rounded (one
// profile with the corners filleted, so the rings are shared throughout).

#include <cmath>
#include <initializer_list>

#include "primitives/generator_support.h"
#include "primitives/prim.h"
#include "primitives/subdivided_solids.h"

namespace PRIM {
namespace {

using detail::pi;

// Below 1e-11 (exactly 1e-11 passes); a NaN counts as too small.
bool too_small(double value) { return !(value >= detail::size_threshold); }

// False when a count is below 1.
bool counts_ok(std::initializer_list<std::int32_t> counts) {
    // The solids below run this before they build a profile, so a division k / n never meets n =
    // 0.
    for (const std::int32_t c : counts) {
        if (c < 1) return false;
    }
    return true;
}

// False when profiles of `points` points in all, turned in N segments,
// would exceed the size budget; checked before any profile is allocated.
bool lathe_fits(std::int32_t N, std::int64_t points) {
    // Capping both factors first keeps the products below bounded. The callers widen their sums to
    // 64 bits, so large counts reach this test without wrapping.
    if (N > max_generated_vertices || points > max_generated_vertices) return false;
    const std::int64_t n = N;
    return within_budget(points * n + 2, 1 + 5 * (points + 1) * n);
}

// Appends the n + 1 points A + (k / n) * (B - A), k = 0 .. n.
void divide(Profile& out, double ax, double ay, double bx, double by, std::int32_t n) {
    // Both ends are included, so n must be at least 1; n = 0 would give 0 / 0. With n = 2, the
    // base from (0, lo) to (-r, lo) gets x = 0, -r / 2, -r.
    for (std::int32_t k = 0; k <= n; ++k) {
        const double t = static_cast<double>(k) / static_cast<double>(n);
        out.push_back(ax + t * (bx - ax));
        out.push_back(ay + t * (by - ay));
    }
}

// Returns one straight part as its own list of n + 1 points, x and y alternating. Neighbouring
// parts both hold the point where they meet, and that repeated point is what makes the rim a
// crease.
Profile divided(double ax, double ay, double bx, double by, std::int32_t n) {
    Profile p;
    p.reserve(2 * (static_cast<std::size_t>(n) + 1));
    divide(p, ax, ay, bx, by, n);
    return p;
}

// Common exit for bad sizes, counts or budgets: the caller gets back its own object, emptied, and
// no exception is thrown here.
MSH& refuse(MSH& out) {
    detail::make_empty(out);
    return out;
}

}  // namespace

// The outline runs in the half plane x <= 0 from the bottom centre out to the rim (-r, lo), then
// up the slant to the apex (0, hi). The cones pass a constant 1 where the flat-topped solids pass
// polar a second time, because their profile ends in a point and not in a disc.
MSH& make_subdivided_cone(MSH& out, std::int32_t N, std::int32_t nb, std::int32_t ns, std::uint8_t polar, double r,
                          double h) {
    // The point count is (nb + 1) + (ns + 1), as the rim belongs to both profiles: nb = 2 and ns =
    // 3 give 7. It must change together with the profile list below.
    if (too_small(r) || too_small(h) || N < 3 || !counts_ok({nb, ns}) || !lathe_fits(N, std::int64_t{nb} + ns + 2)) {
        return refuse(out);
    }
    const double lo = -h / 2;
    const double hi = h / 2;
    return revolve_profiles(out, N, polar, 1, ProfileList{divided(0, lo, -r, lo, nb), divided(-r, lo, 0, hi, ns)});
}

MSH& make_subdivided_cylinder(MSH& out, std::int32_t N, std::int32_t nc, std::int32_t ns, std::uint8_t polar, double r,
                              double h) {
    // Three profiles of nc + 1, ns + 1 and nc + 1 points, hence the 3; nc serves both discs.
    if (too_small(r) || too_small(h) || N < 3 || !counts_ok({nc, ns}) ||
        !lathe_fits(N, 2 * std::int64_t{nc} + ns + 3)) {
        return refuse(out);
    }
    const double lo = -h / 2;
    const double hi = h / 2;
    return revolve_profiles(
        out, N, polar, polar,
        ProfileList{divided(0, lo, -r, lo, nc), divided(-r, lo, -r, hi, ns), divided(-r, hi, 0, hi, nc)});
}

MSH& make_subdivided_cylicone(MSH& out, std::int32_t N, std::int32_t nb, std::int32_t nt, std::int32_t ns,
                              std::uint8_t polar, double rb, double rt, double h) {
    // Both radii must pass the threshold, so neither end can shrink to an apex. Either radius may
    // be the larger, since the side is simply the line between the two rims.
    if (too_small(rb) || too_small(rt) || too_small(h) || N < 3 || !counts_ok({nb, nt, ns}) ||
        !lathe_fits(N, std::int64_t{nb} + nt + ns + 3)) {
        return refuse(out);
    }
    const double lo = -h / 2;
    const double hi = h / 2;
    return revolve_profiles(
        out, N, polar, polar,
        ProfileList{divided(0, lo, -rb, lo, nb), divided(-rb, lo, -rt, hi, ns), divided(-rt, hi, 0, hi, nt)});
}

MSH& make_subdivided_capsule(MSH& out, std::int32_t N, std::int32_t m, std::int32_t ns, std::uint8_t polar, double r,
                             double h) {
    // A capsule is a single profile, so no joint is counted twice: 2 * m + ns + 1 points, without
    // the extra point per part that the creased solids need.
    if (too_small(r) || too_small(h) || N < 3 || !counts_ok({m, ns}) || !lathe_fits(N, 2 * std::int64_t{m} + ns + 1)) {
        return refuse(out);
    }
    Profile profile;
    build_capsule_profile(profile, m, ns, r, h);
    return revolve_profiles(out, N, polar, polar, ProfileList{std::move(profile)});
}

MSH& make_subdivided_bevelled_cone(MSH& out, std::int32_t N, std::int32_t nv, std::int32_t nb, std::int32_t ns,
                                   std::uint8_t polar, double r, double h, double e) {
    if (too_small(r) || too_small(h) || too_small(e) || N < 3 || !counts_ok({nv, nb, ns}) ||
        !lathe_fits(N, std::int64_t{nv} + nb + ns + 3)) {
        return refuse(out);
    }
    const double lo = -h / 2;
    const double hi = h / 2;
    // L is the slant length, so (r / L, h / L) is the unit vector from the rim to the apex and q2
    // lies e along it. For r = 3, h = 4, e = 1: L = 5 and q2 = (-2.4, -1.2), and the bevel joins
    // it to (-2, -2) on the base.
    const double L = std::sqrt(h * h + r * r);
    const double q2x = -r + e * r / L;
    const double q2y = lo + e * h / L;
    return revolve_profiles(
        out, N, polar, 1,
        ProfileList{divided(0, lo, e - r, lo, nb), divided(e - r, lo, q2x, q2y, nv), divided(q2x, q2y, 0, hi, ns)});
}

MSH& make_subdivided_bevelled_cylinder(MSH& out, std::int32_t N, std::int32_t nv, std::int32_t nc, std::int32_t ns,
                                       std::uint8_t polar, double r, double h, double e) {
    // Five profiles, two discs, two bevels and the side, each add one point beyond their step
    // count, hence the 5.
    if (too_small(r) || too_small(h) || too_small(e) || N < 3 || !counts_ok({nv, nc, ns}) ||
        !lathe_fits(N, 2 * std::int64_t{nc} + 2 * std::int64_t{nv} + ns + 5)) {
        return refuse(out);
    }
    const double lo = -h / 2;
    const double hi = h / 2;
    // Since lo = -hi, the height e - hi is lo + e. With r = 2, h = 4, e = 0.5 the outline is (0,
    // -2), (-1.5, -2), (-2, -1.5), (-2, 1.5), (-1.5, 2), (0, 2).
    return revolve_profiles(out, N, polar, polar,
                            ProfileList{divided(0, lo, e - r, lo, nc), divided(e - r, lo, -r, e - hi, nv),
                                        divided(-r, e - hi, -r, hi - e, ns), divided(-r, hi - e, e - r, hi, nv),
                                        divided(e - r, hi, 0, hi, nc)});
}

// Here polar is the last parameter, unlike in the bevelled cone and cylinder.
MSH& make_subdivided_bevelled_cylicone(MSH& out, std::int32_t N, std::int32_t nv, std::int32_t nb, std::int32_t nt,
                                       std::int32_t ns, double rb, double rt, double h, double e, std::uint8_t polar) {
    if (too_small(rb) || too_small(rt) || too_small(h) || too_small(e) || N < 3 || !counts_ok({nv, nb, nt, ns}) ||
        !lathe_fits(N, std::int64_t{nb} + nt + 2 * std::int64_t{nv} + ns + 5)) {
        return refuse(out);
    }
    const double lo = -h / 2;
    const double hi = h / 2;
    // With rb = 4, rt = 1, h = 4, e = 1, L is 5, the lower bevel ends at (-3.4, -1.2) and the
    // upper one starts at (-1.6, 1.2). When rb < rt the sign of rb - rt turns the x offsets round,
    // so the same formulas hold.
    const double L = std::sqrt(h * h + (rb - rt) * (rb - rt));
    // Distance e up the slant from the bottom rim and down it from the top rim.
    const double pbx = -rb + e * (rb - rt) / L;
    const double pby = lo + e * h / L;
    const double ptx = -rt - e * (rb - rt) / L;
    const double pty = hi - e * h / L;
    return revolve_profiles(
        out, N, polar, polar,
        ProfileList{divided(0, lo, e - rb, lo, nb), divided(e - rb, lo, pbx, pby, nv), divided(pbx, pby, ptx, pty, ns),
                    divided(ptx, pty, e - rt, hi, nv), divided(e - rt, hi, 0, hi, nt)});
}

// Keeps the first and last corner and replaces each inner one by a curve of a + 1 points, which
// starts q before the corner and ends q after it. There is one step count per edge, in edge order.
// Bad counts leave out empty. Since out is cleared before corners is read, the two must be
// different vectors; neighbouring corners must differ too, because edge lengths are divisors.
std::vector<double>& round_profile_corners(std::vector<double>& out, const std::vector<double>& corners, std::int32_t a,
                                           const std::vector<std::int32_t>& steps, double q) {
    out.clear();
    const std::size_t M = corners.size() / 2;
    if (M < 3 || a < 1 || steps.size() != M - 1) return out;
    for (const std::int32_t s : steps) {
        if (s < 1) return out;
    }
    // The first and last edges add their full step count, a middle edge only its steps - 1 inner
    // points, as its ends belong to the fillets. Three corners with a = 4 and steps {2, 3} give 5
    // + 2 + 3 = 10 points.
    std::int64_t size = (std::int64_t{a} + 1) * static_cast<std::int64_t>(M - 2) + steps.front() + steps.back();
    for (std::size_t i = 1; i + 2 < M; ++i) size += steps[i] - 1;
    out.assign(static_cast<std::size_t>(2 * size), 0.0);

    const auto px = [&corners](std::size_t i) { return corners[2 * i]; };
    const auto py = [&corners](std::size_t i) { return corners[2 * i + 1]; };
    std::size_t at = 0;
    // Writes by index and never grows the vector, so the size computed above must equal the number
    // of calls exactly.
    const auto emit = [&out, &at](double x, double y) {
        out[at++] = x;
        out[at++] = y;
    };
    for (std::size_t i = 1; i + 1 < M; ++i) {
        const double inx = px(i) - px(i - 1);
        const double iny = py(i) - py(i - 1);
        const double outx = px(i + 1) - px(i);
        const double outy = py(i + 1) - py(i);
        const double in_len = std::sqrt(inx * inx + iny * iny);
        const double out_len = std::sqrt(outx * outx + outy * outy);
        const double ax = px(i) - (q / in_len) * inx;
        const double ay = py(i) - (q / in_len) * iny;
        const double bx = px(i) + (q / out_len) * outx;
        const double by = py(i) + (q / out_len) * outy;
        // Stops one step short of the fillet start, which the loop below emits as its k = 0.
        if (i == 1) {
            const std::int32_t n = steps[0];
            for (std::int32_t k = 0; k < n; ++k) {
                const double t = static_cast<double>(k) / static_cast<double>(n);
                emit(px(0) + t * (ax - px(0)), py(0) + t * (ay - py(0)));
            }
        }
        // Two rounds of linear blending trace a quadratic Bezier curve with the corner as control
        // point, not a circular arc. For a right angle at (0, 0) with q = 1, its middle is (0.25,
        // 0.25) from the ends (1, 0) and (0, 1).
        for (std::int32_t k = 0; k <= a; ++k) {
            const double t = static_cast<double>(k) / static_cast<double>(a);
            const double l0x = ax + t * (px(i) - ax);
            const double l0y = ay + t * (py(i) - ay);
            const double l1x = px(i) + t * (bx - px(i));
            const double l1y = py(i) + t * (by - py(i));
            emit(l0x + t * (l1x - l0x), l0y + t * (l1y - l0y));
        }
        const std::int32_t n = steps[i];
        if (i + 2 < M) {
            // The straight part between this fillet and the next: its inner points.
            const double factor = 1 - 2 * q / out_len;
            // This vector leads from the end of this fillet to the start of the next: an edge of
            // length 10 with q = 2 keeps the factor 0.6, so 6 units.
            const double vx = outx * factor;
            const double vy = outy * factor;
            for (std::int32_t k = 1; k < n; ++k) {
                const double t = static_cast<double>(k) / static_cast<double>(n);
                emit(bx + t * vx, by + t * vy);
            }
        } else {
            // The last edge ends on the last corner itself.
            for (std::int32_t k = 1; k < n; ++k) {
                const double t = static_cast<double>(k) / static_cast<double>(n);
                emit(bx + t * (px(M - 1) - bx), by + t * (py(M - 1) - by));
            }
            // Copied and not interpolated, so a profile that closes on the axis ends at exactly x
            // = 0.
            emit(px(M - 1), py(M - 1));
        }
    }
    return out;
}

MSH& make_subdivided_rounded_cone(MSH& out, std::int32_t N, std::int32_t a, std::int32_t nb, std::int32_t ns,
                                  std::uint8_t polar, double r, double h, double q) {
    if (too_small(r) || too_small(h) || too_small(q) || N < 3 || !counts_ok({a, nb, ns}) ||
        !lathe_fits(N, std::int64_t{a} + 1 + nb + ns)) {
        return refuse(out);
    }
    Profile profile;
    // The rim is the only inner corner, so it alone is rounded; the apex is an end point and stays
    // sharp.
    round_profile_corners(profile, {0, -h / 2, -r, -h / 2, 0, h / 2}, a, {nb, ns}, q);
    return revolve_profiles(out, N, polar, 1, ProfileList{std::move(profile)});
}

// Unlike the rounded cone and cylicone, this one writes its profile directly, with true circular
// arcs of radius q. The pieces add nc, a + 1, ns - 1, a + 1 and nc points, which is the total
// tested below.
MSH& make_subdivided_rounded_cylinder(MSH& out, std::int32_t N, std::int32_t a, std::int32_t nc, std::int32_t ns,
                                      std::uint8_t polar, double r, double h, double q) {
    if (too_small(r) || too_small(h) || too_small(q) || N < 3 || !counts_ok({a, nc, ns}) ||
        !lathe_fits(N, 2 * std::int64_t{nc} + 2 * std::int64_t{a} + ns + 1)) {
        return refuse(out);
    }
    Profile p;
    p.reserve(2 *
              (2 * static_cast<std::size_t>(nc) + 2 * static_cast<std::size_t>(a) + static_cast<std::size_t>(ns) + 1));
    for (std::int32_t k = 0; k < nc; ++k) {
        p.push_back((static_cast<double>(k) / static_cast<double>(nc)) * (q - r));
        p.push_back(-h / 2);
    }
    // From pi to 3 * pi / 2 the arc runs from (q - r, -h / 2) to (-r, -h / 2 + q). It includes
    // both ends, so the disc loop before it and the side loop after it leave them out.
    for (std::int32_t k = 0; k <= a; ++k) {
        const double theta = pi + (static_cast<double>(k) / static_cast<double>(a)) * (pi / 2);
        p.push_back(-r + q + q * std::sin(theta));
        p.push_back(-h / 2 + q + q * std::cos(theta));
    }
    for (std::int32_t j = 1; j < ns; ++j) {
        p.push_back(-r);
        p.push_back(-h / 2 + q + (static_cast<double>(j) / static_cast<double>(ns)) * (h - 2 * q));
    }
    for (std::int32_t k = 0; k <= a; ++k) {
        const double theta = 3 * pi / 2 + (static_cast<double>(k) / static_cast<double>(a)) * (pi / 2);
        p.push_back(-r + q + q * std::sin(theta));
        p.push_back(h / 2 - q + q * std::cos(theta));
    }
    // Counts down from the rim to the axis, skipping k = nc because the upper arc already ended
    // there. The counter must stay signed for the loop to end.
    for (std::int32_t k = nc - 1; k >= 0; --k) {
        p.push_back((static_cast<double>(k) / static_cast<double>(nc)) * (q - r));
        p.push_back(h / 2);
    }
    return revolve_profiles(out, N, polar, polar, ProfileList{std::move(p)});
}

MSH& make_subdivided_rounded_cylicone(MSH& out, std::int32_t N, std::int32_t a, std::int32_t nb, std::int32_t nt,
                                      std::int32_t ns, double rb, double rt, double h, double q, std::uint8_t polar) {
    // The sum is an upper limit: the rounding emits one point fewer, as the side adds only ns - 1
    // inner points.
    if (too_small(rb) || too_small(rt) || too_small(h) || too_small(q) || N < 3 || !counts_ok({a, nb, nt, ns}) ||
        !lathe_fits(N, 2 * (std::int64_t{a} + 1) + nb + nt + ns)) {
        return refuse(out);
    }
    Profile profile;
    // The steps follow the outline, so ns stands between nb and nt although the parameters list it
    // last.
    round_profile_corners(profile, {0, -h / 2, -rb, -h / 2, -rt, h / 2, 0, h / 2}, a, {nb, ns, nt}, q);
    return revolve_profiles(out, N, polar, polar, ProfileList{std::move(profile)});
}

}  // namespace PRIM
