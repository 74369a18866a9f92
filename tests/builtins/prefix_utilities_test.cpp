// Pre-fix utility calls: the dispatcher's argument checks and messages, its
// hand-over to the transform grammar and the post-fix members, and the
// utilities it computes itself (statistics, concatenation, printing, type
// queries, mathematics).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "builtins/utilities/prefix_utilities.h"
#include "constructors_support.h"
#include "core/msh.h"
#include "vocabulary/entity_types.h"

namespace {

using CTOR_TEST::console_lines;
using CTOR_TEST::error_line;

// Drives the pre-fix utilities by keyword and compares what comes back with expected entities,
// texts and console lines. Operands are created on the fixture's root frame, passed through one
// calling helper that captures the console, and the result is judged by pointer identity, by value
// or by a combined type-and-text string. Pointer checks matter because several utilities must hand
// back the very argument they received while others must make a new entity. Refused calls yield
// null, and this helper builds the failure line that closes their output, with a display name that
// can differ from the keyword, as ARC-TANGENT does for ATAN.
std::string failed(const std::string& display) {
    return error_line("FAILED TO INVOKE PRE-FIX UTILITY-FUNCTION " + display + " -> NULL-RETURN");
}

class Prefix : public CTOR_TEST::Frame {
protected:
    // A unit square (one count-prefixed polygon) at z = 0, without operand numbers.
    Entity* mesh(double x = 0.0) {
        // The index list reads as one polygon, four corners, then corners 0 to 3; x shifts the
        // square along the first axis. The entity holds the address of the stored mesh, so the
        // container has to keep element addresses valid when a later call appends: the merge test
        // uses two meshes at once.
        store.meshes.push_back(MSH::init({x, 0, 0, x + 1, 0, 0, x + 1, 1, 0, x, 1, 0}, {1, 4, 0, 1, 2, 3}, 0, 3));
        return CORE::make_entity(&root, ET::MSH, &store.meshes.back());
    }
    Entity* int_array(const std::vector<std::int32_t>& values) {
        // The array is created with its length but no initial values, and the loop fills the block
        // directly. Writes start at the array's offset, not at index zero of the block, because
        // that is where its elements begin.
        ARY* array = CORE::make_typesafe_int_array(&root, static_cast<std::int64_t>(values.size()), {});
        IntBlock* block = ARY::int_block(*array);
        for (std::size_t k = 0; k < values.size(); ++k) {
            block->values[static_cast<std::size_t>(array->offset) + k] = values[k];
        }
        return CORE::make_entity(&root, ET::ARY, array);
    }
    // Console output is captured on each call, whether or not the caller wants it. A given vector
    // is overwritten, not appended to, so one vector can serve several calls in a row; without
    // one, unexpected output goes unnoticed.
    Entity* call(const std::string& name, const std::vector<Entity*>& args, std::vector<std::string>* lines = nullptr) {
        Entity* result = nullptr;
        const std::vector<std::string> printed =
            console_lines([&] { result = CORE::invoke_prefix_utility(&root, name, args); });
        if (lines != nullptr) *lines = printed;
        return result;
    }
    // The text and type of a call's result ("null" for none).
    std::string text(const std::string& name, const std::vector<Entity*>& args) {
        Entity* e = call(name, args);
        if (e == nullptr) return "null";
        // The type name is part of the text so that a right number of the wrong type fails: "INT
        // 4" and "DBL 4.0" are different results.
        return entity_type_names[type_index(e->type)] + " " + CORE::entity_to_text(*e);
    }
};

// An unknown name without arguments gets the same report as T, which shows that the keyword is not
// looked up first. The name is echoed as typed, so 't' stays lower case. A list counts as null
// here when it holds nothing but nulls; MIN with one null and one INT is accepted further down.
TEST_F(Prefix, ArgumentChecksComeBeforeTheKeyword) {
    struct Case {
        std::string name;
        int arguments;  // 0 none, 1 one null, 2 two nulls
        std::string line;
    };
    const std::vector<Case> table = {
        {"T", 0, "ZERO-ARGUMENTS SUPPLIED TO PRE-FIX-UTILITY-OPERATION : 'T' : INVALID -> RETURNING NULL"},
        {"nosuch", 0, "ZERO-ARGUMENTS SUPPLIED TO PRE-FIX-UTILITY-OPERATION : 'nosuch' : INVALID -> RETURNING NULL"},
        {"t", 1, "NULL-ARGUMENTS SUPPLIED TO PRE-FIX-UTILITY-OPERATION : 't' : INVALID -> RETURNING NULL"},
        {"MIN", 2, "NULL-ARGUMENTS SUPPLIED TO PRE-FIX-UTILITY-OPERATION : 'MIN' : INVALID -> RETURNING NULL"},
    };
    for (const Case& c : table) {
        // A count of 0 gives an empty list, which is a different refusal from a list of one or two
        // nulls.
        std::vector<Entity*> args(static_cast<std::size_t>(c.arguments), nullptr);
        std::vector<std::string> lines;
        EXPECT_EQ(call(c.name, args, &lines), nullptr) << c.name;
        // The whole output is compared, so these early refusals must print their single line and
        // no failure line after it.
        EXPECT_EQ(lines, std::vector<std::string>{error_line(c.line)}) << c.name;
    }
    // A name in no table gets past the checks to the failure line.
    std::vector<std::string> lines;
    // The failure line shows UNKNOWN in place of the name that was typed.
    EXPECT_EQ(call("nosuch", {I(1)}, &lines), nullptr);
    EXPECT_EQ(lines, std::vector<std::string>{failed("UNKNOWN")});
}

// A signature line has the accepted forms, the type codes supplied and the call echoed with its
// values. BVL, TESS and CUT print no signature, just the failure line, while DUO with two
// arguments puts a notice before both.
TEST_F(Prefix, RefusalsPrintTheirSignaturesThenTheFailureLine) {
    struct Case {
        std::string name;
        std::vector<Entity*> args;
        std::vector<std::string> lines;
    };
    // One mesh serves several rows, and its text goes into the expected lines before any call
    // runs. The rows therefore rely on refused calls leaving that text unchanged.
    Entity* m = mesh();
    const std::vector<Case> table = {
        {"BVL", {m}, {failed("BVL : BEVEL-OPERATOR")}},
        {"TESS", {m, D(1)}, {failed("TESS : TESSELATE")}},
        {"CUT", {m}, {failed("CUT : BINARY-CUT")}},
        {"RGB",
         {m},
         {error_line("INVALID-ARGUMENTS TO RGB FUNCTION INVOCATION -> EXPECTED: (1 MSH + DBLs) -> SUPPLIED: (3D) -> "
                     "RGB(" +
                     CORE::entity_to_text(*m) + ")"),
          failed("RGB")}},
        {"UNION",
         {m},
         {error_line("INVALID-ARGUMENTS TO + : UNION FUNCTION INVOCATION -> EXPECTED: (2+ MSHs) -> SUPPLIED: (3D) -> "
                     "UNION(" +
                     CORE::entity_to_text(*m) + ")"),
          failed("+ : UNION")}},
        {"CSG",
         {m, S("+")},
         {error_line("INVALID-ARGUMENTS TO CSG : BOOLEAN FUNCTION INVOCATION -> EXPECTED: (1 MSH + 1 CHR[] + 1 "
                     "MSH[]) OR (1 MSH + 1 STR + 1 MSH[]) OR (1 MSH[] + 1 CHR[]) OR (1 MSH[] + 1 STR) -> SUPPLIED: "
                     "(3D,S) -> CSG(" +
                     CORE::entity_to_text(*m) + ",\"+\")"),
          failed("CSG : BOOLEAN")}},
        {"ATAN",
         {D(1), nullptr},
         {error_line("INVALID-ARGUMENTS TO ARC-TANGENT FUNCTION INVOCATION -> EXPECTED: (1 DBL) OR (2 DBLs) -> "
                     "SUPPLIED: (D,null) -> ATAN(1.0,null)"),
          failed("ARC-TANGENT")}},
        {"PRINT",
         {I(5)},
         {error_line(
              "INVALID-ARGUMENTS TO PRINT FUNCTION INVOCATION -> EXPECTED: (1 STR) -> SUPPLIED: (I) -> PRINT(5)"),
          failed("PRINT")}},
        {"SIZE-OF",
         {nullptr},
         {error_line("INVALID-ARGUMENTS TO SIZE-OF FUNCTION INVOCATION -> EXPECTED: (1 <T*>) -> SUPPLIED: (null) -> "
                     "SIZE-OF(null)"),
          failed("SIZE-OF")}},
        {"DUO",
         {I(1), I(2)},
         {error_line("*** UNIMPLEMENTED-FEATURE : PRE-FIX DUPLICATION SUPPORT IS PENDING -> USE POST-FIX OVERLOADS "
                     "FOR NOW"),
          error_line("INVALID-ARGUMENTS TO DUO FUNCTION INVOCATION -> EXPECTED: (1 <T*>) -> SUPPLIED: (I,I) -> "
                     "DUO(1,2)"),
          failed("DUO")}},
        {"MIN",
         {I(1), I(2), S("a")},
         {error_line("INVALID-ARGUMENTS TO MIN : MINIMUM FUNCTION INVOCATION -> EXPECTED: (1 MSH|SHP) OR (2+ "
                     "INTs|LNGs|DBLs) OR (1 ARY) -> SUPPLIED: (I,I,S) -> MIN(1,2,\"a\")"),
          failed("MIN : MINIMUM")}},
    };
    for (const Case& c : table) {
        std::vector<std::string> lines;
        EXPECT_EQ(call(c.name, c.args, &lines), nullptr) << c.name;
        // Comparing complete lists fixes the order as well as the wording: the signature has to
        // come before the failure line.
        EXPECT_EQ(lines, c.lines) << c.name;
    }
}

// Success is the same entity pointer with its mesh changed in place. That is why the reference
// taken after the first move still sees the later moves and the colours.
TEST_F(Prefix, TransformsMoveTheFirstArgumentItself) {
    Entity* m = mesh();
    EXPECT_EQ(call("T", {m, D(1), D(2), D(3)}), m);
    const MSH& moved = *static_cast<MSH*>(m->value);
    // The first corner started at the origin, so the move by (1, 2, 3) leaves exactly those
    // coordinates.
    EXPECT_EQ(std::vector<double>(moved.V.begin(), moved.V.begin() + 3), (std::vector<double>{1, 2, 3}));
    // The dispatcher does not look at the mutable flag.
    m->is_mutable = 0;
    EXPECT_EQ(call("T", {m, D(1), D(0), D(0)}), m);
    // The second move adds 1 to the 1 left by the first, giving 2 although the flag was cleared in
    // between.
    EXPECT_EQ(moved.V[0], 2.0);
    // A text argument to RGB reaches the analytic colouring.
    EXPECT_EQ(call("RGB", {m, S("ORDER")}), m);
    EXPECT_EQ(moved.C.size(), 16u);
}

// An INT comes back as the same entity, whereas a STR must come back as a new entity with equal
// text.
TEST_F(Prefix, DuplicationKeepsValuesAndCopiesTexts) {
    Entity* n = I(4);
    EXPECT_EQ(call("DUO", {n}), n);
    Entity* s = S("abc");
    Entity* copy = call("DUO", {s});
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, s);
    EXPECT_EQ(string_value(copy)->value, "abc");
}

