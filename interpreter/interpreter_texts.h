// Fixed console texts of the interpreter: error messages, trace lines and the
// words of the invocation diagnostics. Messages are composed from these
// pieces around the offending text.
#pragma once

#include <array>
#include <string_view>

namespace INTERP_TEXT {

// Expression evaluation.
inline constexpr std::string_view nullity_in_symbol_access = "NULLITY IN SYMBOL-ACCESS FOR EXPRESSION-TOKEN : '";
// Ends a message whose last piece stops at an opening quote, so the offending text x reads as 'x'.
// Pieces that start with their own quote, such as returning_null_suffix, take its place; using
// both would print two quotes.
inline constexpr std::string_view quote_close = "'";
inline constexpr std::string_view map_declaration_detected = "!!! ASSOCIATIVE_MAP_DECLARATION_DETECTED : '";
inline constexpr std::string_view map_instantiation_detected = "!!! ASSOCIATIVE_MAP_INSTANTIATION_DETECTED : '";
inline constexpr std::string_view invalid_double_dot = "INVALID DOUBLE-DOT ERROR : '";
inline constexpr std::string_view superfluous_trailing_operator = "SUPERFLUOUS TRAILING ARITHMETIC-OPERATOR : '";
// Closes the open quote itself: after superfluous_trailing_operator and the text "a+" the line
// ends in 'a+' -> RETURNING NULL.
inline constexpr std::string_view returning_null_suffix = "' -> RETURNING NULL";
inline constexpr std::string_view unable_to_resolve_invocation = "UNABLE TO RESOLVE FUNCTION-INVOCATION : '";
inline constexpr std::string_view empty_token = "EMPTY TOKEN IN GEOMETRIC-ARITHMETIC-EXPRESSION : '";
inline constexpr std::string_view superfluous_trailing_dot = "SUPERFLUOUS TRAILING DOT ERROR : '";
inline constexpr std::string_view erroneous_preceding_dot = "ERRONEOUS PRECEEDING DOT : '";
inline constexpr std::string_view nullity_in_postfix_chain = "NULLITY IN POST-FIX-EXPRESSION-CHAIN : '";
// The blanks inside the brackets belong to the two pieces, so a text x gives "RESULT OF EXPRESSION
// IS NULL : [ x ]" with no padding added by the caller.
inline constexpr std::string_view result_is_null_open = "RESULT OF EXPRESSION IS NULL : [ ";
inline constexpr std::string_view result_is_null_close = " ]";
inline constexpr std::string_view inline_numeric_failure =
    "%    > ERROR : FAILED TO PARSE INLINE NON-REFERENTIAL NUMERIC-EXPRESSION : '";
inline constexpr std::string_view null_word = "null";

// Assignment.
inline constexpr std::string_view invalid_typed_assignment =
    "INVALID TYPED-ASSIGNMENT -> INCOMPATIBLE ENTITY-TYPES : [LHS:";
// Stands between two type names. With INT and STR the three pieces give "[LHS:INT = RHS:STR] ->
// ASSIGNMENT OPERATION DISCARDED!", the last piece closing the bracket opened by the first.
inline constexpr std::string_view typed_assignment_rhs = " = RHS:";
inline constexpr std::string_view typed_assignment_tail = "] -> ASSIGNMENT OPERATION DISCARDED!";
inline constexpr std::string_view immutable_parameter = "CANNOT ALTER THE VALUE OF AN IMMUTABLE PARAMETER : '";
// Differs from discarded_tail only in the leading quote. This form follows a text whose quote is
// still open; the other follows one that is already closed.
inline constexpr std::string_view discarded_suffix = "' -> ASSIGNMENT OPERATION DISCARDED!";
inline constexpr std::string_view unresolved_map_element = "UNABLE TO RESOLVE MAP-ELEMENT ACCESSOR : '";
inline constexpr std::string_view invalid_map_target = "INVALID TARGET ENTITY-TYPE FOR MAP-ACCESSOR : '";
// Closes the quote opened by invalid_map_target and leaves room for one more word, after which
// discarded_tail fits because it brings no quote.
inline constexpr std::string_view invalid_map_target_mid = "' : ";
inline constexpr std::string_view discarded_tail = " -> ASSIGNMENT OPERATION DISCARDED!";
inline constexpr std::string_view map_chain_detected = "ASSOCIATIVE_MAP_ACCESSOR_CHAIN_DETECTED";
// A complete message with no slot for a text. The two literals are joined as they stand, so the
// blank at the end of the first keeps "ASSIGNMENT" and "OPERATION" apart.
inline constexpr std::string_view invalid_assign_lhs =
    "ASSIGN-LHS-EXPRESSION MUST BE EITHER A SYMBOLIC-NAME OR AN INDEXED-ACCESSOR OR A MAP-ELEMENT -> ASSIGNMENT "
    "OPERATION DISCARDED!";

// Invocation diagnostics.
inline constexpr std::string_view unknown_keyword = "UNKNOWN";
// The blanks at the piece ends separate the inserted words. A name F with signatures A and B gives
// "INVALID-ARGUMENTS TO F FUNCTION INVOCATION -> EXPECTED: A OR B".
inline constexpr std::string_view invalid_arguments = "INVALID-ARGUMENTS TO ";
inline constexpr std::string_view invalid_arguments_mid = " FUNCTION INVOCATION -> EXPECTED: ";
inline constexpr std::string_view signature_separator = " OR ";
// Opens a parenthesis that must be closed after the supplied list; no constant here is a lone ")".
inline constexpr std::string_view supplied_open = " -> SUPPLIED: (";
inline constexpr std::string_view arrow = " -> ";
inline constexpr std::string_view empty_input_target = "EMPTY-INPUT-TARGET-ENTITY FOR ";
inline constexpr std::string_view pre_invocation = " OPERATION PRE-INVOCATION -> ";
inline constexpr std::string_view invalid_axis_specifier = "INVALID-AXIS-SPECIFIER FOR ";
inline constexpr std::string_view operation_on = " OPERATION ON ";
inline constexpr std::string_view type_entity_arrow = "-TYPE-ENTITY -> ";
// Two visible quote characters rather than an empty string, so that an empty specifier still shows
// up in the line.
inline constexpr std::string_view empty_axis = "''";
inline constexpr std::string_view cardinality_issue = "CARDINALITY-ISSUE RESOLVING ";
inline constexpr std::string_view overload_expected = " OVERLOAD -> EXPECTED: (";
// Closes the parenthesis opened by overload_expected and leaves the supplied part bare, whereas
// close_supplied_open opens a second one that needs its own ")".
inline constexpr std::string_view close_supplied = ") -> SUPPLIED: ";
inline constexpr std::string_view unimplemented_feature = "*** UNIMPLEMENTED-FEATURE : ";
inline constexpr std::string_view does_not_support = " TYPE DOES NOT SUPPORT ";
inline constexpr std::string_view operation_arrow = " OPERATION -> ";
inline constexpr std::string_view invalid_cyclicity = "INVALID-SHAPE-CYCLICITY FOR ";
inline constexpr std::string_view operation_expected = " OPERATION -> EXPECTED: (";
inline constexpr std::string_view close_supplied_open = ") -> SUPPLIED: (";
// Together with open_word this fits the parenthesised slots, as in "EXPECTED: (CYCLIC) ->
// SUPPLIED: (OPEN".
inline constexpr std::string_view cyclic_word = "CYCLIC";
inline constexpr std::string_view open_word = "OPEN";
inline constexpr std::string_view empty_result = "EMPTY-RESULT FOR ";
inline constexpr std::string_view empty_primitive = "EMPTY-PRIMITIVE FOR ";
inline constexpr std::string_view post_invocation =
    " POST-INVOCATION -> VALIDITY-CONDITION VIOLATIONS MAY BE PRESENT -> ";
inline constexpr std::string_view insufficient_vertices = "INSUFFICIENT VERTICES FOR ";
// The counterpart of operation_expected for a lower bound: followed by 3 it reads "EXPECTED:
// (>=3", still waiting for its closing parenthesis.
inline constexpr std::string_view at_least_open = " OPERATION -> EXPECTED: (>=";
inline constexpr std::string_view invalid_angle_specifier = "INVALID-EXACT-ANGLE-SPECIFIER FOR ";
// Same as type_entity_arrow plus an opening quote, which quote_arrow can close.
inline constexpr std::string_view type_entity_arrow_quote = "-TYPE-ENTITY -> '";
inline constexpr std::string_view quote_arrow = "' -> ";
inline constexpr std::string_view incompatible_types = "INCOMPATIBLE-TYPES FOR ";
inline constexpr std::string_view argument_mismatch = " OVERLOAD -> ARGUMENT-TYPE MIS-MATCH";
// The leading hyphen joins it to the word before it, as in "BINARY-OPERAND", so no blank belongs
// between them.
inline constexpr std::string_view operand_suffix = "-OPERAND";
// Indexed by the number of arguments: 0 gives "ZERO-ARG.", 2 gives "BINARY", 9 gives "NONARY". The
// order is therefore fixed, and a count of 10 or more has no word and must be caught before
// indexing.
inline constexpr std::array<std::string_view, 10> arity_words = {
    "ZERO-ARG.", "UNARY", "BINARY", "TERNARY", "QUATERNARY", "QUINTIPLE", "HEXAD", "SEPTENARY", "OCTAD", "NONARY"};

}  // namespace INTERP_TEXT
