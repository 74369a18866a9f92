// The optimise step of the OPTIMAL mode: meshes of fixed topology reach the
// planar-set optimisation as count-prefixed faces, and every work buffer of
// the optimisation is back at its start-up size afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "csg/csg_fixtures.h"
#include "kernel/assembly_stages.h"
#include "kernel/kernel_settings.h"
#include "post/optimise_planar_set.h"
#include "post/split_by_tag.h"
#include "post/weld_grid.h"
#include "vocabulary/globals.h"

namespace {

// Sets the global mesh mode to OPTIMAL and leaves it there, so a caller needs no setup of its own.
// What the step prints is captured and dropped. GoogleTest allows one stdout capture at a time, so
// this must not be called while another is open.
MeshPair optimise_quietly(const MSH& mesh) {
    kernel_settings.mesh_mode = MESH_MODE_OPTIMAL;
    testing::internal::CaptureStdout();
    MeshPair pair = DRIVER::optimise_by_mode(mesh);
    testing::internal::GetCapturedStdout();
    return pair;
}

TEST(OptimiseStep, TriangleMeshIsMergedByPlanarSetNumber) {
    // The unit box as twelve triangles, the two of each side sharing a planar-set number.
    const MSH quads = CSGTEST::box(0, 0, 0, 1, 1, 1);
    std::vector<std::int32_t> I;
    // Each quad is cut along its diagonal q[0]-q[2], which its two triangles run through in
    // opposite directions. Triangles 2k and 2k+1 come from quad k, and the pairs of equal numbers
    // in F below depend on that order.
    for (const auto& q : CSGTEST::faces_of(quads)) I.insert(I.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
    MSH box = MSH::init(quads.V, I, 3, 3);
    MSH::set_colour(box, 0.75, 0.75, 0.75, 1.0);
    // One entry per triangle. G and K stay empty, so the step has to complete them itself.
    box.O.assign(12, 0);
    box.F = {0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5};

    const MeshPair pair = optimise_quietly(box);
    ASSERT_EQ(pair.size(), 2u);
    // T of 0 means count-prefixed faces: I[0] is the number of faces, the next I[0] entries are
    // their corner counts, and the corner indices follow.
    EXPECT_EQ(pair[0].T, 0);
    ASSERT_FALSE(pair[0].I.empty());
    EXPECT_EQ(pair[0].I[0], 6);
    for (std::int32_t f = 0; f < 6; ++f) EXPECT_EQ(pair[0].I[1 + static_cast<std::size_t>(f)], 4);
    EXPECT_EQ(pair[1].T, 3);
    // Six quads of two triangles with three corners each: 6 * 2 * 3 = 36.
    EXPECT_EQ(pair[1].I.size(), 36u);
    EXPECT_EQ(pair[0].G, std::vector<std::int32_t>(6, 0));  // the lists the step added
    for (const MSH& mesh : pair) {
        EXPECT_EQ(CSGTEST::closed_and_oriented(mesh), "");
        EXPECT_NEAR(CSGTEST::volume(mesh), 1.0, 1e-12);
    }
}

TEST(OptimiseStep, GroupsOfThousandsOfSetsKeepEverySetInOrder) {
    // 2,600 separate triangles, each its own planar set, in two groups that
    // take turns in runs of 700: the output holds group 0's sets and then
    // group 1's, each set in input order with its corners and face number,
    // however the step holds the sets of a group while it goes.
    constexpr int faces = 2600;
    std::vector<double> V;
    std::vector<std::int32_t> I = {faces};
    // All the corner counts come before the first corner index, so the corners start at entry 1 +
    // 2600.
    I.insert(I.end(), faces, 3);
    for (int f = 0; f < faces; ++f) {
        // Fifty triangles to a row, 3 apart with legs of length 1, so no two touch and none can be
        // merged. The height of the third corner varies the tilt: face 57 sits at x = 21, y = 3
        // and rises to 0.5.
        const double x = 3.0 * (f % 50);
        const double y = 3.0 * (f / 50);
        V.insert(V.end(), {x, y, 0.0, x + 1.0, y, 0.0, x, y + 1.0, 0.5 * (f % 7)});
        I.insert(I.end(), {3 * f, 3 * f + 1, 3 * f + 2});
    }
    MSH mesh = MSH::init(V, I, 0, 3);
    MSH::set_colour(mesh, 0.75, 0.75, 0.75, 1.0);
    mesh.O.assign(faces, 0);
    mesh.K.assign(faces, 0);
    for (int f = 0; f < faces; ++f) {
        mesh.F.push_back(f);
        // Group 0 gets faces 0-699 and 1400-2099, group 1 gets 700-1399 and the shorter last run
        // 2100-2599.
        mesh.G.push_back((f / 700) % 2);
    }
    std::vector<int> expected;
    // The output order is a stable sort by group: expected[700] is face 1400, and expected[1400]
    // is face 700.
    for (const int group : {0, 1}) {
        for (int f = 0; f < faces; ++f) {
            if ((f / 700) % 2 == group) expected.push_back(f);
        }
    }

    const MeshPair pair = optimise_quietly(mesh);
    ASSERT_EQ(pair.size(), 2u);
    const MSH& polygons = pair[0];
    ASSERT_EQ(polygons.T, 0);
    ASSERT_EQ(polygons.I[0], faces);
    ASSERT_EQ(polygons.F.size(), static_cast<std::size_t>(faces));
    ASSERT_EQ(pair[1].I.size(), 3u * faces);
    // Index of the current face's first corner, past the face count and the 2600 corner counts. It
    // moves on by 3 a face, which holds because each count is asserted to be 3 first.
    std::size_t at = 1 + faces;
    for (int k = 0; k < faces; ++k) {
        const int f = expected[static_cast<std::size_t>(k)];
        ASSERT_EQ(polygons.I[1 + static_cast<std::size_t>(k)], 3) << k;
        EXPECT_EQ(polygons.F[static_cast<std::size_t>(k)], f) << k;
        EXPECT_EQ(polygons.G[static_cast<std::size_t>(k)], (f / 700) % 2) << k;
        for (int c = 0; c < 3; ++c) {
            // Corners are compared by position, since the output may number its vertices
            // differently. The comparison is exact and in order, so a rotated or slightly moved
            // triangle fails.
            const auto v = 3 * static_cast<std::size_t>(polygons.I[at + static_cast<std::size_t>(c)]);
            const auto w = 3 * static_cast<std::size_t>(3 * f + c);
            const std::vector<double> got(polygons.V.begin() + static_cast<std::ptrdiff_t>(v),
                                          polygons.V.begin() + static_cast<std::ptrdiff_t>(v + 3));
            const std::vector<double> want(V.begin() + static_cast<std::ptrdiff_t>(w),
                                           V.begin() + static_cast<std::ptrdiff_t>(w + 3));
            EXPECT_EQ(got, want) << k << " corner " << c;
        }
        at += 3;
    }
}

TEST(OptimiseStep, WorkBuffersAreBackAtTheirStartUpSizes) {
    // One planar set of 20 x 20 unit squares: well over 20 edges and vertices.
    std::vector<double> V;
    // Counts and corners are gathered apart because the face list needs all counts before all
    // corners.
    std::vector<std::int32_t> sizes;
    std::vector<std::int32_t> corners;
    for (int y = 0; y <= 20; ++y) {
        for (int x = 0; x <= 20; ++x) V.insert(V.end(), {static_cast<double>(x), static_cast<double>(y), 0.0});
    }
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) {
            // A row holds 21 vertices, so a + 21 lies directly above a. Square x = 2, y = 1 has
            // corners 23, 24, 45, 44, counter-clockwise seen from +z.
            const int a = 21 * y + x;
            sizes.push_back(4);
            corners.insert(corners.end(), {a, a + 1, a + 22, a + 21});
        }
    }
    std::vector<std::int32_t> I = {static_cast<std::int32_t>(sizes.size())};
    I.insert(I.end(), sizes.begin(), sizes.end());
    I.insert(I.end(), corners.begin(), corners.end());
    MSH grid = MSH::init(V, I, 0, 3);
    MSH::set_colour(grid, 0.75, 0.75, 0.75, 1.0);
    grid.O.assign(400, 0);
    // One number for all 400 squares makes them a single planar set. Of its 840 edges only the 80
    // on the outline belong to one square.
    grid.F.assign(400, 3);
    // A distinct-count table grown by an earlier optimisation.
    distinct_count_capacity = 2 * distinct_count_initial_capacity;
    // The table's length has to match the capacity set above. Starting from a grown table makes
    // the last checks show a real reset, not a table that was never enlarged.
    distinct_count_table.assign(static_cast<std::size_t>(distinct_count_capacity), 0);

