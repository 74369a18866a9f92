// The repeat members: the mode stage, linear, grid, ring, spiral, general
// instance and butterfly patterns on meshes and numeric arrays, with their
// console lines.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "builtins/members/repeats.h"
#include "core/msh_orient.h"
#include "csg/csg_fixtures.h"
#include "interpreter/marshalling.h"
#include "interpreter/typesafe_blocks.h"
#include "members_support.h"

namespace {

using members_test::Bench;
using members_test::error_line;
using members_test::failure_line;
using members_test::mesh_of;

using Point = std::array<double, 3>;

// Sets the three rotation signs for one test and restores them.
class Signs {
public:
    // The initialiser list runs before the body, so saved_ holds the signs from before this object
    // existed. Moving the save into the body after the assignments would make the destructor
    // restore the test's own values.
    Signs(std::int32_t x, std::int32_t y, std::int32_t z)
        : saved_{kernel_settings.rotation_sign_x, kernel_settings.rotation_sign_y, kernel_settings.rotation_sign_z} {
        kernel_settings.rotation_sign_x = x;
        kernel_settings.rotation_sign_y = y;
        kernel_settings.rotation_sign_z = z;
    }
    // Restoring in the destructor also covers a failed ASSERT, which returns from the test early.
    // Without it the changed signs would leak into later tests, since kernel_settings is shared by
    // the whole process.
    ~Signs() {
        kernel_settings.rotation_sign_x = saved_[0];
        kernel_settings.rotation_sign_y = saved_[1];
        kernel_settings.rotation_sign_z = saved_[2];
    }
    // A copy would write the saved signs back a second time when it is destroyed, possibly over a
    // newer setting.
    Signs(const Signs&) = delete;
    Signs& operator=(const Signs&) = delete;

private:
    std::int32_t saved_[3];
};

// A unit cube centred at the point.
MSH cube_at(double x, double y, double z) { return CSGTEST::box(x - 0.5, y - 0.5, z - 0.5, x + 0.5, y + 0.5, z + 0.5); }

// Averages the vertices, which equals the middle for the symmetric boxes used here but is not a
// centre of volume in general. It reads V in steps of three, so it suits 3-D meshes only, and a
// mesh without vertices would give 0/0, that is NaN.
Point centre(const MSH& m) {
    Point c{0, 0, 0};
    const std::size_t n = m.V.size() / 3;
    for (std::size_t v = 0; v < n; ++v) {
        for (int k = 0; k < 3; ++k) c[static_cast<std::size_t>(k)] += m.V[3 * v + static_cast<std::size_t>(k)];
    }
    for (double& x : c) x /= static_cast<double>(n);
    return c;
}

// The meshes of a VECTOR result, in order.
std::vector<const MSH*> meshes_of(const Entity* array) {
    // The pointers refer to meshes still owned by the result's entities; nothing is copied. A
    // value that is no array gives an empty list, so a refused call shows up as a wrong count in
    // the caller's size check.
    std::vector<const MSH*> out;
    const ARY* a = array_value(array);
    if (a == nullptr) return out;
    for (const Entity* e : *ARY::elements(*a)) out.push_back(&mesh_of(e));
    return out;
}

// Keeps the order of the array, because the tests check the order of the copies as well as their
// places.
std::vector<Point> centres(const Entity* vector_result) {
    std::vector<Point> out;
    for (const MSH* m : meshes_of(vector_result)) out.push_back(centre(*m));
    return out;
}

// The size check comes first because the loop indexes both lists by got.size(). ASSERT_EQ returns
// from this helper only, so the calling test carries on after a mismatch.
void expect_points(const std::vector<Point>& got, const std::vector<Point>& want, const std::string& what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t i = 0; i < got.size(); ++i) {
        for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(got[i][k], want[i][k], 1e-9) << what << " copy " << i;
    }
}

// Flat counterpart of expect_points for number lists and raw vertex data, with the same tolerance
// of 1e-9 and the same early return on a size mismatch.
void expect_values(const std::vector<double>& got, const std::vector<double>& want, const std::string& what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-9) << what << " value " << i;
}

// The distinct operand numbers of a merged result, in first-seen order.
std::vector<std::int32_t> operand_runs(const MSH& m) {
    // Only neighbouring duplicates are dropped: O = 0,0,1,1,0 would give {0, 1, 0}. An expected
    // {0, 1, 2} therefore also proves that the entries of each copy lie together and in copy
    // order.
    std::vector<std::int32_t> runs;
    for (std::int32_t o : m.O) {
        if (runs.empty() || runs.back() != o) runs.push_back(o);
    }
    return runs;
}

// Runs the numeric-array cases through script source, while Bench calls a member directly on an
// entity. The script's variables are then looked up by name.
struct ScriptBench {
    TESTSUPPORT::ScriptRun run;
    explicit ScriptBench(const std::string& script) : run(script) {}
    // A missing variable, a value that is no array and an array without elements all come back as
    // an empty list. A test that expects empty() cannot tell these apart.
    std::vector<double> doubles(const std::string& name) {
        Entity* e = run.variable(name);
        if (e == nullptr || array_value(e) == nullptr) return {};
        return CORE::array_to_doubles(run.frame(), *array_value(e));
    }
    // Gives access to the array itself, for checks on typesafe and element_type that the converted
    // doubles cannot show.
    const ARY* array(const std::string& name) { return array_value(run.variable(name)); }
};

// ---- the mode stage and the linear pattern ----

