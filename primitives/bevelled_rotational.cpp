// Bevelled and rounded cones, cylinders and cylicones. Each builds its
// outline in the profile plane and hands it to the lathe. A rounded solid is
// one profile (its rings share vertices, no groups); a bevelled one is a
// list of two-point profiles, so that every bevel is a flat band between
// creases and the lathe numbers the groups by profile.

#include <cmath>

#include "primitives/generator_support.h"
#include "primitives/prim.h"

namespace PRIM {
namespace {

using detail::pi;

// Below 1e-11 (exactly 1e-11 passes); a NaN counts as too small.
bool too_small(double value) { return !(value >= detail::size_threshold); }

// False when a rounded profile of 2a + 4 points turned in N segments would
// exceed the size budget; checked before the profile is allocated.
bool rounded_fits(std::int32_t N, std::int32_t a) {
    if (N > max_generated_vertices || a > max_generated_vertices) return false;
    const std::int64_t rings = 2 * std::int64_t{a} + 2;
    return within_budget(rings * N + 2, 1 + 5 * (rings + 1) * std::int64_t{N});
}

// Appends the a + 1 points of the quadratic fillet of corner V between its
// predecessor P and successor S: from the point q before V to the point q
// after V, with V as control point.
void append_fillet(Profile& out, double px, double py, double vx, double vy, double sx, double sy, std::int32_t a,
                   double q) {
    const double lp = std::sqrt((vx - px) * (vx - px) + (vy - py) * (vy - py));
    const double ls = std::sqrt((sx - vx) * (sx - vx) + (sy - vy) * (sy - vy));
    const double ax = vx + (q / lp) * (px - vx);
    const double ay = vy + (q / lp) * (py - vy);
    const double bx = vx + (q / ls) * (sx - vx);
    const double by = vy + (q / ls) * (sy - vy);
    for (std::int32_t k = 0; k <= a; ++k) {
        const double t = static_cast<double>(k) / static_cast<double>(a);
        const double l0x = ax + t * (vx - ax);
        const double l0y = ay + t * (vy - ay);
        const double l1x = vx + t * (bx - vx);
        const double l1y = vy + t * (by - vy);
        out.push_back(l0x + t * (l1x - l0x));
        out.push_back(l0y + t * (l1y - l0y));
    }
}

}  // namespace

MSH& make_rounded_cylicone(MSH& out, std::int32_t N, std::int32_t a, std::uint8_t polar, double rb, double rt, double h,
                           double q) {
    if (too_small(rb) || too_small(rt) || too_small(h) || too_small(q) || N < 3 || a < 1 || !rounded_fits(N, a)) {
        detail::make_empty(out);
        return out;
    }
    const double lo = -h / 2;
    const double hi = h / 2;
    Profile profile;
    profile.reserve(4 * static_cast<std::size_t>(a) + 8);
    profile.insert(profile.end(), {0, lo});
    append_fillet(profile, 0, lo, -rb, lo, -rt, hi, a, q);
    append_fillet(profile, -rb, lo, -rt, hi, 0, hi, a, q);
    profile.insert(profile.end(), {0, hi});
    return revolve_profiles(out, N, polar, polar, ProfileList{std::move(profile)});
}

MSH& make_rounded_cylinder(MSH& out, std::int32_t N, std::int32_t a, std::uint8_t polar, double r, double h, double q) {
    if (too_small(r) || too_small(h) || too_small(q) || N < 3 || a < 1 || !rounded_fits(N, a)) {
        detail::make_empty(out);
        return out;
    }
    Profile profile;
    profile.reserve(4 * static_cast<std::size_t>(a) + 8);
    profile.insert(profile.end(), {0, -h / 2});
    for (std::int32_t k = 0; k <= a; ++k) {
        const double theta = pi + (static_cast<double>(k) / static_cast<double>(a)) * (pi / 2);
        profile.push_back(-r + q + q * std::sin(theta));
        profile.push_back(-h / 2 + q + q * std::cos(theta));
    }
    for (std::int32_t k = 0; k <= a; ++k) {
        const double theta = 3 * pi / 2 + (static_cast<double>(k) / static_cast<double>(a)) * (pi / 2);
        profile.push_back(-r + q + q * std::sin(theta));
        profile.push_back(h / 2 - q + q * std::cos(theta));
    }
    profile.insert(profile.end(), {0, h / 2});
    return revolve_profiles(out, N, polar, polar, ProfileList{std::move(profile)});
}

MSH& make_rounded_cone(MSH& out, std::int32_t N, std::int32_t a, std::uint8_t polar, double r, double h, double q) {
    if (too_small(r) || too_small(h) || too_small(q) || N < 3 || a < 1 || !rounded_fits(N, a)) {
        detail::make_empty(out);
        return out;
    }
    const double lo = -h / 2;
    const double hi = h / 2;
    Profile profile;
    profile.reserve(2 * static_cast<std::size_t>(a) + 6);
    profile.insert(profile.end(), {0, lo});
    append_fillet(profile, 0, lo, -r, lo, 0, hi, a, q);
    profile.insert(profile.end(), {0, hi});
    return revolve_profiles(out, N, polar, 1, ProfileList{std::move(profile)});
}

MSH& make_bevelled_cylicone(MSH& out, std::int32_t N, std::uint8_t polar, double rb, double rt, double h, double e) {
    if (too_small(rb) || too_small(rt) || too_small(h) || too_small(e) || N < 3) {
        detail::make_empty(out);
        return out;
    }
    const double lo = -h / 2;
    const double hi = h / 2;
    const double w = e / std::sqrt(h * h + (rb - rt) * (rb - rt));
    const double q1x = e - rb;
    const double q2x = -rb + (rb - rt) * w;
    const double q2y = lo + h * w;
    const double q3x = -rt - (rb - rt) * w;
    const double q3y = hi - h * w;
    const double q4x = e - rt;
    return revolve_profiles(
        out, N, polar, polar,
        ProfileList{
            {0, lo, q1x, lo}, {q1x, lo, q2x, q2y}, {q2x, q2y, q3x, q3y}, {q3x, q3y, q4x, hi}, {q4x, hi, 0, hi}});
}

MSH& make_bevelled_cylinder(MSH& out, std::int32_t N, std::uint8_t polar, double r, double h, double e) {
    if (too_small(r) || too_small(h) || too_small(e) || N < 3) {
        detail::make_empty(out);
        return out;
    }
    const double lo = -h / 2;
    const double hi = h / 2;
    return revolve_profiles(out, N, polar, polar,
                            ProfileList{{0, lo, e - r, lo},
                                        {e - r, lo, -r, e - hi},
                                        {-r, e - hi, -r, hi - e},
                                        {-r, hi - e, e - r, hi},
                                        {e - r, hi, 0, hi}});
}

MSH& make_bevelled_cone(MSH& out, std::int32_t N, std::uint8_t polar, double r, double h, double e) {
    if (too_small(r) || too_small(h) || too_small(e) || N < 3) {
        detail::make_empty(out);
        return out;
    }
    const double lo = -h / 2;
    const double hi = h / 2;
    const double L = std::sqrt(h * h + r * r);
    const double q1x = e - r;
    const double q2x = -r + e * r / L;
    const double q2y = lo + e * h / L;
    return revolve_profiles(out, N, polar, 1, ProfileList{{0, lo, q1x, lo}, {q1x, lo, q2x, q2y}, {q2x, q2y, 0, hi}});
}

}  // namespace PRIM
