// Rail, toroid and revolution sweeps and their keyword entries: counts,
// positions, group and F lists, and closed outward solids.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "primitives/mesh_checks.h"
#include "shapes/shapes_2d.h"
#include "shapes/sweeps.h"

namespace {

using namespace GC::internal_GC;
using Groups = std::vector<std::int32_t>;

Groups repeat(std::int32_t value, std::size_t count) { return Groups(count, value); }
Groups join(const std::vector<Groups>& parts) {
    Groups all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}
Groups range(std::int32_t from, std::int32_t to) {
    Groups g;
    for (std::int32_t i = from; i <= to; ++i) g.push_back(i);
    return g;
}

void expect_closed_outward(const MSH& m, const std::string& name) {
    EXPECT_EQ(MESH_CHECKS::closed_manifold_problem(m), "") << name;
    EXPECT_GT(MESH_CHECKS::signed_volume(m), 0) << name;
}

void expect_vertex(const MSH& m, std::size_t i, double x, double y, double z) {
    EXPECT_NEAR(m.V[3 * i], x, 1e-12) << "vertex " << i;
    EXPECT_NEAR(m.V[3 * i + 1], y, 1e-12) << "vertex " << i;
    EXPECT_NEAR(m.V[3 * i + 2], z, 1e-12) << "vertex " << i;
}

const std::vector<double> square_rail = {0, 0, 4, 0, 4, 4, 0, 4};
const std::vector<double> square_profile = {0, 0, 0.5, 0, 0.5, 0.5, 0, 0.5};
const std::vector<double> l_profile = {0, 0, 0.5, 0, 0.5, 0.2, 0.2, 0.2, 0.2, 0.5, 0, 0.5};

TEST(RunSplitting, LoopsAndPaths) {
    Runs runs;
    split_loop_by_group(runs, {0, 0, 1, 0, 2, 0, 3, 0, 4, 0}, {0, 0, 1, 1, 0}, 2);
    // The first change is at point 2; the walk goes on past the end to points 0 and 1.
    EXPECT_EQ(runs, (Runs{{2, 0, 3, 0, 4, 0}, {4, 0, 0, 0, 1, 0, 2, 0}}));
    split_loop_by_group(runs, {0, 0, 1, 0, 1, 1}, {5, 5, 5}, 2);
    EXPECT_EQ(runs, (Runs{{0, 0, 1, 0, 1, 1}}));
    split_loop_by_group(runs, {0, 0, 9, 1, 0, 9, 1, 1, 9}, {0, 1, 2}, 3);
    EXPECT_EQ(runs, (Runs{{0, 0, 1, 0}, {1, 0, 1, 1}, {1, 1, 0, 0}}));

    split_path_by_group(runs, {0, 0, 1, 0, 2, 0, 3, 0}, {0, 0, 1, 1}, 2, {}, {});
    EXPECT_EQ(runs, (Runs{{0, 0, 1, 0, 2, 0}, {2, 0, 3, 0}}));
    split_path_by_group(runs, {0, 0, 1, 0, 2, 0}, {0, 1, 2}, 2, {7, 7}, {8, 8});
    EXPECT_EQ(runs, (Runs{{7, 7}, {0, 0, 1, 0}, {1, 0, 2, 0}, {8, 8}}));
    split_path_by_group(runs, {0, 0, 1, 0, 2, 0}, {3, 3, 3}, 2, {}, {});
    EXPECT_EQ(runs, (Runs{{0, 0, 1, 0, 2, 0}}));
}

TEST(RailSweep, ClosedSquareRailAndPlanes) {
    MSH xy;
    ConstrainedSimplexRail(xy, square_profile, 2, {}, 1, square_rail, 2, 1, {}, {}, "XY");
    EXPECT_EQ(MESH_CHECKS::vertex_count(xy), 16);
    EXPECT_EQ(MESH_CHECKS::face_count(xy), 16);
    EXPECT_TRUE(xy.G.empty());
    EXPECT_TRUE(xy.F.empty());
    expect_vertex(xy, 1, 0.5, 0.5, 0);  // profile point (0.5, 0) at rail point (0, 0): the mitre
    expect_vertex(xy, 5, 3.5, 0.5, 0);  // and at rail point (4, 0)
    expect_closed_outward(xy, "XY");
    EXPECT_NEAR(MESH_CHECKS::signed_volume(xy), (16 - 9) * 0.5, 1e-12);

    MSH xz;
    ConstrainedSimplexRail(xz, square_profile, 2, {}, 1, square_rail, 2, 1, {}, {}, "XZ");
    MSH yz;
    ConstrainedSimplexRail(yz, square_profile, 2, {}, 1, square_rail, 2, 1, {}, {}, "YZ");
    MSH flipped = MSH::copy(xy);
    MSH::flip(flipped);
    EXPECT_EQ(xz.I, flipped.I);
    EXPECT_EQ(yz.I, flipped.I);
    for (std::size_t v = 0; v < xy.V.size(); v += 3) {
        EXPECT_EQ(xz.V[v], xy.V[v]);
        EXPECT_EQ(xz.V[v + 1], xy.V[v + 2]);
        EXPECT_EQ(xz.V[v + 2], xy.V[v + 1]);
        EXPECT_EQ(yz.V[v], xy.V[v + 2]);
        EXPECT_EQ(yz.V[v + 2], xy.V[v]);
    }
    expect_closed_outward(xz, "XZ");
    expect_closed_outward(yz, "YZ");
}

TEST(RailSweep, OpenRailCaps) {
    const std::vector<double> rail = {0, 0, 1, 0, 2, 0};
    MSH convex;
    ConstrainedSimplexRail(convex, {0, 0, 0.5, 0, 0, 0.5}, 2, {}, 1, rail, 2, 0, {}, {}, "XY");
    EXPECT_EQ(MESH_CHECKS::vertex_count(convex), 15);
    EXPECT_EQ(MESH_CHECKS::face_count(convex), 8);
    EXPECT_EQ(convex.G, (Groups{0, 1, 1, 1, 1, 1, 1, 2}));
    EXPECT_TRUE(convex.F.empty());
    expect_closed_outward(convex, "convex triangle");

    MSH concave;
    ConstrainedSimplexRail(concave, l_profile, 2, {}, 0, rail, 2, 0, {}, {}, "XY");
    EXPECT_EQ(concave.G, join({repeat(0, 4), repeat(1, 12), repeat(2, 4)}));
    EXPECT_EQ(concave.F, join({repeat(0, 4), range(1, 12), repeat(13, 4)}));
    expect_closed_outward(concave, "L profile");
    EXPECT_NEAR(MESH_CHECKS::signed_volume(concave), 2 * (0.25 - 0.09), 1e-12);

    // The same profile given clockwise, and along every plane, stays closed and outward.
    std::vector<double> clockwise;
    for (std::size_t i = l_profile.size(); i >= 2; i -= 2)
        clockwise.insert(clockwise.end(), {l_profile[i - 2], l_profile[i - 1]});
    for (const std::string plane : {"XY", "XZ", "YZ"}) {
        MSH m;
        ConstrainedSimplexRail(m, clockwise, 2, {}, 0, rail, 2, 0, {}, {}, plane);
        expect_closed_outward(m, "clockwise L " + plane);
        ConstrainedSimplexRail(m, {0, 0, 0, 0.5, 0.5, 0}, 2, {}, 1, rail, 2, 0, {}, {}, plane);
        expect_closed_outward(m, "clockwise triangle " + plane);
    }
}

// Every rail edge its own run: the rings at each corner exist twice, and the
// quads of rail edge r and profile run q carry r p + q.
TEST(RailSweep, GroupRunsMakePatches) {
    MSH m;
    ConstrainedSimplexRail(m, square_profile, 2, {0, 1, 2, 3}, 1, square_rail, 2, 1, {0, 1, 2, 3}, {}, "XY");
    // Rings: 4 rail runs of 2 points; ring of 4 profile runs of 2 points.
    EXPECT_EQ(MESH_CHECKS::vertex_count(m), 8 * 8);
    EXPECT_EQ(MESH_CHECKS::face_count(m), 16);
    Groups expected;
    for (std::int32_t r = 0; r < 4; ++r) {
        for (std::int32_t q = 0; q < 4; ++q) expected.push_back(r * 4 + q);
    }
    EXPECT_EQ(m.G, expected);
    expect_closed_outward(m, "patches");

    // Profile runs along a closed rail of one run: the rail wraps, quads carry q.
    ConstrainedSimplexRail(m, square_profile, 2, {0, 1, 2, 3}, 1, square_rail, 2, 1, {}, {}, "XY");
    EXPECT_EQ(MESH_CHECKS::vertex_count(m), 4 * 8);
    EXPECT_EQ(m.G, join({range(0, 3), range(0, 3), range(0, 3), range(0, 3)}));
    expect_closed_outward(m, "profile runs, wrapping rail");

    // Rail groups 0, 0, 1, 1, 0 on a closed loop: the runs start at point 2
    // (rings at points 2, 3, 4, then 4, 0, 1, 2).
    ConstrainedSimplexRail(m, square_profile, 2, {}, 1, {0, 0, 2, 0, 4, 0, 4, 4, 0, 4}, 2, 1, {0, 0, 1, 1, 0}, {},
                           "XY");
    EXPECT_EQ(MESH_CHECKS::vertex_count(m), 7 * 4);
    expect_vertex(m, 0, 4, 0, 0);   // first ring at rail point 2, profile point (0, 0)
    expect_vertex(m, 12, 0, 4, 0);  // the second run starts at rail point 4
    EXPECT_EQ(m.G, join({repeat(0, 8), repeat(1, 12)}));
    expect_closed_outward(m, "runs from point 2");

    // Open rail with groups, several profile runs.
    ConstrainedSimplexRail(m, square_profile, 2, {0, 0, 1, 1}, 1, {0, 0, 1, 0, 2, 1}, 2, 0, {0, 1, 1}, {}, "XY");
    EXPECT_EQ(m.G, (Groups{0, 1, 1, 2, 2, 3, 3, 4, 4, 5}));  // r p + q + 1 over 2 x 2 runs
    expect_closed_outward(m, "open rail with runs");
}

TEST(RailSweep, ParallaxRailTraceAndHeights) {
    MSH m;
    testing::internal::CaptureStdout();
    ConstrainedParallaxSimplexRail(m, square_profile, 2, {}, 1, {0, 0, 0, 1, 0, 1, 2, 0, 2}, 3, 0, 1, "XY");
    ConstrainedParallaxSimplexRail(m, square_profile, 2, {}, 1, {0, 0, 1, 0}, 2, 0, 1, "XY");
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "GC::internal_GC::ConstrainedParallaxSimplexRail(...) : R3\n"
              "GC::internal_GC::ConstrainedParallaxSimplexRail(...) : R2\n");
    EXPECT_TRUE(MESH_CHECKS::is_empty_mesh(m));

