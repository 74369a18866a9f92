// Boxes whose upper part narrows from the shoulder rectangle to a smaller
// top rectangle, a ridge or a point: flat faces (taper top) or strips along
// elliptical or quadratic Bezier corner curves (round and Bezier tops).

#include <algorithm>
#include <array>
#include <cmath>

#include "primitives/generator_support.h"
#include "primitives/prim.h"

namespace PRIM {
namespace {

using Point = std::array<double, 3>;
constexpr double threshold = detail::size_threshold;

// The derived quantities shared by both generators.
struct TopBox {
    double hw, hd, yb, ys, yt;
    double X0, X1, Z0, Z1;  // the top rectangle
    double cx, cz;          // top centre, W * tx and D * tz
    bool walls;             // |ys - yb| > threshold
    bool z_extent;          // sz' > threshold
    bool x_extent;          // sx' > threshold
    bool top_face() const { return z_extent && x_extent; }
};

TopBox derive(double W, double D, double yb, double ys, double yt, double sx, double sz, double tx, double tz) {
    TopBox b{};
    b.hw = W / 2;
    b.hd = D / 2;
    b.yb = yb;
    b.ys = ys;
    b.yt = yt;
    const double sxc = std::max(0.0, sx);
    const double szc = std::max(0.0, sz);
    b.X0 = W * tx - b.hw * sxc;
    b.X1 = W * tx + b.hw * sxc;
    b.Z0 = D * tz - b.hd * szc;
    b.Z1 = D * tz + b.hd * szc;
    b.cx = W * tx;
    b.cz = D * tz;
    b.walls = std::fabs(ys - yb) > threshold;
    b.z_extent = szc > threshold;
    b.x_extent = sxc > threshold;
    return b;
}

// Vertices and face sizes as they are emitted; the corners are appended in
// emission order unless a strip appends its own.
struct Builder {
    std::vector<double> V;
    std::vector<std::int32_t> sizes;
    std::vector<std::int32_t> corners;
    std::vector<std::int32_t> groups;

