// Weld grid lookups (tolerance, staggered cells, margins, degenerate builds)
// and the vertex welding of a MeshData.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include "post/mesh_data.h"
#include "post/weld_grid.h"

namespace {

// Builds over the given points and the corners (0, 0, 0) and (8, 8, 8): cell
// edge 1, staggered origin -0.5. Every stored point must be in the build list.
void build_with(std::vector<double> points) {
    // With coordinates inside 0 to 8, these corners fix the largest extent at 8, so a test can
    // choose points by cell position without recalculating the cell size.
    points.insert(points.end(), {0, 0, 0, 8, 8, 8});
    POST::build_weld_grid(points, true);
}

class WeldGrid : public ::testing::Test {
protected:
    // The grid lives in globals, so it is cleared here rather than at the end of each body; this
    // also runs when an ASSERT leaves a test early.
    void TearDown() override { POST::clear_weld_grid(); }
};

TEST_F(WeldGrid, BuildSizesCellsFromTheLargestExtent) {
    build_with({1, 3.5, 3.5, 1, 0.5, 3.25, 3.5, 3.5, 3.5});
    EXPECT_EQ(weld_grid_cell, 1.0);
    EXPECT_EQ(weld_grid_inverse_cell, 1.0);
    EXPECT_EQ(weld_grid_staggered_origin[0], -0.5);
    EXPECT_EQ(weld_grid_count, 0);
    // Building sizes the tables but stores nothing: (0, 0, 0) is in the build list and still isn't
    // found until it is inserted.
    EXPECT_EQ(POST::find_weld_vertex(0, 0, 0), -1);
    EXPECT_EQ(weld_grid_candidates.size(), 5u);  // sized to the build's points
    // There are nine cells on an axis, because a coordinate of exactly 8 falls in cell 8. The
    // strides are 1, 9 and 81, so the far corner is 8 + 72 + 648 = 728, the last of 729 cells.
    EXPECT_EQ(POST::weld_grid_primary_cell(8, 8, 8), 728);
    EXPECT_EQ(POST::weld_grid_primary_cell(1.5, 2.5, 3.5), 1 + 9 * 2 + 81 * 3);
}

TEST_F(WeldGrid, MatchesWithinTheToleranceOnly) {
    // 3.5 is the middle of primary cell 3, so the small offsets below stay in that cell and the
    // result depends on distance alone. The cases bracket a tolerance of 1e-11 from both sides.
    build_with({3.5, 3.5, 3.5});
    POST::insert_weld_vertex(4, 3.5, 3.5, 3.5);
    struct Case {
        double dx;
        std::int32_t expected;
    } cases[] = {{0.0, 4}, {0.5e-11, 4}, {-0.5e-11, 4}, {0.9e-11, 4}, {1.1e-11, -1}, {-1.1e-11, -1}, {1e-6, -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(POST::find_weld_vertex(3.5 + c.dx, 3.5, 3.5), c.expected) << c.dx;
        EXPECT_EQ(POST::find_weld_vertex(3.5, 3.5, 3.5 + c.dx), c.expected) << c.dx;
    }
}

TEST_F(WeldGrid, EarliestStoredMatchWins) {
    build_with({3.5, 3.5, 3.5, 3.5 + 0.6e-11, 3.5, 3.5});
    POST::insert_weld_vertex(7, 3.5, 3.5, 3.5);
    POST::insert_weld_vertex(9, 3.5 + 0.6e-11, 3.5, 3.5);
    // Storage order beats closeness: the query equals vertex 9 exactly, but vertex 7 was stored
    // first and is 0.6e-11 away, so 7 is returned. The next query is 1.5e-11 from 7 and 0.9e-11
    // from 9, which leaves 9.
    EXPECT_EQ(POST::find_weld_vertex(3.5 + 0.6e-11, 3.5, 3.5), 7);
    EXPECT_EQ(POST::find_weld_vertex(3.5 + 1.5e-11, 3.5, 3.5), 9);
}

TEST_F(WeldGrid, MatchesAcrossAPrimaryCellFaceThroughTheStaggeredCell) {
    // The two points are 0.5e-11 apart but fall in primary cells 0 and 1 along x. With the
    // staggered origin at -0.5, both are about 1.5 edges in and share staggered cell 1, where the
    // match is found.
    const double below = 1 - 0.25e-11;
    const double above = 1 + 0.25e-11;
    build_with({below, 3.5, 3.5, above, 3.5, 3.5});
    ASSERT_NE(POST::weld_grid_primary_cell(below, 3.5, 3.5), POST::weld_grid_primary_cell(above, 3.5, 3.5));
    POST::insert_weld_vertex(2, below, 3.5, 3.5);
    EXPECT_EQ(POST::find_weld_vertex(above, 3.5, 3.5), 2);
}

TEST_F(WeldGrid, MissesAMatchAcrossAPrimaryAndAStaggeredFace) {
    // x crosses the primary face at 1; y crosses the staggered face at 0.5.
    build_with({1 - 0.25e-11, 0.5 - 0.25e-11, 3.25});
    POST::insert_weld_vertex(3, 1 - 0.25e-11, 0.5 - 0.25e-11, 3.25);
    // The points are about 0.7e-11 apart, within the tolerance, yet they share neither a primary
    // cell (x differs) nor a staggered one (y differs). This pins down the limit of looking in two
    // cells.
    EXPECT_EQ(POST::find_weld_vertex(1 + 0.25e-11, 0.5 + 0.25e-11, 3.25), -1);
    // With x unchanged, only the staggered face at y = 0.5 is crossed. Both points are in the same
    // primary cell, so the lookup succeeds.
    EXPECT_EQ(POST::find_weld_vertex(1 - 0.25e-11, 0.5 + 0.25e-11, 3.25), 3);
}

TEST_F(WeldGrid, OnlyPointsNearACellFaceConsultTheStaggeredCell) {
    // Hiding the stored points from their primary cells leaves only the
    // staggered scan to find them.
    build_with({3.5, 3.5, 3.5, 1 + 1e-11, 3.5, 3.5});
    POST::insert_weld_vertex(4, 3.5, 3.5, 3.5);
    POST::insert_weld_vertex(5, 1 + 1e-11, 3.5, 3.5);
    // A fill of zero makes the primary cell look empty, while the point stays in the staggered
    // lists.
    weld_grid_cell_fill[static_cast<std::size_t>(POST::weld_grid_primary_cell(3.5, 3.5, 3.5))] = 0;
    weld_grid_cell_fill[static_cast<std::size_t>(POST::weld_grid_primary_cell(1 + 1e-11, 3.5, 3.5))] = 0;
    // 3.5 is far from a primary face, so the staggered cell isn't consulted and the hidden point
    // is missed. The last query is 1e-11 from the face at 1, close enough to consult it and find
    // vertex 5.
    EXPECT_EQ(POST::find_weld_vertex(3.5, 3.5, 3.5), -1);
    EXPECT_EQ(POST::find_weld_vertex(3.5 + 2.5e-11, 3.5, 3.5), -1);
    EXPECT_EQ(POST::find_weld_vertex(1 + 1e-11, 3.5, 3.5), 5);
}

TEST_F(WeldGrid, ClearReleasesStorageAndForgetsEveryPoint) {
    build_with({});
    POST::insert_weld_vertex(0, 0, 0, 0);
    POST::insert_weld_vertex(1, 8, 8, 8);
    ASSERT_EQ(POST::find_weld_vertex(8, 8, 8), 1);
    POST::clear_weld_grid();
    EXPECT_EQ(weld_grid_count, 0);
    // Lookups must stay valid on a cleared grid and report no match, even for points that were
    // stored a moment ago.
    EXPECT_EQ(POST::find_weld_vertex(8, 8, 8), -1);
    EXPECT_EQ(POST::find_weld_vertex(0, 0, 0), -1);
    // Capacity is tested rather than size, since emptying a vector normally keeps its memory. The
    // per-cell counts below keep their 9 * 9 * 9 = 729 entries after clearing.
    EXPECT_EQ(weld_grid_positions.capacity(), 0u);
    EXPECT_EQ(weld_grid_cell_slots.capacity(), 0u);
    EXPECT_EQ(weld_grid_staggered_slots.capacity(), 0u);
    EXPECT_EQ(weld_grid_candidates.capacity(), 0u);
    EXPECT_EQ(weld_grid_cell_count.size(), 729u);
}

TEST(WeldGridDegenerate, CoincidentAndNonFinitePointsStayWithinTheTables) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // A single point or coincident points give an extent of zero, NaN and infinity give no usable
    // extent, and the empty list gives no points at all. Building and looking up must cope with
    // each.
    const std::vector<std::vector<double>> builds = {
        {2, 2, 2}, {2, 2, 2, 2, 2, 2, 2, 2, 2}, {0, 0, 0, nan, 1, 1}, {0, 0, 0, inf, 1, -inf}, {}};
    for (const auto& points : builds) {
        POST::build_weld_grid(points, true);
        std::int32_t stored = 0;
        // Writing the bound as i + 2 < size avoids subtracting from an unsigned size, which would
        // wrap around for the empty list.
        for (std::size_t i = 0; i + 2 < points.size(); i += 3) {
            if (POST::find_weld_vertex(points[i], points[i + 1], points[i + 2]) == -1) {
                POST::insert_weld_vertex(static_cast<std::int32_t>(i / 3), points[i], points[i + 1], points[i + 2]);
                ++stored;
            }
        }
        // The empty test must come first, as points[0] doesn't exist for the last build. In the
        // others the first point is finite and was inserted as index 0, so it must be found again
        // as 0.
        if (!points.empty() && std::isfinite(points[0])) {
            EXPECT_EQ(POST::find_weld_vertex(points[0], points[1], points[2]), 0);
        }
        EXPECT_LE(stored, static_cast<std::int32_t>(points.size() / 3));
        POST::clear_weld_grid();
    }
    // Coincident points weld to one.
    MeshData data({2, 2, 2, 2, 2, 2, 2, 2, 2}, {0, 1, 2}, 3, 3);
    MeshData::weld_vertices(data);
    EXPECT_EQ(data.positions, (std::vector<double>{2, 2, 2}));
    // A face whose corners all weld together is kept with repeated indices, not removed.
    EXPECT_EQ(data.faces, (std::vector<std::int32_t>{0, 0, 0}));
}

// ---- MeshData::weld_vertices ----

TEST(WeldVertices, KeepsTheFirstOfRepeatedVerticesAndRenumbersFaces) {
    // Vertex 0 repeated at 2 and 4 (4 within the tolerance), vertex 1 and 3 distinct.
    MeshData data = MeshData::from_arrays(
        {0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 1, 0, 0.5e-11, 0, 0}, {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 1, 0, 0, 0, 1},
        {1, 0, 0, 1, 0, 1, 0, 1, 0, 0, 1, 1, 1, 1, 0, 1, 9, 9, 9, 9}, {0, 1, 3, 2, 4, 1, 3, 2}, 4, 3);
    data.O = {5, 6};
    data.palette_size = 1;
    data.palette = {1, 0, 0, 1};
    // Position alone decides a merge: vertex 2 has its own colour but still folds into vertex 0.
    // Vertices 0, 1 and 3 survive with their own normals and colours, and old index 3 becomes 2.
    // Fields not tied to vertices must come through unchanged.
    MeshData::weld_vertices(data);
    EXPECT_EQ(data.positions, (std::vector<double>{0, 0, 0, 1, 0, 0, 1, 1, 0}));
    EXPECT_EQ(data.normals, (std::vector<double>{0, 0, 1, 0, 0, 1, 0, 1, 0}));
    EXPECT_EQ(data.colours, (std::vector<double>{1, 0, 0, 1, 0, 1, 0, 1, 1, 1, 0, 1}));
    EXPECT_EQ(data.faces, (std::vector<std::int32_t>{0, 1, 2, 0, 0, 1, 2, 0}));
    EXPECT_EQ(data.O, (std::vector<std::int32_t>{5, 6}));
    EXPECT_EQ(data.palette_size, 1u);
    EXPECT_EQ(data.face_size, 4);
}

TEST(WeldVertices, CountPrefixedListKeepsItsCountAndSizes) {
    // Vertex 3 coincides with vertex 1; the count 2 and the sizes 3 would change if renumbered.
    MeshData data({0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0}, {2, 3, 3, 0, 1, 2, 3, 4, 2}, 0, 3);
    MeshData::weld_vertices(data);
    // A face size of 0 marks the count-prefixed layout: one count, then the sizes, then the
    // indices. Vertex 3 folds into 1 and vertex 4 moves down to 3, so the last face 3, 4, 2
    // becomes 1, 3, 2, while the sizes stay 3 instead of turning into 1.
    EXPECT_EQ(data.faces, (std::vector<std::int32_t>{2, 3, 3, 0, 1, 2, 1, 3, 2}));
    EXPECT_EQ(data.positions.size(), 12u);
    EXPECT_TRUE(data.normals.empty());
    EXPECT_TRUE(data.colours.empty());
}

TEST(WeldVertices, DistinctOrEmptyMeshesComeBackUnchanged) {
    // The second vertex is 1.1e-11 from the first, just outside the tolerance, so nothing may
    // merge.
    MeshData distinct = MeshData::from_arrays({0, 0, 0, 1.1e-11, 0, 0, 5, 5, 5}, {},
                                              {0.1, 0.2, 0.3, 1, 0.1, 0.2, 0.3, 1, 1, 1, 1, 1}, {0, 1, 2}, 3, 3);
    const MeshData before = distinct;
    MeshData::weld_vertices(distinct);
    EXPECT_EQ(distinct.positions, before.positions);
    EXPECT_EQ(distinct.colours, before.colours);
    EXPECT_EQ(distinct.faces, before.faces);
    EXPECT_TRUE(distinct.normals.empty());

    MeshData empty({}, {}, 4, 3);
    MeshData::weld_vertices(empty);
    EXPECT_TRUE(empty.positions.empty());
    EXPECT_TRUE(empty.faces.empty());
    EXPECT_EQ(empty.face_size, 4);
}

TEST(WeldVertices, FaceIndicesOutsideTheVerticesAreLeftAsTheyAre) {
    MeshData data({0, 0, 0, 0, 0, 0}, {0, 1, 7, -1}, 4, 3);
    MeshData::weld_vertices(data);
    // Index 1 folds into 0, but 7 and -1 have no entry among the two vertices, so they must be
    // passed through rather than looked up.
    EXPECT_EQ(data.faces, (std::vector<std::int32_t>{0, 0, 7, -1}));
    EXPECT_EQ(data.positions.size(), 3u);
}

TEST(WeldVertices, AgreesWithExactMatchingOnRandomLatticeMeshes) {
    // Lattice points (spacing 0.5, many of them on cell faces) repeated at
    // random: welding must keep exactly the first occurrence of every point.
    std::mt19937 random(1234);
    for (int round = 0; round < 20; ++round) {
        std::uniform_int_distribution<int> coordinate(0, 16);
        std::vector<double> positions;
        const int n = 200 + round * 10;
        // Coordinates are multiples of 0.5, 1 or 1.5 depending on the round, all exact in a
        // double. Distinct points are thus far more than the tolerance apart, and exact equality
        // is a valid reference for the weld.
        for (int i = 0; i < 3 * n; ++i) positions.push_back(0.5 * coordinate(random) * (1 + round % 3));
        std::vector<std::int32_t> faces;
        std::uniform_int_distribution<int> vertex(0, n - 1);
        for (int i = 0; i < 3 * n; ++i) faces.push_back(vertex(random));
        MeshData data(positions, faces, 3, 3);
        MeshData::weld_vertices(data);

        std::vector<std::int32_t> first(static_cast<std::size_t>(n), -1);
        std::vector<double> expected_positions;
        std::vector<std::int32_t> new_index(static_cast<std::size_t>(n));
        std::int32_t kept = 0;
        for (int i = 0; i < n; ++i) {
            int j = 0;
            // Searches for the earliest equal vertex and stops at j == i when there is none. The
            // search is quadratic, which is affordable with at most 390 vertices.
            while (j < i && !(positions[3 * j] == positions[3 * i] && positions[3 * j + 1] == positions[3 * i + 1] &&
                              positions[3 * j + 2] == positions[3 * i + 2])) {
                ++j;
            }
            if (j == i) {
                new_index[static_cast<std::size_t>(i)] = kept++;
                expected_positions.insert(expected_positions.end(), positions.begin() + 3 * i,
                                          positions.begin() + 3 * i + 3);
            } else {
                // j is a first occurrence with j < i, so its new index has already been assigned.
                new_index[static_cast<std::size_t>(i)] = new_index[static_cast<std::size_t>(j)];
            }
        }
        ASSERT_EQ(data.positions, expected_positions) << round;
        for (std::size_t k = 0; k < faces.size(); ++k) {
            ASSERT_EQ(data.faces[k], new_index[static_cast<std::size_t>(faces[k])]) << round;
        }
    }
}

}  // namespace

