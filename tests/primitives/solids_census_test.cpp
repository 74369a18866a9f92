// Every generator with its default arguments: vertex and face counts, group
// list length, and the invariants of a closed solid (watertight and outward
// after welding, signed volume against the analytic value).

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "primitives/mesh_checks.h"
#include "primitives/prim.h"

namespace {

constexpr double pi = 3.141592653589793;

// The numbers 0 to n - 1, which is the group list of a solid whose faces each form their own
// group.
std::vector<std::int32_t> sequence(std::size_t n) {
    std::vector<std::int32_t> list(n);
    for (std::size_t i = 0; i < n; ++i) list[i] = static_cast<std::int32_t>(i);
    return list;
}

// Volume of the N-gon prism inscribed in a cylinder (used for cones too).
double polygon_area(int N, double r) { return N / 2.0 * r * r * std::sin(2 * pi / N); }

double icosahedron_volume() {
    const double phi = (1 + std::sqrt(5.0)) / 2;
    // The largest coordinate before scaling is phi, so this factor brings it to 0.5. The edge
    // becomes 1 / phi, about 0.618, and the volume about 0.515.
    const double s = 1 / (2 * phi);
    const double edge = 2 * s;  // edge 2 before scaling
    return 5 * (3 + std::sqrt(5.0)) / 12 * edge * edge * edge;
}

double dodecahedron_volume() {
    const double phi = (1 + std::sqrt(5.0)) / 2;
    const double s = 1 / (2 * phi);
    // Before scaling the edge is 2 / phi, so it ends as 1 / phi^2, about 0.382, for a volume of
    // about 0.427.
    const double edge = 2 / phi * s;
    return (15 + 7 * std::sqrt(5.0)) / 4 * edge * edge * edge;
}

// One row of the census: a generator call bound to its arguments, and what the resulting mesh must
// measure.
struct Solid {
    std::string name;
    std::function<void(MSH&)> build;
    std::int64_t vertices;
    std::int64_t faces;
    // Zero for generators that leave the group list empty, such as the shared-vertex and the
    // smooth solids.
    std::int64_t groups;  // expected length of G
    double volume;        // analytic volume
    // It is multiplied by the volume before use: the sphere's 0.03 allows about 0.016 around
    // 0.524.
    double tolerance;     // relative tolerance of the volume
};

std::vector<Solid> solids() {
    using namespace PRIM;
    // Only rounding error is allowed where the volume is a plain fraction. Cones and cylinders are
    // measured against the 32-gon solid and can stay at 1e-9, while spheres, capsules and the
    // torus are measured against the smooth shape and need a few percent.
    const double exact = 1e-12;
    // Counts follow from the construction. Plain forms repeat corners per face (cube 6 * 4 = 24),
    // M- forms share them (8). The 32 by 16 sphere has 15 rings of 32 points and 2 poles, 482 in
    // all; its 512 faces drop to 14 * 32 + 2 = 450 when each polar fan is one polygon. A cylinder
    // keeps 4 * 32 + 2 = 130 vertices whether its caps are fans (96 faces) or single polygons
    // (34).
    return {
        {"CUBE", [](MSH& m) { make_cube(m); }, 24, 6, 6, 1, exact},
        {"M-CUBE", [](MSH& m) { make_manifold_cube(m); }, 8, 6, 0, 1, exact},
        {"TETRAHEDRON", [](MSH& m) { make_tetrahedron(m); }, 12, 4, 4, 1.0 / 3, exact},
        {"M-TETRAHEDRON", [](MSH& m) { make_manifold_tetrahedron(m); }, 4, 4, 0, 1.0 / 3, exact},
        {"OCTAHEDRON", [](MSH& m) { make_octahedron(m); }, 24, 8, 8, 1.0 / 6, exact},
        {"M-OCTAHEDRON", [](MSH& m) { make_manifold_octahedron(m); }, 6, 8, 0, 1.0 / 6, exact},
        {"DODECAHEDRON", [](MSH& m) { make_dodecahedron(m); }, 60, 12, 12, dodecahedron_volume(), 1e-9},
        {"M-DODECAHEDRON", [](MSH& m) { make_manifold_dodecahedron(m); }, 20, 12, 0, dodecahedron_volume(), 1e-9},
        {"ICOSAHEDRON", [](MSH& m) { make_icosahedron(m); }, 60, 20, 20, icosahedron_volume(), 1e-9},
        {"M-ICOSAHEDRON", [](MSH& m) { make_manifold_icosahedron(m); }, 12, 20, 0, icosahedron_volume(), 1e-9},
        {"SPHERE", [](MSH& m) { make_sphere(m, 32, 16, 1); }, 482, 512, 0, 4.0 / 3 * pi / 8, 0.03},
        {"C-SPHERE", [](MSH& m) { make_sphere(m, 32, 16, 0); }, 482, 450, 0, 4.0 / 3 * pi / 8, 0.03},
        {"CONE", [](MSH& m) { make_cone(m, 32, 0, 0.5, 1); }, 66, 33, 33, polygon_area(32, 0.5) / 3, 1e-9},
        {"P-CONE", [](MSH& m) { make_cone(m, 32, 1, 0.5, 1); }, 66, 64, 64, polygon_area(32, 0.5) / 3, 1e-9},
        {"CYLINDER", [](MSH& m) { make_cylinder(m, 32, 0, 0.5, 1); }, 130, 34, 34, polygon_area(32, 0.5), 1e-9},
        {"P-CYLINDER", [](MSH& m) { make_cylinder(m, 32, 1, 0.5, 1); }, 130, 96, 96, polygon_area(32, 0.5), 1e-9},
        {"CYLICONE", [](MSH& m) { make_cylicone(m, 32, 0, 0.5, 0.25, 1); }, 130, 34, 34,
         (polygon_area(32, 0.5) + polygon_area(32, 0.25) + std::sqrt(polygon_area(32, 0.5) * polygon_area(32, 0.25))) /
             3,
         1e-9},
        {"P-CYLICONE", [](MSH& m) { make_cylicone(m, 32, 1, 0.5, 0.25, 1); }, 130, 96, 96,
         (polygon_area(32, 0.5) + polygon_area(32, 0.25) + std::sqrt(polygon_area(32, 0.5) * polygon_area(32, 0.25))) /
             3,
         1e-9},
        {"CYLICONE on its apex", [](MSH& m) { make_cylicone(m, 32, 0, 0, 0.25, 1); }, 66, 33, 33,
         polygon_area(32, 0.25) / 3, 1e-9},
        {"CAPSULE", [](MSH& m) { make_capsule(m, 32, 16, 1, 0.25, 0.5); }, 1026, 1056, 0,
         4.0 / 3 * pi * 0.25 * 0.25 * 0.25 + pi * 0.25 * 0.25 * 0.5, 0.03},
        {"C-CAPSULE", [](MSH& m) { make_capsule(m, 32, 16, 0, 0.25, 0.5); }, 1026, 994, 0,
         4.0 / 3 * pi * 0.25 * 0.25 * 0.25 + pi * 0.25 * 0.25 * 0.5, 0.03},
        {"TORUS", [](MSH& m) { make_torus(m, 32, 16, 0.35, 0.15); }, 512, 512, 0, 2 * pi * pi * 0.35 * 0.15 * 0.15,
         0.05},
        {"PYRAMID", [](MSH& m) { make_pyramid(m); }, 16, 5, 5, 1.0 / 3, exact},
        {"WEDGE", [](MSH& m) { make_wedge(m); }, 18, 5, 5, 0.5, exact},
        {"GABLE", [](MSH& m) { make_gable(m); }, 18, 5, 5, 0.5, exact},
        {"DIAMOND", [](MSH& m) { make_diamond(m); }, 24, 8, 8, 1.0 / 3, exact},
        {"BRACKET", [](MSH& m) { make_bracket(m); }, 44, 14, 14, 0.75, exact},
        {"TAPER-TOP-BOX", [](MSH& m) { make_taper_top_box(m, 1, 1, -0.5, 0, 0.5, 1, 0, 0, 0); }, 34, 9, 9, 0.75, exact},
        {"ROUND-TOP-BOX", [](MSH& m) { make_round_top_box(m, 16, 0, 1, 1, -0.5, 0, 0.5, 1, 0, 0, 0); }, 154, 69, 69,
         0.5 + pi / 8, 0.01},
        // Each half of the Bezier roof cross-section, (z, y) = (-(1 - t^2), t - t^2 / 2) / 2
        // scaled, has area 5/24 under its curve.
        {"BEZIER-TOP-BOX", [](MSH& m) { make_round_top_box(m, 16, 1, 1, 1, -0.5, 0, 0.5, 1, 0, 0, 0); }, 154, 69, 69,
         0.5 + 5.0 / 12, 0.01},
        {"S-CUBE", [](MSH& m) { make_subdivided_cube(m, 4, 4, 4, -0.5, -0.5, -0.5, 1, 1, 1); }, 150, 96, 96, 1, exact},
        {"O-CUBE", [](MSH& m) { make_octant_cube(m); }, 54, 24, 24, 1, exact},
        {"M-O-CUBE", [](MSH& m) { make_manifold_octant_cube(m); }, 26, 24, 0, 1, exact},
    };
}

// The fixture holds no state; it only carries the table row to the test as its parameter.
class SolidCensus : public testing::TestWithParam<Solid> {};

TEST_P(SolidCensus, CountsAndClosedOutwardSurface) {
    const Solid& solid = GetParam();
    MSH mesh;
    solid.build(mesh);
    // Faces are read only from topology 0, so with any other value the face count below would be
    // 0.
    EXPECT_EQ(mesh.T, 0);
    EXPECT_EQ(mesh.D, 3);
    EXPECT_EQ(MESH_CHECKS::vertex_count(mesh), solid.vertices);
    EXPECT_EQ(MESH_CHECKS::face_count(mesh), solid.faces);
    EXPECT_EQ(static_cast<std::int64_t>(mesh.G.size()), solid.groups);
    EXPECT_EQ(mesh.convex, 0) << "generators leave the convex flag to the dispatchers";
    // This establishes that the surface is closed and that neighbouring faces agree in direction,
    // but a solid turned entirely inside out would satisfy it too. The signed volume below settles
    // that, since such a solid comes out negative.
    EXPECT_EQ(MESH_CHECKS::closed_manifold_problem(mesh), "");
    const double volume = MESH_CHECKS::signed_volume(mesh);
    EXPECT_NEAR(volume, solid.volume, solid.volume * solid.tolerance);
    // Unit size: every default solid fits in [-0.5, 0.5] on every axis.
    for (std::size_t axis = 0; axis < 3; ++axis) {
        // An empty mesh yields +infinity and -infinity here and would meet both bounds; the vertex
        // count above is what catches it.
        const auto [lo, hi] = MESH_CHECKS::span(mesh, axis);
        EXPECT_GE(lo, -0.5 - 1e-12);
        EXPECT_LE(hi, 0.5 + 1e-12);
    }
}

INSTANTIATE_TEST_SUITE_P(Defaults, SolidCensus, testing::ValuesIn(solids()),
                         [](const testing::TestParamInfo<Solid>& info) {
                             std::string name;
                             // GoogleTest accepts only letters, digits and underscores in
                             // parameter names, so "M-CUBE" becomes "M_CUBE". Names in the table
                             // must remain distinct after this replacement.
                             for (char c : info.param.name)
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

TEST(PlatonicTables, ManifoldAndPlainFormsShareCornersFaceByFace) {
    using Maker = MSH& (*)(MSH&);
    // Each pair holds the plain form first and the shared-vertex form second; the loop relies on
    // that order.
    const std::vector<std::pair<Maker, Maker>> pairs = {
        {PRIM::make_cube, PRIM::make_manifold_cube},
        {PRIM::make_tetrahedron, PRIM::make_manifold_tetrahedron},
        {PRIM::make_octahedron, PRIM::make_manifold_octahedron},
        {PRIM::make_dodecahedron, PRIM::make_manifold_dodecahedron},
        {PRIM::make_icosahedron, PRIM::make_manifold_icosahedron},
    };
    for (const auto& [plain_maker, manifold_maker] : pairs) {
        MSH plain, shared;
        plain_maker(plain);
        manifold_maker(shared);
        // Giving every face corner its own vertex turns the shared form into the plain layout. The
        // arrays then match exactly only if both forms list the same faces, with the same starting
        // corners and the same coordinates.
        PRIM::unshare_vertices(shared);
        EXPECT_EQ(plain.V, shared.V);
        EXPECT_EQ(plain.I, shared.I);
        // The expected list takes its length from G itself, so this checks the numbering only; the
        // length is checked in the census.
        EXPECT_EQ(plain.G, sequence(plain.G.size()));
    }
}

TEST(PlatonicTables, BuilderForms) {
    // Form 0 is the counted list: the face count, one size per face, then the corners, 1 + 4 + 12
    // = 17. Form 3 is the bare corners, 4 * 3 = 12.
    EXPECT_EQ(PRIM::build_tetrahedron_faces(0).size(), 17u);
    EXPECT_EQ(PRIM::build_tetrahedron_faces(3).size(), 12u);
    const auto quads = PRIM::build_icosahedron_faces(4);
    // Form 4 stores each of the 20 triangles as four indices by repeating the last corner, as in
    // 1, 3, 10, 10.
    ASSERT_EQ(quads.size(), 80u);
    EXPECT_EQ((std::vector<std::int32_t>(quads.begin(), quads.begin() + 4)), (std::vector<std::int32_t>{1, 3, 10, 10}));
    // Unsupported forms must give an empty list from every builder that takes a form.
    for (std::int32_t form : {1, 2, 5, -1}) {
        EXPECT_TRUE(PRIM::build_tetrahedron_faces(form).empty()) << form;
        EXPECT_TRUE(PRIM::build_icosahedron_faces(form).empty()) << form;
        EXPECT_TRUE(PRIM::build_icosahedron_groups(form).empty()) << form;
        EXPECT_TRUE(PRIM::build_octahedron_groups(form).empty()) << form;
    }
    EXPECT_EQ(PRIM::build_octahedron_groups(4).size(), 8u);
    // The counted layout again: 1 + 12 + 12 * 5 = 73.
    EXPECT_EQ(PRIM::build_dodecahedron_faces().size(), 73u);
}

TEST(PlatonicTables, GoldenRatioCoordinates) {
    const double phi = 1.618033988749895;
    const auto ico = PRIM::build_icosahedron_vertices();
    // Entries 9 to 11 are the x, y and z of vertex 3; 1 / (2 phi) is about 0.309.
    EXPECT_DOUBLE_EQ(ico[9], 0);
    EXPECT_DOUBLE_EQ(ico[10], 1 / (2 * phi));
    EXPECT_DOUBLE_EQ(ico[11], 0.5);
    const auto dod = PRIM::build_dodecahedron_vertices();
    // Entries 24 to 26 are vertex 8. Its y is half the edge length 1 / phi^2, about 0.191, with a
    // negative sign.
    EXPECT_DOUBLE_EQ(dod[24], 0);
    EXPECT_DOUBLE_EQ(dod[25], -1 / (2 * phi * phi));
    EXPECT_DOUBLE_EQ(dod[26], -0.5);

    MSH dodecahedron;
    PRIM::make_dodecahedron(dodecahedron);
    ASSERT_EQ(dodecahedron.I.size(), 73u);
    // The corners start at 13, after the count and the 12 sizes. As no vertex is shared, they
    // simply run from 0 to 59.
    for (std::int32_t i = 0; i < 60; ++i) EXPECT_EQ(dodecahedron.I[13 + static_cast<std::size_t>(i)], i);
}

TEST(FixedSolids, BracketHasEightFlatSides) {
    MSH bracket;
    PRIM::make_bracket(bracket);
    // Faces with the same number belong to one flat side: the 14 faces split 3, 3, 2, 1, 1, 1, 1,
    // 2 over groups 0 to 7. The comparison also fixes the order in which the faces are emitted.
    EXPECT_EQ(bracket.G, (std::vector<std::int32_t>{0, 0, 0, 1, 1, 1, 2, 2, 3, 4, 5, 6, 7, 7}));
}

}  // namespace
