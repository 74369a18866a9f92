// Taking literal tokens apart: entity lists, key-value elements, constant
// numeric expressions (tested, then folded strictly left to right), array
// accessors, bracketed and quoted texts, boolean words and type letters.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace PARSE {

// Elements between the first `open` and the last `close`, split at commas
// outside brackets and literals, trimmed. Empty on a missing bracket
// (silently) or on a leading or trailing comma (after an error line).
std::vector<std::string> split_entity_list(const std::string& text, char open, char close);

// {key, value} split at the first ':' when it stands outside brackets and
// literals; empty otherwise.
std::vector<std::string> parse_key_value_pairs(const std::string& element);

// Constant expression tests and folds. A fold may only be called on a text
// whose test passed; the tests refuse literal zero divisors and operands
// that do not convert to their type, so a fold never divides by zero.
bool is_int_expression(const std::string& text);
std::int32_t evaluate_int_expression(const std::string& text);
bool is_long_expression(const std::string& text);
std::int64_t evaluate_long_expression(const std::string& text);
bool is_double_expression(const std::string& text);
double evaluate_double_expression(const std::string& text);

// Two or more characters: optional sign, digits, optional final 'L'/'l'.
bool is_long_literal(const std::string& text);
// "TRUE" or "FALSE" in any case, blanks around allowed.
bool is_boolean_literal(const std::string& text);
// Exactly one of I D L B C S INT DBL LNG BLN CHR STR.
bool is_type_letter(const std::string& text);

// Index texts of «a[i][j]»: {"i", "j"}.
std::vector<std::string> split_array_accessors(const std::string& text);

// Trimmed text before the first '[' or '{' (empty without one) and from it
// to the end (the whole input without one).
std::string text_before_bracket(const std::string& text);
std::string text_from_bracket(const std::string& text);

// Trimmed text inside the first top-level parentheses; empty when none close.
std::string parenthesised_text(const std::string& text);

// The literal without its enclosing quote characters, escapes before quotes removed.
std::string strip_quotes(const std::string& literal);

}  // namespace PARSE
