#include "post/on_edge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "csg/placement.h"

namespace {

using Point = std::array<double, 3>;

TEST(VertexOnEdge, InsideEndsBesideAndBeyond) {
    struct Case {
        Point a, b, v;
        bool expected;
    };
    const Case cases[] = {
        {{0, 0, 0}, {1, 0, 0}, {0.5, 0, 0}, true},            // midpoint
        {{0, 0, 0}, {1, 1, 1}, {0.25, 0.25, 0.25}, true},     // on a diagonal edge
        {{0, 0, 0}, {1, 0, 0}, {0.5, 1e-3, 0}, false},        // beside: ratio about 0.999998
        {{0, 0, 0}, {1, 0, 0}, {0.5, 1e-7, 0}, true},         // ratio 1 - 2e-14, within tolerance
        {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, false},             // end B
        {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}, false},             // end A
        {{0, 0, 0}, {1, 0, 0}, {1.5, 0, 0}, false},           // beyond B on the line
        {{0, 0, 0}, {1, 0, 0}, {-0.5, 0, 0}, false},          // before A on the line
        {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, false},             // zero-length edge
        {{0, 0, 0}, {1, 0, 0}, {std::nan(""), 0, 0}, false},  // not a number
    };
    for (const Case& c : cases) {
        EXPECT_EQ(POST::vertex_on_edge(c.a, c.b, c.v), c.expected)
            << c.v[0] << " " << c.v[1] << " " << c.v[2] << " on " << c.b[0] << " " << c.b[1] << " " << c.b[2];
    }
}

TEST(VertexOnEdge, ToleranceIsRelativeToTheEdge) {
    // An offset of 1e-6 from the middle of an edge of length 1 gives a ratio of
    // 1 - 2e-12 (on); of 1e-5, 1 - 2e-10 (off).
    EXPECT_TRUE(POST::vertex_on_edge({0, 0, 0}, {1, 0, 0}, {0.5, 1e-6, 0}));
    EXPECT_FALSE(POST::vertex_on_edge({0, 0, 0}, {1, 0, 0}, {0.5, 1e-5, 0}));
    // The same shape scaled by 1000 stays on (the test is scale-free).
    EXPECT_TRUE(POST::vertex_on_edge({0, 0, 0}, {1000, 0, 0}, {500, 1e-3, 0}));
}

TEST(VertexSplitsEdge, OnlyWithinTheReachOfTheEdgesLine) {
    // The relative test passes a point 1e-7 beside the middle of a unit edge;
    // a split takes only points within its reach of the edge's line, so that
    // the corner across a sliver that thin stays off the edge.
    const Point a{0, 0, 0}, b{1, 0, 0};
    const double reach = POST::T_JUNCTION_REACH;  // 1e-9
    EXPECT_TRUE(POST::vertex_splits_edge(a, b, {0.5, 0, 0}, reach));
    EXPECT_TRUE(POST::vertex_splits_edge(a, b, {0.5, 5e-10, 0}, reach));
    EXPECT_TRUE(POST::vertex_on_edge(a, b, {0.5, 3e-9, 0}));
    EXPECT_FALSE(POST::vertex_splits_edge(a, b, {0.5, 3e-9, 0}, reach));
    EXPECT_FALSE(POST::vertex_splits_edge(a, b, {0.5, 1e-7, 0}, reach));
    EXPECT_TRUE(POST::vertex_splits_edge(a, b, {0.5, 5e-11, 0}, POST::PLANAR_SET_EDGE_REACH));
    EXPECT_FALSE(POST::vertex_splits_edge(a, b, {0.5, 5e-10, 0}, POST::PLANAR_SET_EDGE_REACH));
    // Not on the edge at all: off whatever the reach.
    EXPECT_FALSE(POST::vertex_splits_edge(a, b, {1.5, 0, 0}, reach));
    // The reach grows with the placement's tolerance factor.
    const double saved = CSG::tolerance_scale;
    CSG::tolerance_scale = 50;
    EXPECT_TRUE(POST::vertex_splits_edge(a, b, {0.5, 3e-9, 0}, reach));
    EXPECT_FALSE(POST::vertex_splits_edge(a, b, {0.5, 1e-7, 0}, reach));
    CSG::tolerance_scale = saved;
}

