// BSP trees: builds, clipping, inversion, cloning, point classification and
// the node pool's accounting.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "csg/bsp_tree.h"
#include "csg/csg_texts.h"
#include "csg/engine_settings.h"
#include "csg/ibsp.h"
#include "csg/work_state.h"
#include "tests/csg/csg_fixtures.h"

namespace {

// Publishes a store as current_store and reserves a pool; frees both after.
class TreeTest : public testing::Test {
protected:
    // Builds the store before reserving the pool, and has to run before a test constructs an
    // INode, because store() dereferences current_store and tree nodes come from the pool. The
    // pool takes a quarter of the hint as its block size, so the default of 400 gives blocks of
    // 100 nodes.
    void use(const MSH& m, std::int32_t hint = 400) {
        auto s = std::make_unique<IBSP>();
        IBSP::build_from_mesh(*s, m);
        current_store = std::move(s);
        CSG::reserve_node_pool(hint);
    }
    IBSP& store() { return *current_store; }
    // Lists the row numbers 0 to polygon_count - 1 as they stand at the time of the call. Rows
    // appended afterwards, for instance by a clone, are not in a list taken earlier.
    std::vector<std::int32_t> all_rows() {
        std::vector<std::int32_t> r(static_cast<std::size_t>(store().polygon_count));
        for (std::size_t i = 0; i < r.size(); ++i) r[i] = static_cast<std::int32_t>(i);
        return r;
    }
    // The store, the pool, the abort flag and the memory limit are globals that outlive a test, so
    // each is put back here. Without this, a raised flag or a limit of 0 MB would leak into the
    // next test. The accounting test relies on the 64 MB set here.
    void TearDown() override {
        current_store.reset();
        CSG::free_node_pool();
        csg_abort_flag = 0;
        kernel_settings.memory_limit_mb = 64;
    }
};

// Walks the tree breadth first through the same queue type the library uses. The root is counted
// too, although it is a local object in these tests and not a pool node, so the result is one more
// than the nodes drawn from the pool.
std::size_t count_nodes(INode& root) {
    std::size_t n = 0;
    INodeQueue q;
    INodeQueue::push(q, &root);
    while (INode* x = INodeQueue::pop(q)) {
        ++n;
        if (x->front) INodeQueue::push(q, x->front);
        if (x->back) INodeQueue::push(q, x->back);
    }
    return n;
}

TEST(NodeRows, HoldWhatAVectorWouldThroughEverySequenceOfChanges) {
    // Each step: 'p' pushes one row, 'a' appends three, 'r' resizes to the value, 'c' copies, 'm' moves.
    struct Step {
        char op;
        std::int32_t value;
    };
    // The sequences move the length back and forth between none, one and several rows. The fourth,
    // for example, runs through {1, 2, 3}, {1}, {1, 5}, {} and {6}.
    const std::vector<std::vector<Step>> cases = {
        {{'p', 7}},
        {{'p', 7}, {'p', 8}},
        {{'p', 7}, {'a', 20}, {'p', 9}},
        {{'a', 1}, {'r', 1}, {'p', 5}, {'r', 0}, {'p', 6}},
        {{'r', 1}, {'r', 5}, {'p', 3}, {'r', 2}, {'c', 0}, {'a', 4}},
        {{'p', 1}, {'m', 0}, {'p', 2}, {'p', 3}, {'m', 0}, {'r', 1}, {'c', 0}},
        {{'a', 10}, {'a', 13}, {'a', 16}, {'r', 12}, {'r', 1}, {'a', 2}},
    };
    for (std::size_t c = 0; c < cases.size(); ++c) {
        NodeRows rows;
        std::vector<std::int32_t> expected;
        for (const Step& step : cases[c]) {
            switch (step.op) {
                case 'p':
                    rows.push_back(step.value);
                    expected.push_back(step.value);
                    break;
                case 'a': {
                    const std::int32_t three[] = {step.value, step.value + 1, step.value + 2};
                    rows.append(three, three + 3);
                    expected.insert(expected.end(), three, three + 3);
                    break;
                }
                case 'r':
                    // Growing must fill with zeros as std::vector does: in the fifth case a resize
                    // to 1 and then to 5 has to give five zeros, and the later steps end in {0, 0,
                    // 4, 5, 6}.
                    rows.resize(static_cast<std::size_t>(step.value));
                    expected.resize(static_cast<std::size_t>(step.value));
                    break;
                case 'c': {
                    // Copies out and assigns back over the live rows. The equality check covers
                    // operator==, and the comparison after the switch shows that the contents
                    // survived the round trip.
                    const NodeRows copy = rows;
                    rows = copy;
                    EXPECT_TRUE(copy == rows) << c;
                    break;
                }
                case 'm': {
                    // Moves the rows out and then assigns into the moved-from object, which must
                    // accept the contents again whatever their length.
                    NodeRows moved = std::move(rows);
                    rows = std::move(moved);
                    break;
                }
            }
            // This has to be an ASSERT: the loop below indexes rows up to the expected size and
            // would read past the end if the lengths differed.
            ASSERT_EQ(rows.size(), expected.size()) << c << " " << step.op;
            EXPECT_EQ(rows.empty(), expected.empty());
            EXPECT_TRUE(std::equal(rows.begin(), rows.end(), expected.begin(), expected.end())) << c << " " << step.op;
            for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(rows[i], expected[i]);
        }
    }
}

TEST_F(TreeTest, ChainBuildMakesOneNodePerRowLinkedThroughBack) {
    use(CSGTEST::box(0, 0, 0, 1, 1, 1));
    INode root(store(), all_rows(), true);
    std::size_t n = 0;
    for (INode* x = &root; x != nullptr; x = x->back) {
        ++n;
        EXPECT_EQ(x->polygons.size(), 1u);
        EXPECT_EQ(x->front, nullptr);
    }
    EXPECT_EQ(n, 6u);
    // Six faces need six nodes, but the root is the local object above, so only five come from the
    // pool.
    EXPECT_EQ(node_block_used, 5);
}

TEST_F(TreeTest, EmptyBuildAndPlanelessClipPassRowsThrough) {
    use(CSGTEST::box(0, 0, 0, 1, 1, 1));
    INode root(store(), {}, false);
    EXPECT_EQ(root.plane_set, 0);
    EXPECT_EQ(node_block_used, 0);
    // With no plane to test against, the rows come back unchanged and in the order given, not
    // sorted.
    EXPECT_EQ(INode::clip_polygons(root, {4, 2, 5}), (std::vector<std::int32_t>{4, 2, 5}));
    INode box(store(), all_rows(), false);
    EXPECT_TRUE(INode::clip_polygons(box, {}).empty());
    // After the build and both clips the shared clip queue is drained and no block of index memory
    // is still held.
    EXPECT_EQ(clip_queue.count, 0);
    EXPECT_TRUE(index_pool_blocks.empty());
}

TEST_F(TreeTest, CoplanarRowsFollowTheirFacing) {
    // Tree of one face (z = 1, facing +z) of a box; clip that face and its flipped copy.
    use(CSGTEST::box(0, 0, 0, 1, 1, 1));
    INode root(store(), {1}, false);
    // The box has rows 0 to 5, so the two copies of row 1 become rows 6 and 7. Flipping row 7
    // turns it to face -z while it stays in the plane of the tree's only node.
    IBSP::append_polygon_copies(store(), {1, 1});
    IBSP::flip_polygon(store(), 7);
    // Row 6 faces the same way as the node's plane and is kept; row 7 faces against it, goes to
    // the back side and is dropped.
    EXPECT_EQ(INode::clip_polygons(root, {6, 7}), std::vector<std::int32_t>{6});
}

TEST_F(TreeTest, InvertingTwiceRestoresEveryBit) {
    use(CSGTEST::sphere(0, 0, 0, 1, 8, 5));
    // A plane with a zero component: its sign must survive two inversions.
    store().planes[0] = 0.0;
    INode root(store(), all_rows(), false);
    // The snapshot is taken after the build, so the comparison below covers the two inversions and
    // nothing else.
    const std::vector<double> planes = store().planes;
    std::vector<std::array<double, 4>> node_planes;
    INode* front = root.front;
    INode* back = root.back;
    INode::invert(root);
    // One inversion must turn 0.0 into -0.0, and exchange the children as well as the signs.
    EXPECT_TRUE(std::signbit(store().planes[0]));
    EXPECT_EQ(root.front, back);
    INode::invert(root);
    // Compares bytes because 0.0 == -0.0 holds for doubles, so comparing values would miss a zero
    // that came back with the wrong sign.
    EXPECT_EQ(std::memcmp(planes.data(), store().planes.data(), planes.size() * sizeof(double)), 0);
    EXPECT_EQ(root.front, front);
    EXPECT_EQ(root.back, back);
}

TEST_F(TreeTest, CloneAppendsRowsInBreadthFirstOrder) {
    use(CSGTEST::sphere(0, 0, 0, 1, 6, 4));
    INode root(store(), all_rows(), false);
    // Read after the build, so it is also the number of the first row the clone appends.
    const std::int32_t before = store().polygon_count;
    INode copy = INode::clone(root);
    EXPECT_EQ(store().polygon_count, 2 * before);
    EXPECT_EQ(count_nodes(copy), count_nodes(root));
    std::int32_t expected = before;
    INodeQueue q;
    INodeQueue::push(q, &copy);
    while (INode* x = INodeQueue::pop(q)) {
        // Copied rows must be numbered without gaps from `before` on, in the order this walk meets
        // them. The walk therefore has to queue front ahead of back, or the numbers would not line
        // up.
        for (const std::int32_t r : x->polygons) EXPECT_EQ(r, expected++);
        if (x->front) INodeQueue::push(q, x->front);
        if (x->back) INodeQueue::push(q, x->back);
    }
}

// A tree turned inside out in place clips and classifies as an inverted clone
// does, and leaves the rows it was built from as they were: chains (walked
// through their index) and split trees, whose clipping cuts rows of a second
// sphere. The clone's row copies shift the pieces' row numbers, so pieces are
// compared by their corners (cuts make the same vertex rows) and planes.
TEST_F(TreeTest, InvertingPlanesInPlaceClipsAsAnInvertedClone) {
    struct Piece {
        std::vector<std::int32_t> corners;
        std::vector<double> plane;
    };
    for (const bool chain : {true, false}) {
        std::vector<std::vector<Piece>> clipped;
        std::vector<std::vector<std::int32_t>> classes;
        // The order of the passes fixes the indices used below: entry 0 is the inverted clone,
        // entry 1 the tree inverted in place.
        for (const bool in_place : {false, true}) {
            IBSP sa;
            IBSP sb;
            IBSP::build_from_mesh(sa, CSGTEST::sphere(0, 0, 0, 1, 12, 7));
            IBSP::build_from_mesh(sb, CSGTEST::sphere(0.5, 0.2, 0.1, 1, 12, 7));
            const std::int32_t na = sa.seed_polygon_count;
            current_store = IBSP::concatenate(sa, sb);
            CSG::reserve_node_pool(4 * store().polygon_count);
            std::vector<std::int32_t> rows_a;
            std::vector<std::int32_t> rows_b;
            // Concatenation puts the first sphere's rows ahead of the second's, so rows below na
            // build the tree and the others are clipped against it.
            for (std::int32_t r = 0; r < store().polygon_count; ++r) (r < na ? rows_a : rows_b).push_back(r);
            INode tree(store(), rows_a, chain);
            const std::vector<double> planes_before = store().planes;
            // Declared outside the branch because `inverted` may point to it and is used after the
            // branch ends.
            INode copy;
            INode* inverted = &tree;
            if (in_place) {
                INode::invert_planes(tree);
                // The tree's rows keep their orientation.
                EXPECT_EQ(
                    std::memcmp(planes_before.data(), store().planes.data(), planes_before.size() * sizeof(double)), 0);
            } else {
                copy = INode::clone(tree);
                INode::invert(copy);
                inverted = &copy;
            }
            std::vector<Piece> pieces;
            // The range expression is evaluated once, before the first pass, so the clipping is
            // finished when the body reads corners and planes from the store. Each row owns five
            // doubles in planes.
            for (const std::int32_t r : INode::clip_polygons(*inverted, rows_b)) {
                const auto row = static_cast<std::size_t>(r);
                const std::int32_t* idx = store().index_arrays[row];
                pieces.push_back(
                    {std::vector<std::int32_t>(idx, idx + store().vertex_counts[row]),
                     std::vector<double>(store().planes.begin() + 5 * static_cast<std::ptrdiff_t>(row),
                                         store().planes.begin() + 5 * static_cast<std::ptrdiff_t>(row + 1))});
            }
            clipped.push_back(std::move(pieces));
            std::vector<std::int32_t> point_classes;
            // The points run along x through the sphere, from outside on the left to outside on
            // the right.
            for (const double x : {-1.5, -0.9, -0.3, 0.0, 0.4, 0.95, 1.6})
                point_classes.push_back(INode::classify_point(*inverted, x, 0.1, 0.05));
            classes.push_back(std::move(point_classes));
            current_store.reset();
            CSG::free_node_pool();
        }
        ASSERT_EQ(clipped[0].size(), clipped[1].size()) << "chain " << chain;
        // Two empty lists would also compare equal, so this makes sure that clipping really left
        // pieces to compare.
        EXPECT_GT(clipped[0].size(), 10u) << "chain " << chain;
        for (std::size_t i = 0; i < clipped[0].size(); ++i) {
            EXPECT_EQ(clipped[0][i].corners, clipped[1][i].corners) << "chain " << chain << " piece " << i;
            EXPECT_EQ(clipped[0][i].plane, clipped[1][i].plane) << "chain " << chain << " piece " << i;
        }
        EXPECT_EQ(classes[0], classes[1]) << "chain " << chain;
        EXPECT_EQ(classes[1].front(), -1) << "chain " << chain;  // outside the sphere: inside the inverted tree
        // Entry 3 is the point with x = 0.0, close to the sphere's centre, which the inverted tree
        // must see as outside.
        EXPECT_EQ(classes[1][3], 1) << "chain " << chain;
    }
}

TEST_F(TreeTest, ClassifyPointUsesTheToleranceAndEmptyNodes) {
    use(CSGTEST::box(0, 0, 0, 1, 1, 1));
    INode root(store(), all_rows(), true);
    // The result is -1 inside the solid, 1 outside and 0 on a plane within the tolerance.
    EXPECT_EQ(INode::classify_point(root, 0.5, 0.5, 0.5), -1);
    EXPECT_EQ(INode::classify_point(root, 0.5, 0.5, 2), 1);
    // On the last plane (x = 0) exactly and within 1e-11.
    EXPECT_EQ(INode::classify_point(root, 0.0, 0.5, 0.5), 0);
    EXPECT_EQ(INode::classify_point(root, -1e-11, 0.5, 0.5), 0);
    // A node without polygons takes its point from the plane offset.
    INode bare;
    // With no children, the side of the plane z = 3 decides alone: 3.5 lies in front, 2.5 behind
    // and 3 on it, whatever x and y are.
    bare.plane_set = 1;
    bare.plane[0] = 0;
    bare.plane[1] = 0;
    bare.plane[2] = 1;
    bare.plane[3] = 3;
    EXPECT_EQ(INode::classify_point(bare, 0, 0, 3.5), 1);
    EXPECT_EQ(INode::classify_point(bare, 7, 7, 2.5), -1);
    EXPECT_EQ(INode::classify_point(bare, 9, 9, 3), 0);
}

TEST_F(TreeTest, NodePoolAccountingAtTheDefaultLimit) {
    // 645,277 nodes x 104 bytes fit into 64 MB; one more does not.
    CSG::reserve_node_pool(4 * 645277);
    EXPECT_EQ(csg_abort_flag, 0);
    EXPECT_EQ(node_block_size, 645277);
    CSG::free_node_pool();
    testing::internal::CaptureStdout();
    CSG::reserve_node_pool(4 * 645278);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), std::string(CSG_TEXT::memory_exhaustion) + "\n");
    EXPECT_EQ(csg_abort_flag, 1);
    EXPECT_EQ(node_block_size, 0);
    EXPECT_TRUE(node_pool_blocks.empty());
}

