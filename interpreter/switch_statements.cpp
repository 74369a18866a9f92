// The switch statement: evaluates its target, picks the first case whose key
// matches the target's value and runs that case's statements in the frame.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "core/dts.h"
#include "core/util.h"
#include "frontend/control_statements.h"
#include "frontend/function_texts.h"
#include "frontend/literal_tokens.h"
#include "frontend/statement_kind.h"
#include "frontend/statement_split.h"
#include "interpreter/expressions.h"
#include "interpreter/statements.h"

namespace {

namespace T = FUNCTION_TEXT;

using UTIL::print_line;

// Takes ASCII digits only and does not depend on the locale.
bool is_digit(char c) { return c >= '0' && c <= '9'; }
// NUL counts as blank here; execute uses this for the character that follows the word "switch".
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\0'; }

// One statement of the switch body. When well_formed is false, key, value and expressions stay
// empty and only the trace shows the statement. Otherwise expressions has at least two entries,
// and its last one is the value.
struct Case {
    std::string statement;
    bool well_formed = false;
    std::string key;
    std::string value;
    std::vector<std::string> expressions;  // the alternatives, then the value
};

// Whether every character of `a` is accepted by `allowed`, with an optional
// leading sign when `a` has at least two characters.
template <typename Allowed>
bool signed_characters(const std::string& a, Allowed allowed) {
    // Empty text passes this loop, so callers depend on the number parse after it to turn it down.
    for (std::size_t i = 0; i < a.size(); ++i) {
        // A lone sign is not exempt: "-" has size 1, goes to `allowed` and fails there, while the
        // sign of "-5" is skipped.
        if (i == 0 && a.size() >= 2 && (a[0] == '+' || a[0] == '-')) continue;
        if (!allowed(a[i])) return false;
    }
    return true;
}

// The decimal integer at the start of `text` (a leading '+' skipped) when it
// reaches `end` exactly; false when no number is read or it is out of range.
bool read_integer(const std::string& text, std::size_t end, std::int64_t& value) {
    // std::from_chars reads a leading '-' but not a leading '+', so the plus has to be stepped
    // over here.
    const std::size_t start = (!text.empty() && text[0] == '+') ? 1 : 0;
    // Text such as "+" has nothing left after the sign: start is 1 and end is 1.
    if (start >= end) return false;
    const auto [stop, error] = std::from_chars(text.data() + start, text.data() + end, value);
    return error == std::errc() && stop == text.data() + end;
}

// Whether one alternative of a case key equals the target. The key is never evaluated: it is read
// as a literal of the target's own type, and text that does not have that form is a mismatch, not
// an error. "?" and "*" match before the type is looked at. Each branch dereferences the accessor
// of the type its case label names, so label and accessor have to stay paired.
bool matches(const std::string& a, const Entity& target) {
    if (a == "?" || a == "*") return true;
    switch (target.type) {
        case ET::INT: {
            if (!signed_characters(a, is_digit)) return false;
            // The key is read in 64 bits; a number beyond that range simply does not match.
            std::int64_t v = 0;
            return read_integer(a, a.size(), v) && v == int_value(&target)->value;
        }
        case ET::LNG: {
            if (!PARSE::is_long_literal(a)) return false;
            // The suffix is kept out of the parsed range: "42L" has size 3, end becomes 2, and
            // read_integer has to stop exactly there.
            const std::size_t end = (a.back() == 'l' || a.back() == 'L') ? a.size() - 1 : a.size();
            std::int64_t v = 0;
            return read_integer(a, end, v) && v == long_value(&target)->value;
        }
        case ET::DBL: {
            // This set shuts out the letters of "inf" and "nan", which std::from_chars would
            // otherwise read as numbers.
            const auto allowed = [](char c) { return is_digit(c) || c == '.' || c == 'E' || c == 'e'; };
            if (!signed_characters(a, allowed)) return false;
            const std::size_t start = (!a.empty() && a[0] == '+') ? 1 : 0;
            double v = 0.0;
            const auto [stop, error] = std::from_chars(a.data() + start, a.data() + a.size(), v);
            if (error != std::errc() || stop == a.data() + start || std::isnan(v)) return false;
            // The comparison is exact, with no tolerance: the key "1e2" matches a target of 100.0
            // and nothing beside it.
            return v == double_value(&target)->value;
        }
        case ET::BLN: {
            if (!PARSE::is_boolean_literal(a)) return false;
            const std::string t = UTIL::trim(a);
            // The literal test has already passed, so the first letter is enough to tell true from
            // false. On the target's side a nonzero value counts as true.
            const bool truth = !t.empty() && (t[0] == 'T' || t[0] == 't');
            return truth == (bool_value(&target)->value != 0);
        }
        case ET::CHR: {
            // Two forms are accepted: one character between single quotes, size 3, and a backslash
            // pair between single quotes, size 4.
            const bool three = a.size() == 3 && a.front() == '\'' && a.back() == '\'';
            const bool four = a.size() == 4 && a.front() == '\'' && a.back() == '\'' && a[1] == '\\';
            if (!three && !four) return false;
            const char c = char_value(&target)->value;
            const std::string stripped = PARSE::strip_quotes(a);
            return a[1] == c || (!stripped.empty() && stripped[0] == c);
        }
        case ET::STR: {
            const std::string t = UTIL::trim(a);
            // The size test keeps a single quotation mark from serving as both the opening and the
            // closing one.
            if (t.size() < 2 || t.front() != '"' || t.back() != '"') return false;
            return PARSE::strip_quotes(a) == string_value(&target)->value;
        }
        default:
            return false;
    }
}

// The types that matches has a branch for; keep the two lists in step. A target of another type
// ends the switch without running a case, even when a "?" or "*" case is present.
bool switchable(ET type) {
    return type == ET::INT || type == ET::DBL || type == ET::LNG || type == ET::BLN || type == ET::CHR ||
           type == ET::STR;
}

// Runs one statement of the chosen case by its kind. No outcome is reported back, so the loop in
// Conditional::execute goes on to the next statement whatever happened here.
void run_case_statement(DTS& frame, const std::string& statement) {
    switch (PARSE::classify_statement(statement)) {
        case StatementKind::OBJECT_ASSIGNMENT: {
            // The first '=' divides the statement: "x = a == b" gives the target "x" and the
            // expression "a == b". Without one, the whole statement is the target and the
            // expression is empty.
            const std::size_t eq = statement.find('=');
            const std::string left = UTIL::trim(std::string_view(statement).substr(0, eq));
            const std::string right = eq == std::string::npos ? std::string() : UTIL::trim(statement.substr(eq + 1));
            Entity* value = CORE::evaluate_expression(&frame, right);
            CORE::assign_entity(&frame, left, value);
            break;
        }
        case StatementKind::GENERAL_ACTION:
            CORE::evaluate_expression(&frame, statement);
            break;
        case StatementKind::RETURN:
            // 6 is the length of "return": "return x + 1" evaluates "x + 1", and the size test
            // gives a bare "return" an empty expression.
            frame.result =
                CORE::evaluate_expression(&frame, UTIL::trim(statement.size() > 6 ? statement.substr(6) : ""));
            break;
        case StatementKind::FUNCTION_DEFINITION:
            UTIL::print_error(T::definition_in_switch);
            break;
        case StatementKind::CONDITIONAL_LOGIC: {
            // This is how a switch nests inside a case: execute is entered again with the inner
            // statement. It returns at once unless the kind is CONDITIONAL_SWITCH, so a statement
            // of another kind has no effect here.
            Conditional nested;
            nested.kind = CONDITIONAL_NONE;
            nested.text = statement;
            Conditional::classify(nested, statement);
            Conditional::execute(frame, nested);
            break;
        }
        default:
            break;
    }
}

}  // namespace

