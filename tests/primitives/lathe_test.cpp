// The lathe's vertex and face order, its refusals, and the unsharing of
// face corners.

#include <gtest/gtest.h>

#include <cmath>

#include "primitives/mesh_checks.h"
#include "primitives/prim.h"

namespace {

using MESH_CHECKS::faces_of;
using MESH_CHECKS::vertex;

// Checks how a profile, a flat list of x, y pairs, is revolved about the y axis into vertices,
// faces and groups, and how shared face corners are split afterwards. Small profiles with four or
// five segments keep the results short enough to compare index by index, while larger properties
// such as closure and volume go through the mesh checks. Vertices come as the first pole, then the
// rings in profile order, then the last pole. The two flags after the segment count choose, for
// the first and the last end, a fan around the pole (1) or one polygon (0).
void expect_point(const MSH& mesh, std::size_t i, double x, double y, double z) {
    const auto p = vertex(mesh, i);
    // The horizontal coordinates pass through sine and cosine and need a small absolute tolerance,
    // since a value meant to be zero may come out as a tiny number. Heights go through no
    // trigonometry and are compared to within a few units in the last place.
    EXPECT_NEAR(p[0], x, 1e-15) << "vertex " << i;
    EXPECT_DOUBLE_EQ(p[1], y) << "vertex " << i;
    EXPECT_NEAR(p[2], z, 1e-15) << "vertex " << i;
}

// Four points: a pole, two ring points at x = -0.4 and the other pole. With 4 segments that makes
// 2*4 + 2 = 10 vertices, or 30 coordinates.
const PRIM::ProfileList worked_profile = {{0, -0.5, -0.4, -0.2, -0.4, 0.2, 0, 0.5}};

TEST(Lathe, WorkedExampleBothEndsPolar) {
    MSH mesh;
    PRIM::revolve_profiles(mesh, 4, 1, 1, worked_profile);
    ASSERT_EQ(mesh.V.size(), 30u);
    EXPECT_EQ(mesh.T, 0);
    EXPECT_EQ(mesh.D, 3);
    expect_point(mesh, 0, 0, -0.5, 0);
    expect_point(mesh, 1, 0, -0.2, 0.4);
    expect_point(mesh, 2, -0.4, -0.2, 0);
    expect_point(mesh, 3, 0, -0.2, -0.4);
    expect_point(mesh, 4, 0.4, -0.2, 0);
    expect_point(mesh, 5, 0, 0.2, 0.4);
    expect_point(mesh, 6, -0.4, 0.2, 0);
    expect_point(mesh, 9, 0, 0.5, 0);
    // Poles carry exact zeros.
    EXPECT_EQ(mesh.V[0], 0.0);
    EXPECT_EQ(mesh.V[2], 0.0);
    // Four triangles fan out from pole 0, four quads join ring 1 to 4 with ring 5 to 8, and four
    // triangles close at pole 9. The last entry of each band wraps to the start of its ring, as in
    // {4, 8, 5, 1}.
    const std::vector<std::vector<std::int32_t>> expected = {{0, 1, 2},    {0, 2, 3},    {0, 3, 4},    {0, 4, 1},
                                                             {1, 5, 6, 2}, {2, 6, 7, 3}, {3, 7, 8, 4}, {4, 8, 5, 1},
                                                             {9, 6, 5},    {9, 7, 6},    {9, 8, 7},    {9, 5, 8}};
    EXPECT_EQ(faces_of(mesh), expected);
    EXPECT_TRUE(mesh.G.empty());
    EXPECT_EQ(MESH_CHECKS::closed_manifold_problem(mesh), "");
    EXPECT_GT(MESH_CHECKS::signed_volume(mesh), 0);
}

TEST(Lathe, WorkedExampleCappedKeepsUnusedPoles) {
    MSH mesh;
    PRIM::revolve_profiles(mesh, 4, 0, 0, worked_profile);
    EXPECT_EQ(mesh.V.size(), 30u);
    // The top polygon runs through its ring backwards so that it faces up while the bottom one
    // faces down. The poles 0 and 9 stay in the vertex list though no face uses them, which keeps
    // the ring indices the same for both kinds of end.
    const std::vector<std::vector<std::int32_t>> expected = {{1, 2, 3, 4}, {1, 5, 6, 2}, {2, 6, 7, 3},
                                                             {3, 7, 8, 4}, {4, 8, 5, 1}, {8, 7, 6, 5}};
    EXPECT_EQ(faces_of(mesh), expected);
    EXPECT_EQ(MESH_CHECKS::closed_manifold_problem(mesh), "");
}

TEST(Lathe, TwoProfileConeFacesAndGroups) {
    MSH mesh;
    PRIM::revolve_profiles(mesh, 4, 0, 1, {{0, -0.5, -0.5, -0.5}, {-0.5, -0.5, 0, 0.5}});
    EXPECT_EQ(mesh.V.size(), 30u);
    // The rim is stored twice, as 1 to 4 for the disc and 5 to 8 for the slant, so the two
    // surfaces share no vertex along the crease.
    const std::vector<std::vector<std::int32_t>> expected = {{1, 2, 3, 4}, {5, 9, 6}, {6, 9, 7}, {7, 9, 8}, {8, 9, 5}};
    EXPECT_EQ(faces_of(mesh), expected);
    EXPECT_EQ(mesh.G, (std::vector<std::int32_t>{0, 1, 1, 1, 1}));
}

TEST(Lathe, ThreeProfilesGiveCoincidentRingsAndGroupsPerProfile) {
    MSH mesh;
    PRIM::revolve_profiles(mesh, 4, 1, 1, {{0, -0.5, -0.5, -0.5}, {-0.5, -0.5, -0.5, 0.5}, {-0.5, 0.5, 0, 0.5}});
    // The middle profile gives two rings and the end profiles one each, because their axis points
    // become the poles: 4 rings of 4 and 2 poles make 18 vertices.
    EXPECT_EQ(MESH_CHECKS::vertex_count(mesh), 4 * 4 + 2);
    EXPECT_EQ(mesh.G, (std::vector<std::int32_t>{0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2}));
    EXPECT_EQ(MESH_CHECKS::closed_manifold_problem(mesh), "");
}

TEST(Lathe, SingleThreePointProfileHasOneRingAndNoQuads) {
    MSH mesh;
    PRIM::revolve_profiles(mesh, 5, 1, 1, {{0, -1, -1, 0, 0, 1}});
    // One ring of 5 and two poles give 7 vertices, and the two fans of 5 triangles meet directly
    // at that ring.
    EXPECT_EQ(MESH_CHECKS::vertex_count(mesh), 7);
    EXPECT_EQ(MESH_CHECKS::face_count(mesh), 10);
    EXPECT_EQ(MESH_CHECKS::closed_manifold_problem(mesh), "");
}

// Input that describes no face list gives the empty MSH, never a read or
// write outside the lists.
TEST(Lathe, RefusesProfilesWithoutFaces) {
    struct Case {
        const char* what;
        std::int32_t N;
        PRIM::ProfileList profiles;
    };
    // In the last six cases the profiles leave an end without a pole and a ring, or a band without
    // points to join. A single two-point profile, for example, has both points taken as poles and
    // no ring between them.
    const std::vector<Case> cases = {
        {"no profiles", 8, {}},
        {"fewer than 3 segments", 2, worked_profile},
        {"zero segments", 0, worked_profile},
        {"negative segments", -4, worked_profile},
        {"single two-point profile", 8, {{0, -0.5, 0, 0.5}}},
        {"single one-point profile", 8, {{0, -0.5}}},
        {"single empty profile", 8, {{}}},
        {"first profile of one point", 8, {{0, -0.5}, {-0.5, -0.5, 0, 0.5}}},
        {"last profile of one point", 8, {{0, -0.5, -0.5, -0.5}, {0, 0.5}}},
        {"empty middle profile", 8, {{0, -0.5, -0.5, -0.5}, {}, {-0.5, 0.5, 0, 0.5}}},
    };
    for (const Case& c : cases) {
        // The mesh starts with contents, so the check also shows that a refusal clears what was
        // there.
        MSH mesh = MSH::init({1, 2, 3}, {0}, 0, 3);
        PRIM::revolve_profiles(mesh, c.N, 1, 1, c.profiles);
        EXPECT_TRUE(MESH_CHECKS::is_empty_mesh(mesh)) << c.what;
    }
}

TEST(Lathe, EmptyResultTakesAFreshSerialNumber) {
    MSH mesh;
    // Read after the mesh is constructed, so that only the number taken by the refused call is
    // counted. That call takes the current value and moves the counter on by one.
    const auto before = mesh_serial_counter;
    PRIM::revolve_profiles(mesh, 2, 1, 1, worked_profile);
    EXPECT_EQ(mesh.serial, before);
    EXPECT_EQ(mesh_serial_counter, before + 1);
}

TEST(UnshareVertices, GivesEveryCornerItsOwnVertex) {
    MSH mesh;
    PRIM::make_manifold_tetrahedron(mesh);
    ASSERT_EQ(mesh.V.size(), 12u);
    // The faces and coordinates are copied first because the call rewrites the mesh in place.
    const auto shared_faces = faces_of(mesh);
    const std::vector<double> shared = mesh.V;
    PRIM::unshare_vertices(mesh);
    // 4 triangles with 3 corners each need 12 vertices, or 36 coordinates, in place of the 4
    // shared ones.
    ASSERT_EQ(mesh.V.size(), 36u);
    const auto faces = faces_of(mesh);
    ASSERT_EQ(faces.size(), 4u);
    std::int32_t next = 0;
    for (std::size_t f = 0; f < faces.size(); ++f) {
        for (std::size_t c = 0; c < 3; ++c) {
            // New vertices are numbered in the order the faces list their corners, so the indices
            // simply count from 0 to 11.
            EXPECT_EQ(faces[f][c], next);
            // The old index is looked up in the saved faces and turned into an offset into the
            // flat coordinate list; the new vertex must hold exactly the same position.
            const auto old = static_cast<std::size_t>(shared_faces[f][c]) * 3;
            EXPECT_EQ(MESH_CHECKS::vertex(mesh, static_cast<std::size_t>(next)),
                      (std::vector<double>{shared[old], shared[old + 1], shared[old + 2]}));
            ++next;
        }
    }
}

TEST(UnshareVertices, LeavesCubeAndEmptyMeshUnchanged) {
    MSH cube;
    PRIM::make_cube(cube);
    const MSH before = MSH::copy(cube);
    PRIM::unshare_vertices(cube);
    EXPECT_EQ(cube.V, before.V);
    EXPECT_EQ(cube.I, before.I);

    MSH empty;
    PRIM::unshare_vertices(empty);
    EXPECT_TRUE(MESH_CHECKS::is_empty_mesh(empty));
}

}  // namespace

