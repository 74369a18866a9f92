// Corner splitting of one mesh and the stripping of shared vertices of a mesh pair.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "post/corner_split.h"
#include "support/run_program.h"
#include "support/scratch_dir.h"

namespace {

using Ints = std::vector<std::int32_t>;
using Doubles = std::vector<double>;

// Unit cube: 8 shared vertices, 6 quads (count-prefixed).
MSH cube() {
    Doubles V;
    // The bits of i give the position: bit 0 is x, bit 1 is y, bit 2 is z, so vertex 5 (binary
    // 101) lies at (1, 0, 1).
    for (int i = 0; i < 8; ++i) V.insert(V.end(), {1.0 * (i & 1), 1.0 * ((i >> 1) & 1), 1.0 * ((i >> 2) & 1)});
    const Ints quads = {0, 2, 3, 1, 4, 5, 7, 6, 0, 1, 5, 4, 2, 6, 7, 3, 0, 4, 6, 2, 1, 3, 7, 5};
    // The face count comes first, then one size per face, then the corners, so corner c of the
    // cube stands at I[7 + c].
    Ints I = {6, 4, 4, 4, 4, 4, 4};
    I.insert(I.end(), quads.begin(), quads.end());
    MSH mesh = MSH::init(V, I, 0, 3);
    // The red value i / 8 marks each vertex and is exact in binary, so the tests can compare it
    // with EXPECT_EQ after the split.
    for (int i = 0; i < 8; ++i) mesh.C.insert(mesh.C.end(), {0.125 * i, 0, 0, 1});
    return mesh;
}

// The triangle mesh of a count-prefixed polygon mesh: fans, with the source polygon of each triangle.
MSH fan_triangles(const MSH& polygons) {
    MSH triangles = MSH::init(polygons.V, GEOM::fan_triangulate(polygons.I), 3, 3);
    const auto n = static_cast<std::size_t>(polygons.I[0]);
    for (std::size_t f = 0; f < n; ++f) {
        // A polygon of k corners fans into k - 2 triangles, two for a quad, each recorded with
        // source f. Sizes below 2 would wrap to a huge count here.
        const auto fan = static_cast<std::size_t>(polygons.I[f + 1] - 2);
        triangles.triangle_faces.insert(triangles.triangle_faces.end(), fan, static_cast<std::int32_t>(f));
    }
    // The x of each normal holds the vertex's own index, so a normal found after the transfer
    // tells which old vertex it came from. The cube carries colours but no normals, so each mesh
    // of the pair has an attribute the other lacks.
    triangles.N.assign(polygons.V.size(), 0.0);
    for (std::size_t v = 0; v < polygons.V.size() / 3; ++v) triangles.N[3 * v] = static_cast<double>(v);
    return triangles;
}

Doubles point(const MSH& mesh, std::int32_t v) {
    const auto at = 3 * static_cast<std::size_t>(v);
    return {mesh.V[at], mesh.V[at + 1], mesh.V[at + 2]};
}

TEST(SplitCorners, CubeGetsAVertexPerCorner) {
    MSH mesh = cube();
    // One normal for each of the 8 vertices makes the list complete, so it is split too; only
    // vertex 7 gets a non-zero one, to be found again at its corners.
    mesh.N.assign(24, 0.0);
    mesh.N[3 * 7] = 7.0;
    const MSH before = mesh;
    MSH::split_corners(mesh);
    // 6 quads of 4 corners make 24 vertices of 3 coordinates. This asserts because the loop below
    // reads that far.
    ASSERT_EQ(mesh.V.size(), 72u);
    EXPECT_EQ(Ints(mesh.I.begin(), mesh.I.begin() + 7), (Ints{6, 4, 4, 4, 4, 4, 4}));
    for (std::size_t c = 0; c < 24; ++c) {
        EXPECT_EQ(mesh.I[7 + c], static_cast<std::int32_t>(c));
        const std::int32_t old = before.I[7 + c];
        EXPECT_EQ(point(mesh, static_cast<std::int32_t>(c)), point(before, old));
        EXPECT_EQ(mesh.N[3 * c], old == 7 ? 7.0 : 0.0);
        EXPECT_EQ(mesh.C[4 * c], 0.125 * old);
    }
    EXPECT_EQ(mesh.serial, before.serial);
}

TEST(SplitCorners, TrianglesAndIncompleteAttributes) {
    MSH mesh = MSH::init({0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0}, {0, 1, 2, 2, 1, 3}, 3, 3);
    // Two colours for four vertices, 8 values where 16 would be needed: the list can't be spread
    // over the corners and must come through untouched, while the coordinates are still split.
    mesh.C = {1, 1, 1, 1, 0, 0, 0, 1};  // not one colour a vertex
    const MSH copy = MSH::split_corners(mesh);
    EXPECT_EQ(mesh.I, (Ints{0, 1, 2, 3, 4, 5}));
    // One point per corner in list order: corners 3 and 4 repeat old vertices 2 and 1, and corner
    // 5 is old vertex 3.
    EXPECT_EQ(mesh.V, (Doubles{0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 1, 0, 1, 0, 0, 1, 1, 0}));
    EXPECT_TRUE(mesh.N.empty());
    EXPECT_EQ(mesh.C, (Doubles{1, 1, 1, 1, 0, 0, 0, 1}));
    EXPECT_EQ(copy.V, mesh.V);

    // No coordinates, or a corner naming no vertex: unchanged.
    MSH empty = MSH::init({}, {0, 1, 2}, 3, 3);
    MSH::split_corners(empty);
    EXPECT_EQ(empty.I, (Ints{0, 1, 2}));
    // Only vertex 0 exists, so the 5 makes the mesh unusable; not even its two valid corners may
    // be split.
    MSH broken = MSH::init({0, 0, 0}, {0, 0, 5}, 3, 3);
    MSH::split_corners(broken);
    EXPECT_EQ(broken.I, (Ints{0, 0, 5}));
    EXPECT_EQ(broken.V.size(), 3u);
}

TEST(TransferAttributes, CubePairPointsTrianglesAtTheirQuadsCorners) {
    MSH polygons = cube();
    MSH triangles = fan_triangles(polygons);
    const MSH old_polygons = polygons;
    const MSH old_triangles = triangles;
    testing::internal::CaptureStdout();
    POST::transfer_attributes(polygons, triangles);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    ASSERT_EQ(polygons.V.size(), 72u);
    EXPECT_EQ(triangles.V, polygons.V);
    EXPECT_EQ(triangles.C, polygons.C);
    EXPECT_EQ(polygons.C.size(), 96u);
    ASSERT_EQ(triangles.N.size(), 72u);
    for (std::size_t c = 0; c < 24; ++c) EXPECT_EQ(polygons.I[7 + c], static_cast<std::int32_t>(c));
    ASSERT_EQ(triangles.I.size(), old_triangles.I.size());
    EXPECT_EQ(triangles.triangle_faces, old_triangles.triangle_faces);
    for (std::size_t t = 0; t < triangles.I.size() / 3; ++t) {
        const std::int32_t quad = triangles.triangle_faces[t];
        for (std::size_t j = 0; j < 3; ++j) {
            const std::int32_t corner = triangles.I[3 * t + j];
            // Quad q owns the new vertices 4q to 4q + 3, so triangles from quad 5 may only use 20
            // to 23.
            EXPECT_GE(corner, 4 * quad);
            EXPECT_LT(corner, 4 * quad + 4);
            EXPECT_EQ(point(triangles, corner), point(old_triangles, old_triangles.I[3 * t + j]));
            // The index stored by fan_triangles shows that the normal moved with its old vertex.
            EXPECT_EQ(triangles.N[3 * static_cast<std::size_t>(corner)], old_triangles.I[3 * t + j]);
        }
    }
}

TEST(TransferAttributes, RepeatedVerticesLaterCornersAndFailures) {
    // Polygon 0 lists vertex 1 twice; polygon 1 uses vertices 2, 3, 4.
    const Doubles V = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 2, 2, 0, 5, 5, 5};
    // The 7 corners hold vertices 0, 1, 1, 2 | 2, 3, 4 in slots 0 to 6. Searching from polygon 0
    // finds vertex 2 in slot 3, from polygon 1 in slot 4; vertex 3 is first met in slot 5, and
    // vertex 5 in no slot. With a source missing or out of range, the expected corners are those
    // of a search from slot 0.
    const Ints I = {2, 4, 3, 0, 1, 1, 2, 2, 3, 4};
    struct Case {
        const char* name;
        Ints triangles;
        Ints sources;
        Ints expected;
        std::string output;
    } cases[] = {
        {"repeated vertex takes the first corner", {0, 1, 2}, {0}, {0, 1, 3}, ""},
        {"vertex found after the source polygon", {0, 2, 3}, {0}, {0, 3, 5}, ""},
        {"vertex only before the source polygon",
         {2, 3, 0},
         {1},
         {4, 5, 0},
         "CRITICAL-ERROR *** UNABLE-TO-RESOLVE-INDEX-IN-SSV-COMPLEX-CASE!\n"},
        {"vertex of no polygon: triangle dropped",
         {2, 3, 5, 2, 3, 4},
         {1, 1},
         {4, 5, 6},
         "CRITICAL-ERROR *** UNABLE-TO-RESOLVE-INDEX-IN-SSV-COMPLEX-CASE!\n"},
        {"one source entry too few", {0, 1, 2, 2, 3, 4}, {0}, {0, 1, 3, 3, 5, 6}, "MISSING-MAP!\n"},
        {"source outside the polygons", {2, 3, 4}, {9}, {3, 5, 6}, ""},
    };
    for (const Case& c : cases) {
        MSH polygons = MSH::init(V, I, 0, 3);
        MSH triangles = MSH::init(V, c.triangles, 3, 3);
        triangles.triangle_faces = c.sources;
        // Captured anew for each case, so one case's message can't count for the next.
        testing::internal::CaptureStdout();
        POST::transfer_attributes(polygons, triangles);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.output) << c.name;
        EXPECT_EQ(triangles.I, c.expected) << c.name;
        // The polygons are split the same way in every case, 7 corners by 3 coordinates, even when
        // a triangle can't be resolved.
        EXPECT_EQ(polygons.V.size(), 21u) << c.name;
        EXPECT_EQ(Ints(polygons.I.begin() + 3, polygons.I.end()), (Ints{0, 1, 2, 3, 4, 5, 6})) << c.name;
        EXPECT_TRUE(polygons.N.empty()) << c.name;
        EXPECT_TRUE(triangles.C.empty()) << c.name;
    }
}