TEST_F(Prefix, BooleansOfOneArrayUseItsElements) {
    Entity* m = mesh();
    // With a single mesh in the array there is nothing to combine, so the mesh entity itself is
    // the result.
    EXPECT_EQ(call("UNION", {generic_array({m})}), m);
    std::vector<std::string> lines;
    EXPECT_EQ(call("UNION", {generic_array({})}, &lines), nullptr);
    // Just the last line is compared here, which leaves open what is printed ahead of the failure
    // line.
    EXPECT_EQ(lines.back(), failed("+ : UNION"));
    // A typesafe array first is refused; a self-containing array ends the walk.
    EXPECT_EQ(call("DIFFERENCE", {double_array({1}), m}, &lines), nullptr);
    EXPECT_EQ(lines.back(), failed("- : DIFFERENCE"));
    // The array has to exist before it can contain itself, so a null holds the first place until
    // then. After the two edits its elements are the array, m and the array again, and a walk that
    // followed them blindly would not end.
    Entity* loop = generic_array({nullptr, m});
    std::vector<Entity*>& items = *ARY::elements(*array_value(loop));
    items[0] = loop;
    items.push_back(loop);
    Entity* result = call("UNION", {loop});
    ASSERT_NE(result, nullptr);  // the union of m alone
}

// The result type follows the widest argument, not the winning one: MIN of INT 2 and LNG 5 is LNG
// 2. AVG and MID give DBL even for integers, and a null among the arguments is skipped.
TEST_F(Prefix, StatisticsFollowTheArgumentTypes) {
    struct Case {
        std::string name;
        std::vector<Entity*> args;
        std::string want;
    };
    Entity* ints = int_array({4, -2, 9});
    // MID is halfway between the extremes, not the median: for 4, -2, 9 it is (-2 + 9) / 2 = 3.5.
    // SPN is their distance, 9 - (-2) = 11. In the overflowing pair the difference 4294967295 is
    // -1 in 32 bits, hence 1 as its absolute value; the three-number list has span 4000000000,
    // which is clipped to 2147483647.
    const std::vector<Case> table = {
        {"MIN", {I(3), I(7)}, "INT 3"},
        {"MAX", {I(3), D(7.5)}, "DBL 7.5"},
        {"AVG", {I(3), I(4)}, "DBL 3.5"},
        {"MID", {I(2), I(6)}, "DBL 4.0"},
        {"SPN", {I(7), I(3)}, "INT 4"},
        {"SPN", {I(2), I(5), I(9)}, "INT 7"},
        {"MIN", {I(2), L(5)}, "LNG 2L"},
        {"MIN", {nullptr, I(5)}, "INT 5"},
        {"MIN", {ints}, "INT -2"},
        {"AVG", {ints}, "DBL " + CORE::double_text(11.0 / 3.0)},
        {"MID", {ints}, "DBL 3.5"},
        {"SPN", {ints}, "INT 11"},
        {"SPN", {D(2.5)}, "INT 0"},
        {"MAX", {L(2), L(9)}, "LNG 9L"},
        {"MID", {D(1), D(2)}, "DBL 1.5"},
        {"SPN", {D(1), D(-2)}, "DBL 3.0"},
        {"AVG", {double_array({})}, "DBL 0.0"},
        {"MAX", {generic_array({I(1), D(2.5)})}, "DBL 2.5"},
        // Results beyond the integer types wrap (pairs) or saturate (lists).
        {"SPN", {I(2147483647), I(-2147483647 - 1)}, "INT 1"},
        {"MID", {I(-2147483647 - 1), I(2147483647)}, "DBL " + CORE::double_text(-2147483648.5)},
        {"SPN", {I(-2000000000), I(2000000000), I(0)}, "INT 2147483647"},
        {"MIN", {int_array({})}, "INT 2147483647"},
        {"MAX", {int_array({})}, "INT -2147483648"},
    };
    for (const Case& c : table) EXPECT_EQ(text(c.name, c.args), c.want) << c.name;
    // The empty list's minimum and maximum are the infinities, its middle no number.
    const DBL* low = double_value(call("MIN", {double_array({})}));
    const DBL* middle = double_value(call("MID", {double_array({})}));
    ASSERT_TRUE(low != nullptr && middle != nullptr);
    EXPECT_EQ(low->value, std::numeric_limits<double>::infinity());
    // A NaN compares unequal even to itself, so it needs isnan instead of an equality check.
    EXPECT_TRUE(std::isnan(middle->value));
    // One number is its own minimum.
    Entity* d = D(1.5);
    // The pointer is compared, so a single number must be returned as it is and not as a fresh
    // entity of equal value.
    EXPECT_EQ(call("MIN", {d}), d);
}

