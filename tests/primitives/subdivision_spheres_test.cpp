// Subdivision spheres and geodesic spheres: counts per level, vertex and
// face order on small levels, projection, the base letters, and closed
// outward surfaces.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "primitives/mesh_checks.h"
#include "primitives/subdivided_solids.h"

namespace {

using MESH_CHECKS::closed_manifold_problem;
using MESH_CHECKS::faces_of;
using MESH_CHECKS::is_empty_mesh;
using MESH_CHECKS::vertex_count;

using Faces = std::vector<std::vector<std::int32_t>>;

// Builds sphere meshes by two routes and checks the results. The recursive makers split every
// triangle in four per level, while the geosphere maker cuts each base edge into L parts. Small
// levels are pinned to exact vertex numbers and face order; larger ones are checked by count,
// radius, closedness and positive volume. The last test covers the fan that splits polygon faces
// around an added centre, the step that gives the cube and dodecahedron bases their triangles.
Faces first_faces(const MSH& mesh, std::size_t n) {
    Faces all = faces_of(mesh);
    if (all.size() > n) all.resize(n);
    return all;
}

// Largest distance of a vertex from the sphere of radius 0.5.
double off_sphere(const MSH& mesh) {
    double worst = 0;
    // V is flat x, y, z, and the bound covers the last coordinate read. An empty mesh gives 0 and
    // would pass a radius check, so callers check the vertex count too.
    for (std::size_t at = 0; at + 2 < mesh.V.size(); at += 3) {
        const double r =
            std::sqrt(mesh.V[at] * mesh.V[at] + mesh.V[at + 1] * mesh.V[at + 1] + mesh.V[at + 2] * mesh.V[at + 2]);
        worst = std::fmax(worst, std::fabs(r - 0.5));
    }
    return worst;
}

bool all_triangles(const MSH& mesh) {
    for (const auto& f : faces_of(mesh)) {
        if (f.size() != 3) return false;
    }
    return true;
}

using Recursive = MSH& (*)(MSH&, std::int32_t, std::uint8_t);

TEST(SubdivisionSpheres, CountsPerLevelOnTheSphereClosedAndOutward) {
    struct Row {
        const char* name;
        Recursive make;
        std::vector<std::pair<std::int64_t, std::int64_t>> levels;  // vertices, faces for levels 1, 2, ...
    };
    // Faces are 20, 8 or 4 times 4^level. A closed triangle mesh has 3F/2 edges, so Euler's V - E
    // + F = 2 gives V = F/2 + 2: the icosphere at level 2 has 320 faces and 160 + 2 = 162
    // vertices.
    const Row rows[] = {
        {"ICOSPHERE", PRIM::make_icosphere, {{42, 80}, {162, 320}, {642, 1280}, {2562, 5120}}},
        {"OCTASPHERE", PRIM::make_octasphere, {{18, 32}, {66, 128}, {258, 512}}},
        {"TETRASPHERE", PRIM::make_tetrasphere, {{10, 16}, {34, 64}, {130, 256}}},
    };
    for (const Row& row : rows) {
        for (std::size_t l = 0; l < row.levels.size(); ++l) {
            for (std::uint8_t once : {0, 1}) {
                MSH m;
                row.make(m, static_cast<std::int32_t>(l + 1), once);
                const std::string what = std::string(row.name) + " level " + std::to_string(l + 1);
                EXPECT_EQ(vertex_count(m), row.levels[l].first) << what;
                EXPECT_EQ(MESH_CHECKS::face_count(m), row.levels[l].second) << what;
                EXPECT_TRUE(all_triangles(m)) << what;
                EXPECT_LE(off_sphere(m), 1e-12) << what;
                EXPECT_EQ(closed_manifold_problem(m), "") << what;
                EXPECT_GT(MESH_CHECKS::signed_volume(m), 0) << what;
                EXPECT_TRUE(m.G.empty() && m.F.empty()) << what;
            }
        }
    }
}

TEST(SubdivisionSpheres, LevelZeroIsTheUnscaledBaseAndNegativeLevelsAreEmpty) {
    for (std::uint8_t once : {0, 1}) {
        MSH ico, tetra, octa;
        PRIM::make_icosphere(ico, 0, once);
        PRIM::make_tetrasphere(tetra, 0, once);
        PRIM::make_octasphere(octa, 0, once);
        // Whole vectors are compared without a tolerance: level 0 must hand back the base
        // coordinates unchanged, in both projection modes.
        EXPECT_EQ(ico.V, PRIM::build_icosahedron_vertices());
        EXPECT_EQ(ico.I, PRIM::build_icosahedron_faces(0));
        EXPECT_EQ(vertex_count(tetra), 4);
        EXPECT_DOUBLE_EQ(tetra.V[0], 0.5);  // circumradius sqrt(3)/2, not 0.5
        EXPECT_EQ(MESH_CHECKS::face_count(octa), 8);
    }
    for (Recursive make : {PRIM::make_icosphere, PRIM::make_octasphere, PRIM::make_tetrasphere}) {
        MSH m;
        make(m, -1, 1);
        EXPECT_TRUE(is_empty_mesh(m));
    }
}

TEST(SubdivisionSpheres, OctasphereLevelOneOrder) {
    MSH m;
    PRIM::make_octasphere(m, 1, 1);
    // The midpoint of base edge 0-1 is (-0.25, 0.25, 0), of length sqrt(2)/4. Scaled to radius
    // 0.5, each coordinate becomes 0.125 / (sqrt(2)/4) = sqrt(2)/4, about 0.354.
    const double q = std::sqrt(2.0) / 4;
    const std::vector<double> v6 = MESH_CHECKS::vertex(m, 6);
    EXPECT_NEAR(v6[0], -q, 1e-15);
    EXPECT_NEAR(v6[1], q, 1e-15);
    EXPECT_EQ(v6[2], 0);
    // Base face (0, 1, 2) gets midpoints 6, 7 and 8 on edges 0-1, 1-2 and 0-2. Its three corner
    // triangles come first, the middle one last, all with the winding of the base face.
    EXPECT_EQ(first_faces(m, 4), (Faces{{0, 6, 8}, {6, 1, 7}, {7, 2, 8}, {6, 7, 8}}));
    // Vertices 6 .. 17 are the projected midpoints of these edges, in this order.
    const int edges[12][2] = {{0, 1}, {1, 2}, {0, 2}, {2, 3}, {0, 3}, {3, 4},
                              {0, 4}, {1, 5}, {2, 5}, {3, 5}, {1, 4}, {4, 5}};
    MSH base;
    PRIM::make_octasphere(base, 0, 1);
    for (std::size_t e = 0; e < 12; ++e) {
        const auto a = MESH_CHECKS::vertex(base, static_cast<std::size_t>(edges[e][0]));
        const auto b = MESH_CHECKS::vertex(base, static_cast<std::size_t>(edges[e][1]));
        const auto v = MESH_CHECKS::vertex(m, 6 + e);
        double mid[3], len = 0;
        for (std::size_t k = 0; k < 3; ++k) {
            mid[k] = (a[k] + b[k]) / 2;
            len += mid[k] * mid[k];
        }
        for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(v[k], mid[k] * 0.5 / std::sqrt(len), 1e-15) << e;
    }
}

// Projecting once or after every level gives the same order and faces; the
// positions agree at level 1 and part from level 2 on.
TEST(SubdivisionSpheres, ProjectOnceAgainstEveryLevel) {
    for (std::int32_t level : {1, 2}) {
        MSH once, every;
        PRIM::make_octasphere(once, level, 1);
        PRIM::make_octasphere(every, level, 0);
        EXPECT_EQ(once.I, every.I);
        double worst = 0;
        for (std::size_t i = 0; i < once.V.size(); ++i) worst = std::fmax(worst, std::fabs(once.V[i] - every.V[i]));
        if (level == 1) {
            EXPECT_LT(worst, 1e-15);
        } else {
            // On a 90 degree base edge the quarter point lands at atan(1/3) = 18.4 degrees when
            // projected once, but at 22.5 degrees when the halfway point was projected first. At
            // radius 0.5 that is 0.158 against 0.191 in one coordinate, a gap of 0.033 between the
            // two limits.
            EXPECT_GT(worst, 0.01);
            EXPECT_LT(worst, 0.05);
        }
    }
}

TEST(SubdivisionSpheres, LevelsBeyondTheBudgetAreRefusedQuickly) {
    // Level 11 would mean 20 x 4^11, about 84 million faces. At level 40 the factor 4^40 = 2^80 no
    // longer fits 64 bits, so the refusal must not depend on a product that has wrapped.
    for (std::int32_t level : {11, 40, 2147483647}) {
        MSH m;
        PRIM::make_icosphere(m, level, 1);
        EXPECT_TRUE(is_empty_mesh(m)) << level;
    }
}

TEST(Geosphere, OctahedronUnprojectedSmallLevels) {
    MSH two;
    PRIM::make_geosphere(two, 'O', 2, 0, 1);
    EXPECT_EQ(MESH_CHECKS::vertex(two, 6), (std::vector<double>{-0.25, 0.25, 0}));
    EXPECT_EQ(first_faces(two, 4), (Faces{{0, 6, 8}, {1, 7, 6}, {2, 8, 7}, {6, 7, 8}}));

    MSH three;
    PRIM::make_geosphere(three, 'O', 3, 0, 1);
    EXPECT_EQ(vertex_count(three), 38);
    EXPECT_EQ(MESH_CHECKS::face_count(three), 72);
    // Points 6 and 7 lie one and two thirds of the way from vertex 0 (0, 0.5, 0) to vertex 1
    // (-0.5, 0, 0). The twelve edges fill places 6 to 29, so 30 is the centroid of the first base
    // face, with coordinates of size 0.5 / 3.
    const auto v6 = MESH_CHECKS::vertex(three, 6);
    const auto v7 = MESH_CHECKS::vertex(three, 7);
    EXPECT_NEAR(v6[0], -0.5 / 3, 1e-15);
    EXPECT_NEAR(v6[1], 0.5 - 0.5 / 3, 1e-15);
    EXPECT_NEAR(v7[0], -1.0 / 3, 1e-15);
    const auto v30 = MESH_CHECKS::vertex(three, 30);
    for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(std::fabs(v30[k]), 1.0 / 6, 1e-15);
    EXPECT_LT(v30[0], 0);
    EXPECT_EQ(first_faces(three, 9), (Faces{{0, 6, 10},
                                            {1, 8, 7},
                                            {2, 11, 9},
                                            {6, 30, 10},
                                            {6, 7, 30},
                                            {8, 30, 7},
                                            {8, 9, 30},
                                            {11, 30, 9},
                                            {11, 10, 30}}));

    MSH four;
    PRIM::make_geosphere(four, 'O', 4, 0, 1);
    const Faces faces = faces_of(four);
    ASSERT_EQ(faces.size(), 128u);
    // Edge points end at 6 + 12 x 3 - 1 = 41, so 42, 43 and 44 are the inner points of the first
    // base face. Their triangle stands at 8 x 15 = 120, behind the 15 outer triangles of each of
    // the eight base faces.
    EXPECT_EQ(faces[120], (std::vector<std::int32_t>{42, 43, 44}));
}

TEST(Geosphere, CountsOfEveryBaseClosedOutwardAndOnTheSphere) {
    struct Base {
        char letter;
        std::int64_t V, E, T;
    };
    // 'H' and 'D' are counted after fanning. The cube has 8 corners + 6 centres = 14 vertices, 12
    // + 24 = 36 edges and 6 x 4 = 24 triangles.
    const Base bases[] = {{'I', 12, 30, 20}, {'O', 6, 12, 8}, {'T', 4, 6, 4}, {'H', 14, 36, 24}, {'D', 32, 90, 60}};
    for (const Base& b : bases) {
        for (std::int64_t L : {1, 2, 3, 4, 5, 7}) {
            MSH m;
            PRIM::make_geosphere(m, b.letter, static_cast<std::int32_t>(L), 1, 1);
            const std::string what = std::string(1, b.letter) + " level " + std::to_string(L);
            // Each edge adds L - 1 points and each base triangle (L - 1)(L - 2) / 2 inner ones:
            // 'O' at level 3 has 6 + 24 + 8 = 38.
            EXPECT_EQ(vertex_count(m), b.V + b.E * (L - 1) + b.T * (L - 1) * (L - 2) / 2) << what;
            EXPECT_EQ(MESH_CHECKS::face_count(m), b.T * L * L) << what;
            EXPECT_LE(off_sphere(m), 1e-12) << what;
            EXPECT_EQ(closed_manifold_problem(m), "") << what;
            EXPECT_GT(MESH_CHECKS::signed_volume(m), 0) << what;
        }
    }
}

TEST(Geosphere, BaseLettersAndLevelZero) {
    MSH upper, lower, other, negative;
    PRIM::make_geosphere(upper, 'O', 3, 1, 1);
    PRIM::make_geosphere(lower, 'o', 3, 1, 1);
    EXPECT_EQ(upper.V, lower.V);
    EXPECT_EQ(upper.I, lower.I);
    // Only the low byte of the letter counts.
    MSH high;
    PRIM::make_geosphere(high, 0x100 + 'O', 3, 1, 1);
    EXPECT_EQ(high.V, upper.V);
    PRIM::make_geosphere(other, 'X', 3, 1, 1);
    EXPECT_TRUE(is_empty_mesh(other));
    PRIM::make_geosphere(negative, 'O', -1, 1, 1);
    EXPECT_TRUE(is_empty_mesh(negative));

    MSH hex;
    PRIM::make_geosphere(hex, 'H', 1, 1, 1);
    EXPECT_EQ(vertex_count(hex), 14);
    // Level 1 cuts no edge, so only the fan shows: square (3, 2, 1, 0) becomes four triangles
    // around 8, the first centre after the eight cube corners.
    EXPECT_EQ(first_faces(hex, 4), (Faces{{3, 2, 8}, {2, 1, 8}, {1, 0, 8}, {0, 3, 8}}));

    // Level 0: the base with its pentagons; unshared with one group per face.
    MSH dodeca;
    PRIM::make_geosphere(dodeca, 'D', 0, 1, 0);
    EXPECT_EQ(vertex_count(dodeca), 60);
    EXPECT_EQ(MESH_CHECKS::face_count(dodeca), 12);
    EXPECT_EQ(dodeca.G, (std::vector<std::int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    const double golden = (1 + std::sqrt(5.0)) / 2;
    const auto v0 = MESH_CHECKS::vertex(dodeca, 0);
    // The radius is about 0.535, not 0.5: level 0 keeps the base's own size even though projection
    // is requested.
    EXPECT_NEAR(std::sqrt(v0[0] * v0[0] + v0[1] * v0[1] + v0[2] * v0[2]), std::sqrt(3.0) / (2 * golden), 1e-15);
}

TEST(Geosphere, SharedVertexFlagClearFillsGroupsAndFaceNumbers) {
    MSH m;
    PRIM::make_geosphere(m, 'I', 2, 1, 0);
    EXPECT_EQ(vertex_count(m), 42);
    ASSERT_EQ(m.G.size(), 80u);
    ASSERT_EQ(m.F.size(), 80u);
    for (std::size_t f = 0; f < 80; ++f) {
        // The four pieces of a base triangle stay together, so f / 4 is the base triangle's
        // number, while F numbers each piece.
        EXPECT_EQ(m.G[f], static_cast<std::int32_t>(f / 4));
        EXPECT_EQ(m.F[f], static_cast<std::int32_t>(f));
    }
    // Fan triangles keep the group of their pentagon.
    MSH d;
    PRIM::make_geosphere(d, 'D', 2, 1, 0);
    ASSERT_EQ(d.G.size(), 240u);
    // A pentagon gives 5 fan triangles x 4 pieces = 20 triangles, so group 0 ends at 19 and group
    // 11 at 239.
    EXPECT_EQ(d.G[19], 0);
    EXPECT_EQ(d.G[20], 1);
    EXPECT_EQ(d.G[239], 11);
}

TEST(Geosphere, FrequenciesBeyondTheBudgetAreRefused) {
    // L = 100000 asks for 20 x 10^10 triangles. For 2147483647 the square still fits a signed
    // 64-bit integer, but 20 times it does not.
    for (std::int32_t L : {100000, 2147483647}) {
        MSH m;
        PRIM::make_geosphere(m, 'I', L, 1, 1);
        EXPECT_TRUE(is_empty_mesh(m)) << L;
    }
}

TEST(FanTriangulation, CentresAppendedAndGroupsRepeated) {
    std::vector<double> vertices = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 2, 0, 0};
    // A counted list: two faces, sizes 4 and 3, then their corners. Five vertices are given, so
    // the centres become 5 and 6, and each face edge forms a triangle with its centre.
    const std::vector<std::int32_t> faces = {2, 4, 3, 0, 1, 2, 3, 1, 4, 2};
    std::vector<std::int32_t> groups = {7, 9};
    const auto triangles = PRIM::fan_triangulate_faces(vertices, faces, groups);
    EXPECT_EQ(triangles, (std::vector<std::int32_t>{0, 1, 5, 1, 2, 5, 2, 3, 5, 3, 0, 5, 1, 4, 6, 4, 2, 6, 2, 1, 6}));
    EXPECT_EQ(groups, (std::vector<std::int32_t>{7, 7, 7, 7, 9, 9, 9}));
    ASSERT_EQ(vertices.size(), 21u);
    EXPECT_EQ(std::vector<double>(vertices.begin() + 15, vertices.begin() + 18), (std::vector<double>{0.5, 0.5, 0}));

    // One group for two faces cannot be matched to them, so the list must come back untouched.
    std::vector<std::int32_t> mismatched = {1};
    std::vector<double> more = vertices;
    PRIM::fan_triangulate_faces(more, faces, mismatched);
    EXPECT_EQ(mismatched, (std::vector<std::int32_t>{1}));

    std::vector<std::int32_t> none;
    std::vector<double> unchanged = {0, 0, 0};
    EXPECT_TRUE(PRIM::fan_triangulate_faces(unchanged, {}, none).empty());
    EXPECT_EQ(unchanged.size(), 3u);
}

}  // namespace
