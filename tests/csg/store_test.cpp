// Polygon store growth, copying and combining; the growable lists and the
// index-block pool of the engine's work state.
#include <gtest/gtest.h>

#include <climits>

#include "csg/ibsp.h"
#include "csg/work_state.h"
#include "tests/csg/csg_fixtures.h"

namespace {

// Exercises a polygon store by its exact counts, capacities and pointers: rows are added, copied,
// flipped, subset and joined, and the lists and index blocks behind them are checked the same way.
// The columns are read directly and are strided, so row k starts at 3k in positions, 4k in colours
// and 5k in planes. Index arrays are raw pointers, and several checks compare the pointers
// themselves to tell a shared array from a copied one. The pool test reads global state, and its
// block numbers hold only if the pool has no blocks when it starts.
IBSP store_of(const MSH& m) {
    IBSP s;
    IBSP::build_from_mesh(s, m);
    return s;
}

TEST(IbspStore, FirstGrowthDoublesFromTheSeedCounts) {
    IBSP s = store_of(CSGTEST::box(0, 0, 0, 1, 1, 1));
    ASSERT_EQ(s.vertex_count, 8);
    ASSERT_EQ(s.polygon_count, 6);
    // Values unlike the defaults on row 2 show below that a new polygon takes its attributes from
    // the source row it names.
    s.K[2] = 7;
    s.O[2] = 3;
    EXPECT_EQ(IBSP::add_vertex(s, 1, 2, 3, 0.1, 0.2, 0.3, 0.4), 8);
    EXPECT_EQ(s.vertex_capacity, 16);
    // The columns hold the used rows, with room for the capacity.
    EXPECT_EQ(s.positions.size(), 27u);
    EXPECT_EQ(s.colours.size(), 36u);
    // Sixteen rows need 16 * 3 = 48 and 16 * 4 = 64 doubles, while the sizes above count just the
    // nine rows in use.
    EXPECT_GE(s.positions.capacity(), 48u);
    EXPECT_GE(s.colours.capacity(), 64u);
    EXPECT_EQ(s.positions[3 * 8 + 2], 3.0);
    EXPECT_EQ(s.colours[4 * 8 + 3], 0.4);
    std::int32_t* idx = IBSP::allocate_indices(s, 3);
    idx[0] = 0;
    idx[1] = 1;
    idx[2] = 8;
    // Row 2 is the source of the plane, K and O. The store keeps the pointer idx itself, so the
    // block must stay untouched for as long as row 6 uses it.
    EXPECT_EQ(IBSP::add_polygon(s, 2, idx, 3), 6);
    EXPECT_EQ(s.polygon_capacity, 12);
    EXPECT_EQ(s.index_arrays.size(), 7u);
    EXPECT_GE(s.planes.capacity(), 60u);
    EXPECT_EQ(s.index_arrays[6], idx);
    EXPECT_EQ(s.vertex_counts[6], 3);
    EXPECT_EQ(s.K[6], 7);
    EXPECT_EQ(s.O[6], 3);
    for (int k = 0; k < 5; ++k) EXPECT_EQ(s.planes[5 * 6 + k], s.planes[5 * 2 + k]);
}

TEST(IbspStore, EmptyCopyListStillSetsTheCapacity) {
    IBSP s = store_of(CSGTEST::box(0, 0, 0, 1, 1, 1));
    IBSP::append_polygon_copies(s, {});
    EXPECT_EQ(s.polygon_count, 6);
    // Growth runs even with nothing to copy: the capacity goes to twice the six seed rows, and the
    // two copies made next fit in it.
    EXPECT_EQ(s.polygon_capacity, 12);
    IBSP::append_polygon_copies(s, {1, 4});
    EXPECT_EQ(s.polygon_count, 8);
    // A copy has its own index array with equal contents, so changing row 6 leaves row 1 as it
    // was.
    EXPECT_NE(s.index_arrays[6], s.index_arrays[1]);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(s.index_arrays[7][i], s.index_arrays[4][i]);
}

TEST(IbspStore, DestroyGivesTheColumnsStorageBack) {
    IBSP s = store_of(CSGTEST::box(0, 0, 0, 1, 1, 1));
    IBSP::append_polygon_copies(s, {1, 4});
    IBSP::destroy(s);
    // Capacities are summed rather than sizes, because a vector that is merely cleared has size 0
    // but still holds its storage.
    EXPECT_EQ(s.positions.capacity() + s.colours.capacity() + s.planes.capacity(), 0u);
    EXPECT_EQ(s.index_arrays.capacity() + s.vertex_counts.capacity() + s.O.capacity() + s.F.capacity() +
                  s.G.capacity() + s.K.capacity(),
              0u);
}

TEST(IbspStore, FlipTwiceRestoresAndSubsetSharesArrays) {
    IBSP s = store_of(CSGTEST::box(0, 0, 0, 1, 1, 1));
    const std::vector<double> planes = s.planes;
    const std::int32_t* before = s.index_arrays[3];
    IBSP::flip_polygon(s, 3);
    // The fifth value of a plane row records the orientation; one flip makes it -1 and the second
    // must restore all five values exactly.
    EXPECT_EQ(s.planes[5 * 3 + 4], -1.0);
    IBSP::flip_polygon(s, 3);
    EXPECT_EQ(s.planes, planes);
    EXPECT_EQ(s.index_arrays[3], before);

    const IBSP none = IBSP::subset(s, {});
    // The vertices are carried over whole even when no row is asked for: 8 * 3 = 24 doubles.
    EXPECT_EQ(none.positions.size(), 24u);
    EXPECT_TRUE(none.index_arrays.empty());
    const IBSP two = IBSP::subset(s, {4, 1});
    ASSERT_EQ(two.index_arrays.size(), 2u);
    // Rows come in the order asked and point into the arrays of s, so the subset is usable only
    // while those arrays live. Its polygon_count stays 0; the number of rows is the size of
    // index_arrays.
    EXPECT_EQ(two.index_arrays[0], s.index_arrays[4]);
    EXPECT_EQ(two.polygon_count, 0);
}

TEST(IbspStore, UsedSubsetConvertsAsTheFullSubsetDoes) {
    // A cut vertex, a piece using it, a flipped row and a row without an
    // index array: the vertices no listed row uses are left out, the others
    // keep their order, and the mesh written is the one of the full subset.
    IBSP s = store_of(CSGTEST::box(0, 0, 0, 1, 1, 1));
    IBSP::add_vertex(s, 0.5, 0.5, 0.5, 0.1, 0.2, 0.3, 0.4);
    IBSP::add_vertex(s, 0.25, 0.0, 0.0, 0.5, 0.6, 0.7, 0.8);
    std::int32_t* idx = IBSP::allocate_indices(s, 3);
    idx[0] = s.index_arrays[1][0];
    // Only vertex 9 is used by the new piece, so vertex 8 belongs to no row and must drop out of
    // every used subset.
    idx[1] = 9;
    idx[2] = s.index_arrays[1][1];
    IBSP::add_polygon(s, 1, idx, 3);
    IBSP::flip_polygon(s, 3);
    IBSP::release_indices(s, 5);
    for (const std::vector<std::int32_t>& rows :
         {std::vector<std::int32_t>{6, 3, 5}, std::vector<std::int32_t>{0, 1, 2, 3, 4, 5, 6},
          std::vector<std::int32_t>{}}) {
        const IBSP full = IBSP::subset(s, rows);
        const IBSP used = IBSP::used_subset(s, rows);
        MSH a;
        MSH b;
        IBSP::convert_to_mesh(a, full);
        IBSP::convert_to_mesh(b, used);
        EXPECT_EQ(b.V, a.V);
        EXPECT_EQ(b.C, a.C);
        EXPECT_EQ(b.I, a.I);
        EXPECT_EQ(b.K, a.K);
        // The unused vertices are already gone before conversion. For all seven rows that leaves
        // the eight box corners and vertex 9, 27 doubles, where the full subset holds 30.
        EXPECT_EQ(used.positions.size(), a.V.size());
    }
}

TEST(IbspStore, ConcatenateShiftsTheSecondStoreInPlace) {
    IBSP a = store_of(CSGTEST::box(0, 0, 0, 1, 1, 1));
    IBSP b = store_of(CSGTEST::make_mesh({0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, 2}, 3, 0));
    auto joint = IBSP::concatenate(a, b);
    EXPECT_EQ(joint->seed_vertex_count, 11);
    EXPECT_EQ(joint->polygon_count, 7);
    // No growth has happened yet, so the capacity is -1 and not the seven rows present.
    EXPECT_EQ(joint->polygon_capacity, -1);
    EXPECT_EQ(joint->index_data, nullptr);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(joint->index_arrays[6][i], 8 + i);
        // The shift by the first store's eight vertices is written into b's own array, 0, 1, 2
        // becoming 8, 9, 10, so b no longer indexes its own vertices afterwards.
        EXPECT_EQ(b.index_arrays[0][i], 8 + i);
    }
}

