// The switch statement: trace block, case matching per target type, case
// bodies, nesting, and the control words that do nothing.
#include <gtest/gtest.h>

#include "frontend/control_statements.h"
#include "interpreter/expressions.h"
#include "support/script_run.h"

namespace {

using TESTSUPPORT::error_line;
using TESTSUPPORT::ScriptRun;

std::string more(ScriptRun& run, const std::string& script) {
    const std::size_t before = run.output().size();
    return run.run(script).substr(before);
}

TEST(SwitchStatement, PrintsTheTraceBlockAndRunsTheMatchingCase) {
    ScriptRun run("n = 2; a = 0");
    const std::string out = more(run, "switch (n) { 1|2 : a = 10; 3 : { a = 30; b = 1 }; x = 1 }; z = 0");
    EXPECT_EQ(out,
              "*** SWITCH-INVOCATION *** [switch (n) { 1|2 : a = 10; 3 : { a = 30; b = 1 }; x = 1 }]\n"
              "SWITCH-SYMBOLIC-NAME:[n]\n"
              "SWITCH-SOURCE-BODY:[1|2 : a = 10; 3 : { a = 30; b = 1 }; x = 1]\n"
              "SWITCH-STATEMENTS:[\n"
              "  1|2 : a = 10\n"
              "  3 : { a = 30; b = 1 }\n"
              "  x = 1\n"
              "]\n"
              "SWITCH-CASE-PAIRS:[\n"
              "  K:'1|2'->V:'a = 10'\n"
              "  K:'3'->V:'{ a = 30; b = 1 }'\n"
              "  K:?->V:?\n"
              "]\n"
              "SWITCH-CASE-EXPRESSIONS:[\n"
              "  [1,2,a = 10]\n"
              "  [3,{ a = 30; b = 1 }]\n"
              "]\n");
    EXPECT_EQ(run.text("a"), "10");
    more(run, "n = 3; switch (n) { 1|2 : a = 10; 3 : { a = 30; b = 1 } }; z = 0");
    EXPECT_EQ(run.text("a"), "30");
    EXPECT_EQ(run.text("b"), "1");
    more(run, "n = 4; a = 0; switch (n) { 1|2 : a = 10; 3 : a = 30 }; z = 0");
    EXPECT_EQ(run.text("a"), "0");
}

TEST(SwitchStatement, DefaultWrittenFirstCatchesEverything) {
    ScriptRun run("n = 1; switch (n) { ? : a = 0; 1 : a = 1 }; m = 7; switch (m) { * : b = 2 }; z = 0");
    EXPECT_EQ(run.text("a"), "0");
    EXPECT_EQ(run.text("b"), "2");
}

struct MatchCase {
    const char* target;       // expression assigned to t
    const char* alternative;  // the case key
    bool matches;
};

class SwitchMatch : public testing::TestWithParam<MatchCase> {};

TEST_P(SwitchMatch, AlternativeAgainstTarget) {
    const MatchCase& c = GetParam();
    ScriptRun run(std::string("t = ") + c.target + "; hit = 0; switch (t) { " + c.alternative + " : hit = 1 }; z = 0");
    EXPECT_EQ(run.text("hit"), c.matches ? "1" : "0") << c.target << " vs " << c.alternative;
}

INSTANTIATE_TEST_SUITE_P(Types, SwitchMatch,
                         testing::Values(MatchCase{"5", "5", true}, MatchCase{"5", "+5", true},
                                         MatchCase{"5", "05", true}, MatchCase{"5", "5.0", false},
                                         MatchCase{"5", "99999999999999999999", false}, MatchCase{"5L", "5L", true},
                                         MatchCase{"5L", "+5", true}, MatchCase{"5L", "05", true},
                                         MatchCase{"5L", "5", false}, MatchCase{"0.5", "0.5", true},
                                         MatchCase{"0.5", ".5", true}, MatchCase{"0.5", "0.5e", true},
                                         MatchCase{"0.5", "5e-1", false}, MatchCase{"0.5", ".", false},
                                         MatchCase{"\"abc\"", "\"abc\"", true}, MatchCase{"\"abc\"", "'abc'", false},
                                         MatchCase{"'x'", "'x'", true}, MatchCase{"'x'", "'y'", false},
                                         MatchCase{"true", "TRUE", true}, MatchCase{"true", "true", true},
                                         MatchCase{"true", "True", true}, MatchCase{"true", "false", false}));

TEST(SwitchStatement, ReturnInACaseStoresTheResultAndLaterStatementsRun) {
    ScriptRun run("INT pick(INT n) { switch (n) { 1 : { RETURN 10; after = 1; RETURN after + 1 } }; }; r = pick(1)");
    EXPECT_EQ(run.text("r"), "2");
}

TEST(SwitchStatement, NestedSwitchRunsInTheSameFrameWithItsOwnTrace) {
    ScriptRun run("n = 1; m = 2; switch (n) { 1 : switch (m) { 2 : a = 22 } }; z = 0");
    EXPECT_EQ(run.text("a"), "22");
    std::size_t count = 0;
    for (std::size_t at = run.output().find("*** SWITCH-INVOCATION"); at != std::string::npos;
         at = run.output().find("*** SWITCH-INVOCATION", at + 1)) {
        ++count;
    }
    EXPECT_EQ(count, 2u);
}

TEST(SwitchStatement, RefusalsAndSkippedDefinitions) {
    ScriptRun run("n = 1; z = 0");
    EXPECT_EQ(
        more(run, "switch (nothing) { 1 : a = 1 }; z = 0")
                .find(error_line(
                    "UNABLE TO RESOLVE SWITCH CONDITIONAL TARGET ENTITY VALUE : 'nothing' -> OPERATION DISCARDED!")) !=
            std::string::npos,
        true);
    const std::string skipped = more(run, "switch (n) { 1 : { f { RETURN 1; }; b = 5 } }; z = 0");
    EXPECT_NE(skipped.find(error_line("FUNCTION-DEFINITION IN SWITCH CONDITIONAL -> DEFINITION SKIPPED!")),
              std::string::npos);
    EXPECT_EQ(run.text("b"), "5");
    // A mesh target runs nothing.
    EXPECT_EQ(more(run, "c = cube; switch (c) { ? : d = 1 }; z = 0").find("ERROR"), std::string::npos);
    EXPECT_FALSE(run.bound("d"));
}

TEST(SwitchStatement, MalformedHeadIsReportedAfterTheInvocationLine) {
    ScriptRun run;
    testing::internal::CaptureStdout();
    Conditional c;
    c.text = "switch(";
    Conditional::classify(c, c.text);
    EXPECT_FALSE(Conditional::execute(*run.frame(), c));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "*** SWITCH-INVOCATION *** [switch(]\n" +
                  error_line("MALFORMED SWITCH BRANCH CONDITIONAL : 'switch(' -> OPERATION DISCARDED!"));
}