TEST(LinearRepeats, OneCopyInEveryModeAndTheAxisStep) {
    Bench b;
    Entity* cube = b.mesh(cube_at(0, 0, 0));
    // The bare word is the AUTO mode, F- the FAST one and U- the UNION one. With a count of 1
    // there is nothing to combine, so all three must return the target's vertices unchanged.
    for (const char* word : {"L-X", "F-L-X", "U-L-X"}) {
        std::string printed;
        Entity* r = b.call(cube, word, {b.integer(1), CORE::make_double_entity(b.run.frame(), 5.0)}, &printed);
        ASSERT_NE(r, nullptr) << word;
        ASSERT_EQ(r->type, ET::MSH);
        EXPECT_EQ(mesh_of(r).V, mesh_of(cube).V) << word;
        // The result must hold a value of its own; sharing the target's would let a later change
        // to one show in the other.
        EXPECT_NE(r->value, cube->value);
        EXPECT_EQ(printed, "") << word;
    }
    // The VECTOR mode returns an array even for a single copy, so callers can treat its result
    // alike for every count.
    Entity* v = b.call(cube, "V-L-X", {b.integer(1), CORE::make_double_entity(b.run.frame(), 5.0)});
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(meshes_of(v).size(), 1u);

    // Steps along each axis and by a vector, in copy order.
    const struct {
        const char* word;
        // The arguments after the count: one step for a single-axis suffix, or three steps in x,
        // y, z order for no suffix or XYZ.
        std::vector<double> args;
        std::vector<Point> want;
    } cases[] = {
        {"V-L-X", {2.0}, {{0, 0, 0}, {2, 0, 0}, {4, 0, 0}}},
        {"V-LINEAR-Y", {-1.5}, {{0, 0, 0}, {0, -1.5, 0}, {0, -3, 0}}},
        {"VECTOR-L-Z", {1.0}, {{0, 0, 0}, {0, 0, 1}, {0, 0, 2}}},
        {"V-L", {1.0, 0.5, 0.0}, {{0, 0, 0}, {1, 0.5, 0}, {2, 1, 0}}},
        {"V-L-XYZ", {0.0, 1.0, 2.0}, {{0, 0, 0}, {0, 1, 2}, {0, 2, 4}}},
    };
    for (const auto& c : cases) {
        // The count has to be an INT entity and comes first; the steps follow as DBL entities.
        std::vector<Entity*> args = {b.integer(3)};
        for (double d : c.args) args.push_back(CORE::make_double_entity(b.run.frame(), d));
        // The cube is centred at the origin, so the centre of copy i is simply i times the step.
        // For L-X with 2.0 that gives x = 0, 2, 4, the first copy staying in place.
        expect_points(centres(b.call(cube, c.word, args)), c.want, c.word);
    }
}

TEST(LinearRepeats, CountZeroAndRefusedFormsPrintTheirLines) {
    Bench b;
    Entity* cube = b.mesh(cube_at(0, 0, 0));
    Entity* one = CORE::make_double_entity(b.run.frame(), 1.0);

    // Count zero: the empty mesh without a line, the suffix not examined.
    for (std::vector<Entity*> args :
         {std::vector<Entity*>{b.integer(0), one}, std::vector<Entity*>{b.integer(0), one, one, one}}) {
        std::string printed;
        // The plain word L has no axis, which a count of 3 further down is refused for. Here zero
        // is answered before the suffix is looked at, with one step or with three.
        Entity* r = b.call(cube, "L", args, &printed);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(printed, "");
        EXPECT_TRUE(mesh_of(r).V.empty());
        EXPECT_EQ(mesh_of(r).I, std::vector<std::int32_t>{0});
        EXPECT_EQ(mesh_of(r).T, 0);
        EXPECT_EQ(mesh_of(r).D, 3);
    }
    // In the VECTOR mode a zero count gives an array holding one empty mesh, not an array without
    // elements.
    const std::vector<const MSH*> zero = meshes_of(b.call(cube, "V-L", {b.integer(0), one}));
    ASSERT_EQ(zero.size(), 1u);
    EXPECT_TRUE(zero[0]->V.empty());

    // Shared start of the second line of both refusals below; each adds its own echo of the
    // supplied arguments.
    const std::string invalid =
        "INVALID-ARGUMENTS TO L : AUTO-LINEAR FUNCTION INVOCATION -> EXPECTED: (1 INT + 1 DBL) OR (1 INT + 3 DBLs)";
    std::string printed;
    // One step needs one axis letter, and L names none, hence the empty quotes at the end of the
    // first line. The order of the report is the reason, then the accepted forms, then the failure
    // line.
    EXPECT_EQ(b.call(cube, "L", {b.integer(3), one}, &printed), nullptr);
    EXPECT_EQ(
        printed,
        error_line("INVALID-AXIS-SPECIFIER FOR L : AUTO-LINEAR OPERATION ON MSH-TYPE-ENTITY -> L(I:3,D:1.0) -> ''") +
            error_line(invalid + " -> SUPPLIED: (I,D) -> L(3,1.0)") + failure_line("L : AUTO-LINEAR"));
    // A negative count is reported as a cardinality issue although two arguments is an accepted
    // number: the value is refused, not the argument count. The exact comparison also relies on
    // each call replacing the contents of printed.
    EXPECT_EQ(b.call(cube, "L", {b.integer(-2), one}, &printed), nullptr);
    EXPECT_EQ(printed,
              error_line("CARDINALITY-ISSUE RESOLVING L : AUTO-LINEAR OVERLOAD -> EXPECTED: (2|4) -> SUPPLIED: 2") +
                  error_line(invalid + " -> SUPPLIED: (I,D) -> L(-2,1.0)") + failure_line("L : AUTO-LINEAR"));
    // Whole DBL and LNG counts are refused like any wrong argument.
    for (Entity* count : {CORE::make_double_entity(b.run.frame(), 3.0), CORE::make_long_entity(b.run.frame(), 3)}) {
        EXPECT_EQ(b.call(cube, "L-X", {count, one}, &printed), nullptr);
        // The count's type is strict: neither 3.0 nor a LNG 3 is converted to INT, even though no
        // digits would be lost.
        EXPECT_NE(printed.find("CARDINALITY-ISSUE"), std::string::npos);
    }
    // The four-argument form refuses a single-axis suffix.
    EXPECT_EQ(b.call(cube, "L-X", {b.integer(2), one, one, one}, &printed), nullptr);
    // Three steps already name all axes, so a suffix of X alone contradicts them.
    EXPECT_NE(printed.find("INVALID-AXIS-SPECIFIER"), std::string::npos);

    // An empty target, and shapes.
    Entity* empty = b.mesh(MSH::init({}, {}, 0, 3));
    EXPECT_EQ(b.call(empty, "L-X", {b.integer(2), one}, &printed), nullptr);
    // With position 0, rfind can match only at the very start, so a result of 0 means that printed
    // begins with the text. The expected line is cut to 40 characters, and the echo of the call
    // after it is left unchecked.
    EXPECT_EQ(printed.rfind(error_line("EMPTY-INPUT-TARGET-ENTITY FOR ").substr(0, 40), 0), 0u) << printed;
    EXPECT_NE(printed.find(failure_line("L : AUTO-LINEAR")), std::string::npos);
    Entity* shape = b.shape(SHP::init({0, 0, 1, 0, 0, 1}, 2, 1, 1));
    EXPECT_EQ(b.call(shape, "L-X", {b.integer(2), one}, &printed), nullptr);
    // All that follows the first newline must be the failure line, which proves that exactly one
    // line stands before it.
    EXPECT_EQ(printed.substr(printed.find('\n') + 1), failure_line("L : AUTO-LINEAR"));
    EXPECT_NE(printed.find("2D-INSTANCING IS NOT CURRENTLY SUPPORTED"), std::string::npos);
}

