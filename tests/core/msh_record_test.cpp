/*
 * Checks the mesh record itself: its one-line summary, its bounds, its serial numbers, and what
 * copying, assigning, duplicating and destroying do with each list. A copy keeps the serial and
 * the link to a host, whereas a duplicate draws a new serial and stands alone. Duplicating a view
 * therefore collects the host faces whose tags it names, renumbers their vertices and carries the
 * matching per-face and per-vertex data along. Because that prints to standard output, the view
 * tests capture the output around the call. A host whose lists contradict each other has to give
 * the default, empty mesh.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/msh.h"
#include "msh_test_meshes.h"

namespace {

using Ints = std::vector<std::int32_t>;
using Doubles = std::vector<double>;

// A mark such as RGBA or BXYZ appears when the list behind it has the length the mesh calls for.
// The cube has 8 vertices and 32 colour values, so RGBA is shown, but no normals, so NXYZ is
// missing.
TEST(MshSummary, DescribesTheMeshInOneLine) {
    MSH cube = MESHTEST::box(0, 0, 0, 1, 1, 1);
    MSH::set_colour(cube, 1, 0, 0, 1);
    OBJ::compute_bounds(cube.V, cube.D, cube);
    EXPECT_EQ(MSH::summary(cube), "MSH[|V|=8,|I|=24,T=4,D=3,RGBA,BXYZ,|O|=0,|G|=0,|F|=0,|K|=0]");

    // With no vertices the empty normal and colour lists already have the right length, so both
    // marks appear on a default mesh. Its T and D are -1.
    EXPECT_EQ(MSH::summary(MSH{}), "MSH[|V|=0,|I|=0,T=-1,D=-1,NXYZ,RGBA,|O|=0,|G|=0,|F|=0,|K|=0]");

    MSH tri = MSH::init({0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, 2}, 3, 3);
    GEOM::compute_vertex_normals(tri.V, tri.I, tri.T, tri.N);
    tri.convex = 1;
    tri.O = {4};
    tri.K = {1};
    tri.C = {1, 1, 1};  // wrong length: not marked
    EXPECT_EQ(MSH::summary(tri), "MSH[|V|=3,|I|=3,T=3,D=3,NXYZ,CNVX,|O|=1,|G|=0,|F|=0,|K|=1]");
}

// The bounds are five blocks of D values: minimum, maximum, middle, mean and extent. With two
// vertices middle and mean agree: z from -6 to 0 gives -3 for both and an extent of 6.
TEST(MshBounds, MinimumMaximumMiddleMeanExtent) {
    OBJ obj;
    OBJ::compute_bounds({0, 0, 0, 2, 4, -6}, 3, obj);
    EXPECT_EQ(obj.bounds, (Doubles{0, 0, -6, 2, 4, 0, 1, 2, -3, 1, 2, -3, 2, 4, 6}));

    // Bounds are replaced, not extended.
    OBJ::compute_bounds({5, 7}, 2, obj);
    EXPECT_EQ(obj.bounds, (Doubles{5, 7, 5, 7, 5, 7, 5, 7, 0, 0}));
}

// The minimum starts at +infinity and the maximum at -infinity, and no vertex changes them. Their
// sum and the mean 0 / 0 are NaN, and the extent -infinity - infinity is -infinity. Code that uses
// bounds must expect these values for an empty mesh.
TEST(MshBounds, EmptyCoordinatesGiveInfiniteAndNotANumberBlocks) {
    OBJ obj;
    OBJ::compute_bounds({}, 3, obj);
    ASSERT_EQ(obj.bounds.size(), 15u);
    const double inf = std::numeric_limits<double>::infinity();
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(obj.bounds[k], inf);
        EXPECT_EQ(obj.bounds[3 + k], -inf);
        EXPECT_TRUE(std::isnan(obj.bounds[6 + k]));
        EXPECT_TRUE(std::isnan(obj.bounds[9 + k]));
        EXPECT_EQ(obj.bounds[12 + k], -inf);
    }
}

// The vertices are (NaN, 1) and (3, 2). Minimum and maximum skip the NaN, but the mean sums it in,
// so mean x is NaN while mean y is (1 + 2) / 2 = 1.5. At D = 2 the means sit at 6 and 7.
TEST(MshBounds, NaNNeverBecomesMinimumOrMaximum) {
    OBJ obj;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    OBJ::compute_bounds({nan, 1, 3, 2}, 2, obj);
    EXPECT_EQ(obj.bounds[0], 3);             // min x
    EXPECT_EQ(obj.bounds[2], 3);             // max x
    EXPECT_TRUE(std::isnan(obj.bounds[6]));  // mean x
    EXPECT_EQ(obj.bounds[7], 1.5);           // mean y
}

// A default mesh has D = -1, so there is no block size to fill. Old bounds are removed rather than
// left behind as if they still applied.
TEST(MshBounds, DimensionBelowOneClearsTheBounds) {
    MSH empty;
    empty.bounds = {1, 2, 3};
    OBJ::compute_bounds(empty.V, empty.D, empty);
    EXPECT_TRUE(empty.bounds.empty());
    OBJ::compute_bounds({1, 2, 3}, 0, empty);
    EXPECT_TRUE(empty.bounds.empty());
}

// Only differences between serials are compared, since the counter's value depends on which meshes
// were built earlier in the same process.
TEST(MshSerial, ConstructionsDrawCopiesKeepDuplicatesRenew) {
    MSH a;
    MSH b = MSH::init({0, 0, 0}, {}, 3, 3);
    EXPECT_EQ(b.serial, a.serial + 1);
    // The counter holds the next serial to hand out, so building b drew exactly one.
    EXPECT_EQ(mesh_serial_counter, b.serial + 1);

    MSH c = MSH::copy(b);
    // d draws a serial of its own when it is constructed, and the assignment then overwrites it
    // with b's.
    MSH d;
    MSH::assign(d, b);
    EXPECT_EQ(c.serial, b.serial);
    EXPECT_EQ(d.serial, b.serial);

    const MSH e = MSH::duplicate(b);
    // Constructing d used up a number after b, hence "greater than" and not "one more". The next
    // line checks that the duplicate's serial was the last one drawn.
    EXPECT_GT(e.serial, b.serial);
    EXPECT_EQ(e.serial + 1, mesh_serial_counter);
}

TEST(MshRecord, SelfAssignmentAndDestroy) {
    MSH mesh = MESHTEST::box(0, 0, 0, 1, 2, 3);
    mesh.strings = {"s"};
    mesh.O = {1, 1, 1, 1, 1, 1};
    const MSH before = mesh;
    // Assigning a mesh to itself must not empty a list before reading it.
    MSH::assign(mesh, mesh);
    EXPECT_EQ(mesh.V, before.V);
    EXPECT_EQ(mesh.I, before.I);
    EXPECT_EQ(mesh.O, before.O);
    EXPECT_EQ(mesh.strings, before.strings);
    EXPECT_EQ(mesh.serial, before.serial);

    MSH host = MESHTEST::box(0, 0, 0, 1, 1, 1);
    mesh.host = &host;
    MSH::destroy(mesh);
    EXPECT_TRUE(mesh.V.empty() && mesh.I.empty() && mesh.O.empty() && mesh.strings.empty());
    EXPECT_EQ(host.V.size(), 24u);  // the host is not touched
}

// Destroying releases the storage itself, not only the contents: the store
// destroys the partial results of a long operator sequence to keep its peak low.
TEST(MshRecord, DestroyGivesTheStorageBack) {
    MSH mesh = MESHTEST::box(0, 0, 0, 1, 2, 3);
    mesh.strings = {"s"};
    mesh.O.assign(6, 1);
    mesh.bounds.assign(15, 0.0);
    MSH::destroy(mesh);
    // Clearing a vector leaves its capacity as it was, so checking sizes would not show whether
    // the memory was returned. Capacities are unsigned, so a sum of 0 means that each of them is
    // 0.
    EXPECT_EQ(mesh.V.capacity() + mesh.I.capacity() + mesh.C.capacity() + mesh.N.capacity() + mesh.UV.capacity() +
                  mesh.triangles.capacity() + mesh.triangle_faces.capacity() + mesh.strings.capacity() +
                  mesh.O.capacity() + mesh.G.capacity() + mesh.K.capacity() + mesh.F.capacity() +
                  mesh.bounds.capacity(),
              0u);
}

// The mark is not among the base lists: copying the lists leaves the target's mark at 0, while
// copying the whole OBJ brings it along.
TEST(MshRecord, CopyBaseListsKeepsTheTargetMark) {
    OBJ source;
    source.bounds = {1};
    source.F = {1};
    source.K = {2};
    source.G = {3};
    source.O = {4};
    source.mark = 1;
    OBJ target;
    OBJ::copy_base_lists(target, source);
    EXPECT_EQ(target.mark, 0);
    EXPECT_EQ(target.K, Ints{2});
    EXPECT_EQ(OBJ::copy(source).mark, 1);
}

// UV holds two values per vertex, 16 for the 8 corners, and K one tag per face. Lists of matching
// length survive the duplicate, unlike the strings and the mark.
TEST(MshDuplicate, PlainDuplicateDropsStringsAndMarkKeepsBounds) {
    MSH mesh = MESHTEST::box(0, 0, 0, 1, 1, 1);
    OBJ::compute_bounds(mesh.V, mesh.D, mesh);
    mesh.strings = {"x"};
    mesh.mark = 1;
    mesh.UV.assign(16, 0.5);
    mesh.K = {1, 2, 3, 4, 5, 6};
    const MSH dup = MSH::duplicate(mesh);
    EXPECT_TRUE(dup.strings.empty());
    EXPECT_EQ(dup.mark, 0);
    EXPECT_EQ(dup.bounds, mesh.bounds);
    EXPECT_EQ(dup.UV, mesh.UV);
    EXPECT_EQ(dup.K, mesh.K);
    EXPECT_EQ(dup.host, nullptr);
    EXPECT_NE(dup.serial, mesh.serial);
}

// Host: five vertices, faces (0 1 2) and (2 1 3 4), tags 5 and 7.
class FragmentView : public testing::Test {
protected:
    void SetUp() override {
        // T = 0 puts the count and the sizes before the corners: 2 faces, of 3 and 4 corners, then
        // 0 1 2 and 2 1 3 4.
        host = MSH::init({0, 0, 0, 1, 0, 0, 1, 1, 0, 2, 0, 0, 2, 1, 0}, {2, 3, 4, 0, 1, 2, 2, 1, 3, 4}, 0, 3);
        host.K = {5, 7};
        view = MSH::init({}, {0}, 0, 3);
        view.K = {7};
        view.host = &host;
    }
    MSH host;
    MSH view;
};

// The face (2 1 3 4) uses host vertices 1 to 4. They keep their host order and become 0 to 3, so
// the face turns into (1 0 2 3), although its first corner is host vertex 2.
TEST_F(FragmentView, DuplicateMaterialisesTheSelectedFaces) {
    host.C.resize(20);
    for (std::size_t i = 0; i < host.C.size(); ++i) {
        // Each colour value equals its own position, so a value in the duplicate tells which host
        // vertex it came from: 4.0 is the first value of vertex 1.
        host.C[i] = static_cast<double>(i);
    }
    host.O = {10, 11};
    host.F = {0, 1, 2};  // wrong length: treated as absent
    testing::internal::CaptureStdout();
    const MSH dup = MSH::duplicate(view);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "DUPLICATING-FRAGMENT\nRETURNING!\n" + MSH::summary(dup) + "\n");
    EXPECT_EQ(dup.host, nullptr);
    EXPECT_EQ(dup.V, (Doubles{1, 0, 0, 1, 1, 0, 2, 0, 0, 2, 1, 0}));
    EXPECT_EQ(dup.I, (Ints{1, 4, 1, 0, 2, 3}));
    EXPECT_EQ(dup.K, Ints{7});
    EXPECT_EQ(dup.O, Ints{11});
    EXPECT_TRUE(dup.F.empty());
    ASSERT_EQ(dup.C.size(), 16u);
    EXPECT_EQ(dup.C[0], 4.0);  // colours of host vertex 1 first
    EXPECT_TRUE(dup.bounds.empty());
    EXPECT_EQ(dup.T, 0);
    EXPECT_EQ(dup.D, 3);
}

TEST_F(FragmentView, CopyOfAViewIsAViewOfTheSameHost) {
    const MSH copy = MSH::copy(view);
    EXPECT_EQ(copy.host, &host);
    testing::internal::CaptureStdout();
    const MSH dup = MSH::duplicate(copy);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(dup.host, nullptr);
}

// The second and third cached triangles come from host face 1, the selected one. Their corners are
// renumbered like the face's, 2 1 3 becoming 1 0 2, and their source becomes face 0 of the
// duplicate.
TEST_F(FragmentView, CachedTrianglesFollowTheSelectedFaces) {
    host.triangles = {0, 1, 2, 2, 1, 3, 2, 3, 4};
    host.triangle_faces = {0, 1, 1};
    testing::internal::CaptureStdout();
    const MSH dup = MSH::duplicate(view);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(dup.triangles, (Ints{1, 0, 2, 1, 2, 3}));
    EXPECT_EQ(dup.triangle_faces, (Ints{0, 0}));
}

// Selecting nothing is a valid result: a count-prefixed list holding a count of 0, as opposed to
// the default mesh that an unusable host gives.
TEST_F(FragmentView, UnmatchedTagGivesNoFacesAndNoVertices) {
    view.K = {9};
    testing::internal::CaptureStdout();
    const MSH dup = MSH::duplicate(view);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(dup.I, Ints{0});
    EXPECT_TRUE(dup.V.empty());
}

TEST_F(FragmentView, HostWithoutOneTagPerFaceGivesTheEmptyMesh) {
    for (const Ints& tags : {Ints{7}, Ints{5, 7, 7}, Ints{}}) {
        host.K = tags;
        testing::internal::CaptureStdout();
        const MSH dup = MSH::duplicate(view);
        // The duplicate stops before its second message, so only the first line is printed.
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "DUPLICATING-FRAGMENT\n");
        EXPECT_EQ(MSH::summary(dup), MSH::summary(MSH{}));
    }
}

// The host keeps its two tags, so it is the index list alone that is rejected. One bad face
// discards the whole result, with no partial mesh of the faces that could be read.
TEST_F(FragmentView, DamagedHostFacesGiveTheEmptyMesh) {
    const std::vector<Ints> damaged = {
        {2, 3, 4, 0, 1, 2, 2, 1, 3},      // face list runs past its end
        {2, 3, 4, 0, 1, 2, 2, 1, 3, 99},  // vertex outside the host
        {2, 3, -4, 0, 1, 2},              // negative size
    };
    for (const Ints& I : damaged) {
        host.I = I;
        testing::internal::CaptureStdout();
        const MSH dup = MSH::duplicate(view);
        testing::internal::GetCapturedStdout();
        EXPECT_TRUE(dup.V.empty());
        EXPECT_EQ(dup.T, -1);
    }
}

// The two tagged quads touch all 8 corners, so the renumbering changes nothing: coordinates equal
// the box's and the indices are its first eight. The host's plain quad form, T = 4, is kept as
// well.
TEST(MshDuplicate, TriangleHostViewIsAClosedSubsetWithRenumberedCorners) {
    // A quad box whose top and bottom carry tag 1: the view duplicates those
    // two quads with their 8 vertices, and the volume of the full box survives
    // a plain duplicate.
    MSH box = MESHTEST::box(0, 0, 0, 2, 3, 4);
    box.K = {1, 1, 0, 0, 0, 0};
    MSH view = MSH::init({}, {0}, 0, 3);
    view.K = {1};
    view.host = &box;
    testing::internal::CaptureStdout();
    const MSH dup = MSH::duplicate(view);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(dup.T, 4);
    EXPECT_EQ(dup.I, (Ints{0, 3, 2, 1, 4, 5, 6, 7}));
    EXPECT_EQ(dup.V, box.V);
    EXPECT_DOUBLE_EQ(MESHTEST::signed_volume(MSH::duplicate(box)), 24.0);
}

}  // namespace
