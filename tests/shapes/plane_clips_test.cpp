// Plane clips of meshes: halves of a cube, meshes wholly on one side, far
// from the origin or empty, UNION mode, and the general plane against the
// axis planes.

#include <gtest/gtest.h>

#include <string>

#include "core/msh.h"
#include "core/kernel_settings.h"
#include "primitives/mesh_checks.h"
#include "primitives/prim.h"
#include "shapes/plane_clips.h"

namespace {

// Clips a unit cube centred on the origin, or a shifted copy, by axis planes and by a plane given
// as normal and point, then checks what remains. The expected volumes and spans follow from the
// cube reaching 0.5 each way from its centre. Results pass through shared helpers that test
// closedness, signed volume and extent. The global kernel settings are reset around each test,
// because one of them switches the mesh mode.
class PlaneClips : public testing::Test {
protected:
    void SetUp() override { kernel_settings = KernelSettings{}; }
    void TearDown() override { kernel_settings = KernelSettings{}; }

    // V is a flat list of x, y, z triples, so the loop steps by 3 and shifts each vertex whole.
    // The faces refer to vertices by index and need no change.
    static MSH cube_at(double x, double y, double z) {
        MSH cube;
        PRIM::make_cube(cube);
        for (std::size_t v = 0; v < cube.V.size(); v += 3) {
            cube.V[v] += x;
            cube.V[v + 1] += y;
            cube.V[v + 2] += z;
        }
        return cube;
    }
    // The volume is signed, so a closed mesh with its faces reversed fails here too: it would give
    // -0.5 where 0.5 is expected.
    static void expect_solid(const MSH& m, double volume, const std::string& name) {
        EXPECT_EQ(MESH_CHECKS::closed_manifold_problem(m), "") << name;
        EXPECT_NEAR(MESH_CHECKS::signed_volume(m), volume, 1e-9) << name;
    }
    static void expect_span(const MSH& m, std::size_t axis, double lo, double hi, const std::string& name) {
        const auto [a, b] = MESH_CHECKS::span(m, axis);
        EXPECT_NEAR(a, lo, 1e-9) << name;
        EXPECT_NEAR(b, hi, 1e-9) << name;
    }
};

TEST_F(PlaneClips, CubeHalvesByAxisPlanes) {
    const MSH cube = cube_at(0, 0, 0);
    MSH plus;
    MSH minus;
    SHAPES::clip_by_x_plane(plus, cube, '+', 0);
    SHAPES::clip_by_x_plane(minus, cube, '-', 0);
    expect_solid(plus, 0.5, "x+");
    expect_solid(minus, 0.5, "x-");
    expect_span(plus, 0, 0, 0.5, "x+");
    expect_span(minus, 0, -0.5, 0, "x-");

    // The kept slab runs from y = 0.25 to 0.5, hence volume 0.25; the other side keeps the
    // remaining 0.75.
    SHAPES::clip_by_y_plane(plus, cube, '+', 0.25);
    expect_solid(plus, 0.25, "y+");
    expect_span(plus, 1, 0.25, 0.5, "y+");
    SHAPES::clip_by_y_plane(minus, cube, '-', 0.25);
    expect_solid(minus, 0.75, "y-");
    SHAPES::clip_by_z_plane(plus, cube, '+', -0.25);
    expect_solid(plus, 0.75, "z+");
    SHAPES::clip_by_z_plane(minus, cube, '-', -0.25);
    expect_solid(minus, 0.25, "z-");
    expect_span(minus, 2, -0.5, -0.25, "z-");
}

TEST_F(PlaneClips, WhollyKeptRemovedFarAndEmpty) {
    const MSH cube = cube_at(0, 0, 0);
    MSH out;
    SHAPES::clip_by_x_plane(out, cube, '+', -2);
    expect_solid(out, 1, "wholly kept");
    expect_span(out, 0, -0.5, 0.5, "wholly kept");
    // out still holds the whole cube from the call before, so an empty V also shows that a clip
    // replaces its output.
    SHAPES::clip_by_x_plane(out, cube, '+', 2);
    EXPECT_TRUE(out.V.empty());
    SHAPES::clip_by_plane(out, cube, '-', 0, 1, 0, 0, -3, 0);
    EXPECT_TRUE(out.V.empty());

    // Far from the origin the square still covers every cross-section.
    const MSH far = cube_at(0, 1000, -700);
    SHAPES::clip_by_x_plane(out, far, '-', 0.25);
    expect_solid(out, 0.75, "far, x plane");
    SHAPES::clip_by_z_plane(out, cube_at(500, 0, 0), '+', 0);
    expect_solid(out, 0.5, "far, z plane");
    // The point given is the cube's own centre, so the plane halves it.
    SHAPES::clip_by_plane(out, cube_at(300, 300, 300), '+', 1, 1, 1, 300, 300, 300);
    expect_solid(out, 0.5, "far, general plane");

    // An empty input never gives the square alone.
    SHAPES::clip_by_y_plane(out, MSH{}, '+', 0);
    EXPECT_TRUE(out.V.empty());
    SHAPES::clip_by_plane(out, MSH{}, '-', 0, 0, 1, 0, 0, 0);
    EXPECT_TRUE(out.V.empty());

    // A side other than '+' or '-' gives a faceless square: nothing is kept.
    SHAPES::clip_by_x_plane(out, cube, '*', 0);
    EXPECT_TRUE(out.V.empty());
}

TEST_F(PlaneClips, UnionModeReturnsTheInput) {
    // TearDown puts the mode back, even when an expectation below fails.
    kernel_settings.mesh_mode = MESH_MODE_UNION;
    const MSH cube = cube_at(0, 0, 0);
    for (const char side : {'+', '-'}) {
        MSH out;
        SHAPES::clip_by_z_plane(out, cube, side, 0);
        // Exact equality, with no tolerance: the vertices must come through untouched.
        EXPECT_EQ(out.V, cube.V);
        EXPECT_EQ(out.I, cube.I);
        EXPECT_EQ(out.serial, cube.serial);
        SHAPES::clip_by_plane(out, cube, side, 1, 0, 0, 0, 0, 0);
        EXPECT_EQ(out.V, cube.V);
    }
}

// The general plane with n along an axis keeps the same side as that axis clip.
TEST_F(PlaneClips, GeneralPlaneAgreesWithAxisPlanes) {
    // The shift makes the plane at 0.2 cut off-centre on each axis, so a swapped side shows in the
    // volume: along x the cube spans -0.4 to 0.6, giving 0.4 for '+' and 0.6 for '-'.
    const MSH cube = cube_at(0.1, -0.2, 0.3);
    struct Axis {
        double n[3];
        std::size_t axis;
    };
    const Axis axes[] = {{{1, 0, 0}, 0}, {{0, 1, 0}, 1}, {{0, 0, 1}, 2}};
    for (const Axis& a : axes) {
        for (const char side : {'+', '-'}) {
            const double c = 0.2;
            MSH general;
            // The point has c on the tested axis and 0 elsewhere; the zeros have no effect, as the
            // normal is 0 there.
            SHAPES::clip_by_plane(general, cube, side, a.n[0], a.n[1], a.n[2], a.axis == 0 ? c : 0, a.axis == 1 ? c : 0,
                                  a.axis == 2 ? c : 0);
            MSH axis;
            if (a.axis == 0) SHAPES::clip_by_x_plane(axis, cube, side, c);
            if (a.axis == 1) SHAPES::clip_by_y_plane(axis, cube, side, c);
            if (a.axis == 2) SHAPES::clip_by_z_plane(axis, cube, side, c);
            const std::string name = std::string("axis ") + std::to_string(a.axis) + side;
            expect_solid(general, MESH_CHECKS::signed_volume(axis), name);
            for (std::size_t k = 0; k < 3; ++k) {
                const auto [lo, hi] = MESH_CHECKS::span(axis, k);
                expect_span(general, k, lo, hi, name);
            }
        }
    }
    // An oblique plane through the centre halves the cube.
    MSH out;
    // A cube is symmetric about its centre, so the half holds for any direction of the normal,
    // which need not have unit length.
    SHAPES::clip_by_plane(out, cube, '+', 1, 2, 3, 0.1, -0.2, 0.3);
    expect_solid(out, 0.5, "oblique");
}

}  // namespace
