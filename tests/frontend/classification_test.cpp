/*
 * Runs sample statements through the classifier and compares the kind it returns, then checks that
 * the tables of names, ids and tags line up with the numeric codes of the kinds. The samples often
 * come in near-identical pairs, so they fix the borders between rules as well as the rules. The
 * tables are indexed by the enum's value, so reordering the enum without them breaks the second
 * test.
 */
#include <gtest/gtest.h>

#include <string>

#include "frontend/statement_kind.h"
#include "vocabulary/globals.h"

namespace {

struct KindCase {
    std::string statement;
    StatementKind kind;
};

TEST(ClassifyStatement, RulesApplyInOrder) {
    using K = StatementKind;
    // Earlier rules win: "return a == b" is a return although "x = a == b" is unknown. A keyword
    // must end where the word does, so "returned = 1" is an assignment. An equals sign inside
    // quotes does not count, which makes f("a = 1") an action and f(a = 1) unknown.
    const KindCase cases[] = {
        {"return x", K::RETURN},
        {"RETURN(x)", K::RETURN},
        {"Return{1}", K::RETURN},
        {"return", K::RETURN},
        {"return a == b", K::RETURN},
        {"returned = 1", K::OBJECT_ASSIGNMENT},
        {"returnValue(x)", K::GENERAL_ACTION},
        {"#MODE:UNION", K::KERNEL_DIRECTIVE},
        {"if (a) {b}", K::CONDITIONAL_LOGIC},
        {"IF(a){b}", K::CONDITIONAL_LOGIC},
        {"switch (k) {1 : x = 1}", K::CONDITIONAL_LOGIC},
        {"do {x} while (y)", K::CONDITIONAL_LOGIC},
        {"while(", K::CONDITIONAL_LOGIC},
        {"forall (a) {b}", K::FUNCTION_DEFINITION},
        {"foreach (a) {b}", K::FUNCTION_DEFINITION},
        // "FOR(" opens a control statement only with the parenthesis right
        // after FOR (or one blank between): FOREACH( and FORALL( do not.
        {"FOREACH(x IN a){}", K::FUNCTION_DEFINITION},
        {"FORALL(i, 3){}", K::FUNCTION_DEFINITION},
        {"FOR (i = 0) {x}", K::CONDITIONAL_LOGIC},
        {"for(i = 0) {x}", K::CONDITIONAL_LOGIC},
        {"DO{x} WHILE (b)", K::CONDITIONAL_LOGIC},
        {"SWITCH(c) {1 : x = 1}", K::CONDITIONAL_LOGIC},
        {"x = f(1)", K::OBJECT_ASSIGNMENT},
        {"x = {1, 2}", K::OBJECT_ASSIGNMENT},
        {"a[1] = 3", K::OBJECT_ASSIGNMENT},
        {"INT n = 5", K::OBJECT_ASSIGNMENT},
        {"a <= b", K::OBJECT_ASSIGNMENT},
        {"= 3", K::UNKNOWN},
        {"x =", K::UNKNOWN},
        {"f(x) = 3", K::UNKNOWN},
        {"f(x)", K::GENERAL_ACTION},
        {"f(a = 1)", K::UNKNOWN},
        {"f(\"a = 1\")", K::GENERAL_ACTION},
        {"x = a == b", K::UNKNOWN},
        {"x = (a == b)", K::UNKNOWN},
        {"x = a = = b", K::UNKNOWN},
        {"sq(DBL a) { return a * a; }", K::FUNCTION_DEFINITION},
        {"box { return cube(1); }", K::FUNCTION_DEFINITION},
        {"{ x }", K::GENERAL_ACTION},
        {"INT n", K::PARAMETER_DEFINITION},
        {"DBL d(0, 1) = 0.5", K::PARAMETER_DEFINITION},
        {"INT f(INT a) { RETURN a; }", K::FUNCTION_DEFINITION},
        {"", K::GENERAL_ACTION},
    };
    // The message quotes the statement, so even the empty one can be recognised in a failure.
    for (const auto& c : cases) EXPECT_EQ(PARSE::classify_statement(c.statement), c.kind) << "«" << c.statement << "»";
}

TEST(StatementKindTables, NamesIdsAndTagsInCodeOrder) {
    // The sizes are checked fatally because the lines below index the tables directly.
    ASSERT_EQ(statement_kind_names.size(), 8u);
    ASSERT_EQ(statement_kind_ids.size(), 8u);
    EXPECT_EQ(statement_kind_names[0], "OBJECT_ASSIGNMENT");
    EXPECT_EQ(statement_kind_names[3], "PARAMETER_DEFINITION");
    EXPECT_EQ(statement_kind_names[7], "UNKNOWN");
    for (int i = 0; i < 8; ++i) EXPECT_EQ(statement_kind_ids[static_cast<std::size_t>(i)], i);
    // at() throws if a kind's code lies beyond the table, where plain indexing would read past its
    // end.
    EXPECT_EQ(statement_kind_tags.at(static_cast<std::size_t>(StatementKind::FUNCTION_DEFINITION)), "PRODEF");
    EXPECT_EQ(statement_kind_tags.at(static_cast<std::size_t>(StatementKind::UNKNOWN)), "??????");
}

}  // namespace
