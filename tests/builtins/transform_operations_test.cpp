// What accepted transform words do: translation, scaling, rotations with the
// kernel's rotation signs, reflections, alignment, resizes, matrices,
// quaternions, outline operations, colours, alpha and identifier tags, and
// the same words on fragment views of a host mesh.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "builtins/utilities/transform_grammar.h"
#include "constructors_support.h"
#include "core/msh_orient.h"
#include "interpreter/marshalling.h"

namespace {

using CTOR_TEST::console_lines;

// Corners of the unit cube [0,1]^3 shifted by (ox, oy, oz), and its six faces
// as count-prefixed quads facing outwards (offset by `first` vertices).
void add_cube(std::vector<double>& V, std::vector<std::int32_t>& faces, double ox, double oy, double oz) {
    // Has to be read before the corners are appended. With one cube already in V this is 24 / 3 =
    // 8, so the second cube's quads refer to vertices 8 to 15.
    const std::int32_t first = static_cast<std::int32_t>(V.size() / 3);
    // Corners 0 to 3 run counter-clockwise round the bottom (z = 0), and 4 to 7 sit directly above
    // them in the same order. The quads below and the tests that pick out single corners depend on
    // this numbering.
    const double corners[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                  {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    for (const auto& c : corners) {
        V.insert(V.end(), {c[0] + ox, c[1] + oy, c[2] + oz});
    }
    // Bottom, top, y = 0, y = 1, x = 0, x = 1. Each runs counter-clockwise when seen from outside:
    // 0, 3, 2 on the bottom gives the normal (0, 0, -1). One quad wound the other way would spoil
    // the volume of 1 that the tests expect.
    const std::int32_t quads[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                                      {2, 3, 7, 6}, {0, 4, 7, 3}, {1, 2, 6, 5}};
    for (const auto& q : quads) {
        for (std::int32_t k : q) faces.push_back(first + k);
    }
}

// A count-prefixed mesh from quads.
MSH quad_polygons(std::vector<double> V, const std::vector<std::int32_t>& quads) {
    // The index list is laid out as the face count, then one size per face, then the corner runs.
    // A cube gives 1 + 6 + 24 = 31 entries. The length of quads must be a multiple of four, or the
    // sizes would not cover the corners that follow.
    const std::int32_t n = static_cast<std::int32_t>(quads.size() / 4);
    std::vector<std::int32_t> I{n};
    for (std::int32_t f = 0; f < n; ++f) I.push_back(4);
    I.insert(I.end(), quads.begin(), quads.end());
    return MSH::init(std::move(V), std::move(I), 0, 3);
}

// With the defaults this is the cube from (0, 0, 0) to (1, 1, 1). Its volume is 1 and each extent
// is 1, so a resize argument is also the scale factor.
MSH cube(double ox = 0, double oy = 0, double oz = 0) {
    std::vector<double> V;
    std::vector<std::int32_t> quads;
    add_cube(V, quads, ox, oy, oz);
    return quad_polygons(std::move(V), quads);
}

// Signed volume of the faces whose K tag is `tag` (all faces for tag < 0).
double signed_volume(const MSH& m, std::int32_t tag = -1) {
    double volume = 0;
    // The corner runs start after the count and the sizes, at 1 + 6 = 7 for one cube.
    std::size_t at = 1 + static_cast<std::size_t>(m.I[0]);
    for (std::int32_t f = 0; f < m.I[0]; ++f) {
        const std::int32_t size = m.I[1 + static_cast<std::size_t>(f)];
        // K is read only when a tag is asked for, so a mesh without face tags can be measured with
        // the default argument.
        const bool counted = tag < 0 || m.K[static_cast<std::size_t>(f)] == tag;
        // Splits the face into a fan of triangles from its first corner: a quad gives (0, 1, 2)
        // and (0, 2, 3). Testing counted in the loop condition skips a face's triangles but still
        // reaches the step that moves past its run.
        for (std::int32_t k = 1; counted && k + 1 < size; ++k) {
            const double* a = &m.V[3 * static_cast<std::size_t>(m.I[at])];
            const double* b = &m.V[3 * static_cast<std::size_t>(m.I[at + static_cast<std::size_t>(k)])];
            const double* c = &m.V[3 * static_cast<std::size_t>(m.I[at + static_cast<std::size_t>(k) + 1])];
            // One sixth of a . (b x c) is the signed volume of the tetrahedron from the origin to
            // the triangle. Over a closed mesh the parts outside it cancel, so the sum does not
            // depend on position: positive when the faces look outwards, negative when they look
            // inwards.
            volume += (a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
                       a[2] * (b[0] * c[1] - b[1] * c[0])) /
                      6.0;
        }
        // Moves on for skipped faces too; otherwise the next counted face would read the wrong
        // corners.
        at += static_cast<std::size_t>(size);
    }
    return volume;
}

// Restores the default rotation signs when a test has changed them.
struct SignGuard {
    // kernel_settings outlives a single test, so changed signs would leak into later ones. Doing
    // this in a destructor also covers a test that returns early from a failed ASSERT.
    ~SignGuard() {
        kernel_settings.rotation_sign_x = -1;
        kernel_settings.rotation_sign_y = -1;
        kernel_settings.rotation_sign_z = 1;
    }
};

// Fixture for the tests below. wrap moves a value into the store and makes an entity that points
// at it, apply runs one word on that entity, and mesh or shape reads the changed value back
// through the same pointer. Words work in place, so a test that needs the earlier state has to
// copy it first.
class TransformOperations : public CTOR_TEST::Frame {
protected:
    // The entity keeps the address of the stored element, so the value must be in the store before
    // the entity is made, and it must not move when later calls add more.
    Entity* wrap(MSH mesh) {
        store.meshes.push_back(std::move(mesh));
        return CORE::make_entity(&root, ET::MSH, &store.meshes.back());
    }
    Entity* wrap(SHP shape) {
        store.shapes.push_back(std::move(shape));
        return CORE::make_entity(&root, ET::SHP, &store.shapes.back());
    }
    // The cast is unchecked: pass an entity made from an MSH here, and one made from an SHP to
    // shape below.
    static MSH& mesh(Entity* e) { return *static_cast<MSH*>(e->value); }
    static SHP& shape(Entity* e) { return *static_cast<SHP*>(e->value); }
    // Applies a word silently; fails the test on any console output.
    void apply(Entity* target, const std::string& word, const std::vector<Entity*>& args = {}) {
        // Capturing the output turns an unexpected refusal into a test failure that shows the
        // message. Words that print on success, such as ID, cannot go through this helper.
        const std::vector<std::string> lines =
            console_lines([&] { TFORM::apply_transform_grammar(&root, target, word, args); });
        // The message operands are evaluated only on failure, yet lines[0] stays guarded so the
        // expression is valid whatever the vector holds.
        EXPECT_TRUE(lines.empty()) << word << ": " << (lines.empty() ? "" : lines[0]);
    }
    // The number of coordinates becomes the dimension, so {1, 2, 3, 4} is one vertex with four
    // components. There is no index list, which keeps face reversal out of the coordinate tests.
    Entity* point(std::vector<double> p) {
        const std::int32_t D = static_cast<std::int32_t>(p.size());
        return wrap(MSH::init(std::move(p), {}, -1, D));
    }
};

// The sizes are compared first because the loop indexes both vectors. A failed ASSERT leaves this
// helper but not the calling test, which goes on with its next row.
void expect_near(const std::vector<double>& got, const std::vector<double>& want, const std::string& label) {
    ASSERT_EQ(got.size(), want.size()) << label;
    for (std::size_t k = 0; k < got.size(); ++k) EXPECT_NEAR(got[k], want[k], 1e-12) << label << " [" << k << "]";
}

// The letters say which component takes each argument, in the order written. TXZY with 10, 20, 30
// adds 10 to x, 20 to z and 30 to y, so (1, 2, 3) becomes (11, 32, 23). One factor after several
// letters serves them all: SXY with 2 doubles x and y. On four components T leaves the fourth
// alone, while a plain S with one factor scales it as well.
TEST_F(TransformOperations, TranslationAndScalingFollowTheAxisLetters) {
    struct Row {
        std::string word;
        std::vector<double> args, start, want;
    };
    const std::vector<Row> rows = {
        {"TXZY", {10, 20, 30}, {1, 2, 3}, {11, 32, 23}},
        {"TZX", {5, 7}, {1, 2, 3}, {8, 2, 8}},
        {"T", {1, 2, 3}, {1, 2, 3}, {2, 4, 6}},
        {"TY", {5}, {1, 2, 3}, {1, 7, 3}},
        {"T", {1, 1, 1}, {1, 2, 3, 4}, {2, 3, 4, 4}},
        {"SXY", {2}, {1, 2, 3}, {2, 4, 3}},
        {"S", {2}, {1, 2, 3}, {2, 4, 6}},
        {"S", {2}, {1, 2, 3, 4}, {2, 4, 6, 8}},
        {"SZ", {3}, {1, 2, 3}, {1, 2, 9}},
        {"SYZ", {2, 3}, {1, 2, 3}, {1, 4, 9}},
        {"TZ", {5}, {1, 2}, {1, 2}},  // no z component to move
    };
    // The values are small whole numbers, which doubles hold exactly, so the rows can be compared
    // for equality.
    for (const Row& r : rows) {
        Entity* m = point(r.start);
        apply(m, r.word, doubles(r.args));
        EXPECT_EQ(mesh(m).V, r.want) << r.word;
    }
}

// Each row sets the three signs, applies one word to one point and compares the result. With sign
// -1, RX by 90 takes (0, 1, 0) to (0, 0, -1); with sign 1 it gives (0, 0, 1). The axis-angle form,
// the quaternions and the half turns give the same result whatever the signs.
TEST_F(TransformOperations, RotationsUseTheKernelSignsExceptExactHalfTurnsAndAxisAngle) {
    SignGuard guard;
    struct Row {
        std::int32_t sx, sy, sz;
        std::string word;
        std::vector<double> args, start, want;
        bool exact;
    };
    // Expected result of turning (1, 0, 0) by 30 degrees about z, for the RZYX row whose other two
    // angles are zero.
    const double c30 = std::cos(30 * M_PI / 180), s30 = std::sin(30 * M_PI / 180);
    // Letters act from left to right. RXY takes (0, 1, 0) to (0, 0, -1) and then to (1, 0, 0),
    // while RYX leaves it on the y axis first and ends at (0, 0, -1). The axis (0, 0, 2) is
    // normalised, but a zero axis leaves just the cosine term, so 60 degrees halves the point.
    // Quaternions are given as w, x, y, z and normalised, and the zero quaternion sends the point
    // to the origin.
    const std::vector<Row> rows = {
        {-1, -1, 1, "RZ", {90}, {1, 0, 0}, {0, 1, 0}, false},
        {-1, -1, 1, "RX", {90}, {0, 1, 0}, {0, 0, -1}, false},
        {-1, -1, 1, "RY", {90}, {1, 0, 0}, {0, 0, 1}, false},
        {-1, -1, 1, "R-Z-90", {}, {1, 0, 0}, {0, 1, 0}, true},
        {-1, -1, 1, "R-X-N90", {}, {0, 1, 0}, {0, 0, 1}, true},
        {1, 1, 1, "RX", {90}, {0, 1, 0}, {0, 0, 1}, false},
        {1, 1, 1, "R-X-180", {}, {1, 2, 3}, {1, -2, -3}, true},
        {-1, -1, 1, "R-X-180", {}, {1, 2, 3}, {1, -2, -3}, true},
        {-1, 1, -1, "R-Z-PI", {}, {1, 2, 3}, {-1, -2, 3}, true},
        {1, 1, 1, "R", {90, 0, 0, 2}, {1, 0, 0}, {0, 1, 0}, false},
        {-1, -1, -1, "R", {90, 0, 0, 2}, {1, 0, 0}, {0, 1, 0}, false},
        {-1, -1, 1, "R", {60, 0, 0, 0}, {1, 2, 3}, {0.5, 1, 1.5}, false},
        {-1, -1, 1, "RXY", {90, 90}, {0, 1, 0}, {1, 0, 0}, false},
        {-1, -1, 1, "RYX", {90, 90}, {0, 1, 0}, {0, 0, -1}, false},
        {-1, -1, 1, "RZYX", {30, 0, 0}, {1, 0, 0}, {c30, s30, 0}, false},
        {-1, -1, 1, "Q", {0, 0, 0, 1}, {1, 2, 3}, {-1, -2, 3}, false},
        {-1, -1, 1, "Q", {2, 0, 0, 0}, {1, 2, 3}, {1, 2, 3}, false},
        {-1, -1, 1, "Q", {1, 1, 0, 0}, {0, 1, 0}, {0, 0, 1}, false},
        {-1, -1, 1, "Q", {0, 0, 0, 0}, {1, 2, 3}, {0, 0, 0}, true},
        {-1, -1, 1, "RZ", {45}, {1, 2}, {1, 2}, true},  // dimension 2: unchanged, silently
    };
    for (const Row& r : rows) {
        // Set before the word runs, since the rotation reads these global signs when it is
        // applied. The guard above puts the defaults back at the end of the test.
        kernel_settings.rotation_sign_x = r.sx;
        kernel_settings.rotation_sign_y = r.sy;
        kernel_settings.rotation_sign_z = r.sz;
        Entity* m = point(r.start);
        apply(m, r.word, doubles(r.args));
        // The fixed-angle words such as R-Z-90 give exact coordinates. Angles that go through sine
        // and cosine leave residues near 1e-16 where a zero is expected, so those rows need the
        // tolerance.
        if (r.exact) {
            EXPECT_EQ(mesh(m).V, r.want) << r.word;
        } else {
            expect_near(mesh(m).V, r.want, r.word);
        }
    }
}

// The arguments are read row by row. In the first matrix the last row is (0, 0, 1, 0), so w
// becomes z = 2 and (2, 4, 2) is divided down to (1, 2, 1). Read column by column, the same
// numbers would give z = 3 and w = 0.
TEST_F(TransformOperations, MatricesMultiplyColumnVectorsAndDivideByW) {
    Entity* projective = point({2, 4, 2});
    apply(projective, "MM", doubles({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0}));
    EXPECT_EQ(mesh(projective).V, (std::vector<double>{1, 2, 1}));
    Entity* identity = point({2, 4, 2});
    apply(identity, "MM", doubles({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
    EXPECT_EQ(mesh(identity).V, (std::vector<double>{2, 4, 2}));
    // Nine arguments make a 3 x 3 matrix with no w. The first two rows swap x and y and the third
    // doubles z.
    Entity* linear = point({1, 2, 3});
    apply(linear, "MM", doubles({0, 1, 0, 1, 0, 0, 0, 0, 2}));
    EXPECT_EQ(mesh(linear).V, (std::vector<double>{2, 1, 6}));
}

TEST_F(TransformOperations, SingleAxisAndFullReflectionsKeepClosedMeshesFacingOutwards) {
    struct Row {
        std::string word;
        bool reversed;
    };
    for (const Row& r :
         std::vector<Row>{{"IX", true}, {"IZ", true}, {"I", true}, {"IXYZ", true}, {"IXY", false}, {"IZX", false}}) {
        Entity* m = wrap(cube());
        // Copied before the word runs, because the word edits the index list in place.
        const std::vector<std::int32_t> before = mesh(m).I;
        apply(m, r.word);
        // A reflection that negated coordinates without reversing the faces would give -1 here.
        EXPECT_DOUBLE_EQ(signed_volume(mesh(m)), 1.0) << r.word;
        EXPECT_EQ(mesh(m).I == before, !r.reversed) << r.word;
    }
    Entity* m = wrap(cube());
    apply(m, "IX");
    EXPECT_EQ(mesh(m).V[3], -1.0);  // corner (1, 0, 0)
}

// Z words move the minimum to the origin, NZ words the maximum and C words the centre; trailing
// letters limit the move to those axes. W and D scale all three axes by wanted size over present
// size, about the origin. The box is 3 wide, so W with 6 doubles each coordinate; it is 6 deep, so
// D with 3 halves them.
TEST_F(TransformOperations, AlignmentAndResizeOfOneMesh) {
    // Bounds from (1, 2, 3) to (4, 6, 9).
    auto box = [&] { return wrap(MSH::init({1, 2, 3, 4, 6, 9}, {}, -1, 3)); };
    struct Row {
        std::string word;
        std::vector<double> args, want;
    };
    const std::vector<Row> rows = {
        {"ZX", {}, {0, 2, 3, 3, 6, 9}},    {"Z", {}, {0, 0, 0, 3, 4, 6}},        {"ZY", {}, {1, 0, 3, 4, 4, 9}},
        {"NZ", {}, {-3, -4, -6, 0, 0, 0}}, {"C", {}, {-1.5, -2, -3, 1.5, 2, 3}}, {"CYZ", {}, {1, -2, -3, 4, 2, 3}},
        {"W", {6}, {2, 4, 6, 8, 12, 18}},  {"D", {3}, {0.5, 1, 1.5, 2, 3, 4.5}},
    };
    for (const Row& r : rows) {
        // A new box for each row, because the previous word has already moved or scaled the last
        // one.
        Entity* m = box();
        apply(m, r.word, doubles(r.args));
        EXPECT_EQ(mesh(m).V, r.want) << r.word;
    }
    // A zero extent leaves the mesh as it was.
    Entity* flat = wrap(MSH::init({1, 2, 3, 1, 6, 9}, {}, -1, 3));
    // Both vertices have x = 1, so the width is 0 and 5 / 0 would give no usable factor. The word
    // is still expected to print nothing.
    apply(flat, "W", doubles({5}));
    EXPECT_EQ(mesh(flat).V, (std::vector<double>{1, 2, 3, 1, 6, 9}));
}

// One shared box is taken over all members and the same move or factor is applied to each, so
// their relative places are kept. The pair spans x from 0 to 12: C moves both by -6, W with 6
// scales both by 0.5, and NZX moves both by -12.
TEST_F(TransformOperations, GroupFormsMeasureTheWholeArray) {
    auto pair = [&] {
        Entity* a = wrap(MSH::init({0, -1, -1, 2, 1, 1}, {}, -1, 3));
        Entity* b = wrap(MSH::init({10, -1, -1, 12, 1, 1}, {}, -1, 3));
        return std::vector<Entity*>{a, b};
    };
    std::vector<Entity*> centred = pair();
    apply(generic_array(centred), "C");
    EXPECT_EQ(mesh(centred[0]).V, (std::vector<double>{-6, -1, -1, -4, 1, 1}));
    EXPECT_EQ(mesh(centred[1]).V, (std::vector<double>{4, -1, -1, 6, 1, 1}));
    std::vector<Entity*> sized = pair();
    apply(generic_array(sized), "W", doubles({6}));
    EXPECT_EQ(mesh(sized[0]).V, (std::vector<double>{0, -0.5, -0.5, 1, 0.5, 0.5}));
    EXPECT_EQ(mesh(sized[1]).V, (std::vector<double>{5, -0.5, -0.5, 6, 0.5, 0.5}));
    std::vector<Entity*> zeroed = pair();
    apply(generic_array(zeroed), "NZX");
    EXPECT_EQ(mesh(zeroed[1]).V, (std::vector<double>{-2, -1, -1, 0, 1, 1}));
    // A group of zero height is not resized.
    std::vector<Entity*> flat = {wrap(MSH::init({0, 1, 0, 2, 1, 0}, {}, -1, 3))};
    // Both vertices have y = 1, so the group's height is 0 and there is no factor to compute.
    apply(generic_array(flat), "H", doubles({4}));
    EXPECT_EQ(mesh(flat[0]).V, (std::vector<double>{0, 1, 0, 2, 1, 0}));
    // Outline groups.
    Entity* s1 = wrap(SHP::init({0, 0, 2, 0, 2, 2, 0, 2}, 2, 1, 1));
    Entity* s2 = wrap(SHP::init({10, 0, 12, 0, 12, 2, 10, 2}, 2, 1, 1));
    // The outlines span x from 0 to 12 together, so CX shifts both by -6 and leaves y alone.
    apply(generic_array({s1, s2}), "CX");
    EXPECT_EQ(shape(s1).V, (std::vector<double>{-6, 0, -4, 0, -4, 2, -6, 2}));
    // This works on the outlines as CX left them. The shared height is 2, so the factor is 0.5 and
    // the second outline's x range of 4 to 6 becomes 2 to 3.
    apply(generic_array({s1, s2}), "H", doubles({1}));
    EXPECT_EQ(shape(s2).V, (std::vector<double>{2, 0, 3, 0, 3, 1, 2, 1}));
}

// Covers outlines, which are two-dimensional: R words need no axis letter. Words applied in turn
// to the same entity build on each other's result.
TEST_F(TransformOperations, OutlineRotationsReflectionsAndResizes) {
    Entity* quarter = wrap(SHP::init({1, 0}, 2, 0, 0));
    apply(quarter, "R-90");
    EXPECT_EQ(shape(quarter).V, (std::vector<double>{0, 1}));
    // Undoes the quarter turn above. Both results are compared exactly, so neither turn may leave
    // a rounding residue.
    apply(quarter, "R-N90");
    EXPECT_EQ(shape(quarter).V, (std::vector<double>{1, 0}));
    Entity* pivoted = wrap(SHP::init({2, 0}, 2, 0, 0));
    // The arguments are the angle and then the pivot (1, 0). The point (2, 0) lies at (1, 0) from
    // the pivot, turns to (0, 1) and ends at (1, 1).
    apply(pivoted, "R", doubles({90, 1, 0}));
    expect_near(shape(pivoted).V, {1, 1}, "pivot");
    // IX negates x and reverses the point order: still counter-clockwise.
    Entity* square = wrap(SHP::init_with_indices({0, 0, 2, 0, 2, 1, 0, 1}, {10, 11, 12, 13}, 2, 1, 1));
    apply(square, "IX");
    EXPECT_EQ(shape(square).V, (std::vector<double>{0, 1, -2, 1, -2, 0, 0, 0}));
    // The expected order is that of tags lying on the segment from each point to the next. After
    // the reversal the first segment joins old points 3 and 2, which carried 12, while the closing
    // segment still joins the same two points and keeps 13.
    EXPECT_EQ(shape(square).G, (std::vector<std::int32_t>{12, 11, 10, 13}));
    EXPECT_EQ(shape(square).winding_sign, -1);
    // W(4) on a width of 2 doubles every coordinate.
    Entity* wide = wrap(SHP::init({0, 0, 2, 0, 2, 1, 0, 1}, 2, 1, 1));
    apply(wide, "W", doubles({4}));
    EXPECT_EQ(shape(wide).V, (std::vector<double>{0, 0, 4, 0, 4, 2, 0, 2}));
    // Letters again pair with arguments in order: 1 goes to y and 2 to x. The first point was
    // still at (0, 0) after the resize, so it ends at (2, 1).
    apply(wide, "TYX", doubles({1, 2}));
    EXPECT_EQ(shape(wide).V[0], 2.0);
    EXPECT_EQ(shape(wide).V[1], 1.0);
}

TEST_F(TransformOperations, FlipRestoresOnSecondCallAndRefusesCompoundOutlines) {
    SHP s = SHP::init_with_indices({0, 0, 1, 0, 1, 1, 0, 1}, {0, 1, 2, 3}, 2, 1, 1);
    // FLIP changes the shape in place, so the comparison after the second call needs its own copy.
    const SHP original = SHP::copy(s);
    SHP_TFORM::FLIP(s);
    // Three of the tags trade places and the last one stays, as in the IX case above.
    EXPECT_EQ(s.G, (std::vector<std::int32_t>{2, 1, 0, 3}));
    SHP_TFORM::FLIP(s);
    EXPECT_EQ(s.V, original.V);
    EXPECT_EQ(s.G, original.G);
    EXPECT_EQ(s.winding_sign, original.winding_sign);
    // The contour list is count-prefixed: one contour, of 3 points, with indices 0, 1, 2. Even
    // this single contour counts as compound, so FLIP prints its line and leaves points and
    // winding as they were.
    SHP compound = SHP::init_with_contours({0, 0, 1, 0, 1, 1}, {1, 3, 0, 1, 2}, 2, 1);
    const std::vector<std::string> lines = console_lines([&] { SHP_TFORM::FLIP(compound); });
    EXPECT_EQ(lines,
              std::vector<std::string>{"TODO : SHP.FLIP FUNCTION IS UNIMPLEMENTED! (FOR COMPOUND|COMPLEX SHAPES)"});
    EXPECT_EQ(compound.V, (std::vector<double>{0, 0, 1, 0, 1, 1}));
    EXPECT_EQ(compound.winding_sign, 1);
}

// Hue runs once round the colour wheel from 0 to 1, so 0.25 lies halfway between yellow and green
// and gives (0.5, 1, 0). Saturation 0 gives a grey of the given brightness. A hue below 0 gives
// the same as 0, a hue above 1 or NaN gives black, and a brightness of 2 gives the same as 1.
TEST_F(TransformOperations, HueSaturationBrightnessTable) {
    struct Row {
        double h, s, b, r, g, bl;
    };
    const std::vector<Row> rows = {
        {0, 1, 1, 1, 0, 0}, {0.25, 1, 1, 0.5, 1, 0},      {0.5, 1, 1, 0, 1, 1},           {2.0 / 3.0, 1, 1, 0, 0, 1},
        {1, 1, 1, 1, 0, 0}, {0.7, 0, 0.4, 0.4, 0.4, 0.4}, {0.5, 0.5, 0.8, 0.4, 0.8, 0.8}, {1.2, 1, 1, 0, 0, 0},
        {0, 1, 2, 1, 0, 0}, {-0.1, 1, 1, 1, 0, 0},        {std::nan(""), 1, 1, 0, 0, 0},
    };
    for (const Row& r : rows) {
        // The result comes back in the globals hsb_red, hsb_green and hsb_blue, so they must be
        // read before the next conversion overwrites them.
        MISC::hsb_to_rgb(r.h, r.s, r.b);
        EXPECT_NEAR(hsb_red, r.r, 1e-12) << r.h;
        EXPECT_NEAR(hsb_green, r.g, 1e-12) << r.h;
        EXPECT_NEAR(hsb_blue, r.bl, 1e-12) << r.h;
    }
}

// One RGB value makes a grey, and a missing alpha becomes 1. RGB components are stored as given,
// so 2 and -1 come back unchanged. A lone HSB value is the hue, with full saturation and
// brightness. An alpha word on a mesh that has no colours yet first fills them with the grey 0.75.
TEST_F(TransformOperations, ColourAndAlphaWordsOnMeshesAndOutlines) {
    struct Row {
        std::string word;
        std::vector<double> args, rgba;
    };
    const std::vector<Row> rows = {
        {"RGB", {0.5}, {0.5, 0.5, 0.5, 1}},
        {"RGBA", {1, 0, 0}, {1, 0, 0, 1}},
        {"RGB", {2, -1, 0, 0.5}, {2, -1, 0, 0.5}},
        {"HSBA", {0, 1, 1, 0.5}, {1, 0, 0, 0.5}},
        {"HSB", {0.5}, {0, 1, 1, 1}},
        {"HSB", {2, 1, 1}, {0, 0, 0, 1}},
        {"A", {0.25}, {0.75, 0.75, 0.75, 0.25}},
    };
    for (const Row& r : rows) {
        Entity* m = wrap(cube());
        apply(m, r.word, doubles(r.args));
        // Eight vertices with four values each. The size has to be certain before the loop below
        // indexes C.
        ASSERT_EQ(mesh(m).C.size(), 32u) << r.word;
        for (std::size_t k = 0; k < 32; ++k) EXPECT_NEAR(mesh(m).C[k], r.rgba[k % 4], 1e-12) << r.word;
    }
    // Alpha keeps the colours already there.
    Entity* red = wrap(cube());
    apply(red, "RGB", doubles({1, 0, 0}));
    // Runs after RGB has filled the colours, so just the fourth value of each vertex may change.
    apply(red, "ALPHA", doubles({0.5}));
    EXPECT_EQ(std::vector<double>(mesh(red).C.begin(), mesh(red).C.begin() + 4), (std::vector<double>{1, 0, 0, 0.5}));
    // Empty meshes stay empty.
    Entity* empty = wrap(MSH::init({}, {}, -1, -1));
    // With no vertices there is nothing to colour, and both words must still accept their
    // arguments without printing.
    apply(empty, "RGB", doubles({1, 0, 0}));
    apply(empty, "HSBA", doubles({0, 1, 1, 1}));
    EXPECT_TRUE(mesh(empty).C.empty());
    // Outlines.
    Entity* s = wrap(SHP::init({0, 0, 1, 0, 1, 1}, 2, 1, 1));
    apply(s, "RGB", doubles({0, 0, 1}));
    EXPECT_EQ(shape(s).C, (std::vector<double>{0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1}));
    // Hue 0 is red. It replaces the blue set above, and alpha is written again as 1.
    apply(s, "HSB", doubles({0}));
    EXPECT_EQ(shape(s).C, (std::vector<double>{1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1}));
    Entity* bare = wrap(SHP::init({0, 0, 1, 0, 1, 1}, 2, 1, 1));
    apply(bare, "A", doubles({0.5}));
    EXPECT_EQ(shape(bare).C,
              (std::vector<double>{0.75, 0.75, 0.75, 0.5, 0.75, 0.75, 0.75, 0.5, 0.75, 0.75, 0.75, 0.5}));
    SHP longer = SHP::init({0, 0, 1, 0}, 2, 0, 0);
    // Gives the outline 20 colour values where its two points need 8, to show that filling also
    // cuts a list that is too long.
    longer.C.assign(20, 0.1);
    SHP_TFORM::fill_colour(longer, 1, 1, 1, 1);
    EXPECT_EQ(longer.C.size(), 8u);
}

// Each name gets one number in the store, and the word writes that number to each face of a
// count-prefixed mesh. Using "top" on a second mesh finds the same number, so the next new name,
// "side", gets top + 1.
TEST_F(TransformOperations, IdentifierTagsPolygonMeshesAndRegistersNamesOnce) {
    const std::string trace = "ADORNING/ANNOTATING-MESH->(ADDING-IDENTIFIER...)[top];";
    Entity* first = wrap(cube());
    Entity* second = wrap(cube());
    Entity* triangles = wrap(MSH::init({0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, 2}, 3, 3));
    // Runs the word directly and returns what it printed, because ID writes a trace line on
    // success and apply would treat that as a failure.
    auto tag = [&](Entity* m, const std::string& name) {
        return console_lines([&] { TFORM::apply_transform_grammar(&root, m, "ID", {S(name)}); });
    };
    EXPECT_EQ(tag(first, "top"), std::vector<std::string>{trace});
    const int top = CORE::find_or_add_identifier(store, "top", false);
    // The later checks are built on this number, so the test stops here if the name was not found.
    ASSERT_GE(top, 0);
    EXPECT_EQ(mesh(first).K, std::vector<std::int32_t>(6, top));
    tag(second, "top");
    EXPECT_EQ(mesh(second).K, std::vector<std::int32_t>(6, top));
    // Tagging again overwrites the earlier face tags: the second mesh no longer carries the number
    // of "top".
    tag(second, "side");
    EXPECT_EQ(mesh(second).K, std::vector<std::int32_t>(6, top + 1));
    EXPECT_EQ(tag(triangles, "bottom"),
              std::vector<std::string>{"ADORNING/ANNOTATING-MESH->(ADDING-IDENTIFIER...)[bottom];"});
    // This mesh is a plain triangle list without per-face sizes. It gets the trace line but no
    // face tags.
    EXPECT_TRUE(mesh(triangles).K.empty());
    EXPECT_EQ(CORE::find_or_add_identifier(store, "bottom", false), top + 2);
}

TEST_F(TransformOperations, AlphaOfSelectedFacesNeedsOneTagPerFace) {
    // Two quads side by side sharing no vertex: tags 3 and 5.
    MSH quads = MSH::init({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 5, 0, 0, 6, 0, 0, 6, 1, 0, 5, 1, 0},
                          {0, 1, 2, 3, 4, 5, 6, 7}, 4, 3);
    // One tag per face, in face order: the first quad has 3 and the second 5.
    quads.K = {3, 5};
    // The mesh starts without colours, so the call first gives each vertex the grey 0.75 with
    // alpha 1, then sets 0.5 on the corners of the faces tagged 5. As the quads share no vertex,
    // the alpha cannot spread to the other face.
    MSH_TFORM::set_alpha_selected_faces(quads, {5}, 0.5);
    ASSERT_EQ(quads.C.size(), 32u);
    for (std::size_t v = 0; v < 8; ++v) {
        EXPECT_EQ(quads.C[4 * v], 0.75);
        EXPECT_EQ(quads.C[4 * v + 3], v < 4 ? 1.0 : 0.5) << v;
    }
    MSH wrong = MSH::copy(quads);
    // One tag for two faces does not say which face it belongs to, so the call must do nothing.
    // Clearing the colours next makes any write show up, since even the default grey would leave C
    // filled.
    wrong.K = {5};
    wrong.C.clear();
    MSH_TFORM::set_alpha_selected_faces(wrong, {5}, 0.25);
    EXPECT_TRUE(wrong.C.empty());
}

TEST_F(TransformOperations, ZeroingMovesOnlyTheFirstThreeComponents) {
    // Two vertices with four components. The minimum (1, 2, 3) is subtracted from the first three,
    // and the fourth values 7 and 8 stay.
    MSH four = MSH::init({1, 2, 3, 7, 4, 6, 9, 8}, {}, -1, 4);
    MSH_TFORM::move_min_to_origin(four, true, true, true);
    EXPECT_EQ(four.V, (std::vector<double>{0, 0, 0, 7, 3, 4, 6, 8}));
    // The stored bounds still describe the position before the move.
    EXPECT_EQ(four.bounds[0], 1.0);
    // With two components the request to move z has nothing to act on. The maximum (4, 6) is
    // subtracted, which puts the second point at the origin.
    MSH flat = MSH::init({1, 2, 4, 6}, {}, -1, 2);
    MSH_TFORM::move_max_to_origin(flat, true, true, true);
    EXPECT_EQ(flat.V, (std::vector<double>{-3, -4, 0, 0}));
    MSH empty = MSH::init({}, {}, -1, 3);
    MSH_TFORM::move_min_to_origin(empty, true, true, true);
    EXPECT_TRUE(empty.V.empty());
}

// ---- fragment views ----

// Two unit cubes: faces 0-5 (at the origin) tagged 1, faces 6-11 (at x = 10)
// tagged 2; a view selecting tag 2 must leave the first cube bit-identical.
class FragmentViews : public TransformOperations {
protected:
    // The host holds the coordinates, colours and indices of both cubes. The view has no vertices
    // of its own, just the tag it selects and a pointer to the host, so words applied to the view
    // show up in the host.
    Entity* host = nullptr;
    Entity* view = nullptr;
    // A separate copy of the host as it was before any word, for comparing the part that must not
    // change.
    MSH untouched;

    // Builds host, view and copy from scratch. The table tests call it again for each row, so a
    // row never starts from a host that an earlier word has changed.
    void SetUp() override {
        TransformOperations::SetUp();
        std::vector<double> V;
        std::vector<std::int32_t> quads;
        add_cube(V, quads, 0, 0, 0);
        add_cube(V, quads, 10, 0, 0);
        MSH both = quad_polygons(std::move(V), quads);
        both.K = {1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2};
        MSH::set_colour(both, 0.2, 0.3, 0.4, 1.0);
        // Comes before the view is built: the view's pointer must refer to the mesh inside the
        // store, not to the local one that is moved from here.
        host = wrap(std::move(both));
        MSH part = MSH::init({}, {}, -1, 3);
        // On the view, K lists the tags to select and not one tag per face as on the host.
        part.K = {2};
        part.host = &mesh(host);
        view = wrap(std::move(part));
        untouched = MSH::copy(mesh(host));
    }
    // The first cube's coordinates, colours and index runs are as they were.
    void expect_first_cube_unchanged(const std::string& label) {
        const MSH& h = mesh(host);
        // The first cube owns 8 x 3 = 24 coordinates, 8 x 4 = 32 colour values and, after the
        // count and 12 sizes, the first 24 corner indices. That is why the index comparison covers
        // 13 + 24 = 37 entries.
        EXPECT_TRUE(std::equal(h.V.begin(), h.V.begin() + 24, untouched.V.begin())) << label;
        EXPECT_TRUE(std::equal(h.C.begin(), h.C.begin() + 32, untouched.C.begin())) << label;
        EXPECT_TRUE(std::equal(h.I.begin(), h.I.begin() + 13 + 24, untouched.I.begin())) << label;
        EXPECT_TRUE(mesh(view).V.empty()) << label;
    }
    std::vector<double> second_cube() const {
        return std::vector<double>(mesh(host).V.begin() + 24, mesh(host).V.end());
    }
    // Bounds of the second cube: min x, y, z, max x, y, z.
    std::vector<double> second_bounds() const {
        OBJ b;
        // Measured afresh from the coordinates, because the bounds stored in a mesh can still
        // describe its place before a move.
        OBJ::compute_bounds(second_cube(), 3, b);
        return {b.bounds[0], b.bounds[1], b.bounds[2], b.bounds[3], b.bounds[4], b.bounds[5]};
    }
};

// Measures the selected cube alone, which spans 10 to 11 in x, and not the host's full width of
// 11. W with 2 therefore means a factor of 2, and since scaling is about the origin the cube ends
// at 20 to 22. C moves its centre from 10.5 to 0.
TEST_F(FragmentViews, AlignmentAndResizesMeasureTheSelectedHostFaces) {
    struct Row {
        std::string word;
        std::vector<double> args, bounds;
    };
    const std::vector<Row> rows = {
        {"C", {}, {-0.5, -0.5, -0.5, 0.5, 0.5, 0.5}},
        {"Z", {}, {0, 0, 0, 1, 1, 1}},
        {"NZX", {}, {-1, 0, 0, 0, 1, 1}},
        {"W", {2}, {20, 0, 0, 22, 2, 2}},
        {"H", {3}, {30, 0, 0, 33, 3, 3}},
        {"D", {0.5}, {5, 0, 0, 5.5, 0.5, 0.5}},
        {"TX", {5}, {15, 0, 0, 16, 1, 1}},
        {"T", {1, 2, 3}, {11, 2, 3, 12, 3, 4}},
        {"SY", {2}, {10, 0, 0, 11, 2, 1}},
        {"S", {2}, {20, 0, 0, 22, 2, 2}},
    };
    for (const Row& r : rows) {
        SetUp();
        apply(view, r.word, doubles(r.args));
        EXPECT_EQ(second_bounds(), r.bounds) << r.word;
        expect_first_cube_unchanged(r.word);
    }
}

TEST_F(FragmentViews, ReflectionsReverseTheSelectedHostFacesOnly) {
    struct Row {
        std::string word;
        bool reversed;
    };
    // Checks one axis, three axes and two axes: the odd counts must reverse the selected faces and
    // the even one must not.
    for (const Row& r : std::vector<Row>{{"IX", true}, {"I", true}, {"IXY", false}}) {
        SetUp();
        apply(view, r.word);
        expect_first_cube_unchanged(r.word);
        // The cube still has volume 1 after its move to negative x, since a closed mesh gives the
        // same volume anywhere. A value of -1 would mean the faces were not reversed.
        EXPECT_DOUBLE_EQ(signed_volume(mesh(host), 2), 1.0) << r.word;
        EXPECT_DOUBLE_EQ(signed_volume(mesh(host), 1), 1.0) << r.word;
        // Entry 37 is the first corner index of the second cube: 1 count, 12 sizes and the first
        // cube's 24 corners come before it.
        const bool same = std::equal(mesh(host).I.begin() + 37, mesh(host).I.end(), untouched.I.begin() + 37);
        EXPECT_EQ(same, !r.reversed) << r.word;
    }
}

TEST_F(FragmentViews, ColourAlphaAndGroupsGoThroughTheHost) {
    apply(view, "RGB", doubles({1, 0, 0}));
    expect_first_cube_unchanged("RGB");
    // Value 32 begins the colour of vertex 8, the first vertex of the selected cube.
    EXPECT_EQ(std::vector<double>(mesh(host).C.begin() + 32, mesh(host).C.begin() + 36),
              (std::vector<double>{1, 0, 0, 1}));
    apply(view, "A", doubles({0.5}));
    expect_first_cube_unchanged("A");
    EXPECT_EQ(mesh(host).C.back(), 0.5);
    apply(view, "HSB", doubles({0.5}));
    // Values 60 to 63 are the last vertex. HSB with one value also writes alpha 1, replacing the
    // 0.5 set just before.
    EXPECT_EQ(std::vector<double>(mesh(host).C.begin() + 60, mesh(host).C.end()), (std::vector<double>{0, 1, 1, 1}));
    expect_first_cube_unchanged("HSB");
    // A group of the view and a stand-alone mesh is measured over both.
    Entity* other = wrap(MSH::init({0, 0, 0, 2, 1, 1}, {}, -1, 3));
    // The mesh covers x from 0 to 2 and the selected cube 10 to 11. The shared centre is 5.5, so
    // both move by -5.5 in x and by -0.5 in y and z.
    apply(generic_array({view, other}), "C");
    expect_first_cube_unchanged("group C");
    EXPECT_EQ(second_bounds(), (std::vector<double>{4.5, -0.5, -0.5, 5.5, 0.5, 0.5}));
    EXPECT_EQ(mesh(other).V, (std::vector<double>{-5.5, -0.5, -0.5, -3.5, 0.5, 0.5}));
    // The shared width is still 11 after the centring, so 5.5 gives a factor of 0.5.
    apply(generic_array({view, other}), "W", doubles({5.5}));
    expect_first_cube_unchanged("group W");
    EXPECT_EQ(mesh(other).V[0], -5.5 * 0.5);
    // Rotations act on the view's own (empty) vertex list.
    const std::vector<double> before = mesh(host).V;
    apply(view, "RZ", doubles({90}));
    apply(view, "Q", doubles({0, 0, 0, 1}));
    EXPECT_EQ(mesh(host).V, before);
}

}  // namespace

namespace {

// A negative determinant mirrors the mesh: its faces are reversed as a
// reflection's are, so closed meshes stay outward; a positive one (two
// negative factors, a rotation) and a flattening leave the faces as they are.
TEST_F(TransformOperations, MirroringScalesMatricesAndResizesKeepMeshesFacingOutwards) {
    struct Row {
        std::string word;
        std::vector<double> args;
        double volume;
        bool reversed;
    };
    // The sign of the determinant decides. S with -1 negates three axes and reverses, while SXY
    // with -1 negates two and does not. In the second 4 x 4 matrix only w is -1, but dividing by
    // it negates x, y and z. W with -2 on a width of 1 is a factor of -2, giving volume 8 and a
    // reversal.
    const std::vector<Row> rows = {
        {"S", {-1}, 1, true},
        {"SX", {-2}, 2, true},
        {"S", {-1, 1, 1}, 1, true},
        {"S", {1, -1, -1}, 1, false},
        {"SXY", {-1}, 1, false},
        {"SXYZ", {-1}, 1, true},
        {"S", {0}, 0, false},
        {"MM", {-1, 0, 0, 0, 1, 0, 0, 0, 1}, 1, true},
        {"MM", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1}, 1, true},
        {"MM", {0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, 1, false},
        {"W", {-2}, 8, true},
        {"D", {3}, 27, false},
    };
    for (const Row& r : rows) {
        Entity* m = wrap(cube());
        const std::vector<std::int32_t> before = mesh(m).I;
        apply(m, r.word, doubles(r.args));
        // The expected volumes are not negative, so this checks the size and the facing together:
        // a mirrored mesh whose faces were left alone would give the negative value.
        EXPECT_NEAR(signed_volume(mesh(m)), r.volume, 1e-12) << r.word;
        EXPECT_EQ(mesh(m).I != before, r.reversed) << r.word;
    }
}

TEST_F(TransformOperations, MirroringGroupResizeReversesEveryMember) {
    Entity* a = wrap(cube());
    Entity* b = wrap(cube(3, 0, 0));
    // The cubes span x from 0 to 4, so the factor is -8 / 4 = -2. Each volume becomes 8, and it
    // stays positive only if both members are reversed.
    apply(generic_array({a, b}), "W", doubles({-8}));
    EXPECT_NEAR(signed_volume(mesh(a)), 8.0, 1e-12);
    EXPECT_NEAR(signed_volume(mesh(b)), 8.0, 1e-12);
}

// A non-finite argument is refused with the failure line; the mesh stays as it was.
TEST_F(TransformOperations, NonFiniteArgumentsAreRefusedAndTheTargetKept) {
    const double nan = std::nan("");
    const double inf = HUGE_VAL;
    // Puts NaN or an infinity into translations, scales, rotations, resizes, colours and matrices,
    // both as the sole argument and among finite ones.
    const std::vector<std::pair<std::string, std::vector<double>>> calls = {
        {"TX", {nan}},
        {"S", {inf}},
        {"RZ", {nan}},
        {"S", {1, nan, 1}},
        {"W", {-inf}},
        {"RGB", {nan, 0, 0}},
        {"MM", {1, 0, 0, 0, 1, 0, 0, 0, inf}},
    };
    for (const auto& [word, args] : calls) {
        Entity* m = wrap(cube());
        // Gives the mesh colours to lose, so that a partly applied RGB call would be caught by the
        // comparison of C.
        MSH::set_colour(mesh(m), 0.5, 0.5, 0.5, 1.0);
        const MSH before = MSH::copy(mesh(m));
        const std::vector<Entity*> arguments = doubles(args);
        const std::vector<std::string> lines =
            console_lines([&] { TFORM::apply_transform_grammar(&root, m, word, arguments); });
        // Must hold before lines[0] is read below. It also rules out a second message for the same
        // refusal.
        ASSERT_EQ(lines.size(), 1u) << word;
        // Compares just the start of the line, because what follows depends on the word.
        EXPECT_TRUE(lines[0].starts_with("%    > ERROR : [ FAILED TO APPLY TRANSFORM-GRAMMAR OPERATION ")) << lines[0];
        EXPECT_EQ(mesh(m).V, before.V) << word;
        EXPECT_EQ(mesh(m).I, before.I) << word;
        EXPECT_EQ(mesh(m).C, before.C) << word;
    }
}

TEST_F(FragmentViews, MirroringScaleReversesTheSelectedHostFacesOnly) {
    // One negated axis mirrors the selected cube to x from -11 to -10, so its faces must be
    // reversed while the first cube's corner order stays.
    apply(view, "SX", doubles({-1}));
    expect_first_cube_unchanged("SX");
    EXPECT_DOUBLE_EQ(signed_volume(mesh(host), 2), 1.0);
    EXPECT_DOUBLE_EQ(signed_volume(mesh(host), 1), 1.0);
}

}  // namespace