TEST_F(TreeTest, BlocksServeAllButTheirLastNode) {
    kernel_settings.memory_limit_mb = 1;  // 1,048,576 / (104 x 3000) = 3 blocks of 3,000 nodes
    CSG::reserve_node_pool(12000);
    for (int i = 0; i < 2999; ++i) ASSERT_NE(CSG::allocate_node(), nullptr);
    EXPECT_EQ(node_pool_blocks.size(), 1u);
    // The first block has 3,000 nodes but serves 2,999, so this request opens the second block and
    // the count of used nodes starts again at 1.
    EXPECT_NE(CSG::allocate_node(), nullptr);
    EXPECT_EQ(node_pool_blocks.size(), 2u);
    EXPECT_EQ(node_block_used, 1);
    // 2,998 requests finish the second block and 2,999 the third. A fourth block would bring the
    // total to 1,248,000 bytes, over the limit, so the next request is refused.
    for (int i = 0; i < 2998 + 2999; ++i) ASSERT_NE(CSG::allocate_node(), nullptr);
    EXPECT_EQ(node_pool_blocks.size(), 3u);
    testing::internal::CaptureStdout();
    EXPECT_EQ(CSG::allocate_node(), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), std::string(CSG_TEXT::memory_exhaustion) + "\n");
    EXPECT_EQ(csg_abort_flag, 0);  // the caller sets it
}