TEST_F(Prefix, ConcatenationMergesMeshesOrJoinsDoubleArrays) {
    Entity* a = mesh(0);
    EXPECT_EQ(call("NMM", {a}), a);
    Entity* joined = call("NMM", {a, mesh(3)});
    ASSERT_NE(joined, nullptr);
    const MSH& merged = *static_cast<MSH*>(joined->value);
    // Two squares of four corners each stay separate in the merge, so 4 + 4 = 8 vertices remain
    // and none are shared.
    EXPECT_EQ(MSH::vertex_count(merged), 8);
    EXPECT_EQ(merged.O, (std::vector<std::int32_t>{0, 1}));

    std::vector<std::string> lines;
    Entity* doubles = call("NMM", {double_array({1, 2}), double_array({3})}, &lines);
    // This line is printed on success too, so it is no sign of an error in the array branch.
    EXPECT_EQ(lines, std::vector<std::string>{"*** PREFIX-ARRAY-CONCATENATE! ***"});
    ASSERT_NE(doubles, nullptr);
    EXPECT_EQ(CORE::entity_to_text(*doubles), "D{1,2,3}");
    // Mixing DBL and INT arrays is refused after the branch has been entered: the concatenation
    // line comes first and the failure line last.
    EXPECT_EQ(call("NMM", {double_array({1}), int_array({2})}, &lines), nullptr);
    EXPECT_EQ(lines.front(), "*** PREFIX-ARRAY-CONCATENATE! ***");
    EXPECT_EQ(lines.back(), failed("NMM : NON-MANIFOLD-MERGE"));
    // Arguments that flatten to nothing give an empty DBL array.
    Entity* empty = call("NMM", {generic_array({generic_array({})})}, &lines);
    EXPECT_EQ(lines, std::vector<std::string>{"*** PREFIX-ARRAY-CONCATENATE! ***"});
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(CORE::entity_to_text(*empty), "D{}");
}

