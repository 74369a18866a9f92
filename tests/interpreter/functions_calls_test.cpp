// User procedures through script runs: bounds, overload choice, scopes,
// post-fix procedures, the built-in post-fix dispatch and the depth limit.
#include <gtest/gtest.h>

#include "interpreter/expressions.h"
#include "interpreter/procedures.h"
#include "support/script_run.h"

namespace {

using TESTSUPPORT::error_line;
using TESTSUPPORT::ScriptRun;

// Wording for the pre-fix form only; post-fix calls report callee and argument with messages of
// their own, spelled out where they are tested.
const std::string prefix_range =
    "ARGUMENT-VALUE IS OUTSIDE OF BOUNDED PRE-FIX FUNCTION'S VALID-INPUT-RANGE -> FUNCTION INVOCATION ABORTED";

// Runs more statements in the run and returns only what they printed.
std::string more(ScriptRun& run, const std::string& script) {
    // run() returns everything printed so far with the new text at the end, so the old length is
    // the cut. It has to be read before run() makes the output longer.
    const std::size_t before = run.output().size();
    return run.run(script).substr(before);
}

// 100 lies exactly on the upper bound and passes silently, while 100.5 is refused.
TEST(FunctionCalls, BoundedParameterAcceptsItsRangeInclusively) {
    ScriptRun run("DBL half(DBL x[0, 100]) { RETURN x / 2; }; z = 0");
    EXPECT_EQ(more(run, "a = half(100)"), "");
    EXPECT_EQ(run.text("a"), "50");  // the INT argument is bound as it is
    // Outside the range: reported by the has-test; no other call form takes
    // the name, so the evaluator ends with its own line.
    EXPECT_EQ(more(run, "b = half(100.5)"),
              error_line(prefix_range) +
                  error_line("UNABLE TO RESOLVE FUNCTION-INVOCATION : 'half(100.5)' -> RETURNING NULL"));
    // The assignment still takes place after a failed call, so b exists and holds null.
    EXPECT_EQ(run.text("b"), "null");
    // A text does not fit the DBL parameter: refused without a range message.
    EXPECT_EQ(more(run, "c = half(\"x\")"),
              error_line("UNABLE TO RESOLVE FUNCTION-INVOCATION : 'half(\"x\")' -> RETURNING NULL"));
    // INT and LNG arguments fit a DBL parameter.
    more(run, "d = half(7L)");
    // The long is bound without conversion: 7L / 2 is a whole-number division giving 3L, where a
    // converted 7.0 would have given 3.5.
    EXPECT_EQ(run.text("d"), "3L");
}

// The value 2 fits both forms of f, so getting "int" depends on the INT form being defined first;
// 2.5 is refused there and moves on to the DBL form. An INT such as 3 is accepted by an LNG
// parameter.
TEST(FunctionCalls, FirstAcceptingOverloadInDefinitionOrderIsCalled) {
    ScriptRun run(
        "STR f(INT x) { RETURN \"int\"; };\n"
        "STR f(DBL x) { RETURN \"dbl\"; };\n"
        "STR g(LNG x) { RETURN \"lng\"; };\n"
        "a = f(2); b = f(2.5); c = g(3); d = g(3L); e = g(3.0)");
    EXPECT_EQ(run.text("a"), "\"int\"");
    EXPECT_EQ(run.text("b"), "\"dbl\"");
    EXPECT_EQ(run.text("c"), "\"lng\"");
    EXPECT_EQ(run.text("d"), "\"lng\"");
    EXPECT_EQ(run.text("e"), "null");  // an LNG parameter refuses a DBL
}

// The value 5 has the right type for the first f but lies outside [0, 1]; the unbounded second f
// then takes it and returns 2. The range message appears twice here, against once when no
// candidate accepts, and the exact comparison also rules out an unresolved-function line.
TEST(FunctionCalls, RefusalBeforeTheAcceptedCandidateIsReportedTwice) {
    ScriptRun run(
        "INT f(INT x[0, 1]) { RETURN 1; };\n"
        "INT f(INT x) { RETURN 2; }; z = 0");
    EXPECT_EQ(more(run, "a = f(5)"), error_line(prefix_range) + error_line(prefix_range));
    EXPECT_EQ(run.text("a"), "2");
}

// The inner f takes only a text, so f(k) with k = 1 has to go on to the enclosing scope. If an
// inner name hid the outer one completely, the second half of the result would be missing.
TEST(FunctionCalls, InnerProcedureComesFirstAndOuterStillServesOtherArguments) {
    ScriptRun run(
        "STR f(INT x) { RETURN \"outer\"; };\n"
        "STR probe(INT k) {\n"
        "  STR f(STR s) { RETURN \"inner\"; };\n"
        "  RETURN f(\"s\") + \"/\" + f(k);\n"
        "};\n"
        "r = probe(1)");
    EXPECT_EQ(run.text("r"), "\"inner/outer\"");
}

// RETURN sets the result without leaving the body: two(4) first stores 1, then goes on and
// replaces it with 4 + 1 = 5. A body that runs without any RETURN yields null.
TEST(FunctionCalls, LaterReturnWinsAndNoReturnGivesNull) {
    ScriptRun run(
        "INT two(INT x) { RETURN 1; RETURN x + 1; };\n"
        "INT none(INT x) { y = x; };\n"
        "a = two(4); b = none(4)");
    EXPECT_EQ(run.text("a"), "5");
    EXPECT_EQ(run.text("b"), "null");
}

// The call to twice stands before its definition and still gives 21 * 2 = 42, so definitions in a
// body take effect regardless of their position in it.
TEST(FunctionCalls, NestedDefinitionIsUsableAboveItsText) {
    ScriptRun run(
        "INT outer(INT x) {\n"
        "  RETURN twice(x);\n"
        "  INT twice(INT y) { RETURN y * 2; };\n"
        "};\n"
        "a = outer(21)");
    EXPECT_EQ(run.text("a"), "42");
    EXPECT_EQ(run.frame()->procedures.size(), 1u);  // the inner one lived in the call frame
}

// One body adds numbers and joins texts, depending on what is passed. The declared INT result does
// not refuse the text "ab" either.
TEST(FunctionCalls, UntypedParametersAcceptAnything) {
    ScriptRun run("INT sum(a, b) { RETURN a + b; };\nx = sum(2, 3); y = sum(\"a\", \"b\")");
    EXPECT_EQ(run.text("x"), "5");
    EXPECT_EQ(run.text("y"), "\"ab\"");
}

// The value before the dot is bound to the first parameter: n.plus(3) has m = 4 and h = 3. In the
// chain, the 5 from the first call becomes the callee of the second, giving 6.
TEST(FunctionCalls, PostfixProcedureReceivesTheCalleeFirst) {
    ScriptRun run(
        "INT .plus(INT m, INT h) { RETURN m + h; };\n"
        "n = 4; a = n.plus(3); b = n.plus(1).plus(1)");
    EXPECT_EQ(run.text("a"), "7");
    EXPECT_EQ(run.text("b"), "6");
}

// Each failing call breaks just one of the two bounds: 20 is outside [0, 10] while 0 suits k, then
// 5 suits m but is outside [0, 1]. This shows which message belongs to which side.
TEST(FunctionCalls, PostfixBoundsReportCalleeAndArgumentSeparately) {
    ScriptRun run("INT .clamp(INT m[0, 10], INT k[0, 1]) { RETURN m + k; }; a = 20; b = 5");
    EXPECT_EQ(more(run, "x = a.clamp(0)"),
              error_line("CALLEE-ENTITY IS OUTSIDE OF BOUNDED POST-FIX FUNCTION'S VALID-INPUT-RANGE -> FUNCTION "
                         "INVOCATION ABORTED") +
                  error_line("UNABLE TO RESOLVE POST-FIX DOT-NOTATION OPERATION : 'clamp'"));
    EXPECT_EQ(run.text("x"), "20");  // the callee unchanged
    EXPECT_EQ(more(run, "y = b.clamp(5)"),
              error_line("ARGUMENT-VALUE IS OUTSIDE OF BOUNDED POST-FIX FUNCTION'S VALID-INPUT-RANGE -> FUNCTION "
                         "INVOCATION ABORTED") +
                  error_line("UNABLE TO RESOLVE POST-FIX DOT-NOTATION OPERATION : 'clamp'"));
    // k = 1 is on its upper bound and is accepted, so the result is 5 + 1.
    more(run, "w = b.clamp(1)");
    EXPECT_EQ(run.text("w"), "6");
}

// The body returns a constant and ignores the mesh, so 12.5 tells that the user's procedure ran.
TEST(FunctionCalls, UserPostfixProcedureHidesTheBuiltInMember) {
    ScriptRun run("DBL .area(MSH m) { RETURN 12.5; };\nc = cube; a = c.area()");
    EXPECT_EQ(run.text("a"), "12.5");
}

// An unresolved post-fix word yields the value before the dot, unlike an unresolved pre-fix call,
// which yields null.
TEST(FunctionCalls, UnknownPostfixWordKeepsTheCallee) {
    ScriptRun run("x = 5");
    EXPECT_EQ(more(run, "y = x.NOSUCHWORD()"),
              error_line("UNABLE TO RESOLVE POST-FIX DOT-NOTATION OPERATION : 'NOSUCHWORD'"));
    EXPECT_EQ(run.text("y"), "5");
}

TEST(FunctionCalls, TransformOnAnImmutableParameterIsRefused) {
    // A script parameter passed to a procedure stays immutable inside it.
    ScriptRun run(
        "INT w = 4;\n"
        "INT lift(INT m) { RETURN m.T(1, 0, 0); };\n"
        "r = lift(w)");
    EXPECT_NE(run.output().find(error_line("ATTEMPTING TO MODIFY AN IMMUTABLE ENTITY : INVALID!")), std::string::npos)
        << run.output();
    // Stops the test here if r is missing, because its flag is read through this pointer below.
    ASSERT_NE(run.variable("r"), nullptr);
    EXPECT_EQ(run.text("r"), "4");
    // The flag travels with the returned value: r is immutable although it was assigned without a
    // type.
    EXPECT_EQ(run.variable("r")->is_mutable, 0);
}

// Both refusals happen while defining, before any call. A post-fix procedure needs at least one
// parameter to receive its callee, and the message for that case shows only the dot, not the name
// lift.
TEST(FunctionCalls, DefinitionRefusalsAreReported) {
    ScriptRun run("five { RETURN 5; }; z = 0");
    EXPECT_EQ(more(run, "five { RETURN 6; }; z = 0"),
              error_line("REDEFINITION OF ZERO-ARGUMENT USER-FUNCTION : five -> INVALID"));
    EXPECT_EQ(more(run, "MSH .lift { RETURN 1; }; z = 0"),
              error_line("ATTEMPTING TO DEFINE ZERO-ARGUMENT POST-FIX-DOT-NOTATION OPERATION : '.' -> INVALID"));
    // The first definition stays in force; had the refused one replaced it, a would be 6.
    more(run, "a = five");
    EXPECT_EQ(run.text("a"), "5");
}

}  // namespace
