/*
 * Recognises parameter definitions by a leading type name, tells how their value is written, and
 * checks or takes apart that value. Type names come from shared vocabulary tables in which a
 * type's code is its index. The fault check goes from left to right through type, name and value
 * and returns the text of the first problem, or an empty text if it finds none. Value checks test
 * the shape first and the range second, because the number conversions ignore trailing characters.
 */
#include "frontend/parameter_definitions.h"

#include <charconv>
#include <cstdint>
#include <limits>

#include "core/util.h"
#include "frontend/frontend_texts.h"
#include "frontend/number_text.h"
#include "vocabulary/entity_types.h"
#include "vocabulary/globals.h"

namespace PARSE {

namespace {

// The codes index the vocabulary tables, so they must match the order there. The range test in
// parameter_list_item also relies on kInt to kStr being consecutive.
constexpr std::uint32_t kInt = 3, kDbl = 4, kLng = 5, kBln = 6, kChr = 7, kStr = 8, kUndefined = 13;

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_sign(char c) { return c == '+' || c == '-'; }
bool is_identifier_char(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || is_digit(c) || c == '_'; }

// Digits with an optional sign in front when the text has two or more characters.
bool is_signed_digits(std::string_view v) {
    if (v.empty()) return false;
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (is_digit(v[i])) continue;
        // The length test refuses a sign standing alone.
        if (i == 0 && is_sign(v[i]) && v.size() >= 2) continue;
        return false;
    }
    return true;
}

// Both tests are needed: the first refuses «12x», which to_int32 would read as 12, and the second
// refuses digits beyond 32 bits.
bool valid_int_value(const std::string& v) { return is_signed_digits(v) && NUMBER::to_int32(v).has_value(); }

bool valid_long_value(const std::string& v) {
    const std::size_t n = v.size();
    std::string_view digits = v;
    const char last = n == 0 ? '\0' : v.back();
    // The suffix is removed only if something other than a lone sign remains: «5L» becomes 5,
    // while «+L» keeps its letter and then fails the digit test.
    if ((last == 'l' || last == 'L') && (n >= 3 || (n == 2 && !is_sign(v[0])))) digits.remove_suffix(1);
    return is_signed_digits(digits) && NUMBER::to_int64(std::string(digits)).has_value();
}

// Takes digits with at most one point and an optional sign, but no exponent: «1e5» stops at the
// letter.
bool valid_double_value(const std::string& v) {
    const std::size_t n = v.size();
    if (n == 0 || v == "." || v == "+." || v == "-.") return false;
    bool seen_dot = false;
    for (std::size_t i = 0; i < n; ++i) {
        const char c = v[i];
        if (is_digit(c)) continue;
        if (i == 0 && is_sign(c) && n >= 2) continue;
        if (c == '.' && !seen_dot) {
            seen_dot = true;
            continue;
        }
        // A final l or L is accepted only for a number without a point, so «5L» passes and «1.5L»
        // does not. The letter needs no removal, as to_double ignores what follows the number.
        if ((c == 'l' || c == 'L') && i == n - 1 && !seen_dot && (n >= 3 || (n == 2 && !is_sign(v[0])))) continue;
        return false;
    }
    return NUMBER::to_double(v).has_value();
}

bool valid_bool_value(const std::string& v) {
    const std::string u = UTIL::to_upper(v);
    return u == "TRUE" || u == "FALSE" || u == "T" || u == "F" || u == "1" || u == "0";
}

bool valid_char_value(const std::string& v) {
    // Lengths include the quotes: three characters for a plain one such as 'a', four for a
    // backslash escape.
    if (v.size() == 3) return v.front() == '\'' && v.back() == '\'';
    if (v.size() == 4) return v.front() == '\'' && v.back() == '\'' && v[1] == '\\';
    return false;
}

// Empty when the STR literal is acceptable, else the reason.
std::string_view string_value_fault(const std::string& v) {
    const std::size_t n = v.size();
    if (v == "\"\"") return {};
    // A single backslash between the quotes is refused, since it would escape the closing quote.
    if (n == 3 && v.front() == '"' && v.back() == '"' && v[1] != '\\') return {};
    if (n >= 4 && v.front() == '"' && v.back() == '"') {
        // Looks at the characters between the outer quotes; each inner quote needs a backslash
        // directly before it.
        for (std::size_t i = 1; i + 1 < n; ++i)
            if (v[i] == '"' && v[i - 1] != '\\') return TEXT::unescaped_quote;
        return {};
    }
    return TEXT::invalid_str;
}

const std::vector<std::string>& type_prefixes() {
    // Filled once, on first use, with every type name and a blank.
    if (parameter_type_prefixes.empty())
        for (const std::string& name : entity_type_names) parameter_type_prefixes.push_back(name + " ");
    return parameter_type_prefixes;
}

}  // namespace

// The type name alone does not decide, because a function definition can start with one too. A
// brace is what may mark a body: «INT f(INT a) { a }» has its last '}' after its last ')' and is
// no parameter definition.
bool is_parameter_definition(const std::string& statement) {
    // The longest prefix is "UNDEFINED ": only the statement's head is upper-cased.
    const std::string upper = UTIL::to_upper(std::string_view(statement).substr(0, 16));
    for (const std::string& prefix : type_prefixes()) {
        // The blank at the end of the prefix keeps a longer word that merely begins with a type
        // name from matching it.
        if (upper.size() < prefix.size() || upper.compare(0, prefix.size(), prefix) != 0) continue;
        const std::size_t brace = statement.find('{');
        if (brace == std::string::npos) return true;
        const std::size_t equals = statement.find('=');
        // An '=' before the first brace means that the brace belongs to the assigned value.
        if (equals != std::string::npos && equals < brace) return true;
        // A brace inside a value, as in «STR s('{x}')», ends before the last ')'.
        const std::size_t last_paren = statement.rfind(')');
        const std::size_t last_brace = statement.rfind('}');
        return last_paren != std::string::npos && last_brace != std::string::npos && last_paren > last_brace;
    }
    return false;
}