TEST(SwitchStatement, OtherControlWordsAndUpperCaseSwitchDoNothing) {
    for (const char* text : {"if (a) {b = 1}", "while (x) {y}", "for (i) {j}", "SWITCH (n) { 1 : a = 1 }"}) {
        ScriptRun run;
        testing::internal::CaptureStdout();
        Conditional c;
        c.text = text;
        Conditional::classify(c, text);
        EXPECT_FALSE(Conditional::execute(*run.frame(), c)) << text;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << text;
    }
    const struct {
        const char* text;
        std::int32_t kind;
    } words[] = {{"switch (n) {}", CONDITIONAL_SWITCH},
                 {"forall (a) {b}", CONDITIONAL_FORALL},
                 {"foreach (a) {b}", CONDITIONAL_FOREACH},
                 {"for (i) {j}", CONDITIONAL_FOR},
                 {"do {x} while (y)", CONDITIONAL_DO},
                 {"while (x) {y}", CONDITIONAL_WHILE},
                 {"if (a) {b = 1}", CONDITIONAL_IF},
                 {"SWITCH (n) {}", CONDITIONAL_NONE},
                 {"if(ab)", CONDITIONAL_IF},
                 {"if(a)", CONDITIONAL_NONE}};  // under 6 characters
    for (const auto& w : words) {
        Conditional c;
        Conditional::classify(c, w.text);
        EXPECT_EQ(c.kind, w.kind) << w.text;
    }
}

}  // namespace
