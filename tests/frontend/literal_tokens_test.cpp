/*
 * Checks the helpers that cut literal text into pieces and fold constant expressions into numbers.
 * The splitters report unusable text with an empty list or string, and some also print an error
 * line, which the tests capture from stdout. For expressions the order is fixed: an
 * is_..._expression test must accept the text before the matching evaluate_..._expression folds
 * it. The double test and fold rest on the same notion of a decimal number that the NumberText
 * cases pin down.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "frontend/literal_tokens.h"
#include "frontend/number_text.h"

namespace {

using Texts = std::vector<std::string>;

// The opening and closing characters are passed in by the caller. Commas inside nested brackets or
// either kind of quotes do not split, and quotes stay on the items.
TEST(SplitEntityList, SplitsAtTopLevelCommas) {
    EXPECT_EQ(PARSE::split_entity_list("f(a, (b,c), 'd,e')", '(', ')'), (Texts{"a", "(b,c)", "'d,e'"}));
    // An empty item between two commas is kept, unlike in split_parameter_list, so later items do
    // not shift position.
    EXPECT_EQ(PARSE::split_entity_list("{1,,2}", '{', '}'), (Texts{"1", "", "2"}));
    // The escaped quote must not end the literal. If it did, the real closing quote would open a
    // new one and hide the comma before the 2.
    EXPECT_EQ(PARSE::split_entity_list("f(\"x,\\\"y\", 2)", '(', ')'), (Texts{"\"x,\\\"y\"", "2"}));
    EXPECT_EQ(PARSE::split_entity_list("()", '(', ')'), Texts{});
    // Blanks alone count as no items, not as one empty item.
    EXPECT_EQ(PARSE::split_entity_list("( )", '(', ')'), Texts{});
    EXPECT_EQ(PARSE::split_entity_list(")(", '(', ')'), Texts{});
}

// A missing closing bracket gives an empty list silently, while a misplaced comma also prints an
// error. In "(, )" the same comma is both leading and trailing, and both lines appear, so the
// first error does not end the checks.
TEST(SplitEntityList, CommaErrors) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(PARSE::split_entity_list("(1", '(', ')'), Texts{});
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    testing::internal::CaptureStdout();
    EXPECT_EQ(PARSE::split_entity_list("( , 1)", '(', ')'), Texts{});
    EXPECT_EQ(
        testing::internal::GetCapturedStdout(),
        "%    > ERROR : [ INVALID PRECEEDING COMMA IN COMMA-SEPARATED-ENTITY-LIST : '( , 1)' : -> RETURNING NULL ]\n");

    testing::internal::CaptureStdout();
    EXPECT_EQ(PARSE::split_entity_list("(, )", '(', ')'), Texts{});
    EXPECT_EQ(
        testing::internal::GetCapturedStdout(),
        "%    > ERROR : [ INVALID PRECEEDING COMMA IN COMMA-SEPARATED-ENTITY-LIST : '(, )' : -> RETURNING NULL ]\n"
        "%    > ERROR : [ INVALID TRAILING COMMA IN COMMA-SEPARATED-ENTITY-LIST : '(, )' : -> RETURNING NULL ]\n");
}

// The key ends at the first colon, and later ones stay in the value: "a:b:c" gives "a" and "b:c".
// An earlier colon inside parentheses or quotes is not skipped but makes the whole text fail, as
// in "f(x:1):2". Parentheses or quotes without a colon are fine, and the key keeps its quotes.
TEST(KeyValuePairs, SplitAtTheFirstFreeColon) {
    const std::pair<std::string, Texts> cases[] = {
        {" k : v ", {"k", "v"}},   {"a:b:c", {"a", "b:c"}}, {"f(x:1):2", {}},
        {"'a:b':1", {}},           {"'k':5", {"'k'", "5"}}, {"abc", {}},
        {"f(x):2", {"f(x)", "2"}}, {"'a\\'b':1", {}},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(PARSE::parse_key_value_pairs(text), expected) << text;
}

// Operators have no precedence and fold from left to right: 2+3*4 is (2+3)*4 = 20, and 7|8&1 is
// 15&1 = 1. Overflow wraps to 32 bits, so 65536*65536 gives 0. The smallest value divided by -1
// gives itself, and its remainder is 0; plain C++ int arithmetic leaves both undefined. An
// operator at the end is ignored, so "7/" is 7.
TEST(ConstantExpressions, IntTestAndFold) {
    const std::pair<std::string, std::int32_t> passing[] = {
        {"2+3*4", 20},
        {"10-4-3", 3},
        {"7|8&1", 1},
        {"-5+3", -2},
        {"5%3", 2},
        {"-7%3", -1},
        {"2147483647+1", -2147483648},
        {"7/2", 3},
        {"-7/2", -3},
        {"5*-3", -15},
        {"7/", 7},
        {"0-2147483647-1", std::numeric_limits<std::int32_t>::min()},
        {"0-2147483647-1/-1", std::numeric_limits<std::int32_t>::min()},
        {"0-2147483647-1%-1", 0},
        {"65536*65536", 0},
    };
    for (const auto& [text, value] : passing) {
        // This has to be an ASSERT: folding is defined here just for texts that pass the test,
        // which is also what keeps zero divisors out.
        ASSERT_TRUE(PARSE::is_int_expression(text)) << text;
        EXPECT_EQ(PARSE::evaluate_int_expression(text), value) << text;
    }
    // Zero divisors are refused in every spelling listed, signed or with extra zeros. So are
    // literals beyond 32 bits, even though sums may wrap past that range.
    for (const char* text : {"7/0", "7/00", "7/-0", "7/+0", "7%0", "1.5+1", "2^3", "!1", "a+1", "2147483648",
                             "99999999999999999999", "", "5*-"})
        EXPECT_FALSE(PARSE::is_int_expression(text)) << text;
}

// In a sum or product each operand needs its L, so "10L+5" fails. A lone number can do without it
// if it has two digits, as "12" does, but "7" cannot. Folding wraps at 64 bits just as the int
// version does at 32.
TEST(ConstantExpressions, LongTestAndFold) {
    const std::pair<std::string, std::int64_t> passing[] = {
        {"10L+15L", 25},
        {"9223372036854775807L+1L", std::numeric_limits<std::int64_t>::min()},
        {"0L-9223372036854775807L-1L", std::numeric_limits<std::int64_t>::min()},
        {"0L-9223372036854775807L-1L/-1L", std::numeric_limits<std::int64_t>::min()},
        {"12", 12},
    };
    for (const auto& [text, value] : passing) {
        ASSERT_TRUE(PARSE::is_long_expression(text)) << text;
        EXPECT_EQ(PARSE::evaluate_long_expression(text), value) << text;
    }
    for (const char* text : {"10L+5", "5L/0L", "5L%00L", "7", "9223372036854775808L", "1.5L", "-5L*2L"})
        EXPECT_FALSE(PARSE::is_long_expression(text)) << text;
}

// Folding is left to right here as well, so 2+3*4 is 20.0. The operators % and & are refused, as
// are zero divisors, numbers too large for a double and operands with a second point or exponent.
TEST(ConstantExpressions, DoubleTestAndFold) {
    const std::pair<std::string, double> passing[] = {
        {"1e3/4", 250.0}, {"1.5+1", 2.5}, {"2+3*4", 20.0}, {"-.5*2", -1.0}, {"1E2", 100.0},
    };
    for (const auto& [text, value] : passing) {
        ASSERT_TRUE(PARSE::is_double_expression(text)) << text;
        EXPECT_DOUBLE_EQ(PARSE::evaluate_double_expression(text), value) << text;
    }
    for (const char* text :
         {"6/0.0", "7.5/0.0", "1%2", "1&2", ".", "e", "1+.", "1e999", "abc", "2.0.0", "2.0.0*2", "1..2+1", "1e5e5"})
        EXPECT_FALSE(PARSE::is_double_expression(text)) << text;
}

// The entire text must be one decimal number: no blanks around it, no suffix, and none of the
// "nan", "inf" or "0x10" forms that strtod would take. Overflow gives no value rather than
// infinity.
TEST(NumberText, WholeDecimalNumbersOnly) {
    const std::pair<const char*, double> numbers[] = {
        {"2.5e2", 250.0}, {"1.0e-1", 0.1}, {"1E3", 1000.0}, {"-2.5E+2", -250.0},
        {".5e1", 5.0},    {"+7", 7.0},     {"5.", 5.0},     {"1.0e308", 1.0e308},
    };
    for (const auto& [text, value] : numbers) {
        ASSERT_TRUE(PARSE::NUMBER::to_double_whole(text).has_value()) << text;
        // The comparison is exact, so parsing has to round to the same double as the compiler does
        // for the literal in the table.
        EXPECT_EQ(*PARSE::NUMBER::to_double_whole(text), value) << text;
    }
    for (const char* text :
         {"2.0.0", "2.0f", "1e999", "-1e999", "", ".", "e5", "1e", "1e+", "1..2", "nan", "inf", "0x10", " 1", "1 "})
        EXPECT_FALSE(PARSE::NUMBER::to_double_whole(text).has_value()) << text;
    // The leading number of a longer text: an exponent only with its digits.
    const std::pair<const char*, std::size_t> prefixes[] = {
        {"2.0.0", 3}, {"2.0f", 3}, {"1e+", 1}, {"1.5e-3x", 6}, {"-.5", 3}, {"x1", 0}, {"-", 0}, {".", 0},
    };
    // The length includes the sign, so "-.5" gives 3. Zero means that no number starts here, which
    // covers a lone sign or point.
    for (const auto& [text, length] : prefixes) EXPECT_EQ(PARSE::NUMBER::decimal_number_length(text), length) << text;
}

// Without the L a text needs two characters to count as a long, and a sign is one of them: "+7"
// passes, "7" does not. Boolean words are trimmed and accepted in several casings, whereas type
// letters must match exactly, without blanks.
TEST(LiteralWords, LongBooleanAndTypeLetters) {
    for (const char* yes : {"77", "7L", "+7", "-5L", "5L"}) EXPECT_TRUE(PARSE::is_long_literal(yes)) << yes;
    for (const char* no : {"7", "7LL", "-L", "+L", "L", "", "1.5"}) EXPECT_FALSE(PARSE::is_long_literal(no)) << no;
    EXPECT_TRUE(PARSE::is_boolean_literal(" true "));
    EXPECT_TRUE(PARSE::is_boolean_literal("True"));
    EXPECT_TRUE(PARSE::is_boolean_literal("FALSE"));
    EXPECT_FALSE(PARSE::is_boolean_literal("yes"));
    EXPECT_TRUE(PARSE::is_type_letter("INT"));
    EXPECT_TRUE(PARSE::is_type_letter("S"));
    EXPECT_FALSE(PARSE::is_type_letter("int"));
    EXPECT_FALSE(PARSE::is_type_letter(" I"));
}

// Nested brackets stay inside their index, and text between two accessors is ignored. An empty
// index is kept beside another one, as in "a[][2]", but alone it gives an empty list. A '$' inside
// an index splits it in two.
TEST(Accessors, SplitArrayAccessors) {
    const std::pair<std::string, Texts> cases[] = {
        {"a[1][j+2]", {"1", "j+2"}},
        {"m[b[0]][1]", {"b[0]", "1"}},
        {"a[][2]", {"", "2"}},
        {"a", {}},
        {"a[1]b[2]", {"1", "2"}},
        {"a[]", {}},
        {"a[ ]", {}},
        {"a[x$y]", {"x", "y"}},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(PARSE::split_array_accessors(text), expected) << text;
}

// Both cuts are made at the first bracket of any kind. Without one, the first helper returns an
// empty string and the second the whole text untrimmed, so the two results do not always add up to
// the input.
TEST(BracketTexts, BeforeFromAndParenthesised) {
    EXPECT_EQ(PARSE::text_before_bracket("INT[2]{1,2}"), "INT");
    EXPECT_EQ(PARSE::text_from_bracket("INT[2]{1,2}"), "[2]{1,2}");
    EXPECT_EQ(PARSE::text_before_bracket("D{1.5}"), "D");
    EXPECT_EQ(PARSE::text_from_bracket("D{1.5}"), "{1.5}");
    EXPECT_EQ(PARSE::text_before_bracket(" abc "), "");
    EXPECT_EQ(PARSE::text_from_bracket(" abc "), " abc ");
    // The text runs to the matching parenthesis, not to the first closing one, and is trimmed.
    EXPECT_EQ(PARSE::parenthesised_text("switch ( k(1) ) {x}"), "k(1)");
    EXPECT_EQ(PARSE::parenthesised_text("f(a"), "");
    EXPECT_EQ(PARSE::parenthesised_text(")(a)"), "");
    EXPECT_EQ(PARSE::parenthesised_text("none"), "");
}

// The first and last quote need not be of the same kind. Just escaped quotes lose their backslash:
// "\n" stays as two characters, and a backslash at the end is kept.
TEST(StripQuotes, RemovesEnclosingQuotesAndEscapes) {
    EXPECT_EQ(PARSE::strip_quotes("'it\\'s'"), "it's");
    EXPECT_EQ(PARSE::strip_quotes("\"a\\nb\""), "a\\nb");
    EXPECT_EQ(PARSE::strip_quotes("'"), "");
    EXPECT_EQ(PARSE::strip_quotes("abc"), "abc");
    EXPECT_EQ(PARSE::strip_quotes("'x\""), "x");
    EXPECT_EQ(PARSE::strip_quotes("a\\"), "a\\");
}

}  // namespace