    const MeshPair pair = optimise_quietly(grid);
    // One face count, one corner count and four corners. The outline's other 76 vertices lie on
    // straight sides and must be gone.
    ASSERT_EQ(pair[0].I.size(), 6u);  // one square: the grid's outline
    std::vector<std::pair<double, double>> corners_xy;
    // Entries 0 and 1 are the two counts. The corners are sorted afterwards because the outline
    // may start at any of them.
    for (std::size_t k = 2; k < 6; ++k) {
        const auto v = 3 * static_cast<std::size_t>(pair[0].I[k]);
        corners_xy.emplace_back(pair[0].V[v], pair[0].V[v + 1]);
    }
    std::sort(corners_xy.begin(), corners_xy.end());
    EXPECT_EQ(corners_xy, (std::vector<std::pair<double, double>>{{0, 0}, {0, 20}, {20, 0}, {20, 20}}));

    // These lists are globals that outlive the call, so both the contents and the growth of one
    // optimisation would carry over into the next.
    for (const IntegerList* list :
         {&planar_work_lists.edge_first, &planar_work_lists.edge_second, &planar_work_lists.edge_uses,
          &planar_work_lists.kept_loop, &planar_work_lists.boundary_first, &planar_work_lists.boundary_second,
          &split_scratch.faces, &split_scratch.O, &split_scratch.G, &split_scratch.F, &split_scratch.K,
          &split_scratch.runs}) {
        EXPECT_EQ(list->capacity, 20);
        EXPECT_EQ(list->count, 0);
        EXPECT_EQ(list->items.size(), 20u);
    }
    for (const DoubleList* list : {&split_scratch.positions, &split_scratch.colours}) {
        EXPECT_EQ(list->capacity, 20);
        EXPECT_EQ(list->count, 0);
    }
    EXPECT_TRUE(planar_edge_map.empty());
    // Capacity is checked, not size: clearing a vector empties it but keeps its memory, and here
    // the memory must be given back.
    EXPECT_EQ(split_scratch.part_vertex.capacity(), 0u);
    EXPECT_EQ(split_scratch.placed.capacity(), 0u);
    EXPECT_EQ(distinct_count_capacity, distinct_count_initial_capacity);
    // Capacity and table are separate globals, so each is checked for its return to the initial
    // size.
    EXPECT_EQ(distinct_count_table.size(), static_cast<std::size_t>(distinct_count_initial_capacity));
    EXPECT_EQ(weld_grid_count, 0);
    EXPECT_EQ(weld_grid_positions.capacity(), 0u);
    EXPECT_EQ(weld_grid_cell_slots.capacity(), 0u);
}

}  // namespace
