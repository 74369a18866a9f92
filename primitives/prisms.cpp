// Prisms of unit depth along z over a closed clockwise profile, with
// chamfered or rounded edges, and the wedge, gable and bracket solids built
// on them.

#include <cmath>

#include "primitives/generator_support.h"
#include "primitives/polygon_2d.h"
#include "primitives/prim.h"

namespace PRIM {
namespace {

// Turns a 2D outline into a closed solid centred on z = 0. The inset outline from offset_profile
// forms the flat caps, while the outline itself, cut back or rounded at its corners, forms the
// walls. The bevelled builder gives side faces their own vertices, and the rounded one shares
// vertices between stacked rings. Both write flat caps as one N-gon each when the caller declares
// the outline convex, and otherwise take triangles from cap_triangles. Inset direction, face
// winding and cap index mapping all depend on a clockwise outline.
struct P2 {
    double x, y;
};

P2 point(const Profile& p, std::size_t i) { return {p[2 * i], p[2 * i + 1]}; }
double cross(P2 a, P2 b) { return a.x * b.y - a.y * b.x; }

// The fixed profiles of the wedge, gable and bracket, clockwise.
const Profile gable_profile = {-0.5, -0.5, 0, 0.5, 0.5, -0.5};
const Profile wedge_profile = {-0.5, -0.5, -0.5, 0.5, 0.5, -0.5};
// The corner at (0, 0) turns inwards, so this outline cannot be closed with a single convex
// polygon and its builders pass convex as 0.
const Profile bracket_profile = {-0.5, -0.5, -0.5, 0.5, 0, 0.5, 0, 0, 0.5, 0, 0.5, -0.5};

// Cap triangles of a non-convex profile: the ear clipping of its
// counter-clockwise form, whose point k is profile point n - 1 - k.
std::vector<std::int32_t> cap_triangles(const Profile& profile) {
    // The n - 1 - k mapping holds only for clockwise input, because orient_profile_ccw leaves a
    // counter-clockwise outline in its given order.
    return GEOM::internal_2D::tesselate_by_ear_clipping(orient_profile_ccw(profile));
}

}  // namespace

// Moves each edge sideways by the distance and intersects neighbouring moved edges, so point i of
// the result still belongs to corner i. A positive distance moves a clockwise outline inwards.
// Successive points must differ and neighbouring edges must not be parallel, since both the edge
// length and the cross product of the directions are divisors.
Profile offset_profile(const Profile& profile, double distance) {
    const std::size_t n = profile.size() / 2;
    Profile out(2 * n);
    if (n < 2) return Profile(profile.begin(), profile.begin() + static_cast<std::ptrdiff_t>(2 * n));
    std::vector<P2> normal(n);
    for (std::size_t i = 0; i < n; ++i) {
        const P2 a = point(profile, i);
        const P2 b = point(profile, (i + 1) % n);
        const double dx = b.x - a.x;
        const double dy = b.y - a.y;
        const double length = std::sqrt(dy * dy + dx * dx);
        // This is the right-hand normal of the edge, which points to the interior of a clockwise
        // outline: the wedge's left edge runs upwards and gets (1, 0).
        normal[i] = {dy / length, -dx / length};
    }
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t before = (i + n - 1) % n;
        const P2 pb = point(profile, before);
        const P2 pi = point(profile, i);
        const P2 pn = point(profile, (i + 1) % n);
        const P2 nb = normal[before];
        const P2 ni = normal[i];
        const P2 S{pb.x + distance * nb.x, pb.y + distance * nb.y};
        const P2 E{pi.x + distance * nb.x, pi.y + distance * nb.y};
        const P2 R{pi.x + distance * ni.x, pi.y + distance * ni.y};
        const P2 D{pn.x + distance * ni.x - R.x, pn.y + distance * ni.y - R.y};
        // S to E is the moved incoming edge, R plus a multiple of D the moved outgoing one, and s
        // is the crossing's position along S to E. For the wedge's first corner at distance 0.1, S
        // is (0.5, -0.4), E is (-0.5, -0.4) and s is 0.9, giving (-0.4, -0.4).
        const double s = cross({R.x - S.x, R.y - S.y}, D) / cross({E.x - S.x, E.y - S.y}, D);
        out[2 * i] = S.x + s * (E.x - S.x);
        out[2 * i + 1] = S.y + s * (E.y - S.y);
    }
    return out;
}