// Accepts the long or the short name of a type, in any case and with blanks around it; an unknown
// word gives kUndefined rather than an error.
std::uint32_t type_code_from_keyword(const std::string& word) {
    const std::string key = UTIL::trim(UTIL::to_upper(word));
    for (std::uint32_t code = 0; code < kUndefined; ++code)
        if (key == entity_type_names[code] || key == entity_type_short_names[code]) return code;
    return kUndefined;
}

// The earliest of the three characters decides: «INT x = (1)» is EQUALS, «INT x(1)» PARENTHESES
// and «INT x{1}» BRACES.
ParameterValueForm parameter_value_form(const std::string& statement) {
    const std::size_t paren = statement.find('(');
    const std::size_t equals = statement.find('=');
    const std::size_t brace = statement.find('{');
    constexpr std::size_t none = std::string::npos;
    // npos is the largest value, so "stands before any X" includes "no X".
    if (equals != none && equals < paren && equals < brace) return ParameterValueForm::EQUALS;
    if (paren != none && paren < equals && paren < brace) return ParameterValueForm::PARENTHESES;
    // Braces also require that there is no '=' anywhere, so «x{a=1}» gives NONE.
    if (brace != none && equals == none && brace < paren) return ParameterValueForm::BRACES;
    return ParameterValueForm::NONE;
}

// Items count from 0: for «INT x(5, 0, 10)» with min_items 3, item 2 gives 10. With min_items 4
// the same call gives an empty text.
std::string parameter_list_item(std::uint32_t type, const std::string& statement, int item, int min_items) {
    if (parameter_value_form(statement) != ParameterValueForm::PARENTHESES || type < kInt || type > kStr) return {};
    const std::size_t open = statement.find('(');
    const std::size_t close = statement.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close <= open) return {};
    // Empty pieces are dropped before counting, so item numbers refer to the non-empty ones.
    const std::vector<std::string> items =
        UTIL::split_nonempty(std::string_view(statement).substr(open + 1, close - open - 1), ',');
    // The negative test comes first, because a negative item cast to size_t would become a huge
    // index.
    if (item < 0 || static_cast<long>(items.size()) < min_items || static_cast<std::size_t>(item) >= items.size())
        return {};
    std::string text = UTIL::trim(items[static_cast<std::size_t>(item)]);
    const auto is_quote = [](char c) { return c == '\'' || c == '"'; };
    if (text.size() >= 2 && is_quote(text.front()) && is_quote(text.back())) text = text.substr(1, text.size() - 2);
    return text;
}

std::string parameter_definition_fault(const std::string& s) {
    // The fixed positions used below rely on this length: the type word takes the first three
    // characters and the name is read from index 4. The statement must therefore arrive without
    // leading blanks.
    if (s.size() < 7) return std::string(TEXT::minimum_length);
    const std::string type_word = UTIL::to_upper(s.substr(0, 3));
    std::uint32_t type = kUndefined;
    if (type_word == "INT")
        type = kInt;
    else if (type_word == "LNG")
        type = kLng;
    else if (type_word == "DBL")
        type = kDbl;
    else if (type_word == "BLN")
        type = kBln;
    else if (type_word == "CHR")
        type = kChr;
    else if (type_word == "STR")
        type = kStr;
    else
        return std::string(TEXT::unsupported_type);

    // In «INT count = 5» the '=' is at index 10, so the name is cut from indexes 4 to 9 and
    // trimmed to count.
    const std::size_t end = s.find_first_of("(={", 4);
    if (end == std::string::npos) return std::string(TEXT::name_end_not_found);
    const std::string name = UTIL::trim(std::string_view(s).substr(4, end - 4));
    if (name.empty()) return std::string(TEXT::empty_name);
    // The character test below would refuse a blank as well; testing it first gives the more exact
    // message.
    if (name.find(' ') != std::string::npos) return std::string(TEXT::name_space);
    for (char c : name)
        if (!is_identifier_char(c)) return std::string(TEXT::name_character);
    // With '(' or '{' the check ends at the name, and the value is not examined here.
    if (s[end] != '=') return {};

    const std::string v = UTIL::trim(std::string_view(s).substr(end + 1));
    if (v.empty()) return std::string(TEXT::empty_initialiser);
    switch (type) {
        case kInt:
            return valid_int_value(v) ? std::string() : std::string(TEXT::invalid_int);
        case kLng:
            return valid_long_value(v) ? std::string() : std::string(TEXT::invalid_lng);
        case kDbl:
            return valid_double_value(v) ? std::string() : std::string(TEXT::invalid_dbl);
        case kBln:
            return valid_bool_value(v) ? std::string() : std::string(TEXT::invalid_bln);
        case kChr:
            return valid_char_value(v) ? std::string() : std::string(TEXT::invalid_chr);
        // Reached for kStr alone, since unsupported types have already returned. An empty reason
        // becomes an empty text, meaning no fault.
        default:
            return std::string(string_value_fault(v));
    }
}

}  // namespace PARSE
