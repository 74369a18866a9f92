// The closure check of boolean results: closed means every edge, cut at the
// corners lying on it, is matched by edges running the other way.
#include "csg/closed_surface.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "csg/ibsp.h"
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
    const std::vector<double> extra = {0.5, 0, 1, 0.5, 1e-12, 1, 0.5, 0, 1 + 1e-9, 1e-12, 0, 1};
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
        {"a face twice", polygons(cube_points(extra), {bottom, top, front, back, right, left, left}), false},
    };
    for (const Case& c : cases) EXPECT_EQ(closed(c.mesh), c.closed) << c.name;
}

TEST(ClosedSurface, EmptyStoreIsClosed) {
    IBSP empty;
    EXPECT_TRUE(CSG::closed_surface(empty, tolerance));
}

}  // namespace