TEST(LinearRepeats, FastNumbersOperandsAndAutoEqualsUnion) {
    Bench b;
    Entity* cube = b.mesh(cube_at(0, 0, 0));
    Entity* half = CORE::make_double_entity(b.run.frame(), 0.5);
    Entity* fast = b.call(cube, "F-L-X", {b.integer(3), half});
    ASSERT_NE(fast, nullptr);
    // A box has 6 faces, so 18 means that all three cubes were kept whole although neighbours
    // overlap by half. FAST joins the copies without cutting them.
    EXPECT_EQ(MSH::face_count(mesh_of(fast)), 18);
    // Every copy carries its own operand number, counted from 0 in copy order.
    EXPECT_EQ(operand_runs(mesh_of(fast)), (std::vector<std::int32_t>{0, 1, 2}));

    // What AUTO does depends on the mesh mode, so the mode is fixed before comparing it with
    // UNION.
    members_test::MeshMode basic(MESH_MODE_BASIC);
    Entity* automatic = b.call(cube, "L-X", {b.integer(3), half});
    Entity* united = b.call(cube, "U-L-X", {b.integer(3), half});
    ASSERT_NE(automatic, nullptr);
    ASSERT_NE(united, nullptr);
    // Vertices and indices are compared exactly, without a tolerance: in this mode AUTO has to
    // give the very result of UNION, not just an equal solid.
    EXPECT_EQ(mesh_of(automatic).V, mesh_of(united).V);
    EXPECT_EQ(mesh_of(automatic).I, mesh_of(united).I);
    // Cubes at x = 0, 0.5 and 1 cover x from -0.5 to 1.5, which gives 2 x 1 x 1 = 2.0. Leaving the
    // overlaps in would add up to 3.0.
    EXPECT_NEAR(CSGTEST::volume(mesh_of(automatic)), 2.0, 1e-9);
    EXPECT_EQ(CSGTEST::closed_and_oriented(mesh_of(automatic)), "");

    // In the UNION mesh mode AUTO merges without clipping.
    members_test::MeshMode merge_only(MESH_MODE_UNION);
    Entity* merged = b.call(cube, "L-X", {b.integer(3), half});
    ASSERT_NE(merged, nullptr);
    // The same 18 faces as the FAST result, so the overlapping parts are still there.
    EXPECT_EQ(MSH::face_count(mesh_of(merged)), 18);

    // A 2-D mesh ignores the Z step: three coincident copies.
    Entity* flat = b.mesh(MSH::init({0, 0, 1, 0, 0, 1}, {0, 1, 2}, 3, 2));
    Entity* flat_copies = b.call(flat, "V-L-Z", {b.integer(3), CORE::make_double_entity(b.run.frame(), 2.0)});
    for (const MSH* m : meshes_of(flat_copies)) EXPECT_EQ(m->V, mesh_of(flat).V);
}

