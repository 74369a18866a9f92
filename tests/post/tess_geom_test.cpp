// Exact predicates of the tessellator's sweep: edge sign and value against
// hand-computed values, their transposed forms, segment crossings (inside the
// segments' common range whatever the order of the arguments) and the order of
// regions in the sweep dictionary at an event.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "post/tessellator/tess_geom.h"
#include "post/tessellator/tessellator.h"

namespace {

TessVertex at(double s, double t) {
    TessVertex v;
    v.s = s;
    v.t = t;
    return v;
}

struct PredicateCase {
    std::array<double, 2> u, v, w;
    double sign;
    double value;
};

TEST(TessGeom, EdgeSignAndValueTable) {
    const std::vector<PredicateCase> cases = {
        // v above the line u-w: sign > 0, value = t-distance
        {{0, 0}, {1, 1}, {2, 0}, 2.0, 1.0},
        {{0, 0}, {1, -1}, {2, 0}, -2.0, -1.0},
        // on the line
        {{0, 0}, {1, 1}, {2, 2}, 0.0, 0.0},
        // nearer the left end (gapL < gapR): (v.t-u.t) + (u.t-w.t)*gapL/(gapL+gapR)
        {{0, 0}, {1, 3}, {4, 4}, (3.0 - 4.0) * 1 + (3.0 - 0.0) * 3, 3.0 + (0.0 - 4.0) * 0.25},
        // nearer the right end: (v.t-w.t) + (w.t-u.t)*gapR/(gapL+gapR)
        {{0, 0}, {3, 0}, {4, 4}, (0.0 - 4.0) * 3 + 0.0, -4.0 + 4.0 * 0.25},
        // all on one s: both 0
        {{1, 0}, {1, 5}, {1, 9}, 0.0, 0.0},
        // u and v share s (gapL 0): the t-distance from the left end
        {{0, 0}, {0, 2}, {2, 0}, 2.0 * 2, 2.0 + 0.0},
    };
    for (const PredicateCase& c : cases) {
        const TessVertex u = at(c.u[0], c.u[1]);
        const TessVertex v = at(c.v[0], c.v[1]);
        const TessVertex w = at(c.w[0], c.w[1]);
        EXPECT_EQ(GEOM::tess_edge_sign(&u, &v, &w), c.sign) << c.v[0] << "," << c.v[1];
        EXPECT_EQ(GEOM::tess_edge_value(&u, &v, &w), c.value) << c.v[0] << "," << c.v[1];
        // Transposed: the same numbers with s and t exchanged.
        const TessVertex tu = at(c.u[1], c.u[0]);
        const TessVertex tv = at(c.v[1], c.v[0]);
        const TessVertex tw = at(c.w[1], c.w[0]);
        EXPECT_EQ(GEOM::tess_transposed_edge_sign(&tu, &tv, &tw), c.sign);
        EXPECT_EQ(GEOM::tess_transposed_edge_value(&tu, &tv, &tw), c.value);
    }
    const TessVertex a = at(1, 2);
    const TessVertex b = at(2, 1);
    const TessVertex c = at(1, 2);
    EXPECT_TRUE(GEOM::tess_transposed_less_equal(&b, &a));
    EXPECT_FALSE(GEOM::tess_transposed_less_equal(&a, &b));
    EXPECT_TRUE(GEOM::tess_transposed_less_equal(&a, &c));
    EXPECT_TRUE(GEOM::tess_vertex_equal(&a, &c));
    EXPECT_FALSE(GEOM::tess_vertex_equal(&a, &b));
}

struct CrossingCase {
    const char* name;
    std::array<double, 2> o1, d1, o2, d2;
    double s, t;
};

TEST(TessGeom, SegmentCrossing) {
    const std::vector<CrossingCase> cases = {
        {"symmetric X", {0, 0}, {2, 2}, {0, 2}, {2, 0}, 1.0, 1.0},
        {"off-centre X", {0, 0}, {3, 3}, {2, 0}, {0, 2}, 1.0, 1.0},
        {"at an end point", {0, 0}, {2, 0}, {1, 0}, {1, 2}, 1.0, 0.0},
        // s ranges apart: halfway between them in s; t ranges apart likewise
        {"disjoint in s and t", {0, 0}, {1, 1}, {3, 5}, {4, 6}, 2.0, 3.0},
        // one segment inside the other's s range, crossing on a vertical
        {"vertical segment", {0, 0}, {4, 4}, {1, -1}, {1, 5}, 1.0, 1.0},
    };
    for (const CrossingCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TessVertex o1 = at(c.o1[0], c.o1[1]);
        const TessVertex d1 = at(c.d1[0], c.d1[1]);
        const TessVertex o2 = at(c.o2[0], c.o2[1]);
        const TessVertex d2 = at(c.d2[0], c.d2[1]);
        // Every order of the ends and of the two segments gives the same point.
        const TessVertex* orders[8][4] = {
            {&o1, &d1, &o2, &d2}, {&d1, &o1, &o2, &d2}, {&o1, &d1, &d2, &o2}, {&d1, &o1, &d2, &o2},
            {&o2, &d2, &o1, &d1}, {&d2, &o2, &o1, &d1}, {&o2, &d2, &d1, &o1}, {&d2, &o2, &d1, &o1},
        };
        for (const auto& order : orders) {
            TessVertex out = at(-99, -99);
            GEOM::tess_edge_intersect(order[0], order[1], order[2], order[3], &out);
            EXPECT_DOUBLE_EQ(out.s, c.s);
            EXPECT_DOUBLE_EQ(out.t, c.t);
        }
    }
}

TEST(TessGeom, NearlyParallelCrossingStaysInsideTheCommonRange) {
    // Lines of almost the same slope: a plain line-line solution can land far
    // outside the segments; the interpolation never leaves their common range.
    const TessVertex o1 = at(0, 0);
    const TessVertex d1 = at(10, 1);
    const TessVertex o2 = at(1, 0.1 + 1e-15);
    const TessVertex d2 = at(9, 0.9 - 1e-15);
    TessVertex out;
    GEOM::tess_edge_intersect(&o1, &d1, &o2, &d2, &out);
    EXPECT_GE(out.s, 1.0);
    EXPECT_LE(out.s, 9.0);
    EXPECT_GE(out.t, 0.1);
    EXPECT_LE(out.t, 0.9);
}

// Regions whose upper edges run from right (origin) to left (destination).
class RegionOrder : public ::testing::Test {
protected:
    TessRegion region(TessVertex* origin, TessVertex* destination) {
        edges.push_back({});
        edges.push_back({});
        TessHalfEdge& e = edges[edges.size() - 2];
        TessHalfEdge& s = edges.back();
        e.origin = origin;
        s.origin = destination;
        e.sym = &s;
        s.sym = &e;
        TessRegion r;
        r.upper_edge = &e;
        return r;
    }
    void SetUp() override { edges.reserve(16); }
    void TearDown() override { current_tessellator = nullptr; }

