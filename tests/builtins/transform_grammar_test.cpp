// Transform grammar dispatch: which calls each target type accepts, the exact
// diagnostics of refused calls, array targets and argument spreading.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builtins/utilities/transform_grammar.h"
#include "constructors_support.h"
#include "interpreter/profiling.h"

namespace {

using CTOR_TEST::console_lines;
using CTOR_TEST::error_line;

// Builds the line that closes a refusal. The name is the long form the program prints, such as "T
// : TRANSLATE" for the words T and TX alike, or "UNKNOWN" for a word that matches no operation.
std::string failed(const std::string& name) {
    return error_line("FAILED TO APPLY TRANSFORM-GRAMMAR OPERATION " + name + " -> RETURNING TARGET ENTITY");
}

// Supplies targets and argument lists and captures what a call prints. Tests pass the entities
// from mesh() or shape() to run(), then read the coordinates back through the entity's value
// pointer.
class TransformGrammar : public CTOR_TEST::Frame {
protected:
    // A unit square in the xy plane as one count-prefixed polygon at z = 0.
    Entity* mesh() {
        // The entity is given the address of the stored element, and tests hold several meshes at
        // once, so store.meshes has to keep earlier elements in place when it grows.
        store.meshes.push_back(MSH::init({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}, {1, 4, 0, 1, 2, 3}, 0, 3));
        return CORE::make_entity(&root, ET::MSH, &store.meshes.back());
    }
    // A rectangle 2 wide and 1 high, with two coordinates per point. The unequal sides make a
    // mix-up of x and y visible in results.
    Entity* shape() {
        store.shapes.push_back(SHP::init({0, 0, 2, 0, 2, 1, 0, 1}, 2, 1, 1));
        return CORE::make_entity(&root, ET::SHP, &store.shapes.back());
    }
    // Argument lists of the tables by number.
    std::vector<Entity*> make_args(int which) {
        // The lists differ in length and type so that each can hit or miss an overload: list 5 is
        // a two-by-two matrix for a shape but the wrong size for a mesh. Number 0 falls to the
        // default and means no arguments, as does any unlisted number, so a new list needs its
        // case before a row uses it.
        switch (which) {
            case 1:
                return doubles({5});
            case 2:
                return doubles({1, 2});
            case 3:
                return {D(1), S("a"), D(3)};
            case 4:
                return doubles({1, 2, 3, 4, 5});
            case 5:
                return doubles({1, 2, 3, 4});
            case 6:
                return {S("AREA")};
            case 7:
                return doubles({1, 0, 0, 0});
            case 8:
                return doubles({1, 0, 0, 0, 1, 0, 0, 0, 1});
            default:
                return {};
        }
    }
    // Returns the printed lines and checks on the way that the very same entity comes back, which
    // must hold for accepted and refused calls alike.
    std::vector<std::string> run(Entity* target, const std::string& word, const std::vector<Entity*>& args) {
        return console_lines([&] { EXPECT_EQ(TFORM::apply_transform_grammar(&root, target, word, args), target); });
    }
};

// One refused call with its complete console output, in print order.
struct Refusal {
    const char* label;
    bool on_shape;
    std::string word;
    int arguments;  // see make_args
    std::vector<std::string> lines;
};

TEST_F(TransformGrammar, RefusedCallsPrintTheirDiagnosticsThenTheFailureLineAndChangeNothing) {
    const std::string T = "T : TRANSLATE";
    // The rows show which check stops a call. A wrong number of values gives a cardinality line
    // and an arguments line; a fitting number with a wrong type gives only the arguments line; a
    // bad axis or angle suffix gives only its own line. An operation the target lacks, or an
    // unknown word, goes straight to the failure line. Accepted counts depend on the target: R
    // lists 1|2|3|4 for a mesh but 1|3 for a shape.
    const std::vector<Refusal> table = {
        {"no arguments",
         false,
         "T",
         0,
         {error_line("CARDINALITY-ISSUE RESOLVING T : TRANSLATE OVERLOAD -> EXPECTED: (1|2|3) -> SUPPLIED: 0"),
          error_line("INVALID-ARGUMENTS TO T : TRANSLATE FUNCTION INVOCATION -> EXPECTED: (1|2|3 DBLs) -> SUPPLIED: () "
                     "-> T()"),
          failed(T)}},
        {"one value without axis",
         false,
         "T",
         1,
         {error_line("INVALID-AXIS-SPECIFIER FOR T : TRANSLATE OPERATION ON MSH-TYPE-ENTITY -> T(D:5.0) -> ''"),
          failed(T)}},
        {"two values need two letters",
         false,
         "TX",
         2,
         {error_line("INVALID-AXIS-SPECIFIER FOR T : TRANSLATE OPERATION ON MSH-TYPE-ENTITY -> TX(D:1.0,D:2.0) -> X"),
          failed(T)}},
        {"a text among numbers",
         false,
         "T",
         3,
         {error_line("INVALID-ARGUMENTS TO T : TRANSLATE FUNCTION INVOCATION -> EXPECTED: (1|2|3 DBLs) -> SUPPLIED: "
                     "(D,S,D) -> T(1.0,\"a\",3.0)"),
          failed(T)}},
        {"too many rotation values",
         false,
         "R",
         4,
         {error_line("CARDINALITY-ISSUE RESOLVING R : ROTATE OVERLOAD -> EXPECTED: (1|2|3|4) -> SUPPLIED: 5"),
          error_line("INVALID-ARGUMENTS TO R : ROTATE FUNCTION INVOCATION -> EXPECTED: (1|2|3|4 DBLs) -> SUPPLIED: "
                     "(D,D,D,D,D) -> R(1.0,2.0,3.0,4.0,5.0)"),
          failed("R : ROTATE")}},
        {"angle ending without axis on a mesh",
         false,
         "R-90",
         0,
         {error_line("INVALID-EXACT-ANGLE-SPECIFIER FOR R : ROTATE OPERATION ON MSH-TYPE-ENTITY -> 'R-90' -> 90"),
          failed("R : ROTATE")}},
        {"axis angle ending on a shape",
         true,
         "R-X-90",
         0,
         {error_line("INVALID-EXACT-ANGLE-SPECIFIER FOR R : ROTATE OPERATION ON SHP-TYPE-ENTITY -> 'R-X-90' -> X90"),
          failed("R : ROTATE")}},
        {"centre with an argument",
         false,
         "C",
         1,
         {error_line("CARDINALITY-ISSUE RESOLVING C : CENTER OVERLOAD -> EXPECTED: (NONE) -> SUPPLIED: 1"),
          error_line(
              "INVALID-ARGUMENTS TO C : CENTER FUNCTION INVOCATION -> EXPECTED: (NONE) -> SUPPLIED: (D) -> C(5.0)"),
          failed("C : CENTER")}},
        {"two-by-two matrix on a mesh",
         false,
         "MM",
         5,
         {error_line("INVALID-ARGUMENTS TO MM : MATRIX-MULTIPLY FUNCTION INVOCATION -> EXPECTED: (16 DBLs) -> "
                     "SUPPLIED: (D,D,D,D) -> MM(1.0,2.0,3.0,4.0)"),
          failed("MM : MATRIX-MULTIPLY")}},
        {"colour with two values",
         false,
         "RGB",
         2,
         {error_line("CARDINALITY-ISSUE RESOLVING RGB OVERLOAD -> EXPECTED: (1|3|4) -> SUPPLIED: 2"),
          error_line("INVALID-ARGUMENTS TO RGB FUNCTION INVOCATION -> EXPECTED: (1|3|4 DBLs) -> SUPPLIED: (D,D) -> "
                     "RGB(1.0,2.0)"),
          failed("RGB")}},
        {"measure word on a shape",
         true,
         "RGB",
         6,
         {error_line("INVALID-ARGUMENTS TO RGB FUNCTION INVOCATION -> EXPECTED: (1|3|4 DBLs) -> SUPPLIED: (S) -> "
                     "RGB(\"AREA\")"),
          failed("RGB")}},
        {"identifier from a number",
         false,
         "ID",
         1,
         {error_line("INVALID-ARGUMENTS TO ID : IDENTIFIER FUNCTION INVOCATION -> EXPECTED: (1 STR) -> SUPPLIED: (D) "
                     "-> ID(5.0)"),
          failed("ID : IDENTIFIER")}},
        {"quaternion on a shape", true, "Q", 7, {failed("Q : QUATERNION-ROTATE")}},
        {"shape centre on z",
         true,
         "CZ",
         0,
         {error_line("INVALID-AXIS-SPECIFIER FOR C : CENTER OPERATION ON SHP-TYPE-ENTITY -> CZ() -> Z"),
          failed("C : CENTER")}},
        {"shape rotation with two values",
         true,
         "R",
         2,
         {error_line("CARDINALITY-ISSUE RESOLVING R : ROTATE OVERLOAD -> EXPECTED: (1|3) -> SUPPLIED: 2"),
          error_line("INVALID-ARGUMENTS TO R : ROTATE FUNCTION INVOCATION -> EXPECTED: (1|3 DBLs) -> SUPPLIED: (D,D) "
                     "-> R(1.0,2.0)"),
          failed("R : ROTATE")}},
        {"unknown word", false, "SPIN", 0, {failed("UNKNOWN")}},
    };
    for (const Refusal& row : table) {
        // A fresh target per row keeps one row's outcome from affecting the next.
        Entity* target = row.on_shape ? shape() : mesh();
        // This must be a copy: accepted transforms change the coordinates in place, so a reference
        // would compare the data with itself.
        const std::vector<double> before =
            row.on_shape ? static_cast<SHP*>(target->value)->V : static_cast<MSH*>(target->value)->V;
        // Comparing whole vectors also catches extra, missing or reordered lines, not just wrong
        // text.
        EXPECT_EQ(run(target, row.word, make_args(row.arguments)), row.lines) << row.label;
        const std::vector<double> after =
            row.on_shape ? static_cast<SHP*>(target->value)->V : static_cast<MSH*>(target->value)->V;
        EXPECT_EQ(after, before) << row.label;
    }
}

TEST_F(TransformGrammar, NonTargetsGiveOnlyTheFailureLineAndComeBackUnchanged) {
    // The arguments would suit a mesh, so the refusal can only come from the type of the target.
    Entity* number = I(7);
    EXPECT_EQ(run(number, "T", doubles({1, 2, 3})), std::vector<std::string>{failed("T : TRANSLATE")});
    EXPECT_EQ(int_value(number)->value, 7);
    // An empty array has no element that could accept the call, so it is refused like a
    // non-target.
    Entity* empty = generic_array({});
    EXPECT_EQ(run(empty, "T", doubles({1, 2, 3})), std::vector<std::string>{failed("T : TRANSLATE")});
    // Group forms are not offered for mixed arrays.
    Entity* mixed = generic_array({mesh(), shape()});
    EXPECT_EQ(run(mixed, "C", {}), std::vector<std::string>{failed("C : CENTER")});
    // ID is never applied to arrays.
    Entity* meshes = generic_array({mesh(), mesh()});
    // The text argument and the mesh elements would both fit; being an array is what rules the
    // call out.
    EXPECT_EQ(run(meshes, "ID", {S("top")}), std::vector<std::string>{failed("ID : IDENTIFIER")});
}

TEST_F(TransformGrammar, AnArrayLetsEachElementDecideAndIsNotItselfReported) {
    Entity* a = mesh();
    Entity* b = mesh();
    Entity* list = generic_array({a, b});
    // Both elements refuse: each prints its own lines, the array adds none.
    const std::vector<std::string> lines = run(list, "T", doubles({5}));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1], failed("T : TRANSLATE"));
    EXPECT_EQ(lines[3], failed("T : TRANSLATE"));
    // T without values is refused by the array rule itself.
    EXPECT_EQ(run(list, "T", {}), std::vector<std::string>{failed("T : TRANSLATE")});
    // A mixed array reaches the shape, which takes a 2 by 2 matrix; the mesh refuses.
    Entity* s = shape();
    Entity* m = mesh();
    const std::vector<std::string> matrix = run(generic_array({m, s}), "MM", doubles({2, 0, 0, 3}));
    // Both lines belong to the mesh, which wants 16 values; the shape accepts silently.
    ASSERT_EQ(matrix.size(), 2u);
    EXPECT_EQ(matrix[1], failed("MM : MATRIX-MULTIPLY"));
    // The matrix scales x by 2 and y by 3, so corner (2, 1) becomes (4, 3). Being diagonal, it
    // gives the same result for row and column order.
    EXPECT_EQ(static_cast<SHP*>(s->value)->V, (std::vector<double>{0, 0, 4, 0, 4, 3, 0, 3}));
    // Accepted element calls print nothing.
    EXPECT_TRUE(run(list, "TX", doubles({5})).empty());
    // Index 3 is the x of the second vertex: 1 + 5 = 6. This also shows that the refused calls
    // above left both meshes in place and that each was moved once.
    EXPECT_EQ(static_cast<MSH*>(a->value)->V[3], 6.0);
    EXPECT_EQ(static_cast<MSH*>(b->value)->V[3], 6.0);
}