TEST(LinearRepeats, NumericArrays) {
    // Letters with an axis suffix or DBL steps treat the values as points; the others treat the
    // array as one block, optionally with a step array, a start and a stride. D{...} and I{...}
    // make typesafe arrays, plain braces generic ones.
    ScriptBench s(
        "P = D{0.0, 0.0, 0.0, 1.0, 0.0, 0.0};\n"
        "Q = {0.0, 0.0, 0.0, 1.0, 0.0, 0.0};\n"
        "A = P.L_Y(3, 2.0);\n"
        "B = Q.L_Y(3, 2.0);\n"
        "C = {1, 2}.L(3);\n"
        "E = I{10, 20, 30}.L(3, I{1});\n"
        "F = {0, 0, 0, 0}.L(2, {1, 2});\n"
        "G = D{1.0, 2.0}.L(2, I{1});\n"
        "H = {0, 0, 0, 0, 0, 0}.L(2, {5}, 1, 3);\n"
        "J = {0, 0, 0, 0, 0, 0}.L(2, {5}, 9, 3);\n"
        "K = D{1.0, 2.0, 3.0, 4.0, 5.0}.L_X(2, 1.0);\n"
        "M = D{1.0, 2.0, 3.0}.L(2, 1.0, 1.0);\n"
        "N = {1, 2}.L(0);\n"
        "O = I{1, 2, 3}.L_X(2, 1.0);\n"
        "R = D{1.0, 2.0}.L(2, 1.0, 1.0);\n"
        "S = {1, 2, 3}.L(2, {1}, 0, 0);\n"
        "T = L{1, 2}.L(2);\n"
        "U = {1.0, 2.0}.L(-3);\n");
    // P holds two points, and copy i adds 2.0 times i to each y. The copies follow one another, so
    // y is 0, 0, then 2, 2, then 4, 4.
    const std::vector<double> eighteen = {0, 0, 0, 1, 0, 0, 0, 2, 0, 1, 2, 0, 0, 4, 0, 1, 4, 0};
    expect_values(s.doubles("A"), eighteen, "typesafe points");
    ASSERT_NE(s.array("A"), nullptr);
    // The kind of storage follows the source: A stays typesafe DBL, while B, made from the same
    // numbers in plain braces, stays generic.
    EXPECT_EQ(s.array("A")->typesafe, 1);
    EXPECT_EQ(s.array("A")->element_type, ET::DBL);
    expect_values(s.doubles("B"), eighteen, "generic points");
    EXPECT_EQ(s.array("B")->typesafe, 0);
    EXPECT_EQ(ARY::elements(*s.array("B"))->front()->type, ET::DBL);

    // Without a step the block is repeated as it is, and the elements remain INT instead of
    // turning into DBL.
    expect_values(s.doubles("C"), {1, 2, 1, 2, 1, 2}, "repeat");
    EXPECT_EQ(ARY::elements(*s.array("C"))->front()->type, ET::INT);
    // Copy i adds i times the step to every value: 10 becomes 10, 11, 12. The single step value
    // serves all three elements.
    expect_values(s.doubles("E"), {10, 20, 30, 11, 21, 31, 12, 22, 32}, "step array");
    EXPECT_EQ(s.array("E")->typesafe, 1);
    EXPECT_EQ(s.array("E")->element_type, ET::INT);
    // The step {1, 2} is shorter than the block of four, so it starts again at the third element:
    // 1, 2, 1, 2.
    expect_values(s.doubles("F"), {0, 0, 0, 0, 1, 2, 1, 2}, "cycled step");
    // Start 1 and stride 3 put windows at elements 1 and 4 of the block. The second copy gets 5 at
    // those two places and the first copy, with a factor of 0, nothing.
    expect_values(s.doubles("H"), {0, 0, 0, 0, 0, 0, 0, 5, 0, 0, 5, 0}, "windows");
    // Start 9 lies beyond the six elements. That is no error: both copies are made and no step is
    // added.
    expect_values(s.doubles("J"), {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "start past the last window");
    // Two DBL steps select points in the plane, so (1, 2) moves by (1, 1) to (2, 3).
    expect_values(s.doubles("R"), {1, 2, 2, 3}, "plane points");
    // Null: type mismatch, unsuitable counts, count zero or negative, typesafe
    // integers in the point forms, a stride below 1, a LNG repeat.
    for (const char* name : {"G", "K", "M", "N", "O", "S", "T", "U"}) {
        // G is the type mismatch; K has five values for triples and M three for pairs; N and U
        // have the bad counts, O the integers, S the stride, T the LNG. Unlike a mesh, an array
        // with count zero gives no empty result. Null may be a missing variable or one without a
        // value.
        EXPECT_EQ(s.run.variable(name) == nullptr || s.run.variable(name)->value == nullptr, true) << name;
    }
}

// ---- grid ----

TEST(GridRepeats, LatticeOrderAndSuffixes) {
    Bench b;
    Entity* cube = b.mesh(cube_at(0, 0, 0));
    // Overloads are told apart by entity type, so lengths and angles must be DBL entities even
    // when they are whole numbers.
    auto d = [&](double v) { return CORE::make_double_entity(b.run.frame(), v); };

    // A single count applies to all three axes: 2 x 2 x 2 = 8 operands, numbered 0 to 7.
    Entity* fast = b.call(cube, "F-G", {b.integer(2), d(1.0)});
    ASSERT_NE(fast, nullptr);
    EXPECT_EQ(operand_runs(mesh_of(fast)), (std::vector<std::int32_t>{0, 1, 2, 3, 4, 5, 6, 7}));
    expect_points(centres(b.call(cube, "V-G", {b.integer(2), d(1.0)})),
                  {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}}, "F-G(2)");

    // ZYX: 4 along X spaced 3, 3 along Y spaced 2, 2 along Z spaced 1; X fastest.
    const std::vector<Point> box =
        centres(b.call(cube, "V-G-ZYX", {b.integer(2), b.integer(3), b.integer(4), d(1.0), d(2.0), d(3.0)}));
    // Must stay an ASSERT, because the next check reads elements up to index 23.
    ASSERT_EQ(box.size(), 24u);
    // Counts and spacings are read in the order of the suffix letters, but copies are stored at x
    // + 4 * (y + 3 * z). Index 23 is x = 3, y = 2, z = 1, which lands at (9, 4, 1).
    expect_points({box[1], box[4], box[12], box[23]}, {{3, 0, 0}, {0, 2, 0}, {0, 0, 1}, {9, 4, 1}}, "ZYX");

    // Two copies along Y spaced 1 and three along X spaced 2. X still runs fastest although Y is
    // named first: the suffix assigns the arguments and leaves the copy order alone.
    const std::vector<Point> yx = centres(b.call(cube, "V-G-YX", {b.integer(2), b.integer(3), d(1.0), d(2.0)}));
    expect_points(yx, {{0, 0, 0}, {2, 0, 0}, {4, 0, 0}, {0, 1, 0}, {2, 1, 0}, {4, 1, 0}}, "YX");
    // The suffix limits a single count to the axes it names: 3 x 3 = 9 copies instead of 27.
    EXPECT_EQ(centres(b.call(cube, "V-G-XY", {b.integer(3), d(1.0)})).size(), 9u);
    EXPECT_EQ(centres(b.call(cube, "V-G-XYZ", {b.integer(3), d(1.0)})),
              centres(b.call(cube, "V-G", {b.integer(3), d(1.0)})));

    std::string printed;
    // A zero as the second count is refused, with the cardinality line although four arguments fit
    // one of the listed forms. Zero as the first count, tested below, quietly gives the empty
    // mesh.
    EXPECT_EQ(b.call(cube, "G-XY", {b.integer(3), b.integer(0), d(1.0), d(1.0)}, &printed), nullptr);
    EXPECT_EQ(
        printed,
        error_line("CARDINALITY-ISSUE RESOLVING G : AUTO-CARTESIAN-GRID OVERLOAD -> EXPECTED: (2|4|6) -> SUPPLIED: 4") +
            error_line("INVALID-ARGUMENTS TO G : AUTO-CARTESIAN-GRID FUNCTION INVOCATION -> EXPECTED: (1 INT + 1 DBL) "
                       "OR (2 INTs + 2 DBLs) OR (3 INTs + 3 DBLs) -> SUPPLIED: (I,I,D,D) -> G-XY(3,0,1.0,1.0)") +
            failure_line("G : AUTO-CARTESIAN-GRID"));
    // The number of letters must match the number of counts. The three cases are two counts
    // without a suffix, three counts with two letters and two counts with three letters.
    for (const auto& [word, args] : std::vector<std::pair<std::string, std::vector<Entity*>>>{
             {"G", {b.integer(2), b.integer(3), d(1.0), d(2.0)}},
             {"G-XY", {b.integer(2), b.integer(2), b.integer(2), d(1.0), d(1.0), d(1.0)}},
             {"G-XYZ", {b.integer(2), b.integer(2), d(1.0), d(1.0)}}}) {
        EXPECT_EQ(b.call(cube, word, args, &printed), nullptr) << word;
        EXPECT_EQ(printed.rfind(error_line("INVALID-AXIS-SPECIFIER").substr(0, 35), 0), 0u) << word << printed;
    }
    Entity* zero = b.call(cube, "G-XY", {b.integer(0), b.integer(3), d(1.0), d(1.0)}, &printed);
    ASSERT_NE(zero, nullptr);
    EXPECT_TRUE(mesh_of(zero).V.empty());
    EXPECT_EQ(printed, "");
    // An array target gets the failure line alone.
    EXPECT_EQ(b.call(b.array({d(1.0), d(2.0)}), "G", {b.integer(2), d(1.0)}, &printed), nullptr);
    // An exact comparison, since no reason may be printed before the failure line.
    EXPECT_EQ(printed, failure_line("G : AUTO-CARTESIAN-GRID"));
}

