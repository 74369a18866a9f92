// The rounded cube from its eight corner patches, and the rounded pyramid
// and diamond: a profile with one rounded corner swept round a square.

#include <cmath>

#include "primitives/generator_support.h"
#include "primitives/prim.h"

namespace PRIM {
namespace {

using detail::pi;

// Written as a negated comparison so that a NaN counts as too small; a value equal to the
// threshold passes.
bool too_small(double value) { return !(value >= detail::size_threshold); }

}  // namespace

// The box spans x to x + w, y to y + h and z to z + d. Patches 0 to 3 are the upper corners and 4
// to 7 lie directly below them, so patch i + 4 sits under patch i. Flat faces and edge strips add
// no vertices; they only join patch borders.
MSH& make_rounded_cube(MSH& out, std::int32_t a, double x, double y, double z, double w, double h, double d, double r) {
    // Capping a here keeps the squares computed below within 64 bits.
    if (too_small(w) || too_small(h) || too_small(d) || too_small(r) || a < 1 || a > max_generated_vertices) {
        detail::make_empty(out);
        return out;
    }
    const std::int64_t a64 = a;
    // One patch is a rings of a + 1 points plus a single pole; a = 2 gives 7 vertices, 56 for the
    // cube.
    const std::int64_t u = a64 * (a64 + 1) + 1;
    // The eight patches hold a * a faces each; the edges, sides and two caps add 12a + 6. With a =
    // 1 that is 8 + 12 + 6 = 26.
    const std::int64_t face_total = 8 * a64 * a64 + 12 * a64 + 6;
    if (!within_budget(8 * u, 1 + face_total * 5)) {
        detail::make_empty(out);
        return out;
    }
    // Sphere centres, inset by r from each box corner. The order goes round the y axis in step
    // with phi0, so neighbouring patches face each other across a shared side.
    const double centres[8][3] = {
        {x + w - r, y + h - r, z + r}, {x + w - r, y + h - r, z + d - r},
        {x + r, y + h - r, z + d - r}, {x + r, y + h - r, z + r},
        {x + w - r, y + r, z + r},     {x + w - r, y + r, z + d - r},
        {x + r, y + r, z + d - r},     {x + r, y + r, z + r},
    };
    std::vector<double> v;
    v.reserve(static_cast<std::size_t>(24 * u));
    for (int i = 0; i < 8; ++i) {
        const double phi0 = (i % 4) * (pi / 2);
        // theta is measured from +y: upper patches run from the pole down to the equator, lower
        // ones from the equator to the opposite pole.
        const double theta0 = i < 4 ? 0 : pi / 2;
        const double* c = centres[i];
        const auto put = [&](std::int64_t j, std::int64_t k) {
            const double theta = theta0 + (pi / 2) * (static_cast<double>(j) / a);
            const double phi = phi0 + (pi / 2) * (static_cast<double>(k) / a);
            v.insert(v.end(), {c[0] + r * std::sin(theta) * std::sin(phi), c[1] + r * std::cos(theta),
                               c[2] + -r * std::sin(theta) * std::cos(phi)});
        };
        // The pole is stored once instead of as a + 1 coincident points. It comes first in an
        // upper patch and last in a lower one, and P and pole depend on that layout.
        if (i < 4) {
            v.insert(v.end(), {c[0], c[1] + r, c[2]});
            for (std::int64_t j = 1; j <= a64; ++j)
                for (std::int64_t k = 0; k <= a64; ++k) put(j, k);
        } else {
            for (std::int64_t j = 0; j < a64; ++j)
                for (std::int64_t k = 0; k <= a64; ++k) put(j, k);
            v.insert(v.end(), {c[0], c[1] - r, c[2]});
        }
    }
    // Vertex index of ring j, step k of patch i, and of its pole.
    const auto P = [u, a64](std::int64_t i, std::int64_t j, std::int64_t k) {
        // Upper rings are numbered 1 to a, lower rings 0 to a - 1. With a = 2, P(0, 1, 0) is 1,
        // P(4, 0, 0) is 28 and pole(4) is 34.
        const std::int64_t local = i < 4 ? 1 + (j - 1) * (a64 + 1) + k : j * (a64 + 1) + k;
        return static_cast<std::int32_t>(i * u + local);
    };
    const auto pole = [u, a64](std::int64_t i) {
        return static_cast<std::int32_t>(i < 4 ? i * u : i * u + a64 * (a64 + 1));
    };
    std::vector<std::int32_t> sizes;
    std::vector<std::int32_t> indices;
    sizes.reserve(static_cast<std::size_t>(face_total));
    indices.reserve(static_cast<std::size_t>(face_total * 4));
    const auto face = [&](std::initializer_list<std::int32_t> corners) {
        sizes.push_back(static_cast<std::int32_t>(corners.size()));
        indices.insert(indices.end(), corners);
    };
    // Corners run counter-clockwise seen from outside; the other faces must keep this direction.
    const auto ring_quads = [&](std::int64_t i, std::int64_t j) {
        for (std::int64_t k = 0; k < a64; ++k) face({P(i, j, k), P(i, j, k + 1), P(i, j + 1, k + 1), P(i, j + 1, k)});
    };
    // A triangle fan closes the pole, then a - 1 quad bands follow; with a = 1 the fan is the
    // whole patch.
    for (std::int64_t i = 0; i < 4; ++i) {
        for (std::int64_t k = 0; k < a64; ++k) face({pole(i), P(i, 1, k + 1), P(i, 1, k)});
        for (std::int64_t j = 1; j < a64; ++j) ring_quads(i, j);
    }
    for (std::int64_t i = 4; i < 8; ++i) {
        for (std::int64_t j = 0; j + 1 < a64; ++j) ring_quads(i, j);
        for (std::int64_t k = 0; k < a64; ++k) face({pole(i), P(i, a64 - 1, k), P(i, a64 - 1, k + 1)});
    }
    const auto up = [](std::int64_t i) { return (i + 1) % 4; };               // following upper patch
    const auto low_prev = [](std::int64_t i) { return i == 4 ? 7 : i - 1; };  // preceding lower patch
    face({pole(0), pole(3), pole(2), pole(1)});
    face({pole(4), pole(5), pole(6), pole(7)});
    // Flat sides: the last column of one patch and the first column of the next lie in the same
    // box plane.
    for (std::int64_t i = 0; i < 4; ++i) face({P(i, a64, a64), P(up(i), a64, 0), P(4 + up(i), 0, 0), P(4 + i, 0, a64)});
    // Upright rounded edges: upper ring a and lower ring 0 are both at the equator, so they differ
    // only in height.
    for (std::int64_t i = 0; i < 4; ++i)
        for (std::int64_t k = 0; k < a64; ++k)
            face({P(i, a64, k), P(i, a64, k + 1), P(4 + i, 0, k + 1), P(4 + i, 0, k)});
    // Upper horizontal edges, from the equator up to ring 1. The last quad of each edge needs the
    // poles, which P cannot address, so it is added separately.
    for (std::int64_t i = 0; i < 4; ++i)
        for (std::int64_t n = 0; n + 1 < a64; ++n)
            face({P(i, a64 - n, a64), P(i, a64 - n - 1, a64), P(up(i), a64 - n - 1, 0), P(up(i), a64 - n, 0)});
    for (std::int64_t i = 0; i < 4; ++i) face({P(i, 1, a64), pole(i), pole(up(i)), P(up(i), 1, 0)});
    // The lower edges mirror this, pairing column 0 with column a of the preceding patch to keep
    // the winding outward.
    for (std::int64_t i = 4; i < 8; ++i)
        for (std::int64_t n = 0; n + 1 < a64; ++n) {
            const std::int64_t q = low_prev(i);
            face({P(i, a64 - 2 - n, 0), P(i, a64 - 1 - n, 0), P(q, a64 - 1 - n, a64), P(q, a64 - 2 - n, a64)});
        }
    for (std::int64_t i = 4; i < 8; ++i) {
        const std::int64_t q = low_prev(i);
        face({P(i, a64 - 1, 0), pole(i), pole(q), P(q, a64 - 1, a64)});
    }
    std::vector<std::int32_t> faces{static_cast<std::int32_t>(sizes.size())};
    faces.insert(faces.end(), sizes.begin(), sizes.end());
    faces.insert(faces.end(), indices.begin(), indices.end());
    detail::make_counted_mesh(out, std::move(v), std::move(faces));
    return out;
}

// The profile is a list of x, y pairs with x zero or negative, running upwards and starting and
// ending on the axis. Each of the four sides gets its own vertices, so sides can meet at a hard
// edge. A flag of 0 closes the bottom with a flat square, otherwise the bottom is a point.
MSH& sweep_square_section(MSH& out, const std::vector<double>& profile, std::uint8_t flag) {
    const std::size_t N = profile.size() / 2;
    if (N < 3) {
        detail::make_empty(out);
        return out;
    }
    // A side stores N points on its own corner and N - 2 on the next one; the two axis points
    // coincide for both corners and are stored once.
    const std::size_t H = 2 * N - 2;
    std::vector<double> v;
    v.reserve(3 * (8 * N - 8));
    const auto put = [&](int corner, std::size_t i) {
        const double px = profile[2 * i];
        const double py = profile[2 * i + 1];
        switch (corner) {
            case 0:
                v.insert(v.end(), {-px, py, -px});
                break;
            case 1:
                v.insert(v.end(), {-px, py, px});
                break;
            case 2:
                v.insert(v.end(), {px, py, px});
                break;
            default:
                v.insert(v.end(), {px, py, -px});
                break;
        }
    };
    for (int s = 0; s < 4; ++s) {
        const std::size_t full_start = v.size();
        for (std::size_t i = 0; i < N; ++i) put(s, i);
        // The first point then becomes a base corner instead of the base centre, which lets a
        // single quad cover the base.
        if (flag == 0) {  // flat base: p0 replaced by p1
            for (std::size_t c = 0; c < 3; ++c) v[full_start + c] = v[full_start + 3 + c];
        }
        for (std::size_t i = 1; i + 1 < N; ++i) put((s + 1) % 4, i);
    }
    const auto F = [H](std::size_t s, std::size_t i) { return static_cast<std::int32_t>(s * H + i); };
    // Here i runs from 1 to N - 2. With N = 4, H is 6 and I(0, 1) is 4, just after the four full
    // points.
    const auto I = [H, N](std::size_t s, std::size_t i) { return static_cast<std::int32_t>(s * H + N + i - 1); };
    std::vector<std::int32_t> sizes;
    std::vector<std::int32_t> indices;
    std::vector<std::int32_t> groups;
    const auto face = [&](std::initializer_list<std::int32_t> corners, std::int32_t group) {
        sizes.push_back(static_cast<std::int32_t>(corners.size()));
        indices.insert(indices.end(), corners);
        groups.push_back(group);
    };
    if (flag == 0) face({F(0, 0), F(3, 0), F(2, 0), F(1, 0)}, 0);
    for (std::size_t s = 0; s < 4; ++s) {
        const auto g = static_cast<std::int32_t>(flag == 0 ? s + 1 : s);
        if (flag != 0) face({F(s, 0), I(s, 1), F(s, 1)}, g);
        // Adding 4 on the left avoids subtracting from an unsigned N, which would wrap for N = 3,
        // where a side has no quads.
        for (std::size_t j = 0; j + 4 <= N; ++j) face({F(s, j + 1), I(s, j + 1), I(s, j + 2), F(s, j + 2)}, g);
        face({F(s, N - 1), F(s, N - 2), I(s, N - 2)}, g);
    }
    std::vector<std::int32_t> faces{static_cast<std::int32_t>(sizes.size())};
    faces.insert(faces.end(), sizes.begin(), sizes.end());
    faces.insert(faces.end(), indices.begin(), indices.end());
    detail::make_counted_mesh(out, std::move(v), std::move(faces));
    // One entry per face, in the order of the sizes: the base is group 0 and the sides 1 to 4, or
    // the sides are 0 to 3 without a base.
    out.G = std::move(groups);
    return out;
}

namespace {

// Profile (0, -.5), the a + 1 points of the Bezier curve Q0 -> Q1 -> Q2,
// (0, .5), swept round the square; fewer than one segment, or a count
// beyond the size budget, gives the empty MSH.
MSH& sweep_rounded_profile(MSH& out, std::int32_t a, double q0x, double q0y, double q1x, double q1y, double q2x,
                           double q2y, std::uint8_t flag) {
    if (a < 1 || a > max_generated_vertices ||
        !within_budget(8 * (std::int64_t{a} + 3), 5 * 4 * (std::int64_t{a} + 3))) {
        detail::make_empty(out);
        return out;
    }
    std::vector<double> profile;
    profile.reserve(2 * (static_cast<std::size_t>(a) + 3));
    profile.insert(profile.end(), {0, -0.5});
    // Repeated linear interpolation: a point on each leg, then one between them. t = 0 gives Q0
    // and t = 1 gives Q2, so the curve joins the straight parts at both ends.
    for (std::int32_t m = 0; m <= a; ++m) {
        const double t = static_cast<double>(m) / a;
        const double ax = (q1x - q0x) * t + q0x;
        const double ay = (q1y - q0y) * t + q0y;
        const double bx = (q2x - q1x) * t + q1x;
        const double by = (q2y - q1y) * t + q1y;
        profile.insert(profile.end(), {(bx - ax) * t + ax, (by - ay) * t + ay});
    }
    profile.insert(profile.end(), {0, 0.5});
    return sweep_square_section(out, profile, flag);
}

}  // namespace

// Q0 and Q2 both lie at distance r from the base corner (-0.5, -0.5), one along the base and one
// up the flank, whose direction is (0.5, 1).
MSH& make_rounded_pyramid(MSH& out, std::int32_t a, double r) {
    const double f = r / 1.118033988749895;
    return sweep_rounded_profile(out, a, -0.5 + r, -0.5, -0.5, -0.5, -0.5 + f / 2, -0.5 + f, 0);
}

// The rounded corner is the waist at (-0.5, 0), with Q0 and Q2 at distance r below and above it.
// For g = 0.2 they are (-0.4, -0.1) and (-0.4, 0.1), and the curve's midpoint is (-0.45, 0).
MSH& make_rounded_diamond(MSH& out, std::int32_t a, double r) {
    const double g = r / 0.7071067811865476;
    return sweep_rounded_profile(out, a, -0.5 + g / 2, -g / 2, -0.5, 0, -0.5 + g / 2, g / 2, 1);
}

}  // namespace PRIM