    std::int32_t vertex_count() const { return static_cast<std::int32_t>(V.size() / 3); }
    std::int32_t add_vertex(const Point& p) {
        V.insert(V.end(), p.begin(), p.end());
        return vertex_count() - 1;
    }
    // A face with its own vertices, corners in the given order.
    void add_face(std::initializer_list<Point> points, std::int32_t group) {
        for (const Point& p : points) corners.push_back(add_vertex(p));
        sizes.push_back(static_cast<std::int32_t>(points.size()));
        groups.push_back(group);
    }
    void finish(MSH& out) {
        std::vector<std::int32_t> list;
        list.reserve(1 + sizes.size() + corners.size());
        list.push_back(static_cast<std::int32_t>(sizes.size()));
        list.insert(list.end(), sizes.begin(), sizes.end());
        list.insert(list.end(), corners.begin(), corners.end());
        detail::make_counted_mesh(out, std::move(V), std::move(list));
        out.G = std::move(groups);
    }
};

// Bottom face and the four box walls; returns the next free group number.
std::int32_t add_base(Builder& m, const TopBox& b) {
    const double hw = b.hw, hd = b.hd, yb = b.yb, ys = b.ys;
    m.add_face({Point{-hw, yb, -hd}, Point{hw, yb, -hd}, Point{hw, yb, hd}, Point{-hw, yb, hd}}, 0);
    if (!b.walls) return 1;
    m.add_face({Point{-hw, yb, -hd}, Point{-hw, yb, hd}, Point{-hw, ys, hd}, Point{-hw, ys, -hd}}, 1);
    m.add_face({Point{hw, yb, -hd}, Point{hw, ys, -hd}, Point{hw, ys, hd}, Point{hw, yb, hd}}, 2);
    m.add_face({Point{-hw, yb, -hd}, Point{-hw, ys, -hd}, Point{hw, ys, -hd}, Point{hw, yb, -hd}}, 3);
    m.add_face({Point{-hw, yb, hd}, Point{hw, yb, hd}, Point{hw, ys, hd}, Point{-hw, ys, hd}}, 4);
    return 5;
}

void add_top(Builder& m, const TopBox& b, std::int32_t group) {
    if (!b.top_face()) return;
    m.add_face({Point{b.X0, b.yt, b.Z0}, Point{b.X0, b.yt, b.Z1}, Point{b.X1, b.yt, b.Z1}, Point{b.X1, b.yt, b.Z0}},
               group);
}

// One strip between two corner curves a and b, vertices alternating
// a[0], b[0], a[1], b[1], ...; without `full_end` the last vertex b[n] is
// left out and the strip ends in a triangle.
void add_strip(Builder& m, const std::vector<Point>& a, const std::vector<Point>& b, bool full_end,
               std::int32_t group) {
    const auto n = static_cast<std::int32_t>(a.size()) - 1;
    const std::int32_t base = m.vertex_count();
    for (std::int32_t k = 0; k <= n; ++k) {
        m.add_vertex(a[static_cast<std::size_t>(k)]);
        if (k < n || full_end) m.add_vertex(b[static_cast<std::size_t>(k)]);
    }
    const std::int32_t quads = full_end ? n : n - 1;
    for (std::int32_t i = 0; i < quads; ++i) {
        m.corners.insert(m.corners.end(), {base + 2 * i, base + 2 * i + 2, base + 2 * i + 3, base + 2 * i + 1});
        m.sizes.push_back(4);
        m.groups.push_back(group);
    }
    if (!full_end) {
        m.corners.insert(m.corners.end(), {base + 2 * n - 2, base + 2 * n, base + 2 * n - 1});
        m.sizes.push_back(3);
        m.groups.push_back(group);
    }
}

// Corner curve of n + 1 points from shoulder corner S to top corner T.
std::vector<Point> corner_curve(const Point& S, const Point& T, std::int32_t n, bool bezier, double ys, double yt) {
    std::vector<Point> curve(static_cast<std::size_t>(n) + 1);
    for (std::int32_t k = 0; k <= n; ++k) {
        const double t = static_cast<double>(k) / static_cast<double>(n);
        Point p;
        if (!bezier) {
            const double theta = (1 - t) * 90 * detail::degrees_to_radians;
            const double s = std::sin(theta);
            p = {T[0] + (S[0] - T[0]) * s, ys + (yt - ys) * std::cos(theta), T[2] + (S[2] - T[2]) * s};
        } else {
            const Point P = {S[0], yt, S[2]};
            for (std::size_t c = 0; c < 3; ++c) {
                const double l0 = S[c] + t * (P[c] - S[c]);
                const double l1 = P[c] + t * (T[c] - P[c]);
                p[c] = l0 + t * (l1 - l0);
            }
        }
        curve[static_cast<std::size_t>(k)] = p;
    }
    return curve;
}

}  // namespace

MSH& make_taper_top_box(MSH& out, double W, double D, double yb, double ys, double yt, double sx, double sz, double tx,
                        double tz) {
    const TopBox b = derive(W, D, yb, ys, yt, sx, sz, tx, tz);
    Builder m;
    std::int32_t group = add_base(m, b);
    const double hw = b.hw, hd = b.hd;
    if (b.z_extent) {
        m.add_face({Point{-hw, ys, -hd}, Point{-hw, ys, hd}, Point{b.X0, yt, b.Z1}, Point{b.X0, yt, b.Z0}}, group++);
        m.add_face({Point{hw, ys, -hd}, Point{b.X1, yt, b.Z0}, Point{b.X1, yt, b.Z1}, Point{hw, ys, hd}}, group++);
    } else {
        m.add_face({Point{-hw, ys, -hd}, Point{-hw, ys, hd}, Point{b.X0, yt, b.cz}}, group++);
        m.add_face({Point{hw, ys, -hd}, Point{b.X1, yt, b.cz}, Point{hw, ys, hd}}, group++);
    }
    if (b.x_extent) {
        m.add_face({Point{-hw, ys, -hd}, Point{b.X0, yt, b.Z0}, Point{b.X1, yt, b.Z0}, Point{hw, ys, -hd}}, group++);
        m.add_face({Point{-hw, ys, hd}, Point{hw, ys, hd}, Point{b.X1, yt, b.Z1}, Point{b.X0, yt, b.Z1}}, group++);
    } else {
        m.add_face({Point{-hw, ys, -hd}, Point{b.cx, yt, b.Z0}, Point{hw, ys, -hd}}, group++);
        m.add_face({Point{-hw, ys, hd}, Point{hw, ys, hd}, Point{b.cx, yt, b.Z1}}, group++);
    }
    add_top(m, b, group);
    m.finish(out);
    return out;
}

MSH& make_round_top_box(MSH& out, std::int32_t n, std::uint8_t bezier, double W, double D, double yb, double ys,
                        double yt, double sx, double sz, double tx, double tz) {
    if (n < 2) return make_taper_top_box(out, W, D, yb, ys, yt, sx, sz, tx, tz);
    // Four strips of at most 2n + 2 vertices and n faces each.
    const std::int64_t strip_vertices = 4 * (2 * std::int64_t{n} + 2) + 24;
    const std::int64_t entries = 1 + 6 + 4 * std::int64_t{n} * 5 + 24;
    if (!within_budget(strip_vertices, entries)) {
        detail::make_empty(out);
        return out;
    }
    const TopBox b = derive(W, D, yb, ys, yt, sx, sz, tx, tz);
    const double hw = b.hw, hd = b.hd;
    const bool arc = bezier == 0;
    const auto curve = [&](const Point& S, const Point& T) { return corner_curve(S, T, n, !arc, ys, yt); };
    const std::vector<Point> C1 = curve({-hw, ys, -hd}, {b.X0, yt, b.Z0});
    const std::vector<Point> C2 = curve({-hw, ys, hd}, {b.X0, yt, b.Z1});
    const std::vector<Point> C3 = curve({hw, ys, -hd}, {b.X1, yt, b.Z0});
    const std::vector<Point> C4 = curve({hw, ys, hd}, {b.X1, yt, b.Z1});

    Builder m;
    std::int32_t group = add_base(m, b);
    // The two ends share one group when the top has a z extent; the two
    // sides share one when it has an x extent.
    const std::int32_t end_minus = group++;
    const std::int32_t end_plus = b.z_extent ? end_minus : group++;
    add_strip(m, C2, C1, b.z_extent, end_minus);
    add_strip(m, C3, C4, b.z_extent, end_plus);
    const std::int32_t side_minus = group++;
    const std::int32_t side_plus = b.x_extent ? side_minus : group++;
    add_strip(m, C1, C3, b.x_extent, side_minus);
    add_strip(m, C4, C2, b.x_extent, side_plus);
    add_top(m, b, group);
    m.finish(out);
    return out;
}

}  // namespace PRIM