TEST(GridRepeats, OversizedRequestsFailQuickly) {
    Bench b;
    Entity* cube = b.mesh(cube_at(0, 0, 0));
    auto d = [&](double v) { return CORE::make_double_entity(b.run.frame(), v); };
    std::string printed;
    // 2.7e10 copies: refused before anything is made.
    EXPECT_EQ(b.call(cube, "F-G", {b.integer(3000), d(1.0)}, &printed), nullptr);
    EXPECT_NE(printed.find(
                  "CARDINALITY-ISSUE RESOLVING F-G : FAST-CARTESIAN-GRID OVERLOAD -> EXPECTED: (2|4|6) -> SUPPLIED: 2"),
              std::string::npos);
    EXPECT_NE(printed.find(failure_line("F-G : FAST-CARTESIAN-GRID")), std::string::npos);
    // 2000000000 still fits a 32-bit INT, whose maximum is 2147483647. It is the size of the
    // result that is refused, not the number itself.
    EXPECT_EQ(b.call(cube, "F-L-X", {b.integer(2000000000), d(1.0)}, &printed), nullptr);
    EXPECT_EQ(b.call(cube, "F-RING-Z", {b.integer(2000000000)}, &printed), nullptr);
    EXPECT_EQ(b.call(cube, "F-SPI-Z", {b.integer(2000000000), d(1.0), d(1.0)}, &printed), nullptr);
    // Looks at the output of the spiral call only, as each call replaces printed.
    EXPECT_NE(printed.find("CARDINALITY-ISSUE"), std::string::npos);

    // The first line would need three times 2e9 values. Both variables must read as empty, without
    // the memory being asked for.
    ScriptBench s("A = D{1.0, 2.0, 3.0}.L(2000000000);\nB = D{1.0, 0.0, 0.0}.RING_Z(2000000000);\n");
    EXPECT_TRUE(s.doubles("A").empty());
    EXPECT_TRUE(s.doubles("B").empty());
}

// ---- ring ----

TEST(RingRepeats, CopyCentresFollowTheRotationSigns) {
    Bench b;
    Entity* cube = b.mesh(cube_at(2, 0, 0));
    // Without a range, n copies share a full turn, so four stand 90 degrees apart and the last
    // does not fall on the first. The default sign about Z turns +X towards +Y.
    expect_points(centres(b.call(cube, "V-RING-Z", {b.integer(4)})), {{2, 0, 0}, {0, 2, 0}, {-2, 0, 0}, {0, -2, 0}},
                  "RING-Z");
    {
        // Lives in its own block so that the default signs are back before the X and Y rings are
        // checked.
        Signs flipped(-1, -1, -1);
        expect_points(centres(b.call(cube, "V-RING-Z", {b.integer(4)})), {{2, 0, 0}, {0, -2, 0}, {-2, 0, 0}, {0, 2, 0}},
                      "RING-Z sign -1");
    }
    Entity* above = b.mesh(cube_at(0, 1, 0));
    // About X the default turns +Y towards -Z, the opposite sense to the Z ring.
    expect_points(centres(b.call(above, "V-RING-X", {b.integer(4)})), {{0, 1, 0}, {0, 0, -1}, {0, -1, 0}, {0, 0, 1}},
                  "RING-X");
    auto d = [&](double v) { return CORE::make_double_entity(b.run.frame(), v); };
    Entity* front = b.mesh(cube_at(0, 0, 1));
    // A range includes both ends, so three copies from 0 to 90 are 90 / (3 - 1) = 45 degrees
    // apart. The middle one stands at 45 degrees, where sine and cosine are both h, about 0.7071.
    const double h = std::sqrt(0.5);
    // About Y the default sign -1 turns (0, 0, 1) towards -X.
    expect_points(centres(b.call(front, "V-RING-Y", {b.integer(3), d(0), d(90)})), {{0, 0, 1}, {-h, 0, h}, {-1, 0, 0}},
                  "RING-Y range");
    // With the start above the end the step is negative: 90, 45, 0 gives the same places in
    // reverse order.
    expect_points(centres(b.call(front, "V-RING-Y", {b.integer(3), d(90), d(0)})), {{-1, 0, 0}, {-h, 0, h}, {0, 0, 1}},
                  "RING-Y reversed");
    // One copy of a range is turned by its start instead of dividing by zero.
    expect_points(centres(b.call(cube, "V-RING-Z", {b.integer(1), d(90), d(180)})), {{0, 2, 0}}, "single arc copy");

    std::string printed;
    // A mesh ring needs an axis letter; the plain word works only for lists of plane points, as
    // the next test shows, and for the zero count below.
    EXPECT_EQ(b.call(cube, "RING", {b.integer(8)}, &printed), nullptr);
    EXPECT_EQ(printed.rfind(error_line("INVALID-AXIS-SPECIFIER FOR RING : AUTO-RADIAL-RING").substr(0, 50), 0), 0u);
    EXPECT_NE(printed.find("EXPECTED: (1 INT) OR (1 INT + 2 DBLs)"), std::string::npos);
    // The count 8.0 is a DBL and is refused. The message lists one argument as acceptable because
    // only its type is wrong.
    EXPECT_EQ(b.call(cube, "RING-Z", {d(8.0)}, &printed), nullptr);
    EXPECT_EQ(
        printed,
        error_line("CARDINALITY-ISSUE RESOLVING RING : AUTO-RADIAL-RING OVERLOAD -> EXPECTED: (1|3) -> SUPPLIED: 1") +
            error_line("INVALID-ARGUMENTS TO RING : AUTO-RADIAL-RING FUNCTION INVOCATION -> EXPECTED: (1 INT) OR "
                       "(1 INT + 2 DBLs) -> SUPPLIED: (D) -> RING-Z(8.0)") +
            failure_line("RING : AUTO-RADIAL-RING"));
    // RING has no axis here, yet nothing is printed: as with L, zero is answered before the suffix
    // is examined.
    Entity* zero = b.call(cube, "RING", {b.integer(0)}, &printed);
    ASSERT_NE(zero, nullptr);
    EXPECT_EQ(printed, "");
    EXPECT_EQ(meshes_of(b.call(cube, "V-RING-Z", {b.integer(0)})).size(), 1u);
}