TEST(VertexSplitsEdge, CornerNearAnEndWithinTheFlatLimitOfTheLine) {
    // A corner a nanometre along an edge 0.044 long and 5e-11 beside it fails
    // the relative test (near an end it asks a few 1e-11 at most), although
    // the faces across the edge end there. Far from the origin, where the
    // flat limit grows to cover it, it splits an edge at a T-junction (not in
    // the planar-set merge, which keeps to the relative test).
    const Point a{0, 0, 0}, b{0.044, 0, 0};
    const Point near_end{1e-9, 5e-11, 0};
    EXPECT_FALSE(POST::vertex_on_edge(a, b, near_end));
    const double saved = CSG::tolerance_scale;
    struct Case {
        double scale;
        Point v;
        bool expected;
    };
    const Case cases[] = {
        {50, near_end, true},           {50, {0.044 - 1e-9, 5e-11, 0}, true},  // near the other end
        {1, near_end, false},                                                  // beyond the flat limit at the origin
        {50, {1e-9, 6e-10, 0}, false},                                         // beyond the flat limit far away
        {50, {4e-10, 5e-11, 0}, false},                                        // as near the end as corners weld
        {50, {-1e-9, 5e-11, 0}, false},                                        // before the edge
    };
    for (const Case& c : cases) {
        CSG::tolerance_scale = c.scale;
        EXPECT_EQ(POST::vertex_splits_t_junction(a, b, c.v), c.expected)
            << c.v[0] << " " << c.v[1] << " at scale " << c.scale;
    }
    CSG::tolerance_scale = 50;
    EXPECT_FALSE(POST::vertex_splits_edge(a, b, near_end, POST::PLANAR_SET_EDGE_REACH));
    CSG::tolerance_scale = saved;
}

TEST(LessLongDouble, StableSortKeepsEqualDistancesInFoundOrder) {
    std::vector<OnEdgeVertex> list{{7, 0.5L}, {3, 0.25L}, {9, 0.5L}, {1, 0.25L}, {4, 0.125L}};
    std::stable_sort(list.begin(), list.end(), POST::less_long_double);
    std::vector<std::int32_t> order;
    for (const OnEdgeVertex& v : list) order.push_back(v.vertex);
    EXPECT_EQ(order, (std::vector<std::int32_t>{4, 3, 1, 7, 9}));

    const OnEdgeVertex nan{0, std::numeric_limits<long double>::quiet_NaN()};
    EXPECT_FALSE(POST::less_long_double(nan, list[0]));
    EXPECT_FALSE(POST::less_long_double(list[0], nan));
}

// Two triangles of a square whose second triangle names copies of the shared
// corners; vertex 2 is used by no face.
MSH square_with_copies(std::int32_t topology) {
    MSH mesh;
    mesh.D = 3;
    mesh.T = topology;
    mesh.V = {0, 0, 0, 1, 0, 0, 9, 9, 9, 1, 1, 0, 0, 0, 0, 1, 1, 0, 0, 1, 0};
    const std::vector<std::int32_t> corners{0, 1, 3, 4, 5, 6};
    if (topology == 0) {
        mesh.I = {2, 3, 3};
    }
    mesh.I.insert(mesh.I.end(), corners.begin(), corners.end());
    for (std::int32_t v = 0; v < 7; ++v) {
        mesh.C.insert(mesh.C.end(), {v * 0.1, 0, 0, 1});
        mesh.N.insert(mesh.N.end(), {0, 0, static_cast<double>(v)});
    }
    mesh.triangles = corners;
    return mesh;
}