    // Heights lift the rings: XZ takes the rail from x and z, the height from y.
    testing::internal::CaptureStdout();
    ConstrainedParallaxSimplexRail(m, square_profile, 2, {}, 1, {0, 3, 0, 1, 3, 0, 2, 3, 0}, 3, 0, 0, "XZ");
    testing::internal::GetCapturedStdout();
    const auto [lo, hi] = MESH_CHECKS::span(m, 1);
    EXPECT_NEAR(lo, 3, 1e-12);
    EXPECT_NEAR(hi, 3.5, 1e-12);
    expect_closed_outward(m, "XZ with heights");
}

// A rail point given twice (a zero-length rail edge) sweeps the same solid as
// the rail without the repetition: same volume, closed and outward. A repeated
// start point used to leave a convex profile's orientation to a tie, which
// turned the solid of a counter-clockwise profile inside out. The two
// coincident rings are joined by zero-area quads, which welding folds onto
// edges in both directions: edges are matched by count with their reverses.
TEST(RailSweep, RepeatedRailPointsSweepTheSameSolid) {
    const auto expect_same_solid = [](const MSH& m, const MSH& expected, const std::string& name) {
        EXPECT_EQ(TESTSUPPORT::closed_mesh_problem(m, {.weld = 1e-8, .manifold = false}), "") << name;
        EXPECT_GT(MESH_CHECKS::signed_volume(m), 0) << name;
        EXPECT_NEAR(MESH_CHECKS::signed_volume(m), MESH_CHECKS::signed_volume(expected), 1e-12) << name;
    };
    struct Case {
        const char* name;
        std::vector<double> rail;
        std::vector<double> without_repeat;
        std::int32_t closed;
    };
    const std::vector<double> open_rail = {0, 0, 1, 0, 2, 1};
    const std::vector<double> clockwise_rail = {0, 0, 0, 4, 4, 4, 4, 0};
    const std::vector<Case> cases = {
        {"closed, start repeated", {0, 0, 0, 0, 4, 0, 4, 4, 0, 4}, square_rail, 1},
        {"closed, start three times", {0, 0, 0, 0, 0, 0, 4, 0, 4, 4, 0, 4}, square_rail, 1},
        {"closed, corner repeated", {0, 0, 4, 0, 4, 0, 4, 4, 0, 4}, square_rail, 1},
        {"closed, last repeated", {0, 0, 4, 0, 4, 4, 0, 4, 0, 4}, square_rail, 1},
        {"closed, start repeated at the end", {0, 0, 4, 0, 4, 4, 0, 4, 0, 0}, square_rail, 1},
        {"closed clockwise, start repeated", {0, 0, 0, 0, 0, 4, 4, 4, 4, 0}, clockwise_rail, 1},
        {"open, start repeated", {0, 0, 0, 0, 1, 0, 2, 1}, open_rail, 0},
        {"open, bend repeated", {0, 0, 1, 0, 1, 0, 2, 1}, open_rail, 0},
        {"open, end repeated", {0, 0, 1, 0, 2, 1, 2, 1}, open_rail, 0},
        {"open reversed, start repeated", {2, 1, 2, 1, 1, 0, 0, 0}, {2, 1, 1, 0, 0, 0}, 0},
    };
    struct Profile {
        const char* name;
        std::vector<double> points;
        std::int32_t convex;
    };
    const std::vector<Profile> profiles = {{"square", square_profile, 1}, {"L", l_profile, 0}};
    for (const Case& c : cases) {
        for (const Profile& profile : profiles) {
            for (const std::string plane : {"XY", "XZ", "YZ"}) {
                const std::string name = std::string(c.name) + ", " + profile.name + ", " + plane;
                MSH expected;
                ConstrainedSimplexRail(expected, profile.points, 2, {}, profile.convex, c.without_repeat, 2, c.closed,
                                       {}, {}, plane);
                MSH m;
                ConstrainedSimplexRail(m, profile.points, 2, {}, profile.convex, c.rail, 2, c.closed, {}, {}, plane);
                expect_same_solid(m, expected, name);
                // Every rail edge its own group: the zero-length edge is a patch of its own.
                const Groups numbered = range(0, static_cast<std::int32_t>(c.rail.size() / 2) - 1);
                ConstrainedSimplexRail(m, profile.points, 2, {}, profile.convex, c.rail, 2, c.closed, numbered, {},
                                       plane);
                expect_same_solid(m, expected, name + ", numbered");
            }
        }
    }

    // The keyword forms: a small square section along a closed square rail of
    // points whose first point is given twice, and along an open rail of 3-D
    // points (with heights) whose first point is given twice.
    SHP section;
    PRIM::make_circle_2d(section, 4, 0, 0, 0.1);
    MSH m;
    GC::PointRailXY(m, section, 2, {0, 0, 0, 0, 4, 0, 4, 4, 0, 4}, true);
    EXPECT_EQ(TESTSUPPORT::closed_mesh_problem(m, {.weld = 1e-8, .manifold = false}), "");
    EXPECT_NEAR(MESH_CHECKS::signed_volume(m), 0.32, 1e-12);
    MSH lifted;
    testing::internal::CaptureStdout();
    GC::OpenPointRailXY(lifted, section, 3, {0, 0, 0, 0, 0, 0, 1, 0, 1, 2, 1, 1}, true);
    MSH expected;
    GC::OpenPointRailXY(expected, section, 3, {0, 0, 0, 1, 0, 1, 2, 1, 1}, true);
    testing::internal::GetCapturedStdout();
    expect_same_solid(lifted, expected, "3-D point rail, start repeated");
}