namespace {

// Profile points with x > 0 are accepted. By the ring formula such a ring
// is the ring of -x turned half a turn about the y axis, so the solid is
// the same, turned, and its faces still point outwards.
TEST(Lathe, PositiveXGivesTheSolidTurnedHalfATurn) {
    MSH positive, negative;
    PRIM::revolve_profiles(positive, 8, 1, 1, {{0, -0.5, 0.4, -0.2, 0.4, 0.2, 0, 0.5}});
    PRIM::revolve_profiles(negative, 8, 1, 1, {{0, -0.5, -0.4, -0.2, -0.4, 0.2, 0, 0.5}});
    EXPECT_EQ(MESH_CHECKS::closed_manifold_problem(positive), "");
    EXPECT_NEAR(MESH_CHECKS::signed_volume(positive), MESH_CHECKS::signed_volume(negative), 1e-15);
    ASSERT_EQ(positive.V.size(), negative.V.size());
    // Vertices are compared one by one and not as sets: the half turn negates x and z at the same
    // index, so (0, -0.2, 0.4) answers to (0, -0.2, -0.4), and heights must match exactly.
    for (std::size_t at = 0; at < positive.V.size(); at += 3) {
        EXPECT_NEAR(positive.V[at], -negative.V[at], 1e-15);
        EXPECT_EQ(positive.V[at + 1], negative.V[at + 1]);
        EXPECT_NEAR(positive.V[at + 2], -negative.V[at + 2], 1e-15);
    }
}

}  // namespace