// The working store has room for its first growth: the growth takes that room
// instead of reallocating the columns, and later growths double from it.
TEST(IbspStore, FirstGrowthOfAJointStoreUsesItsRoom) {
    IBSP a = store_of(CSGTEST::sphere(0, 0, 0, 1, 16, 9));
    IBSP b = store_of(CSGTEST::sphere(0.5, 0, 0, 1, 16, 9));
    auto joint = IBSP::concatenate(a, b);
    const std::int32_t seed_vertices = joint->seed_vertex_count;
    const std::int32_t seed_polygons = joint->seed_polygon_count;
    // Taken before any growth: an unchanged address later proves that the column was not
    // reallocated.
    const double* positions = joint->positions.data();
    const double* planes = joint->planes.data();
    const auto vertex_room = static_cast<std::int32_t>(joint->positions.capacity() / 3);
    const auto polygon_room = static_cast<std::int32_t>(joint->index_arrays.capacity());
    IBSP::add_vertex(*joint, 1, 2, 3, 0.1, 0.2, 0.3, 0.4);
    std::int32_t* idx = IBSP::allocate_indices(*joint, 3);
    for (int k = 0; k < 3; ++k) idx[k] = k;
    IBSP::add_polygon(*joint, 0, idx, 3);
    EXPECT_GE(vertex_room, 2 * seed_vertices);
    EXPECT_GE(polygon_room, 2 * seed_polygons);
    EXPECT_EQ(joint->vertex_capacity, vertex_room);
    EXPECT_EQ(joint->polygon_capacity, polygon_room);
    EXPECT_EQ(joint->positions.data(), positions);
    EXPECT_EQ(joint->planes.data(), planes);
    // Rows up to the capacity fit without moving the columns.
    while (joint->vertex_count + 1 < joint->vertex_capacity) IBSP::add_vertex(*joint, 0, 0, 0, 0, 0, 0, 1);
    while (joint->polygon_count + 1 < joint->polygon_capacity) IBSP::add_polygon(*joint, 0, idx, 3);
    EXPECT_EQ(joint->positions.data(), positions);
    EXPECT_EQ(joint->planes.data(), planes);
    // The loops stop one row short of the capacity, and the next row triggers the doubling: with
    // room for 100, the 100th row makes it 200.
    const std::int32_t room = joint->polygon_capacity;
    IBSP::add_polygon(*joint, 0, idx, 3);
    EXPECT_EQ(joint->polygon_capacity, 2 * room);
    EXPECT_EQ(joint->index_arrays.back(), idx);
}