TEST(RingRepeats, PointListsIgnoreTheSigns) {
    // The expected values are the same for both signs, so the turning sense of point lists is
    // shown not to depend on the settings that steer meshes.
    for (int sign : {1, -1}) {
        // Set before the script bench is built, so that the script is run with these signs.
        Signs signs(sign, sign, sign);
        ScriptBench s(
            "A = D{1.0, 0.0, 0.0, 1.0}.RING(4);\n"
            "B = {0, 1, 0}.RING_X(2);\n"
            "C = {0.0, 1.0, 0.0, 1.0}.RING_X(2);\n"
            "E = D{1.0, 0.0}.RING(1, 90.0, 180.0);\n"
            "F = D{1.0, 0.0}.RING(-2);\n"
            "G = {1.0, 0.0, 0.0}.SPI_Z(2, 90, 1);\n"
            "H = {0.0, 0.0, 1.0}.RING_Y(2, 0, 90);\n");
        // The list holds the plane points (1, 0) and (0, 1). Each quarter turn emits both before
        // the next begins: (0, 1), (-1, 0), then (-1, 0), (0, -1) and so on.
        expect_values(s.doubles("A"), {1, 0, 0, 1, 0, 1, -1, 0, -1, 0, 0, -1, 0, -1, 1, 0}, "RING(4)");
        EXPECT_EQ(s.array("A")->typesafe, 1);
        // Integers in a generic array are accepted as points here, while the typesafe I{...} was
        // refused in the linear point form. Half a turn about X takes (0, 1, 0) to (0, -1, 0).
        expect_values(s.doubles("B"), {0, 1, 0, 0, -1, 0}, "RING-X(2)");
        EXPECT_EQ(s.array("B")->typesafe, 0);
        // Four values do not divide into triples, which a ring about X needs.
        EXPECT_TRUE(s.doubles("C").empty());
        // A single copy stands at the start of its range, so (1, 0) is turned by 90 degrees to (0,
        // 1).
        expect_values(s.doubles("E"), {0, 1}, "single arc copy");
        EXPECT_TRUE(s.doubles("F").empty());
        // The second copy is turned by 90 degrees and raised by 1 along the axis: (1, 0, 0) goes
        // to (0, 1, 1).
        expect_values(s.doubles("G"), {1, 0, 0, 0, 1, 1}, "SPI-Z points");
        // About Y the points turn by the negated angle: (0, 0, 1) goes to (-1, 0, 0).
        expect_values(s.doubles("H"), {0, 0, 1, -1, 0, 0}, "arc about Y");
    }
}

// ---- spiral ----