Profile orient_profile_ccw(const Profile& profile) {
    const std::size_t n = profile.size() / 2;
    double sum = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const P2 a = point(profile, i);
        const P2 b = point(profile, (i + 1) % n);
        // The sum reaches twice the enclosed area, positive for clockwise outlines. The wedge's
        // edges contribute 0, 0 and 1, so its points are reversed.
        sum += (b.x - a.x) * (b.y + a.y);
    }
    Profile out(profile.begin(), profile.begin() + static_cast<std::ptrdiff_t>(2 * n));
    if (sum > 0) {
        for (std::size_t i = 0; i < n; ++i) {
            out[2 * i] = profile[2 * (n - 1 - i)];
            out[2 * i + 1] = profile[2 * (n - 1 - i) + 1];
        }
    }
    return out;
}

MSH& make_bevelled_prism(MSH& out, const Profile& profile, std::int32_t convex, double b) {
    const std::size_t n = profile.size() / 2;
    if (n < 3) {
        detail::make_empty(out);
        return out;
    }
    // Only the low byte of the flag counts, so 256 selects triangulated caps just as 0 does.
    const bool convex_caps = (convex & 0xff) != 0;
    const double z0 = b - 0.5;
    const double z1 = 0.5 - b;
    const Profile Q = offset_profile(profile, b);
    std::vector<P2> a(n);
    std::vector<P2> c(n);
    for (std::size_t i = 0; i < n; ++i) {
        const P2 p = point(profile, i);
        const P2 pn = point(profile, (i + 1) % n);
        const P2 pp = point(profile, (i + n - 1) % n);
        const double ln = std::sqrt((pn.x - p.x) * (pn.x - p.x) + (pn.y - p.y) * (pn.y - p.y));
        const double lp = std::sqrt((p.x - pp.x) * (p.x - pp.x) + (p.y - pp.y) * (p.y - pp.y));
        // Each corner is replaced by two points at distance b from it: a lies along the outgoing
        // edge, c back along the incoming one.
        a[i] = {p.x + ((pn.x - p.x) / ln) * b, p.y + ((pn.y - p.y) / ln) * b};
        c[i] = {p.x - ((p.x - pp.x) / lp) * b, p.y - ((p.y - pp.y) / lp) * b};
    }
    std::vector<double> v;
    v.reserve(72 * n);
    const auto put = [&v](P2 p, double z) { v.insert(v.end(), {p.x, p.y, z}); };
    const auto q = [&Q](std::size_t i) { return point(Q, i); };
    // Each edge writes four quads: the corner strip from c to a, the wall, then the lower and
    // upper bevels. With the corner triangles below, this makes 16n + 6n vertices, so the caps
    // start at 22n and 23n.
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t j = (i + 1) % n;
        put(c[i], z0), put(c[i], z1), put(a[i], z1), put(a[i], z0);
        put(a[i], z0), put(a[i], z1), put(c[j], z1), put(c[j], z0);
        put(q(j), -0.5), put(q(i), -0.5), put(a[i], z0), put(c[j], z0);
        put(q(i), 0.5), put(q(j), 0.5), put(c[j], z1), put(a[i], z1);
    }
    for (std::size_t i = 0; i < n; ++i) {
        put(q(i), -0.5), put(c[i], z0), put(a[i], z0);
        put(q(i), 0.5), put(a[i], z1), put(c[i], z1);
    }
    for (std::size_t i = 0; i < n; ++i) put(q(i), -0.5);
    // The upper cap is stored backwards so that it winds counter-clockwise from above. Its vertex
    // k is then profile point n - 1 - k, which lets ear-clipping indices be used here without
    // conversion.
    for (std::size_t i = n; i-- > 0;) put(q(i), 0.5);

    const auto side_faces = static_cast<std::int32_t>(6 * n);
    const auto bottom_cap = static_cast<std::int32_t>(22 * n);
    const auto top_cap = static_cast<std::int32_t>(23 * n);
    const auto ni = static_cast<std::int32_t>(n);
    std::vector<std::int32_t> sizes(4 * n, 4);
    sizes.insert(sizes.end(), 2 * n, 3);
    std::vector<std::int32_t> indices;
    // Side vertices were written in face order and none is shared, so the index list simply counts
    // up; the face order in sizes must match the order of the put calls.
    for (std::int32_t i = 0; i < bottom_cap; ++i) indices.push_back(i);
    std::vector<std::int32_t> groups;
    if (convex_caps) {
        sizes.insert(sizes.end(), {ni, ni});
        for (std::int32_t i = 0; i < 2 * ni; ++i) indices.push_back(bottom_cap + i);
        groups = detail::sequential_groups(side_faces + 2);
    } else {
        const std::vector<std::int32_t> T = cap_triangles(profile);
        groups = detail::sequential_groups(side_faces);
        // Side groups move up by two to leave 0 for the upper cap's triangles and 1 for the lower
        // cap's.
        for (auto& g : groups) g += 2;
        for (std::size_t t = 0; t + 2 < T.size(); t += 3) {
            sizes.push_back(3);
            groups.push_back(0);
            for (std::size_t k = 0; k < 3; ++k) indices.push_back(top_cap + T[t + k]);
        }
        // The lower cap reads the triangles backwards to reverse their winding. Its vertices are
        // in profile order, so each index is mapped back: with n = 6, index 0 becomes 5.
        for (std::size_t t = T.size() / 3 * 3; t >= 3; t -= 3) {
            sizes.push_back(3);
            groups.push_back(1);
            for (std::size_t k = 1; k <= 3; ++k) indices.push_back(bottom_cap + (ni - 1 - T[t - k]));
        }
    }
    std::vector<std::int32_t> faces{static_cast<std::int32_t>(sizes.size())};
    faces.insert(faces.end(), sizes.begin(), sizes.end());
    faces.insert(faces.end(), indices.begin(), indices.end());
    detail::make_counted_mesh(out, std::move(v), std::move(faces));
    // F takes its copy before groups is moved into G.
    if (!convex_caps) out.F = groups;
    out.G = std::move(groups);
    return out;
}