TEST_F(Prefix, PrintAndTypeQueries) {
    std::vector<std::string> lines;
    // Null is the correct result here, since PRINT returns its argument. The output tells this
    // apart from a refusal, because no failure line follows.
    EXPECT_EQ(call("PRINT", {nullptr}, &lines), nullptr);
    EXPECT_EQ(lines, std::vector<std::string>{"%    > USER : [ \"null\" ]"});
    Entity* s = S("hi");
    EXPECT_EQ(call("PRINT", {s}, &lines), s);
    EXPECT_EQ(lines, std::vector<std::string>{"%    > USER : [ \"hi\" ]"});

    // Both SIZE-OF and SIZEOF are accepted spellings, as are TYPE-OF and TYPE_OF below.
    EXPECT_EQ(text("SIZE-OF", {mesh()}), "INT 344");
    EXPECT_EQ(text("SIZEOF", {s}), "INT 24");
    Entity* type = call("TYPE-OF", {nullptr});
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->type, ET::ET);
    // The type of null is represented by a pointer into the shared cell table, so the address is
    // compared and not a copied value.
    EXPECT_EQ(type->value, &entity_type_value_cells[13]);
    EXPECT_EQ(text("TYPE_OF", {D(1)}), "ET DBL");
    // A STR needs no conversion and comes back as the same entity; other values get a new text,
    // and a LNG keeps its suffix inside it.
    EXPECT_EQ(call("TO-STRING", {s}), s);
    EXPECT_EQ(text("TO-STRING", {nullptr}), "STR \"null\"");
    EXPECT_EQ(text("STR", {L(3)}), "STR \"3L\"");
}

