// The rounding of polyhedra and the rounded cube: counts for every segment
// count, closed outward surfaces, and the spheres and cylinders the rounded
// parts lie on.

#include <gtest/gtest.h>

#include <cmath>

#include "primitives/mesh_checks.h"
#include "primitives/prim.h"

namespace {

using Maker = MSH& (*)(MSH&, std::int32_t, double);

struct Rounded {
    const char* name;
    Maker make;
    std::int64_t counts[3][2];  // vertices, faces for a = 1, 2, 3
    std::int64_t corners, vertices, valence;
};

const Rounded rounded[] = {
    {"R-TETRAHEDRON", PRIM::make_rounded_tetrahedron, {{12, 14}, {28, 28}, {48, 50}}, 12, 4, 3},
    {"R-OCTAHEDRON", PRIM::make_rounded_octahedron, {{24, 26}, {54, 56}, {96, 98}}, 24, 6, 4},
    {"R-HEXAHEDRON", PRIM::make_rounded_hexahedron, {{24, 26}, {56, 54}, {96, 98}}, 24, 8, 3},
    {"R-DODECAHEDRON", PRIM::make_rounded_dodecahedron, {{60, 62}, {140, 132}, {240, 242}}, 60, 20, 3},
    {"R-ICOSAHEDRON", PRIM::make_rounded_icosahedron, {{60, 62}, {132, 140}, {240, 242}}, 60, 12, 5},
};

TEST(RoundedPolyhedra, CountsAndClosedSurfacesForEverySegmentCount) {
    for (const Rounded& r : rounded) {
        for (std::int32_t a = 1; a <= 9; ++a) {
            MSH m;
            r.make(m, a, 0.125);
            if (a <= 3) {
                EXPECT_EQ(MESH_CHECKS::vertex_count(m), r.counts[a - 1][0]) << r.name << " a=" << a;
                EXPECT_EQ(MESH_CHECKS::face_count(m), r.counts[a - 1][1]) << r.name << " a=" << a;
            }
            EXPECT_EQ(MESH_CHECKS::vertex_count(m),
                      PRIM::rounded_polyhedron_vertex_count(r.corners, r.vertices, r.valence, a))
                << r.name << " a=" << a;
            EXPECT_EQ(MESH_CHECKS::closed_manifold_problem(m), "") << r.name << " a=" << a;
            EXPECT_TRUE(m.G.empty());
            // Every vertex is used by a face.
            std::vector<bool> used(m.V.size() / 3, false);
            for (const auto& face : MESH_CHECKS::faces_of(m))
                for (const std::int32_t v : face) used[static_cast<std::size_t>(v)] = true;
            EXPECT_EQ(std::count(used.begin(), used.end(), false), 0) << r.name << " a=" << a;
        }
    }
}

// With one segment the rounding is the chamfer with shared vertices.
TEST(RoundedPolyhedra, OneSegmentIsTheBevelledSolid) {
    const std::pair<Maker, MSH& (*)(MSH&, double)> pairs[] = {
        {PRIM::make_rounded_tetrahedron, PRIM::make_bevelled_tetrahedron},
        {PRIM::make_rounded_octahedron, PRIM::make_bevelled_octahedron},
        {PRIM::make_rounded_hexahedron, PRIM::make_bevelled_hexahedron},
        {PRIM::make_rounded_dodecahedron, PRIM::make_bevelled_dodecahedron},
        {PRIM::make_rounded_icosahedron, PRIM::make_bevelled_icosahedron},
    };
    for (const auto& [round, bevel] : pairs) {
        MSH r, b;
        round(r, 1, 0.1);
        bevel(b, 0.1);
        EXPECT_NEAR(MESH_CHECKS::signed_volume(r), MESH_CHECKS::signed_volume(b), 1e-12);
    }
}

TEST(RoundedPolyhedra, HexahedronLiesOnTheRoundedBox) {
    MSH m;
    PRIM::make_rounded_hexahedron(m, 8, 0.125);
    ASSERT_EQ(MESH_CHECKS::vertex_count(m), 488);
    for (std::size_t i = 0; i < m.V.size(); i += 3) {
        double squared = 0;
        for (std::size_t k = 0; k < 3; ++k) {
            const double outside = std::fabs(m.V[i + k]) - 0.375;
            if (outside > 0) squared += outside * outside;
        }
        EXPECT_NEAR(std::sqrt(squared), 0.125, 1e-12) << "vertex " << i / 3;
    }
    // The patch of vertex 0, (-.5, -.5, .5), lies on the sphere of radius
    // .125 round (-.375, -.375, .375): the first patch rows and the centre.
    const std::int64_t patch_start = 24 * 8;
    const std::int64_t per_vertex = 3 * (6 + 4 + 2);
    std::vector<std::int64_t> patch;
    for (std::int64_t i = 0; i < per_vertex; ++i) patch.push_back(patch_start + i);
    patch.push_back(patch_start + 8 * per_vertex);  // centre of vertex 0
    for (const std::int64_t v : patch) {
        const auto p = MESH_CHECKS::vertex(m, static_cast<std::size_t>(v));
        EXPECT_NEAR(std::hypot(p[0] + 0.375, p[1] + 0.375, p[2] - 0.375), 0.125, 1e-12) << v;
    }
}

// The rounding radius of curvature is r tan(delta / 2): r sqrt(2) / 2 for
// the tetrahedron, so the edge arcs bulge less than the setback r.
TEST(RoundedPolyhedra, TetrahedronSphereRadius) {
    MSH m;
    PRIM::make_rounded_tetrahedron(m, 8, 0.125);
    // The centre of vertex (.5, .5, .5) lies on its axis; patch points keep
    // one distance from it.
    const std::int64_t patch_start = 12 * 8;
    const std::int64_t per_vertex = 3 * (6 + 4 + 2);
    const double expected = 0.125 * std::sqrt(2.0) / 2;
    // Centre on the diagonal: from the vertex, inward by the distance that
    // puts the sphere tangent to the faces.
    std::vector<std::vector<double>> points;
    for (std::int64_t i = 0; i < per_vertex; ++i)
        points.push_back(MESH_CHECKS::vertex(m, static_cast<std::size_t>(patch_start + i)));
    // Solve for the centre c (t, t, t) from two points at equal distance.
    const auto distance = [&](double t, const std::vector<double>& p) {
        return std::hypot(p[0] - t, p[1] - t, p[2] - t);
    };
    // The centre is where the distance to the first patch point equals the
    // distance to the innermost one; bisection on t.
    double lo = 0, hi = 0.5;
    for (int k = 0; k < 200; ++k) {
        const double mid = (lo + hi) / 2;
        if (distance(mid, points.front()) > distance(mid, points.back()))
            hi = mid;
        else
            lo = mid;
    }
    for (const auto& p : points) EXPECT_NEAR(distance(lo, p), expected, 1e-9);
}

TEST(RoundedPolyhedra, NoSegmentsOrRadiusGiveTheEmptyMesh) {
    for (const auto& [a, r] :
         std::vector<std::pair<std::int32_t, double>>{{0, 0.1}, {-2, 0.1}, {8, 0}, {8, -0.1}, {8, NAN}}) {
        MSH m;
        PRIM::make_rounded_icosahedron(m, a, r);
        EXPECT_TRUE(MESH_CHECKS::is_empty_mesh(m)) << a << " " << r;
    }
    MSH big;
    PRIM::make_rounded_icosahedron(big, 100000, 0.1);
    EXPECT_TRUE(MESH_CHECKS::is_empty_mesh(big));
}

TEST(RoundedCube, CountsVolumeAndThreshold) {
    MSH one;
    PRIM::make_rounded_cube(one, 1, -0.5, -0.5, -0.5, 1, 1, 1, 0.125);
    EXPECT_EQ(MESH_CHECKS::vertex_count(one), 24);
    EXPECT_EQ(MESH_CHECKS::face_count(one), 26);
    EXPECT_EQ(MESH_CHECKS::closed_manifold_problem(one), "");
    EXPECT_NEAR(MESH_CHECKS::signed_volume(one), 11.0 / 12, 1e-12);

    for (std::int32_t a = 2; a <= 5; ++a) {
        MSH m;
        PRIM::make_rounded_cube(m, a, 1, 2, 3, 2, 1, 0.5, 0.1);
        EXPECT_EQ(MESH_CHECKS::face_count(m), 8 * a * a + 12 * a + 6);
        EXPECT_EQ(MESH_CHECKS::closed_manifold_problem(m), "") << a;
    }

    MSH m;
    PRIM::make_rounded_cube(m, 8, -0.5, -0.5, -0.5, 1, 1, 1, 0.125);
    const auto faces = MESH_CHECKS::faces_of(m);
    const std::int32_t u = 8 * 9 + 1;
    // Top: the upper poles 0, 3, 2, 1; bottom: the lower poles 4, 5, 6, 7.
    EXPECT_EQ(faces[512], (std::vector<std::int32_t>{0, 3 * u, 2 * u, u}));
    EXPECT_EQ(faces[513], (std::vector<std::int32_t>{4 * u + 72, 5 * u + 72, 6 * u + 72, 7 * u + 72}));
    // Every vertex lies .125 from the box [-.375, .375]^3.
    for (std::size_t i = 0; i < m.V.size(); i += 3) {
        double squared = 0;
        for (std::size_t k = 0; k < 3; ++k) {
            const double outside = std::fabs(m.V[i + k]) - 0.375;
            if (outside > 0) squared += outside * outside;
        }
        EXPECT_NEAR(std::sqrt(squared), 0.125, 1e-12);
    }

    MSH at_threshold, below;
    PRIM::make_rounded_cube(at_threshold, 8, -0.5, -0.5, -0.5, 1, 1, 1, 1e-11);
    PRIM::make_rounded_cube(below, 8, -0.5, -0.5, -0.5, 1, 1, 1, 0.99e-11);
    EXPECT_EQ(MESH_CHECKS::vertex_count(at_threshold), 584);
    EXPECT_TRUE(MESH_CHECKS::is_empty_mesh(below));
}

}  // namespace
