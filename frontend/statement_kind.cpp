#include "frontend/statement_kind.h"

#include "core/util.h"
#include "frontend/parameter_definitions.h"
#include "vocabulary/globals.h"

namespace PARSE {

namespace {

long position_of(const std::string& s, char c) {
    const std::size_t at = s.find(c);
    return at == std::string::npos ? -1 : static_cast<long>(at);
}

bool begins_with(const std::string& s, const std::string& prefix) {
    return s.size() >= prefix.size() && s.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

StatementKind classify_statement(const std::string& statement) {
    const std::string& s = statement;
    // Only the first characters are compared with keywords and openers;
    // "==" holds no letters, so it is searched in the statement itself.
    const std::string upper = UTIL::to_upper(std::string_view(s).substr(0, 16));

    if (begins_with(upper, "RETURN")) {
        if (s.size() == 6) return StatementKind::RETURN;
        const char seventh = upper[6];
        if (seventh == ' ' || seventh == '\n' || seventh == '{' || seventh == '(') return StatementKind::RETURN;
    }
    if (!upper.empty() && upper[0] == '#') return StatementKind::KERNEL_DIRECTIVE;
    for (const std::string& opener : control_statement_openers)
        if (begins_with(upper, opener)) return StatementKind::CONDITIONAL_LOGIC;

    const long e = position_of(s, '=');
    const long b = position_of(s, '{');
    const long p = position_of(s, '(');
    const long c = position_of(s, ')');
    const char last = s.empty() ? '\0' : s.back();

    // "==" anywhere makes the statement a comparison, never an assignment.
    const bool has_equality = s.find("==") != std::string::npos || s.find("= =") != std::string::npos;
    if (!has_equality && e > 0 && last != '=' && (b < 0 || b > e) && (p < 0 || p > e))
        return StatementKind::OBJECT_ASSIGNMENT;
    // A body in braces at the end, not inside the parameter list.
    if (b > 0 && last == '}' && (p < 0 || b < p || c < b)) return StatementKind::FUNCTION_DEFINITION;
    if (is_parameter_definition(s)) return StatementKind::PARAMETER_DEFINITION;
    if (e < 0) return StatementKind::GENERAL_ACTION;
    const long q = position_of(s, '"');
    if (q >= 0 && q < e) return StatementKind::GENERAL_ACTION;
    return StatementKind::UNKNOWN;
}

}  // namespace PARSE
