#include "post/merge_vertices.h"
#include "tjunction_pair_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using List = std::vector<std::int32_t>;
using Values = std::vector<double>;

using TJFIXTURE::Pair;

// As the fixture pair, with distinct normals in each mesh and one colour list.
Pair make_pair(const Values& points, const std::vector<List>& faces, const List& triangle_list) {
    Pair pair = TJFIXTURE::make_pair(points, faces, triangle_list, {});
    const std::size_t n = points.size() / 3;
    for (std::size_t v = 0; v < n; ++v) {
        const double d = static_cast<double>(v);
        pair.polygons.N.insert(pair.polygons.N.end(), {d, 0, 1});
        pair.triangles.N.insert(pair.triangles.N.end(), {-d, 0, 1});
        pair.polygons.C.insert(pair.polygons.C.end(), {d / 10, 0, 0, 1});
    }
    pair.triangles.C = pair.polygons.C;
    return pair;
}

// Two triangles of a unit square, the second naming copies (3, 4) of the
// diagonal's ends (0, 2); vertex 6 is used by no face.
Pair split_square() {
    return make_pair({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 0, 0, 1, 1, 0, 0, 1, 0, 5, 5, 5}, {{0, 1, 2}, {3, 4, 5}},
                     {0, 1, 2, 3, 4, 5});
}

// A closed tetrahedron (every edge used twice) and an unused vertex 4.
Pair tetrahedron() {
    const std::vector<List> faces{{0, 2, 1}, {0, 1, 3}, {1, 2, 3}, {2, 0, 3}};
    List flat;
    for (const List& f : faces) flat.insert(flat.end(), f.begin(), f.end());
    return make_pair({0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 7, 7, 7}, faces, flat);
}

TEST(MergeVertices, ClosedMeshIsLeftAsItIs) {
    for (const bool compact : {false, true}) {
        Pair pair = tetrahedron();
        const Pair before = pair;
        POST::merge_vertices(pair.polygons, pair.triangles, compact);
        EXPECT_EQ(pair.polygons.I, before.polygons.I);
        EXPECT_EQ(pair.triangles.I, before.triangles.I);
        EXPECT_EQ(pair.polygons.V, before.polygons.V);
        EXPECT_EQ(pair.triangles.N, before.triangles.N);
    }
}

TEST(MergeVertices, SeamVerticesMergeIntoTheLowerPair) {
    Pair pair = split_square();
    pair.polygons.F = {4, 5};
    POST::merge_vertices(pair.polygons, pair.triangles, false);
    EXPECT_EQ(pair.polygons.I, (List{2, 3, 3, 0, 1, 2, 0, 2, 5}));
    EXPECT_EQ(pair.triangles.I, (List{0, 1, 2, 0, 2, 5}));
    EXPECT_EQ(pair.polygons.V.size(), 21u);
    EXPECT_EQ(pair.triangles.N.size(), 21u);
    EXPECT_EQ(pair.polygons.C.size(), 28u);
    EXPECT_EQ(pair.polygons.F, (List{4, 5}));
}