namespace {

// Welds the points in order through the grid (find, else insert) and returns
// every lookup's answer; `stored` points beyond the build list are inserted
// too, so runs fill up and the slot lists grow past the build's count.
std::vector<std::int32_t> weld_answers(const std::vector<double>& build, const std::vector<double>& points,
                                       bool fine_index) {
    // The flag is a global that selects the lookup path, so it is set before the build and put
    // back to true before returning; otherwise later tests would run on the other path.
    weld_grid_fine_index = fine_index;
    POST::build_weld_grid(build, true);
    std::vector<std::int32_t> answers;
    for (std::size_t i = 0; i < points.size() / 3; ++i) {
        const double x = points[3 * i];
        const double y = points[3 * i + 1];
        const double z = points[3 * i + 2];
        const std::int32_t found = POST::find_weld_vertex(x, y, z);
        answers.push_back(found);
        // A point is stored only when nothing matched, so each answer depends on the earlier ones.
        // One differing lookup can therefore change later answers too, which makes the comparison
        // of whole runs strict.
        if (found == -1) POST::insert_weld_vertex(static_cast<std::int32_t>(i), x, y, z);
    }
    POST::clear_weld_grid();
    weld_grid_fine_index = true;
    return answers;
}

}  // namespace

TEST(WeldGridIndex, LookupsAnswerAsTheCellScans) {
    std::mt19937 random(12345);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    // Points of a sphere of radius 4 around (4, 4, 4) (cell edge 1 with the
    // corners), points on primary and staggered faces, and copies of them
    // moved by fractions and multiples of the tolerance.
    std::vector<double> base;
    for (int i = 0; i < 3000; ++i) {
        // u is the height on the unit sphere and r the radius of the circle at that height.
        // Drawing u and the angle uniformly spreads the points evenly over the surface.
        const double u = 2.0 * unit(random) - 1.0;
        const double a = 6.283185307179586 * unit(random);
        const double r = std::sqrt(1.0 - u * u);
        base.insert(base.end(), {4.0 + 4.0 * r * std::cos(a), 4.0 + 4.0 * r * std::sin(a), 4.0 + 4.0 * u});
    }
    for (int i = 0; i < 200; ++i) {
        // Even i gives the primary faces 1, 3, 5 and 7; odd i gives the staggered faces 1.5, 3.5,
        // 5.5 and 7.5. The first point is on a face in x, the second in both y and z.
        const double face = static_cast<double>(i % 8) + (i % 2 == 0 ? 1.0 : 0.5);
        base.insert(base.end(), {face, 8.0 * unit(random), 8.0 * unit(random)});
        base.insert(base.end(), {8.0 * unit(random), face, face});
    }
    std::vector<double> points;
    for (std::size_t i = 0; i < base.size() / 3; ++i) {
        const double step = std::vector<double>{0.0, 0.3e-11, 0.7e-11, 0.99e-11, 1.01e-11, 2.5e-11, 1e-9}[i % 7];
        for (int copy = 0; copy < 3; ++copy) {
            const double sx = 2.0 * unit(random) - 1.0;
            const double sy = 2.0 * unit(random) - 1.0;
            const double sz = 2.0 * unit(random) - 1.0;
            const double len = std::sqrt(sx * sx + sy * sy + sz * sz) + 1e-300;
            // Copy 0 stays in place, and the other two move by exactly `step` in a random
            // direction. Steps of 0.99e-11 and 1.01e-11 fall on either side of the tolerance. The
            // tiny term in len prevents division by zero.
            const double k = copy == 0 ? 0.0 : step / len;
            points.insert(points.end(), {base[3 * i] + k * sx, base[3 * i + 1] + k * sy, base[3 * i + 2] + k * sz});
        }
    }
    std::vector<double> build = {0, 0, 0, 8, 8, 8};
    for (const std::size_t count : {points.size(), points.size() / 4}) {
        // The whole list, then a build of only a quarter of the points:
        // the other stored points overflow their runs.
        const std::vector<double> listed(points.begin(), points.begin() + static_cast<std::ptrdiff_t>(count));
        std::vector<double> with_corners = listed;
        // The corners are added after the cut, so the shorter list still spans 0 to 8 and keeps
        // the cell edge at 1.
        with_corners.insert(with_corners.end(), build.begin(), build.end());
        const std::vector<std::int32_t> fast = weld_answers(with_corners, points, true);
        const std::vector<std::int32_t> scanned = weld_answers(with_corners, points, false);
        EXPECT_EQ(fast, scanned) << count;
        // Agreement would mean little if all lookups gave the same kind of answer, so the run must
        // contain misses and over 1000 matches. Four of the seven steps are within the tolerance,
        // which gives roughly 3900 matching copies.
        EXPECT_GT(std::count(scanned.begin(), scanned.end(), -1), 0);
        EXPECT_GT(std::count_if(scanned.begin(), scanned.end(), [](std::int32_t v) { return v >= 0; }), 1000);
    }
}
