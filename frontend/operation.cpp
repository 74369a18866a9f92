#include "frontend/operation.h"

#include "core/util.h"
#include "frontend/parameter_definitions.h"
#include "frontend/statement_split.h"

namespace PARSE {

std::vector<Operation> split_statement(const std::string& statement) {
    const StatementKind kind = classify_statement(statement);
    Operation op;
    op.kind = kind;
    op.source = statement;
    switch (kind) {
        case StatementKind::OBJECT_ASSIGNMENT: {
            const std::size_t e = statement.find('=');
            op.target = UTIL::trim(std::string_view(statement).substr(0, e));
            op.expression = UTIL::trim(std::string_view(statement).substr(e + 1));
            break;
        }
        case StatementKind::GENERAL_ACTION: op.expression = statement; break;
        case StatementKind::RETURN:
            op.expression = statement.size() > 6 ? UTIL::trim(std::string_view(statement).substr(6)) : std::string();
            break;
        case StatementKind::FUNCTION_DEFINITION:
        case StatementKind::CONDITIONAL_LOGIC: break;
        default: return {};
    }
    return {std::move(op)};
}

std::vector<Operation> build_operations(const std::string& text) {
    std::vector<Operation> definitions;
    std::vector<Operation> body;
    const std::vector<std::string> statements = split_statements(text, true);
    body.reserve(statements.size());
    for (const std::string& statement : statements) {
        if (is_parameter_definition(statement)) continue;
        for (Operation& op : split_statement(statement))
            (kind_of(op) == StatementKind::FUNCTION_DEFINITION ? definitions : body).push_back(std::move(op));
    }
    definitions.reserve(definitions.size() + body.size());
    for (Operation& op : body) definitions.push_back(std::move(op));
    return definitions;
}

}  // namespace PARSE