MSH& make_rounded_prism(MSH& out, const Profile& profile, std::int32_t segments, std::int32_t convex, double r) {
    const std::size_t n = profile.size() / 2;
    const std::int32_t s = segments;
    // Every corner must come back as s + 1 ring points: at least one segment,
    // a usable radius and every edge longer than twice the radius.
    bool usable = n >= 3 && s >= 1 && r >= detail::size_threshold && s <= max_generated_vertices;
    // The strict comparison leaves a straight piece between neighbouring roundings; the bracket's
    // edges of length 0.5 therefore refuse a radius of 0.25.
    for (std::size_t i = 0; usable && i < n; ++i) {
        const P2 p = point(profile, i);
        const P2 pn = point(profile, (i + 1) % n);
        usable = std::sqrt((pn.x - p.x) * (pn.x - p.x) + (pn.y - p.y) * (pn.y - p.y)) > 2 * r;
    }
    // Widening s before adding 1 keeps this valid even for the largest segment count, which is
    // computed before the refusal below.
    const std::int64_t m64 = static_cast<std::int64_t>(n) * (std::int64_t{s} + 1);
    if (usable) {
        const std::int64_t vertices = 2 * static_cast<std::int64_t>(n) + 2 * std::int64_t{s} * m64;
        // This is an upper bound that charges five entries, one size and four corners, for every
        // face between the caps. For n = 3 and s = 4, m is 15, giving 126 vertices and a bound of
        // 757 entries.
        const std::int64_t entries = 1 + 5 * (2 * std::int64_t{s} + 2) * m64 + 2 * static_cast<std::int64_t>(n);
        usable = within_budget(vertices, entries);
    }
    std::vector<double> ring;
    if (usable) {
        ring = GEOM::internal_2D::round_corners(profile, s, 1, r);
        // Later indexing assumes exactly s + 1 consecutive ring points per corner, so any other
        // count is refused.
        usable = static_cast<std::int64_t>(ring.size()) == 2 * m64;
    }
    if (!usable) {
        detail::make_empty(out);
        return out;
    }
    const bool convex_caps = (convex & 0xff) != 0;
    const auto m = static_cast<std::size_t>(m64);
    const auto per = static_cast<std::size_t>(s) + 1;
    const Profile Q = offset_profile(profile, r);

    std::vector<double> v;
    v.reserve(3 * (2 * n + 2 * static_cast<std::size_t>(s) * m));
    for (std::size_t c = 0; c < n; ++c) v.insert(v.end(), {Q[2 * c], Q[2 * c + 1], -0.5});
    // Rows 1 to s climb from near the lower cap to the wall, rows s + 1 to 2s from the wall to
    // near the upper cap. At t = 1 a corner's points would all meet at its inset point, so that
    // row is replaced by one vertex per corner.
    for (std::int32_t q = 1; q <= 2 * s; ++q) {
        const bool lower = q <= s;
        const double t = lower ? static_cast<double>(s - q) / s : static_cast<double>(q - s - 1) / s;
        const double w = t * t;
        // The weights w = t * t and h = 2t - t * t trace a quadratic Bezier curve that leaves the
        // wall vertically and meets the cap flat. With s = 2, row 1 has t = 0.5, w = 0.25 and h =
        // 0.75, so z is -0.5 + 0.25r.
        const double h = t + (1 - t) * t;
        const double z = lower ? (r - 0.5) - h * r : (0.5 - r) + h * r;
        for (std::size_t j = 0; j < m; ++j) {
            const std::size_t c = j / per;
            const double rx = ring[2 * j];
            const double ry = ring[2 * j + 1];
            v.insert(v.end(), {rx + w * (Q[2 * c] - rx), ry + w * (Q[2 * c + 1] - ry), z});
        }
    }
    for (std::size_t c = 0; c < n; ++c) v.insert(v.end(), {Q[2 * c], Q[2 * c + 1], 0.5});

    const auto ni = static_cast<std::int32_t>(n);
    const auto mi = static_cast<std::int32_t>(m);
    const auto peri = static_cast<std::int32_t>(per);
    const auto B = [](std::int32_t c) { return c; };
    const auto U = [ni, mi, s](std::int32_t c) { return ni + 2 * s * mi + c; };
    // B, U and R number the lower cap, upper cap and ring vertices in the order they were written.
    // The remainder joins the last ring point to the first, so callers may pass j = m.
    const auto R = [ni, mi](std::int32_t q, std::int32_t j) { return ni + (q - 1) * mi + (j % mi); };

    std::vector<std::int32_t> sizes;
    std::vector<std::int32_t> indices;
    std::vector<std::int32_t> sources;
    const auto face = [&](std::initializer_list<std::int32_t> corners) {
        sizes.push_back(static_cast<std::int32_t>(corners.size()));
        indices.insert(indices.end(), corners);
    };
    std::vector<std::int32_t> T;
    if (!convex_caps) T = cap_triangles(profile);

    if (convex_caps) {
        sizes.push_back(ni);
        for (std::int32_t c = 0; c < ni; ++c) indices.push_back(B(c));
    } else {
        // Triangles and their corners are both taken backwards, so the lower cap faces down.
        for (std::size_t t = T.size() / 3 * 3; t >= 3; t -= 3) {
            face({B(ni - 1 - T[t - 1]), B(ni - 1 - T[t - 2]), B(ni - 1 - T[t - 3])});
            sources.push_back(0);
        }
    }
    const std::size_t first_between = sizes.size();
    for (std::int32_t c = 0; c < ni; ++c) {
        // Row 1 closes onto the cap with a fan of s triangles round each inset corner; the quads
        // that follow span the straight piece to the next corner.
        for (std::int32_t k = 0; k < s; ++k) face({B(c), R(1, c * peri + k), R(1, c * peri + k + 1)});
    }
    for (std::int32_t c = 0; c < ni; ++c) face({B(c), R(1, c * peri + s), R(1, (c + 1) * peri), B((c + 1) % ni)});
    // Row s to s + 1 is the upright wall; the other steps are curved. With n = 3 and s = 2, these
    // 27 quads plus the fans and edge quads make 45 faces between the caps.
    for (std::int32_t q = 1; q <= 2 * s - 1; ++q) {
        for (std::int32_t j = 0; j < mi; ++j) face({R(q, j), R(q + 1, j), R(q + 1, j + 1), R(q, j + 1)});
    }
    for (std::int32_t c = 0; c < ni; ++c) {
        face({U(c), U((c + 1) % ni), R(2 * s, (c + 1) * peri), R(2 * s, c * peri + s)});
    }
    for (std::int32_t c = 0; c < ni; ++c) {
        for (std::int32_t k = 0; k < s; ++k) face({U(c), R(2 * s, c * peri + k + 1), R(2 * s, c * peri + k)});
    }
    const std::size_t between = sizes.size() - first_between;
    if (convex_caps) {
        sizes.push_back(ni);
        for (std::int32_t c = ni; c-- > 0;) indices.push_back(U(c));
    } else {
        for (std::size_t i = 0; i < between; ++i) sources.push_back(static_cast<std::int32_t>(i) + 2);
        for (std::size_t t = 0; t + 2 < T.size(); t += 3) {
            // Ear-clipping order is already counter-clockwise from above, so only the indices are
            // converted, because the upper vertices here are stored in profile order.
            face({U(ni - 1 - T[t]), U(ni - 1 - T[t + 1]), U(ni - 1 - T[t + 2])});
            sources.push_back(1);
        }
    }
    std::vector<std::int32_t> faces{static_cast<std::int32_t>(sizes.size())};
    faces.insert(faces.end(), sizes.begin(), sizes.end());
    faces.insert(faces.end(), indices.begin(), indices.end());
    detail::make_counted_mesh(out, std::move(v), std::move(faces));
    // With convex caps nothing was added to sources, so F becomes empty. Otherwise it holds one
    // entry per face, in face order, with 0 for the lower cap and 1 for the upper.
    out.F = std::move(sources);
    return out;
}

MSH& make_bevelled_gable(MSH& out, double bevel) { return make_bevelled_prism(out, gable_profile, 1, bevel); }
MSH& make_bevelled_wedge(MSH& out, double bevel) { return make_bevelled_prism(out, wedge_profile, 1, bevel); }
MSH& make_bevelled_bracket(MSH& out, double bevel) { return make_bevelled_prism(out, bracket_profile, 0, bevel); }
MSH& make_rounded_gable(MSH& out, std::int32_t segments, double radius) {
    return make_rounded_prism(out, gable_profile, segments, 1, radius);
}
MSH& make_rounded_wedge(MSH& out, std::int32_t segments, double radius) {
    return make_rounded_prism(out, wedge_profile, segments, 1, radius);
}
MSH& make_rounded_bracket(MSH& out, std::int32_t segments, double radius) {
    return make_rounded_prism(out, bracket_profile, segments, 0, radius);
}

}  // namespace PRIM