TEST(RailSweep, BelowPointLimitsGivesEmptyMesh) {
    MSH m;
    ConstrainedSimplexRail(m, {0, 0, 1, 0}, 2, {}, 1, square_rail, 2, 1, {}, {}, "XY");
    EXPECT_TRUE(MESH_CHECKS::is_empty_mesh(m));
    ConstrainedSimplexRail(m, square_profile, 2, {}, 1, {0, 0, 1, 0}, 2, 1, {}, {}, "XY");
    EXPECT_TRUE(MESH_CHECKS::is_empty_mesh(m));
    ConstrainedSimplexRail(m, square_profile, 2, {}, 1, {0, 0}, 2, 0, {}, {}, "XY");
    EXPECT_TRUE(MESH_CHECKS::is_empty_mesh(m));
}

TEST(Toroid, WholeProfileAndRuns) {
    MSH m;
    SimplexToroid(m, 4, {{1, 0, 2, 0, 2, 1, 1, 1}});
    EXPECT_EQ(MESH_CHECKS::vertex_count(m), 16);
    EXPECT_EQ(MESH_CHECKS::face_count(m), 16);
    EXPECT_TRUE(m.G.empty());
    EXPECT_NEAR(m.V[0], 0, 1e-15);
    EXPECT_EQ(m.V[1], 0);
    EXPECT_EQ(m.V[2], -1);

    SimplexToroid(m, 8, {{1, 0, 2, 0, 2, 1}, {2, 1, 1, 1, 1, 0}});
    EXPECT_EQ(MESH_CHECKS::vertex_count(m), 48);
    EXPECT_EQ(MESH_CHECKS::face_count(m), 32);
    EXPECT_EQ(m.G, join({repeat(0, 16), repeat(1, 16)}));

    // Too few points or segments, no polylines, a huge count: the empty MSH.
    for (const std::int32_t n : {2, 0, -5, 2147483647}) {
        SimplexToroid(m, n, {{1, 0, 2, 0, 2, 1, 1, 1}});
        EXPECT_TRUE(MESH_CHECKS::is_empty_mesh(m)) << n;
    }
    SimplexToroid(m, 8, {{1, 0, 2, 0}});
    EXPECT_TRUE(MESH_CHECKS::is_empty_mesh(m));
    SimplexToroid(m, 8, {});
    EXPECT_TRUE(MESH_CHECKS::is_empty_mesh(m));
}

