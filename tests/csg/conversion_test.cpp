// Meshes into polygon stores and back: cleaning, planes, defaults, and the
// count-prefixed result without unused vertices.
#include <gtest/gtest.h>

#include "csg/engine_settings.h"
#include "csg/ibsp.h"
#include "csg/mesh_conversion.h"
#include "tests/csg/csg_fixtures.h"

namespace {

using CSGTEST::make_mesh;

// Returns the built store by value so that each test can read its arrays directly; a refused mesh
// shows as a store with empty positions.
IBSP store_of(const MSH& m) {
    IBSP s;
    IBSP::build_from_mesh(s, m);
    return s;
}

// The corners run counter-clockwise seen from +z, so a plane computed from them has the normal (0,
// 0, 1).
const std::vector<double> square = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};

TEST(CleanPolygons, UnchangedUnlessAFaceIsDroppedOrSplit) {
    // Third corner repeats the second: passes whole while nothing else changes.
    std::vector<double> V = square;
    V.insert(V.end(), {1, 0, 0});  // vertex 4 coincides with vertex 1
    // Count-prefixed lists (T = 0) hold the number of faces, then each face's corner count, then
    // all corners: here one face of four corners, 0, 1, 4, 2.
    const MSH quad = make_mesh(V, {1, 4, 0, 1, 4, 2}, 0, 0);
    EXPECT_EQ(CSG::clean_polygons(quad).I, quad.I);
    // With a degenerate face next to it, the quad is rebuilt from its distinct corners.
    const MSH two = make_mesh(V, {2, 4, 3, 0, 1, 4, 2, 0, 1, 4}, 0, 0);
    // The triangle 0, 1, 4 has two coincident corners and is dropped; that forces a rebuild, in
    // which the quad 0, 1, 4, 2 loses corner 4 and is left as 0, 1, 2.
    EXPECT_EQ(CSG::clean_polygons(two).I, (std::vector<std::int32_t>{1, 3, 0, 1, 2}));
}

TEST(CleanPolygons, DropsDegenerateFacesAndClosingRepeats) {
    // Vertices 0, 1 and 2 lie on one line, and vertex 4 is only 1e-12 from vertex 0, close enough
    // to count as the same corner.
    const std::vector<double> V = {0, 0, 0, 1, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 1e-12};
    struct Case {
        std::vector<std::int32_t> I;
        std::vector<std::int32_t> expected;
    };
    const std::vector<Case> cases = {
        {{2, 3, 3, 0, 1, 2, 0, 1, 3}, {1, 3, 0, 1, 3}},     // collinear face dropped
        {{2, 3, 3, 0, 0, 3, 0, 1, 3}, {1, 3, 0, 1, 3}},     // two coincident corners
        {{2, 4, 3, 0, 1, 3, 4, 0, 1, 2}, {1, 3, 0, 1, 3}},  // last corner repeats the first
    };
    for (const Case& c : cases) EXPECT_EQ(CSG::clean_polygons(make_mesh(V, c.I, 0, 0)).I, c.expected);
}

