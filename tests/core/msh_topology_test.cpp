/*
 * Checks what is derived from a mesh's face lists: triangles, reversed faces, edge lists and
 * vertex normals. Faces come either as plain groups of T indices or, with T = 0, as a count, the
 * sizes and then the corners, and many cases feed both forms. Splitting faces also has to keep
 * per-face lists and the record of each triangle's source face in step with the new faces. Damaged
 * lists are read only as far as they make sense. The edge filters are compared with hand-made
 * cases and, at the end, with a slow pairwise reference on pseudo-random lists.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/msh.h"
#include "msh_test_meshes.h"

namespace {

using Ints = std::vector<std::int32_t>;
using Doubles = std::vector<double>;

// ---- triangulation ----

struct TriangulateCase {
    // Becomes the last part of the test's name, so it must differ from case to case.
    const char* name;
    std::int32_t T;
    Ints I;
    Ints K;  // per-face list before
    // 3 asks for plain triangles. 0 keeps a count-prefixed mesh count-prefixed, and leaves the
    // indices of plain triangles and quads as they are.
    std::int32_t target;
    std::int32_t T_after;
    Ints I_after;
    Ints K_after;
    // For each triangle, the index of the face it was cut from, counted before the change.
    Ints triangle_faces;
};

class Triangulate : public testing::TestWithParam<TriangulateCase> {};

// Runs one case: K stands for the per-face lists, and the coordinates are all zero because
// splitting is expected to depend on indices alone.
TEST_P(Triangulate, FacesAndPerFaceListsStayAligned) {
    const TriangulateCase& c = GetParam();
    MSH mesh = MSH::init(Doubles(3 * 8, 0.0), c.I, c.T, 3);
    mesh.K = c.K;
    // Filled beforehand with something recognisable, to show that only the faces and
    // triangle_faces are rewritten.
    mesh.triangles = {0, 1, 2};
    MSH::triangulate(mesh, c.target);
    EXPECT_EQ(mesh.T, c.T_after);
    EXPECT_EQ(mesh.I, c.I_after);
    EXPECT_EQ(mesh.K, c.K_after);
    EXPECT_EQ(mesh.triangle_faces, c.triangle_faces);
    EXPECT_EQ(mesh.triangles, (Ints{0, 1, 2}));  // the cache is not touched
}

// A face of n corners becomes a fan of n - 2 triangles around its first corner. The five-sided
// face 3 4 5 6 7 gives 3 4 5, 3 5 6 and 3 6 7, so its tag 2 and its source index 1 are each
// repeated three times. In the small_faces case the sizes 2, 3, 1, 0, 4 yield 0, 1, 0, 0 and 2
// triangles, so the sources are 1, 4, 4. The quads left alone by target 0 still get one source
// entry for each triangle they would be cut into.
INSTANTIATE_TEST_SUITE_P(
    MshTopology, Triangulate,
    testing::Values(
        TriangulateCase{"quad_to_triangles", 4, {0, 1, 2, 3}, {7}, 3, 3, {0, 1, 2, 0, 2, 3}, {7, 7}, {0, 0}},
        TriangulateCase{"polygons_to_triangles",
                        0,
                        {2, 3, 5, 0, 1, 2, 3, 4, 5, 6, 7},
                        {1, 2},
                        3,
                        3,
                        {0, 1, 2, 3, 4, 5, 3, 5, 6, 3, 6, 7},
                        {1, 2, 2, 2},
                        {0, 1, 1, 1}},
        TriangulateCase{"polygons_to_prefixed_triangles",
                        0,
                        {2, 3, 5, 0, 1, 2, 3, 4, 5, 6, 7},
                        {1, 2},
                        0,
                        0,
                        {4, 3, 3, 3, 3, 0, 1, 2, 3, 4, 5, 3, 5, 6, 3, 6, 7},
                        {1, 2, 2, 2},
                        {0, 1, 1, 1}},
        TriangulateCase{"triangles_stay",
                        3,
                        {0, 1, 2, 1, 2, 3, 2, 3, 4, 3, 4, 5},
                        {},
                        3,
                        3,
                        {0, 1, 2, 1, 2, 3, 2, 3, 4, 3, 4, 5},
                        {},
                        {0, 1, 2, 3}},
        TriangulateCase{"triangles_stay_target_0",
                        3,
                        {0, 1, 2, 1, 2, 3, 2, 3, 4, 3, 4, 5},
                        {},
                        0,
                        3,
                        {0, 1, 2, 1, 2, 3, 2, 3, 4, 3, 4, 5},
                        {},
                        {0, 1, 2, 3}},
        // Faces of two, one and no corners give nothing; later faces are unaffected.
        TriangulateCase{"small_faces",
                        0,
                        {5, 2, 3, 1, 0, 4, 0, 1, 2, 3, 4, 5, 6, 7, 1, 2, 3},
                        {9, 8, 7, 6, 5},
                        3,
                        3,
                        {2, 3, 4, 6, 7, 1, 6, 1, 2},
                        {8, 5, 5},
                        {1, 4, 4}},
        TriangulateCase{"quads_to_target_0_unchanged", 4, {0, 1, 2, 3}, {7}, 0, 4, {0, 1, 2, 3}, {7}, {0, 0}},
        TriangulateCase{"empty_prefixed", 0, {}, {}, 3, 3, {}, {}, {}},
        // A per-face list that is not one entry per face cannot follow the faces.
        TriangulateCase{"misaligned_list_dropped",
                        4,
                        {0, 1, 2, 3, 4, 5, 6, 7},
                        {7},
                        3,
                        3,
                        {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7},
                        {},
                        {0, 0, 1, 1}},
        // A damaged count-prefixed list is read only as far as it goes.
        TriangulateCase{"damaged_prefixed", 0, {3, 3, 9, 3, 0, 1, 2, 3, 4}, {1, 2, 3}, 3, 3, {0, 1, 2}, {1}, {0}}),
    [](const testing::TestParamInfo<TriangulateCase>& info) { return std::string(info.param.name); });

TEST(MshTopology, FanAndRepetitionHelpers) {
    // The trailing 9 does not complete a quad and is dropped.
    EXPECT_EQ(GEOM::split_quads({0, 1, 2, 3, 4, 5, 6, 7, 9}), (Ints{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));
    EXPECT_EQ(GEOM::fan_triangulate({}), Ints{});
    EXPECT_EQ(GEOM::fan_triangulate({0}), Ints{});
    EXPECT_EQ(GEOM::fan_triangulate({1, 4, 0, 1, 2, 3}), (Ints{0, 1, 2, 0, 2, 3}));
    // The quad gives two triangles and the triangle one, so value 4 is repeated twice and value 5
    // appears once.
    EXPECT_EQ(GEOM::repeat_per_triangle({4, 5}, {2, 4, 3, 0, 1, 2, 3, 4, 5, 6}), (Ints{4, 4, 5}));
    // A per-face list shorter than the faces counts as absent.
    EXPECT_EQ(GEOM::repeat_per_triangle({4}, {2, 4, 3, 0, 1, 2, 3, 4, 5, 6}), Ints{});
}

// Seven cached indices make two whole triangles, so two entries are written and the left-over 9
// counts for nothing. A mesh of plain triangles gets no sources at all.
TEST(MshTopology, FillTriangleSourcesOnlyForPrefixedMeshesWithFaces) {
    MSH mesh = MSH::init({}, {1, 3, 0, 1, 2}, 0, 3);
    mesh.triangles = {0, 1, 2, 0, 2, 3, 9};
    MSH::fill_triangle_sources(mesh, 5);
    EXPECT_EQ(mesh.triangle_faces, (Ints{5, 5}));
    MSH triangles = MSH::init({}, {0, 1, 2}, 3, 3);
    triangles.triangles = {0, 1, 2};
    MSH::fill_triangle_sources(triangles, 5);
    EXPECT_TRUE(triangles.triangle_faces.empty());
}

// ---- flip ----

TEST(MshTopology, FlipReversesEveryFaceAndTwiceRestores) {
    // Only the corners are reversed, while the count and the size in front stay in place. Cached
    // triangles are turned one by one and keep their order in the list.
    MSH polygon = MSH::init({}, {1, 4, 0, 1, 2, 3}, 0, 3);
    polygon.triangles = {0, 1, 2, 0, 2, 3};
    MSH::flip(polygon);
    EXPECT_EQ(polygon.I, (Ints{1, 4, 3, 2, 1, 0}));
    EXPECT_EQ(polygon.triangles, (Ints{2, 1, 0, 3, 2, 0}));

    MSH triangle = MSH::init({}, {0, 1, 2}, 3, 3);
    MSH::flip(triangle);
    EXPECT_EQ(triangle.I, (Ints{2, 1, 0}));

    MSH box = MESHTEST::box(0, 0, 0, 1, 2, 3);
    const Ints original = box.I;
    // Reversing every face reverses every directed edge, so the box stays closed and its volume of
    // 1 * 2 * 3 = 6 changes sign.
    MSH::flip(box);
    EXPECT_TRUE(MESHTEST::closed_and_oriented(box));
    EXPECT_DOUBLE_EQ(MESHTEST::signed_volume(box), -6.0);
    MSH::flip(box);
    EXPECT_EQ(box.I, original);

    // The sizes 3 and 7 ask for ten corners but only three follow, so the first face can be
    // reversed and the second has nothing to read.
    MSH damaged = MSH::init({}, {2, 3, 7, 0, 1, 2}, 0, 3);
    MSH::flip(damaged);  // second face runs past the end: left as it is
    EXPECT_EQ(damaged.I, (Ints{2, 3, 7, 2, 1, 0}));
}

// ---- edges ----

TEST(MshTopology, EdgeLists) {
    EXPECT_EQ(GEOM::triangle_edges({0, 1, 2}), (Ints{0, 1, 1, 2, 2, 0}));
    EXPECT_EQ(GEOM::polygon_edges({1, 3, 0, 1, 2}), (Ints{0, 1, 1, 2, 2, 0}));
    // A face of one corner closes on itself and gives the loop 5 5. A face of two corners gives
    // the same edge in both directions.
    EXPECT_EQ(GEOM::polygon_edges({2, 1, 2, 5, 6, 7}), (Ints{5, 5, 6, 7, 7, 6}));
    EXPECT_EQ(GEOM::polygon_edges({}), Ints{});
}

struct EdgeFilterCase {
    Ints edges;
    // Each edge once, whatever its direction, at the place and in the direction of its first
    // occurrence.
    Ints distinct;
    // The edges that occur exactly once when direction is ignored.
    Ints boundary;
};

TEST(MshTopology, DistinctAndBoundaryEdges) {
    // In the first case 1 0 repeats 0 1 backwards: it is dropped from the distinct edges, and 0 1
    // is no longer a boundary edge. The other three edges occur once and stay in both results.
    const std::vector<EdgeFilterCase> cases = {
        {{0, 1, 1, 2, 2, 0, 1, 0, 2, 3}, {0, 1, 1, 2, 2, 0, 2, 3}, {1, 2, 2, 0, 2, 3}},
        {{}, {}, {}},
        // A loop edge is distinct once but never a boundary edge.
        {{4, 4, 4, 4, 4, 5}, {4, 4, 4, 5}, {4, 5}},
        // Repeated in the same direction.
        {{3, 1, 3, 1, 1, 3}, {3, 1}, {}},
        // Edges with a negative end are skipped.
        {{-1, 2, 0, 1, 2, -1}, {0, 1}, {0, 1}},
        // An odd trailing entry is not an edge.
        {{0, 1, 7}, {0, 1}, {0, 1}},
        // Large indices need no table of that size.
        {{2000000000, 1, 1, 2000000000, 5, 6}, {2000000000, 1, 5, 6}, {5, 6}},
    };
    for (const EdgeFilterCase& c : cases) {
        EXPECT_EQ(GEOM::distinct_edges(c.edges), c.distinct);
        EXPECT_EQ(GEOM::boundary_edges(c.edges), c.boundary);
        // Both from one grouping of the list: the same two results.
        const GEOM::DistinctAndBoundaryEdges both = GEOM::distinct_and_boundary_edges(c.edges);
        EXPECT_EQ(both.distinct, c.distinct);
        EXPECT_EQ(both.boundary, c.boundary);
    }
}

TEST(MshTopology, AClosedBoxHasNoBoundaryEdgesAndTwelveDistinctOnes) {
    MSH box = MESHTEST::box(0, 0, 0, 1, 1, 1);
    MSH::triangulate(box, 3);
    const Ints edges = GEOM::triangle_edges(box.I);
    // The 12 triangles have 36 directed edges, each undirected edge twice, which leaves 18. The
    // size is doubled because an edge takes two entries.
    EXPECT_EQ(GEOM::distinct_edges(edges).size(), 2u * 18u);  // 12 box edges + 6 diagonals
    EXPECT_TRUE(GEOM::boundary_edges(edges).empty());
    // Removing one triangle opens three boundary edges.
    const Ints open(edges.begin() + 6, edges.end());
    // The first six entries were the three edges of one triangle. Their partners in the
    // neighbouring triangles now occur once: three edges, six entries.
    EXPECT_EQ(GEOM::boundary_edges(open).size(), 6u);
}

// ---- normals ----

void expect_normals(const Doubles& actual, const Doubles& expected) {
    // A length mismatch leaves this helper before the loop can index past the shorter list. The
    // calling test carries on, but is marked as failed.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i], expected[i], 1e-12) << i;
    }
}

// The corners 0 1 2 run counter-clockwise seen from +z, so the normal is +z, and reversing them
// turns it to -z. N is passed in again with its old content and must be overwritten, not added to.
TEST(MshNormals, PlainNormalsOfTriangleAndFlippedTriangle) {
    MSH tri = MSH::init({0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, 2}, 3, 3);
    GEOM::compute_vertex_normals(tri.V, tri.I, tri.T, tri.N);
    expect_normals(tri.N, {0, 0, 1, 0, 0, 1, 0, 0, 1});
    MSH::flip(tri);
    GEOM::compute_vertex_normals(tri.V, tri.I, tri.T, tri.N);
    expect_normals(tri.N, {0, 0, -1, 0, 0, -1, 0, 0, -1});
}

TEST(MshNormals, SharedVertexAveragesUnitFaceNormals) {
    // Face A in z = 0 (normal +z), face B in x = 0 (normal +x), sharing vertex 0.
    const Doubles V = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, -1, 0, 1, 0};
    Doubles N;
    GEOM::compute_vertex_normals(V, {2, 3, 3, 0, 1, 2, 0, 3, 4}, 0, N);
    // Vertex 0 sums the unit normals (0, 0, 1) and (1, 0, 0) to (1, 0, 1), and dividing by the
    // length sqrt(2) leaves sqrt(0.5) in x and z.
    const double h = std::sqrt(0.5);
    EXPECT_NEAR(N[0], h, 1e-12);
    EXPECT_NEAR(N[1], 0, 1e-12);
    EXPECT_NEAR(N[2], h, 1e-12);
}

// Of the four triangles only 1 2 3 counts: 0 0 0 has no area, and the others contain index 99 or
// -2. Vertex 0 therefore has no usable face and must stay at zero instead of becoming NaN through
// a division by zero length. The old entry in N must disappear too.
TEST(MshNormals, DegenerateFacesAndBadIndicesAddNothing) {
    const Doubles V = {1, 1, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0};
    Doubles N = {9};
    GEOM::compute_vertex_normals(V, {0, 0, 0, 1, 2, 3, 1, 2, 99, 1, -2, 3}, 3, N);
    expect_normals(N, {0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 1});
    GEOM::compute_vertex_normals_robust(V, {2, 3, 3, 1, 2, 3, 1, 2, 77}, 0, N);
    expect_normals(N, {0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 1});
}

// The last argument is the dimension, left out in the tests where coordinates come in threes. With
// 2 the result is a list of zeros as long as the coordinates, and the old values do not survive.
TEST(MshNormals, OnlyThreeDimensionalMeshesGetNormals) {
    Doubles N = {5, 5};
    GEOM::compute_vertex_normals({0, 0, 1, 0, 0, 1}, {0, 1, 2}, 3, N, 2);
    EXPECT_EQ(N, (Doubles{0, 0, 0, 0, 0, 0}));
    GEOM::compute_vertex_normals_robust({0, 0, 1, 0, 0, 1}, {1, 3, 0, 1, 2}, 0, N, 2);
    EXPECT_EQ(N, (Doubles{0, 0, 0, 0, 0, 0}));
}

// The outline is an L whose inner corner is vertex 1. The turn from (2, 1) over (1, 1) to (1, 2)
// has the cross product -1 * 1 - 0 * 0 = -1, so the plain variant points to -z, while the robust
// one gives the true orientation +z.
TEST(MshNormals, RobustNormalsFollowTheExtremeCorner) {
    // Counter-clockwise from +z, but its first three corners turn clockwise.
    const Doubles V = {2, 1, 0, 1, 1, 0, 1, 2, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0};
    const Ints I = {1, 6, 0, 1, 2, 3, 4, 5};
    Doubles plain, robust;
    GEOM::compute_vertex_normals(V, I, 0, plain);
    GEOM::compute_vertex_normals_robust(V, I, 0, robust);
    for (int v = 0; v < 6; ++v) {
        EXPECT_NEAR(plain[3 * v + 2], -1, 1e-12);
        EXPECT_NEAR(robust[3 * v + 2], 1, 1e-12);
    }
}

TEST(MshNormals, BoxNormalsPointOutwardForEveryTopology) {
    // The box is centred on the origin, so a vertex's own position points outward and a positive
    // dot product with it means that the normal does too.
    MSH quads = MESHTEST::box(-1, -1, -1, 1, 1, 1);
    // Copied before the split, so both meshes share the same vertices and differ only in their
    // faces.
    MSH triangles = quads;
    MSH::triangulate(triangles, 3);
    for (const MSH* mesh : {&quads, &triangles}) {
        for (const bool robust : {false, true}) {
            Doubles N;
            if (robust) {
                GEOM::compute_vertex_normals_robust(mesh->V, mesh->I, mesh->T, N);
            } else {
                GEOM::compute_vertex_normals(mesh->V, mesh->I, mesh->T, N);
            }
            for (int v = 0; v < 8; ++v) {
                double dot = 0, length = 0;
                for (int k = 0; k < 3; ++k) {
                    dot += N[3 * v + k] * mesh->V[3 * v + k];
                    length += N[3 * v + k] * N[3 * v + k];
                }
                EXPECT_GT(dot, 0.0);
                // The value is the squared length, which is 1 exactly when the length is 1, so no
                // root is needed.
                EXPECT_NEAR(length, 1.0, 1e-12);
            }
        }
    }
}

}  // namespace

namespace {

// Reference filters by direct comparison of every pair of edges.
std::pair<Ints, Ints> reference_filters(const Ints& edges) {
    // The time grows with the square of the number of edges, which is acceptable for the short
    // lists below and keeps the rules plain enough to check by reading.
    Ints distinct, boundary;
    // Integer division drops an odd trailing entry.
    const std::size_t count = edges.size() / 2;
    auto same = [&](std::size_t x, std::size_t y) {
        // Two edges are the same if their ends agree in either direction.
        return (edges[2 * x] == edges[2 * y] && edges[2 * x + 1] == edges[2 * y + 1]) ||
               (edges[2 * x] == edges[2 * y + 1] && edges[2 * x + 1] == edges[2 * y]);
    };
    for (std::size_t e = 0; e < count; ++e) {
        // An edge with a negative end goes into neither result. It cannot disturb the counts of
        // the others, since it never matches an edge without one.
        if (edges[2 * e] < 0 || edges[2 * e + 1] < 0) {
            continue;
        }
        bool earlier = false;
        int occurrences = 0;
        // The loop also meets the edge itself, so the count is at least 1, and exactly 1 means
        // that there is no other occurrence.
        for (std::size_t o = 0; o < count; ++o) {
            if (same(e, o)) {
                ++occurrences;
                earlier = earlier || o < e;
            }
        }
        if (!earlier) {
            distinct.insert(distinct.end(), {edges[2 * e], edges[2 * e + 1]});
        }
        // A loop edge such as 4 4 is left out here even if it occurs once, though it is kept among
        // the distinct edges.
        if (occurrences == 1 && edges[2 * e] != edges[2 * e + 1]) {
            boundary.insert(boundary.end(), {edges[2 * e], edges[2 * e + 1]});
        }
    }
    return {distinct, boundary};
}

TEST(MshTopology, EdgeFiltersAgreeWithDirectComparisonOnRandomLists) {
    // The start value is fixed, so every run tests the same lists and a failing round can be
    // repeated.
    std::uint64_t state = 12345;
    auto next = [&](std::uint32_t range) {
        // A linear congruential step that relies on unsigned arithmetic wrapping at 64 bits. The
        // result is taken from the upper 31 bits, because the low bits of such a generator repeat
        // after short periods.
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<std::uint32_t>(state >> 33) % range;
    };
    for (int round = 0; round < 200; ++round) {
        // Between 1 and 12, so that up to 39 edges share few vertices and repeated, reversed and
        // loop edges turn up often.
        const std::uint32_t vertices = 1 + next(12);
        const bool stray = round % 10 == 0;  // a huge index takes the sorting path
        Ints edges;
        const std::uint32_t count = next(40);
        for (std::uint32_t e = 0; e < 2 * count; ++e) {
            // Values run from 0 to vertices. Every third round shifts them down by one, so that -1
            // occurs and the skipping of negative ends is tested as well.
            const std::int32_t v = static_cast<std::int32_t>(next(vertices + 1)) - (round % 3 == 0 ? 1 : 0);
            // Entry 3 is the far end of the second edge, so the huge index appears only in lists
            // of at least two edges.
            edges.push_back(stray && e == 3 ? 1999999999 : v);
        }
        const auto [distinct, boundary] = reference_filters(edges);
        // The lists are compared as they stand, so the functions must match the reference in order
        // and edge direction and not only in content.
        EXPECT_EQ(GEOM::distinct_edges(edges), distinct) << "round " << round;
        EXPECT_EQ(GEOM::boundary_edges(edges), boundary) << "round " << round;
        const GEOM::DistinctAndBoundaryEdges both = GEOM::distinct_and_boundary_edges(edges);
        EXPECT_EQ(both.distinct, distinct) << "round " << round;
        EXPECT_EQ(both.boundary, boundary) << "round " << round;
    }
}

}  // namespace
