// Mitred offsets and convex hulls: the worked examples, the cases left
// open (opposite edges, zero-length edges, too few points, no points) and
// invariants on random input.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "shapes/geom_2d.h"

namespace {

using GEOM::internal_2D::convex_hull;
using GEOM::internal_2D::monotone_chain_hull;
using GEOM::internal_2D::offset_polygon;

void expect_points(const std::vector<double>& actual, const std::vector<double>& expected, const std::string& name) {
    ASSERT_EQ(actual.size(), expected.size()) << name;
    for (std::size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1e-12) << name << " at " << i;
}

struct OffsetCase {
    std::string name;
    std::vector<double> points;
    std::int32_t closed;
    double d;
    std::vector<double> expected;
};

TEST(Offset, WorkedCases) {
    const std::vector<OffsetCase> cases = {
        {"square shrinks", {0, 0, 1, 0, 1, 1, 0, 1}, 1, 0.1, {0.1, 0.1, 0.9, 0.1, 0.9, 0.9, 0.1, 0.9}},
        {"square grows", {0, 0, 1, 0, 1, 1, 0, 1}, 1, -0.1, {-0.1, -0.1, 1.1, -0.1, 1.1, 1.1, -0.1, 1.1}},
        {"open polyline: ends perpendicular to their edge",
         {0, 0, 1, 0, 1, 1},
         0,
         0.25,
         {0, 0.25, 0.75, 0.25, 0.75, 1}},
        {"open polyline with a zero-length edge",
         {0, 0, 1, 0, 1, 0, 1, 1},
         0,
         0.25,
         {0, 0.25, 0.75, 0.25, 0.75, 0.25, 0.75, 1}},
        {"closed polygon with a repeated point",
         {0, 0, 1, 0, 1, 1, 1, 1, 0, 1},
         1,
         0.1,
         {0.1, 0.1, 0.9, 0.1, 0.9, 0.9, 0.9, 0.9, 0.1, 0.9}},
        {"open polyline doubling back", {0, 0, 1, 0, 0, 0}, 0, 0.5, {0, 0.5, 1, -0.5, 0, -0.5}},
        {"one point, open: unchanged", {3, 4}, 0, 1, {3, 4}},
        {"two points, closed: unchanged", {0, 0, 1, 0}, 1, 1, {0, 0, 1, 0}},
    };
    for (const OffsetCase& c : cases) {
        std::vector<double> out;
        offset_polygon(out, c.points, c.closed, c.d);
        expect_points(out, c.expected, c.name);
    }
}

// A vertex inside a straight run moves along the common normal; a right
// angle moves by d sqrt2 along its bisector (the mitre).
TEST(Offset, RightAngleCornerMovesAlongTheBisector) {
    std::vector<double> out;
    offset_polygon(out, {0, 0, 1, 0, 2, 0, 2, 2, 0, 2}, 1, 0.3);
    EXPECT_NEAR(out[2], 1, 1e-12);
    EXPECT_NEAR(out[3], 0.3, 1e-12);
    out.erase(out.begin() + 2, out.begin() + 4);
    const double moved = std::hypot(out[2] - 2, out[3] - 0);
    EXPECT_NEAR(moved, 0.3 * std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(out[2], 1.7, 1e-12);
    EXPECT_NEAR(out[3], 0.3, 1e-12);
}

// The closing edge of an open polyline has no effect on its result.
TEST(Offset, OpenClosingEdgeHasNoEffect) {
    std::vector<double> a;
    std::vector<double> b;
    offset_polygon(a, {0, 0, 1, 0, 2, 1}, 0, 0.2);
    offset_polygon(b, {0, 0, 1, 0, 2, 1 + 0.0}, 0, 0.2);
    EXPECT_EQ(a, b);
    std::vector<double> c;
    offset_polygon(c, {5, 7, 1, 0, 2, 1}, 0, 0.2);  // only the first point differs
    EXPECT_NEAR(c[4], a[4], 1e-12);
    EXPECT_NEAR(c[5], a[5], 1e-12);
}

// Distance from (px, py) to the line through (ax, ay) with direction (dx, dy), signed left positive.
double left_distance(double px, double py, double ax, double ay, double dx, double dy) {
    return (dx * (py - ay) - dy * (px - ax)) / std::hypot(dx, dy);
}

// A small inward offset of a random convex polygon keeps every edge at distance d.
TEST(Offset, ConvexPolygonEdgesStayAtDistance) {
    std::mt19937 random(26);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int trial = 0; trial < 200; ++trial) {
        std::vector<double> cloud;
        for (int i = 0; i < 12; ++i) cloud.insert(cloud.end(), {unit(random) * 10 - 5, unit(random) * 10 - 5});
        std::vector<double> hull;
        convex_hull(hull, cloud, 2);
        const std::size_t n = hull.size() / 2;
        if (n < 3) continue;
        const double d = 0.01 * (trial % 2 == 0 ? 1 : -1);
        std::vector<double> out;
        offset_polygon(out, hull, 1, d);
        ASSERT_EQ(out.size(), hull.size());
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t j = (i + 1) % n;
            const double dx = hull[2 * j] - hull[2 * i];
            const double dy = hull[2 * j + 1] - hull[2 * i + 1];
            EXPECT_NEAR(left_distance(out[2 * i], out[2 * i + 1], hull[2 * i], hull[2 * i + 1], dx, dy), d, 1e-9);
            EXPECT_NEAR(left_distance(out[2 * j], out[2 * j + 1], hull[2 * i], hull[2 * i + 1], dx, dy), d, 1e-9);
        }
    }
}