TEST(MergeVertices, CompactDropsMergedAndUnusedVertices) {
    Pair pair = split_square();
    POST::merge_vertices(pair.polygons, pair.triangles, true);
    // 3 and 4 merged away, 6 unused: 0, 1, 2, 5 stay as 0, 1, 2, 3.
    EXPECT_EQ(pair.polygons.I, (List{2, 3, 3, 0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(pair.triangles.I, (List{0, 1, 2, 0, 2, 3}));
    const Values points{0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    EXPECT_EQ(pair.polygons.V, points);
    EXPECT_EQ(pair.triangles.V, points);
    EXPECT_EQ(pair.polygons.N, (Values{0, 0, 1, 1, 0, 1, 2, 0, 1, 5, 0, 1}));
    EXPECT_EQ(pair.triangles.N, (Values{-0.0, 0, 1, -1, 0, 1, -2, 0, 1, -5, 0, 1}));
    EXPECT_EQ(pair.triangles.C, (Values{0, 0, 0, 1, 0.1, 0, 0, 1, 0.2, 0, 0, 1, 0.5, 0, 0, 1}));
    EXPECT_EQ(pair.polygons.C, pair.triangles.C);
}

TEST(MergeVertices, CompactDropsAttributeListsOfTheWrongLength) {
    Pair pair = split_square();
    pair.polygons.C.pop_back();  // no longer one RGBA a vertex
    pair.triangles.N.resize(9);  // not one triple a vertex
    POST::merge_vertices(pair.polygons, pair.triangles, true);
    EXPECT_TRUE(pair.polygons.C.empty());
    EXPECT_TRUE(pair.triangles.C.empty());
    EXPECT_TRUE(pair.triangles.N.empty());
    EXPECT_EQ(pair.polygons.N.size(), 12u);
}

TEST(MergeVertices, OnlyOpenVerticesMergeWithinTheTolerance) {
    // A closed tetrahedron (0..3) and an open triangle (4, 5, 6) whose corner 4
    // coincides with the tetrahedron's corner 0 (not open), and a second open
    // triangle (7, 8, 9) whose corner 7 lies 1e-12 from 5.
    Pair tet = tetrahedron();
    Values points(tet.polygons.V.begin(), tet.polygons.V.begin() + 12);
    points.insert(points.end(), {0, 0, 0, 3, 0, 0, 3, 1, 0, 3 + 1e-12, 0, 0, 4, 0, 0, 4, 1, 0});
    List triangles(tet.triangles.I);
    triangles.insert(triangles.end(), {4, 5, 6, 7, 8, 9});
    Pair pair = make_pair(points, {{0, 2, 1}, {0, 1, 3}, {1, 2, 3}, {2, 0, 3}, {4, 5, 6}, {7, 8, 9}}, triangles);
    POST::merge_vertices(pair.polygons, pair.triangles, true);
    // 4 stays (0 is not open), 7 becomes 5; later vertices move down by one.
    EXPECT_EQ(List(pair.triangles.I.end() - 6, pair.triangles.I.end()), (List{4, 5, 6, 5, 7, 8}));
    EXPECT_EQ(pair.triangles.V.size(), 27u);
    EXPECT_EQ(pair.triangles.V[15], 3.0);  // the standing vertex keeps its coordinates
}

TEST(MergeVertices, SliverKeepsItsMergedCorners) {
    // Triangle (0, 1, 2) with corners 1 and 2 at one point: both open, merged.
    Pair pair = make_pair({0, 0, 0, 1, 0, 0, 1, 0, 0}, {{0, 1, 2}}, {0, 1, 2});
    POST::merge_vertices(pair.polygons, pair.triangles, true);
    EXPECT_EQ(pair.triangles.I, (List{0, 1, 1}));
    EXPECT_EQ(pair.polygons.I, (List{1, 3, 0, 1, 1}));
    EXPECT_EQ(pair.polygons.V, (Values{0, 0, 0, 1, 0, 0}));
}

TEST(MergeVertices, FixedSizePolygonFacesAreRenumberedWhole) {
    // A polygon mesh of plain triangles (as a directive may meet in another
    // mesh mode): every entry is a corner, none is read as a count.
    Pair pair = split_square();
    pair.polygons.T = 3;
    pair.polygons.I = pair.triangles.I;
    POST::merge_vertices(pair.polygons, pair.triangles, true);
    EXPECT_EQ(pair.polygons.I, (List{0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(pair.triangles.I, (List{0, 1, 2, 0, 2, 3}));
}

TEST(MergeVertices, EmptyPairIsLeftAsItIs) {
    MSH polygons;
    MSH triangles;
    POST::merge_vertices(polygons, triangles, true);
    EXPECT_TRUE(polygons.V.empty());
    EXPECT_TRUE(triangles.I.empty());
}

}  // namespace
