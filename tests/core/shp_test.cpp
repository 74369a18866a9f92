#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/msh.h"
#include "core/shp.h"
#include "msh_test_meshes.h"

namespace {

using Ints = std::vector<std::int32_t>;
using Doubles = std::vector<double>;

// Read as x, y pairs: (0, 0), (0, 1), (1, 1), (1, 0). The signed area is -1, so a closed plane
// outline built from it is stored reversed.
const Doubles clockwise_square = {0, 0, 0, 1, 1, 1, 1, 0};
const Doubles counter_clockwise_square = {0, 0, 1, 0, 1, 1, 0, 1};

struct OrientationCase {
    const char* name;
    Doubles points;
    std::int32_t D;
    std::uint8_t closed;
    Doubles stored;
    // -1 where the points were reversed on storing, 1 where their order was kept, for whatever
    // reason.
    std::int32_t winding_sign;
};

TEST(ShpOrientation, ClosedPlaneOutlinesAreStoredCounterClockwise) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The collinear outline has area 0 and keeps its order. The area of the NaN outline is itself
    // NaN, which is neither below, equal to nor above zero; the table expects it to be reversed,
    // so code that reversed on "area < 0" would fail that row.
    const std::vector<OrientationCase> cases = {
        {"clockwise", clockwise_square, 2, 1, {1, 0, 1, 1, 0, 1, 0, 0}, -1},
        {"counter-clockwise", counter_clockwise_square, 2, 1, counter_clockwise_square, 1},
        {"collinear", {0, 0, 1, 1, 2, 2}, 2, 1, {0, 0, 1, 1, 2, 2}, 1},
        {"open path", clockwise_square, 2, 0, clockwise_square, 1},
        {"space path", {0, 0, 0, 0, 1, 0, 1, 1, 0}, 3, 1, {0, 0, 0, 0, 1, 0, 1, 1, 0}, 1},
        {"one point", {3, 4}, 2, 1, {3, 4}, 1},
        {"not a number", {0, 0, nan, 1, 1, 0}, 2, 1, {1, 0, nan, 1, 0, 0}, -1},
    };
    for (const OrientationCase& c : cases) {
        const SHP shape = SHP::init(c.points, c.D, c.closed, 0);
        // Fatal on a mismatch, because the loop below indexes shape.V by the expected length.
        ASSERT_EQ(shape.V.size(), c.stored.size()) << c.name;
        for (std::size_t i = 0; i < c.stored.size(); ++i) {
            // NaN compares unequal to itself, so EXPECT_EQ would fail even on the right value.
            if (std::isnan(c.stored[i])) {
                EXPECT_TRUE(std::isnan(shape.V[i])) << c.name;
            } else {
                EXPECT_EQ(shape.V[i], c.stored[i]) << c.name << " " << i;
            }
        }
        EXPECT_EQ(shape.winding_sign, c.winding_sign) << c.name;
        EXPECT_TRUE(shape.I.empty());
        EXPECT_TRUE(shape.C.empty());
    }
}