TEST(Toroid, EntryOrientsTheResult) {
    MSH ccw;
    GC::Toroid(ccw, SHP::init({1, -0.5, 2, -0.5, 2, 0.5, 1, 0.5}, 2, 1, 0), 16);
    expect_closed_outward(ccw, "counter-clockwise square");
    MSH worker;
    SimplexToroid(worker, 16, {{1, -0.5, 2, -0.5, 2, 0.5, 1, 0.5}});
    EXPECT_EQ(ccw.I, worker.I);  // not flipped

    // Given clockwise (closed flag 0 keeps the order for the worker test), flipped by the entry.
    SHP clockwise = SHP::init({1, -0.5, 1, 0.5, 2, 0.5, 2, -0.5}, 2, 0, 0);
    clockwise.closed = 1;
    MSH cw;
    GC::Toroid(cw, clockwise, 16);
    SimplexToroid(worker, 16, {{1, -0.5, 1, 0.5, 2, 0.5, 2, -0.5}});
    MSH::flip(worker);
    EXPECT_EQ(cw.I, worker.I);
    expect_closed_outward(cw, "clockwise square");

    // All edges of one group: the same mesh as without groups.
    SHP grouped = SHP::init({1, -0.5, 2, -0.5, 2, 0.5, 1, 0.5}, 2, 1, 0);
    grouped.G = {3, 3, 3, 3};
    MSH same;
    GC::Toroid(same, grouped, 16);
    EXPECT_EQ(same.V, ccw.V);
    EXPECT_EQ(same.I, ccw.I);

    // Fewer than three segments: the empty MSH, never a degenerate ring.
    for (const std::int32_t n : {2, 1, 0, -3}) {
        MSH none;
        GC::Toroid(none, SHP::init({1, -0.5, 2, -0.5, 2, 0.5, 1, 0.5}, 2, 1, 0), n);
        EXPECT_TRUE(MESH_CHECKS::is_empty_mesh(none)) << n;
    }

    // Negative-x profiles and grouped profiles come out closed and outward too.
    SHP box;
    PRIM::make_bevelled_box_2d(box, -0.5, -0.25, 0.25, 0.5, 0.05);
    GC::Toroid(same, box, 32);
    EXPECT_EQ(MESH_CHECKS::vertex_count(same), 512);
    EXPECT_EQ(MESH_CHECKS::face_count(same), 256);
    expect_closed_outward(same, "bevelled box");
}