TEST(IbspStore, RenumberIdsPlacesTheSecondOperandAbove) {
    struct Case {
        std::vector<std::int32_t> first, second, expected;
    };
    // Ids are shifted so that the smallest of the second store lands one above the largest of the
    // first. In the first case 3 goes to 1 + 1 = 2 and 5 to 4, keeping repeats and gaps. An empty
    // first store counts as having INT32_MIN for its largest id, so numbering starts at
    // -2147483647.
    const std::vector<Case> cases = {
        {{0, 0, 1}, {3, 3, 5}, {2, 2, 4}},
        {{}, {3, 3, 5}, {-2147483647, -2147483647, -2147483645}},
        {{4}, {}, {}},
        {{INT32_MAX}, {0, 1}, {INT32_MIN, INT32_MIN + 1}},  // wraps modulo 2^32
    };
    for (const Case& c : cases) {
        IBSP a;
        IBSP b;
        a.O = c.first;
        b.O = c.second;
        IBSP::renumber_ids(a, b);
        EXPECT_EQ(b.O, c.expected);
    }
}

TEST(IntegerListGrowth, BulkAppendsNeverLeaveTheListFull) {
    IntegerList a;
    a.count = 15;
    IntegerList::append_items(a, {1, 2, 3, 4, 5});
    // 15 + 5 would fill the 20 slots exactly, and that already forces growth, so a free slot
    // remains after an append.
    EXPECT_EQ(a.capacity, 40);
    EXPECT_EQ(a.count, 20);
    EXPECT_EQ(a.items.size(), 40u);
    EXPECT_EQ(a.items[19], 5);

    IntegerList b;
    IntegerList other;
    other.capacity = 30;
    other.items.assign(30, 9);
    other.count = 30;
    IntegerList::append_list(b, other);
    // The new capacity is twice the count needed, 2 * 30 = 60, not twice the old 20, which would
    // give 40.
    EXPECT_EQ(b.capacity, 60);
    EXPECT_EQ(b.count, 30);

    IntegerList c;
    for (int i = 0; i < 21; ++i) IntegerList::push(c, i);
    EXPECT_EQ(c.capacity, 40);
    IntegerList::reset(c);
    EXPECT_EQ(c.capacity, 20);
    EXPECT_EQ(c.count, 0);
    EXPECT_EQ(c.items, std::vector<std::int32_t>(20, 0));
}

