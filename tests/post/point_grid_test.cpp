// The point grid: bounds, refinement of crowded cells, tolerance lookups in
// dynamic use and box queries in static use, against brute force.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

#include "post/point_grid.h"

namespace {

// The expected standard output, one line for each grid that refines; it must match the printed
// text exactly.
std::string refinement_lines(int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += "!!!-OVER-5%-!!! -> [1 of 729];\n";
    return out;
}

TEST(PointGrid, PaddedBoundsAndCellOfCoincidentPoints) {
    PointGrid grid;
    PointGrid::build(grid, {1, 2, 3, 1, 2, 3}, true);
    EXPECT_EQ(grid.point_count, 2);
    // Coincident points span nothing, so without padding the cell width would be zero. The padded
    // extent of 2e-5 divided into eight cells gives 2.5e-6.
    EXPECT_NEAR(grid.extent[0], 2e-5, 1e-15);
    EXPECT_NEAR(grid.cell, 2.5e-6, 1e-15);
    EXPECT_EQ(grid.refine_threshold, -1);

    PointGrid empty;
    // With no points the bounds stay inverted, minimum above maximum.
    PointGrid::compute_bounds(empty, {});
    EXPECT_GT(empty.minimum[0], 1e300);
    EXPECT_LT(empty.maximum[0], -1e300);
}

TEST(PointGrid, RefinesCrowdedCellsToEightLevels) {
    struct Case {
        int points;
        std::string lines;
        std::int32_t threshold;
    };
    // 1024 points in one cell stay unrefined and 1025 refine. The threshold is 5% of the points:
    // 1025 * 0.05 = 51.25, cut to 51.
    const Case cases[] = {{1024, "", -1}, {1025, refinement_lines(8), 51}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        // Identical points can never be separated by smaller cells, so only the depth limit ends
        // the refinement.
        const std::vector<double> points(3 * static_cast<std::size_t>(c.points), 0.5);
        PointGrid grid;
        testing::internal::CaptureStdout();
        PointGrid::build(grid, points, true);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.lines);
        EXPECT_EQ(grid.refine_threshold, c.threshold);
        if (c.threshold < 0) continue;
        // Root and depths 1 to 7 each hold one child; depth 8 keeps every point in one cell.
        const PointGrid* g = &grid;
        for (int depth = 0; depth < 8; ++depth) {
            // Must stop the test on failure, because children[0] is read next.
            ASSERT_EQ(g->refined_count, 1) << depth;
            g = &g->children[0];
        }
        // -1 marks a grid that did not refine, although its one cell is still crowded.
        EXPECT_EQ(g->refine_threshold, -1);
        EXPECT_EQ(*std::max_element(g->cell_points.begin(), g->cell_points.end()), 1025);
        // Coincident points are found through the children.
        PointGrid::insert(grid, 42, 0.5, 0.5, 0.5);
        EXPECT_EQ(PointGrid::find(grid, 0.5, 0.5, 0.5, 0.0), 42);
    }
}

TEST(PointGrid, ZeroToleranceMatchesOnlyEqualPoints) {
    const std::vector<double> points = {0, 0, 0, 1, 1, 1, 0.25, 0.5, 0.75};
    PointGrid grid;
    PointGrid::build(grid, points, true);
    // A dynamic build takes only bounds and crowding from the points; a point can be found once it
    // is inserted.
    EXPECT_EQ(PointGrid::find(grid, 0.25, 0.5, 0.75, 0.0), -1);  // nothing stored yet
    PointGrid::insert(grid, 7, 0.25, 0.5, 0.75);
    EXPECT_EQ(PointGrid::find(grid, 0.25, 0.5, 0.75, 0.0), 7);
    // nextafter moves z by about 1.1e-16, the smallest possible step: too far for tolerance 0,
    // well within 1e-12.
    EXPECT_EQ(PointGrid::find(grid, 0.25, 0.5, std::nextafter(0.75, 1.0), 0.0), -1);
    EXPECT_EQ(PointGrid::find(grid, 0.25, 0.5, std::nextafter(0.75, 1.0), 1e-12), 7);
}

TEST(PointGrid, PointAtTheMaximumFallsInCellSeven) {
    PointGrid grid;
    PointGrid::build(grid, {0, 0, 0, 8, 0, 0}, false);
    // Padding makes a cell slightly wider than 1, so x = 8 falls in index 7 instead of one past
    // it. The count is there after build, without a fill.
    EXPECT_EQ(grid.cell_points[7], 1);
}

