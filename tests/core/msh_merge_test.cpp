/*
 * Checks how several meshes are joined into one and how their faces are numbered by operand
 * beforehand. Small strips, quads and boxes are merged, and the resulting lists are compared with
 * values worked out by hand: indices move up by the vertices of the meshes before them, and
 * per-face lists are carried over or filled. Numbering changes the meshes in place, so it has to
 * run before the merge for the result to tell the parts apart.
 */
#include <gtest/gtest.h>

#include "core/msh.h"
#include "msh_test_meshes.h"

namespace {

using Ints = std::vector<std::int32_t>;
using Doubles = std::vector<double>;

// Builds a strip in which neighbouring triangles share an edge. For count 2 the vertices are
// (0,0), (1,1), (2,0), (3,1) with z 0, and the faces are 0 1 2 and 1 2 3.
MSH triangles(std::size_t count) {
    Doubles V(3 * (count + 2), 0.0);
    for (std::size_t v = 0; v < count + 2; ++v) {
        V[3 * v] = static_cast<double>(v);
        V[3 * v + 1] = static_cast<double>(v % 2);
    }
    Ints I;
    for (std::size_t t = 0; t < count; ++t) {
        I.insert(I.end(),
                 {static_cast<std::int32_t>(t), static_cast<std::int32_t>(t + 1), static_cast<std::int32_t>(t + 2)});
    }
    return MSH::init(V, I, 3, 3);
}

MSH quad() { return MSH::init({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}, {0, 1, 2, 3}, 4, 3); }

TEST(MshMerge, SameFixedTopologyIsKept) {
    MSH a = triangles(1);
    MSH b = triangles(2);
    const MSH merged = MSH::merge({&a, &b});
    EXPECT_EQ(merged.T, 3);
    EXPECT_EQ(merged.D, 3);
    // The first mesh has 3 vertices, so the second one's 0 1 2 1 2 3 becomes 3 4 5 4 5 6.
    EXPECT_EQ(merged.I, (Ints{0, 1, 2, 3, 4, 5, 4, 5, 6}));
    EXPECT_EQ(merged.V.size(), a.V.size() + b.V.size());
}

TEST(MshMerge, MixedTopologiesBecomeCountPrefixedPolygons) {
    MSH two = triangles(2);  // 4 vertices
    MSH q = quad();
    const MSH merged = MSH::merge({&two, &q});
    EXPECT_EQ(merged.T, 0);
    // The list starts with the face count 3, then the vertex counts 3, 3, 4, then all indices. The
    // quad's indices move up by the strip's 4 vertices.
    EXPECT_EQ(merged.I, (Ints{3, 3, 3, 4, 0, 1, 2, 1, 2, 3, 4, 5, 6, 7}));

    MSH p1 = MSH::init({0, 0, 0, 1, 0, 0, 0, 1, 0}, {1, 3, 0, 1, 2}, 0, 3);
    MSH p2 = MSH::init({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}, {2, 3, 3, 0, 1, 2, 0, 2, 3}, 0, 3);
    const MSH both = MSH::merge({&p1, &p2});
    EXPECT_EQ(both.T, 0);
    // The leading face counts 1 and 2 are added up and the vertex counts gathered in front, so the
    // two lists can't simply be appended. The second mesh moves up by 3.
    EXPECT_EQ(both.I, (Ints{3, 3, 3, 3, 0, 1, 2, 3, 4, 5, 3, 5, 6}));
}

TEST(MshMerge, MergedBoxesStayClosedAndAddTheirVolumes) {
    MSH a = MESHTEST::box(0, 0, 0, 1, 1, 1);
    MSH b = MESHTEST::box(5, 0, 0, 7, 3, 1);
    MSH::triangulate(b, 3);  // mixed topology on purpose
    std::vector<MSH> parts = {a, b};
    const MSH merged = MSH::merge_vector(parts);
    EXPECT_EQ(merged.T, 0);
    EXPECT_TRUE(MESHTEST::closed_and_oriented(merged));
    // The boxes measure 1 by 1 by 1 and 2 by 3 by 1. A wrong index shift would break the closed
    // surface or the sum.
    EXPECT_DOUBLE_EQ(MESHTEST::signed_volume(merged), 1.0 + 6.0);
}

TEST(MshMerge, DifferentDimensionsGiveTheEmptyMesh) {
    MSH a = triangles(1);
    MSH b = triangles(1);
    MSH flat = MSH::init({0, 0, 1, 0, 0, 1}, {0, 1, 2}, 3, 2);
    // One mismatch in the middle discards the whole result, including the two meshes that agree.
    const MSH merged = MSH::merge({&a, &flat, &b});
    EXPECT_TRUE(merged.V.empty());
    EXPECT_EQ(merged.T, -1);
    EXPECT_EQ(merged.D, -1);
}

TEST(MshMerge, NullsAndMeshesWithoutCoordinatesShiftNothing) {
    MSH a = triangles(1);
    MSH b = triangles(1);
    MSH no_coordinates = MSH::init({}, {0, 1, 2}, 4, 3);  // other T and D ignored too
    no_coordinates.O = {9};
    const MSH merged = MSH::merge({nullptr, &a, &no_coordinates, nullptr, &b});
    EXPECT_EQ(merged.T, 3);
    // The second triangle moves up by 3, the vertices of the first one alone. The skipped mesh
    // also leaves no trace in the face type or the per-face list.
    EXPECT_EQ(merged.I, (Ints{0, 1, 2, 3, 4, 5}));
    EXPECT_TRUE(merged.O.empty());
}

TEST(MshMerge, EmptyInputsGiveTheEmptyMeshWithAFreshSerial) {
    std::vector<MSH> none;
    const std::int64_t before = mesh_serial_counter;
    const MSH a = MSH::merge_vector(none);
    const MSH b = MSH::merge({});
    EXPECT_EQ(MSH::summary(a), MSH::summary(MSH{}));
    // The counter was read before the merge, so the result's serial can't be lower. Each empty
    // result takes a serial of its own.
    EXPECT_GE(a.serial, before);
    EXPECT_GT(b.serial, a.serial);
}

TEST(MshMerge, ResultHasItsOwnSerialAndNoBoundsOrHost) {
    MSH a = triangles(1);
    OBJ::compute_bounds(a.V, a.D, a);
    a.convex = 1;
    a.UV = {0, 0, 1, 0, 0, 1};
    a.strings = {"x"};
    MSH host;
    a.host = &host;
    // Even a single mesh is rebuilt, not copied: what was set on it above must not show up in the
    // result.
    const MSH merged = MSH::merge({&a});
    EXPECT_NE(merged.serial, a.serial);
    EXPECT_TRUE(merged.bounds.empty());
    EXPECT_TRUE(merged.UV.empty());
    EXPECT_TRUE(merged.strings.empty());
    EXPECT_EQ(merged.convex, 0);
    EXPECT_EQ(merged.host, nullptr);
}

TEST(MshMerge, ColoursAreFilledWithTheDefaultColour) {
    MSH coloured = triangles(1);
    MSH::set_colour(coloured, 1, 0, 0, 1);
    MSH plain = triangles(1);
    const MSH merged = MSH::merge({&coloured, &plain});
    Doubles expected = coloured.C;
    // The plain mesh has 3 vertices and gets one set of four colour values for each, after those
    // of the coloured mesh.
    for (int v = 0; v < 3; ++v) {
        expected.insert(expected.end(), {0.75, 0.75, 0.75, 1});
    }
    EXPECT_EQ(merged.C, expected);
}

TEST(MshMerge, PerFaceListsAreCarriedOrFilled) {
    MSH a = triangles(2);
    a.O = {7, 7};
    a.F = {4, 5};
    MSH b = triangles(3);
    MSH c = triangles(4);
    c.O = {1, 2};  // not one per face: filled like a missing list
    const MSH merged = MSH::merge({&a, &b, &c});
    // The 3 faces of b and the 4 of c are filled with 0, as c's two entries don't match its four
    // faces.
    EXPECT_EQ(merged.O, (Ints{7, 7, 0, 0, 0, 0, 0, 0, 0}));
    // Here the filler is the face's index within its own mesh, so it starts again at 0 for b and
    // for c.
    EXPECT_EQ(merged.F, (Ints{4, 5, 0, 1, 2, 0, 1, 2, 3}));
    EXPECT_TRUE(merged.K.empty());
    EXPECT_TRUE(merged.G.empty());
}

TEST(MshMerge, MembersWithoutNormalsGainThem) {
    MSH with = triangles(1);
    GEOM::compute_vertex_normals(with.V, with.I, with.T, with.N);
    MSH without = triangles(1);
    const MSH merged = MSH::merge({&with, &without});
    // The merge writes the normals into the member itself, so callers must expect their input
    // meshes to change.
    EXPECT_EQ(without.N, with.N);
    EXPECT_EQ(merged.N.size(), merged.V.size());
}

TEST(MshMerge, CachedTrianglesShiftByVertexAndFaceOffsets) {
    MSH a = MSH::init({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}, {1, 4, 0, 1, 2, 3}, 0, 3);
    a.triangles = {0, 1, 2, 0, 2, 3};
    a.triangle_faces = {0, 0};
    MSH b = a;
    MSH c = triangles(1);  // no cache of its own
    const MSH merged = MSH::merge({&a, &c, &b});
    // c adds no cached triangles, but its vertices and face still count. b moves up by 4 + 3 = 7
    // vertices and by 1 + 1 = 2 faces.
    EXPECT_EQ(merged.triangles, (Ints{0, 1, 2, 0, 2, 3, 7, 8, 9, 7, 9, 10}));
    EXPECT_EQ(merged.triangle_faces, (Ints{0, 0, 2, 2}));
}

TEST(MshMerge, MergeListMatchesMerge) {
    MSH a = triangles(1);
    MSH b = quad();
    MSH* pointers[] = {&a, nullptr, &b};
    // The count covers the null entry as well; it is skipped, as in the braced form.
    const MSH listed = MSH::merge_list(pointers, 3);
    const MSH merged = MSH::merge({&a, &b});
    EXPECT_EQ(listed.I, merged.I);
    EXPECT_EQ(listed.V, merged.V);
    EXPECT_TRUE(MSH::merge_list(nullptr, 0).V.empty());
}

// ---- operand numbering ----

TEST(MshNumberOperands, RangesAreConsecutiveAndDisjoint) {
    std::vector<MSH> meshes = {triangles(3), triangles(2), triangles(3)};
    meshes[1].O = {5, 5};
    meshes[2].O = {2, 4, 3};
    MSH::number_operands(meshes);
    // The first mesh takes 0, the second has its uniform 5 replaced by 1, and the third keeps its
    // three different numbers, which fill the range 2 to 4.
    EXPECT_EQ(meshes[0].O, (Ints{0, 0, 0}));
    EXPECT_EQ(meshes[1].O, (Ints{1, 1}));
    EXPECT_EQ(meshes[2].O, (Ints{2, 4, 3}));
    // The next number is 5: a further mesh gets it.
    meshes.push_back(triangles(1));
    meshes[0].O.clear();
    meshes[1].O.clear();
    MSH::number_operands(meshes);
    EXPECT_EQ(meshes[3].O, Ints{5});
}

TEST(MshNumberOperands, NumberingThenMergingTellsThePartsApart) {
    std::vector<MSH> meshes = {triangles(2), triangles(3)};
    meshes[0].O = {7, 7};
    MSH::number_operands(meshes);
    // The uniform 7 becomes 0 and the unnumbered mesh gets 1; the merge then carries both lists
    // over unchanged.
    EXPECT_EQ(MSH::merge_vector(meshes).O, (Ints{0, 0, 1, 1, 1}));
}

TEST(MshNumberOperands, SingleMeshesAndMeshesWithoutFacesAreLeftAlone) {
    std::vector<MSH> single = {triangles(2)};
    MSH::number_operands(single);
    EXPECT_TRUE(single[0].O.empty());

    MSH faceless = MSH::init({0, 0, 0}, {}, 3, 3);
    MSH prefixed_empty = MSH::init({0, 0, 0}, {0}, 0, 3);
    MSH normal = triangles(1);
    MSH::number_operand_pointers({&faceless, nullptr, &prefixed_empty, &normal});
    EXPECT_TRUE(faceless.O.empty());
    EXPECT_TRUE(prefixed_empty.O.empty());  // no faces: O stays empty, but takes a number
    // The mesh with the prefixed empty list took 0. The null and the mesh without any indices take
    // no number, or this would be higher.
    EXPECT_EQ(normal.O, Ints{1});
}

}  // namespace
