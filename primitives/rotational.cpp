// Plain rotational solids: each builds its profiles and hands them to the
// lathe, which fixes vertex order, face order, groups and orientation.

#include <cmath>

#include "primitives/generator_support.h"
#include "primitives/prim.h"

namespace PRIM {
namespace {

using detail::pi;

// Too small for a length, radius or height: below 1e-11 (exactly 1e-11
// passes). A NaN is too small as well, so that no NaN geometry is built.
bool too_small(double value) { return !(value >= detail::size_threshold); }

// Upper bound of what the lathe will ask for, so that profiles sized from
// a count are never built for a mesh the lathe would refuse anyway.
bool lathe_fits(std::int32_t N, std::int64_t rings) {
    // Each factor alone beyond the vertex budget means the product is too;
    // checking them first keeps the products within 64 bits.
    if (N > max_generated_vertices || rings > max_generated_vertices) return false;
    const std::int64_t n = N;
    const std::int64_t vertices = rings * n + 2;
    const std::int64_t entries = 1 + 5 * (rings + 1) * n;
    return within_budget(vertices, entries);
}

}  // namespace

MSH& make_sphere(MSH& out, std::int32_t N, std::int32_t n, std::uint8_t polar) {
    if (N < 3 || (polar && n < 2) || (!polar && n < 3) || !lathe_fits(N, std::int64_t{n} - 1)) {
        detail::make_empty(out);
        return out;
    }
    Profile profile;
    profile.reserve(2 * (static_cast<std::size_t>(n) + 1));
    for (std::int32_t i = 0; i <= n; ++i) {
        const double phi = (static_cast<double>(i) / static_cast<double>(n)) * pi + pi;
        profile.push_back(0.5 * std::sin(phi));
        profile.push_back(0.5 * std::cos(phi));
    }
    return revolve_profiles(out, N, polar, polar, ProfileList{std::move(profile)});
}

MSH& make_cone(MSH& out, std::int32_t N, std::uint8_t polar, double r, double h) {
    if (too_small(r) || too_small(h) || N < 3) {
        detail::make_empty(out);
        return out;
    }
    const double lo = -h / 2;
    const double hi = h / 2;
    return revolve_profiles(out, N, polar, 1, ProfileList{{0, lo, -r, lo}, {-r, lo, 0, hi}});
}

MSH& make_cylinder(MSH& out, std::int32_t N, std::uint8_t polar, double r, double h) {
    if (too_small(r) || too_small(h) || N < 3) {
        detail::make_empty(out);
        return out;
    }
    const double lo = -h / 2;
    const double hi = h / 2;
    return revolve_profiles(out, N, polar, polar, ProfileList{{0, lo, -r, lo}, {-r, lo, -r, hi}, {-r, hi, 0, hi}});
}

MSH& make_cylicone(MSH& out, std::int32_t N, std::uint8_t polar, double rb, double rt, double h) {
    const bool bottom_zero = too_small(rb);
    const bool top_zero = too_small(rt);
    if ((bottom_zero && top_zero) || too_small(h) || N < 3) {
        detail::make_empty(out);
        return out;
    }
    const double lo = -h / 2;
    const double hi = h / 2;
    if (bottom_zero) {  // standing on its apex
        return revolve_profiles(out, N, 1, polar, ProfileList{{0, lo, -rt, hi}, {-rt, hi, 0, hi}});
    }
    if (top_zero) {  // a plain cone
        return revolve_profiles(out, N, polar, 1, ProfileList{{0, lo, -rb, lo}, {-rb, lo, 0, hi}});
    }
    return revolve_profiles(out, N, polar, polar, ProfileList{{0, lo, -rb, lo}, {-rb, lo, -rt, hi}, {-rt, hi, 0, hi}});
}

void build_capsule_profile(Profile& out, std::int32_t a, std::int32_t b, double r, double h) {
    out.clear();
    if (a < 1 || b < 1) return;
    out.reserve(static_cast<std::size_t>(a) * 4 + static_cast<std::size_t>(b) * 2 + 2);
    for (std::int32_t i = 0; i <= a; ++i) {
        const double phi = (static_cast<double>(i) / static_cast<double>(a)) * (pi * 0.5) + pi;
        out.push_back(r * std::sin(phi));
        out.push_back(r * std::cos(phi) - 0.5 * h);
    }
    for (std::int32_t g = 1; g < b; ++g) {
        out.push_back(-r);
        out.push_back((static_cast<double>(g) / static_cast<double>(b)) * h - 0.5 * h);
    }
    for (std::int32_t i = 0; i <= a; ++i) {
        const double phi = (static_cast<double>(i) / static_cast<double>(a)) * (pi * 0.5) + (pi + pi * 0.5);
        out.push_back(r * std::sin(phi));
        out.push_back(r * std::cos(phi) + 0.5 * h);
    }
}

MSH& make_capsule(MSH& out, std::int32_t N, std::int32_t a, std::uint8_t polar, double r, double h) {
    if (too_small(r) || too_small(h) || N < 3 || (polar && a < 1) || (!polar && a < 2) ||
        !lathe_fits(N, 2 * std::int64_t{a})) {
        detail::make_empty(out);
        return out;
    }
    Profile profile;
    build_capsule_profile(profile, a, 1, r, h);
    return revolve_profiles(out, N, polar, polar, ProfileList{std::move(profile)});
}

}  // namespace PRIM