TEST(IndexBlockPool, ServesReusesAndEmpties) {
    // First request of 3 ints (+1) opens a block of 16.
    std::int32_t* a = CSG::acquire_index_block(3);
    EXPECT_EQ(index_pool_capacity, 16);
    // Each request takes one slot more than asked, and that last slot holds the number of its
    // block; writing past the requested length would destroy it.
    EXPECT_EQ(a[3], 0);
    std::int32_t* b = CSG::acquire_index_block(7);  // fill 4 + 8 < 16: same block
    EXPECT_EQ(b, a + 4);
    // 12 + 4 == 16 exactly: served from another block.
    std::int32_t* c = CSG::acquire_index_block(3);
    EXPECT_EQ(index_pool_blocks.size(), 2u);
    EXPECT_EQ(c[3], 1);
    CSG::release_index_block(a, 3);
    CSG::release_index_block(b, 7);
    // Block 0 counts as one free block once both of its pieces are back; c still occupies block 1.
    EXPECT_EQ(index_pool_free_count, 1);
    // The next request that does not fit block 1 reuses block 0.
    std::int32_t* d = CSG::acquire_index_block(11);
    // Eleven ints take 12 slots, and 4 + 12 = 16 is not below 16, so block 1 cannot serve them.
    // The address is a's again, so a released pointer must not be used any more.
    EXPECT_EQ(d, a);
    EXPECT_EQ(index_pool_free_count, 0);
    // This empties the whole pool although c and d were never released, so both pointers are dead
    // from here on.
    CSG::free_index_blocks();
    EXPECT_TRUE(index_pool_blocks.empty());
    EXPECT_EQ(index_pool_block, nullptr);
    EXPECT_EQ(index_pool_current, -1);
    EXPECT_EQ(index_pool_capacity, 0);
}

}  // namespace
