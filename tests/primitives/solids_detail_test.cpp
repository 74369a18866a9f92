// Exact coordinates and face orders of the generators, the variants of the
// shaped-top boxes and cubes, and the refusal of counts and sizes that
// describe no mesh or one beyond the size budget.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "primitives/mesh_checks.h"
#include "primitives/prim.h"
#include "primitives/toroidal_faces.h"

namespace {

using MESH_CHECKS::faces_of;
using MESH_CHECKS::vertex;

// A step of 32 in the index moves one place round the tube, which has 16 places, so 128, 256 and
// 384 lie a quarter, a half and three quarters of the way round from the lowest point. That gives
// the outermost z = 0.35 + 0.15 = 0.5, the top y = 0.15 and the innermost z = 0.35 - 0.15 = 0.2.
TEST(Torus, GoldenVertices) {
    MSH torus;
    PRIM::make_torus(torus, 32, 16, 0.35, 0.15);
    const auto v0 = vertex(torus, 0);
    // This residue is pinned on purpose: it is 0.35 times the sine of -pi in double, about
    // -1.22e-16. Starting the turn at +pi would flip its sign.
    EXPECT_NEAR(v0[0], -4.3e-17, 1e-18);
    EXPECT_DOUBLE_EQ(v0[1], -0.15);
    EXPECT_DOUBLE_EQ(v0[2], 0.35);
    const auto v8 = vertex(torus, 8);
    EXPECT_DOUBLE_EQ(v8[0], -0.35);
    EXPECT_DOUBLE_EQ(v8[1], -0.15);
    EXPECT_NEAR(v8[2], -2.1e-17, 1e-18);
    struct Golden {
        std::size_t index;
        double x, y, z;
    };
    for (const Golden& g : {Golden{128, 0, 0, 0.5}, Golden{256, 0, 0.15, 0.35}, Golden{384, 0, 0, 0.2}}) {
        const auto v = vertex(torus, g.index);
        EXPECT_NEAR(v[0], g.x, 1e-15) << g.index;
        EXPECT_NEAR(v[1], g.y, 1e-15) << g.index;
        EXPECT_NEAR(v[2], g.z, 1e-15) << g.index;
    }
}

TEST(Torus, WrapsInBothDirections) {
    MSH torus;
    PRIM::make_torus(torus, 3, 3, 1, 0.25);
    const auto faces = faces_of(torus);
    ASSERT_EQ(faces.size(), 9u);
    // Vertex 8 is the last of the last row, so both neighbours wrap: the next row is row 0 (vertex
    // 2), the next segment in the same row is vertex 6, and vertex 0 is where both wrap.
    EXPECT_EQ(faces[8], (std::vector<std::int32_t>{8, 2, 0, 6}));
    EXPECT_EQ(MESH_CHECKS::closed_manifold_problem(torus), "");
}

// A zero count is accepted as a torus without faces, so the list keeps its leading face count of 0
// and D is 3. A negative count is refused instead, as the Refusals test shows.
TEST(Torus, ZeroCountGivesFaceListOfZeroNotTheEmptyMesh) {
    for (auto [N, M] : {std::pair{0, 16}, std::pair{32, 0}, std::pair{0, 0}}) {
        MSH torus;
        PRIM::make_torus(torus, N, M, 0.35, 0.15);
        EXPECT_TRUE(torus.V.empty());
        EXPECT_EQ(torus.I, std::vector<std::int32_t>{0});
        EXPECT_EQ(torus.T, 0);
        EXPECT_EQ(torus.D, 3);
    }
}

TEST(ToroidalFaces, ListLayout) {
    std::vector<std::int32_t> list;
    GEOM::build_toroidal_quad_faces(list, 2, 2);
    // The list holds the face count, then the size of each face, then the corners: 1 + 4 + 4 * 4 =
    // 21 numbers. The later calls reuse the filled list, so each call has to replace its contents.
    EXPECT_EQ(list, (std::vector<std::int32_t>{4, 4, 4, 4, 4, 0, 2, 3, 1, 1, 3, 2, 0, 2, 0, 1, 3, 3, 1, 0, 2}));
    GEOM::build_toroidal_quad_faces(list, 0, 5);
    EXPECT_EQ(list, std::vector<std::int32_t>{0});
    GEOM::build_toroidal_quad_faces(list, -3, 5);
    EXPECT_EQ(list, std::vector<std::int32_t>{0});
}

// The round- and Bezier-top boxes: corner curve C1 is the second vertex of
// each pair of the strip at -x, which starts at vertex 20.
TEST(ShapedTopBoxes, GoldenCornerCurvePoints) {
    MSH round, bezier;
    PRIM::make_round_top_box(round, 16, 0, 1, 1, -0.5, 0, 0.5, 1, 0, 0, 0);
    PRIM::make_round_top_box(bezier, 16, 1, 1, 1, -0.5, 0, 0.5, 1, 0, 0, 0);
    const auto c1 = [](const MSH& m, std::size_t k) { return vertex(m, 20 + 2 * k + 1); };

    // The angle falls from 90 degrees at the shoulder to 0 at the top, so k = 8 of 16 is 45
    // degrees and y and z both have the size 0.5 * cos 45 = 0.25 * sqrt(2).
    const auto r8 = c1(round, 8);
    EXPECT_DOUBLE_EQ(r8[0], -0.5);
    EXPECT_NEAR(r8[1], 0.25 * std::sqrt(2.0), 1e-15);
    EXPECT_NEAR(r8[2], -0.25 * std::sqrt(2.0), 1e-15);
    // The comparison below is exact, so regrouping these factors may change the last bit and fail
    // it.
    const double theta = (15.0 / 16.0) * 90 * (3.141592653589793 / 180);
    EXPECT_EQ(c1(round, 1), (std::vector<double>{-0.5, 0.5 * std::cos(theta), -0.5 * std::sin(theta)}));

    // Quadratic Bezier in (y, z) from (0, -0.5) to (0.5, 0) with control point (0.5, -0.5). At t =
    // 1/16, y = 0.5 (2t - t^2) = 31/512 and z = -0.5 (1 - t^2) = -255/512, both exact in binary.
    EXPECT_EQ(c1(bezier, 8), (std::vector<double>{-0.5, 0.375, -0.375}));
    EXPECT_EQ(c1(bezier, 1), (std::vector<double>{-0.5, 31.0 / 512, -255.0 / 512}));

    for (const MSH* m : {&round, &bezier}) {
        const auto faces = faces_of(*m);
        ASSERT_EQ(faces.size(), 69u);
        EXPECT_EQ(faces[5], (std::vector<std::int32_t>{20, 22, 23, 21}));
        // The top has no extent in z, so the strip ends in the single vertex 52 and its last face
        // is a triangle. The strip holds 2 * 16 + 1 = 33 vertices, 20 to 52.
        EXPECT_EQ(faces[20], (std::vector<std::int32_t>{50, 52, 51}));
        std::vector<std::int32_t> groups = {0, 1, 2, 3, 4};
        groups.insert(groups.end(), 16, 5);
        groups.insert(groups.end(), 16, 6);
        groups.insert(groups.end(), 32, 7);
        EXPECT_EQ(m->G, groups);
    }
}

TEST(ShapedTopBoxes, TaperTopHouse) {
    MSH house;
    PRIM::make_taper_top_box(house, 1, 1, -0.5, 0, 0.5, 1, 0, 0, 0);
    const auto faces = faces_of(house);
    ASSERT_EQ(faces.size(), 9u);
    EXPECT_EQ(faces[5].size(), 3u);
    EXPECT_EQ(faces[6].size(), 3u);
    EXPECT_EQ(vertex(house, 22), (std::vector<double>{-0.5, 0.5, 0}));
    EXPECT_EQ(vertex(house, 24), (std::vector<double>{0.5, 0.5, 0}));
    // The two slopes have groups of their own here, 7 and 8, while those of the curved top share
    // group 7.
    EXPECT_EQ(house.G, (std::vector<std::int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
}

struct TopBoxCase {
    const char* what;
    std::int32_t n;  // segments; below 2 builds the taper box
    std::uint8_t bezier;
    // In order: two base sizes, bottom y, shoulder y, top y, the top's scales in x and z, and its
    // shift in x and z. Bottom equal to shoulder leaves out the four walls.
    double reals[9];
    std::int64_t vertices;
    std::int64_t faces;
    // false skips both the surface and the volume check, so such a row pins only counts.
    bool closed;
};

TEST(ShapedTopBoxes, VariantsOfWallsAndTop) {
    // Faces and strips share no vertices: 4 for the bottom, 16 for the walls, 2 (n + 1) for a
    // strip with an open top edge and 2n + 1 for one ending in a point. For the ridge along z with
    // n = 8, two strips of 17 give 34 and two of 18 give 36.
    const std::vector<TopBoxCase> cases = {
        {"taper, no walls", 0, 0, {1, 1, -0.5, -0.5, 0.5, 1, 0, 0, 0}, 18, 5, true},
        {"taper, top equals shoulder, no walls", 0, 0, {1, 1, -0.5, -0.5, 0.5, 1, 1, 0, 0}, 24, 6, true},
        {"taper, top equals shoulder, walls", 0, 0, {1, 1, -0.5, 0, 0.5, 1, 1, 0, 0}, 40, 10, false},
        {"taper, top is a point", 0, 0, {1, 1, -0.5, 0, 0.5, 0, 0, 0, 0}, 32, 9, true},
        {"taper, negative scales act as 0", 0, 0, {1, 1, -0.5, 0, 0.5, -2, -3, 0, 0}, 32, 9, true},
        {"taper, smaller shifted top", 0, 0, {2, 1, -0.5, 0, 0.5, 0.5, 0.5, 0.2, -0.1}, 40, 10, true},
        {"round, n = 1 is the taper box", 1, 0, {1, 1, -0.5, 0, 0.5, 1, 0, 0, 0}, 34, 9, true},
        {"round, ridge along z", 8, 0, {1, 1, -0.5, 0, 0.5, 0, 1, 0, 0}, 4 + 16 + 34 + 36, 1 + 4 + 32, true},
        {"round, top point", 4, 0, {1, 1, -0.5, 0, 0.5, 0, 0, 0, 0}, 4 + 16 + 18 + 18, 1 + 4 + 16, true},
        {"bezier, top rectangle",
         4,
         1,
         {1, 1, -0.5, 0, 0.5, 0.5, 0.5, 0, 0},
         4 + 16 + 20 + 20 + 4,
         1 + 4 + 16 + 1,
         true},
    };
    for (const TopBoxCase& c : cases) {
        MSH box;
        const double* r = c.reals;
        // The n = 1 row goes through make_round_top_box, to show that this generator itself falls
        // back to the taper box.
        if (c.n == 0) {
            PRIM::make_taper_top_box(box, r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7], r[8]);
        } else {
            PRIM::make_round_top_box(box, c.n, c.bezier, r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7], r[8]);
        }
        EXPECT_EQ(MESH_CHECKS::vertex_count(box), c.vertices) << c.what;
        EXPECT_EQ(MESH_CHECKS::face_count(box), c.faces) << c.what;
        EXPECT_EQ(box.G.size(), static_cast<std::size_t>(c.faces)) << c.what;
        if (c.closed) {
            EXPECT_EQ(MESH_CHECKS::closed_manifold_problem(box), "") << c.what;
            EXPECT_GT(MESH_CHECKS::signed_volume(box), 0) << c.what;
        }
    }
}

TEST(SubdividedCube, PlainBoxAndUnevenCells) {
    MSH box;
    PRIM::make_subdivided_cube(box, 1, 1, 1, -0.5, -0.5, -0.5, 1, 1, 1);
    EXPECT_EQ(MESH_CHECKS::vertex_count(box), 24);
    EXPECT_EQ(box.G, (std::vector<std::int32_t>{0, 1, 2, 3, 4, 5}));
    // With 24 vertices each corner is stored three times, once per side, so the check has to match
    // edges by position and not by index.
    EXPECT_EQ(MESH_CHECKS::closed_manifold_problem(box), "");

    MSH uneven;
    PRIM::make_subdivided_cube(uneven, 1, 2, 3, 1, 2, 3, 2, 3, 4);
    // Each side is its own grid: 2 * (2 * 3 + 3 * 4 + 2 * 4) = 52 vertices and 2 * (1 * 2 + 2 * 3
    // + 1 * 3) = 22 quads.
    EXPECT_EQ(MESH_CHECKS::vertex_count(uneven), 52);
    EXPECT_EQ(MESH_CHECKS::face_count(uneven), 22);
    EXPECT_EQ(vertex(uneven, 0), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(faces_of(uneven)[0], (std::vector<std::int32_t>{0, 2, 3, 1}));
    EXPECT_EQ(MESH_CHECKS::closed_manifold_problem(uneven), "");
    EXPECT_NEAR(MESH_CHECKS::signed_volume(uneven), 24, 1e-12);

    MSH standard;
    PRIM::make_subdivided_cube(standard, 4, 4, 4, -0.5, -0.5, -0.5, 1, 1, 1);
    // 6 * 16 = 96 quads need one count, 96 sizes and 384 corners.
    EXPECT_EQ(standard.I.size(), 481u);
}

TEST(SubdividedCube, NegativeSizeTurnsFacesInwards) {
    MSH box;
    PRIM::make_subdivided_cube(box, 2, 2, 2, 0, 0, 0, -1, 1, 1);
    EXPECT_EQ(MESH_CHECKS::closed_manifold_problem(box), "");
    EXPECT_NEAR(MESH_CHECKS::signed_volume(box), -1, 1e-12);
}

TEST(SubdividedCube, GridQuads) {
    // Two cells make rows of 3 points, so from vertex 10 the next row starts at 13. The first
    // argument picks the winding: 0 visits the same corners the other way round.
    EXPECT_EQ(PRIM::build_grid_quads(1, 2, 1, 10), (std::vector<std::int32_t>{10, 13, 14, 11, 11, 14, 15, 12}));
    EXPECT_EQ(PRIM::build_grid_quads(0, 2, 1, 10), (std::vector<std::int32_t>{10, 11, 14, 13, 11, 12, 15, 14}));
    EXPECT_TRUE(PRIM::build_grid_quads(1, 0, 3, 0).empty());
    EXPECT_TRUE(PRIM::build_grid_quads(1, 3, -1, 0).empty());
}

TEST(OctantCubes, FaceOrderAndGroups) {
    MSH octant;
    PRIM::make_octant_cube(octant);
    const auto faces = faces_of(octant);
    ASSERT_EQ(faces.size(), 24u);
    EXPECT_EQ(faces[0], (std::vector<std::int32_t>{0, 1, 4, 3}));
    EXPECT_EQ(faces[4], (std::vector<std::int32_t>{9, 12, 13, 10}));
    EXPECT_EQ(faces[7], (std::vector<std::int32_t>{13, 16, 17, 14}));
    EXPECT_EQ(octant.I.size(), 121u);
    EXPECT_EQ(octant.G[3], 0);
    EXPECT_EQ(octant.G[4], 1);
    EXPECT_EQ(octant.G[23], 5);

    MSH manifold;
    PRIM::make_manifold_octant_cube(manifold);
    EXPECT_EQ(manifold.I.size(), 121u);
    EXPECT_TRUE(manifold.G.empty());
    // Vertices 9 to 16 lie in z = 0 without the centre.
    EXPECT_EQ(vertex(manifold, 12), (std::vector<double>{0, -0.5, 0}));
    // With the centre kept, index 13 would be (0, 0, 0); every vertex after the gap is one lower
    // than in a full grid.
    EXPECT_EQ(vertex(manifold, 13), (std::vector<double>{0, 0.5, 0}));
}

// Counts below a generator's minimum, sizes below 1e-11 or NaN, and sizes
// whose mesh would exceed the budget all give the empty MSH.
TEST(Refusals, CountsAndSizesGiveTheEmptyMesh) {
    // Comparisons with NaN are false, so a refusal written as size < limit would let it through.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The rows at the int32 limits guard the budget arithmetic: 2147483647 squared, about 4.6e18,
    // still fits in int64, but four corners for each such quad would overflow it.
    const std::vector<std::pair<const char*, std::function<void(MSH&)>>> cases = {
        {"sphere N < 3", [](MSH& m) { PRIM::make_sphere(m, 2, 16, 1); }},
        {"polar sphere n < 2", [](MSH& m) { PRIM::make_sphere(m, 32, 1, 1); }},
        {"capped sphere n < 3", [](MSH& m) { PRIM::make_sphere(m, 32, 2, 0); }},
        {"sphere beyond budget", [](MSH& m) { PRIM::make_sphere(m, 100000, 100000, 1); }},
        {"sphere at int32 limits", [](MSH& m) { PRIM::make_sphere(m, 2147483647, 2147483647, 1); }},
        {"cone radius 0", [](MSH& m) { PRIM::make_cone(m, 32, 0, 0, 1); }},
        {"cone negative radius", [](MSH& m) { PRIM::make_cone(m, 32, 0, -0.5, 1); }},
        {"cone NaN height", [nan](MSH& m) { PRIM::make_cone(m, 32, 0, 0.5, nan); }},
        {"cone N = 0", [](MSH& m) { PRIM::make_cone(m, 0, 0, 0.5, 1); }},
        {"cone beyond budget", [](MSH& m) { PRIM::make_cone(m, 2147483647, 0, 0.5, 1); }},
        {"cylinder height below threshold", [](MSH& m) { PRIM::make_cylinder(m, 32, 0, 0.5, 9e-12); }},
        {"cylicone both radii zero", [](MSH& m) { PRIM::make_cylicone(m, 32, 0, 0, -1, 1); }},
        {"capsule straight part 0", [](MSH& m) { PRIM::make_capsule(m, 32, 16, 1, 0.25, 0); }},
        {"polar capsule a < 1", [](MSH& m) { PRIM::make_capsule(m, 32, 0, 1, 0.25, 0.5); }},
        {"capped capsule a < 2", [](MSH& m) { PRIM::make_capsule(m, 32, 1, 0, 0.25, 0.5); }},
        {"capsule beyond budget", [](MSH& m) { PRIM::make_capsule(m, 100000, 100000, 1, 0.25, 0.5); }},
        {"torus negative count", [](MSH& m) { PRIM::make_torus(m, -1, 16, 0.35, 0.15); }},
        {"torus beyond budget", [](MSH& m) { PRIM::make_torus(m, 70000, 70000, 1, 0.2); }},
        {"torus at int32 limits", [](MSH& m) { PRIM::make_torus(m, 2147483647, 2147483647, 1, 0.2); }},
        {"S-CUBE at int32 limits",
         [](MSH& m) { PRIM::make_subdivided_cube(m, 2147483647, 2147483647, 2147483647, 0, 0, 0, 1, 1, 1); }},
        {"round-top box beyond budget",
         [](MSH& m) { PRIM::make_round_top_box(m, 2147483647, 0, 1, 1, -0.5, 0, 0.5, 1, 0, 0, 0); }},
        {"S-CUBE 0 cells", [](MSH& m) { PRIM::make_subdivided_cube(m, 0, 0, 0, -0.5, -0.5, -0.5, 1, 1, 1); }},
        {"S-CUBE negative cells", [](MSH& m) { PRIM::make_subdivided_cube(m, -1, 1, 1, -0.5, -0.5, -0.5, 1, 1, 1); }},
        {"S-CUBE beyond budget", [](MSH& m) { PRIM::make_subdivided_cube(m, 100000, 100000, 1, 0, 0, 0, 1, 1, 1); }},
    };
    for (const auto& [what, build] : cases) {
        // The mesh starts filled, so a generator that returned early without clearing it would
        // fail here.
        MSH mesh = MSH::init({1, 2, 3}, {0}, 0, 3);
        build(mesh);
        EXPECT_TRUE(MESH_CHECKS::is_empty_mesh(mesh)) << what;
    }
}

TEST(Refusals, ExactlyTheThresholdPasses) {
    MSH cone;
    // The limit itself is accepted, while the 9e-12 in the refused cases is not.
    PRIM::make_cone(cone, 3, 0, 1e-11, 1e-11);
    EXPECT_FALSE(cone.V.empty());
    MSH sphere;
    PRIM::make_sphere(sphere, 3, 2, 1);
    // Two steps from pole to pole leave one ring of 3 vertices plus the two poles, with 3
    // triangles at each end.
    EXPECT_EQ(MESH_CHECKS::vertex_count(sphere), 5);
    EXPECT_EQ(MESH_CHECKS::face_count(sphere), 6);
}

TEST(CapsuleProfile, PointCountsAndEnds) {
    PRIM::Profile profile;
    PRIM::build_capsule_profile(profile, 4, 1, 0.25, 0.5);
    // Two arcs of 4 + 1 points, stored as flat x, y pairs. Point 4, at entries 8 and 9, ends the
    // lower arc at x = -0.25, and the outline runs upwards from y = -0.5 to 0.5.
    ASSERT_EQ(profile.size(), 2u * 10);
    EXPECT_NEAR(profile[0], 0, 1e-15);
    EXPECT_DOUBLE_EQ(profile[1], -0.5);
    EXPECT_DOUBLE_EQ(profile[8], -0.25);
    EXPECT_NEAR(profile[9], -0.25, 1e-15);
    EXPECT_DOUBLE_EQ(profile[19], 0.5);
    PRIM::build_capsule_profile(profile, 4, 3, 0.25, 0.5);
    // Three steps on the straight part add two points between the arcs; the first, point 5, lies a
    // third of the way up.
    ASSERT_EQ(profile.size(), 2u * 12);
    EXPECT_DOUBLE_EQ(profile[10], -0.25);
    EXPECT_DOUBLE_EQ(profile[11], 1.0 / 3 * 0.5 - 0.25);
    PRIM::build_capsule_profile(profile, 0, 1, 0.25, 0.5);
    EXPECT_TRUE(profile.empty());
}

}  // namespace
