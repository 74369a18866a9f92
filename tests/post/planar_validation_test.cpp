// Planar-set validation, distinct counts, loop splitting and loop tracing.
#include "post/planar_validation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "tests/post/polygon_mesh_fixture.h"
#include "vocabulary/globals.h"

namespace {

using POLYGON_FIXTURE::Ids;
using POLYGON_FIXTURE::polygon_mesh;
using Loops = std::vector<Ids>;

// Puts the distinct-count table back to its start-up state after a test grew it.
struct DistinctTableGuard {
    // The destructor also runs when an ASSERT leaves the test early. Capacity and table are
    // globals shared by the tests, so both go back together; otherwise a later check for 65536
    // would depend on test order.
    ~DistinctTableGuard() {
        distinct_count_capacity = distinct_count_initial_capacity;
        distinct_count_table.assign(static_cast<std::size_t>(distinct_count_initial_capacity), 0);
    }
};

// The separator keeps pairs apart that would otherwise join to the same text, such as (1, 23) and
// (12, 3). The order of the ends is kept, so an edge and its reverse have different keys.
TEST(PlanarValidation, EdgeKeyIsDecimalPair) {
    EXPECT_EQ(POST::edge_key(12, 3), "12_3");
    EXPECT_EQ(POST::edge_key(0, 0), "0_0");
    EXPECT_EQ(POST::edge_key(-1, 70000), "-1_70000");
}

TEST(PlanarValidation, CheckFindsRepeatedDirectedEdges) {
    struct Case {
        const char* name;
        std::vector<Ids> faces;
        // The expected return value: true reports a directed edge used more than once, so true is
        // the failing answer.
        bool repeated;
    };
    // Each face contributes its edges corner to corner plus the closing one. {0, 1, 2} gives 0_1,
    // 1_2, 2_0 and {1, 2, 3} gives 1_2 again, a repeat. {4, 4, 5} gives 4_4, 4_5, 5_4, which
    // differ among themselves but clash with 4_5 or 5_4 from a neighbour. A two-vertex face gives
    // both 1_2 and 2_1.
    const std::vector<Case> cases = {
        {"opposite directions", {{0, 1, 2}, {2, 1, 3}}, false},
        {"same direction", {{0, 1, 2}, {1, 2, 3}}, true},
        {"twice within one face", {{0, 1, 2, 0, 1, 3}}, true},
        {"repeated corner alone", {{4, 4, 5}}, false},
        {"repeated corner keys 4_5 and 5_4", {{4, 4, 5}, {4, 5, 6}}, true},
        {"repeated corner against reverse", {{4, 4, 5}, {5, 4, 6}}, true},
        {"two-vertex face alone", {{1, 2}}, false},
        {"two-vertex face against triangle", {{1, 2}, {1, 2, 3}}, true},
        {"consistent quad strip", {{0, 1, 4, 3}, {1, 2, 5, 4}}, false},
        {"no faces", {}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(POST::check_planar_set(polygon_mesh(c.faces)), c.repeated) << c.name;
    }
    // This index list lacks even the leading face count, unlike the "no faces" case, whose list is
    // {0}.
    EXPECT_FALSE(POST::check_planar_set(MSH::init({}, {}, 0, 3)));
}

// The list holds the face count, then one size per face, then the corners. False here means only
// that no repeat was met in what could be read, not that the list is well formed.
TEST(PlanarValidation, CheckStopsAtADamagedFaceList) {
    // Declares two faces of three corners but holds only four corners: the
    // second face is never read, so no key repeats.
    EXPECT_FALSE(POST::check_planar_set(MSH::init({}, {2, 3, 3, 0, 1, 2, 0}, 0, 3)));
    // Negative face count.
    EXPECT_FALSE(POST::check_planar_set(MSH::init({}, {-3, 3, 0, 1, 2}, 0, 3)));
}

// The calls share one table, so their order matters: {3, 3, 1, 3} touches the counters of 3 and 1,
// and the following {3} must still count 3 as new.
TEST(PlanarValidation, DistinctCountClearsOnlyWhatItUses) {
    DistinctTableGuard guard;
    EXPECT_EQ(POST::count_distinct_vertices({}), 0);
    EXPECT_EQ(POST::count_distinct_vertices({3, 3, 1, 3}), 2);
    // Counters left by the previous list are cleared before counting again.
    EXPECT_EQ(POST::count_distinct_vertices({3}), 1);
    EXPECT_EQ(POST::count_distinct_vertices({0, 1, 2, 3, 4}), 5);
    // The largest id so far is 4, so the table has had no reason to grow.
    EXPECT_EQ(distinct_count_capacity, 65536);
}

TEST(PlanarValidation, DistinctCountGrowsTheTableToTwiceTheLargestId) {
    DistinctTableGuard guard;
    // Indices 0 to 65535 fit the initial table, so 65536 is the first id that forces growth, to 2
    // * 65536 = 131072.
    EXPECT_EQ(POST::count_distinct_vertices({65536, 1, 65536}), 2);
    EXPECT_EQ(distinct_count_capacity, 131072);
    EXPECT_EQ(distinct_count_table.size(), 131072u);
    // 131071 is the last index of the grown table, so the capacity stays put; one more, 131072,
    // doubles it again to 262144.
    EXPECT_EQ(POST::count_distinct_vertices({70000, 131071, 70000, 1}), 3);
    EXPECT_EQ(distinct_count_capacity, 131072);
    EXPECT_EQ(POST::count_distinct_vertices({131072}), 1);
    EXPECT_EQ(distinct_count_capacity, 262144);
}

TEST(PlanarValidation, DistinctCountOfIdsTheTableCannotHold) {
    DistinctTableGuard guard;
    // Negative ids and ids near the 32-bit limit are counted without indexing
    // the table and without growing it.
    const std::int32_t top = std::numeric_limits<std::int32_t>::max();
    EXPECT_EQ(POST::count_distinct_vertices({-1, -1, 2}), 2);
    // Twice the largest 32-bit id does not fit in 32 bits, so the doubling rule cannot serve these
    // ids. The distinct values are top, 5 and top - 1.
    EXPECT_EQ(POST::count_distinct_vertices({top, 5, top, top - 1}), 3);
    EXPECT_EQ(distinct_count_capacity, 65536);
    EXPECT_EQ(distinct_count_table.size(), 65536u);
}

// The first piece runs from the repeated vertex up to just before its second occurrence; the
// second starts at that occurrence and wraps round to the loop's start. In {0, 1, 2, 3, 1, 4}
// vertex 1 sits at positions 1 and 4, giving {1, 2, 3} and {1, 4, 0}. Without a repeat both pieces
// are empty.
TEST(PlanarValidation, SplitAtFirstRepeat) {
    struct Case {
        Ids loop;
        Ids first;
        Ids second;
    };
    const std::vector<Case> cases = {
        {{0, 1, 2, 0, 3, 4}, {0, 1, 2}, {0, 3, 4}},
        {{0, 1, 2, 3, 1, 4}, {1, 2, 3}, {1, 4, 0}},
        {{1, 2, 3, 1}, {1, 2, 3}, {1}},
        {{5, 5}, {5}, {5}},
        // Only the first repeat splits; the second piece keeps the other one.
        {{7, 1, 2, 1, 3, 2}, {1, 2}, {1, 3, 2, 7}},
        {{0, 1, 2}, {}, {}},
        {{}, {}, {}},
    };
    for (const Case& c : cases) {
        const Loops pieces = POST::split_loop_at_repeat(c.loop);
        // An ASSERT, because both pieces are indexed next.
        ASSERT_EQ(pieces.size(), 2u);
        EXPECT_EQ(pieces[0], c.first);
        EXPECT_EQ(pieces[1], c.second);
    }
}

TEST(PlanarValidation, TraceBoundaryLoops) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::int32_t, std::int32_t>> edges;
        // Compared exactly, so the order of the loops and the vertex each one starts at are part
        // of the expectation.
        Loops loops;
    };
    // A walk closes on returning to its start, so triangles touching at the start vertex 0 come
    // out as two loops unsplit. The figure eight is walked as 0, 1, 2, 3, 1, 4 and then split at
    // 1. Any failure empties the whole result: the dead end at 2 also discards the closed loop 5,
    // 6, 7.
    const std::vector<Case> cases = {
        {"triangle", {{0, 1}, {1, 2}, {2, 0}}, {{0, 1, 2}}},
        {"edges out of order", {{2, 0}, {0, 1}, {1, 2}}, {{2, 0, 1}}},
        {"two triangles touching at 0", {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {3, 4}, {4, 0}}, {{0, 1, 2}, {0, 3, 4}}},
        {"figure eight split at 1", {{0, 1}, {1, 2}, {2, 3}, {3, 1}, {1, 4}, {4, 0}}, {{1, 2, 3}, {1, 4, 0}}},
        {"vertex visited three times",
         {{0, 1}, {1, 2}, {2, 3}, {3, 1}, {1, 4}, {4, 5}, {5, 1}, {1, 6}, {6, 0}},
         {{1, 2, 3}, {1, 4, 5}, {1, 6, 0}}},
        {"simple loops first, then pieces of the last loop first",
         {{0, 1},
          {1, 2},
          {2, 3},
          {3, 1},
          {1, 4},
          {4, 0},
          {10, 11},
          {11, 12},
          {12, 10},
          {20, 21},
          {21, 22},
          {22, 23},
          {23, 21},
          {21, 24},
          {24, 20}},
         {{10, 11, 12}, {21, 22, 23}, {21, 24, 20}, {1, 2, 3}, {1, 4, 0}}},
        {"two-vertex loop dropped", {{0, 1}, {1, 0}}, {}},
        {"vertex ending three edges", {{0, 1}, {1, 2}, {2, 0}, {0, 3}}, {}},
        {"vertex that starts no edge", {{0, 1}, {0, 1}}, {}},
        {"dead end after a closed loop", {{5, 6}, {6, 7}, {7, 5}, {0, 1}, {1, 2}, {0, 3}, {3, 2}}, {}},
        {"no edges", {}, {}},
    };
    for (const Case& c : cases) {
        Ids A;
        Ids B;
        for (const auto& [a, b] : c.edges) {
            A.push_back(a);
            B.push_back(b);
        }
        EXPECT_EQ(POST::trace_boundary_loops(A, B), c.loops) << c.name;
    }
    // Start and end lists of different lengths do not describe edges, and the result is empty.
    EXPECT_TRUE(POST::trace_boundary_loops({0, 1, 2}, {1, 2}).empty());
}