TEST(TransferAttributes, PairsWithoutCoordinatesOrReadablePolygonsAreLeftAlone) {
    MSH no_points = MSH::init({}, {1, 3, 0, 1, 2}, 0, 3);
    // The triangles have no source list either, yet no message is expected: a pair without
    // coordinates is left before sources matter.
    MSH triangles = MSH::init({}, {0, 1, 2}, 3, 3);
    testing::internal::CaptureStdout();
    POST::transfer_attributes(no_points, triangles);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(triangles.I, (Ints{0, 1, 2}));

    MSH out_of_range = MSH::init({0, 0, 0, 1, 0, 0, 1, 1, 0}, {1, 3, 0, 1, 7}, 0, 3);
    // These triangles are valid by themselves; corner 7 of the polygon mesh alone must keep both
    // meshes unchanged.
    MSH paired = MSH::init(out_of_range.V, {0, 1, 2}, 3, 3);
    paired.triangle_faces = {0};
    POST::transfer_attributes(out_of_range, paired);
    EXPECT_EQ(out_of_range.I, (Ints{1, 3, 0, 1, 7}));
    EXPECT_EQ(paired.I, (Ints{0, 1, 2}));
}

// The SSV option through keth: a torus of 512 quads written as triangles gets
// one vertex per quad corner, and every triangle lies within one quad's corners.
TEST(TransferAttributes, SsvOptionGivesEveryQuadItsOwnCorners) {
    const TESTSUPPORT::ScratchDir scratch("keth_ssv");
    // Stops here on an empty path, since the file names below would otherwise start at the root
    // directory.
    ASSERT_FALSE(scratch.path().empty());
    const std::string& dir = scratch.path();
    // The temporary stream closes at the end of this statement, so the script is fully written
    // before keth runs.
    std::ofstream(dir + "/t.keth") << "A = TORUS(0.6, 0.2, 32, 16);\nRETURN A;\n";
    const auto run = TESTSUPPORT::run_keth({"-no_op", "-ssv", "-off", "-t", "t"}, dir);
    EXPECT_EQ(run.exit_status, 0) << run.output;
    EXPECT_EQ(run.output.find("MISSING-MAP!"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("CRITICAL-ERROR"), std::string::npos) << run.output;

    std::ifstream file(dir + "/t_TESS.off");
    std::string line;
    std::stringstream body;
    while (std::getline(file, line)) {
        // Dropping comment lines and the OFF line leaves plain numbers, with the three counts
        // first.
        if (!line.starts_with("#") && line != "OFF") body << line << '\n';
    }
    long vertices = 0;
    long faces = 0;
    long edges = 0;
    body >> vertices >> faces >> edges;
    // 32 by 16 gives 512 quads: 4 vertices each make 2048, and 2 triangles each make 1024.
    EXPECT_EQ(vertices, 2048);
    ASSERT_EQ(faces, 1024);
    // The coordinates are read only to bring the stream to the first face.
    for (long v = 0; v < 3 * vertices; ++v) {
        double ignored = 0;
        body >> ignored;
    }
    for (long f = 0; f < faces; ++f) {
        long size = 0;
        long a = 0;
        long b = 0;
        long c = 0;
        body >> size >> a >> b >> c;
        ASSERT_EQ(size, 3);
        // Integer division by 4 gives the quad that owns a vertex: 8 to 11 all give 2.
        EXPECT_EQ(a / 4, b / 4) << f;
        EXPECT_EQ(a / 4, c / 4) << f;
        EXPECT_TRUE(a != b && b != c && a != c) << f;
    }
}

}  // namespace
