// Entry operations: empty-operand shortcuts, operand order, disjoint and
// nested operands, tags and operand numbers of the result, and the reports
// of operations abandoned for want of node memory.
#include <gtest/gtest.h>

#include <algorithm>

#include "csg/bsp_tree.h"
#include "csg/csg_texts.h"
#include "csg/engine_settings.h"
#include "csg/ibsp.h"
#include "csg/work_state.h"
#include "tests/csg/csg_fixtures.h"

namespace {

using CSGTEST::box;

// A mesh may come back with no index list at all, as after a refused reservation, so that counts
// as zero faces; otherwise the count is the list's first entry.
std::int32_t face_count(const MSH& m) { return m.I.empty() ? 0 : m.I[0]; }

// Every test here works on global engine state. The teardown puts back the settings a test may
// have changed, then checks that its operations left nothing behind.
class Frame : public testing::Test {
protected:
    void TearDown() override {
        kernel_settings.memory_limit_mb = 64;
        kernel_settings.accelerate_operand_swap = 0;
        kernel_settings.accelerate_chain_build = 0;
        // These checks also run after the tests that exhaust the node memory, so an abandoned
        // operation has to release its store, abort flag and pool blocks just as a completed one
        // does.
        EXPECT_EQ(current_store, nullptr);
        EXPECT_EQ(csg_abort_flag, 0);
        EXPECT_TRUE(node_pool_blocks.empty());
        EXPECT_EQ(node_block_size, 0);
        EXPECT_TRUE(index_pool_blocks.empty());
        EXPECT_EQ(clip_back_list.capacity, 20);
    }
};

TEST_F(Frame, ShortcutsForEmptyOperands) {
    const MSH m = box(0, 0, 0, 1, 1, 1);
    const MSH empty;
    // Two points but no faces: unlike `empty` it has a vertex list, yet union, difference and
    // intersection must treat both as empty.
    const MSH no_faces = MSH::init({0, 0, 0, 1, 1, 1}, {}, 0, 3);
    MSH r;
    IBSP::UNION(r, empty, m, 0);
    // An equal serial shows that the operand itself was copied through; a newly made mesh would
    // have drawn its own number from the counter.
    EXPECT_EQ(r.serial, m.serial);
    EXPECT_EQ(r.I, m.I);
    IBSP::UNION(r, m, no_faces, 0);
    EXPECT_EQ(r.serial, m.serial);
    // Read before the call, because the union of two empty operands makes a new mesh, which takes
    // exactly this number.
    std::int64_t next = mesh_serial_counter;
    IBSP::UNION(r, empty, no_faces, 0);
    EXPECT_EQ(r.serial, next);
    EXPECT_EQ(r.T, -1);
    IBSP::DIFFERENCE(r, no_faces, m, 0);
    EXPECT_TRUE(r.V.empty());
    IBSP::DIFFERENCE(r, m, empty, 0);
    EXPECT_EQ(r.serial, m.serial);
    IBSP::INTERSECT(r, m, no_faces, 0);
    EXPECT_TRUE(r.V.empty());
    EXPECT_EQ(r.D, -1);
}

TEST_F(Frame, ExclusiveDisjunctionCountsOnlyVertexLists) {
    const MSH m = box(0, 0, 0, 1, 1, 1);
    const MSH no_faces = MSH::init({0, 0, 0, 1, 1, 1}, {}, 0, 3);
    const MSH empty;
    MSH r;
    const std::string line = std::string(CSG_TEXT::xor_baseline) + "\n";
    testing::internal::CaptureStdout();
    IBSP::EXCLUSIVE_DISJUNCT(r, empty, m, 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), line);
    EXPECT_NE(r.serial, m.serial);  // a duplicate
    EXPECT_EQ(r.I, m.I);
    testing::internal::CaptureStdout();
    // With two vertices `no_faces` does not count as empty here, so the differences are taken: the
    // first is empty, the second is m, and their union passes m on with its serial.
    IBSP::EXCLUSIVE_DISJUNCT(r, no_faces, m, 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), line);
    EXPECT_EQ(r.serial, m.serial);  // the second difference is a copy of m
    testing::internal::CaptureStdout();
    IBSP::EXCLUSIVE_DISJUNCT(r, empty, empty, 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), line);
    EXPECT_TRUE(r.V.empty());
}

