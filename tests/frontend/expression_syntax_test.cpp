/*
 * Feeds short expression texts to the parser's helpers and compares the pieces or the verdict they
 * return. The helpers recognise names and array accesses, take the target before a bracket or dot,
 * split an expression at its operators, and split a member chain at its dots. Many samples are
 * incomplete or empty, which fixes what callers get for them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/expression_syntax.h"

namespace {

using Texts = std::vector<std::string>;

TEST(ExpressionSyntax, SymbolicNames) {
    // Blanks and one empty pair of parentheses are allowed, and even an empty text counts as a
    // name.
    const std::pair<std::string, bool> cases[] = {
        {"abc_1", true}, {"f ( )", true}, {"f(x)", false}, {"a.b", false},
        {"", true},      {"()", true},    {"12", true},    {"(())", false},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(PARSE::is_symbolic_name(text), expected) << text;
}

TEST(ExpressionSyntax, ArrayAccess) {
    // A plus or a dot after the closing bracket ends the match, but accesses joined by | or !
    // still count as one.
    const std::pair<std::string, bool> cases[] = {
        {"a[1]", true},      {"grid[i][j+1]", true}, {"a[1]+b[2]", false}, {"a[1].x", false},
        {"a[1]|b[2]", true}, {"a[1]!b[2]", true},    {"[1]", false},       {"a[]", false},
        {"a [ 1 ]", true},   {"f()[2]", true},       {"a[1", false},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(PARSE::is_array_access(text), expected) << text;
}

TEST(ExpressionSyntax, NamesAndTargets) {
    EXPECT_EQ(PARSE::array_name_of(" grid [2]"), "grid");
    // No bracket, or nothing on one side of the dot, gives an empty string.
    EXPECT_EQ(PARSE::array_name_of("abc"), "");
    EXPECT_EQ(PARSE::member_target_of("obj.move(1)"), "obj");
    EXPECT_EQ(PARSE::member_target_of(".x"), "");
    EXPECT_EQ(PARSE::member_target_of("obj."), "");
    EXPECT_EQ(PARSE::member_target_of("a.b.c"), "a");
}

TEST(ExpressionSyntax, Tokenise) {
    // A leading minus becomes a subtraction from 0, so "-a*b" starts with "0", "-". After another
    // operator the minus stays with its operand, as in "5", "*", "-3". A leading plus is never
    // split off, and a comparison stays one token.
    const std::pair<std::string, Texts> cases[] = {
        {"-a*b", {"0", "-", "a", "*", "b"}},
        {"f(a+b) * 2", {"f(a+b)", "*", "2"}},
        {"s + '+'", {"s", "+", "'+'"}},
        {"s + \"a-b\"", {"s", "+", "\"a-b\""}},
        {"a <= b", {"a <= b"}},
        {"5*-3", {"5", "*", "-3"}},
        {"!a", {"!a"}},
        {"a+-b", {"a", "+", "-b"}},
        {"+5", {"+5"}},
        // Nothing after the last operator: the list ends in that operator.
        {"a+", {"a", "+"}},
        {"5*-", {"5", "*", "-"}},
        {"-", {"0", "-"}},
        {"", {}},
        {"+", {"+"}},
        // The sign of an exponent belongs to its number; elsewhere an 'e' is a name.
        {"1.0e-1*2", {"1.0e-1", "*", "2"}},
        {"2E+3-1e2", {"2E+3", "-", "1e2"}},
        {"-2.5E+2", {"0", "-", "2.5E+2"}},
        {"e-1", {"e", "-", "1"}},
        {"a.e-1", {"a.e", "-", "1"}},
        {"x2e-1", {"x2e", "-", "1"}},
        {"1e-x", {"1e", "-", "x"}},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(PARSE::tokenise_expression(text), expected) << text;
}

TEST(ExpressionSyntax, MemberChain) {
    // Dots inside parentheses or quotes do not split, so the 1.5 among the arguments stays whole,
    // while a bare 1.5 falls into "1" and "5". Empty pieces are kept.
    EXPECT_EQ(PARSE::split_member_chain("cube(1).move(1.5, 0, 0).scale(2)"),
              (Texts{"cube(1)", "move(1.5, 0, 0)", "scale(2)"}));
    EXPECT_EQ(PARSE::split_member_chain("1.5"), (Texts{"1", "5"}));
    EXPECT_EQ(PARSE::split_member_chain("a..b"), (Texts{"a", "", "b"}));
    EXPECT_EQ(PARSE::split_member_chain("a."), (Texts{"a", ""}));
    EXPECT_EQ(PARSE::split_member_chain("s.'a.b'"), (Texts{"s", "'a.b'"}));
}

}  // namespace