TEST(ShpOrientation, EdgeGroupsFollowTheirEdgesWhenReversed) {
    EXPECT_EQ(SHP::init_with_indices(clockwise_square, {0, 0, 0, 1}, 2, 1, 1).G, (Ints{0, 0, 0, 1}));
    // Group k belongs to the edge from point k to point k + 1, the last one to the closing edge.
    // Reversing the points reverses the first three groups, while the closing edge still joins the
    // same two points: 10, 11, 12, 13 becomes 12, 11, 10, 13.
    EXPECT_EQ(SHP::init_with_indices(clockwise_square, {10, 11, 12, 13}, 2, 1, 0).G, (Ints{12, 11, 10, 13}));
    EXPECT_EQ(SHP::init_with_indices(counter_clockwise_square, {10, 11, 12, 13}, 2, 1, 0).G, (Ints{10, 11, 12, 13}));
    EXPECT_TRUE(SHP::init_with_indices(clockwise_square, {}, 2, 1, 0).G.empty());
    EXPECT_EQ(SHP::init_with_indices(clockwise_square, {10, 11, 12, 13}, 2, 1, 1).convex, 1);

    // The reversed outline, read edge by edge, has each group on the same
    // undirected edge as before.
    const SHP shape = SHP::init_with_indices(clockwise_square, {10, 11, 12, 13}, 2, 1, 0);
    // Finds the group of the edge between two given points, in either direction. Exact comparison
    // works because a reversal moves coordinates without computing new ones. The -1 for an edge
    // not found cannot be mistaken for a group, as these run from 10 to 13.
    auto edge_group = [](const Doubles& V, const Ints& G, double x0, double y0, double x1, double y1) {
        const std::size_t n = V.size() / 2;
        for (std::size_t k = 0; k < n; ++k) {
            // The modulo makes the last edge run back to point 0.
            const std::size_t j = (k + 1) % n;
            const bool forward = V[2 * k] == x0 && V[2 * k + 1] == y0 && V[2 * j] == x1 && V[2 * j + 1] == y1;
            const bool backward = V[2 * k] == x1 && V[2 * k + 1] == y1 && V[2 * j] == x0 && V[2 * j + 1] == y0;
            if (forward || backward) {
                return G[k];
            }
        }
        return -1;
    };
    for (std::size_t k = 0; k < 4; ++k) {
        const std::size_t j = (k + 1) % 4;
        // For k = 0 the edge (0, 0) to (0, 1) must still give 10, although it is edge 2 of the
        // stored outline.
        EXPECT_EQ(edge_group(shape.V, shape.G, clockwise_square[2 * k], clockwise_square[2 * k + 1],
                             clockwise_square[2 * j], clockwise_square[2 * j + 1]),
                  10 + static_cast<int>(k));
    }
}

TEST(ShpRecord, ContourConstructionCopyCloneAssign) {
    // With a contour list the clockwise points stay as given and the sign stays 1; reordering them
    // would make the indices name other corners.
    const SHP contours = SHP::init_with_contours(clockwise_square, {1, 4, 0, 1, 2, 3}, 2, 1);
    EXPECT_EQ(contours.V, clockwise_square);  // never reordered
    EXPECT_EQ(contours.convex, 0);
    EXPECT_EQ(contours.winding_sign, 1);

    SHP marked = SHP::init(counter_clockwise_square, 2, 1, 0);
    marked.mark = 1;
    marked.O = {3};
    marked.C = Doubles(16, 0.5);
    // A copy keeps the mark, a clone starts with mark 0; both are made from the same marked
    // outline, so the difference lies in the call.
    EXPECT_EQ(SHP::copy(marked).mark, 1);
    const SHP clone = SHP::clone(marked);
    EXPECT_EQ(clone.mark, 0);
    EXPECT_EQ(clone.O, Ints{3});
    EXPECT_EQ(clone.C, marked.C);
    EXPECT_EQ(clone.V, marked.V);

    SHP target;
    SHP::assign(target, marked);
    EXPECT_EQ(target.mark, 1);
    // Assigning an outline to itself must not empty it before reading it.
    SHP::assign(target, target);
    EXPECT_EQ(target.V, marked.V);
    SHP::destroy(target);
    EXPECT_TRUE(target.V.empty() && target.C.empty() && target.O.empty());
    // Zero capacity means the memory was given back; clearing a vector would leave its capacity in
    // place.
    EXPECT_EQ(target.V.capacity() + target.C.capacity() + target.I.capacity() + target.O.capacity(), 0u);
}

TEST(ShpSummary, DescribesTheOutlineInOneLine) {
    // |V| counts points, not numbers: eight coordinates with D = 2 print as 4. The default outline
    // has D = -1 and is expected to print RGBA, while the square without colours does not.
    const std::vector<std::pair<SHP, std::string>> cases = {
        {SHP::init(counter_clockwise_square, 2, 1, 0), "SHP[|V|=4,|I|=0,D=2,CYC,|O|=0,|G|=0,|F|=0,|K|=0]"},
        {SHP::init({0, 0, 1, 1}, 2, 0, 0), "SHP[|V|=2,|I|=0,D=2,OPN,|O|=0,|G|=0,|F|=0,|K|=0]"},
        {SHP{}, "SHP[|V|=0,|I|=0,D=-1,RGBA,OPN,|O|=0,|G|=0,|F|=0,|K|=0]"},
    };
    for (const auto& [shape, text] : cases) {
        EXPECT_EQ(SHP::summary(shape), text);
    }
    SHP full = SHP::init_with_indices(counter_clockwise_square, {1, 2, 3, 4}, 2, 1, 1);
    // Four points with four colour values each; this and the bounds below add the RGBA and BXYZ
    // marks to the line.
    full.C = Doubles(16, 1.0);
    OBJ::compute_bounds(full.V, full.D, full);
    EXPECT_EQ(SHP::summary(full), "SHP[|V|=4,|I|=0,D=2,RGBA,BXYZ,CYC,CNVX,|O|=0,|G|=4,|F|=0,|K|=0]");
}