TEST(CleanPolygons, NonPlanarQuadBecomesTwoTrianglesOfItsFace) {
    const std::vector<double> V = {0, 0, 0, 1, 0, 0, 1, 1, 0.5, 0, 1, 0, 2, 0, 0};
    MSH m = make_mesh(V, {2, 3, 4, 1, 4, 2, 0, 1, 2, 3}, 0, 0);
    m.K = {5, 6};
    const MSH c = CSG::clean_polygons(m);
    // The quad is cut along its diagonal 0-2 into 0, 1, 2 and 0, 2, 3. Both halves keep the source
    // face index 1 in F and the value 6 in K.
    EXPECT_EQ(c.I, (std::vector<std::int32_t>{3, 3, 3, 3, 1, 4, 2, 0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(c.F, (std::vector<std::int32_t>{0, 1, 1}));
    EXPECT_EQ(c.K, (std::vector<std::int32_t>{5, 6, 6}));
}

TEST(CleanPolygons, FixedQuadsThatChangeSizeBecomeCountPrefixed) {
    const std::vector<double> V = {0, 0, 0, 1, 0, 0, 1, 1, 0.5, 0, 1, 0, 0, 1, 0};
    // With T = 4 the list has no header. The first quad is not planar and gives two triangles; the
    // second has coincident corners 3 and 4 and shrinks to 0, 1, 3.
    const MSH c = CSG::clean_polygons(make_mesh(V, {0, 1, 2, 3, 0, 1, 3, 4}, 4, 0));
    EXPECT_EQ(c.T, 0);
    EXPECT_EQ(c.I, (std::vector<std::int32_t>{3, 3, 3, 3, 0, 1, 2, 0, 2, 3, 0, 1, 3}));
}

TEST(BuildFromMesh, PlanesColoursAndListDefaults) {
    // The first triple's cross product is too small: the plane comes from (p0, p1, p3).
    const MSH m = make_mesh({0, 0, 0, 0.01, 0, 0, 0.02, 0.001, 0, 0, 1, 0}, {1, 4, 0, 1, 2, 3}, 0, 0);
    const IBSP s = store_of(m);
    ASSERT_EQ(s.polygon_count, 1);
    // A row's plane takes five values: the normal, the offset and an orientation sign, which
    // starts at 1.
    EXPECT_EQ(std::vector<double>(s.planes.begin(), s.planes.end()), (std::vector<double>{0, 0, 1, 0, 1}));
    EXPECT_EQ(s.vertex_counts[0], 4);
    // Without colours in the mesh, each of the four vertices gets the same default of four values.
    EXPECT_EQ(s.colours, (std::vector<double>{0.75, 0.75, 0.75, 1, 0.75, 0.75, 0.75, 1, 0.75, 0.75, 0.75, 1, 0.75, 0.75,
                                              0.75, 1}));
    EXPECT_EQ(s.F, std::vector<std::int32_t>{0});
    EXPECT_EQ(s.O, std::vector<std::int32_t>{0});
    // The row points into the shared index data, just past the face count and the single corner
    // count.
    EXPECT_EQ(s.index_arrays[0], s.index_data + 2);
}

TEST(BuildFromMesh, MeshesWithoutPolygons) {
    EXPECT_TRUE(store_of(make_mesh({}, {}, 0, 3)).positions.empty());
    // Two coordinates per vertex give an empty store, as does T = 1 below.
    MSH flat = MSH::init({0, 0, 1, 0, 0, 1}, {0, 1, 2}, 3, 2);
    EXPECT_TRUE(store_of(flat).positions.empty());
    MSH t1 = make_mesh(square, {0, 1, 2}, 1, 0);
    EXPECT_TRUE(store_of(t1).positions.empty());
    // All faces degenerate: count-prefixed keeps its vertices, fixed topology gives nothing.
    const IBSP counted = store_of(make_mesh({0, 0, 0, 1, 0, 0, 2, 0, 0}, {1, 3, 0, 1, 2}, 0, 0));
    EXPECT_EQ(counted.vertex_count, 3);
    EXPECT_EQ(counted.polygon_count, 0);
    EXPECT_TRUE(store_of(make_mesh({0, 0, 0, 1, 0, 0, 2, 0, 0}, {0, 1, 2}, 3, 0)).positions.empty());
    // Malformed face lists are refused instead of read out of bounds.
    EXPECT_TRUE(store_of(make_mesh(square, {0, 1, 9}, 3, 0)).positions.empty());
    // The header announces two triangles, so six corners, but only three follow.
    EXPECT_TRUE(store_of(make_mesh(square, {2, 3, 3, 0, 1, 2}, 0, 0)).positions.empty());
}

TEST(BuildFromMesh, FourDimensionalVerticesAreReducedToXyz) {
    MSH m = MSH::init({0, 0, 0, 9, 1, 0, 0, 9, 0, 1, 0, 9}, {0, 1, 2}, 3, 4);
    const IBSP s = store_of(m);
    EXPECT_EQ(s.positions, (std::vector<double>{0, 0, 0, 1, 0, 0, 0, 1, 0}));
    EXPECT_EQ(s.planes[2], 1.0);
}

TEST(BuildFromMesh, KeptPlanesAreTakenFromTheNormals) {
    MSH m = make_mesh(square, {1, 4, 0, 1, 2, 3}, 0, 0);
    // Neither this normal nor the offset 7 could be computed from the square, so finding them in
    // the store proves they were copied.
    m.N = {0, 0, -1, 7, -1};
    keep_polygon_planes = 1;
    const IBSP s = store_of(m);
    // The setting is global and no fixture restores it, so it must be cleared before the next
    // build and the later tests.
    keep_polygon_planes = 0;
    // The first four values are copied, but the orientation starts at 1 although the normals gave
    // -1.
    EXPECT_EQ(s.planes, (std::vector<double>{0, 0, -1, 7, 1}));
    EXPECT_EQ(store_of(m).planes[2], 1.0);  // computed without the setting
}

TEST(ConvertToMesh, ReversedRowsAndOnlyUsedVertices) {
    MSH m = make_mesh({5, 5, 5, 0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0}, {2, 3, 3, 1, 2, 3, 2, 4, 3}, 0, 0);
    // Four values for each of the five vertices; vertex 0 is used by no face, so 16 values remain
    // after conversion.
    m.C = std::vector<double>(20, 0.5);
    m.K = {4, 9};
    IBSP s = store_of(m);
    IBSP::flip_polygon(s, 1);
    MSH out;
    IBSP::convert_to_mesh(out, s);
    EXPECT_EQ(out.T, 0);
    EXPECT_EQ(out.D, 3);
    EXPECT_EQ(out.V, (std::vector<double>{0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0}));
    EXPECT_EQ(out.C.size(), 16u);
    // Dropping vertex 0 lowers every index by one. The flipped row 2, 4, 3 is written backwards as
    // 3, 4, 2 and so becomes 2, 3, 1.
    EXPECT_EQ(out.I, (std::vector<std::int32_t>{2, 3, 3, 0, 1, 2, 2, 3, 1}));
    EXPECT_EQ(out.K, (std::vector<std::int32_t>{4, 9}));
    EXPECT_TRUE(out.N.empty());
    EXPECT_EQ(out.host, nullptr);
    keep_polygon_planes = 1;
    IBSP::convert_to_mesh(out, s);
    keep_polygon_planes = 0;
    EXPECT_EQ(out.N.size(), 10u);
    // The last of the second row's five values is its orientation, negative because that row was
    // flipped.
    EXPECT_EQ(out.N[9], -1.0);
}

}  // namespace
