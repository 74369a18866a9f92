// Turning a mesh's +y axis towards a direction, with the rotation signs.

#include <gtest/gtest.h>

#include <cmath>

#include "core/msh.h"
#include "core/msh_orient.h"

namespace {

// The point (0, 1, 0) as a one-vertex mesh.
MSH unit_y(std::int32_t D = 3) {
    // For D = 2 this gives {0, 1}; below two coordinates there is no y to set, so V stays all
    // zeros.
    std::vector<double> V(static_cast<std::size_t>(D), 0.0);
    if (D >= 2) V[1] = 1;
    return MSH::init(V, {}, 0, D);
}

struct DirectionCase {
    double dx, dy, dz;
    double x, y, z;  // where (0, 1, 0) ends
};

TEST(OrientToDirection, DefaultSignsSendUnitYAlongTheDirection) {
    // The expected point is the direction divided by its length: (-3, 0, 4) has length 5 and gives
    // (-0.6, 0, 0.8).
    const std::vector<DirectionCase> cases = {
        {0, 1, 0, 0, 1, 0},
        {1, 0, 0, 1, 0, 0},
        {-1, 0, 0, -1, 0, 0},
        {0, -1, 0, 0, -1, 0},
        {0, 0, 1, 0, 0, 1},
        {0, 0, -1, 0, 0, -1},
        {1, 2, 2, 1.0 / 3, 2.0 / 3, 2.0 / 3},
        {-3, 0, 4, -0.6, 0, 0.8},
        {2, -1, -2, 2.0 / 3, -1.0 / 3, -2.0 / 3},
    };
    for (const DirectionCase& c : cases) {
        MSH mesh = unit_y();
        // The caller supplies the length; it has to match the components for the expected points
        // above to hold.
        const double l = std::sqrt(c.dx * c.dx + c.dy * c.dy + c.dz * c.dz);
        MSH::orient_to_direction(mesh, c.dx, c.dy, c.dz, l);
        EXPECT_NEAR(mesh.V[0], c.x, 1e-12) << c.dx << "," << c.dy << "," << c.dz;
        EXPECT_NEAR(mesh.V[1], c.y, 1e-12) << c.dx << "," << c.dy << "," << c.dz;
        EXPECT_NEAR(mesh.V[2], c.z, 1e-12) << c.dx << "," << c.dy << "," << c.dz;
    }
}

TEST(OrientToDirection, LeavesMeshUnchangedWhenNothingToDo) {
    const MSH original = MSH::init({0.25, 1, -0.5, 2, 3, 4}, {}, 0, 3);
    // A zero, tiny, negative or NaN length must leave every coordinate exactly as it was, hence
    // the exact comparison.
    for (double l : {0.0, 5e-10, -1.0, std::nan("")}) {
        MSH mesh = MSH::copy(original);
        MSH::orient_to_direction(mesh, 1, 0, 0, l);
        EXPECT_EQ(mesh.V, original.V) << l;
    }
    MSH flat = unit_y(2);
    MSH::orient_to_direction(flat, 1, 0, 0, 1);
    EXPECT_EQ(flat.V, (std::vector<double>{0, 1}));
    MSH empty;
    MSH::orient_to_direction(empty, 1, 0, 0, 1);
    EXPECT_TRUE(empty.V.empty());
}

TEST(OrientToDirection, TinyDzSkipsTheSecondRotation) {
    MSH mesh = unit_y();
    // The z component must stay exactly 0: even a rotation by a tiny angle could leave a small
    // non-zero value there.
    MSH::orient_to_direction(mesh, 1, 0, 5e-10, 1);
    EXPECT_NEAR(mesh.V[0], 1, 1e-15);
    EXPECT_EQ(mesh.V[2], 0.0);
}

TEST(OrientToDirection, HonoursTheRotationSigns) {
    // The settings object is global, so the sign is put back before the expectations and later
    // tests see the saved value.
    const std::int32_t saved_z = kernel_settings.rotation_sign_z;
    kernel_settings.rotation_sign_z = -1;
    MSH mesh = unit_y();
    MSH::orient_to_direction(mesh, 1, 0, 0, 1);
    kernel_settings.rotation_sign_z = saved_z;
    // With the z sign negated, +y turns to -x although the direction is +x.
    EXPECT_NEAR(mesh.V[0], -1, 1e-15);
    EXPECT_NEAR(mesh.V[1], 0, 1e-15);
}

}  // namespace
