/*
 * Exercises the operations that move, resize and colour a mesh in place, on faces chosen by tag or
 * on the whole mesh. The meshes are small enough to work out by hand, and most checks compare
 * complete coordinate or colour lists. The last group works through a view, a mesh without
 * vertices of its own that holds the wanted tags and points to a host; changes made through it
 * must land in the host's coordinates. Input that gives no usable result, such as a mismatched tag
 * list, a zero extent or an infinite coordinate, has to leave the coordinates as they were.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/msh.h"
#include "msh_test_meshes.h"

namespace {

using Ints = std::vector<std::int32_t>;
using Doubles = std::vector<double>;

// Two triangles (0 1 2) and (1 3 2) sharing vertices 1 and 2; the second carries tag 4.
MSH two_triangles() {
    // The arguments are coordinates, face indices, face form T and dimension D. T = 3 reads the
    // indices as plain triples, so these six indices are two faces and K needs two tags.
    MSH mesh = MSH::init({0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0}, {0, 1, 2, 1, 3, 2}, 3, 3);
    mesh.K = {0, 4};
    return mesh;
}

// With every coordinate at 1 the result shows the factors themselves. Tag 9 matches no face and
// tag 4 picks (1 3 2), so vertices 1, 2 and 3 become (2, 3, 4) although 1 and 2 also belong to the
// unselected face. Vertex 0 stays, and the fourth factor has no component to act on at D = 3.
TEST(MshSelectedFaces, ScalingChangesSharedVerticesOnce) {
    MSH mesh = two_triangles();
    mesh.V = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    MSH::scale_selected_faces(mesh, 3, {9, 4}, 2, 3, 4, 5);
    EXPECT_EQ(mesh.V, (Doubles{1, 1, 1, 2, 3, 4, 2, 3, 4, 2, 3, 4}));
}

struct ModeCase {
    std::int32_t mode;
    std::int32_t D;
    Doubles after;  // of the single vertex (1, 1, 1[, 1])
};

// A positive mode n moves the first n components, and a negative one moves component |n| alone.
// With offsets 9, 5, 3, 2 on ones, mode 2 gives (10, 6, 1) and mode -2 gives (1, 6, 1).
TEST(MshSelectedFaces, ModesNameTheComponentsAndTheirOffsets) {
    const std::vector<ModeCase> cases = {
        {2, 3, {10, 6, 1}},
        {3, 3, {10, 6, 4}},
        {-1, 3, {10, 1, 1}},
        {-2, 3, {1, 6, 1}},
        {-3, 3, {1, 1, 4}},
        {4, 4, {10, 6, 4, 3}},
        {-4, 4, {1, 1, 1, 3}},
        // Modes 0, 1, beyond 4 and modes larger than D change nothing.
        {0, 3, {1, 1, 1}},
        {1, 3, {1, 1, 1}},
        {5, 3, {1, 1, 1}},
        {-5, 3, {1, 1, 1}},
        {4, 3, {1, 1, 1}},
        {-4, 3, {1, 1, 1}},
        {3, 2, {1, 1}},
    };
    for (const ModeCase& c : cases) {
        // The one face names vertex 0 three times, yet the offset must be applied once per vertex:
        // x becomes 1 + 9 = 10, not 1 + 27 = 28.
        MSH mesh = MSH::init(Doubles(static_cast<std::size_t>(c.D), 1.0), {0, 0, 0}, 3, c.D);
        mesh.K = {1};
        MSH::translate_selected_faces(mesh, c.mode, {1}, 9, 5, 3, 2);
        EXPECT_EQ(mesh.V, c.after) << "mode " << c.mode << " D " << c.D;
    }
}

// The mesh has two faces, so tag lists of length 0, 1 and 3 cannot be matched to them. Such a mesh
// counts as having nothing selected, even where every tag present equals the wanted one, and no
// colour list is created either.
TEST(MshSelectedFaces, MeshesWithoutOneTagPerFaceAreNeverChanged) {
    for (const Ints& tags : {Ints{}, Ints{4}, Ints{4, 4, 4}}) {
        MSH mesh = two_triangles();
        mesh.K = tags;
        const MSH before = mesh;
        MSH::translate_selected_faces(mesh, 3, {4}, 1, 1, 1, 1);
        MSH::scale_selected_faces(mesh, 3, {4}, 2, 2, 2, 2);
        MSH::colour_selected_faces(mesh, {4}, 1, 0, 0, 1);
        EXPECT_EQ(mesh.V, before.V);
        EXPECT_TRUE(mesh.C.empty());
    }
    // Here the empty tag list does agree with the face count of zero, but there is still no face
    // to select.
    MSH no_faces = MSH::init({1, 2, 3}, {}, 0, 3);
    no_faces.K = {};
    MSH::translate_selected_faces(no_faces, 3, {0}, 1, 1, 1, 1);
    MSH::colour_selected_faces(no_faces, {0}, 1, 0, 0, 1);
    EXPECT_EQ(no_faces.V, (Doubles{1, 2, 3}));
    EXPECT_TRUE(no_faces.C.empty());
}

TEST(MshSelectedFaces, CountPrefixedFacesWithDamagedIndicesAreSafe) {
    // T = 0 stores the face count, then the sizes, then the corners: 2 faces, sizes 3 and 3,
    // corners 0 1 7 and 0 1. Index 7 lies outside the two vertices, and the second face lacks its
    // third corner. Two tags are needed, as the count in front says two faces.
    MSH mesh = MSH::init({0, 0, 0, 1, 1, 1}, {2, 3, 3, 0, 1, 7, 0, 1}, 0, 3);
    mesh.K = {1, 1};
    MSH::translate_selected_faces(mesh, 3, {1}, 1, 1, 1, 0);
    // Only in-range vertices of the sound first face move; the second face runs past the end.
    EXPECT_EQ(mesh.V, (Doubles{1, 1, 1, 2, 2, 2}));
}

// Fifteen coordinates at D = 3 are five vertices, so the old list of 8 values must be replaced by
// 5 * 4 = 20. A mesh without vertices keeps whatever colour list it had.
TEST(MshColour, SetColourGivesEveryVertexTheColour) {
    MSH mesh = MSH::init(Doubles(15, 0.0), {0, 1, 2}, 3, 3);
    mesh.C = Doubles(8, 0.1);
    MSH::set_colour(mesh, 0.1, 0.2, 0.3, 0.4);
    ASSERT_EQ(mesh.C.size(), 20u);
    for (int v = 0; v < 5; ++v) {
        EXPECT_EQ(mesh.C[4 * v + 2], 0.3);
    }
    MSH empty;
    empty.C = {1, 2};
    MSH::set_colour(empty, 1, 1, 1, 1);
    EXPECT_EQ(empty.C, (Doubles{1, 2}));
}

// A mesh without colours first gets 0.75, 0.75, 0.75, 1 for every vertex, which is what vertex 0
// shows afterwards. The selected face then paints vertices 1, 2 and 3, shared ones included.
TEST(MshColour, SelectedFacesGetTheColourOthersKeepTheirs) {
    MSH mesh = two_triangles();
    MSH::colour_selected_faces(mesh, {4}, 1, 0, 0, 1);
    EXPECT_EQ(mesh.C, (Doubles{0.75, 0.75, 0.75, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1}));

    // With a full colour list in place the default is not used: vertex 0 keeps its green.
    MSH coloured = two_triangles();
    MSH::set_colour(coloured, 0, 1, 0, 1);
    MSH::colour_selected_faces(coloured, {4}, 1, 0, 0, 1);
    EXPECT_EQ(coloured.C, (Doubles{0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1}));

    MSH prefixed_empty = MSH::init({0, 0, 0}, {}, 0, 3);
    MSH::colour_selected_faces(prefixed_empty, {0}, 1, 0, 0, 1);
    EXPECT_TRUE(prefixed_empty.C.empty());
}

// The middles of x and y are 1 and 2, so x runs from -1 to 1 and y from -2 to 2, while the
// unflagged z stays at 0 to 6. The new bounds go into a separate OBJ so that those stored in the
// box can still be checked.
TEST(MshCentre, MovesTheMiddleOfFlaggedAxesToZero) {
    MSH box = MESHTEST::box(0, 0, 0, 2, 4, 6);
    MSH::centre(box, true, true, false);
    OBJ moved;
    OBJ::compute_bounds(box.V, box.D, moved);
    EXPECT_EQ(Doubles(moved.bounds.begin(), moved.bounds.begin() + 6), (Doubles{-1, -2, 0, 1, 2, 6}));
    // The stored bounds are those measured before the move.
    EXPECT_EQ(Doubles(box.bounds.begin(), box.bounds.begin() + 6), (Doubles{0, 0, 0, 2, 4, 6}));
    EXPECT_DOUBLE_EQ(MESHTEST::signed_volume(box), 48.0);
}

// The middle of (2, 2) and (4, 6) is (3, 4). The z flag is set too, but has no effect on a mesh
// with two components.
TEST(MshCentre, TwoAndFourDimensionalMeshes) {
    MSH flat = MSH::init({2, 2, 4, 6}, {}, 3, 2);
    MSH::centre(flat, true, true, true);
    EXPECT_EQ(flat.V, (Doubles{-1, -2, 1, 2}));
    MSH four = MSH::init({2, 2, 2, 7, 4, 6, 8, 9}, {}, 3, 4);
    MSH::centre(four, true, true, true);
    EXPECT_EQ(four.V, (Doubles{-1, -2, -3, 7, 1, 2, 3, 9}));  // w unchanged
}

TEST(MshCentre, EmptyMeshesAndNonFiniteCoordinatesAreLeftAlone) {
    MSH empty;
    MSH::centre(empty, true, true, true);
    MSH::fit_size_x(empty, 2);
    EXPECT_TRUE(empty.V.empty());
    EXPECT_TRUE(empty.bounds.empty());

    // One infinite x stops the move for the whole mesh: y and z have a finite middle of 0.5 and
    // still stay where they are.
    const double inf = std::numeric_limits<double>::infinity();
    MSH infinite = MSH::init({0, 0, 0, inf, 1, 1}, {}, 3, 3);
    MSH::centre(infinite, true, true, true);
    MSH::fit_size_x(infinite, 2);
    EXPECT_EQ(infinite.V, (Doubles{0, 0, 0, inf, 1, 1}));
}

// The x extent 4 becomes 2, so every coordinate is halved and the minimum moves from 2 to 1, as
// the origin is the fixed point and not the box's own middle.
TEST(MshFit, ScalesUniformlyAboutTheOrigin) {
    MSH box = MESHTEST::box(2, 2, 2, 6, 4, 3);
    MSH::fit_size_x(box, 2);
    OBJ after;
    OBJ::compute_bounds(box.V, box.D, after);
    EXPECT_EQ(Doubles(after.bounds.begin(), after.bounds.begin() + 9), (Doubles{1, 1, 1, 3, 2, 1.5, 2, 1.5, 1.25}));
    MSH::fit_size_z(box, 1);  // z extent 0.5 -> 1
    EXPECT_DOUBLE_EQ(MESHTEST::signed_volume(box), 4.0 * 2.0 * 1.0);
    // The y extent is 2 again after the z fit doubled everything, so this halves the box. Entry 13
    // of the bounds is the y extent: four blocks of three come before the extents.
    MSH::fit_size_y(box, 1);
    OBJ::compute_bounds(box.V, box.D, after);
    EXPECT_DOUBLE_EQ(after.bounds[13], 1.0);
}

// A zero extent gives no finite factor, and a two-dimensional mesh has no z extent to measure. A
// target of NaN or infinity is ignored as well, while the last call shows that the same flat mesh
// still accepts an ordinary size.
TEST(MshFit, ZeroNonFiniteAndMissingExtentsLeaveTheMeshUnchanged) {
    MSH flat_z = MESHTEST::box(0, 0, 5, 2, 2, 5);
    MSH::fit_size_z(flat_z, 3);
    EXPECT_EQ(flat_z.V, MESHTEST::box(0, 0, 5, 2, 2, 5).V);
    MSH flat = MSH::init({0, 0, 2, 2}, {}, 3, 2);
    MSH::fit_size_z(flat, 3);  // no z axis
    EXPECT_EQ(flat.V, (Doubles{0, 0, 2, 2}));
    MSH::fit_size_x(flat, std::numeric_limits<double>::quiet_NaN());
    MSH::fit_size_x(flat, std::numeric_limits<double>::infinity());
    EXPECT_EQ(flat.V, (Doubles{0, 0, 2, 2}));
    MSH::fit_size_x(flat, 1);
    EXPECT_EQ(flat.V, (Doubles{0, 0, 1, 1}));
}

// A host of two boxes; the view selects the second one (tag 2).
class ViewPlacement : public testing::Test {
protected:
    void SetUp() override {
        MSH a = MESHTEST::box(0, 0, 0, 1, 1, 1);
        a.K.assign(6, 1);
        MSH b = MESHTEST::box(4, 4, 4, 8, 6, 5);
        b.K.assign(6, 2);
        // The first box goes first, so its 8 vertices fill the host's first 24 coordinates. The
        // tests below rely on that to check that the unselected box did not move.
        host = MSH::merge({&a, &b});
        original = host.V;
        // The index list {0} with T = 0 is a count-prefixed list of no faces. In a view, K holds
        // the tags to select in the host and not one tag per face.
        view = MSH::init({}, {0}, 0, 3);
        view.K = {2};
        view.host = &host;
    }
    // Measures what the view selects by turning it into a mesh of its own. Duplicating a view
    // prints to standard output, so the output is captured and dropped.
    Doubles selected_bounds() const {
        testing::internal::CaptureStdout();
        MSH part = MSH::duplicate(view);
        testing::internal::GetCapturedStdout();
        OBJ::compute_bounds(part.V, part.D, part);
        return part.bounds;
    }
    MSH host;
    MSH view;
    Doubles original;
};

TEST_F(ViewPlacement, CentringMovesOnlyTheSelectedFaces) {
    MSH::centre(view, true, true, true);
    EXPECT_TRUE(view.V.empty());
    EXPECT_EQ(Doubles(host.V.begin(), host.V.begin() + 24), Doubles(original.begin(), original.begin() + 24));
    const Doubles b = selected_bounds();
    EXPECT_EQ(Doubles(b.begin() + 6, b.begin() + 9), (Doubles{0, 0, 0}));
    EXPECT_TRUE(MESHTEST::closed_and_oriented(host));
}

// The second box is 4 wide from x = 4, so the factor is 0.5 and its minimum x becomes 2.
TEST_F(ViewPlacement, FittingScalesOnlyTheSelectedFaces) {
    MSH::fit_size_x(view, 2);
    EXPECT_EQ(Doubles(host.V.begin(), host.V.begin() + 24), Doubles(original.begin(), original.begin() + 24));
    const Doubles b = selected_bounds();
    EXPECT_EQ(b[12], 2.0);
    EXPECT_EQ(b[0], 2.0);  // scaled about the origin
}

// With no face selected there are no finite bounds to derive an offset or factor from, and none of
// that may reach the host's coordinates.
TEST_F(ViewPlacement, ViewsThatSelectNothingOrFlatHostsStayPut) {
    view.K = {9};
    MSH::centre(view, true, true, true);
    MSH::fit_size_x(view, 3);
    EXPECT_EQ(host.V, original);
    for (const double v : host.V) {
        EXPECT_FALSE(std::isnan(v));
    }

    // The tag matches here, but the host has two components per vertex while the view says D = 3,
    // and the host stays unchanged.
    MSH flat = MSH::init({0, 0, 2, 0, 2, 2}, {0, 1, 2}, 3, 2);
    flat.K = {3};
    MSH flat_view = MSH::init({}, {0}, 0, 3);
    flat_view.K = {3};
    flat_view.host = &flat;
    MSH::centre(flat_view, true, true, true);
    EXPECT_EQ(flat.V, (Doubles{0, 0, 2, 0, 2, 2}));
}

}  // namespace
