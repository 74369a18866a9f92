// The closure check of boolean results: closed means every edge, cut at the
// corners lying on it, is matched by edges running the other way.
#include "csg/closed_surface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "csg/bsp_tree.h"
#include "csg/ibsp.h"
#include "csg/work_state.h"
#include "csg_fixtures.h"

namespace {

constexpr double tolerance = 1e-11;

bool closed(const MSH& m) {
    IBSP s;
    IBSP::build_from_mesh(s, m);
    const bool result = CSG::closed_surface(s, tolerance);
    IBSP::destroy(s);
    return result;
}

using CSGTEST::cube_points;
using CSGTEST::polygons;

const std::vector<std::int32_t> bottom = {0, 3, 2, 1}, top = {4, 5, 6, 7}, front = {0, 1, 5, 4}, back = {2, 3, 7, 6},
                                right = {1, 2, 6, 5}, left = {3, 0, 4, 7};

struct Case {
    std::string name;
    MSH mesh;
    bool closed;
};

TEST(ClosedSurface, JudgesClosureAcrossTJunctionsAndNearlyCoincidentCorners) {
    // Point 8 is the middle of the top's front edge (4-5); point 9 lies 1e-12
    // beside it, point 10 lies 1e-9 above it; point 11 sits 1e-12 from corner 4.
    // Point 12 lies 0.95e-11 below the middle of that edge; points 13 and 14
    // lie 1.4e-11 and 1.9e-11 below its three-quarter point, farther than the
    // tolerance from the edge but 0.925e-11 and 1.425e-11 from the line
    // between point 12 and corner 5.
    std::vector<double> extra = {0.5, 0, 1, 0.5, 1e-12, 1, 0.5, 0, 1 + 1e-9, 1e-12, 0, 1};
    extra.insert(extra.end(), {0.5, 0, 1 - 0.95e-11, 0.75, 0, 1 - 1.4e-11, 0.75, 0, 1 - 1.9e-11});
    const std::vector<Case> cases = {
        {"box", CSGTEST::box(0, 0, 0, 1, 2, 3), true},
        {"sphere", CSGTEST::sphere(0, 0, 0, 1, 24, 12), true},
        {"cylinder", CSGTEST::cylinder(0, 0, 0.5, -1, 1, 13), true},
        {"open box", polygons(cube_points(extra), {bottom, top, front, back, right}), false},
        {"face turned inside out", polygons(cube_points(extra), {bottom, top, front, back, right, {3, 7, 4, 0}}),
         false},
        // The front face in two halves meeting the top at point 8: a T-junction.
        {"T-junction", polygons(cube_points(extra), {bottom, top, {0, 1, 5, 8}, {0, 8, 4}, back, right, left}), true},
        {"T-junction corner off the edge by 1e-12",
         polygons(cube_points(extra), {bottom, top, {0, 1, 5, 9}, {0, 9, 4}, back, right, left}), true},
        {"T-junction corner off the edge by 1e-9",
         polygons(cube_points(extra), {bottom, top, {0, 1, 5, 10}, {0, 10, 4}, back, right, left}), false},
        {"corners 1e-12 apart", polygons(cube_points(extra), {bottom, top, {0, 1, 5, 11}, back, right, left}), true},
        // The front face in three pieces meeting the top at points 12 and 13
        // (14): the edge cut at point 12, its piece from there to corner 5
        // is cut where an edge between those points would be.
        {"T-junctions along a piece of the edge",
         polygons(cube_points(extra), {bottom, top, {0, 1, 5, 13}, {0, 13, 12}, {0, 12, 4}, back, right, left}), true},
        {"T-junctions, the second off the piece by 1.4e-11",
         polygons(cube_points(extra), {bottom, top, {0, 1, 5, 14}, {0, 14, 12}, {0, 12, 4}, back, right, left}), false},
        {"a face twice", polygons(cube_points(extra), {bottom, top, front, back, right, left, left}), false},
    };
    for (const Case& c : cases) EXPECT_EQ(closed(c.mesh), c.closed) << c.name;
}

// A flat disc of many corners, as two faces turned opposite ways, each with
// its own copy of the corners; one corner of the second copy moved across
// the disc's plane. Every corner of a disc lying across the direction
// (1, 0.618..., 0.414...) has nearly the same value along it, so corners
// close to each other are paired by the grid instead of the sweep along that
// direction; a disc in the plane x = 0.3 (as boolean seams often lie) goes
// through the sweep. Both must judge alike.
MSH two_sided_disc(bool across_skew, double moved) {
    constexpr int n = 1200;
    double normal[3] = {1.0, 0.6180339887498949, 0.4142135623730950};
    if (!across_skew) {
        normal[1] = 0.0;
        normal[2] = 0.0;
    }
    const double length = std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
    for (double& c : normal) c /= length;
    // Two unit vectors across the normal.
    double u[3] = {-normal[1], normal[0], 0.0};
    if (!across_skew) u[0] = 0.0, u[1] = 1.0;
    const double ul = std::sqrt(u[0] * u[0] + u[1] * u[1]);
    for (double& c : u) c /= ul;
    const double w[3] = {normal[1] * u[2] - normal[2] * u[1], normal[2] * u[0] - normal[0] * u[2],
                         normal[0] * u[1] - normal[1] * u[0]};
    std::vector<double> V;
    for (int copy = 0; copy < 2; ++copy) {
        for (int i = 0; i < n; ++i) {
            const double t = 2.0 * std::numbers::pi * i / n;
            const double shift = copy == 1 && i == n / 2 ? moved : 0.0;
            for (int k = 0; k < 3; ++k)
                V.push_back(0.3 * normal[k] + std::cos(t) * u[k] + std::sin(t) * w[k] + shift * normal[k]);
        }
    }
    std::vector<std::int32_t> I = {2, n, n};
    for (int i = 0; i < n; ++i) I.push_back(i);
    for (int i = n; i-- > 0;) I.push_back(n + i);
    return CSGTEST::make_mesh(std::move(V), std::move(I), 0, 0);
}

TEST(ClosedSurface, CornersNearEachOtherArePairedAlikeInAnyPlane) {
    for (const bool across_skew : {true, false}) {
        const std::string where = across_skew ? "across the sweep" : "in x = 0.3";
        EXPECT_TRUE(closed(two_sided_disc(across_skew, 0.0))) << where;
        EXPECT_TRUE(closed(two_sided_disc(across_skew, 1e-12))) << where << ", corner moved by 1e-12";
        EXPECT_FALSE(closed(two_sided_disc(across_skew, 1e-9))) << where << ", corner moved by 1e-9";
    }
}

TEST(ClosedSurface, EmptyStoreIsClosed) {
    IBSP empty;
    EXPECT_TRUE(CSG::closed_surface(empty, tolerance));
}

// A result made of the unit cube's faces (rows 0 to 5 of the store) with
// some replaced by other rows: the check limited to the change must judge as
// the check of the whole result does.
TEST(ClosedSurface, ChangeOfAClosedSurfaceIsJudgedWhereItChanged) {
    // Point 8 is the middle of the top's front edge (4-5).
    const std::vector<double> extra = {0.5, 0, 1};
    const MSH mesh = polygons(cube_points(extra), {bottom,
                                                   top,
                                                   front,
                                                   back,
                                                   right,
                                                   left,
                                                   // 6, 7: the front face in two halves meeting the top at point 8
                                                   {0, 1, 5, 8},
                                                   {0, 8, 4},
                                                   // 8: the front face turned inside out
                                                   {4, 5, 1, 0}});
    IBSP s;
    IBSP::build_from_mesh(s, mesh);
    ASSERT_EQ(s.index_arrays.size(), 9u);
    const auto replaced = [&](std::vector<std::int32_t> rows) {
        std::vector<CSG::ReplacedRow> out;
        for (const std::int32_t r : rows) out.push_back({r, s.planes[5 * static_cast<std::size_t>(r) + 4]});
        return out;
    };
    struct ChangeCase {
        std::string name;
        std::vector<std::int32_t> changed;
        std::vector<CSG::ReplacedRow> replaced;
        bool closed;
    };
    const std::vector<ChangeCase> cases = {
        {"nothing changed", {}, {}, true},
        {"front in two halves", {6, 7}, replaced({2}), true},
        {"front in two halves, with the kept neighbours listed as replaced too",
         {6, 7, 0, 5},
         replaced({2, 0, 5}),
         true},
        {"front replaced by one half", {6}, replaced({2}), false},
        {"front removed", {}, replaced({2}), false},
        {"front turned inside out", {8}, replaced({2}), false},
        {"halves added over the front", {6, 7}, {}, false},
        {"front replaced, its orientation given the other way", {6, 7}, {{2, -s.planes[5 * 2 + 4]}}, false},
    };
    for (const ChangeCase& c : cases)
        EXPECT_EQ(CSG::closed_where_changed(s, c.changed, c.replaced, tolerance), c.closed) << c.name;
    IBSP::destroy(s);
}

// The union's own judgement of where it changed its operands against the
// check of its whole result, over unions that cut, keep and drop many rows.
TEST(ClosedSurface, UnionJudgesItsChangeAsTheWholeResult) {
    struct UnionCase {
        std::string name;
        MSH a;
        MSH b;
    };
    const std::vector<UnionCase> cases = {
        {"sphere chain and sphere", CSGTEST::sausage(6), CSGTEST::sphere(3.0, 0, 0, 1, 16, 8)},
        {"sphere and box", CSGTEST::sphere(0, 0, 0, 1, 24, 12), CSGTEST::box(0.3, 0.2, -0.4, 1.5, 1.4, 0.6)},
        {"box and sphere through its face", CSGTEST::box(0, 0, 0, 4, 1, 1), CSGTEST::sphere(4, 0.5, 0.5, 0.4, 16, 8)},
        {"torus and sphere on its tube", CSGTEST::torus(0, 0, 0, 2, 0.5, 32, 16),
         CSGTEST::sphere(2.45, 0, 0, 0.4, 16, 8)},
        {"cylinder and box", CSGTEST::cylinder(0, 0, 0.5, -1, 1, 64), CSGTEST::box(-0.5, -0.5, -0.5, 0.5, 0.5, 0.5)},
        {"open box and sphere", polygons(cube_points({}), {bottom, top, front, back, right}),
         CSGTEST::sphere(1, 0.5, 0.5, 0.3, 16, 8)},
    };
    for (const UnionCase& c : cases) {
        for (const bool swapped : {false, true}) {
            const MSH& first = swapped ? c.b : c.a;
            const MSH& second = swapped ? c.a : c.b;
            IBSP store_a;
            IBSP store_b;
            IBSP::build_from_mesh(store_a, first);
            IBSP::build_from_mesh(store_b, second);
            const bool operands_closed =
                CSG::closed_surface(store_a, tolerance) && CSG::closed_surface(store_b, tolerance);
            CSG::reserve_node_pool(
                static_cast<std::int32_t>(2 * (store_a.index_arrays.size() + store_b.index_arrays.size())));
            IBSP result;
            bool closed_change = false;
            IBSP::optimised_union(result, store_a, store_b, swapped, &closed_change);
            current_store.reset();
            CSG::free_node_pool();
            CSG::reset_scratch_lists();
            const bool whole = CSG::closed_surface(result, tolerance);
            const std::string name = c.name + (swapped ? ", swapped" : "");
            EXPECT_GT(result.index_arrays.size(), 0u) << name;
            if (operands_closed) {
                EXPECT_EQ(closed_change, whole) << name;
            } else {
                // An open operand: the result is accepted whatever it is.
                EXPECT_FALSE(whole) << name;
                EXPECT_TRUE(closed_change) << name;
            }
            IBSP::destroy(result);
            IBSP::destroy(store_a);
            IBSP::destroy(store_b);
        }
    }
}

}  // namespace
