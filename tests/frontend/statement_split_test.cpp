/*
 * Checks how source text is cut into statements. strip_comments removes comments, clean_statement
 * collapses blanks, and split_statements cuts at free semicolons, joins adjacent string literals
 * and can put a return before a lone expression. Joining prints a trace line, so tests that
 * compare just the statements capture stdout and discard it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/statement_split.h"

namespace {

using Statements = std::vector<std::string>;

struct SplitCase {
    // This becomes part of the test's name, so it has to be unique and made of letters, digits and
    // underscores.
    const char* name;
    std::string text;
    bool auto_return;
    Statements expected;
};

// GoogleTest finds this overload by argument type and prints the case name instead of dumping the
// bytes of the struct.
void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

class SplitStatements : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitStatements, GivesTheStatementsInSourceOrder) {
    const SplitCase& c = GetParam();
    // Swallows the trace lines of the joining cases; their exact text has its own test below.
    testing::internal::CaptureStdout();
    const Statements got = PARSE::split_statements(c.text, c.auto_return);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(got, c.expected);
}

// Comments go before literals are recognised. In "comment_marker_in_literal" the text from //
// through the newline disappears, closing quote included, so the literal stays open and hides the
// later semicolons: one statement results. A closing bracket without an opener also stops later
// cuts. The byte \x02 comes out as a semicolon. A carriage return is not a blank and survives,
// even as a statement of its own. Double quotes protect blanks, apostrophes do not. Any '='
// prevents the added return, even the one in "a == b".
const SplitCase kSplitCases[] = {
    {"empty", "", true, {}},
    {"blanks", " \t\n ", true, {}},
    {"only_comments", "// a\n/* b ; c */", true, {}},
    {"semicolons", ";;;", true, {}},
    {"double_semicolon", "a = 1;;b = 2;", true, {"a = 1", "b = 2"}},
    {"no_final_semicolon", "a = 1; b = 2", true, {"a = 1", "b = 2"}},
    {"semicolon_in_call", "f(a; b); c", true, {"f(a; b)", "c"}},
    {"semicolon_in_literal", "s = \"x;y\"; t = 1", true, {"s = \"x;y\"", "t = 1"}},
    {"semicolon_in_map", "m = {a: 1; b: 2}", true, {"m = {a: 1; b: 2}"}},
    {"stray_close_bracket", "a = 1); b = 2; c = 3", true, {"a = 1); b = 2; c = 3"}},
    {"line_comment_eats_newline", "x = 1; // note; y = 2\nz = 3;", true, {"x = 1", "z = 3"}},
    {"comment_marker_in_literal", "s = \"a//b\";\nt = 1;\nu = 2", true, {"s = \"at = 1; u = 2"}},
    {"block_comment_slash_star_slash", "a = 1;/*/ b = 2; */c = 3", true, {"a = 1", "b = 2", "*/c = 3"}},
    {"tiny_block_comment", "a = 1;/*/b = 2", true, {"a = 1", "b = 2"}},
    {"star_slash_outside_comment", "a = 2 */ 3", true, {"a = 2 */ 3"}},
    {"crlf_line_ends", "a = 1;\r\nb = 2;\r\n", true, {"a = 1", "\r b = 2", "\r"}},
    {"newline_in_literal", "s = \"a\nb\"", true, {"s = \"a b\""}},
    {"tab_in_literal", "s = \"a\tb\"", true, {"s = \"a b\""}},
    {"two_blanks_in_literal", "s = \"a  b\"", true, {"s = \"a  b\""}},
    {"blanks_collapse_outside", "  x   =\t\t 1  ", true, {"x = 1"}},
    {"apostrophe_blanks_collapse", "c = '  '", true, {"c = ' '"}},
    {"placeholder_byte_in_source", std::string("a = \x02; b = 1"), true, {"a = ;", "b = 1"}},
    {"escaped_quote_keeps_literal_open", "s = \"a\\\";b\"; t = 1", true, {"s = \"a\\\";b\"", "t = 1"}},
    {"double_backslash_closes_literal", "s = \"a\\\\\"; t = 1", true, {"s = \"a\\\\\"", "t = 1"}},
    {"auto_return_expression", "cube(1)", true, {"return cube(1)"}},
    {"auto_return_keeps_assignment", "x = 1", true, {"x = 1"}},
    {"auto_return_keeps_return", "return x", true, {"return x"}},
    {"auto_return_keeps_Return_call", "Return(x)", true, {"Return(x)"}},
    {"auto_return_keeps_returnish", "returnValue(x)", true, {"returnValue(x)"}},
    {"auto_return_keeps_if", "if (a) {b}", true, {"if (a) {b}"}},
    {"auto_return_bare_opener", "if(", true, {"return if("}},
    {"auto_return_comparison_has_equals", "a == b", true, {"a == b"}},
    {"auto_return_off", "cube(1)", false, {"cube(1)"}},
    {"auto_return_needs_single_statement", "a(); b()", true, {"a()", "b()"}},
    {"join_two_literals", "s = \"ab\"  \"cd\"", true, {"s = \"abcd\""}},
    {"join_three_literals", "s = \"a\"\"b\" \"c\"", true, {"s = \"abc\""}},
    {"no_join_across_plus", "s = \"ab\" + \"cd\"", true, {"s = \"ab\" + \"cd\""}},
    {"join_only_adjacent", "s = \"\" + \"a\" \"b\"", true, {"s = \"\" + \"ab\""}},
    {"join_after_escaped_quote", "s = \"x\\\"\" \"y\"", true, {"s = \"x\\\"y\""}},
    {"apostrophes_never_joined", "s = 'a' 'b'", true, {"s = 'a' 'b'"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, SplitStatements, testing::ValuesIn(kSplitCases),
                         [](const testing::TestParamInfo<SplitCase>& info) { return std::string(info.param.name); });

// Three statements give two lines, as t has nothing to join. The trace shows the statement before
// joining but after blanks were collapsed: the two blanks between "ab" and "cd" are already one.
TEST(SplitStatementsTrace, JoiningPrintsOneTraceLinePerStatement) {
    testing::internal::CaptureStdout();
    PARSE::split_statements("s = \"ab\"  \"cd\"; t = 'x'; u = \"e\"\"f\"", true);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out,
              "MERGING-ADJACENT-STRING-LITERALS-IN-STATEMENT : 's = \"ab\" \"cd\"'\n"
              "MERGING-ADJACENT-STRING-LITERALS-IN-STATEMENT : 'u = \"e\"\"f\"'\n");
}

