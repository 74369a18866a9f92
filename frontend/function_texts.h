// Fixed console texts of user function definitions and control statements.
#pragma once

#include <string_view>

namespace FUNCTION_TEXT {

// Registration refusals.
inline constexpr std::string_view procedure_without_name =
    "ATTEMPTING TO DEFINE PROCEDURE WITHOUT A SYMBOLIC-NAME : INVALID";
// Ends in a colon and a blank so that the function's name can follow directly; invalid_suffix,
// which brings its own leading blank, closes the line.
inline constexpr std::string_view zero_argument_redefinition = "REDEFINITION OF ZERO-ARGUMENT USER-FUNCTION : ";
inline constexpr std::string_view invalid_suffix = " -> INVALID";
// A whole message with nothing to append, since there is no name to show.
inline constexpr std::string_view zero_argument_without_name =
    "ATTEMPTING TO DEFINE ZERO-ARGUMENT ACTION WITHOUT A SYMBOLIC-NAME -> INVALID";
inline constexpr std::string_view zero_argument_postfix =
    "ATTEMPTING TO DEFINE ZERO-ARGUMENT POST-FIX-DOT-NOTATION OPERATION : '.' -> INVALID";

// Bound checks of a call.
inline constexpr std::string_view prefix_argument_out_of_range =
    "ARGUMENT-VALUE IS OUTSIDE OF BOUNDED PRE-FIX FUNCTION'S VALID-INPUT-RANGE -> FUNCTION INVOCATION ABORTED";
// The callee has its own text because a post-fix call checks it against the first parameter, apart
// from the arguments in parentheses.
inline constexpr std::string_view postfix_callee_out_of_range =
    "CALLEE-ENTITY IS OUTSIDE OF BOUNDED POST-FIX FUNCTION'S VALID-INPUT-RANGE -> FUNCTION INVOCATION ABORTED";
inline constexpr std::string_view postfix_argument_out_of_range =
    "ARGUMENT-VALUE IS OUTSIDE OF BOUNDED POST-FIX FUNCTION'S VALID-INPUT-RANGE -> FUNCTION INVOCATION ABORTED";

// Switch statements.
inline constexpr std::string_view switch_invocation = "*** SWITCH-INVOCATION *** [";
// Leaves a single quote open for the offending text; operation_discarded starts with the quote
// that closes it, so the two must change together.
inline constexpr std::string_view malformed_switch = "MALFORMED SWITCH BRANCH CONDITIONAL : '";
inline constexpr std::string_view operation_discarded = "' -> OPERATION DISCARDED!";
// Also ends inside an open quote, so whatever is printed after the value has to supply the closing
// one.
inline constexpr std::string_view unresolved_switch_target =
    "UNABLE TO RESOLVE SWITCH CONDITIONAL TARGET ENTITY VALUE : '";
inline constexpr std::string_view definition_in_switch =
    "FUNCTION-DEFINITION IN SWITCH CONDITIONAL -> DEFINITION SKIPPED!";
// The trace labels each open a square bracket that the constant does not close; the closing
// bracket has to come after the traced value.
inline constexpr std::string_view trace_symbolic_name = "SWITCH-SYMBOLIC-NAME:[";
inline constexpr std::string_view trace_source_body = "SWITCH-SOURCE-BODY:[";
inline constexpr std::string_view trace_statements = "SWITCH-STATEMENTS:[";
inline constexpr std::string_view trace_case_pairs = "SWITCH-CASE-PAIRS:[";
inline constexpr std::string_view trace_case_expressions = "SWITCH-CASE-EXPRESSIONS:[";
// Complete as it stands, with question marks in the places of key and value.
inline constexpr std::string_view trace_malformed_pair = "  K:?->V:?";

}  // namespace FUNCTION_TEXT
