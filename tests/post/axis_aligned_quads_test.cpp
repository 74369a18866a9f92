// The axis-aligned quad rebuild ("#OQ"), region subdivision ("#OSDS") and
// the matching of a pair's normals.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <set>

#include "post/axis_aligned_quads.h"
#include "post/half_edge_mesh.h"
#include "post/region_subdivision.h"
#include "quad_mesh_fixture.h"

namespace {

using namespace QUAD_FIXTURE;

// The quads of a result pair's polygon mesh as a quad MeshData.
MeshData quads_of(const MSH& polygons) {
    const auto n = static_cast<std::size_t>(polygons.I[0]);
    return MeshData(polygons.V, Ints(polygons.I.begin() + static_cast<std::ptrdiff_t>(n + 1), polygons.I.end()), 4, 3);
}

std::set<double> axis_values(const std::vector<double>& positions, std::size_t axis) {
    std::set<double> out;
    for (std::size_t i = axis; i < positions.size(); i += 3) out.insert(positions[i]);
    return out;
}

bool is_axis_vector(const double* n) {
    int units = 0;
    int zeros = 0;
    for (int a = 0; a < 3; ++a) {
        units += std::fabs(n[a]) == 1.0 ? 1 : 0;
        zeros += n[a] == 0.0 ? 1 : 0;
    }
    return units == 1 && zeros == 2;
}

// A single flat face in z = 0 with normal +z and the given outline.
MSH flat_face(const std::vector<std::array<double, 2>>& outline) {
    Ints I{1, static_cast<std::int32_t>(outline.size())};
    Doubles V;
    Doubles N;
    for (std::size_t k = 0; k < outline.size(); ++k) {
        V.insert(V.end(), {outline[k][0], outline[k][1], 0});
        N.insert(N.end(), {0, 0, 1});
        I.push_back(static_cast<std::int32_t>(k));
    }
    MSH mesh = MSH::init(V, I, 0, 3);
    mesh.N = N;
    mesh.C.assign(4 * outline.size(), 1.0);
    return mesh;
}

TEST(AxisAlignedTests, NormalsAndEdges) {
    struct Case {
        const char* name;
        Doubles V;
        Doubles N;
        bool normals;
        bool edges;
    };
    const Doubles up = {0, 0, 1, 0, 0, 1, 0, 0, 1};
    const Case cases[] = {
        {"axis edges", {0, 0, 0, 1, 0, 0, 1, 1, 0}, up, true, true},
        {"diagonal edge (1, 1, 0)", {0, 0, 0, 1, 1, 0, 1, 0, 0}, up, true, true},
        {"edge (1, 2, 0)", {0, 0, 0, 1, 2, 0, 1, 0, 0}, up, true, false},
        {"edge of length zero", {0, 0, 0, 0, 0, 0, 1, 0, 0}, up, true, false},
        {"corner normal (0, 0.5, 0.87)", {0, 0, 0, 1, 0, 0, 1, 1, 0}, {0, 0, 1, 0, 0.5, 0.87, 0, 0, 1}, false, true},
        {"normal 0.99999995", {0, 0, 0, 1, 0, 0, 1, 1, 0}, {0, 0, 0.99999995, 0, 0, -1, 1e-8, 0, 1}, true, true},
        {"missing normals", {0, 0, 0, 1, 0, 0, 1, 1, 0}, {0, 0, 1}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MSH mesh = MSH::init(c.V, {1, 3, 0, 1, 2}, 0, 3);
        mesh.N = c.N;
        EXPECT_EQ(POST::normals_axis_aligned(mesh), c.normals);
        EXPECT_EQ(POST::edges_axis_aligned(mesh), c.edges);
        // The same face as a triangle list.
        MSH triangles = MSH::init(c.V, {0, 1, 2}, 3, 3);
        triangles.N = c.N;
        EXPECT_EQ(POST::normals_axis_aligned(triangles), c.normals);
        EXPECT_EQ(POST::edges_axis_aligned(triangles), c.edges);
    }
    // Faces that run past the list or name missing vertices fail both; no faces pass.
    MSH bad = MSH::init({0, 0, 0, 1, 0, 0, 1, 1, 0}, {1, 3, 0, 1, 5}, 0, 3);
    bad.N.assign(9, 0.0);
    EXPECT_FALSE(POST::normals_axis_aligned(bad));
    EXPECT_FALSE(POST::edges_axis_aligned(bad));
    bad.I = {2, 3, 3, 0, 1, 2};
    EXPECT_FALSE(POST::edges_axis_aligned(bad));
    EXPECT_TRUE(POST::normals_axis_aligned(MSH()));
    EXPECT_TRUE(POST::edges_axis_aligned(MSH()));
}

TEST(AxisAlignedRebuild, CubeGivesItsSixQuadsWithFaceNormals) {
    const MeshData converted = MeshData::from_mesh(cube_mesh());
    const MeshData rebuilt = POST::rebuild_axis_aligned_quads(converted);
    ASSERT_EQ(rebuilt.faces.size(), 24u);
    EXPECT_EQ(rebuilt.face_size, 4);
    EXPECT_EQ(rebuilt.source_face, (Ints{0, 1, 2, 3, 4, 5}));
    for (std::size_t q = 0; q < 6; ++q) {
        for (std::size_t k = 0; k < 4; ++k) {
            const auto v = static_cast<std::size_t>(rebuilt.faces[4 * q + k]);
            for (std::size_t a = 0; a < 3; ++a) EXPECT_EQ(rebuilt.normals[3 * v + a], cube_face_normals[q][a]);
        }
    }
    MeshData welded = rebuilt;
    MeshData::weld_vertices(welded);
    EXPECT_TRUE(closed_and_oriented(welded.faces));
    EXPECT_DOUBLE_EQ(signed_volume(welded.positions, welded.faces), 1.0);
    // Only count-prefixed records are rebuilt.
    EXPECT_TRUE(POST::rebuild_axis_aligned_quads(cube_data()).faces.empty());
}

TEST(AxisAlignedRebuild, CellsInsideOutlinesAndQuantisedValues) {
    struct Case {
        const char* name;
        MSH mesh;
        std::size_t quads;
        std::set<double> xs;
    };
    const Case cases[] = {
        {"L face over 3 x 3 points", flat_face({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}), 3, {0, 1, 2}},
        // The cell whose centre (0.5, 1.5) lies on the diagonal from (1, 2) to
        // (0, 1) counts as outside: only the three others stay.
        {"diagonal edge", flat_face({{0, 0}, {2, 0}, {2, 2}, {1, 2}, {0, 1}}), 3, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MeshData rebuilt = POST::rebuild_axis_aligned_quads(MeshData::from_mesh(c.mesh));
        EXPECT_EQ(rebuilt.faces.size(), 4 * c.quads);
        EXPECT_EQ(axis_values(rebuilt.positions, 0), c.xs);
    }
    // 0.5000001 and 0.4999999 share the text "0.500000": two quads meeting
    // there give one grid value 0.5 and two cells.
    MSH left = flat_face({{0, 0}, {0.5000001, 0}, {0.5000001, 1}, {0, 1}});
    MSH right = flat_face({{0.4999999, 0}, {1, 0}, {1, 1}, {0.4999999, 1}});
    const MeshData both = POST::rebuild_axis_aligned_quads(MeshData::from_mesh(join({left, right})));
    EXPECT_EQ(both.faces.size(), 8u);
    EXPECT_EQ(axis_values(both.positions, 0), (std::set<double>{0, 0.5, 1}));
}

TEST(AxisAlignedRebuild, DegenerateFacePrintsItsCountsWithoutLineEnd) {
    // A face whose corners lie on one line along x: 3 points along x, 1 along y and z.
    MSH line = MSH::init({0, 0, 0, 1, 0, 0, 2, 0, 0}, {1, 3, 0, 1, 2}, 0, 3);
    line.N = {0, 0, 1, 0, 0, 1, 0, 0, 1};
    MSH both = join({line, flat_face({{0, 0}, {2, 0}, {2, 1}, {0, 1}})});
    testing::internal::CaptureStdout();
    const MeshData rebuilt = POST::rebuild_axis_aligned_quads(MeshData::from_mesh(both));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ERROR:3,1,1");
    EXPECT_EQ(rebuilt.faces.size(), 8u);
}

TEST(ApplyOq, RebuildsClosedSurfacesAndCancelsTouchingFaces) {
    struct Case {
        const char* name;
        MSH mesh;
        std::size_t quads;
        std::size_t vertices;
        double volume;
    };
    const Case cases[] = {
        {"unit cube", cube_mesh(), 6, 8, 1.0},
        // The touching faces cancel; the side faces of the 2 x 1 x 1 box are
        // two cells each on the 3 x 2 x 2 grid.
        {"two touching cubes", join({cube_mesh(), cube_mesh(1, 0, 0)}), 10, 12, 2.0},
        {"two separate cubes", join({cube_mesh(), cube_mesh(3, 0, 0)}), 12, 16, 2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<MSH> pair(2);
        ASSERT_TRUE(POST::apply_oq(c.mesh, pair));
        const MSH& polygons = pair[0];
        ASSERT_EQ(polygons.I[0], static_cast<std::int32_t>(c.quads));
        EXPECT_EQ(polygons.V.size(), 3 * c.vertices);
        EXPECT_EQ(pair[1].I.size(), 6 * c.quads);
        const MeshData quads = quads_of(polygons);
        EXPECT_TRUE(closed_and_oriented(quads.faces));
        EXPECT_DOUBLE_EQ(signed_volume(quads.positions, quads.faces), c.volume);
        // Smooth normals: every corner normal leans out of the box on all three axes.
        ASSERT_EQ(polygons.N.size(), polygons.V.size());
        for (std::size_t v = 0; v < c.vertices; ++v) {
            double length = 0;
            for (std::size_t a = 0; a < 3; ++a) length += polygons.N[3 * v + a] * polygons.N[3 * v + a];
            EXPECT_NEAR(length, 1.0, 1e-12);
        }
    }
}

TEST(ApplyOq, FailsWithoutChangingTheResult) {
    MSH tilted = cube_mesh();
    tilted.N[1] = 0.5;
    tilted.N[2] = 0.87;
    tilted.N[0] = 0;
    MSH sheared = cube_mesh();
    sheared.V[0] = 0.3;  // an edge that is neither along an axis nor diagonal
    MSH outside = cube_mesh();
    outside.I.back() = 99;
    MSH not_a_number = cube_mesh();
    not_a_number.V[4] = std::numeric_limits<double>::quiet_NaN();
    // Two cubes in the same place cancel completely.
    const MSH twice = join({cube_mesh(), cube_mesh()});
    // 5,000 unused vertices on the diagonal split the cube's faces into grids
    // of 5,002 x 5,002 points, beyond the budget of 2^24.
    MSH crowded = cube_mesh(0, 0, 0, 5001);
    for (int i = 1; i <= 5000; ++i) {
        crowded.V.insert(crowded.V.end(), {double(i), double(i), double(i)});
        crowded.N.insert(crowded.N.end(), {0, 0, 1});
        crowded.C.insert(crowded.C.end(), {1, 1, 1, 1});
    }
    struct Case {
        const char* name;
        MSH mesh;
    };
    const Case cases[] = {{"normal (0, 0.5, 0.87)", tilted},  {"sheared edge", sheared},     {"index outside", outside},
                          {"not a number", not_a_number},     {"everything cancels", twice}, {"no faces", MSH()},
                          {"grid beyond the budget", crowded}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<MSH> pair(2);
        pair[0].V = {7};
        EXPECT_FALSE(POST::apply_oq(c.mesh, pair));
        EXPECT_FALSE(POST::apply_osds(c.mesh, 1, pair));
        EXPECT_EQ(pair[0].V, Doubles{7});
    }
}

TEST(ApplyOq, ReadsTriangleAndQuadListsByLayout) {
    const MSH polygons = cube_mesh();
    MSH quads = polygons;
    quads.I.erase(quads.I.begin(), quads.I.begin() + 7);
    quads.T = 4;
    std::vector<MSH> expected(2);
    std::vector<MSH> got(2);
    ASSERT_TRUE(POST::apply_oq(polygons, expected));
    ASSERT_TRUE(POST::apply_oq(quads, got));
    EXPECT_EQ(got[0].I, expected[0].I);
    EXPECT_EQ(got[0].V, expected[0].V);
    // The converted record counts the faces by the layout, not by the first index.
    const MeshData converted = MeshData::from_mesh(quads);
    EXPECT_EQ(converted.source_face, (Ints{0, 1, 2, 3, 4, 5}));
}

TEST(ApplyOq, GridBeyondThirteenHundredValuesPerAxis) {
    // 1,300 unused vertices on the diagonal put the cube's grid points past
    // 2^31 in a x + y NX + z NX NY numbering.
    MSH cube = cube_mesh(2000, 2000, 2000, 1);
    for (int i = 0; i < 1300; ++i) {
        cube.V.insert(cube.V.end(), {double(i), double(i), double(i)});
        cube.N.insert(cube.N.end(), {0, 0, 1});
        cube.C.insert(cube.C.end(), {1, 1, 1, 1});
    }
    std::vector<MSH> pair(2);
    ASSERT_TRUE(POST::apply_oq(cube, pair));
    EXPECT_EQ(pair[0].I[0], 6);
    EXPECT_NEAR(signed_volume(pair[0].V, quads_of(pair[0]).faces), 1.0, 1e-9);
}

TEST(ApplyOsds, OneStepOnACubeColouredBySourceFace) {
    const auto colour_of = [](int f) { return std::array<double, 4>{f / 10.0, 0.5, 1 - f / 10.0, 1}; };
    const MSH cube = cube_mesh(0, 0, 0, 1, colour_of);
    std::vector<MSH> pair(2);
    ASSERT_TRUE(POST::apply_osds(cube, 1, pair));
    const MSH& polygons = pair[0];
    ASSERT_EQ(polygons.I[0], 24);
    ASSERT_EQ(polygons.V.size(), 3u * 26);
    const MeshData quads = quads_of(polygons);
    EXPECT_TRUE(closed_and_oriented(quads.faces));
    const double volume = signed_volume(quads.positions, quads.faces);
    EXPECT_GT(volume, 0.0);
    EXPECT_LT(volume, 1.0);
    // The face point of each cube face (the third corner of its four quads)
    // carries that face's colour.
    for (int q = 0; q < 24; ++q) {
        const auto v = static_cast<std::size_t>(quads.faces[static_cast<std::size_t>(4 * q + 2)]);
        const std::array<double, 4> expected = colour_of(q / 4);
        for (std::size_t k = 0; k < 4; ++k) EXPECT_EQ(polygons.C[4 * v + k], expected[k]) << q;
    }
}

TEST(ApplyOsds, NoStepsKeepTheSnappedNormals) {
    std::vector<MSH> pair(2);
    ASSERT_TRUE(POST::apply_osds(join({cube_mesh(), cube_mesh(1, 0, 0)}), 0, pair));
    ASSERT_EQ(pair[0].I[0], 10);
    for (std::size_t v = 0; v < pair[0].V.size() / 3; ++v) EXPECT_TRUE(is_axis_vector(&pair[0].N[3 * v])) << v;
}

TEST(ApplyOsds, RefusesStepsBeyondTheBudget) {
    std::vector<MSH> pair(2);
    // Six quads times 4^12 is about 100 million quads.
    EXPECT_FALSE(POST::apply_osds(cube_mesh(), 12, pair));
    EXPECT_FALSE(POST::apply_osds(cube_mesh(), std::numeric_limits<std::int32_t>::max(), pair));
    EXPECT_TRUE(pair[0].V.empty());
    ASSERT_TRUE(POST::apply_osds(cube_mesh(), 3, pair));
    EXPECT_EQ(pair[0].I[0], 6 * 64);
}

TEST(MatchNormals, RecomputesBothAndTurnsTheTriangleNormals) {
    // A quad whose triangles run the other way round: the triangle mesh's own
    // normal points down where the polygon's points up.
    const Doubles V = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    MSH polygons = MSH::init(V, {1, 4, 0, 1, 2, 3}, 0, 3);
    polygons.N.assign(12, 0.0);
    polygons.N[2] = 5;  // present, but the triangle mesh has none
    MSH triangles = MSH::init(V, {0, 2, 1, 0, 3, 2}, 3, 3);
    POST::match_normals(polygons, triangles);
    ASSERT_EQ(polygons.N.size(), 12u);
    ASSERT_EQ(triangles.N.size(), 12u);
    for (std::size_t v = 0; v < 4; ++v) {
        EXPECT_EQ(polygons.N[3 * v + 2], 1.0);
        EXPECT_EQ(triangles.N[3 * v + 2], -1.0);
    }
    // Complete normals on both: nothing changes.
    MSH a = polygons;
    MSH b = triangles;
    b.N[2] = 0.25;
    POST::match_normals(a, b);
    EXPECT_EQ(b.N[2], 0.25);
}

// Unions of unit cubes stacked as a staircase (heights not increasing along x
// and y, so no two cubes touch along an edge only), rebuilt by "#OQ", stay
// closed under repeated subdivision, shrinking towards the limit surface.
TEST(ApplyOq, SubdividedUnionsOfCubesStayClosedAndShrink) {
    std::mt19937 random(1214);
    for (int trial = 0; trial < 6; ++trial) {
        SCOPED_TRACE(trial);
        std::uniform_int_distribution<int> height(0, 3);
        int h[3][3];
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                int limit = 3;
                if (i > 0) limit = std::min(limit, h[i - 1][j]);
                if (j > 0) limit = std::min(limit, h[i][j - 1]);
                h[i][j] = std::min(limit, height(random));
            }
        }
        h[0][0] = std::max(h[0][0], 1);
        std::vector<MSH> cubes;
        int count = 0;
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                for (int k = 0; k < h[i][j]; ++k, ++count) cubes.push_back(cube_mesh(i, j, k));
            }
        }
        std::vector<MSH> pair(2);
        ASSERT_TRUE(POST::apply_oq(join(cubes), pair));
        MeshData current = quads_of(pair[0]);
        ASSERT_TRUE(closed_and_oriented(current.faces));
        double volume = signed_volume(current.positions, current.faces);
        EXPECT_DOUBLE_EQ(volume, count);
        for (int step = 0; step < 3; ++step) {
            MeshData next;
            ASSERT_TRUE(POST::catmull_clark_subdivide(next, current));
            EXPECT_TRUE(closed_and_oriented(next.faces));
            const double shrunk = signed_volume(next.positions, next.faces);
            EXPECT_GT(shrunk, 0.0);
            EXPECT_LT(shrunk, volume);
            volume = shrunk;
            MeshData::move_assign(current, next);
        }
    }
}

}  // namespace
