// Cutting polygons of a store by a plane.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "csg/cut_points.h"
#include "csg/ibsp.h"
#include "csg/work_state.h"
#include "tests/csg/csg_fixtures.h"

namespace {

struct Lists {
    IntegerList cf, cb, f, b;
    Lists() {
        for (IntegerList* l : {&cf, &cb, &f, &b}) IntegerList::size_for(*l, 8);
    }
    std::vector<std::int32_t> of(const IntegerList& l) const {
        return std::vector<std::int32_t>(l.items.begin(), l.items.begin() + l.count);
    }
};

IBSP store_of(MSH m) {
    IBSP s;
    IBSP::build_from_mesh(s, m);
    return s;
}

std::vector<std::int32_t> corners(const IBSP& s, std::int32_t row) {
    const std::int32_t* idx = s.index_arrays[static_cast<std::size_t>(row)];
    return std::vector<std::int32_t>(idx, idx + s.vertex_counts[static_cast<std::size_t>(row)]);
}

TEST(SplitPolygon, SortsWholePolygonsByTheirClass) {
    // Triangle in the plane z = 0 facing +z; the plane z = h with normal (0, 0, s).
    struct Case {
        double h;
        double s;
        const char* target;  // cf, cb, f or b
    };
    const std::vector<Case> cases = {
        {0.0, 1, "cf"},  {0.0, -1, "cb"},  {1e-11, 1, "cf"}, {-1e-11, 1, "cf"},
        {2e-11, 1, "b"}, {-2e-11, 1, "f"}, {0.5, -1, "f"},
    };
    for (const Case& c : cases) {
        IBSP s = store_of(CSGTEST::make_mesh({0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, 2}, 3, 0));
        Lists l;
        IBSP::split_polygon(0, l.cf, l.cb, l.f, l.b, s, 0, 0, c.s, c.s * c.h);
        const std::string t = c.target;
        EXPECT_EQ(l.of(t == "cf"   ? l.cf
                       : t == "cb" ? l.cb
                       : t == "f"  ? l.f
                                   : l.b),
                  std::vector<std::int32_t>{0})
            << "h=" << c.h << " s=" << c.s;
        EXPECT_EQ(l.cf.count + l.cb.count + l.f.count + l.b.count, 1);
        EXPECT_EQ(s.polygon_count, 1);
    }
}

TEST(SplitPolygon, FrontOnBackTriangleGivesTwoTrianglesAndOneVertex) {
    IBSP s = store_of(CSGTEST::make_mesh({-1, 0, 0, 0, 1, 0, 1, 0, 0}, {0, 1, 2}, 3, 0));
    Lists l;
    IBSP::split_polygon(0, l.cf, l.cb, l.f, l.b, s, 1, 0, 0, 0);  // plane x = 0
    EXPECT_EQ(s.vertex_count, 4);
    // The front piece is made (and numbered) first.
    ASSERT_EQ(l.of(l.f), std::vector<std::int32_t>{1});
    ASSERT_EQ(l.of(l.b), std::vector<std::int32_t>{2});
    EXPECT_EQ(corners(s, 1), (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(corners(s, 2), (std::vector<std::int32_t>{0, 1, 3}));
    EXPECT_EQ(s.positions[9], 0.0);
    // A seed row keeps its index array.
    EXPECT_NE(s.index_arrays[0], nullptr);
}

TEST(SplitPolygon, OneSidedSplitMakesTheSameVerticesAndOnlyTheAskedPiece) {
    // The quad of the colour test cut at x = 1, asking for both pieces, only
    // the front one and only the back one: the same two vertices every time,
    // and the piece that is made has the corners it has in the two-sided cut.
    struct Case {
        bool front;
        bool back;
    };
    const std::vector<Case> cases = {{true, true}, {true, false}, {false, true}, {false, false}};
    for (const Case& c : cases) {
        IBSP s = store_of(CSGTEST::make_mesh({0, 0, 0, 4, 0, 0, 4, 1, 0, 0, 1, 0}, {1, 4, 0, 1, 2, 3}, 0, 0));
        Lists l;
        const std::int32_t result = IBSP::split_polygon(0, l.cf, l.cb, l.f, l.b, s, 1, 0, 0, 1, c.front, c.back);
        EXPECT_EQ(result, 3);
        EXPECT_EQ(s.vertex_count, 6);
        EXPECT_EQ(s.positions[12], 1.0);
        EXPECT_EQ(s.positions[15], 1.0);
        EXPECT_EQ(s.polygon_count, 1 + (c.front ? 1 : 0) + (c.back ? 1 : 0));
        EXPECT_EQ(l.f.count, c.front ? 1 : 0);
        EXPECT_EQ(l.b.count, c.back ? 1 : 0);
        if (c.front) {
            EXPECT_EQ(corners(s, l.f.items[0]), (std::vector<std::int32_t>{4, 1, 2, 5}));
        }
        if (c.back) {
            EXPECT_EQ(corners(s, l.b.items[0]), (std::vector<std::int32_t>{0, 4, 5, 3}));
        }
    }
    // A row that does not span is sorted whole whatever is asked.
    IBSP s = store_of(CSGTEST::make_mesh({0, 0, 0, 4, 0, 0, 4, 1, 0, 0, 1, 0}, {1, 4, 0, 1, 2, 3}, 0, 0));
    Lists l;
    EXPECT_EQ(IBSP::split_polygon(0, l.cf, l.cb, l.f, l.b, s, 1, 0, 0, 5, false, false), 0);
    EXPECT_EQ(l.of(l.b), std::vector<std::int32_t>{0});
}

TEST(SplitPolygon, SquareCutThroughOppositeCornersMakesNoVertex) {
    IBSP s = store_of(CSGTEST::make_mesh({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}, {1, 4, 0, 1, 2, 3}, 0, 0));
    Lists l;
    // Plane through (0,0) and (1,1): x - y = 0.
    IBSP::split_polygon(0, l.cf, l.cb, l.f, l.b, s, 1, -1, 0, 0);
    EXPECT_EQ(s.vertex_count, 4);
    EXPECT_EQ(corners(s, 1), (std::vector<std::int32_t>{0, 1, 2}));
    EXPECT_EQ(corners(s, 2), (std::vector<std::int32_t>{0, 2, 3}));
}

TEST(SplitPolygon, QuadAcrossTwoEdgesInterpolatesColoursWithThePositions) {
    MSH m = CSGTEST::make_mesh({0, 0, 0, 4, 0, 0, 4, 1, 0, 0, 1, 0}, {1, 4, 0, 1, 2, 3}, 0, 0);
    m.C = {0, 0, 0, 1, 1, 0.5, 0, 0, 1, 1, 1, 1, 0, 0, 1, 0};
    IBSP s = store_of(m);
    Lists l;
    IBSP::split_polygon(0, l.cf, l.cb, l.f, l.b, s, 1, 0, 0, 1);  // plane x = 1: t = 0.25 on edge 0-1
    ASSERT_EQ(s.vertex_count, 6);
    EXPECT_EQ(corners(s, 1), (std::vector<std::int32_t>{4, 1, 2, 5}));
    EXPECT_EQ(corners(s, 2), (std::vector<std::int32_t>{0, 4, 5, 3}));
    EXPECT_EQ(s.positions[12], 1.0);
    EXPECT_EQ(s.colours[16], 0.25);
    EXPECT_EQ(s.colours[17], 0.125);
    // Edge 2 -> 3 runs from x = 4 to x = 0: t = 0.75 from vertex 2.
    EXPECT_EQ(s.positions[15], 1.0);
    EXPECT_EQ(s.colours[20], 0.25);
    EXPECT_EQ(s.colours[23], 0.25);

    // Splitting a piece again drops the piece's own array.
    Lists again;
    IBSP::split_polygon(1, again.cf, again.cb, again.f, again.b, s, 1, 0, 0, 2);
    EXPECT_EQ(s.index_arrays[1], nullptr);
    EXPECT_EQ(again.f.count, 1);
    EXPECT_EQ(again.b.count, 1);
}

TEST(SplitPolygon, ShallowCrossingOfASharedEdgeMakesOneVertex) {
    // Two triangles on the edge (0,0,0)-(1,0,0), cut by the plane through
    // (0.5,0,0) with normal (sin a, 0, cos a). At a shallow angle the second
    // triangle reuses the first one's vertex on the shared edge; at a steep
    // angle each triangle makes its own, as every other crossing does.
    struct Case {
        double angle;
        std::int32_t vertices;  // after both cuts
        bool shared;
    };
    for (const Case c : {Case{1e-6, 7, true}, Case{1e-9, 7, true}, Case{0.5, 8, false}}) {
        IBSP s =
            store_of(CSGTEST::make_mesh({0, 0, 0, 1, 0, 0, 0.5, 1, 1e-3, 0.5, -1, -1e-3}, {0, 1, 2, 1, 0, 3}, 3, 0));
        const double nx = std::sin(c.angle), nz = std::cos(c.angle);
        Lists first, second;
        IBSP::split_polygon(0, first.cf, first.cb, first.f, first.b, s, nx, 0, nz, 0.5 * nx);
        IBSP::split_polygon(1, second.cf, second.cb, second.f, second.b, s, nx, 0, nz, 0.5 * nx);
        ASSERT_EQ(first.f.count + first.b.count + second.f.count + second.b.count, 4) << c.angle;
        EXPECT_EQ(s.vertex_count, c.vertices) << c.angle;
        // The first cut's vertex on the shared edge is vertex 4, at x = 0.5.
        EXPECT_NEAR(s.positions[12], 0.5, 1e-9) << c.angle;
        const std::vector<std::int32_t> front = corners(s, second.of(second.f)[0]);
        const std::vector<std::int32_t> back = corners(s, second.of(second.b)[0]);
        for (const auto& piece : {front, back}) {
            EXPECT_EQ(std::find(piece.begin(), piece.end(), 4) != piece.end(), c.shared) << c.angle;
        }
    }
}

TEST(SplitPolygon, RowWithoutVerticesIsSortedByItsNormal) {
    IBSP s = store_of(CSGTEST::make_mesh({0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, 2}, 3, 0));
    s.vertex_counts[0] = 0;
    Lists l;
    IBSP::split_polygon(0, l.cf, l.cb, l.f, l.b, s, 0, 0, -1, 5);
    EXPECT_EQ(l.cb.count, 1);
}

TEST(CutPoints, TheVertexOnTheEdgeAndPlaneClosestToTheCrossingIsShared) {
    // The edge from vertex 0 at (0,0,0) to vertex 1 at (1,0,0) lies in the
    // plane z = 0, so the whole edge is searched (thousands of samples, far
    // more cells than neighbouring samples share). Vertices 3, 4 and 5 lie on
    // it; vertex 6 repeats vertex 4, vertices 7 and 8 stray from the line or
    // the plane by more than the tolerance, vertex 9 lies too close to an end.
    IBSP s = store_of(CSGTEST::make_mesh({0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, 2}, 3, 0));
    const double added[][3] = {{0.2, 0, 0},    {0.55, 0, 0},    {0.9, 0, 0},  {0.55, 0, 0},
                               {0.5, 1e-6, 0}, {0.45, 0, 1e-6}, {1e-12, 0, 0}};
    for (const auto& p : added) IBSP::add_vertex(s, p[0], p[1], p[2], 1, 1, 1, 1);
    struct Case {
        std::int32_t p, q;
        double t;
        std::int32_t expected;
    };
    const Case cases[] = {
        {0, 1, 0.5, 4},   // the closest; its repeat (6) comes later and is no closer
        {0, 1, 0.1, 3},   //
        {0, 1, 1.0, 5},   //
        {0, 1, 0.0, 3},   // vertex 9 lies too close to the end
        {1, 0, 0.5, 4},   // the same edge walked the other way
        {1, 0, 0.95, 3},  //
        {0, 1, 0.48, 4},  // vertices 7 and 8 would be closer, but stray from the line or plane
        {3, 4, 0.5, -1},  // nothing strictly inside the edge
    };
    for (const Case& c : cases) {
        CSG::forget_cut_points();
        EXPECT_EQ(CSG::find_cut_point(s, c.p, c.q, 0, 0, 1, 0, c.t, 1e-9), c.expected)
            << c.p << "-" << c.q << " " << c.t;
    }
    // The lookups of one operation share the index of the store's vertices,
    // which takes in the vertices added since (10 and its repeat 11, many
    // more after them, so that the storage moves).
    for (const Case& c : cases) {
        EXPECT_EQ(CSG::find_cut_point(s, c.p, c.q, 0, 0, 1, 0, c.t, 1e-9), c.expected)
            << c.p << "-" << c.q << " " << c.t;
    }
    for (std::int32_t k = 0; k < 2; ++k) IBSP::add_vertex(s, 0.5, 0, 0, 1, 1, 1, 1);
    EXPECT_EQ(CSG::find_cut_point(s, 0, 1, 0, 0, 1, 0, 0.5, 1e-9), 10);
    for (std::int32_t k = 0; k < 5000; ++k) IBSP::add_vertex(s, 0.5, 0.5 + 1e-4 * k, 0, 1, 1, 1, 1);
    EXPECT_EQ(CSG::find_cut_point(s, 0, 1, 0, 0, 1, 0, 0.5, 1e-9), 10);
    EXPECT_EQ(CSG::find_cut_point(s, 0, 1, 0, 0, 1, 0, 0.1, 1e-9), 3);
}

}  // namespace