TEST_F(Prefix, MathematicsWorksInRadians) {
    struct Case {
        std::string name;
        std::vector<Entity*> args;
        std::string want;
    };
    // ATAN with two arguments takes y, then x: (1, -1) lies in the second quadrant, so the angle
    // is three quarters of pi, where the quotient alone would give minus one quarter. ABSOLUTE
    // keeps the integer type, and the smallest INT maps to itself because 2147483648 does not fit.
    const std::vector<Case> table = {
        {"ATAN", {I(1), I(-1)}, "DBL " + CORE::double_text(3.0 * std::atan(1.0))},
        {"POWER", {I(2), I(10)}, "DBL 1024.0"},
        {"SIGN", {D(-0.5)}, "INT -1"},
        {"SIGN", {D(std::nan(""))}, "INT 0"},
        {"ABSOLUTE", {I(-3)}, "INT 3"},
        {"ABSOLUTE", {I(-2147483647 - 1)}, "INT -2147483648"},
        {"ABSOLUTE", {L(-5)}, "LNG 5L"},
        {"SINE", {D(0)}, "DBL 0.0"},
        {"COSINE", {L(0)}, "DBL 1.0"},
        {"CUBE-ROOT", {I(27)}, "DBL 3.0"},
        {"LOGARITHM", {I(1)}, "DBL 0.0"},
    };
    for (const Case& c : table) EXPECT_EQ(text(c.name, c.args), c.want) << c.name;
    const DBL* root_of_negative = double_value(call("SQUARE-ROOT", {I(-1)}));
    ASSERT_NE(root_of_negative, nullptr);
    // A value outside the function's domain still gives a DBL entity holding NaN; null is kept for
    // wrong arguments, such as the missing exponent and the text operand that follow.
    EXPECT_TRUE(std::isnan(root_of_negative->value));
    EXPECT_EQ(text("POWER", {I(2)}), "null");
    EXPECT_EQ(text("SINE", {S("1")}), "null");
}

}  // namespace
