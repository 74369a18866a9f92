// Fixed console texts of the array and map forms: declarations, literals,
// typesafe instantiation, indexed access and assignment, map literals and key
// matching. Messages are composed from these pieces around the offending text.
#pragma once

#include <array>
#include <string_view>

namespace ARRAY_TEXT {

// The pieces carry their own spaces, colons and quotes, so their order in a message matters. A
// heading ends with an opening quote, the offending text follows, and the tail begins with the
// closing quote. As string_view does not convert to std::string implicitly, a piece used alone is
// wrapped in std::string(...) by its caller.
inline constexpr std::string_view quote_open = "'";
// Closes the quote that a heading opened. The form without a quote, arrow_null, suits a message
// whose quote is already closed.
inline constexpr std::string_view returning_null = "' -> RETURNING NULL";
inline constexpr std::string_view arrow_null = " -> RETURNING NULL";
// Joined as array_out_of_bounds, a[9] and this piece, the line reads: ARRAY ACCESS OUT OF BOUNDS :
// 'a[9]' -> ASSIGNMENT OPERATION DISCARDED.
inline constexpr std::string_view discarded = "' -> ASSIGNMENT OPERATION DISCARDED";
// Follows tails such as array_index_tail that have closed the quote themselves; using discarded
// there would print a second quote.
inline constexpr std::string_view arrow_discarded = " -> ASSIGNMENT OPERATION DISCARDED";
inline constexpr std::string_view colon_discarded = " : ASSIGNMENT OPERATION DISCARDED";
// Needed only where a line bypasses print_error, as in declare_typesafe_array when no rank is
// given.
inline constexpr std::string_view direct_error_prefix = "%    > ERROR : ";
inline constexpr std::string_view warning_open = "%    > WARNING : [ ";
// Closes both the bracket opened by warning_open and a quote that the message in between must have
// opened.
inline constexpr std::string_view warning_close = "' ]";

// Blocks.
inline constexpr std::string_view block_failure = "FAILED TO INSTANTIATE TYPE-SAFE DATA ARRAY BLOCK : '";
inline constexpr std::string_view multidim_block_failure =
    "FAILED TO INSTANTIATE TYPE-SAFE MULTI-DIMENSIONAL DATA ARRAY BLOCK : '";

// Declarations.
inline constexpr std::string_view generic_no_rank = "INVALID ARRAY RANK SPECIFIER FOR GENERIC ENTITY DECLARATION : '";
// Printed for a single generic rank that is negative or does not read as an integer; 0 is accepted
// there.
inline constexpr std::string_view generic_bad_rank =
    "INVALID ARRAY RANK SPECIFIER : EXPECTED POSITIVE INTEGRAL VALUE : '";
// Also covers a single generic rank above the element limit, besides bad ranks in the
// multi-dimensional form.
inline constexpr std::string_view generic_bad_multirank =
    "INVALID ARRAY RANK SPECIFICATION FOR MULTI-DIMENSION GENERIC ENTITY DECLARATION : '";
// Used for a missing rank as well as for a single rank below 1.
inline constexpr std::string_view typesafe_bad_rank =
    "INVALID ARRAY RANK SPECIFIER FOR TYPE-SAFE ENTITY DECLARATION : '";
inline constexpr std::string_view typesafe_empty_block = "INSTANTIATING EMPTY TYPE-SAFE DATA ARRAY BLOCK : '";
// Covers three cases: a single rank above the limit, a rank below 1 among several, and ranks whose
// product is refused.
inline constexpr std::string_view typesafe_bad_multirank =
    "INVALID ARRAY RANK SPECIFICATION FOR MULTI-DIMENSION TYPESAFE DATA-BLOCK DECLARATION : '";

// Typesafe instantiation.
inline constexpr std::string_view unsupported_element_type =
    "CRITICAL-INTERNAL-ERROR : INVALID-TYPESAFE-ARRAY : UNSUPPORTED-ELEMENT-TYPE -> RETURNING NULL";
inline constexpr std::string_view invalid_instantiation = "INVALID TYPE-SAFE ARRAY INSTANTIATION : '";
inline constexpr std::string_view invalid_elements =
    "INVALID ELEMENTS IN MULTI-DIMENSIONAL TYPESAFE-ARRAY INSTANTIATION : '";
// A complete ending: it closes the quote and already names the null result, so returning_null must
// not follow it. The tails uniform_lengths, nested_uniform and ranks_not_equivalent are built the
// same way.
inline constexpr std::string_view expected_ary = "' : EXPECTED ENTITIES OF TYPE ARY -> RETURNING NULL";
inline constexpr std::string_view uniform_lengths =
    "' : ARY ENTITIES SHOULD POSSESS EQUIVALENT (UNIFORM) NON-ZERO LENGTHS -> RETURNING NULL";
inline constexpr std::string_view invalid_nested = "INVALID NESTED ELEMENTS IN TYPESAFE ARRAY INSTANTIATION : '";
inline constexpr std::string_view nested_uniform =
    "' : ALL SUB-ARRAYS MUST BE UNIFORM AND TYPE-COMPATIBLE -> RETURNING NULL";
inline constexpr std::string_view invalid_nested_multidim =
    "INVALID NESTED ELEMENTS FOR TYPE-SAFE MULTI-DIMENSIONAL ARRAY INSTANTIATION : '";
inline constexpr std::string_view ranks_not_equivalent = "' : SUB-ARRAY RANKS ARE NOT EQUIVALENT -> RETURNING NULL";

// Indexed access and assignment.
inline constexpr std::string_view failed_to_resolve = "FAILED TO RESOLVE ARRAY ACCESSOR : '";
inline constexpr std::string_view empty_string = "INVALID ATTEMPT TO ACCESS EMPTY (ZERO-LENGTH) STRING : '";
inline constexpr std::string_view colon_returning_null = "' : -> RETURNING NULL";
// Differs from discarded by the extra colon; assign_string uses it for an empty string and for a
// wrong number of indices.
inline constexpr std::string_view colon_arrow_discarded = "' : -> ASSIGNMENT OPERATION DISCARDED";
inline constexpr std::string_view single_index_token =
    "INVALID STRING-INDEXER-ACCESS : EXPECTED SINGLE INDEX TOKEN : '";
inline constexpr std::string_view string_index = "INVALID STRING ACCESSOR INDEX : '";
// Closes the quote but names no outcome, so an arrow piece has to follow. An index of 0 is
// accepted as well.
inline constexpr std::string_view string_index_tail = "' : SHOULD RESOLVE TO A POSITIVE INTEGER";
inline constexpr std::string_view string_out_of_bounds = "STRING ACCESS OUT OF BOUNDS : '";
inline constexpr std::string_view array_access_error = "CRITICAL-INTERNAL-ERROR : ARRAY-ACCESS ERROR -> RETURNING NULL";
inline constexpr std::string_view typesafe_access_error =
    "CRITICAL-INTERNAL-ERROR : TYPESAFE ARRAY-ACCESS ERROR -> RETURNING NULL";
inline constexpr std::string_view empty_index = "INVALID EMPTY INDEX ACCESSOR : '";
inline constexpr std::string_view array_index = "INVALID ARRAY ACCESSOR INDEX : '";
inline constexpr std::string_view array_index_tail = "' : SHOULD RESOLVE TO POSITIVE INTEGERS";
inline constexpr std::string_view array_out_of_bounds = "ARRAY ACCESS OUT OF BOUNDS : '";
inline constexpr std::string_view result_is_null = "ARRAY ACCESS RESULT IS NULL : '";
inline constexpr std::string_view map_get_todo =
    "*** TODO: INDEXED-ARRAY-ACCESS-(GET)-FROM-PRIMITIVE-VALUE-KEYED-ASSOCIATIVE-MAP-ENTRY ***";
// A whole line of its own, which assign_map writes when a map is given any number of indices other
// than one.
inline constexpr std::string_view map_set_todo =
    "*** TODO: INDEXED-ARRAY-ACCESS-(SET)-TO-PRIMITIVE-VALUE-KEYED-ASSOCIATIVE-MAP-ENTRY ***";
inline constexpr std::string_view invalid_map_key = "INVALID MAP ACCESSOR KEY : '";
inline constexpr std::string_view invalid_map_key_tail = "' : SHOULD RESOLVE TO A NON-NULL PRIMTIVE-VALUE-TYPE ENTITY";
// This is data, not message text: assign_map uses it as the key text for a null key, so changing
// it changes the key under which such a value is stored.
inline constexpr std::string_view null_key = "!";
inline constexpr std::string_view invalid_symbolic_accessor = "INVALID-SYMBOLIC-ACCESSOR";
inline constexpr std::string_view index_token = "index-token:[";
inline constexpr std::string_view index_id = "index-id:[";
// Closes the bracket that index_token, index_id or empty_subset leaves open.
inline constexpr std::string_view line_close = "];";
inline constexpr std::string_view empty_subset = "EMPTY-SUBSET-[";
inline constexpr std::string_view subset_access = "subset-access:";

// Assignment only.
inline constexpr std::string_view array_assign_error =
    "CRITICAL-INTERNAL-ERROR : ARRAY-ACCESS-ERROR -> ASSIGNMENT OPERATION DISCARDED";
// Reports a walk through nested arrays that meets a value that is no array, an array without an
// element list, or an index past its end.
inline constexpr std::string_view walk_error =
    "CRITICAL-INTERNAL-ERROR : ARRAY ACCESS ERROR -> ASSIGNMENT OPERATION DISCARDED";
// Reserved for the last step of the walk, when the value that should hold the final slot is null
// or no array.
inline constexpr std::string_view walk_stop_error =
    "CRITICAL-INTERNAL-ERROR : ARRAY ACCESS ERROR IN STOPPING CONDITION : ASSIGNMENT OPERATION DISCARDED";
inline constexpr std::string_view null_char_rhs = "NULL RHS ENTITY FOR STRING CHARACTER ASSIGNMENT ACCESS : '";
// The quote closes after the null, so the assignment is shown as a whole: 's[0] = null' ->
// ASSIGNMENT OPERATION DISCARDED.
inline constexpr std::string_view null_char_rhs_tail = " = null' -> ASSIGNMENT OPERATION DISCARDED";
inline constexpr std::string_view char_rhs_type = "INVALID RHS ENTITY TYPE FOR STRING CHARACTER ASSIGNMENT ACCESS : '";
// Stands inside the quotes, between the target text and the type name of the right side; the quote
// is closed by discarded.
inline constexpr std::string_view equals = " = ";
// For a right side that is null or neither scalar nor array. A right side of an accepted kind
// whose type does not fit gets incompatible_rhs_type instead.
inline constexpr std::string_view invalid_rhs_type = "INVALID RHS-EXPRESSION-TYPE FOR TYPESAFE-ARRAY-ASSIGNMENT : '";
inline constexpr std::string_view invalid_rhs_type_tail =
    "' : EXPECTED PRIMITIVE-TYPE OR ARRAY-TYPE -> ASSIGNMENT OPERATION DISCARDED";
inline constexpr std::string_view incompatible_rhs_type =
    "INCOMPATIBLE RHS-EXPRESSION-TYPE FOR TYPESAFE ARRAY-ASSIGNMENT : '";
inline constexpr std::string_view incompatible_rhs_type_tail =
    "' : EXPECTED PRIMITVE-TYPE OR ARRAY-TYPE -> ASSIGNMENT OPERATION DISARDED";
// Complete in itself and printed without the target text, unlike the messages around it.
inline constexpr std::string_view group_not_compatible =
    "INVALID TYPESAFE ARRAY ASSIGNMENT MULTI-DIMENSIONAL GROUP : RHS IS NOT A VALID (COMPATIBLE) ARY TYPE -> "
    "ASSIGNMENT OPERATION DISCARDED";
inline constexpr std::string_view invalid_multidim_assignment =
    "INVALID MULTI-DIMENSIONAL TYPESAFE-ARRAY ASSIGNMENT : '";
// Closes the quote around the target, so the debug text of the value after it stands unquoted.
inline constexpr std::string_view value_arrow = "' <- ";
// For a differing number of dimensions, such as {3} against {2,3}. assign_typesafe prints this one
// and assign_reached prints rhs_dimensions.
inline constexpr std::string_view rhs_dimension =
    " : RHS-DIMENSION MUST MATCH LHS-DIMENSION : ASSIGNMENT OPERATION DISCARDED";
inline constexpr std::string_view rhs_dimensions =
    " : RHS-DIMENSIONS MUST MATCH LHS-DIMENSION : ASSIGNMENT OPERATION DISCARDED";
// For an equal number of dimensions with differing extents, such as {3,2} against {2,3}, and also
// when write_group refuses the copy.
inline constexpr std::string_view rhs_ranks = " : RHS-RANKS MUST MATCH LHS-RANKS : ASSIGNMENT OPERATION DISCARDED";
inline constexpr std::string_view unsupported_group =
    "UNSUPPORTED TYPESAFE-ARRAY GROUP-ACCESS CASE : ASSIGNMENT OPERATION DISCARDED";
inline constexpr std::string_view null_to_typesafe = "CANNOT ASSIGN NULL ENTITY TO TYPESAFE-ARRAY : '";
inline constexpr std::string_view null_to_typesafe_tail = "' : ASSIGNMENT OPERATION DISCARDED";
// Followed by value_arrow and the value's debug text, with no closing phrase about the outcome.
inline constexpr std::string_view incompatible_lhs = "INCOMPATIBLE LHS-TYPE FOR RHS-TYPE IN ARRAY-ASSIGN : '";
inline constexpr std::string_view invalid_multidim_assign = "INVALID MULTI-DIMENSIONAL TYPESAFE-ARRAY-ASSIGN : '";
inline constexpr std::string_view rhs_uniform =
    " : RHS MUST BE UNIFORM AND (EXPLICITLY OR IMPLICITLY) TYPE-COMPATIBLE : ASSIGNMENT OPERATION DISCARDED";
// Takes the target, value_arrow, the value's debug text and then incompatability, which begins
// with its own separator.
inline constexpr std::string_view invalid_typesafe_assign = "INVALID TYPESAFE-ARRAY-ASSIGN : '";
inline constexpr std::string_view incompatability = " : INCOMPATABILITY : ASSIGNMENT OPERATION DISCARDED";

// Maps.
inline constexpr std::string_view key_trace_open = "KEY:['";
inline constexpr std::string_view key_trace_mid = "'] -> VALUE:['";
inline constexpr std::string_view key_trace_close = "']";
inline constexpr std::string_view invalid_map_key_type = "*** INVALID-ASSOCIATIVE-MAP-KEY-TYPE -> ";
inline constexpr std::string_view invalid_map_key_type_tail = " ***";
// Frames two keys in one bracket: compare_mid closes the quote of the first and opens that of the
// second, and compare_close ends both quote and bracket.
inline constexpr std::string_view compare_open = "COMPARING-KEYS:['";
inline constexpr std::string_view compare_mid = "'->'";
inline constexpr std::string_view compare_close = "'];";
// A different text from null_key, which is the one assign_map stores for a null key, so the two
// are not interchangeable.
inline constexpr std::string_view null_key_text = "null";
inline constexpr std::string_view any_key_question = "?";
inline constexpr std::string_view any_key_star = "*";

}  // namespace ARRAY_TEXT