TEST(SpiralRepeats, HelixCentresAndReports) {
    Bench b;
    auto d = [&](double v) { return CORE::make_double_entity(b.run.frame(), v); };
    Entity* cube = b.mesh(cube_at(1, 0, 0));
    // Angle and rise are amounts per copy, not totals. Copy 3 is turned by 270 degrees and raised
    // by 3, which puts it at (0, -1, 3).
    expect_points(centres(b.call(cube, "V-SPI-Z", {b.integer(4), d(90), d(1)})),
                  {{1, 0, 0}, {0, 1, 1}, {-1, 0, 2}, {0, -1, 3}}, "SPI-Z");
    // With no rise only the turn is left, and it has the default sense about Y: +X goes towards
    // +Z.
    expect_points(centres(b.call(cube, "V-SPI-Y", {b.integer(2), d(90), d(0)})), {{1, 0, 0}, {0, 0, 1}}, "SPI-Y");
    // With no angle the spiral becomes a straight row along its axis, at x = 1, 3, 5.
    expect_points(centres(b.call(cube, "V-SPI-X", {b.integer(3), d(0), d(2)})), {{1, 0, 0}, {3, 0, 0}, {5, 0, 0}},
                  "SPI-X row");
    // Three steps of 120 degrees make a full turn, so a flat spiral has to match the ring of three
    // vertex by vertex, not just in its centres.
    const std::vector<const MSH*> spiral = meshes_of(b.call(cube, "V-SPI-Z", {b.integer(3), d(120), d(0)}));
    const std::vector<const MSH*> ring = meshes_of(b.call(cube, "V-RING-Z", {b.integer(3)}));
    ASSERT_EQ(spiral.size(), ring.size());
    for (std::size_t i = 0; i < ring.size(); ++i) expect_values(spiral[i]->V, ring[i]->V, "spiral as ring");

    std::string printed;
    // The rise is missing; a spiral has one form with three arguments and no defaults.
    EXPECT_EQ(b.call(cube, "SPI-Z", {b.integer(4), d(90)}, &printed), nullptr);
    EXPECT_EQ(
        printed,
        error_line("CARDINALITY-ISSUE RESOLVING SPI : AUTO-AXIS-SPIRAL OVERLOAD -> EXPECTED: (3) -> SUPPLIED: 2") +
            error_line("INVALID-ARGUMENTS TO SPI : AUTO-AXIS-SPIRAL FUNCTION INVOCATION -> EXPECTED: (1 INT + 2 DBLs) "
                       "-> SUPPLIED: (I,D) -> SPI-Z(4,90.0)") +
            failure_line("SPI : AUTO-AXIS-SPIRAL"));
    Entity* zero = b.call(cube, "SPI-Z", {b.integer(0), d(90), d(1)}, &printed);
    ASSERT_NE(zero, nullptr);
    EXPECT_TRUE(mesh_of(zero).V.empty());
    Entity* shape = b.shape(SHP::init({0, 0, 1, 0, 0, 1}, 2, 1, 1));
    // Shapes are refused here as an unsupported type, whereas the linear member answers them with
    // the 2-D instancing notice.
    EXPECT_EQ(b.call(shape, "SPI-Z", {b.integer(2), d(90), d(1)}, &printed), nullptr);
    EXPECT_NE(printed.find("SHP TYPE DOES NOT SUPPORT SPI : AUTO-AXIS-SPIRAL OPERATION"), std::string::npos) << printed;
}

// ---- general instancing ----