TEST(ShpMerge, OutlinesBecomeContoursOfOneOutline) {
    SHP a = SHP::init(counter_clockwise_square, 2, 1, 1);
    SHP b = SHP::init(clockwise_square, 2, 1, 0);
    // The null member is skipped. The second square's indices start at 4, after the first square's
    // points. The convex flag of the first and the -1 sign of the second are not carried over.
    const SHP merged = SHP::merge({&a, nullptr, &b});
    EXPECT_EQ(merged.V.size(), 16u);
    EXPECT_EQ(merged.I, (Ints{2, 4, 4, 0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(merged.convex, 0);
    EXPECT_EQ(merged.winding_sign, 1);
    EXPECT_EQ(merged.closed, 1);
    EXPECT_TRUE(merged.bounds.empty());

    const std::vector<SHP> one = {a};
    EXPECT_EQ(SHP::merge_vector(one).I, (Ints{1, 4, 0, 1, 2, 3}));

    // A member with contours keeps them, shifted by the points before it.
    SHP holes = SHP::init_with_contours(Doubles(12, 0.0), {2, 3, 3, 0, 1, 2, 5, 4, 3}, 2, 1);
    // The second member's indices grow by the four points of the square: 0, 1, 2 become 4, 5, 6
    // and 5, 4, 3 become 9, 8, 7. Its two contours and the square make three.
    EXPECT_EQ(SHP::merge({&a, &holes}).I, (Ints{3, 4, 3, 3, 0, 1, 2, 3, 4, 5, 6, 9, 8, 7}));
}

TEST(ShpMerge, MixedOrEmptyMembersGiveTheEmptyOutline) {
    SHP closed = SHP::init(counter_clockwise_square, 2, 1, 0);
    SHP open = SHP::init(counter_clockwise_square, 2, 0, 0);
    SHP space = SHP::init({0, 0, 0, 1, 1, 1}, 3, 1, 0);
    SHP empty;
    // Open with closed, D = 2 with D = 3, no members at all, and members that hold no points.
    for (const std::vector<SHP*>& members : {std::vector<SHP*>{&closed, &open}, std::vector<SHP*>{&closed, &space},
                                             std::vector<SHP*>{}, std::vector<SHP*>{&empty, nullptr}}) {
        const SHP merged = SHP::merge(members);
        EXPECT_EQ(SHP::summary(merged), SHP::summary(SHP{}));
    }
    // An empty member is left out before the members are compared: its D of -1 and open state do
    // not count as a mix.
    EXPECT_EQ(SHP::merge({&empty, &closed}).I, (Ints{1, 4, 0, 1, 2, 3}));
}

TEST(ShpMerge, ColoursAndEdgeGroupsAreFilledPerPoint) {
    SHP coloured = SHP::init(counter_clockwise_square, 2, 1, 0);
    coloured.C = Doubles(16, 0.25);
    SHP grouped = SHP::init_with_indices({0, 0, 1, 0, 0, 1}, {1, 2, 3}, 2, 1, 0);
    const SHP merged = SHP::merge({&coloured, &grouped});
    Doubles colours(16, 0.25);
    for (int p = 0; p < 3; ++p) {
        // Points of a member without colours get 0.75, 0.75, 0.75, 1; in the same way, points of a
        // member without groups get group 0.
        colours.insert(colours.end(), {0.75, 0.75, 0.75, 1});
    }
    EXPECT_EQ(merged.C, colours);
    EXPECT_EQ(merged.G, (Ints{0, 0, 0, 0, 1, 2, 3}));

    const SHP copies[] = {coloured, grouped};
    EXPECT_EQ(SHP::merge_list(copies, 2).C, colours);
}

TEST(ShpToMesh, ClosedSquareInTheXyPlaneFacesUp) {
    const SHP square = SHP::init(counter_clockwise_square, 2, 1, 0);
    const MSH mesh = MSH::from_shape(square, 0, 'x', 'y');
    EXPECT_EQ(mesh.V, (Doubles{0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}));
    EXPECT_EQ(mesh.I, (Ints{1, 4, 0, 1, 2, 3}));
    EXPECT_EQ(mesh.T, 0);
    EXPECT_EQ(mesh.D, 3);
    for (const Ints* list : {&mesh.O, &mesh.F, &mesh.K, &mesh.G}) {
        // The braces make a list holding one zero, the entry for the single face, not an empty
        // list.
        EXPECT_EQ(*list, Ints{0});
    }
    EXPECT_TRUE(mesh.N.empty());
    EXPECT_TRUE(mesh.bounds.empty());
    Doubles N;
    GEOM::compute_vertex_normals(mesh.V, mesh.I, mesh.T, N);
    // Entry 2 is the z part of the first vertex's normal.
    EXPECT_EQ(N[2], 1.0);
}

TEST(ShpToMesh, XzPlaneFacesPlusY) {
    SHP square = SHP::init(counter_clockwise_square, 2, 1, 0);
    square.C = Doubles(16, 0.5);
    // A non-empty K is the case in which the mesh's K is left empty instead of being filled with a
    // zero per face.
    square.K = {4};
    const MSH mesh = MSH::from_shape(square, 0, 'x', 'z');
    EXPECT_EQ(mesh.V, (Doubles{0, 0, 0, 1, 0, 0, 1, 0, 1, 0, 0, 1}));
    EXPECT_EQ(mesh.C, square.C);
    EXPECT_TRUE(mesh.K.empty());  // a list the outline has is not copied
    Doubles N;
    GEOM::compute_vertex_normals(mesh.V, mesh.I, mesh.T, N);
    // The cross product of x and z points to -y, so corners taken in the outline's order would
    // give -1 here. The positions above keep that order, so the turn has to come from the index
    // list.
    EXPECT_EQ(N[1], 1.0);
}

TEST(ShpToMesh, ContoursGiveOneFaceAndOnePerFaceEntryEach) {
    const SHP two =
        SHP::init_with_contours({0, 0, 1, 0, 1, 1, 0, 1, 5, 5, 6, 5, 6, 6}, {2, 4, 3, 0, 1, 2, 3, 4, 5, 6}, 2, 1);
    const MSH mesh = MSH::from_shape(two, 0, 'x', 'y');
    EXPECT_EQ(mesh.I, two.I);
    for (const Ints* list : {&mesh.O, &mesh.F, &mesh.K, &mesh.G}) {
        EXPECT_EQ(*list, (Ints{0, 0}));
    }
    // Per-face operations now see one tag per face.
    MSH coloured = mesh;
    MSH::colour_selected_faces(coloured, {0}, 1, 0, 0, 1);
    // Seven points with four values each: the colour array covers the whole mesh although one face
    // was selected.
    EXPECT_EQ(coloured.C.size(), 28u);
}

TEST(ShpToMesh, OpenEmptySpaceAndDamagedOutlinesGiveTheEmptyMesh) {
    // Besides the open, spatial and default outlines, two contour lists do not fit their four
    // points: one names point 9, the other announces two contours of four but holds four indices
    // instead of eight.
    const std::vector<SHP> shapes = {
        SHP::init(counter_clockwise_square, 2, 0, 0),
        SHP::init({0, 0, 0, 1, 0, 0, 0, 1, 0}, 3, 1, 0),
        SHP{},
        SHP::init_with_contours(counter_clockwise_square, {1, 4, 0, 1, 2, 9}, 2, 1),
        SHP::init_with_contours(counter_clockwise_square, {2, 4, 4, 0, 1, 2, 3}, 2, 1),
    };
    for (const SHP& shape : shapes) {
        const MSH mesh = MSH::from_shape(shape, 0, 'x', 'y');
        EXPECT_EQ(MSH::summary(mesh), MSH::summary(MSH{})) << SHP::summary(shape);
    }
}

}  // namespace
