// Triangulation of a planar set's polygons (fan, tessellation, split edges)
// and the removal of collinear triangles with the split of their neighbours.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "post/planar_test_support.h"
#include "post/planar_triangulation.h"

namespace {

using PLANARTEST::flat;
using PLANARTEST::planar_mesh;
using Indices = std::vector<std::int32_t>;

// Every triangle turns counter-clockwise in XY with a positive area, uses only
// the given vertices, and together they cover `area`.
void expect_covering(const MSH& mesh, const Indices& triangles, double area) {
    ASSERT_EQ(triangles.size() % 3, 0u);
    for (std::size_t t = 0; t < triangles.size(); t += 3) {
        const Indices one(triangles.begin() + static_cast<std::ptrdiff_t>(t),
                          triangles.begin() + static_cast<std::ptrdiff_t>(t + 3));
        EXPECT_GT(PLANARTEST::triangles_area_xy(mesh.V, one), 1e-12) << "triangle " << t / 3;
    }
    EXPECT_NEAR(PLANARTEST::triangles_area_xy(mesh.V, triangles), area, 1e-12);
}

TEST(TriangulatePlanarSets, SingleTriangleIsTakenWithoutAnyTest) {
    // Collinear corners: a lone triangle is still taken as it is.
    MSH mesh = planar_mesh(flat({0, 0, 1, 0, 2, 0, 3, 0}), {{3, 1, 2}});
    EXPECT_EQ(POST::triangulate_planar_sets(mesh), (Indices{3, 1, 2}));
    mesh.I = {2, 0, 1};
    mesh.T = 3;
    EXPECT_EQ(POST::triangulate_planar_sets(mesh), (Indices{2, 0, 1}));
}

struct FanCase {
    const char* name;
    std::vector<double> xy;
    Indices corners;
};

TEST(TriangulatePlanarSets, ConvexPolygonsAndCollinearStartsAreFannedFromTheFirstCorner) {
    const std::vector<FanCase> cases = {
        {"convex pentagon, corners out of index order", {0, 0, 2, 0, 3, 1, 1, 2, -1, 1}, {1, 2, 3, 4, 0}},
        {"square with a fifth corner in the middle of a later side", {0, 0, 2, 0, 2, 1, 2, 2, 0, 2}, {0, 1, 2, 3, 4}},
        {"first three corners on one line, the rest not convex",
         {0, 0, 1, 0, 2, 0, 2, 2, 1, 0.5, 0, 2},
         {0, 1, 2, 3, 4, 5}},
    };
    for (const FanCase& c : cases) {
        SCOPED_TRACE(c.name);
        const MSH mesh = planar_mesh(flat(c.xy), {c.corners});
        Indices fan;
        for (std::size_t t = 0; t + 2 < c.corners.size(); ++t) {
            fan.insert(fan.end(), {c.corners[0], c.corners[t + 1], c.corners[t + 2]});
        }
        EXPECT_EQ(POST::triangulate_planar_sets(mesh), fan);
    }
}

TEST(TriangulatePlanarSets, PolygonWithFewerThanThreeCornersGivesNothing) {
    const MSH mesh = planar_mesh(flat({0, 0, 1, 0}), {{0, 1}});
    EXPECT_TRUE(POST::triangulate_planar_sets(mesh).empty());
}

TEST(TriangulatePlanarSets, NonConvexPolygonAndHoleLoopsGoToTheTessellation) {
    // A U whose fan from the first corner would fold over the notch.
    const MSH u = planar_mesh(flat({0, 0, 3, 0, 3, 2, 2, 2, 2, 1, 1, 1, 1, 2, 0, 2}), {{0, 1, 2, 3, 4, 5, 6, 7}});
    const Indices u_triangles = POST::triangulate_planar_sets(u);
    EXPECT_EQ(u_triangles.size(), 18u);
    expect_covering(u, u_triangles, 5.0);

    // A 3 x 3 square with a clockwise 1 x 1 hole loop: the eight triangles of the frame.
    const MSH frame = planar_mesh(flat({0, 0, 3, 0, 3, 3, 0, 3, 1, 1, 2, 1, 2, 2, 1, 2}), {{0, 1, 2, 3}, {4, 7, 6, 5}});
    const Indices frame_triangles = POST::triangulate_planar_sets(frame);
    EXPECT_EQ(frame_triangles.size(), 24u);
    expect_covering(frame, frame_triangles, 8.0);
}

TEST(InsertVerticesOnEdges, UsedVerticesOnAnEdgeFollowItsStartInOrderAlongTheEdge) {
    // Vertices 4 (2, 0) and 5 (1, 0), used by the triangle below, lie on the
    // square's first edge in the opposite order to their indices; vertex 7
    // lies on the square's top edge but no face uses it.
    const MSH mesh = planar_mesh(flat({0, 0, 3, 0, 3, 3, 0, 3, 2, 0, 1, 0, 1.5, -1, 1, 3}), {{0, 1, 2, 3}, {4, 5, 6}});
    EXPECT_EQ(POST::insert_vertices_on_edges(mesh), (Indices{2, 6, 3, 0, 5, 4, 1, 2, 3, 4, 5, 6}));
}

struct CleanUpCase {
    const char* name;
    Indices triangles;
    Indices expected;
};

TEST(ResolvePlanarTJunctions, CollinearTrianglesGoAndTheirNeighboursAreSplitAtTheirCorners) {
    // a (0, 0), b (1, 0), c (2, 0) on one line; d (1, -1), e (1, 1), f (3, -1).
    const std::vector<double> V = flat({0, 0, 1, 0, 2, 0, 1, -1, 1, 1, 3, -1});
    const std::vector<CleanUpCase> cases = {
        {"nothing collinear: unchanged, even a triangle with a repeated corner",
         {0, 2, 3, 4, 4, 0, 2, 5, 3},
         {0, 2, 3, 4, 4, 0, 2, 5, 3}},
        {"collinear triangle dropped, its neighbour split at b by the one-edge splitter",
         {0, 1, 2, 0, 2, 3},
         {0, 1, 3, 1, 2, 3}},
        {"repeated-corner triangle dropped beside a collinear one; one touched corner stays; three go to the "
         "three-edge splitter",
         {0, 1, 2, 0, 2, 3, 2, 5, 3, 4, 4, 0, 0, 2, 4},
         {0, 1, 3, 1, 2, 3, 2, 5, 3, 0, 1, 4, 1, 2, 4}},
        {"repeated-corner triangle ahead of the first collinear one dropped too",
         {4, 4, 0, 0, 1, 2, 0, 2, 3},
         {0, 1, 3, 1, 2, 3}},
        {"every triangle bad", {0, 1, 2, 2, 1, 0}, {}},
    };
    for (const CleanUpCase& c : cases) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStdout();
        const Indices result = POST::resolve_planar_t_junctions(V, c.triangles);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(result, c.expected);
    }
}

TEST(ResolvePlanarTJunctions, ThinTrianglesStayUnlessTheirCornersLieWithinTheToleranceOfOneLine) {
    // Both triangles have a corner angle far below the direction limits; the
    // first is a micrometre high and stays, the second lies within 1e-11 of
    // a line and goes.
    const std::vector<double> V = flat({0, 0, 1, 0, 0.5, 1e-6, 0.5, 1e-12});
    testing::internal::CaptureStdout();
    EXPECT_EQ(POST::resolve_planar_t_junctions(V, {0, 1, 2}), (Indices{0, 1, 2}));
    EXPECT_EQ(POST::resolve_planar_t_junctions(V, {0, 1, 3}), Indices{});
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

}  // namespace
