/*
 * Checks the text level of parameter definitions: whether a statement is one, which type its
 * keyword names, how its value is written and what the items of a parenthesised list are. No
 * values are built here.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "frontend/parameter_definitions.h"

namespace {

TEST(ParameterSyntax, RecognisesDefinitions) {
    const std::pair<std::string, bool> cases[] = {
        {"INT n = 5", true},   {"int n = 5", true},       {"I n = 5", false},
        {"INTn = 5", false},   {"STR s('a{b}')", true},   {"INT f(INT a) { RETURN a; }", false},
        {"DBL d = {1}", true}, {"MSH m = cube(1)", true}, {"UNDEFINED u", true},
        {"x = 1", false},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(PARSE::is_parameter_definition(text), expected) << text;
}

// Blanks and case are ignored. Unknown words get 13, the same code as UNDEFINED, so the code
// cannot tell the two apart. There is no prefix matching as for function parameters: "integer"
// gives 13.
TEST(ParameterSyntax, TypeCodeFromKeyword) {
    const std::pair<std::string, std::uint32_t> cases[] = {
        {" int ", 3}, {"I", 3},  {"i", 3},   {"integer", 13}, {"UNDEFINED", 13},
        {"UDEF", 13}, {"3d", 1}, {"str", 8}, {"T", 0},        {"void", 12},
    };
    for (const auto& [word, code] : cases) EXPECT_EQ(PARSE::type_code_from_keyword(word), code) << word;
}

TEST(ParameterSyntax, ValueForm) {
    using F = PARSE::ParameterValueForm;
    EXPECT_EQ(PARSE::parameter_value_form("INT n = 5"), F::EQUALS);
    // Parentheses win over a later '=', whereas braces followed by '=' give NONE.
    EXPECT_EQ(PARSE::parameter_value_form("DBL d(1) = 2"), F::PARENTHESES);
    EXPECT_EQ(PARSE::parameter_value_form("INT n {1}"), F::BRACES);
    EXPECT_EQ(PARSE::parameter_value_form("INT n {1} = 2"), F::NONE);
    EXPECT_EQ(PARSE::parameter_value_form("INT n"), F::NONE);
}

// The arguments are type code, definition, item index and the number of items the list must have.
// "DBL d(2.5, 0.5)" has an item 1 but gives an empty string, because two items are fewer than the
// required 3. Quotes are removed from the result.
TEST(ParameterSyntax, ListItems) {
    const std::string d = "DBL d(2.5, 0.5, 10.0, 'Size', 'mm', 'Width of the part')";
    EXPECT_EQ(PARSE::parameter_list_item(4, d, 3, 4), "Size");
    EXPECT_EQ(PARSE::parameter_list_item(4, d, 4, 5), "mm");
    EXPECT_EQ(PARSE::parameter_list_item(4, d, 5, 6), "Width of the part");
    EXPECT_EQ(PARSE::parameter_list_item(4, "DBL d(2.5, 0.5)", 1, 3), "");
    EXPECT_EQ(PARSE::parameter_list_item(4, "DBL d = 2.5", 0, 1), "");
    // The list is long enough here; it is the type code that rules the items out.
    EXPECT_EQ(PARSE::parameter_list_item(1, "MSH m(1, 2, 3)", 1, 3), "");
    EXPECT_EQ(PARSE::parameter_list_item(6, "BLN b(T, 'Label', 'Hint')", 2, 3), "Hint");
    EXPECT_EQ(PARSE::parameter_list_item(4, "DBL d)(", 0, 1), "");
}

}  // namespace
