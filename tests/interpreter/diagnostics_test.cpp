/*
 * Checks the wording of the interpreter's one-line error reports. A test wraps a reporter call in
 * a lambda, printed_by runs it with stdout captured, and the text is compared whole with what
 * error_line builds from the expected message. The fixture supplies a script run, its frame and a
 * four-item argument list, so the different ways of showing arguments can be compared on the same
 * data. Later tests pass empty lists, ids and codes beyond their tables, and a text holding a line
 * feed.
 */
#include "interpreter/diagnostics.h"

#include <gtest/gtest.h>

#include <functional>

#include "support/script_run.h"
#include "vocabulary/keyword_tables.h"

namespace {

using TESTSUPPORT::error_line;
using TESTSUPPORT::ScriptRun;

// GoogleTest allows one stdout capture at a time, so the report passed in must not start a capture
// or call printed_by itself.
std::string printed_by(const std::function<void()>& report) {
    testing::internal::CaptureStdout();
    report();
    return testing::internal::GetCapturedStdout();
}

// Keyword id of a word in the whole vocabulary.
KeywordId id_of(const char* word) { return KW::lookup_keyword(word, keyword_table); }

class ReporterTest : public ::testing::Test {
protected:
    ScriptRun run;
    // Must stay below run: members are initialised in declaration order, and the frame is taken
    // from the finished run.
    DTS* f = run.frame();
    // The four items cover the awkward cases: a null that must keep its place in the list, a text
    // with a space that must stay quoted, and a whole-valued double that must print as 2.0, not 2.
    CORE::ArgumentList args() {
        return {CORE::make_int_entity(f, 3), nullptr, CORE::make_string_entity(f, "a b"),
                CORE::make_double_entity(f, 2.0)};
    }
    // Looked up instead of written out, so the expected messages follow the vocabulary's display
    // name.
    std::string cube = KW::keyword_display_name(id_of("CUBE"));
};

TEST_F(ReporterTest, EveryReporterPrintsItsOneLine) {
    // Without CUBE in the vocabulary the cases below would exercise the unknown-keyword path, so
    // the test stops here.
    ASSERT_NE(id_of("CUBE"), KEYWORD_NONE);
    const CORE::ArgumentList a = args();
    // The lower-case script word differs from the display name, which shows which of the two a
    // message uses.
    const std::string w = "cube";
    struct Case {
        // The lambdas capture the locals by reference, so they may run only inside this test.
        std::function<void()> report;
        std::string message;
    };
    // Axis code 4 prints XY and code 0 prints ''. Angle code 12 prints X180, while code 0 leaves
    // the end of the line blank. The cyclicity flag names the expected state, so true gives
    // EXPECTED: (CYCLIC) and SUPPLIED: (OPEN).
    const std::vector<Case> cases = {
        {[&] {
             // Each expected signature gets its own parentheses and they are joined by OR; the
             // supplied arguments appear twice, first as type letters, then as a call with
             // untagged values.
             CORE::report_invalid_arguments(f, id_of("CUBE"), w, a, {"1 MSH + DBLs", "1 SHP|MSH"});
         },
         "INVALID-ARGUMENTS TO " + cube +
             " FUNCTION INVOCATION -> EXPECTED: (1 MSH + DBLs) OR (1 SHP|MSH) -> SUPPLIED: (I,null,S,D) -> "
             "cube(3,null,\"a b\",2.0)"},
        {[&] { CORE::report_empty_input_target(f, id_of("CUBE"), w, a, ET::MSH); },
         "EMPTY-INPUT-TARGET-ENTITY FOR " + cube + " OPERATION PRE-INVOCATION -> MSH.cube(I:3,null,S:\"a b\",D:2.0)"},
        {[&] { CORE::report_invalid_axis_specifier(f, id_of("CUBE"), w, a, 4, ET::SHP); },
         "INVALID-AXIS-SPECIFIER FOR " + cube +
             " OPERATION ON SHP-TYPE-ENTITY -> cube(I:3,null,S:\"a b\",D:2.0) -> XY"},
        {[&] { CORE::report_invalid_axis_specifier(f, id_of("CUBE"), w, {}, 0, ET::MSH); },
         "INVALID-AXIS-SPECIFIER FOR " + cube + " OPERATION ON MSH-TYPE-ENTITY -> cube() -> ''"},
        {[&] { CORE::report_cardinality_issue(f, id_of("CUBE"), 5, "1|2|3|4"); },
         "CARDINALITY-ISSUE RESOLVING " + cube + " OVERLOAD -> EXPECTED: (1|2|3|4) -> SUPPLIED: 5"},
        {[&] { CORE::report_unimplemented_feature(f, id_of("CUBE"), w, a, "RAIL-XYZ"); },
         "*** UNIMPLEMENTED-FEATURE : RAIL-XYZ"},
        {[&] { CORE::report_unsupported_type(f, id_of("CUBE"), w, a, ET::MAP); },
         "MAP TYPE DOES NOT SUPPORT " + cube + " OPERATION -> cube(3,null,\"a b\",2.0)"},
        {[&] { CORE::report_invalid_cyclicity(f, id_of("CUBE"), w, a, true); },
         "INVALID-SHAPE-CYCLICITY FOR " + cube + " OPERATION -> EXPECTED: (CYCLIC) -> SUPPLIED: (OPEN)"},
        {[&] { CORE::report_invalid_cyclicity(f, id_of("CUBE"), w, a, false); },
         "INVALID-SHAPE-CYCLICITY FOR " + cube + " OPERATION -> EXPECTED: (OPEN) -> SUPPLIED: (CYCLIC)"},
        {[&] { CORE::report_empty_result(f, id_of("CUBE"), w, {}); },
         "EMPTY-RESULT FOR " + cube + " POST-INVOCATION -> VALIDITY-CONDITION VIOLATIONS MAY BE PRESENT -> cube()"},
        {[&] { CORE::report_insufficient_vertices(f, id_of("CUBE"), w, a, 3); },
         "INSUFFICIENT VERTICES FOR " + cube + " OPERATION -> EXPECTED: (>=3)"},
        {[&] { CORE::report_invalid_angle_specifier(f, id_of("CUBE"), w, a, 12, ET::MSH); },
         "INVALID-EXACT-ANGLE-SPECIFIER FOR " + cube + " OPERATION ON MSH-TYPE-ENTITY -> 'cube' -> X180"},
        {[&] { CORE::report_invalid_angle_specifier(f, id_of("CUBE"), w, a, 0, ET::MSH); },
         "INVALID-EXACT-ANGLE-SPECIFIER FOR " + cube + " OPERATION ON MSH-TYPE-ENTITY -> 'cube' -> "},
        {[&] { CORE::report_incompatible_types(f, id_of("CUBE"), 2); },
         "INCOMPATIBLE-TYPES FOR " + cube + " BINARY OVERLOAD -> ARGUMENT-TYPE MIS-MATCH"},
        {[&] { CORE::report_empty_primitive(f, id_of("CUBE"), w, a); },
         "EMPTY-PRIMITIVE FOR " + cube +
             " POST-INVOCATION -> VALIDITY-CONDITION VIOLATIONS MAY BE PRESENT -> cube(I:3,null,S:\"a b\",D:2.0)"},
    };
    for (const Case& c : cases) EXPECT_EQ(printed_by(c.report), error_line(c.message));
}

TEST_F(ReporterTest, EmptyListsAndUnknownKeywords) {
    // An empty signature list leaves nothing after "EXPECTED: ", hence the two spaces, while an
    // empty argument list still prints its parentheses.
    EXPECT_EQ(printed_by([&] { CORE::report_invalid_arguments(f, KEYWORD_NONE, "w", {}, {}); }),
              error_line("INVALID-ARGUMENTS TO UNKNOWN FUNCTION INVOCATION -> EXPECTED:  -> SUPPLIED: () -> w()"));
    EXPECT_EQ(printed_by([&] { CORE::report_incompatible_types(f, -1, 0); }),
              error_line("INCOMPATIBLE-TYPES FOR UNKNOWN ZERO-ARG. OVERLOAD -> ARGUMENT-TYPE MIS-MATCH"));
}

TEST_F(ReporterTest, ArityWordsThenCountsWithOperandSuffix) {
    // Counts up to nine have a word; from ten on the number itself is used, so 10 gives
    // 10-OPERAND. Two is covered by the BINARY case in the table above.
    const std::vector<std::pair<unsigned, std::string>> cases = {
        {0, "ZERO-ARG."}, {1, "UNARY"}, {3, "TERNARY"}, {4, "QUATERNARY"},  {5, "QUINTIPLE"},  {6, "HEXAD"},
        {7, "SEPTENARY"}, {8, "OCTAD"}, {9, "NONARY"},  {10, "10-OPERAND"}, {12, "12-OPERAND"}};
    for (const auto& [count, word] : cases) {
        EXPECT_EQ(printed_by([&] { CORE::report_incompatible_types(f, KEYWORD_NONE, count); }),
                  error_line("INCOMPATIBLE-TYPES FOR UNKNOWN " + word + " OVERLOAD -> ARGUMENT-TYPE MIS-MATCH"));
    }
}

TEST_F(ReporterTest, CodesOutsideTheirTablesPrintUnknown) {
    // Keyword, type and axis fall back to UNKNOWN independently, so one message can hold the word
    // three times.
    EXPECT_EQ(
        printed_by([&] { CORE::report_invalid_axis_specifier(f, KEYWORD_NONE, "w", {}, 16, static_cast<ET>(99)); }),
        error_line("INVALID-AXIS-SPECIFIER FOR UNKNOWN OPERATION ON UNKNOWN-TYPE-ENTITY -> w() -> UNKNOWN"));
    // A negative code must be caught as well as one past the end of the table.
    EXPECT_EQ(printed_by([&] { CORE::report_invalid_angle_specifier(f, KEYWORD_NONE, "w", {}, -3, ET::MSH); }),
              error_line("INVALID-EXACT-ANGLE-SPECIFIER FOR UNKNOWN OPERATION ON MSH-TYPE-ENTITY -> 'w' -> UNKNOWN"));
    EXPECT_EQ(printed_by([&] { CORE::report_unsupported_type(f, KEYWORD_NONE, "w", {}, static_cast<ET>(14)); }),
              error_line("UNKNOWN TYPE DOES NOT SUPPORT UNKNOWN OPERATION -> w()"));
}

TEST_F(ReporterTest, LineFeedsInValuesStayOnOneLine) {
    // The line feed becomes a space, which keeps one report equal to one output line.
    const CORE::ArgumentList a = {CORE::make_string_entity(f, "two\nlines")};
    EXPECT_EQ(printed_by([&] { CORE::report_empty_result(f, KEYWORD_NONE, "w", a); }),
              error_line("EMPTY-RESULT FOR UNKNOWN POST-INVOCATION -> VALIDITY-CONDITION VIOLATIONS MAY BE PRESENT -> "
                         "w(S:\"two lines\")"));
}

}  // namespace