TEST_F(TransformGrammar, ArrayArgumentsAreSpreadAndTimedOnce) {
    Entity* plain = mesh();
    Entity* spread = mesh();
    EXPECT_TRUE(run(plain, "T", doubles({1, 2, 3})).empty());
    // Profiling state lives outside the test, so the old setting is kept and put back below.
    const std::uint8_t was = profiling_enabled;
    profiling_enabled = 1;
    profiling_disabled = 0;
    const std::int64_t calls = profile_counters.tform_count;
    // The nested lists flatten to 1, 2, 3, with the integer 3 accepted as a number, which matches
    // the plain call above.
    EXPECT_TRUE(run(spread, "T", {double_array({1, 2}), generic_array({I(3)})}).empty());
    EXPECT_EQ(profile_counters.tform_count, calls + 1);
    // Back at zero, the depth shows that each timed entry was also left.
    EXPECT_EQ(profile_counters.tform_depth, 0);
    // The checks since the switch are EXPECTs, which carry on after a failure. An ASSERT among
    // them could return early and leave profiling on for later tests.
    profiling_enabled = was;
    profiling_disabled = was == 0 ? 1 : 0;
    EXPECT_EQ(static_cast<MSH*>(spread->value)->V, static_cast<MSH*>(plain->value)->V);
    // Two untouched meshes would also compare equal, so this confirms that the move by 1 in x took
    // place.
    EXPECT_EQ(static_cast<MSH*>(plain->value)->V[0], 1.0);
}

