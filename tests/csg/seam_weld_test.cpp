// Welding the seams of open boolean results: vertices within the radius join
// the first earlier one, repeated corners and polygons left without area go,
// and the weld is kept only when it closes the surface.
#include "csg/seam_weld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "csg/closed_surface.h"
#include "csg/ibsp.h"
#include "csg_fixtures.h"

namespace {

constexpr double tolerance = 1e-11;
constexpr double radius = 1e-9;

IBSP store_of(const MSH& m) {
    IBSP s;
    IBSP::build_from_mesh(s, m);
    return s;
}

using CSGTEST::cube_points;
using CSGTEST::polygons;

std::size_t polygon_count(const IBSP& s) {
    std::size_t n = 0;
    for (std::size_t r = 0; r < s.index_arrays.size(); ++r) n += s.index_arrays[r] != nullptr && s.vertex_counts[r] > 0;
    return n;
}

const std::vector<std::int32_t> bottom = {0, 3, 2, 1}, top = {4, 5, 6, 7}, back = {2, 3, 7, 6}, right = {1, 2, 6, 5},
                                left = {3, 0, 4, 7}, front = {0, 1, 5, 4};

struct Case {
    std::string name;
    MSH mesh;
    bool closes;                 // the weld closes the surface
    std::size_t dropped;         // polygons the weld removes
    std::size_t vertices_after;  // vertex rows of the store afterwards
};

TEST(SeamWeld, ClosesSeamsWithinTheRadiusAndNothingElse) {
    // Point 8 lies 1.4e-10 from corner 4 (beyond the closure tolerance, within
    // the radius); point 9 lies 1e-6 from corner 4.
    const std::vector<double> extra = {1e-10, 1e-10, 1, 1e-6, 0, 1};
    // Points 8 and 9 (the fin's tips, 5e-10 apart), 10 (5e-11 above the
    // middle of the top front edge) and 11 (the middle of the bottom front edge).
    const std::vector<double> extra_off_edge = {0.5, -0.5, 1, 0.5, -0.5, 1 + 5e-10, 0.5, 0, 1 + 5e-11, 0.5, 0, 0};
    const std::vector<double> extra_fin = {0.5, -0.5, 1, 0.5, -0.5, 1 + 5e-10};
    const std::vector<Case> cases = {
        // The front face ends at point 8 instead of corner 4.
        {"corner placed apart", polygons(cube_points(extra), {bottom, top, {0, 1, 5, 8}, back, right, left}), true, 0,
         8},
        // The front face in a quad and a sliver between point 8 and corner 4:
        // welded, the sliver has no area left and goes.
        {"sliver along the seam",
         polygons(cube_points(extra), {bottom, top, {0, 1, 5, 8}, {0, 8, 4}, back, right, left}), true, 1, 8},
        // A gap of 1e-6 is no seam: the store stays as it was.
        {"gap wider than the radius", polygons(cube_points(extra), {bottom, top, {0, 1, 5, 9}, back, right, left}),
         false, 0, 10},
        // Two layers 1e-10 apart weld onto each other: a solid thinner than the
        // radius everywhere is empty.
        {"layer thinner than the radius", CSGTEST::box(0, 0, 0, 1, 1, 1e-10), true, 6, 0},
        // The front face in two pieces whose common corner (point 10) lies
        // 5e-11 above the top edge: moved onto that edge, the seam closes.
        {"corner just off an edge",
         polygons(cube_points(extra_off_edge), {bottom, top, {0, 11, 10, 4}, {11, 1, 5, 10}, back, right, left}), true,
         0, 10},
        // A fin of two triangles 5e-10 apart on the cube's top front edge: the
        // weld closes it by laying one onto the other, the edge used twice
        // one way: no proper solid, the store stays as it was.
        {"fin welded onto itself",
         polygons(cube_points(extra_fin), {bottom, top, front, back, right, left, {4, 5, 8}, {5, 4, 9}}), false, 0, 10},
    };
    for (const Case& c : cases) {
        IBSP s = store_of(c.mesh);
        if (c.name != "layer thinner than the radius") {
            EXPECT_FALSE(CSG::closed_surface(s, tolerance)) << c.name << ": open before the weld";
        }
        const std::vector<double> before = s.positions;
        const std::size_t polygons_before = polygon_count(s);
        EXPECT_EQ(CSG::close_by_welding(s, radius, tolerance), c.closes) << c.name;
        EXPECT_EQ(polygon_count(s), polygons_before - c.dropped) << c.name;
        EXPECT_EQ(s.positions.size() / 3, c.vertices_after) << c.name;
        EXPECT_TRUE(CSG::closed_surface(s, tolerance) == c.closes) << c.name;
        if (!c.closes) {
            EXPECT_EQ(s.positions, before) << c.name;
        }
        IBSP::destroy(s);
    }
}

TEST(SeamWeld, WeldKeepsTheFirstVertexOfEachCluster) {
    // Corner 4 and point 8 (1.4e-10 away): every corner at point 8 moves to
    // corner 4, whose position stays exact.
    IBSP s = store_of(polygons(cube_points({1e-10, 1e-10, 1}), {bottom, top, {0, 1, 5, 8}, back, right, left}));
    const IBSP welded = CSG::weld_vertices(s, radius);
    ASSERT_EQ(welded.positions.size(), 24u);
    EXPECT_EQ(std::vector<double>(welded.positions.begin() + 12, welded.positions.begin() + 15),
              (std::vector<double>{0, 0, 1}));
    EXPECT_TRUE(CSG::closed_surface(welded, tolerance));
    IBSP::destroy(s);
}

// A layer laid onto another shows as a directed edge used twice or as two
// polygons on the same corners, in whatever order or orientation.
TEST(SeamWeld, LayersCollapsedFindsRepeatedEdgesAndCornerSets) {
    const std::vector<double> square = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    struct LayerCase {
        std::string name;
        MSH mesh;
        bool collapsed;
    };
    const std::vector<LayerCase> cases = {
        {"closed cube", polygons(cube_points({}), {bottom, top, front, back, right, left}), false},
        {"two triangles meeting along an edge", polygons(square, {{0, 1, 2}, {0, 2, 3}}), false},
        {"one triangle both ways", polygons(square, {{0, 1, 2}, {0, 2, 1}}), true},
        {"one triangle twice, its corners turned", polygons(square, {{0, 1, 2}, {1, 2, 0}}), true},
        {"an edge used twice one way", polygons(square, {{0, 1, 2}, {0, 1, 3}}), true},
        {"cube with a second top facing in",
         polygons(cube_points({}), {bottom, top, front, back, right, left, {7, 6, 5, 4}}), true},
    };
    for (const LayerCase& c : cases) {
        IBSP s = store_of(c.mesh);
        EXPECT_EQ(CSG::layers_collapsed(s), c.collapsed) << c.name;
        IBSP::destroy(s);
    }
}

// Only the listed vertices move, each onto the inside of the nearest edge
// passing within the radius; a vertex farther from every edge stays.
TEST(SeamWeld, SnapMovesListedVerticesOntoNearbyEdges) {
    // Points 8 and 9 lie 4e-10 beside the bottom front edge (0-1) and the
    // bottom back edge (2-3), point 10 lies 5e-9 beside the top front edge;
    // they make a triangle of their own.
    const std::vector<double> extra = {0.5, 4e-10, 0, 0.5, 1 + 4e-10, 0, 0.5, 5e-9, 1};
    const MSH mesh = polygons(cube_points(extra), {bottom, top, front, back, right, left, {8, 9, 10}});
    const auto at = [](const IBSP& s, std::size_t v) {
        return std::vector<double>(s.positions.begin() + static_cast<std::ptrdiff_t>(3 * v),
                                   s.positions.begin() + static_cast<std::ptrdiff_t>(3 * v + 3));
    };
    {
        IBSP s = store_of(mesh);
        ASSERT_EQ(s.positions.size(), 33u);
        const std::vector<std::int32_t> only = {8, 10};
        CSG::snap_to_edges(s, radius, &only);
        EXPECT_EQ(at(s, 8), (std::vector<double>{0.5, 0, 0}));
        EXPECT_EQ(at(s, 9), (std::vector<double>{0.5, 1 + 4e-10, 0})) << "not listed";
        EXPECT_EQ(at(s, 10), (std::vector<double>{0.5, 5e-9, 1})) << "beyond the radius";
        IBSP::destroy(s);
    }
    {
        IBSP s = store_of(mesh);
        CSG::snap_to_edges(s, radius);
        EXPECT_EQ(at(s, 8), (std::vector<double>{0.5, 0, 0}));
        EXPECT_EQ(at(s, 9), (std::vector<double>{0.5, 1, 0}));
        EXPECT_EQ(at(s, 10), (std::vector<double>{0.5, 5e-9, 1}));
        IBSP unmoved = store_of(mesh);
        for (std::size_t v = 0; v < 8; ++v) EXPECT_EQ(at(s, v), at(unmoved, v)) << v;
        IBSP::destroy(unmoved);
        IBSP::destroy(s);
    }
}

}  // namespace
