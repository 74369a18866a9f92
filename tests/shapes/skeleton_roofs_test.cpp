// Inset rings and straight-line skeleton roofs: the roof faces of squares,
// rectangles, triangles and a notched outline, self-intersection, the inset
// search, the assembled roof solids with their volumes, lists and scaling,
// and outlines that cannot be roofed.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "csg/csg_fixtures.h"
#include "primitives/mesh_checks.h"
#include "shapes/geom_2d.h"
#include "shapes/roofs.h"

namespace {

using GEOM::internal_2D::compute_inset_rings;
using GEOM::internal_2D::has_self_intersection;
using GEOM::internal_2D::max_simple_inset;
using GEOM::internal_2D::RoofFaces;

const std::vector<double> unit_square = {0, 0, 1, 0, 1, 1, 0, 1};
const std::vector<double> rectangle = {0, 0, 2, 0, 2, 1, 0, 1};
const std::vector<double> notched = {0, 0, 4, 0, 4, 2, 2.2, 2, 2, 0.5, 1.8, 2, 0, 2};

void expect_point(const std::vector<double>& face, std::size_t corner, double x, double h, double y,
                  const std::string& name) {
    ASSERT_GE(face.size(), 3 * corner + 3) << name;
    EXPECT_NEAR(face[3 * corner], x, 1e-12) << name << " corner " << corner;
    EXPECT_NEAR(face[3 * corner + 1], h, 1e-12) << name << " corner " << corner;
    EXPECT_NEAR(face[3 * corner + 2], y, 1e-12) << name << " corner " << corner;
}

TEST(InsetRings, SquareRectangleAndTriangle) {
    // Square: one triangle per edge from (P[i+1], 0), (P[i], 0) to the apex.
    RoofFaces square = compute_inset_rings(unit_square);
    ASSERT_EQ(square.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        ASSERT_EQ(square[i].size(), 1u) << i;
        ASSERT_EQ(square[i][0].size(), 9u) << i;
        const std::size_t j = (i + 1) % 4;
        expect_point(square[i][0], 0, unit_square[2 * j], 0, unit_square[2 * j + 1], "square");
        expect_point(square[i][0], 1, unit_square[2 * i], 0, unit_square[2 * i + 1], "square");
        expect_point(square[i][0], 2, 0.5, 0.5, 0.5, "square apex");
    }

    // Rectangle: quads on the long edges up to the ridge, triangles on the short ones.
    RoofFaces rect = compute_inset_rings(rectangle);
    ASSERT_EQ(rect.size(), 4u);
    ASSERT_EQ(rect[0].size(), 1u);
    ASSERT_EQ(rect[0][0].size(), 12u);
    expect_point(rect[0][0], 2, 0.5, 0.5, 0.5, "bottom quad");
    expect_point(rect[0][0], 3, 1.5, 0.5, 0.5, "bottom quad");
    ASSERT_EQ(rect[1].size(), 1u);
    EXPECT_EQ(rect[1][0].size(), 9u);
    ASSERT_EQ(rect[2].size(), 1u);
    ASSERT_EQ(rect[2][0].size(), 12u);
    expect_point(rect[2][0], 2, 1.5, 0.5, 0.5, "top quad");
    expect_point(rect[2][0], 3, 0.5, 0.5, 0.5, "top quad");
    EXPECT_EQ(rect[3][0].size(), 9u);

    // Triangle of unit size: three faces meeting at the incentre, at the inradius.
    const std::vector<double> triangle = {0, 0, 1, 0, 0.3, 0.8};
    const double a = std::hypot(1 - 0.3, 0.8);  // opposite point 0
    const double b = std::hypot(0.3, 0.8);      // opposite point 1
    const double c = 1;                         // opposite point 2
    const double p = a + b + c;
    const double ix = (a * 0 + b * 1 + c * 0.3) / p;
    const double iy = (a * 0 + b * 0 + c * 0.8) / p;
    const double r = 0.8 / p;  // area 0.4 = r p / 2
    RoofFaces tri = compute_inset_rings(triangle);
    ASSERT_EQ(tri.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        ASSERT_EQ(tri[i].size(), 1u);
        ASSERT_EQ(tri[i][0].size(), 9u);
        expect_point(tri[i][0], 2, ix, r, iy, "incentre");
    }

    EXPECT_TRUE(compute_inset_rings({}).empty());
}

TEST(InsetRings, SelfIntersectionAndInsetSearch) {
    EXPECT_FALSE(has_self_intersection({0, 0, 1, 0, 0, 1}));
    EXPECT_TRUE(has_self_intersection({0, 0, 1, 1, 1, 0, 0, 1}));
    EXPECT_FALSE(has_self_intersection(unit_square));
    EXPECT_FALSE(has_self_intersection(notched));
    // A touch at an end counts: a point resting on a non-neighbouring edge.
    EXPECT_TRUE(has_self_intersection({0, 0, 4, 0, 4, 2, 2, 0, 0, 2}));

    EXPECT_EQ(max_simple_inset({0, 0, 1, 0, 1, 0, 1, 1, 0, 1}), 0);  // a zero-length edge
    EXPECT_EQ(max_simple_inset({}), 0);
    EXPECT_NEAR(max_simple_inset(unit_square), 0.5, 1e-13);
    EXPECT_LT(max_simple_inset(unit_square), 0.5);
    EXPECT_NEAR(max_simple_inset(notched), 0.5 / (1 + 1 / std::sin(std::atan(0.2 / 1.5))), 1e-12);

    // An edge a billionth of the longest: the search is capped and ends promptly
    // with a safe, positive inset.
    const std::vector<double> sliver = {0, 0, 1, 0, 1, 1, 1e-9, 1, 0, 1};
    const double d = max_simple_inset(sliver);
    EXPECT_GT(d, 0);
    EXPECT_LT(d, 0.5);
}

// The notch corner comes to rest on the rising bottom edge: the ring is cut
// into two pieces roofed on their own from that height.
TEST(InsetRings, NotchedOutlineSplitsIntoTwoRoofs) {
    const RoofFaces roof = compute_inset_rings(notched);
    ASSERT_EQ(roof.size(), 7u);
    const double first = 0.5 / (1 + 1 / std::sin(std::atan(0.2 / 1.5)));
    EXPECT_NEAR(first, 0.05837, 1e-5);
    // Entry 0: the first band's quad, then faces of both pieces.
    ASSERT_GE(roof[0].size(), 3u);
    ASSERT_EQ(roof[0][0].size(), 12u);
    EXPECT_NEAR(roof[0][0][7], first, 1e-12);
    bool left = false;
    bool right = false;
    for (std::size_t f = 1; f < roof[0].size(); ++f) {
        for (std::size_t v = 1; v < roof[0][f].size(); v += 3) EXPECT_GE(roof[0][f][v], first - 1e-12);
        const double x = roof[0][f][0];
        (x < 2 ? left : right) = true;
    }
    EXPECT_TRUE(left);
    EXPECT_TRUE(right);
    // Every face stays over the outline, no point higher than the largest inscribed square allows.
    for (const auto& entry : roof) {
        for (const auto& face : entry) {
            for (std::size_t v = 0; v + 2 < face.size(); v += 3) {
                EXPECT_GE(face[v], -1e-12);
                EXPECT_LE(face[v], 4 + 1e-12);
                EXPECT_LE(face[v + 1], 1 + 1e-12);
                EXPECT_FALSE(std::isnan(face[v + 1]));
            }
        }
    }
}

TEST(InsetRings, SelfIntersectingOutlineGivesFlatFaces) {
    const std::vector<double> bow_tie = {0, 0, 1, 1, 1, 0, 0, 1};
    const RoofFaces roof = compute_inset_rings(bow_tie);
    ASSERT_EQ(roof.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        ASSERT_EQ(roof[i].size(), 1u);
        ASSERT_EQ(roof[i][0].size(), 12u);
        const std::size_t j = (i + 1) % 4;
        expect_point(roof[i][0], 0, bow_tie[2 * j], 0, bow_tie[2 * j + 1], "bow-tie");
        expect_point(roof[i][0], 1, bow_tie[2 * i], 0, bow_tie[2 * i + 1], "bow-tie");
        expect_point(roof[i][0], 2, bow_tie[2 * i], 0, bow_tie[2 * i + 1], "bow-tie");
        expect_point(roof[i][0], 3, bow_tie[2 * j], 0, bow_tie[2 * j + 1], "bow-tie");
    }
}

SHP outline(const std::vector<double>& points, std::uint8_t convex) { return SHP::init(points, 2, 1, convex); }

void expect_closed_volume(const MSH& m, double volume, const std::string& name) {
    EXPECT_EQ(MESH_CHECKS::closed_manifold_problem(m), "") << name;
    EXPECT_NEAR(MESH_CHECKS::signed_volume(m), volume, 1e-9) << name;
}

TEST(SkeletonRoof, ConvexOutlinesAreClosedWithTheirVolumes) {
    struct Case {
        std::string name;
        std::vector<double> points;
        double volume;
    };
    const std::vector<Case> cases = {
        {"unit square", unit_square, 1.0 / 6},
        {"2 by 1 rectangle", rectangle, 5.0 / 12},
        {"shifted 10 by 10 square", {5, 5, 15, 5, 15, 15, 5, 15}, 1000.0 / 6},
        {"regular hexagon",
         {1, 0, 0.5, std::sqrt(0.75), -0.5, std::sqrt(0.75), -1, 0, -0.5, -std::sqrt(0.75), 0.5, -std::sqrt(0.75)},
         // pyramid over the hexagon: area (3 sqrt3 / 2) times the apothem / 3
         (3 * std::sqrt(3.0) / 2) * std::sqrt(0.75) / 3},
    };
    for (const Case& c : cases) {
        const MSH roof = GEOM::straight_line_skeleton_roof(outline(c.points, 1));
        expect_closed_volume(roof, c.volume, c.name);
    }

    const MSH square = GEOM::straight_line_skeleton_roof(outline(unit_square, 1));
    EXPECT_EQ(square.T, 0);
    EXPECT_EQ(square.I[0], 5);
    EXPECT_EQ(square.I[1], 4);  // the base quad, facing -y
    EXPECT_EQ(square.F, (std::vector<std::int32_t>{0, 1, 2, 3, 4}));
    EXPECT_EQ(square.G, (std::vector<std::int32_t>{0, 1, 1, 1, 1}));
    EXPECT_NEAR(MESH_CHECKS::span(square, 1).second, 0.5, 1e-12);

    // Without the convex flag: two base triangles, the same roof, no drop line.
    testing::internal::CaptureStdout();
    const MSH split = GEOM::straight_line_skeleton_roof(outline(unit_square, 0));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(split.I[0], 6);
    EXPECT_EQ(split.F, (std::vector<std::int32_t>{0, 0, 1, 2, 3, 4}));
    expect_closed_volume(split, 1.0 / 6, "square as non-convex");

    // Edge groups: the roof faces of edge i carry its group + 1.
    SHP grouped = outline(unit_square, 1);
    grouped.G = {4, 5, 6};  // shorter than the edges: 1 past its end
    EXPECT_EQ(GEOM::straight_line_skeleton_roof(grouped).G, (std::vector<std::int32_t>{0, 5, 6, 7, 1}));
}

TEST(SkeletonRoof, NonConvexOutlinesAreClosed) {
    const std::vector<std::pair<std::string, std::vector<double>>> cases = {
        {"L shape", {0, 0, 2, 0, 2, 1, 1, 1, 1, 2, 0, 2}},
        {"T shape", {0, 0, 3, 0, 3, 1, 2, 1, 2, 3, 1, 3, 1, 1, 0, 1}},
        {"notched", notched},
    };
    for (const auto& [name, points] : cases) {
        testing::internal::CaptureStdout();
        const MSH roof = GEOM::straight_line_skeleton_roof(outline(points, 0));
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << name;
        // Pieces roofed on their own meet the band below them at T-junctions.
        EXPECT_EQ(CSGTEST::closed_and_oriented(roof), "") << name;
        EXPECT_GT(MESH_CHECKS::signed_volume(roof), 0) << name;
    }
}

TEST(SkeletonRoof, SizedForms) {
    const SHP square = outline(unit_square, 1);
    struct Case {
        std::string name;
        MSH roof;
        double base;
        double top;
        double volume;  // signed: reversed faces give a negative volume
    };
    const std::vector<Case> cases = {
        {"to height 2", GEOM::straight_line_skeleton_roof_to_height(square, 2), 0, 2, 2.0 / 3},
        {"to height -1", GEOM::straight_line_skeleton_roof_to_height(square, -1), -1, 0, 1.0 / 3},
        {"between 1 and 3", GEOM::straight_line_skeleton_roof_between(square, 1, 3), 1, 3, 2.0 / 3},
        {"between 3 and 1", GEOM::straight_line_skeleton_roof_between(square, 3, 1), 1, 3, 2.0 / 3},
    };
    for (const Case& c : cases) {
        const auto [lo, hi] = MESH_CHECKS::span(c.roof, 1);
        EXPECT_NEAR(lo, c.base, 1e-12) << c.name;
        EXPECT_NEAR(hi, c.top, 1e-12) << c.name;
        // Hanging or inverted roofs are reversed, so they stay outward.
        expect_closed_volume(c.roof, c.volume, c.name);
    }
}

TEST(SkeletonRoof, OutlinesThatCannotBeRoofed) {
    // Open, empty, non-plane, too few points, all points in one place.
    SHP open = SHP::init(unit_square, 2, 0, 0);
    EXPECT_TRUE(GEOM::straight_line_skeleton_roof(open).V.empty());
    EXPECT_TRUE(GEOM::straight_line_skeleton_roof(SHP{}).V.empty());
    EXPECT_TRUE(GEOM::straight_line_skeleton_roof(SHP::init({0, 0, 0, 1, 0, 0, 1, 1, 0}, 3, 1, 0)).V.empty());
    EXPECT_TRUE(GEOM::straight_line_skeleton_roof(outline({0, 0, 1, 1}, 0)).V.empty());
    const SHP point = outline({2, 3, 2, 3, 2, 3, 2, 3}, 0);
    EXPECT_TRUE(GEOM::straight_line_skeleton_roof(point).V.empty());
    EXPECT_TRUE(GEOM::straight_line_skeleton_roof_to_height(point, 2).V.empty());

    // A flat roof (the bow-tie's faces lie at height 0) is not scaled into
    // NaN: left as it is, and lifted by the between form.
    SHP bow_tie = SHP::init({0, 0, 1, 1, 1, 0, 0, 1}, 2, 0, 0);
    bow_tie.closed = 1;
    bow_tie.convex = 1;
    const MSH flat = GEOM::straight_line_skeleton_roof_to_height(bow_tie, 2);
    ASSERT_FALSE(flat.V.empty());
    for (double v : flat.V) EXPECT_TRUE(std::isfinite(v));
    EXPECT_EQ(MESH_CHECKS::span(flat, 1).second, 0);
    const MSH lifted = GEOM::straight_line_skeleton_roof_between(bow_tie, 1, 4);
    EXPECT_EQ(MESH_CHECKS::span(lifted, 1).first, 1);
    EXPECT_EQ(MESH_CHECKS::span(lifted, 1).second, 1);
}

// A self-touching outline clips into fewer than n - 2 base triangles: the
// face list stays well formed, with F and G entries per face.
TEST(SkeletonRoof, SelfTouchingOutlineKeepsAWellFormedFaceList) {
    const SHP touching = outline({0, 0, 2, 0, 2, 2, 1, 0, 0, 2}, 0);
    testing::internal::CaptureStdout();
    const MSH roof = GEOM::straight_line_skeleton_roof(touching);
    testing::internal::GetCapturedStdout();
    ASSERT_FALSE(roof.I.empty());
    const auto faces = MESH_CHECKS::faces_of(roof);
    EXPECT_EQ(faces.size(), static_cast<std::size_t>(roof.I[0]));
    EXPECT_EQ(roof.F.size(), faces.size());
    EXPECT_EQ(roof.G.size(), faces.size());
    for (const auto& f : faces) {
        for (std::int32_t v : f) EXPECT_LT(static_cast<std::size_t>(v), roof.V.size() / 3);
    }
}

}  // namespace

namespace {

// Random outlines, star-shaped about the origin (so simple), non-convex.
TEST(SkeletonRoof, RandomStarOutlinesAreClosed) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> radius(0.5, 1.0);
    for (int trial = 0; trial < 60; ++trial) {
        const int n = 5 + trial;
        std::vector<double> p;
        for (int i = 0; i < n; ++i) {
            const double a = 2 * std::numbers::pi * i / n;
            const double r = radius(random);
            p.insert(p.end(), {r * std::cos(a), r * std::sin(a)});
        }
        // Sliver faces a ten-millionth across may be dropped (with the drop
        // line): welding at 1e-6 closes what they leave.
        testing::internal::CaptureStdout();
        const MSH roof = GEOM::straight_line_skeleton_roof(SHP::init(p, 2, 1, 0));
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(CSGTEST::closed_and_oriented(roof, 1e-6), "") << trial;
        EXPECT_GT(MESH_CHECKS::signed_volume(roof), 0) << trial;
    }
}

}  // namespace
