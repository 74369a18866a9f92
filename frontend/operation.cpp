/*
 * Turns statements into Operation records: each is classified, and its kind decides which fields
 * are filled. A whole script is split first, its parameter definitions are skipped, and the
 * remaining records are gathered in one list with function definitions at the front. Kinds that
 * cannot become an Operation are dropped without a message.
 */
#include "frontend/operation.h"

#include <algorithm>

#include "core/util.h"
#include "frontend/parameter_definitions.h"
#include "frontend/statement_split.h"

namespace PARSE {

namespace {

// The Operation of one statement; false for the kinds that make none.
bool make_operation(const std::string& statement, Operation& op) {
    const StatementKind kind = classify_statement(statement);
    op.kind = kind;
    switch (kind) {
        case StatementKind::OBJECT_ASSIGNMENT: {
            // Cuts at the first '=', so any later one stays in the expression: «x = a == b» gives
            // x and «a == b».
            const std::size_t e = statement.find('=');
            op.target = UTIL::trim(std::string_view(statement).substr(0, e));
            op.expression = UTIL::trim(std::string_view(statement).substr(e + 1));
            break;
        }
        case StatementKind::GENERAL_ACTION:
            op.expression = statement;
            break;
        case StatementKind::RETURN:
            // Drops the first six characters, so «RETURN x» leaves x; a bare «RETURN» gets an
            // empty expression.
            op.expression = statement.size() > 6 ? UTIL::trim(std::string_view(statement).substr(6)) : std::string();
            break;
        case StatementKind::FUNCTION_DEFINITION:
        // These kinds get no target or expression here; the source text carries their content.
        case StatementKind::CONDITIONAL_LOGIC:
            break;
        default:
            return false;
    }
    op.source = statement;
    return true;
}

}  // namespace

std::vector<Operation> split_statement(const std::string& statement) {
    Operation op;
    if (!make_operation(statement, op)) return {};
    return {std::move(op)};
}

std::vector<Operation> build_operations(const std::string& text) {
    std::vector<std::string> statements = split_statements(text, true);
    // One list in source order; the function definitions (rare) are then
    // moved to its front, so the list is not held twice.
    std::vector<Operation> operations;
    operations.reserve(statements.size());
    std::size_t definitions = 0;
    for (std::string& statement : statements) {
        if (!is_parameter_definition(statement)) {
            Operation op;
            if (make_operation(statement, op)) {
                if (kind_of(op) == StatementKind::FUNCTION_DEFINITION) ++definitions;
                operations.push_back(std::move(op));
            }
        }
        // Swapping with a temporary releases the statement's buffer at once, which clear() need
        // not do, so source texts and records do not pile up together.
        std::string().swap(statement);
    }
    if (definitions > 0) {
        // The partition must be stable to keep source order in both groups: A, def1, B, def2
        // becomes def1, def2, A, B.
        std::stable_partition(operations.begin(), operations.end(),
                              [](const Operation& op) { return kind_of(op) == StatementKind::FUNCTION_DEFINITION; });
    }
    return operations;
}

}  // namespace PARSE