struct HullCase {
    std::string name;
    std::vector<double> points;
    std::vector<double> expected;
};

TEST(ConvexHull, WorkedCases) {
    const std::vector<HullCase> cases = {
        {"no points", {}, {}},
        {"one point", {1, 2}, {}},
        {"two points", {3, 1, 0, 5}, {0, 5, 3, 1}},
        {"equal points", {2, 2, 2, 2, 2, 2}, {2, 2, 2, 2}},
        {"collinear points", {1, 1, 0, 0, 3, 3, 2, 2}, {0, 0, 3, 3}},
        {"square with centre and edge midpoint", {1, 1, 0.5, 0.5, 0, 1, 1, 0, 0, 0, 0.5, 0}, {0, 0, 1, 0, 1, 1, 0, 1}},
    };
    for (const HullCase& c : cases) {
        std::vector<double> out{99};
        convex_hull(out, c.points, 2);
        expect_points(out, c.expected, c.name);
    }
    // Mesh vertices: stride 3, the third coordinate ignored, a remainder dropped.
    std::vector<double> out;
    convex_hull(out, {0, 0, 9, 1, 0, 9, 1, 1, 9, 0, 1, 9, 5}, 3);
    expect_points(out, {0, 0, 1, 0, 1, 1, 0, 1}, "stride 3");
    // Separate coordinate lists.
    monotone_chain_hull(out, {0, 2, 1}, {0, 0, 2});
    expect_points(out, {0, 0, 2, 0, 1, 2}, "separate lists");
}

// On random clouds the hull is convex, counter-clockwise, starts at the
// lowest-leftmost point and contains every point.
TEST(ConvexHull, RandomCloudsGiveConvexCounterClockwiseCover) {
    std::mt19937 random(126);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    for (int trial = 0; trial < 200; ++trial) {
        std::vector<double> cloud;
        const int count = 3 + trial % 40;
        for (int i = 0; i < count; ++i) {
            // Grid-snapped coordinates make collinear and repeated points common.
            cloud.insert(cloud.end(), {std::round(unit(random) * 8) / 8, std::round(unit(random) * 8) / 8});
        }
        std::vector<double> hull;
        convex_hull(hull, cloud, 2);
        const std::size_t n = hull.size() / 2;
        ASSERT_GE(n, 2u);
        for (std::size_t i = 1; i < n; ++i) {
            EXPECT_TRUE(GEOM::internal_2D::less_xy(hull[0], hull[1], hull[2 * i], hull[2 * i + 1]));
        }
        if (n < 3) continue;
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t j = (i + 1) % n;
            const double dx = hull[2 * j] - hull[2 * i];
            const double dy = hull[2 * j + 1] - hull[2 * i + 1];
            const std::size_t k = (j + 1) % n;
            EXPECT_GT(left_distance(hull[2 * k], hull[2 * k + 1], hull[2 * i], hull[2 * i + 1], dx, dy), 0);
            for (std::size_t p = 0; p < cloud.size() / 2; ++p) {
                EXPECT_GE(left_distance(cloud[2 * p], cloud[2 * p + 1], hull[2 * i], hull[2 * i + 1], dx, dy), -1e-12);
            }
        }
    }
}

}  // namespace