TEST_F(Frame, DisjointOperands) {
    MSH a = box(0, 0, 0, 1, 1, 1);
    MSH b = box(2, 0, 0, 3, 1, 1);
    a.K = std::vector<std::int32_t>(6, 4);
    b.K = std::vector<std::int32_t>(6, 9);
    MSH r;
    IBSP::UNION(r, a, b, 0);
    EXPECT_EQ(face_count(r), 12);
    // The operand numbers follow the order of the arguments: six faces of a, then six of b, in
    // step with the tags below.
    EXPECT_EQ(r.O, (std::vector<std::int32_t>{0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(r.K, (std::vector<std::int32_t>{4, 4, 4, 4, 4, 4, 9, 9, 9, 9, 9, 9}));
    IBSP::DIFFERENCE(r, a, b, 0);
    EXPECT_EQ(face_count(r), 6);
    EXPECT_EQ(r.V, a.V);
    IBSP::INTERSECT(r, a, b, 0);
    EXPECT_EQ(face_count(r), 0);
    EXPECT_TRUE(r.V.empty());
    // An intersection that was carried out and found nothing has T 0 and D 3, whereas the
    // empty-operand shortcut leaves D at -1.
    EXPECT_EQ(r.T, 0);
    EXPECT_EQ(r.D, 3);
}

TEST_F(Frame, NestedConvexOperandsAreDecidedByTheirVertices) {
    const MSH outer = box(0, 0, 0, 4, 4, 4);
    const MSH inner = box(1, 1, 1, 2, 2, 2);
    // The same result mesh is reused for each case, so faces left over from the case before would
    // show in the counts.
    MSH r;
    struct Case {
        const MSH* a;
        const MSH* b;
        int op;  // 0 union, 1 difference, 2 intersection
        std::int32_t faces;
        double volume;
    };
    // The outer box has volume 4 * 4 * 4 = 64 and the inner one 1. Outer minus inner keeps both
    // shells, 6 + 6 = 12 faces and 64 - 1 = 63; inner minus outer leaves nothing.
    const std::vector<Case> cases = {
        {&inner, &outer, 0, 6, 64}, {&inner, &outer, 1, 0, 0},   {&inner, &outer, 2, 6, 1},
        {&outer, &inner, 0, 6, 64}, {&outer, &inner, 1, 12, 63}, {&outer, &inner, 2, 6, 1},
    };
    for (const Case& c : cases) {
        if (c.op == 0) IBSP::UNION(r, *c.a, *c.b, 0);
        if (c.op == 1) IBSP::DIFFERENCE(r, *c.a, *c.b, 0);
        if (c.op == 2) IBSP::INTERSECT(r, *c.a, *c.b, 0);
        EXPECT_EQ(face_count(r), c.faces) << c.op;
        EXPECT_DOUBLE_EQ(CSGTEST::volume(r), c.volume) << c.op;
    }
}

TEST_F(Frame, AnalyticVolumesOfOverlappingBoxes) {
    const MSH a = box(0, 0, 0, 2, 2, 2);
    // The boxes of volume 8 share the unit cube from 1 to 2 on each axis: union 8 + 8 - 1 = 15,
    // difference 8 - 1 = 7, intersection 1.
    const MSH b = box(1, 1, 1, 3, 3, 3);
    MSH r;
    IBSP::UNION(r, a, b, 0);
    EXPECT_NEAR(CSGTEST::volume(r), 15, 1e-12);
    IBSP::DIFFERENCE(r, a, b, 0);
    EXPECT_NEAR(CSGTEST::volume(r), 7, 1e-12);
    IBSP::INTERSECT(r, a, b, 0);
    EXPECT_NEAR(CSGTEST::volume(r), 1, 1e-12);
    // A face cut in pieces that all survive comes back as the source face.
    const MSH big = box(0, 0, 0, 4, 4, 1);
    // The post is 2.5 high on a unit base and sunk 0.5 into the slab, so that overlap is
    // subtracted once from 16 + 2.5.
    const MSH post = box(1, 1, 0.5, 2, 2, 3);
    IBSP::UNION(r, big, post, 0);
    EXPECT_NEAR(CSGTEST::volume(r), 16 + 2.5 - 0.5, 1e-12);
    EXPECT_EQ(CSGTEST::closed_and_oriented(r), "");
}

TEST_F(Frame, ResultFacesKeepTheirSourceTagsInOperandOrder) {
    MSH a = CSGTEST::sphere(0, 0, 0, 1, 10, 6);
    MSH b = CSGTEST::sphere(0.6, 0, 0, 1, 10, 6);
    a.K = std::vector<std::int32_t>(100, 3);
    b.K = std::vector<std::int32_t>(100, 8);
    // Only b carries G values; faces that come from a must then read 0 in the result.
    b.G = std::vector<std::int32_t>(100, 5);
    for (const int op : {0, 1, 2}) {
        for (const std::uint8_t swap : {0, 1}) {
            // Order, tags and operand numbers must be the same with this setting on and off.
            kernel_settings.accelerate_operand_swap = swap;
            MSH r;
            if (op == 0) IBSP::UNION(r, b, a, 0);
            // The walls cut into b come from a, so even a difference holds faces of operand 1,
            // with a's tag.
            if (op == 1) IBSP::DIFFERENCE(r, b, a, 0);
            if (op == 2) IBSP::INTERSECT(r, b, a, 0);
            ASSERT_EQ(r.K.size(), static_cast<std::size_t>(face_count(r)));
            // b is the left-hand operand: its faces (tag 8, operand 0) come first.
            const auto first_a = std::find(r.K.begin(), r.K.end(), 3);
            EXPECT_TRUE(std::all_of(r.K.begin(), first_a, [](std::int32_t k) { return k == 8; }));
            EXPECT_TRUE(std::all_of(first_a, r.K.end(), [](std::int32_t k) { return k == 3; }));
            for (std::size_t f = 0; f < r.K.size(); ++f) {
                EXPECT_EQ(r.O[f], r.K[f] == 8 ? 0 : 1);
                EXPECT_EQ(r.G[f], r.K[f] == 8 ? 5 : 0);
            }
        }
    }
}

TEST_F(Frame, ReservationOverTheLimitAbandonsTheOperation) {
    kernel_settings.memory_limit_mb = 1;  // 10,082 nodes; the reservation asks for (PA + PB) / 2
    const MSH a = CSGTEST::sphere(0, 0, 0, 1, 72, 72);
    const MSH b = CSGTEST::sphere(0.5, 0, 0, 1, 72, 72);
    // Half of 20,166 is 10,083, one node more than the limit allows; smaller spheres would pass
    // the reservation and not reach the case tested.
    ASSERT_GE(a.I.size() / 3 + b.I.size() / 3, 20166u);
    MSH r;
    testing::internal::CaptureStdout();
    IBSP::DIFFERENCE(r, a, b, 0);
    // The whole output is compared: the operation ends at the reservation, so no early-return line
    // for a tree stands between the two messages.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              std::string(CSG_TEXT::memory_exhaustion) +
                  "\n%    > ERROR : [ CRITICAL-INTERNAL-ERROR [ MEMORY-EXHAUSTION-TRIGGERED-ABORT ] @ "
                  "BOOLEAN-DIFFERENCE-OPERATION ]\n");
    EXPECT_TRUE(r.V.empty());
    EXPECT_TRUE(r.I.empty());
}

TEST_F(Frame, ExhaustionDuringATreeBuildReturnsEarlyOnce) {
    // Blocks of 8,192 nodes: the first serves A's chain, B's needs a second block.
    kernel_settings.memory_limit_mb = 1;
    // The limit stays at 1 for all three operations: a second block would bring the total to
    // 16,384 nodes, over the 10,082 allowed. Each case also relies on the abandoned one before it
    // having cleared the abort flag and the pool.
    const MSH a = CSGTEST::sphere(0, 0, 0, 1, 64, 65);
    const MSH b = CSGTEST::sphere(0.5, 0, 0, 1, 64, 65);
    struct Case {
        int op;
        const char* early;
        const char* name;
    };
    for (const Case& c : std::vector<Case>{{0, "UNION:RETURNING-EARLY:RHS", "UNION"},
                                           {1, "DIFFERENCE:RETURNING-EARLY:RHS", "DIFFERENCE"},
                                           {2, "INTERSECT:RETURNING-EARLY:RHS", "INTERSECT"}}) {
        MSH r;
        testing::internal::CaptureStdout();
        if (c.op == 0) IBSP::UNION(r, a, b, 0);
        if (c.op == 1) IBSP::DIFFERENCE(r, a, b, 0);
        if (c.op == 2) IBSP::INTERSECT(r, a, b, 0);
        // The early-return line names the right-hand side because B's build is the one that fails,
        // and the exact comparison fails if any message is printed twice.
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  std::string(CSG_TEXT::memory_exhaustion) + "\n" + c.early +
                      "\n%    > ERROR : [ CRITICAL-INTERNAL-ERROR [ MEMORY-EXHAUSTION-TRIGGERED-ABORT ] @ BOOLEAN-" +
                      c.name + "-OPERATION ]\n");
        EXPECT_TRUE(r.V.empty());
        // Abandoned at this later stage, the result is a mesh with a face count of zero, not one
        // without an index list as after a refused reservation.
        EXPECT_EQ(r.I, std::vector<std::int32_t>{0});
        EXPECT_EQ(r.T, 0);
        EXPECT_EQ(r.D, 3);
    }
}

}  // namespace