// False means another kind of statement, a malformed head or a target that gave null. True covers
// the rest, including a target type that cannot be switched on and a switch in which no case
// matched. The cases are parsed and traced before the target is evaluated, so the trace appears
// even when the target turns out to be unresolved.
bool Conditional::execute(DTS& frame, const Conditional& conditional) {
    if (conditional.kind != CONDITIONAL_SWITCH) return false;
    print_line(UTIL::concat(T::switch_invocation, conditional.text, "]"));

    const std::string text = UTIL::trim(conditional.text);
    // The size test comes first because text[6] is read after it. The test of that character
    // refuses longer words: in "switching (x)" it is 'i'.
    if (text.size() < 8 || !text.starts_with("switch") || !(is_blank(text[6]) || text[6] == '(')) {
        UTIL::print_error(UTIL::concat(T::malformed_switch, conditional.text, T::operation_discarded));
        return false;
    }
    const std::string target_text = PARSE::parenthesised_text(text);
    std::string body;
    // The first '{' and the last '}' enclose the body, so braces inside the cases stay part of it.
    // When either is missing or they are in the wrong order, the body stays empty.
    const std::size_t open = text.find('{');
    const std::size_t close = text.rfind('}');
    if (open != std::string::npos && close != std::string::npos && close > open) {
        body = UTIL::trim(std::string_view(text).substr(open + 1, close - open - 1));
    }

    std::vector<Case> cases;
    for (const std::string& statement : PARSE::split_statements(body, false)) {
        Case c;
        c.statement = statement;
        const std::vector<std::string> pair = PARSE::parse_key_value_pairs(statement);
        if (pair.size() == 2) {
            c.well_formed = true;
            c.key = pair[0];
            c.value = pair[1];
            // A '|' separates alternatives only in a key without quotes, since inside a quoted
            // literal it may be the character to match. The key "1 | 2" gives the expressions "1",
            // "2" and the value; the key '|' in quotes stays whole.
            if (c.key.find('|') != std::string::npos && c.key.find_first_of("'\"") == std::string::npos) {
                for (const std::string& piece : UTIL::split(c.key, '|')) c.expressions.push_back(UTIL::trim(piece));
            } else {
                c.expressions.push_back(c.key);
            }
            c.expressions.push_back(c.value);
        }
        cases.push_back(std::move(c));
    }

    print_line(UTIL::concat(T::trace_symbolic_name, target_text, "]"));
    print_line(UTIL::concat(T::trace_source_body, body, "]"));
    print_line(std::string(T::trace_statements));
    for (const Case& c : cases) print_line("  " + c.statement);
    print_line("]");
    print_line(std::string(T::trace_case_pairs));
    for (const Case& c : cases) {
        print_line(c.well_formed ? UTIL::concat("  K:'", c.key, "'->V:'", c.value, "'")
                                 : std::string(T::trace_malformed_pair));
    }
    print_line("]");
    print_line(std::string(T::trace_case_expressions));
    for (const Case& c : cases) {
        // Malformed cases are left out here, so this list can be shorter than the two before it.
        if (!c.well_formed) continue;
        std::string line = "  [";
        for (std::size_t i = 0; i < c.expressions.size(); ++i) {
            if (i > 0) line += ",";
            line += c.expressions[i];
        }
        print_line(line + "]");
    }
    print_line("]");

    Entity* target = CORE::evaluate_expression(&frame, target_text);
    if (target == nullptr) {
        UTIL::print_error(UTIL::concat(T::unresolved_switch_target, target_text, T::operation_discarded));
        return false;
    }
    if (!switchable(target->type)) return true;

    const Case* chosen = nullptr;
    // Cases are tried in written order and the first match wins, so a "?" or "*" case hides those
    // after it.
    for (const Case& c : cases) {
        if (!c.well_formed) continue;
        // The last entry is the value and must not be tried as a key. Adding 1 to i, instead of
        // subtracting 1 from the size, keeps the unsigned bound from wrapping at zero.
        for (std::size_t i = 0; i + 1 < c.expressions.size() && chosen == nullptr; ++i) {
            if (matches(c.expressions[i], *target)) chosen = &c;
        }
        if (chosen != nullptr) break;
    }
    if (chosen == nullptr) return true;

    std::string value = chosen->expressions.back();
    // One outer pair of braces is removed: "{a = 1}" becomes "a = 1". "{}" has only two characters
    // and is passed on as it is.
    if (value.size() >= 3 && value.front() == '{' && value.back() == '}') value = value.substr(1, value.size() - 2);
    for (const std::string& statement : PARSE::split_statements(value, false)) run_case_statement(frame, statement);
    return true;
}
