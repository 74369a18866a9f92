// Constant numeric expressions: tests and left-to-right folds of the INT,
// LNG and DBL forms (no operator precedence: «2+3*4» is 20).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "frontend/expression_syntax.h"
#include "frontend/literal_tokens.h"
#include "frontend/number_text.h"

namespace PARSE {

namespace {

// Selects the spelling rules, the converter and the operator set used by the checks below.
enum class NumberKind { INT, LNG, DBL };

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_sign(char c) { return c == '+' || c == '-'; }

// Tests spelling only; the range is left to operand_converts. For INT and DBL a sign counts only
// in first place and with something behind it, so «+7» passes and a lone «+» does not.
bool operand_characters_ok(const std::string& t, NumberKind kind) {
    if (kind == NumberKind::LNG) return is_long_literal(t);
    if (t.empty()) return false;  // an empty operand is not a number
    for (std::size_t i = 0; i < t.size(); ++i) {
        const char c = t[i];
        if (is_digit(c)) continue;
        if (i == 0 && is_sign(c) && t.size() >= 2) continue;
        if (kind == NumberKind::DBL && (c == '.' || c == 'e' || c == 'E')) continue;
        return false;
    }
    return true;
}

// The view points into t, so it must be used while t lives. At most one character goes: «12L»
// becomes «12».
std::string_view without_long_suffix(const std::string& t) {
    std::string_view v = t;
    if (!v.empty() && (v.back() == 'L' || v.back() == 'l')) v.remove_suffix(1);
    return v;
}

// The operand converts to its type (range-checked).
bool operand_converts(const std::string& t, NumberKind kind) {
    // Needed besides the spelling test: «2147483648» consists of digits only, yet it is one above
    // the largest 32-bit value and so is no INT operand.
    switch (kind) {
        case NumberKind::INT:
            return NUMBER::to_int32(t).has_value();
        case NumberKind::LNG:
            return NUMBER::to_int64(without_long_suffix(t)).has_value();
        case NumberKind::DBL:
            return NUMBER::to_double_whole(t).has_value();
    }
    return false;
}

// The tokeniser also splits at '^' and '!', which are refused here for each type; the remainder
// and bit operators are for the integer types.
bool operator_ok(char op, NumberKind kind) {
    switch (op) {
        case '*':
        case '+':
        case '-':
        case '/':
            return true;
        case '%':
        case '&':
        case '|':
            return kind != NumberKind::DBL;
        default:
            return false;
    }
}

// A divisor must hold a character other than zeros and signs (and, for
// DBL, dots; for LNG, a final L), so that no fold divides by a literal zero.
bool divisor_ok(const std::string& t, NumberKind kind) {
    // The fold takes one token at a time, so the divisor is this token and not the value of what
    // follows it. «00» holds no other character and is refused, «10» is accepted at its 1, and an
    // empty text is refused.
    std::string_view v = t;
    if (kind == NumberKind::LNG && !v.empty() && (v.back() == 'L' || v.back() == 'l')) v.remove_suffix(1);
    for (char c : v) {
        if (c == '0' || is_sign(c)) continue;
        if (kind == NumberKind::DBL && c == '.') continue;
        return true;
    }
    return false;
}

// Tokens alternate, operands at even positions and operators at odd ones, and each is tested by
// its position. A text without tokens is not a constant.
bool is_constant_expression(const std::string& text, NumberKind kind) {
    const std::vector<std::string> tokens = tokenise_expression(text);
    if (tokens.empty()) return false;
    for (std::size_t k = 0; k < tokens.size(); ++k) {
        const std::string& t = tokens[k];
        if (k % 2 == 1) {
            if (t.empty() || !operator_ok(t[0], kind)) return false;
            const bool divides = t[0] == '/' || (t[0] == '%' && kind != NumberKind::DBL);
            // The size test comes first because the token list may end in an operator, with no
            // divisor behind it.
            if (divides && k + 1 < tokens.size() && !divisor_ok(tokens[k + 1], kind)) return false;
        } else if (!operand_characters_ok(t, kind) || !operand_converts(t, kind)) {
            return false;
        }
    }
    return true;
}

// Two's-complement fold in unsigned arithmetic: wraps on overflow, never
// undefined; x / -1 is 0 - x and x % -1 is 0, so the smallest value does
// not trap. A zero divisor leaves the value unchanged.
template <typename S, typename U>
S fold_integer(S value, char op, S operand) {
    // With 32-bit operands 2147483647 + 1 becomes 2147483648 unsigned, which converts back to
    // -2147483648.
    const U a = static_cast<U>(value);
    const U b = static_cast<U>(operand);
    switch (op) {
        case '+':
            return static_cast<S>(a + b);
        case '-':
            return static_cast<S>(a - b);
        case '*':
            return static_cast<S>(a * b);
        case '&':
            return static_cast<S>(a & b);
        case '|':
            return static_cast<S>(a | b);
        case '/':
            if (operand == 0) return value;
            if (operand == -1) return static_cast<S>(U{0} - a);
            // Signed division drops the fraction toward zero: -7 / 2 gives -3.
            return static_cast<S>(value / operand);
        case '%':
            if (operand == 0 || operand == -1) return operand == 0 ? value : S{0};
            return static_cast<S>(value % operand);
        default:
            return value;
    }
}

}  // namespace

bool is_int_expression(const std::string& text) { return is_constant_expression(text, NumberKind::INT); }
bool is_long_expression(const std::string& text) { return is_constant_expression(text, NumberKind::LNG); }
bool is_double_expression(const std::string& text) { return is_constant_expression(text, NumberKind::DBL); }

// Folds each operator and its operand onto the first operand: «-7/2+1» has the tokens 0, -, 7, /,
// 2, +, 1 and runs through 0, -7 and -3 to -2. An operand that does not convert counts as 0, so
// only is_int_expression can tell such a text from a real zero. An operator at the end has no
// operand and is not applied.
std::int32_t evaluate_int_expression(const std::string& text) {
    const std::vector<std::string> tokens = tokenise_expression(text);
    if (tokens.empty()) return 0;
    std::int32_t value = NUMBER::to_int32(tokens[0]).value_or(0);
    for (std::size_t k = 2; k < tokens.size(); k += 2) {
        const char op = tokens[k - 1].empty() ? '\0' : tokens[k - 1][0];
        value = fold_integer<std::int32_t, std::uint32_t>(value, op, NUMBER::to_int32(tokens[k]).value_or(0));
    }
    return value;
}

// Same walk in 64 bits; the L is taken off each operand before it is converted, so «5L+2L» gives
// 7.
std::int64_t evaluate_long_expression(const std::string& text) {
    const std::vector<std::string> tokens = tokenise_expression(text);
    if (tokens.empty()) return 0;
    std::int64_t value = NUMBER::to_int64(without_long_suffix(tokens[0])).value_or(0);
    for (std::size_t k = 2; k < tokens.size(); k += 2) {
        const char op = tokens[k - 1].empty() ? '\0' : tokens[k - 1][0];
        const std::int64_t operand = NUMBER::to_int64(without_long_suffix(tokens[k])).value_or(0);
        value = fold_integer<std::int64_t, std::uint64_t>(value, op, operand);
    }
    return value;
}

// Division keeps the fraction here, so «7/2» gives 3.5. Operators outside the four below leave the
// value as it is, and their operand is skipped.
double evaluate_double_expression(const std::string& text) {
    const std::vector<std::string> tokens = tokenise_expression(text);
    if (tokens.empty()) return 0.0;
    double value = NUMBER::to_double(tokens[0]).value_or(0.0);
    for (std::size_t k = 2; k < tokens.size(); k += 2) {
        const char op = tokens[k - 1].empty() ? '\0' : tokens[k - 1][0];
        const double operand = NUMBER::to_double(tokens[k]).value_or(0.0);
        switch (op) {
            case '*':
                value *= operand;
                break;
            case '+':
                value += operand;
                break;
            case '-':
                value -= operand;
                break;
            case '/':
                value /= operand;
                break;
            default:
                break;
        }
    }
    return value;
}

}  // namespace PARSE