TEST(Revolution, EndsFollowTheProfile) {
    const SHP down = SHP::init({0, 1, 0.5, 1, 0.5, 0, 0, 0}, 2, 0, 0);
    MSH flat;
    GC::Revolution(flat, down, 8);
    MSH polar;
    GC::PolarRevolution(polar, down, 8);
    // Both ends on the axis with horizontal end edges: one polygon each, or fans.
    EXPECT_EQ(MESH_CHECKS::face_count(flat), 1 + 8 + 1);
    EXPECT_EQ(MESH_CHECKS::face_count(polar), 8 + 8 + 8);
    expect_closed_outward(flat, "flat ends");
    expect_closed_outward(polar, "polar ends");
    EXPECT_NEAR(MESH_CHECKS::span(flat, 1).first, 0, 1e-15);

    // An open segment off the axis gets a head and a tail disc, each its own patch.
    MSH cylinder;
    GC::Revolution(cylinder, SHP::init({0.5, 0, 0.5, 1}, 2, 0, 0), 8);
    EXPECT_EQ(MESH_CHECKS::vertex_count(cylinder), 2 + 4 * 8);
    EXPECT_EQ(MESH_CHECKS::face_count(cylinder), 1 + 8 + 1);
    expect_closed_outward(cylinder, "cylinder");

    // A first edge that meets the axis at an angle ends in a fan even with the polar flag 0.
    MSH cone;
    GC::Revolution(cone, SHP::init({0, 0, 0.5, 1}, 2, 0, 0), 8);
    EXPECT_EQ(MESH_CHECKS::face_count(cone), 8 + 1);
    expect_closed_outward(cone, "cone");

    // Level ends are not reversed; a profile with groups makes patches.
    SHP path;
    PRIM::make_path_2d(path, PRIM::make_default_profile_2d());
    MSH grouped;
    GC::Revolution(grouped, path, 32);
    EXPECT_EQ(MESH_CHECKS::vertex_count(grouped), 386);
    EXPECT_EQ(MESH_CHECKS::face_count(grouped), 162);
    expect_closed_outward(grouped, "default profile");
    GC::PolarRevolution(grouped, path, 32);
    EXPECT_EQ(MESH_CHECKS::face_count(grouped), 224);
    expect_closed_outward(grouped, "default profile, polar");
}