    std::vector<TessHalfEdge> edges;
    Tessellator tess;
};

TEST_F(RegionOrder, ComparesEdgesAtTheEvent) {
    TessVertex ev = at(1, 0);
    TessVertex left_low = at(0, -1), left_high = at(0, 1);
    TessVertex right_low = at(2, -1), right_high = at(2, 1), right_higher = at(2, 3);
    tess.event = &ev;

    // Neither edge ends at the event: compared by their t at the event's s.
    TessRegion low = region(&right_low, &left_low);
    TessRegion high = region(&right_high, &left_high);
    EXPECT_TRUE(GEOM::tess_edge_less_equal(tess, &low, &high));
    EXPECT_FALSE(GEOM::tess_edge_less_equal(tess, &high, &low));
    EXPECT_TRUE(GEOM::tess_edge_less_equal(tess, &low, &low));

    // Both edges end at the event: compared by their right ends as seen from it.
    TessRegion to_ev_low = region(&right_low, &ev);
    TessRegion to_ev_high = region(&right_higher, &ev);
    EXPECT_TRUE(GEOM::tess_edge_less_equal(tess, &to_ev_low, &to_ev_high));
    EXPECT_FALSE(GEOM::tess_edge_less_equal(tess, &to_ev_high, &to_ev_low));

    // One edge ends at the event: the event against the other edge.
    EXPECT_TRUE(GEOM::tess_edge_less_equal(tess, &to_ev_high, &high));  // event below the high edge
    EXPECT_FALSE(GEOM::tess_edge_less_equal(tess, &to_ev_high, &low));  // event above the low edge
    EXPECT_TRUE(GEOM::tess_edge_less_equal(tess, &low, &to_ev_low));
    EXPECT_FALSE(GEOM::tess_edge_less_equal(tess, &high, &to_ev_low));

    // The dictionary's callable evaluates the same through current_tessellator.
    current_tessellator = &tess;
    EXPECT_TRUE(GEOM::tess_region_less_equal(&low, &high));
    EXPECT_FALSE(GEOM::tess_region_less_equal(&high, &low));
}

}  // namespace
