/*
 * Checks how expression text turns into a value, or into null with an error line. Two
 * parameterised tables carry most cases: one compares the printed form of the value, the other
 * requires null and an exact message. Other tests call the cast, conversion, argument-list and
 * literal-recognition functions directly, for things such as NaN, pointer identity and the applies
 * flag. Tests that need a frame build their own ScriptRun, so no bindings pass from one case to
 * the next.
 */
#include "interpreter/expressions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "interpreter/statements.h"
#include "support/script_run.h"

namespace {

using TESTSUPPORT::error_line;
using TESTSUPPORT::ScriptRun;

// Plain character pointers are enough because the cases use string literals, which live as long as
// the program.
struct ValueCase {
    const char* expression;
    const char* text;  // CORE::entity_to_text of the value, "null" for none
};

class ExpressionValueTest : public ::testing::TestWithParam<ValueCase> {};

TEST_P(ExpressionValueTest, EvaluatesTo) {
    ScriptRun run;
    // Refused texts also print an error; capturing it keeps the log readable and lets a failed
    // comparison show it.
    testing::internal::CaptureStdout();
    Entity* value = CORE::evaluate_expression(run.frame(), GetParam().expression);
    const std::string printed = testing::internal::GetCapturedStdout();
    // Null is turned into the word "null" first, so refused texts fit in the same table and no
    // null pointer is dereferenced.
    EXPECT_EQ(value == nullptr ? std::string("null") : CORE::entity_to_text(*value), GetParam().text)
        << GetParam().expression << "\nprinted: " << printed;
}

// Some rows worked out: 2 + 3 * 4 is (2 + 3) * 4 = 20, and 10-4-3 is 6 - 3 = 3. C(321) keeps the
// low byte, 321 - 256 = 65, which is 'A'. I(4294967297L) is 2^32 + 1, whose low 32 bits are 1.
// 2147483648 is one above the INT maximum and is refused as a literal, whereas the cast of a too
// large double stops at the maximum. In a character literal \' gives the quote, but \n gives the
// backslash itself.
INSTANTIATE_TEST_SUITE_P(
    LiteralsAndFolds, ExpressionValueTest,
    ::testing::Values(
        // Numeric literals.
        ValueCase{"42", "42"}, ValueCase{"-7", "-7"}, ValueCase{"+7", "7"}, ValueCase{"5L", "5L"},
        ValueCase{"-5l", "-5L"}, ValueCase{"1.5", "1.5"}, ValueCase{"2.", "2.0"}, ValueCase{".25", "0.25"},
        ValueCase{"1..2", "null"},  // not one number: refused, never read in part
        // Exponent forms are one number; a text that is not one number is null.
        ValueCase{"2.5e2", "250.0"}, ValueCase{"-2.5E+2", "-250.0"}, ValueCase{"1.0e-1", "0.1"},
        ValueCase{"1E3", "1000.0"}, ValueCase{".5e1", "5.0"}, ValueCase{"1.0e-1 * 20", "2.0"},
        ValueCase{"2.0.0", "null"}, ValueCase{"2.0f", "null"}, ValueCase{"1e999", "null"},
        ValueCase{"2147483648", "null"},  // beyond the INT range: refused
        ValueCase{"99999999999999999999L", "null"},
        // Constant folds, strictly from left to right.
        ValueCase{"2 + 3 * 4", "20"}, ValueCase{"10-4-3", "3"}, ValueCase{"7 % 4", "3"}, ValueCase{"1.5 * 2", "3.0"},
        ValueCase{"( 2 + 3 ) ", "5"}, ValueCase{"((7))", "7"},
        // Character, boolean and text literals.
        ValueCase{"'a'", "'a'"}, ValueCase{"'\\''", "'''"}, ValueCase{"'\\n'", "'\\'"}, ValueCase{"true", "true"},
        ValueCase{"FaLsE", "false"}, ValueCase{"\"hi there\"", "\"hi there\""}, ValueCase{"\"a\\\"b\"", "\"a\"b\""},
        // Casts.
        ValueCase{"I(2.9)", "2"}, ValueCase{"I(-2.9)", "-2"}, ValueCase{"I(5L)", "5"}, ValueCase{"I(true)", "1"},
        ValueCase{"I('a')", "97"}, ValueCase{"C(65)", "'A'"}, ValueCase{"C(321)", "'A'"}, ValueCase{"C(65.7)", "'A'"},
        ValueCase{"S(1.5)", "\"1.5\""}, ValueCase{"S(5L)", "\"5L\""}, ValueCase{"S(2.0)", "\"2.0\""},
        ValueCase{"S('a')", "\"'a'\""}, ValueCase{"S(true)", "\"true\""}, ValueCase{"S(\"x\")", "\"x\""},
        ValueCase{"B(0.0)", "false"}, ValueCase{"B(0.5)", "true"}, ValueCase{"B(0)", "false"},
        ValueCase{"B('a')", "true"}, ValueCase{"D(2)", "2.0"}, ValueCase{"D(3L)", "3.0"}, ValueCase{"D(false)", "0.0"},
        ValueCase{"L(2)", "2L"}, ValueCase{"L(-2.9)", "-2L"}, ValueCase{"L(true)", "1L"},
        // Out-of-range doubles saturate instead of being undefined.
        ValueCase{"I(99999999999.0)", "2147483647"}, ValueCase{"I(-99999999999.0)", "-2147483648"},
        ValueCase{"L(99999999999999999999999.0)", "9223372036854775807L"},
        ValueCase{"L(-99999999999999999999999.0)", "-9223372036854775808L"},
        // An LNG beyond the INT range keeps its low 32 bits.
        ValueCase{"I(4294967297L)", "1"}));

TEST(CastConversions, NanAndInfinityHaveDefinedResults) {
    // A plain C++ conversion of NaN or of an out-of-range double to an integer is undefined, so
    // the functions must test for these first: NaN gives 0 and infinities give the nearest limit.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(CORE::double_to_int32(nan), 0);
    EXPECT_EQ(CORE::double_to_int64(nan), 0);
    EXPECT_EQ(CORE::double_to_int32(inf), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(CORE::double_to_int32(-inf), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(CORE::double_to_int64(inf), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(CORE::double_to_int64(-inf), std::numeric_limits<std::int64_t>::min());
    // The lower limit is itself a valid result, and the next line shows that values inside the
    // range are cut towards zero, not rounded.
    EXPECT_EQ(CORE::double_to_int32(-2147483648.0), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(CORE::double_to_int32(2147483646.9), 2147483646);

    ScriptRun run;
    // Tells the two meanings of a null return apart: it becomes false when the cast does not fit
    // the letter or the argument type.
    bool applies = false;
    for (char cast : {'I', 'L', 'C'}) {
        Entity* e = CORE::apply_cast(run.frame(), cast, CORE::make_double_entity(run.frame(), nan), applies);
        ASSERT_TRUE(applies);
        // The C result is a zero character, which would end a string literal early, so the
        // expected text is put together from a std::string.
        EXPECT_EQ(CORE::entity_to_text(*e), cast == 'I' ? "0" : cast == 'L' ? "0L" : std::string("'") + '\0' + "'");
    }
    // NaN does not compare equal to zero, so it counts as true even though the integer casts turn
    // it into 0.
    Entity* b = CORE::apply_cast(run.frame(), 'B', CORE::make_double_entity(run.frame(), nan), applies);
    EXPECT_EQ(CORE::entity_to_text(*b), "true");
}

TEST(CastConversions, SameTypeGivesTheArgumentItselfAndOtherTypesDoNotApply) {
    ScriptRun run;
    bool applies = false;
    Entity* i = CORE::make_int_entity(run.frame(), 3);
    // Comparing pointers shows that a cast to the argument's own type creates no new entity.
    EXPECT_EQ(CORE::apply_cast(run.frame(), 'I', i, applies), i);
    EXPECT_TRUE(applies);
    Entity* s = CORE::make_string_entity(run.frame(), "x");
    EXPECT_EQ(CORE::apply_cast(run.frame(), 'S', s, applies), s);
    // A text has no cast to INT here; null with applies false lets the caller try other meanings
    // of the call.
    EXPECT_EQ(CORE::apply_cast(run.frame(), 'I', s, applies), nullptr);
    EXPECT_FALSE(applies);
    // The argument type would be fine, but X is not a cast letter, and the outcome is reported in
    // the same way.
    EXPECT_EQ(CORE::apply_cast(run.frame(), 'X', i, applies), nullptr);
    EXPECT_FALSE(applies);
}

// A cast name that does not apply is no cast: "B" is no utility either, so
// the call is unresolved.
TEST(CastConversions, CastWithTwoArgumentsIsNotACast) {
    ScriptRun run;
    testing::internal::CaptureStdout();
    Entity* v = CORE::evaluate_expression(run.frame(), "B(1, 2)");
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(v, nullptr);
    EXPECT_EQ(printed, error_line("UNABLE TO RESOLVE FUNCTION-INVOCATION : 'B(1, 2)' -> RETURNING NULL"));
}

// The inline folder's failure is a plain line (not the error line); the text
// then goes on as an operand sequence.
TEST(InlineNumeric, FailedFoldPrintsAPlainLineAndEvaluationGoesOn) {
    ScriptRun run;
    testing::internal::CaptureStdout();
    CORE::evaluate_expression(run.frame(), "7/0");
    const std::string printed = testing::internal::GetCapturedStdout();
    // This line has no square brackets around the message, unlike the text error_line gives, so it
    // is written out in full.
    const std::string plain = "%    > ERROR : FAILED TO PARSE INLINE NON-REFERENTIAL NUMERIC-EXPRESSION : '7/0'\n";
    // Only the start is compared, because the wording of what follows belongs to a later stage of
    // the evaluation.
    EXPECT_EQ(printed.substr(0, plain.size()), plain);
    EXPECT_GT(printed.size(), plain.size());  // the operand sequence reports too
}

// The expected output is spelled out in full instead of being built with error_line, so these
// cases also pin the prefix, the brackets and the closing line feed.
struct MessageCase {
    const char* expression;
    const char* printed;
};

class ExpressionMessageTest : public ::testing::TestWithParam<MessageCase> {};

TEST_P(ExpressionMessageTest, YieldsNullWithTheMessage) {
    ScriptRun run;
    testing::internal::CaptureStdout();
    Entity* value = CORE::evaluate_expression(run.frame(), GetParam().expression);
    // The whole output is compared, so a second message would fail the case as well as a wrong
    // one.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), GetParam().printed);
    EXPECT_EQ(value, nullptr);
}

// Empty text gives null silently. Double dots and trailing operators are reported with the whole
// expression, stray single dots with just the token. In the cases with a stray dot or operator, a,
// b and x are unbound too, yet no symbol message appears: the shape of the text is checked before
// names are looked up.
INSTANTIATE_TEST_SUITE_P(
    Failures, ExpressionMessageTest,
    ::testing::Values(
        MessageCase{"", ""},
        MessageCase{"nothing_here",
                    "%    > ERROR : [ NULLITY IN SYMBOL-ACCESS FOR EXPRESSION-TOKEN : 'nothing_here' ]\n"},
        MessageCase{"a + 1..2", "%    > ERROR : [ INVALID DOUBLE-DOT ERROR : 'a + 1..2' -> RETURNING NULL ]\n"},
        MessageCase{"a . . b", "%    > ERROR : [ INVALID DOUBLE-DOT ERROR : 'a . . b' -> RETURNING NULL ]\n"},
        MessageCase{"x * ", "%    > ERROR : [ SUPERFLUOUS TRAILING ARITHMETIC-OPERATOR : 'x * ' -> RETURNING NULL ]\n"},
        MessageCase{"a ^", "%    > ERROR : [ SUPERFLUOUS TRAILING ARITHMETIC-OPERATOR : 'a ^' -> RETURNING NULL ]\n"},
        MessageCase{"a * b.", "%    > ERROR : [ SUPERFLUOUS TRAILING DOT ERROR : 'b.' -> RETURNING NULL ]\n"},
        MessageCase{"b. * a", "%    > ERROR : [ SUPERFLUOUS TRAILING DOT ERROR : 'b.' -> RETURNING NULL ]\n"},
        MessageCase{"a + .b", "%    > ERROR : [ ERRONEOUS PRECEEDING DOT : '.b' -> RETURNING NULL ]\n"},
        MessageCase{"frobnicate(1)",
                    "%    > ERROR : [ UNABLE TO RESOLVE FUNCTION-INVOCATION : 'frobnicate(1)' -> RETURNING NULL ]\n"},
        // A text with an unescaped inner quote is no string literal: it goes on to the call form.
        MessageCase{"\"a\"b\"",
                    "%    > ERROR : [ UNABLE TO RESOLVE FUNCTION-INVOCATION : '\"a\"b\"' -> RETURNING NULL ]\n"}));

TEST(OperandSequence, TextPlusNullAppendsNullAndOtherNullsReportEachOperator) {
    ScriptRun run;
    // The first line printed comes from t and the other three from u. After missing + 1 gives
    // null, the second operator fails too and is reported with its neighbouring operands, 1 + 2,
    // not with the running result.
    const std::string printed = run.run("s = \"ab\"; t = s + missing; u = missing + 1 + 2");
    // With a text on the left, a null operand is appended as the word null, so only the failed
    // lookup is reported.
    EXPECT_EQ(run.text("t"), "\"abnull\"");
    EXPECT_EQ(run.text("u"), "null");
    EXPECT_EQ(printed, error_line("NULLITY IN SYMBOL-ACCESS FOR EXPRESSION-TOKEN : 'missing'") +
                           error_line("NULLITY IN SYMBOL-ACCESS FOR EXPRESSION-TOKEN : 'missing'") +
                           error_line("RESULT OF EXPRESSION IS NULL : [ missing + 1 ]") +
                           error_line("RESULT OF EXPRESSION IS NULL : [ 1 + 2 ]"));
}

TEST(OperandSequence, ChainOnNullStopsWithTheChainMessage) {
    ScriptRun run;
    testing::internal::CaptureStdout();
    Entity* v = CORE::evaluate_expression(run.frame(), "missing.move(1, 2, 3)");
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(v, nullptr);
    // The call to move is not attempted. The lookup reports the name, then the chain reports the
    // whole expression, in that order.
    EXPECT_EQ(printed, error_line("NULLITY IN SYMBOL-ACCESS FOR EXPRESSION-TOKEN : 'missing'") +
                           error_line("NULLITY IN POST-FIX-EXPRESSION-CHAIN : 'missing.move(1, 2, 3)'"));
}

TEST(OperandSequence, MapFormsAreTracedBeforeTheirMakers) {
    ScriptRun run;
    testing::internal::CaptureStdout();
    CORE::evaluate_expression(run.frame(), "map { }");
    CORE::evaluate_expression(run.frame(), "map{a:1}");
    const std::string printed = testing::internal::GetCapturedStdout();
    // Position 0 means the trace is the very first output, ahead of whatever making the map
    // prints. The second trace has output before it, so it is only searched for.
    EXPECT_EQ(printed.find("!!! ASSOCIATIVE_MAP_DECLARATION_DETECTED : 'map { }'\n"), 0u) << printed;
    EXPECT_NE(printed.find("!!! ASSOCIATIVE_MAP_INSTANTIATION_DETECTED : 'map{a:1}'\n"), std::string::npos);
}

TEST(ArgumentLists, EmptyListsGiveNoArgumentsAndNullsStay) {
    ScriptRun run;
    EXPECT_TRUE(CORE::evaluate_arguments(run.frame(), {}).empty());
    // One empty text must also count as no arguments, not as a single null argument.
    EXPECT_TRUE(CORE::evaluate_arguments(run.frame(), {""}).empty());
    testing::internal::CaptureStdout();
    // The unbound name in the middle becomes null but keeps its slot; dropping it would shift 'c'
    // into second place.
    const std::vector<Entity*> args = CORE::evaluate_arguments(run.frame(), {"1", "nope", "'c'"});
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(args.size(), 3u);
    EXPECT_NE(args[0], nullptr);
    EXPECT_EQ(args[1], nullptr);
    EXPECT_NE(args[2], nullptr);
}

TEST(NumericLiteralText, RecognisesTheLiteralForms) {
    // Texts shaped as numbers (the evaluation then refuses a malformed one).
    for (const char* yes : {"1", "-1", "+1", "1.5", ".", "1..2", "5L", "5l", "-5L", "1e5", "2.5E-3", ".5e1"}) {
        EXPECT_TRUE(CORE::is_numeric_literal_text(yes)) << yes;
    }
    // A sign needs a digit after it, an exponent needs a number before it, and the L suffix goes
    // only with plain whole numbers, so 1.5L and 1e5L are both refused.
    for (const char* no : {"", "-", "+", "1.5L", "L", "1 2", "a1", "5LL", "e5", "E", "1e5L", "2.0f"}) {
        EXPECT_FALSE(CORE::is_numeric_literal_text(no)) << no;
    }
}

TEST(NestingLimit, DeepParenthesesYieldNullWithoutExhaustingTheStack) {
    ScriptRun run;
    // 1200 levels lie above the nesting cap and the 100 used at the end lie below it; the test
    // does not fix the exact limit.
    const std::string deep = std::string(1200, '(') + "1" + std::string(1200, ')');
    testing::internal::CaptureStdout();
    Entity* v = CORE::evaluate_expression(run.frame(), deep);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(v, nullptr);
    EXPECT_NE(printed.find("UNABLE TO RESOLVE FUNCTION-INVOCATION"), std::string::npos);
    // Far deeper texts fail the same way, with one error line: the cap is
    // checked before the levels below it are built.
    for (const std::string open : {"(", "D(", "{"}) {
        std::string deeper;
        for (int i = 0; i < 100000; ++i) deeper += open;
        deeper += "1";
        // One closing character per level is enough, even for "D(", so the text is balanced and
        // fails for its depth alone.
        deeper.append(100000, open == "{" ? '}' : ')');
        testing::internal::CaptureStdout();
        EXPECT_EQ(CORE::evaluate_expression(run.frame(), deeper), nullptr) << open;
        const std::string lines = testing::internal::GetCapturedStdout();
        // One line feed means one report in total; reporting at each level would give up to
        // 100000.
        EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 1) << open;
        // Only the start is compared, since the message goes on to quote the very long text.
        EXPECT_TRUE(lines.starts_with("%    > ERROR : [ UNABLE TO RESOLVE FUNCTION-INVOCATION : '" + open)) << open;
    }
    // A nesting within the limit still evaluates.
    const std::string fine = std::string(100, '(') + "1" + std::string(100, ')');
    // The same run has just refused the deep texts, so a nesting count left behind by them would
    // make this one fail.
    Entity* ok = CORE::evaluate_expression(run.frame(), fine);
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(CORE::entity_to_text(*ok), "1");
}

}  // namespace
