// The join of two open paths: the end-point test line, the shared point kept
// once, the joining edge group, copies for unsuitable operands, empty paths;
// and the join as the infix union of shapes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builtins/members/batch_booleans.h"
#include "interpreter/operators.h"
#include "members_support.h"

namespace {

using members_test::Bench;
using members_test::shape_of;

// The groups are assigned after init and replace whatever it set, so an empty list really reaches
// the join as "no groups".
SHP path(std::vector<double> points, std::vector<std::int32_t> groups, std::int32_t D = 2) {
    SHP s = SHP::init(std::move(points), D, 0, 0);
    s.G = std::move(groups);
    return s;
}

// One row of the join table. The line is the exact console output, where an empty string demands
// silence, and the points are a flat list of coordinates.
struct JoinCase {
    const char* name;
    SHP p;
    SHP q;
    std::string line;
    std::vector<double> points;
    std::vector<std::int32_t> groups;
};

TEST(JoinPaths, PointsGroupsAndTheEndPointTest) {
    // The first row shows the numbering. P ends and Q starts at (1, 0), so the point is kept once
    // and P's last group, 4, drops out; Q's {0, 1, 2} continue after 4 as {5, 6, 7}. With the gap
    // of 1e-7 both points stay, the joining edge takes 5 and Q moves on to {6, 7, 8}. In the row
    // of space paths only x and y are compared: z is 5 against -5, yet the points count as one and
    // P's is kept.
    const JoinCase cases[] = {
        {"ends meet",
         path({0, 0, 1, 0}, {3, 4}),
         path({1, 0, 1, 1, 2, 1}, {0, 1, 2}),
         "INTERSECT-TEST:DXY[0,0]->|0|\n",
         {0, 0, 1, 0, 1, 1, 2, 1},
         {3, 5, 6, 7}},
        {"gap of 1e-7",
         path({0, 0, 1, 0}, {3, 4}),
         path({1 + 1e-7, 0, 1, 1, 2, 1}, {0, 1, 2}),
         "INTERSECT-TEST:DXY[-1e-07,0]->|1e-07|\n",
         {0, 0, 1, 0, 1 + 1e-7, 0, 1, 1, 2, 1},
         {3, 5, 6, 7, 8}},
        {"no groups",
         path({0, 0, 1, 0, 1, 1}, {}),
         path({5, 5, 6, 6}, {}),
         "INTERSECT-TEST:DXY[-4,-4]->|5.65685|\n",
         {0, 0, 1, 0, 1, 1, 5, 5, 6, 6},
         {0, 0, 1, 2, 2}},
        {"space paths meet in x and y",
         path({0, 0, 0, 1, 0, 5}, {1, 1}, 3),
         path({1, 0, -5, 2, 0, 0}, {0, 0}, 3),
         "INTERSECT-TEST:DXY[0,0]->|0|\n",
         {0, 0, 0, 1, 0, 5, 2, 0, 0},
         {1, 2, 2}},
        // Paths without points: no test line, no joining edge from an empty P.
        {"empty P", path({}, {}), path({1, 0, 2, 0}, {7, 8}), "", {1, 0, 2, 0}, {7, 8}},
        {"empty P, Q without groups", path({}, {}), path({1, 0, 2, 0}, {}), "", {1, 0, 2, 0}, {0, 0}},
        {"empty Q", path({0, 0, 1, 0}, {2, 2}), path({}, {}), "", {0, 0, 1, 0}, {2, 3}},
        {"both empty", path({}, {}), path({}, {}), "", {}, {}},
    };
    for (const JoinCase& c : cases) {
        // The capture is opened anew for each row, so a line printed by one join cannot leak into
        // the comparison of the next.
        testing::internal::CaptureStdout();
        const SHP joined = CAG::join_paths(c.p, c.q);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.line) << c.name;
        EXPECT_EQ(joined.V, c.points) << c.name;
        EXPECT_EQ(joined.G, c.groups) << c.name;
        EXPECT_EQ(joined.closed, 0) << c.name;
        EXPECT_EQ(joined.D, c.p.D) << c.name;
    }
}

// The three pairs cover a closed first operand, a closed second one and a mismatch of 2 against 3
// dimensions. The empty output shows that the operands are rejected before the end-point test
// prints its line.
TEST(JoinPaths, ClosedOrMismatchedOperandsGiveACopyOfTheFirst) {
    const SHP open = path({0, 0, 1, 0}, {1, 1});
    const SHP closed = SHP::init({0, 0, 1, 0, 1, 1}, 2, 1, 1);
    const SHP space = path({1, 0, 0, 2, 0, 0}, {0, 0}, 3);
    const std::pair<const SHP*, const SHP*> cases[] = {{&closed, &open}, {&open, &closed}, {&open, &space}};
    for (const auto& [p, q] : cases) {
        testing::internal::CaptureStdout();
        const SHP r = CAG::join_paths(*p, *q);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(r.V, p->V);
        EXPECT_EQ(r.closed, p->closed);
        EXPECT_EQ(r.G, p->G);
    }
}

// With an array on the right the join folds from the left: p with q ends at (1, 1), where r
// begins, giving four points. The groups go from {0, 0} over {0, 1, 1} to {0, 1, 2, 2}.
TEST(JoinPaths, InfixUnionOfShapesJoinsThem) {
    Bench b;
    Entity* p = b.shape(path({0, 0, 1, 0}, {0, 0}));
    Entity* q = b.shape(path({1, 0, 1, 1}, {0, 0}));
    Entity* r = b.shape(path({1, 1, 0, 1}, {0, 0}));
    // Both operators run under one capture, so the expected text depends on their order: one test
    // line for '+', then the notice and two test lines for '|'.
    testing::internal::CaptureStdout();
    Entity* joined = CORE::apply_binary_operator(b.run.frame(), p, '+', q);
    Entity* all = CORE::apply_binary_operator(b.run.frame(), p, '|', b.array({q, r}));
    const std::string printed = testing::internal::GetCapturedStdout();
    ASSERT_NE(joined, nullptr);
    EXPECT_EQ(shape_of(joined).V, (std::vector<double>{0, 0, 1, 0, 1, 1}));
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(shape_of(all).V, (std::vector<double>{0, 0, 1, 0, 1, 1, 0, 1}));
    EXPECT_EQ(shape_of(all).G, (std::vector<std::int32_t>{0, 1, 2, 2}));
    EXPECT_EQ(printed,
              "INTERSECT-TEST:DXY[0,0]->|0|\n"
              "TODO : CAG::BATCH_UNION OPERATION IS BASELINE IMPLEMENTATION\n"
              "INTERSECT-TEST:DXY[0,0]->|0|\n"
              "INTERSECT-TEST:DXY[0,0]->|0|\n");
}

}  // namespace
