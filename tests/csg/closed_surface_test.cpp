// The closure check of boolean results: closed means every edge, cut at the
// corners lying on it, is matched by edges running the other way.
#include "csg/closed_surface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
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

}  // namespace
