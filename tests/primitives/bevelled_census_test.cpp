// The bevelled and rounded solids with their default arguments: counts,
// group lists, and closed outward surfaces after welding.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "primitives/mesh_checks.h"
#include "primitives/prim.h"

namespace {

// Builds each bevelled (B-) and rounded (R-) solid once and checks its mesh against a table of
// expected counts. Each table row holds a name, a builder call with fixed arguments and the
// expected sizes; googletest copies the rows and runs the one parameterised test per row, so a
// failure names the solid it belongs to. The test builds into a fresh mesh, compares the vertex,
// face and group counts, then checks that the surface is closed, faces outwards and stays inside
// the unit box centred on the origin.
struct Solid {
    std::string name;
    std::function<void(MSH&)> build;
    std::int64_t vertices;
    std::int64_t faces;
    std::int64_t groups;  // expected length of G
};

std::vector<Solid> solids() {
    using namespace PRIM;
    // The counts follow from the construction, so a changed argument needs new numbers. A bevelled
    // polyhedron has one face per input face, edge and vertex: the cube gives 6 + 12 + 8 = 26
    // faces and 6*4 + 12*4 + 8*3 = 96 vertices. For the solids of revolution the flag after the
    // segment count turns each flat end from one polygon into a fan: the bevelled cylinder goes
    // from 3*32 + 2 = 98 faces to 5*32 = 160 with the same 8*32 + 2 = 258 vertices.
    return {
        {"B-CUBE", [](MSH& m) { make_bevelled_cube(m, -0.5, -0.5, -0.5, 1, 1, 1, 0.125); }, 96, 26, 26},
        {"B-CONE", [](MSH& m) { make_bevelled_cone(m, 32, 0, 0.5, 1, 0.125); }, 130, 65, 65},
        {"B-P-CONE", [](MSH& m) { make_bevelled_cone(m, 32, 1, 0.5, 1, 0.125); }, 130, 96, 96},
        {"B-CYLINDER", [](MSH& m) { make_bevelled_cylinder(m, 32, 0, 0.5, 1, 0.125); }, 258, 98, 98},
        {"B-P-CYLINDER", [](MSH& m) { make_bevelled_cylinder(m, 32, 1, 0.5, 1, 0.125); }, 258, 160, 160},
        {"B-CYLICONE", [](MSH& m) { make_bevelled_cylicone(m, 32, 0, 0.5, 0.25, 1, 0.125); }, 258, 98, 98},
        {"B-P-CYLICONE", [](MSH& m) { make_bevelled_cylicone(m, 32, 1, 0.5, 0.25, 1, 0.125); }, 258, 160, 160},
        {"B-PYRAMID", [](MSH& m) { make_bevelled_pyramid(m, 0.125); }, 32, 9, 9},
        {"B-GABLE", [](MSH& m) { make_bevelled_gable(m, 0.125); }, 72, 20, 20},
        {"B-WEDGE", [](MSH& m) { make_bevelled_wedge(m, 0.125); }, 72, 20, 20},
        {"B-DIAMOND", [](MSH& m) { make_bevelled_diamond(m, 0.125); }, 40, 12, 12},
        {"B-BRACKET", [](MSH& m) { make_bevelled_bracket(m, 0.125); }, 144, 44, 44},
        {"B-TETRAHEDRON", [](MSH& m) { make_bevelled_tetrahedron(m, 0.125); }, 48, 14, 14},
        {"B-OCTAHEDRON", [](MSH& m) { make_bevelled_octahedron(m, 0.125); }, 96, 26, 26},
        {"B-DODECAHEDRON", [](MSH& m) { make_bevelled_dodecahedron(m, 0.125); }, 240, 62, 62},
        {"B-ICOSAHEDRON", [](MSH& m) { make_bevelled_icosahedron(m, 0.125); }, 240, 62, 62},
        {"B-HEXAHEDRON", [](MSH& m) { make_bevelled_hexahedron(m, 0.125); }, 96, 26, 26},
        {"R-CUBE", [](MSH& m) { make_rounded_cube(m, 8, -0.5, -0.5, -0.5, 1, 1, 1, 0.125); }, 584, 614, 0},
        {"R-CONE", [](MSH& m) { make_rounded_cone(m, 32, 8, 0, 0.5, 1, 0.125); }, 290, 289, 0},
        {"R-P-CONE", [](MSH& m) { make_rounded_cone(m, 32, 8, 1, 0.5, 1, 0.125); }, 290, 320, 0},
        {"R-CYLINDER", [](MSH& m) { make_rounded_cylinder(m, 32, 8, 0, 0.5, 1, 0.125); }, 578, 546, 0},
        {"R-P-CYLINDER", [](MSH& m) { make_rounded_cylinder(m, 32, 8, 1, 0.5, 1, 0.125); }, 578, 608, 0},
        {"R-CYLICONE", [](MSH& m) { make_rounded_cylicone(m, 32, 8, 0, 0.5, 0.25, 1, 0.125); }, 578, 546, 0},
        {"R-P-CYLICONE", [](MSH& m) { make_rounded_cylicone(m, 32, 8, 1, 0.5, 0.25, 1, 0.125); }, 578, 608, 0},
        {"R-PYRAMID", [](MSH& m) { make_rounded_pyramid(m, 8, 0.125); }, 80, 37, 37},
        {"R-GABLE", [](MSH& m) { make_rounded_gable(m, 8, 0.125); }, 438, 461, 0},
        {"R-WEDGE", [](MSH& m) { make_rounded_wedge(m, 8, 0.125); }, 438, 461, 0},
        {"R-DIAMOND", [](MSH& m) { make_rounded_diamond(m, 8, 0.125); }, 80, 40, 40},
        {"R-BRACKET", [](MSH& m) { make_rounded_bracket(m, 8, 0.125); }, 876, 926, 0},
        {"R-TETRAHEDRON", [](MSH& m) { make_rounded_tetrahedron(m, 8, 0.125); }, 244, 244, 0},
        {"R-OCTAHEDRON", [](MSH& m) { make_rounded_octahedron(m, 8, 0.125); }, 486, 488, 0},
        {"R-DODECAHEDRON", [](MSH& m) { make_rounded_dodecahedron(m, 8, 0.125); }, 1220, 1212, 0},
        {"R-ICOSAHEDRON", [](MSH& m) { make_rounded_icosahedron(m, 8, 0.125); }, 1212, 1220, 0},
        {"R-HEXAHEDRON", [](MSH& m) { make_rounded_hexahedron(m, 8, 0.125); }, 488, 486, 0},
    };
}

class BevelledCensus : public testing::TestWithParam<Solid> {};

TEST_P(BevelledCensus, CountsAndClosedOutwardSurface) {
    const Solid& solid = GetParam();
    MSH mesh;
    solid.build(mesh);
    EXPECT_EQ(mesh.T, 0);
    EXPECT_EQ(mesh.D, 3);
    EXPECT_EQ(MESH_CHECKS::vertex_count(mesh), solid.vertices);
    EXPECT_EQ(MESH_CHECKS::face_count(mesh), solid.faces);
    EXPECT_EQ(static_cast<std::int64_t>(mesh.G.size()), solid.groups);
    // The check returns a description of the first problem, so an empty string means the surface
    // is closed.
    EXPECT_EQ(MESH_CHECKS::closed_manifold_problem(mesh), "");
    // The sign carries the orientation: a surface wound inwards would give a negative volume, and
    // the bound of 0.1 also rules out a nearly flat result.
    EXPECT_GT(MESH_CHECKS::signed_volume(mesh), 0.1);
    for (std::size_t axis = 0; axis < 3; ++axis) {
        const auto [lo, hi] = MESH_CHECKS::span(mesh, axis);
        // The slack of 1e-12 only absorbs rounding; a bevel must cut into the unit box and never
        // push a vertex out of it.
        EXPECT_GE(lo, -0.5 - 1e-12);
        EXPECT_LE(hi, 0.5 + 1e-12);
    }
}

INSTANTIATE_TEST_SUITE_P(Defaults, BevelledCensus, testing::ValuesIn(solids()),
                         [](const testing::TestParamInfo<Solid>& info) {
                             // Googletest accepts only letters, digits and underscores in a
                             // parameter name, so B-P-CONE becomes B_P_CONE. The names must stay
                             // distinct after this replacement, or registration fails.
                             std::string name;
                             for (char c : info.param.name)
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

}  // namespace