TEST(SplitStatementsTrace, NoTraceWithoutAdjacentLiterals) {
    testing::internal::CaptureStdout();
    PARSE::split_statements("s = \"ab\" + \"cd\"", true);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// Input is a std::string rather than a char pointer so that a case can hold a null byte.
struct TextCase {
    std::string input;
    std::string expected;
};

TEST(StripComments, RemovesCommentsByteForByte) {
    const TextCase cases[] = {
        {"a // b\nc", "a c"},
        {"a /* b\n c */ d", "a  d"},
        {"a/*/b", "ab"},
        {"x */ y", "x */ y"},
        {"a / b", "a / b"},
        {"s = \"//\"\nt", "s = \"t"},
        {"open /* to the end", "open "},
        {"a\r\n// c\r\nb", "a\r\nb"},
    };
    for (const auto& c : cases) EXPECT_EQ(PARSE::strip_comments(c.input), c.expected) << c.input;
}

// A null byte counts as a blank and a carriage return does not. That case passes its length of 3
// explicitly, since the string would otherwise end at the null. An escaped quote keeps the literal
// open, so the blanks after it are kept too.
TEST(CleanStatement, CollapsesBlanksOutsideDoubleQuotedLiterals) {
    const TextCase cases[] = {
        {"", ""},
        {" \t\n", ""},
        {std::string("a\0b", 3), "a b"},
        {"  a   b  ", "a b"},
        {"\"a   b\"  c", "\"a   b\" c"},
        {"\"a\\\"  b\"  c", "\"a\\\"  b\" c"},
        {"'a   b'", "'a b'"},
        {"\r a", "\r a"},
    };
    for (const auto& c : cases) EXPECT_EQ(PARSE::clean_statement(c.input), c.expected) << c.input;
}

}  // namespace