TEST(WeldGroupVertices, MergesCoincidentUsedVerticesAndDropsUnused) {
    for (const std::int32_t topology : {3, 0}) {
        MSH mesh = square_with_copies(topology);
        const std::int64_t serial = mesh.serial;
        const MSH result = POST::weld_group_vertices(mesh);

        // 0, 1, 3 survive as 0, 1, 2; 4 and 5 are copies of 0 and 3; 6 becomes 3.
        EXPECT_EQ(mesh.V, (std::vector<double>{0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}));
        const std::vector<std::int32_t> corners{0, 1, 2, 0, 2, 3};
        std::vector<std::int32_t> expected_i =
            topology == 0 ? std::vector<std::int32_t>{2, 3, 3} : std::vector<std::int32_t>{};
        expected_i.insert(expected_i.end(), corners.begin(), corners.end());
        EXPECT_EQ(mesh.I, expected_i) << "topology " << topology;
        EXPECT_EQ(mesh.triangles, corners);
        EXPECT_EQ(mesh.C, (std::vector<double>{0, 0, 0, 1, 0.1, 0, 0, 1, 3 * 0.1, 0, 0, 1, 6 * 0.1, 0, 0, 1}));
        EXPECT_EQ(mesh.N, (std::vector<double>{0, 0, 0, 0, 0, 1, 0, 0, 3, 0, 0, 6}));
        EXPECT_EQ(result.V, mesh.V);
        EXPECT_EQ(result.I, mesh.I);
        EXPECT_EQ(result.serial, serial);
        EXPECT_EQ(mesh.serial, serial);
    }
}

TEST(WeldGroupVertices, KeepsCollapsedTrianglesAndMissingAttributes) {
    MSH mesh;
    mesh.D = 3;
    mesh.T = 3;
    // Vertex 2 coincides with vertex 1 within the weld tolerance.
    mesh.V = {0, 0, 0, 1, 0, 0, 1 + 1e-12, 0, 0, 0, 1, 0};
    mesh.I = {0, 1, 2, 0, 2, 3};
    POST::weld_group_vertices(mesh);
    EXPECT_EQ(mesh.V, (std::vector<double>{0, 0, 0, 1, 0, 0, 0, 1, 0}));
    EXPECT_EQ(mesh.I, (std::vector<std::int32_t>{0, 1, 1, 0, 1, 2}));
    EXPECT_TRUE(mesh.C.empty());
    EXPECT_TRUE(mesh.N.empty());
}

TEST(WeldGroupVertices, EmptyMeshGivesNewEmptyMesh) {
    MSH mesh;
    mesh.T = 0;
    mesh.D = 3;
    mesh.I = {0};
    const std::int64_t serial = mesh.serial;
    EXPECT_FALSE(POST::weld_group_vertices_in_place(mesh));
    EXPECT_EQ(mesh.I, (std::vector<std::int32_t>{0}));
    const MSH result = POST::weld_group_vertices(mesh);
    EXPECT_NE(result.serial, serial);
    EXPECT_EQ(result.T, -1);
    EXPECT_EQ(result.D, -1);
    EXPECT_TRUE(result.I.empty());
    EXPECT_EQ(mesh.I, (std::vector<std::int32_t>{0}));
    EXPECT_EQ(mesh.T, 0);
}

TEST(WeldGroupVertices, ShortAttributeListsAndBadIndicesStayInRange) {
    MSH mesh;
    mesh.D = 3;
    mesh.T = 0;
    mesh.V = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    // Face count larger than the list, and an index outside the vertices.
    mesh.I = {1, 3, 0, 1, 7};
    mesh.C = {1, 1, 1, 1};  // one colour for three vertices
    POST::weld_group_vertices(mesh);
    EXPECT_EQ(mesh.V, (std::vector<double>{0, 0, 0, 1, 0, 0}));
    EXPECT_EQ(mesh.I, (std::vector<std::int32_t>{1, 3, 0, 1, 7}));
    EXPECT_TRUE(mesh.C.empty());
}

}  // namespace