// The last argument of build picks the use: true for insert and find, false for fill and
// query_box. Calls belonging to the other use leave nothing to be found, even with a tolerance of
// 1.0 or a box around every point.
TEST(PointGrid, UsesStayApart) {
    const std::vector<double> points = {0, 0, 0, 1, 1, 1};
    PointGrid fixed;
    PointGrid::build(fixed, points, false);
    PointGrid::insert(fixed, 3, 0, 0, 0);
    EXPECT_EQ(PointGrid::find(fixed, 0, 0, 0, 1.0), -1);
    PointGrid moving;
    PointGrid::build(moving, points, true);
    PointGrid::fill(moving, points);
    EXPECT_EQ(PointGrid::query_box(moving, -1, -1, -1, 2, 2, 2), 0);
}

// Random points, some in a dense cluster so that cells refine.
std::vector<double> random_points(std::mt19937& random, int scattered, int clustered) {
    std::uniform_real_distribution<double> wide(-10.0, 10.0);
    // The cluster is 0.001 wide while top-level cells are about 20 / 8 = 2.5 wide, so it crowds a
    // cell enough to refine it.
    std::uniform_real_distribution<double> tight(2.0, 2.001);
    std::vector<double> points;
    for (int i = 0; i < scattered; ++i) points.insert(points.end(), {wide(random), wide(random), wide(random)});
    for (int i = 0; i < clustered; ++i) points.insert(points.end(), {tight(random), tight(random), tight(random)});
    return points;
}

TEST(PointGrid, FindsAndBoxQueriesMatchBruteForce) {
    std::mt19937 random(7);
    // Keeps the refinement messages out of the test output until the capture is ended below.
    testing::internal::CaptureStdout();
    const std::vector<double> points = random_points(random, 1500, 1500);
    const std::size_t n = points.size() / 3;

    // Dynamic: the first half stored; each lookup agrees with a scan of it.
    PointGrid dynamic;
    // Built over all points, so the odd ones that are never inserted also lie within the bounds.
    PointGrid::build(dynamic, points, true);
    const double tolerance = 1e-9;
    for (std::size_t i = 0; i < n; i += 2) {
        PointGrid::insert(dynamic, static_cast<std::int32_t>(i), points[3 * i], points[3 * i + 1], points[3 * i + 2]);
    }
    for (std::size_t i = 0; i < n; ++i) {
        const double* q = &points[3 * i];
        const std::int32_t found = PointGrid::find(dynamic, q[0], q[1], q[2], tolerance);
        bool any = false;
        for (std::size_t j = 0; j < n; j += 2) {
            const double dx = q[0] - points[3 * j], dy = q[1] - points[3 * j + 1], dz = q[2] - points[3 * j + 2];
            any = any || (dx * dx + dy * dy) + dz * dz <= tolerance * tolerance;
        }
        // Only whether something is found is compared, since several stored points may lie within
        // the tolerance. Any id returned must be even, as only even ones were inserted.
        EXPECT_EQ(found != -1, any) << i;
        if (found != -1) {
            EXPECT_EQ(found % 2, 0);
        }
    }

    // Static: box queries return exactly the points inside, each once.
    PointGrid fixed;
    PointGrid::build(fixed, points, false);
    // Without refined cells the box queries would not exercise the children.
    EXPECT_GT(fixed.refined_count, 0);
    // Build only counts the points per cell; fill has to store them before any box query.
    PointGrid::fill(fixed, points);
    std::uniform_real_distribution<double> corner(-11.0, 11.0);
    std::uniform_real_distribution<double> near(1.999, 2.002);
    for (int b = 0; b < 200; ++b) {
        // Alternates wide boxes with small ones around the cluster, which would otherwise rarely
        // be cut by a box side.
        auto& pick = b % 2 == 0 ? corner : near;
        double lo[3], hi[3];
        for (int a = 0; a < 3; ++a) {
            const double u = pick(random), v = pick(random);
            lo[a] = std::min(u, v);
            hi[a] = std::max(u, v);
        }
        const std::int32_t count = PointGrid::query_box(fixed, lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]);
        // Only the first count entries belong to this query.
        std::vector<std::int32_t> got(fixed.query_results.begin(), fixed.query_results.begin() + count);
        // Sorting removes the dependence on cell order but keeps duplicates, so a point reported
        // twice still fails.
        std::sort(got.begin(), got.end());
        std::vector<std::int32_t> expected;
        for (std::size_t i = 0; i < n; ++i) {
            const double* p = &points[3 * i];
            // Box sides are inclusive.
            if (p[0] >= lo[0] && p[0] <= hi[0] && p[1] >= lo[1] && p[1] <= hi[1] && p[2] >= lo[2] && p[2] <= hi[2]) {
                expected.push_back(static_cast<std::int32_t>(i));
            }
        }
        EXPECT_EQ(got, expected) << b;
    }
    // The whole grid: every point once.
    EXPECT_EQ(PointGrid::query_box(fixed, -20, -20, -20, 20, 20, 20), static_cast<std::int32_t>(n));
    testing::internal::GetCapturedStdout();
}

}  // namespace