TEST(SweepEntries, ShapeChecksAndNotices) {
    const SHP closed_square = SHP::init({1, 0, 2, 0, 2, 1, 1, 1}, 2, 1, 1);
    const SHP open_path = SHP::init({1, 0, 2, 0, 2, 1}, 2, 0, 0);
    SHP contoured = closed_square;
    contoured.I = {1, 4, 0, 1, 2, 3};
    SHP open_contoured = open_path;
    open_contoured.I = {1, 3, 0, 1, 2};
    MSH m;
    GC::Revolution(m, closed_square, 8);
    EXPECT_TRUE(MESH_CHECKS::is_empty_mesh(m));
    GC::Toroid(m, open_path, 8);
    EXPECT_TRUE(MESH_CHECKS::is_empty_mesh(m));
    GC::Toroid(m, SHP{}, 8);
    EXPECT_TRUE(MESH_CHECKS::is_empty_mesh(m));
    GC::RailXY(m, closed_square, open_path);
    EXPECT_TRUE(MESH_CHECKS::is_empty_mesh(m));
    GC::OpenRailXY(m, closed_square, SHP::init(square_rail, 2, 1, 0));
    EXPECT_TRUE(MESH_CHECKS::is_empty_mesh(m));
    GC::PointRailXY(m, closed_square, 4, {0, 0, 0, 0, 1, 0, 0, 0, 1, 1, 0, 0}, false);
    EXPECT_TRUE(MESH_CHECKS::is_empty_mesh(m));
    GC::OpenPointRailYZ(m, open_path, 2, {0, 0, 1, 0}, false);
    EXPECT_TRUE(MESH_CHECKS::is_empty_mesh(m));

    testing::internal::CaptureStdout();
    GC::Revolution(m, open_contoured, 8);
    GC::Toroid(m, contoured, 8);
    GC::RailXZ(m, contoured, SHP::init(square_rail, 2, 1, 0));
    GC::PointRailXY(m, contoured, 2, square_rail, false);
    GC::OpenPointRailXY(m, contoured, 3, {0, 0, 0, 1, 0, 0}, true);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "TODO : GC::internal_GC::ComplexRevolution(...) FUNCTION IS UNIMPLEMENTED!\n"
              "TODO : GC::internal_GC::ComplexToroid(...) FUNCTION IS UNIMPLEMENTED!\n"
              "TODO : GC::internal_GC::ConstrainedComplexRail(...) FUNCTION IS UNIMPLEMENTED!\n"
              "TODO : GC::internal_GC::ConstrainedComplexRail(...) FUNCTION IS UNIMPLEMENTED!\n"
              "TODO : GC::internal_GC::ConstrainedParallaxComplexRail(...) FUNCTION IS UNIMPLEMENTED!\n");
    EXPECT_TRUE(MESH_CHECKS::is_empty_mesh(m));
}