TEST_F(TreeTest, ZeroNodeBlockRefusesEveryRequest) {
    // 3 / 4 is 0 in integer division, so the pool records a block that holds no nodes.
    CSG::reserve_node_pool(3);
    EXPECT_EQ(node_pool_blocks.size(), 1u);
    testing::internal::CaptureStdout();
    EXPECT_EQ(CSG::allocate_node(), nullptr);
    EXPECT_EQ(CSG::allocate_node(), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              std::string(CSG_TEXT::memory_exhaustion) + "\n" + std::string(CSG_TEXT::memory_exhaustion) + "\n");
}

TEST_F(TreeTest, LimitsOfFourGigabytesAreComputedIn64Bits) {
    // 4096 x 1,048,576 is 2^32: a 32-bit product would wrap to 0 and refuse.
    kernel_settings.memory_limit_mb = 4096;
    CSG::reserve_node_pool(400);
    EXPECT_EQ(csg_abort_flag, 0);
    EXPECT_EQ(node_block_size, 100);
    EXPECT_NE(CSG::allocate_node(), nullptr);
}

TEST_F(TreeTest, SplitBuildStopsWhenNodesRunOut) {
    use(CSGTEST::sphere(0, 0, 0, 1, 8, 5), 12);  // blocks of 3 nodes
    // Lowered only after use() has reserved the first block. That block still serves two nodes,
    // and the request for another block then fails in the middle of the build.
    kernel_settings.memory_limit_mb = 0;
    testing::internal::CaptureStdout();
    INode root(store(), all_rows(), false);
    testing::internal::GetCapturedStdout();
    // allocate_node leaves the flag alone when it refuses, so it is the build that raised it.
    EXPECT_EQ(csg_abort_flag, 1);
    EXPECT_TRUE(index_pool_blocks.empty());
    const std::size_t nodes = count_nodes(root);
    // The flag is still set and the pool still exhausted, so a repeated build must leave the tree
    // as it is.
    INode::build(root, store(), all_rows(), false);
    EXPECT_EQ(count_nodes(root), nodes);
}