TEST(GeneralInstancing, OffsetsShapesAndTransformLists) {
    Bench b;
    auto d = [&](double v) { return CORE::make_double_entity(b.run.frame(), v); };
    Entity* cube = b.mesh(cube_at(0, 0, 0));
    // Each number is the offset of one copy from the target. The target itself is not added, so
    // three numbers give three copies.
    expect_points(centres(b.call(cube, "V-INST-X", {d(1), d(2), d(3)})), {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, "INST-X");
    // Without a suffix the numbers are read in triples, and an unmoved copy has to be asked for
    // with 0, 0, 0.
    expect_points(centres(b.call(cube, "V-INST", {d(0), d(0), d(0), d(5), d(0), d(0)})), {{0, 0, 0}, {5, 0, 0}},
                  "INST");
    // Values go to the axes in the order of the letters: 1 to Z and 2 to X, hence (2, 0, 1).
    expect_points(centres(b.call(cube, "V-INST-ZX", {d(1), d(2)})), {{2, 0, 1}}, "INST-ZX");
    // A shape can stand in for the numbers; each of its vertices becomes one offset in the plane,
    // in vertex order.
    Entity* square = b.shape(SHP::init({0, 0, 1, 0, 1, 1, 0, 1}, 2, 1, 1));
    expect_points(centres(b.call(cube, "V-INST-XY", {square})), {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, "shape");

    const struct {
        // Each word takes one value, and the list is used again while values remain. In "TX RZ"
        // the first copy moves 10 along X and is then turned 90 degrees to (0, 10, 0). The unknown
        // word TQ uses up its value 5 without effect. Small letters and commas are accepted too.
        const char* text;
        std::vector<double> values;
        std::vector<Point> want;
    } lists[] = {
        {"TX RZ", {10, 90, 20, 180}, {{0, 10, 0}, {-20, 0, 0}}},
        {"TQ TX", {5, 1}, {{1, 0, 0}}},
        {"tx,ty", {1, 2}, {{1, 2, 0}}},
        {"IZ", {1}, {{0, 0, 0}}},
        {"IZ", {0.4}, {{0, 0, 0}}},
    };
    for (const auto& c : lists) {
        // The text comes first, and its values follow as separate DBL arguments.
        std::vector<Entity*> args = {b.text(c.text)};
        for (double v : c.values) args.push_back(d(v));
        // A centred cube keeps its centre when mirrored, so the IZ rows show only that the word is
        // accepted. The mirror itself is checked on an off-centre cube below.
        expect_points(centres(b.call(cube, "V-INST", args)), c.want, c.text);
    }
    // Scaling about the origin, a mirror that flips faces, and an ignored mirror.
    Entity* off = b.mesh(cube_at(1, 1, 1));
    expect_points(centres(b.call(off, "V-INST", {b.text("S"), d(2)})), {{2, 2, 2}}, "S");
    // SX scales one axis only, so y and z keep their centre at 1.
    expect_points(centres(b.call(off, "V-INST", {b.text("SX"), d(2)})), {{2, 1, 1}}, "SX");
    const MSH& mirrored = *meshes_of(b.call(off, "V-INST", {b.text("IZ"), d(1)})).front();
    expect_points({centre(mirrored)}, {{1, 1, -1}}, "IZ 1");
    // The centre cannot show the order of the corners in a face, so the volume is checked as well.
    EXPECT_NEAR(CSGTEST::volume(mirrored), 1.0, 1e-9);
    const MSH& kept = *meshes_of(b.call(off, "V-INST", {b.text("IZ"), d(0.4)})).front();
    // A value of 0.4 leaves the mirror off, and vertices and indices come back exactly as they
    // were.
    EXPECT_EQ(kept.V, mesh_of(off).V);
    EXPECT_EQ(kept.I, mesh_of(off).I);
    // Values from one numeric array.
    Entity* values = b.array({d(1), d(2), d(3), d(4)});
    // One array may replace the separate values. Two words and four numbers make two copies, (1,
    // 2) and (3, 4).
    expect_points(centres(b.call(cube, "V-INST", {b.text("TX TY"), values})), {{1, 2, 0}, {3, 4, 0}}, "array values");

    std::string printed;
    // Mixed separators, a comma followed by a space and an empty text are refused without any
    // output, not even the failure line.
    for (const char* text : {"TX TY,TZ", "TX, TY", ""}) {
        EXPECT_EQ(b.call(cube, "INST", {b.text(text), d(1), d(2), d(3)}, &printed), nullptr) << text;
        EXPECT_EQ(printed, "") << text;
    }
    // The words name their own axes, so a suffix beside a text is refused. Only the axis line is
    // printed here, without a failure line.
    EXPECT_EQ(b.call(cube, "INST-X", {b.text("TX"), d(1)}, &printed), nullptr);
    EXPECT_EQ(printed,
              error_line("INVALID-AXIS-SPECIFIER FOR INST : AUTO-GENERAL-INSTANCE OPERATION ON MSH-TYPE-ENTITY -> "
                         "INST-X(S:\"TX\",D:1.0) -> X"));
    const std::string invalid =
        "INVALID-ARGUMENTS TO INST : AUTO-GENERAL-INSTANCE FUNCTION INVOCATION -> EXPECTED: "
        "(1+ DBLs) OR (1 STR + 1+ DBLs)";
    // Three numbers do not divide into pairs for XY.
    EXPECT_EQ(b.call(cube, "INST-XY", {d(1), d(2), d(3)}, &printed), nullptr);
    EXPECT_EQ(printed, error_line(invalid + " -> SUPPLIED: (D,D,D) -> INST-XY(1.0,2.0,3.0)") +
                           failure_line("INST : AUTO-GENERAL-INSTANCE"));
    // A shape supplies two coordinates per vertex, which a suffix with one letter cannot take.
    EXPECT_EQ(b.call(cube, "INST-X", {square}, &printed), nullptr);
    EXPECT_EQ(printed.rfind(error_line("INVALID-AXIS-SPECIFIER").substr(0, 35), 0), 0u);
    EXPECT_NE(printed.find(failure_line("INST : AUTO-GENERAL-INSTANCE")), std::string::npos);
    // The form (1+) sets a lower limit only, so having no argument at all is the one count that is
    // refused.
    EXPECT_EQ(b.call(cube, "INST", {}, &printed), nullptr);
    EXPECT_EQ(
        printed.rfind(
            error_line(
                "CARDINALITY-ISSUE RESOLVING INST : AUTO-GENERAL-INSTANCE OVERLOAD -> EXPECTED: (1+) -> SUPPLIED: 0"),
            0),
        0u);
    // The empty target's report stands alone.
    Entity* empty = b.mesh(MSH::init({}, {}, 0, 3));
    EXPECT_EQ(b.call(empty, "INST-X", {d(1)}, &printed), nullptr);
    // For an empty target this member leaves out the failure line that the linear one prints after
    // the same report.
    EXPECT_EQ(printed.find("FAILED TO RESOLVE"), std::string::npos);
    EXPECT_NE(printed.find("EMPTY-INPUT-TARGET-ENTITY FOR "), std::string::npos);
}

// ---- butterfly ----

TEST(ButterflyPairs, MirrorImageKeepsItsOutwardSide) {
    Bench b;
    Entity* triangle = b.mesh(MSH::init({0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, 2}, 3, 3));
    const std::vector<const MSH*> pair = meshes_of(b.call(triangle, "V-BFLY-X"));
    ASSERT_EQ(pair.size(), 2u);
    // The first of the pair is the target unchanged; the mirror image always comes second.
    EXPECT_EQ(pair[0]->V, mesh_of(triangle).V);
    expect_values(pair[1]->V, {0, 0, 0, -1, 0, 0, 0, 1, 0}, "mirror");
    // Mirroring swaps the sense of a face, so its corners are listed backwards, {0, 1, 2} becoming
    // {2, 1, 0}, to keep the outer side outside.
    EXPECT_EQ(pair[1]->I, (std::vector<std::int32_t>{2, 1, 0}));

    Entity* cube = b.mesh(cube_at(1, 0, 0));
    expect_points(centres(b.call(cube, "V-BFLY-X")), {{1, 0, 0}, {-1, 0, 0}}, "BFLY-X");
    // The cube lies across y = 0 and is mapped onto itself, so both centres agree. The suffix
    // names the axis whose coordinate changes sign.
    expect_points(centres(b.call(cube, "V-BUTTERFLY-Y")), {{1, 0, 0}, {1, 0, 0}}, "BFLY-Y mirrors y = 0");
    Entity* fast = b.call(cube, "F-BFLY-X");
    ASSERT_NE(fast, nullptr);
    EXPECT_EQ(operand_runs(mesh_of(fast)), (std::vector<std::int32_t>{0, 1}));
    Entity* whole = b.call(cube, "BFLY-X");
    ASSERT_NE(whole, nullptr);
    // The cube spans x from 0.5 to 1.5 and its image from -1.5 to -0.5. They do not touch, so the
    // union keeps both volumes, 1 + 1.
    EXPECT_NEAR(CSGTEST::volume(mesh_of(whole)), 2.0, 1e-9);
    // The axis is the word's last letter only: BFLY-Z is not YZ.
    expect_points(centres(b.call(b.mesh(cube_at(0, 0, 1)), "V-BFLY-Z")), {{0, 0, 1}, {0, 0, -1}}, "BFLY-Z");

    std::string printed;
    // The member takes no arguments, so even a plain count is refused.
    EXPECT_EQ(b.call(cube, "BFLY-X", {b.integer(1)}, &printed), nullptr);
    EXPECT_EQ(printed,
              error_line("CARDINALITY-ISSUE RESOLVING BFLY : AUTO-BUTTERFLY OVERLOAD -> EXPECTED: (0) -> SUPPLIED: 1") +
                  error_line("INVALID-ARGUMENTS TO BFLY : AUTO-BUTTERFLY FUNCTION INVOCATION -> EXPECTED: (NONE) -> "
                             "SUPPLIED: (I) -> BFLY-X(1)") +
                  failure_line("BFLY : AUTO-BUTTERFLY"));
}

}  // namespace