// Every successful trace uses each directed edge exactly once (the implied
// closing edge of each loop included) and gives simple loops only.
TEST(PlanarValidation, TracedLoopsAreSimpleAndUseEveryEdgeOnce) {
    // The seed is fixed, but std::shuffle may use the generator differently between standard
    // libraries, so the rounds need not be identical everywhere.
    std::mt19937 random(20261214);
    int traced = 0;
    for (int round = 0; round < 400; ++round) {
        // A union of random simple directed cycles over a few shared vertices.
        Ids A;
        Ids B;
        const int cycles = 1 + static_cast<int>(random() % 4);
        for (int c = 0; c < cycles; ++c) {
            Ids cycle(8);
            for (std::size_t v = 0; v < cycle.size(); ++v) {
                cycle[v] = static_cast<std::int32_t>(v);
            }
            std::shuffle(cycle.begin(), cycle.end(), random);
            // A prefix of a permutation of 0 to 7 has no repeats, so each cycle is simple, with 3
            // to 7 vertices. Cycles still share vertices and may share directed edges.
            cycle.resize(3 + random() % 5);
            for (std::size_t v = 0; v < cycle.size(); ++v) {
                A.push_back(cycle[v]);
                B.push_back(cycle[(v + 1) % cycle.size()]);
            }
        }
        const Loops loops = POST::trace_boundary_loops(A, B);
        // An empty result is accepted as the tracer giving up; the final count of traced rounds
        // keeps the test from passing on empty results alone.
        if (loops.empty()) {
            continue;
        }
        ++traced;
        // Uses are counted rather than kept as a set, since two cycles can contain the same
        // directed edge.
        std::map<std::pair<std::int32_t, std::int32_t>, int> expected;
        for (std::size_t i = 0; i < A.size(); ++i) {
            ++expected[{A[i], B[i]}];
        }
        std::map<std::pair<std::int32_t, std::int32_t>, int> found;
        for (const Ids& loop : loops) {
            ASSERT_FALSE(loop.empty());
            // Equal only when no vertex repeats: {1, 2, 3, 1} would give 3 against a size of 4.
            EXPECT_EQ(POST::count_distinct_vertices(loop), static_cast<std::int32_t>(loop.size()));
            for (std::size_t v = 0; v < loop.size(); ++v) {
                ++found[{loop[v], loop[(v + 1) % loop.size()]}];
            }
        }
        // Comparing whole maps catches lost, invented and doubly used edges alike.
        EXPECT_EQ(found, expected) << "round " << round;
    }
    EXPECT_GT(traced, 100);
}

}  // namespace