TEST_F(TreeTest, FarFromTheOriginTheBuildStaysWithinOneNodePerPolygon) {
    // Rounding of n.p - d makes corners stray beyond 1e-11 from their own
    // plane at these coordinates; the build must not recreate planes.
    MSH m = CSGTEST::sphere(0, 0, 0, 1, 100, 101);
    m.convex = 0;
    CSGTEST::translate(m, 1e5, 1e5, 1e5);
    // The hint of 80,000 gives blocks of 20,000 nodes. One block serves 19,999, which together
    // with the local root makes one node per polygon.
    use(m, 2 * 2 * 20000);
    const std::vector<std::int32_t> rows = all_rows();
    ASSERT_EQ(rows.size(), 20000u);
    testing::internal::CaptureStdout();
    INode root(store(), rows, false);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(csg_abort_flag, 0);
    // Every node holds at least the row that gave it its plane.
    std::size_t nodes = 0;
    std::size_t held = 0;
    INodeQueue q;
    INodeQueue::push(q, &root);
    while (INode* x = INodeQueue::pop(q)) {
        ++nodes;
        EXPECT_FALSE(x->polygons.empty());
        held += x->polygons.size();
        if (x->front) INodeQueue::push(q, x->front);
        if (x->back) INodeQueue::push(q, x->back);
    }
    // If the build recreated planes, nodes could outnumber the rows they hold. The second bound
    // keeps the rows held by all nodes within the rows in the store.
    EXPECT_LE(nodes, held);
    EXPECT_LE(held, static_cast<std::size_t>(store().polygon_count));
    // A point far outside is in front; the centre is inside.
    EXPECT_EQ(INode::classify_point(root, 1e5, 1e5, 1e5 + 5), 1);
    EXPECT_EQ(INode::classify_point(root, 1e5, 1e5, 1e5), -1);
    // The pieces are not looked at; the call only has to finish without raising the abort flag.
    INode::clip_polygons(root, {0, 1, 2, 3});
    EXPECT_EQ(csg_abort_flag, 0);
}

}  // namespace