// A 2-D point rail becomes a rail shape: a clockwise closed list is reversed,
// an open one keeps its order; the group flag numbers every rail edge or none.
TEST(SweepEntries, PointRails) {
    const SHP profile = SHP::init(square_profile, 2, 1, 1);
    const std::vector<double> clockwise = {0, 4, 4, 4, 4, 0, 0, 0};
    MSH from_points;
    GC::PointRailXY(from_points, profile, 2, clockwise, true);
    MSH from_shape;
    GC::RailXY(from_shape, profile, SHP::init({0, 0, 4, 0, 4, 4, 0, 4}, 2, 1, 0));
    // The reversed list starts at (0, 0): (0,0), (4,0), (4,4), (0,4).
    EXPECT_EQ(from_points.V, from_shape.V);
    EXPECT_TRUE(from_points.G.empty());
    GC::PointRailXY(from_points, profile, 2, clockwise, false);
    EXPECT_EQ(from_points.G.size(), 16u);
    expect_closed_outward(from_points, "numbered rail");

    MSH open;
    GC::OpenPointRailXZ(open, profile, 2, {0, 0, 1, 0, 2, 0}, true);
    EXPECT_EQ(MESH_CHECKS::vertex_count(open), 4 * 5);
    expect_vertex(open, 0, 0, 0, 0);
    expect_closed_outward(open, "open XZ");

    testing::internal::CaptureStdout();
    GC::PointRailYZ(from_points, profile, 3, {0, 0, 0, 0, 0, 4, 0, 4, 4, 0, 4, 0}, true);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "GC::internal_GC::ConstrainedParallaxSimplexRail(...) : R3\n");
    expect_closed_outward(from_points, "3-D rail in YZ");
}

}  // namespace