TEST_F(TransformGrammar, AcceptedFormsPerTargetType) {
    struct Form {
        bool on_shape;
        std::string word;
        int arguments;  // make_args numbering
    };
    // The forms cover axis letters with matching values (TXZ with two), one value for several axes
    // (SXYZ), and angles held in the word itself (R-X-90 with no arguments). Some are accepted by
    // one type only: RGB with a measure word works here on a mesh, while the refusal table has it
    // fail on a shape.
    const std::vector<Form> accepted = {
        {false, "TX", 1},     {false, "TXZ", 2},     {false, "SX", 1},  {false, "S", 1},  {false, "SXYZ", 1},
        {false, "R-X-90", 0}, {false, "ROTATEZ", 1}, {false, "R", 5},   {false, "MM", 8}, {false, "Q", 7},
        {false, "RGB", 6},    {false, "IXY", 0},     {false, "NZ", 0},  {false, "W", 1},  {true, "T", 2},
        {true, "TY", 1},      {true, "S", 1},        {true, "R-90", 0}, {true, "R", 1},   {true, "IY", 0},
        {true, "MM", 5},      {true, "HSB", 1},      {true, "A", 1},    {true, "ZXY", 0},
    };
    for (const Form& f : accepted) {
        Entity* target = f.on_shape ? shape() : mesh();
        const std::vector<Entity*> args = make_args(f.arguments);
        const std::vector<std::string> lines = run(target, f.word, args);
        // Only the absence of a failure line is required, so an accepted form may print other
        // output. The resulting geometry is not compared here.
        for (const std::string& line : lines) {
            EXPECT_EQ(line.find("FAILED TO APPLY"), std::string::npos) << f.word << ": " << line;
        }
    }
}

}  // namespace
