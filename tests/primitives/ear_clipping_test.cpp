// Ear clipping: candidate order, orientation, blocking points and the
// fix-up of triangles that uncut points lie on.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "primitives/polygon_2d.h"

namespace {

using GEOM::internal_2D::tesselate_by_ear_clipping;
using Triangles = std::vector<std::int32_t>;

// Twice the signed area of triangle t of the list over the points.
double twice_area(const std::vector<double>& p, const Triangles& t, std::size_t k) {
    const auto x = [&p](std::int32_t i) { return p[2 * static_cast<std::size_t>(i)]; };
    const auto y = [&p](std::int32_t i) { return p[2 * static_cast<std::size_t>(i) + 1]; };
    const std::int32_t a = t[3 * k], b = t[3 * k + 1], c = t[3 * k + 2];
    return (x(b) - x(a)) * (y(c) - y(a)) - (y(b) - y(a)) * (x(c) - x(a));
}

// n - 2 counter-clockwise triangles whose areas add up to the outline's.
void expect_complete_cover(const std::vector<double>& p, const std::string& name, double tolerance = 1e-12) {
    const Triangles t = tesselate_by_ear_clipping(p);
    const std::size_t n = p.size() / 2;
    ASSERT_EQ(t.size(), 3 * (n - 2)) << name;
    double total = 0;
    for (std::size_t k = 0; k < t.size() / 3; ++k) {
        EXPECT_GT(twice_area(p, t, k), 0) << name;
        total += twice_area(p, t, k);
    }
    double outline = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t j = (i + 1) % n;
        outline += p[2 * i] * p[2 * j + 1] - p[2 * j] * p[2 * i + 1];
    }
    EXPECT_NEAR(total, std::fabs(outline), tolerance) << name;
}

struct Case {
    std::string name;
    std::vector<double> points;
    Triangles expected;
};

// The exact triangles, in order, that the clipping gives.
TEST(EarClipping, TrianglesInCandidateOrder) {
    const std::vector<Case> cases = {
        {"counter-clockwise square", {0, 0, 1, 0, 1, 1, 0, 1}, {3, 0, 1, 1, 2, 3}},
        {"clockwise square", {0, 1, 1, 1, 1, 0, 0, 0}, {0, 3, 2, 2, 1, 0}},
        {"clockwise triangle", {0, 0, 0, 1, 1, 0}, {0, 2, 1}},
        {"collinear points", {0, 0, 1, 0, 2, 0, 3, 0}, {}},
        {"two points", {0, 0, 1, 1}, {}},
        {"squares touching at a corner", {0, 0, 1, 0, 1, 1, 2, 1, 2, 2, 1, 2, 1, 1, 0, 1}, {7, 0, 1, 3, 4, 5}},
        {"self-overlapping outline, one point on a clipped edge",
         {2, 0, 1, 1, 3, 1, 0, 1, 0, 2},
         {2, 1, 0, 0, 1, 3, 1, 4, 3}},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        const Triangles t = tesselate_by_ear_clipping(c.points);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << c.name;
        EXPECT_EQ(t, c.expected) << c.name;
    }
}

// A trailing odd value is ignored; a point on an edge gives a full cover.
TEST(EarClipping, CoversSimplePolygonsCounterClockwise) {
    const std::vector<std::vector<double>> polygons = {
        {0, 0, 0.5, 0, 1, 0, 1, 1, 0, 1},  // extra point on an edge
        {0, 0, 2, 0, 2, 2, 1, 1, 0, 2},    // reflex corner
        {0, -0.5, -0.5, -0.5, -0.5, -0.25, -0.25, -0.25, -0.25, 0.25, -0.5, 0.25, -0.5, 0.5, 0, 0.5},
        {0, 0, 1, 0, 1, 1, 0, 1, 7},  // stray last value
    };
    for (std::size_t p = 0; p < polygons.size(); ++p)
        expect_complete_cover(polygons[p], "polygon " + std::to_string(p));
}

// A point at the same place as a corner, under another index, blocks every
// candidate that has the copy inside or on it: of the square whose first
// point is repeated at the end only the ear (1, 2, 3) is cut.
TEST(EarClipping, CoincidentPointBlocksCandidates) {
    EXPECT_EQ(tesselate_by_ear_clipping({0, 0, 4, 0, 4, 4, 0, 4, 0, 0}), (Triangles{1, 2, 3}));
}

// Two uncut points (1 and 2) on one clipped triangle's edge: the triangle
// is reported once and left out; the others are kept.
TEST(EarClipping, SeveralPointsOnOneTriangleAreReported) {
    testing::internal::CaptureStdout();
    const Triangles t = tesselate_by_ear_clipping({3, 0, 2, 1, 1.5, 1.5, 4, 1, 0, 1, 0, 3});
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "TODO: GEOM::internal_2D::_manually_resolve_ear_clipping_tesselation_t_junctions(...) : "
              "MULTIPLE-CASE-HANDLING IS UNIMPLEMENTED!\n");
    EXPECT_EQ(t, (Triangles{3, 2, 1, 3, 1, 0}));
}

// Random simple outlines, in both orientations, are cut completely: n - 2
// counter-clockwise triangles over the outline's own points whose areas add
// up to the outline's area.
TEST(EarClipping, RandomSimplePolygonsAreCoveredCompletely) {
    std::mt19937 random(20261214);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<std::vector<double>> polygons;
    for (int k = 0; k < 40; ++k) {
        // Star-shaped about the origin: sorted distinct angles, radii 0.2 to 1.2.
        const std::size_t n = 3 + static_cast<std::size_t>(unit(random) * 60);
        std::vector<double> angles;
        for (std::size_t i = 0; i < n; ++i) {
            angles.push_back((static_cast<double>(i) + 0.1 + 0.8 * unit(random)) * 2 * M_PI / static_cast<double>(n));
        }
        std::vector<double> star;
        for (double a : angles) {
            const double r = 0.2 + unit(random);
            star.push_back(r * std::cos(a));
            star.push_back(r * std::sin(a));
        }
        polygons.push_back(star);
        // Orthogonal: a skyline of columns whose neighbouring heights differ.
        const std::size_t columns = 2 + static_cast<std::size_t>(unit(random) * 20);
        std::vector<int> heights;
        for (std::size_t c = 0; c < columns; ++c) {
            int h = 1 + static_cast<int>(unit(random) * 6);
            if (!heights.empty() && h == heights.back()) h = heights.back() + 1;
            heights.push_back(h);
        }
        std::vector<double> skyline = {0, 0, static_cast<double>(columns), 0};
        for (std::size_t c = columns; c-- > 0;) {
            skyline.insert(skyline.end(), {static_cast<double>(c + 1), static_cast<double>(heights[c]),
                                           static_cast<double>(c), static_cast<double>(heights[c])});
        }
        polygons.push_back(skyline);
    }
    for (std::size_t p = 0; p < polygons.size(); ++p) {
        for (int reversed = 0; reversed < 2; ++reversed) {
            std::vector<double> points = polygons[p];
            if (reversed != 0) {
                std::vector<double> back;
                for (std::size_t i = points.size() / 2; i-- > 0;) {
                    back.insert(back.end(), {points[2 * i], points[2 * i + 1]});
                }
                points = back;
            }
            expect_complete_cover(points, "random polygon " + std::to_string(p) + (reversed != 0 ? " reversed" : ""),
                                  1e-9);
        }
    }
}

}  // namespace
