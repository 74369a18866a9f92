/*
 * Checks how script text becomes Operation records. split_statement turns one statement into no
 * operation or one, and kind_of tells which kind it is; build_operations does this for a whole
 * script, leaves out parameter definitions and moves function definitions to the front.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/operation.h"

namespace {

// One statement with the operation expected from it. Target and expression are empty for kinds
// that do not use them, while source must equal the statement itself.
struct OpCase {
    std::string statement;
    StatementKind kind;
    std::string target;
    std::string expression;
};

TEST(SplitStatement, MakesAtMostOneOperation) {
    using K = StatementKind;
    // An assignment is cut at its first '=', so "a = b = c" has target "a" and expression "b = c".
    // The word return matches in either case and needs no blank before a parenthesis, which then
    // stays in the expression. "INT n = 3" is an assignment at this level; build_operations is
    // what leaves it out.
    const OpCase cases[] = {
        {"x = 1", K::OBJECT_ASSIGNMENT, "x", "1"},
        {"a = b = c", K::OBJECT_ASSIGNMENT, "a", "b = c"},
        {"arr[2] = 5", K::OBJECT_ASSIGNMENT, "arr[2]", "5"},
        {"INT n = 3", K::OBJECT_ASSIGNMENT, "INT n", "3"},
        {"return(x + 1)", K::RETURN, "", "(x + 1)"},
        {"RETURN", K::RETURN, "", ""},
        {"return  x", K::RETURN, "", "x"},
        {"f(1)", K::GENERAL_ACTION, "", "f(1)"},
        {"sq(DBL a) { return a * a; }", K::FUNCTION_DEFINITION, "", ""},
        {"if (a) {b}", K::CONDITIONAL_LOGIC, "", ""},
    };
    for (const auto& c : cases) {
        const std::vector<Operation> ops = PARSE::split_statement(c.statement);
        ASSERT_EQ(ops.size(), 1u) << c.statement;
        EXPECT_EQ(PARSE::kind_of(ops[0]), c.kind) << c.statement;
        EXPECT_EQ(ops[0].source, c.statement);
        EXPECT_EQ(ops[0].target, c.target) << c.statement;
        EXPECT_EQ(ops[0].expression, c.expression) << c.statement;
    }
    // Mode lines, bare declarations and assignments to a call form give no operation at all, so
    // callers must be ready for an empty result.
    for (const char* none : {"#MODE:BASIC", "INT n", "f(x) = 3"})
        EXPECT_TRUE(PARSE::split_statement(none).empty()) << none;
}

TEST(BuildOperations, PutsFunctionDefinitionsFirstAndSkipsParameters) {
    const std::vector<Operation> ops =
        PARSE::build_operations("#MODE:BASIC; INT n = 3; INT m; b = sq(2); sq(DBL a) { return a * a; }; return b");
    // Six statements leave three operations: the mode line and both INT definitions drop out. The
    // sq definition moves ahead of the call b = sq(2) that needs it.
    ASSERT_EQ(ops.size(), 3u);
    EXPECT_EQ(PARSE::kind_of(ops[0]), StatementKind::FUNCTION_DEFINITION);
    EXPECT_EQ(ops[0].source, "sq(DBL a) { return a * a; }");
    EXPECT_EQ(PARSE::kind_of(ops[1]), StatementKind::OBJECT_ASSIGNMENT);
    EXPECT_EQ(ops[1].target, "b");
    EXPECT_EQ(PARSE::kind_of(ops[2]), StatementKind::RETURN);
    EXPECT_EQ(ops[2].expression, "b");
}

// A script with a single expression returns its value. The final semicolon does not count as a
// second statement, and the added return shows up as the kind, not in the expression.
TEST(BuildOperations, LoneExpressionBecomesReturn) {
    const std::vector<Operation> ops = PARSE::build_operations("cube(1);");
    ASSERT_EQ(ops.size(), 1u);
    EXPECT_EQ(PARSE::kind_of(ops[0]), StatementKind::RETURN);
    EXPECT_EQ(ops[0].expression, "cube(1)");
}

TEST(Operation, DefaultIsUnknownAndEmpty) {
    const Operation op;
    EXPECT_EQ(PARSE::kind_of(op), StatementKind::UNKNOWN);
    EXPECT_TRUE(op.source.empty() && op.target.empty() && op.expression.empty());
}

}  // namespace
