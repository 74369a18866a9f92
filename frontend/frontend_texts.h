// Fixed console texts of the script front end: trace lines, validation
// messages and the parameter-definition reasons.
#pragma once

#include <string_view>

namespace PARSE::TEXT {

// Statement splitting
inline constexpr std::string_view merging_literals = "MERGING-ADJACENT-STRING-LITERALS-IN-STATEMENT : '";

// Script validation
inline constexpr std::string_view empty_script = "EMPTY-SCRIPT-ERROR";
// A text that ends in an opening brace leaves room for the offending statement; statement_close
// and reason_arrow hold the closing brace.
inline constexpr std::string_view unrecognised_statement = "UNRECOGNISED-STATEMENT-TYPE-ERROR : { ";
inline constexpr std::string_view unbalanced_scope = "UNBALANCED-OPERATIVE-SCOPE-ERROR : { ";
inline constexpr std::string_view unbalanced_quotation = "UNBALANCED-LITERAL-QUOTATION-ERROR : { ";
inline constexpr std::string_view trailing_operator = "INVALID-TRAILING-ARITHMETIC-OPERATOR-ERROR : { ";
inline constexpr std::string_view trailing_comma = "INVALID-TRAILING-COMMA-ERROR : { ";
inline constexpr std::string_view trailing_dot = "INVALID-TRAILING-DOT-ERROR : { ";
// Fits before reason_arrow, which closes the brace and leads on to one of the reasons below.
inline constexpr std::string_view malformed_parameter = "MALFORMED-PARAMETER-DEFINITION-ERROR : { ";
inline constexpr std::string_view statement_close = " }";
inline constexpr std::string_view reason_arrow = " } -> ";
// Complete as it stands: it opens no brace, since an absent statement cannot be quoted.
inline constexpr std::string_view missing_return = "MISSING-RETURN-STATEMENT-ERROR";

// Reasons of the parameter-definition check
inline constexpr std::string_view minimum_length = "MINIMUM-DEFINITION-LENGTH-NOT-MET -> EXPECTED >= 7 CHARACTERS";
// The six types listed here each have their own initial-value text further down, so a change to
// the set of types touches both places.
inline constexpr std::string_view unsupported_type = "UNSUPPORTED-PARAMETER-TYPE -> EXPECTED [INT|LNG|DBL|BLN|CHR|STR]";
// Names the two characters that can end a parameter's name: the equals sign and the opening
// parenthesis.
inline constexpr std::string_view name_end_not_found = "SYMBOLIC-NAME-END-NOT-FOUND -> EXPECTED ['='|'(']";
inline constexpr std::string_view empty_name = "INVALID-EMPTY-SYMBOLIC-NAME";
inline constexpr std::string_view name_space = "SYMBOLIC-NAME-CONTAINS-INVALID-SPACE";
inline constexpr std::string_view name_character = "SYMBOLIC-NAME-CONTAINS-INVALID-CHARACTER";
inline constexpr std::string_view empty_initialiser = "INVALID-EMPTY-INITIALISER-TOKEN";
inline constexpr std::string_view invalid_int = "INVALID-INT-TYPE-INITIAL-VALUE";
inline constexpr std::string_view invalid_lng = "INVALID-LNG-TYPE-INITIAL-VALUE";
inline constexpr std::string_view invalid_dbl = "INVALID-DBL-TYPE-INITIAL-VALUE";
inline constexpr std::string_view invalid_bln = "INVALID-BLN-TYPE-INITIAL-VALUE";
inline constexpr std::string_view invalid_chr = "INVALID-CHR-TYPE-INITIAL-VALUE";
// Tells a stray quote inside the literal apart from the general STR message that follows.
inline constexpr std::string_view unescaped_quote = "UN-ESCAPED-DOUBLE-QUOTE-IN-STR-LITERAL";
inline constexpr std::string_view invalid_str = "INVALID-STR-TYPE-INITIAL-VALUE";

// Parameter values and entity lists (error lines through UTIL::print_error)
inline constexpr std::string_view invalid_value_token = "INVALID PARAMETER-DEFINITION VALUE-TOKEN : '";
// Ends in an open single quote; returning_null starts with the matching one, so the offending text
// goes between the two.
inline constexpr std::string_view preceding_comma = "INVALID PRECEEDING COMMA IN COMMA-SEPARATED-ENTITY-LIST : '";
inline constexpr std::string_view trailing_list_comma = "INVALID TRAILING COMMA IN COMMA-SEPARATED-ENTITY-LIST : '";
inline constexpr std::string_view returning_null = "' : -> RETURNING NULL";

}  // namespace PARSE::TEXT
