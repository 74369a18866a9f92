// Fixed console texts of user procedure calls, post-fix dispatch and the
// infix operators.
#pragma once

#include <string_view>

namespace PROCEDURE_TEXT {

// Procedure calls.
inline constexpr std::string_view procedure_not_found = "FAILED TO FIND USER-DEFINED PARAMETERISED PROCEDURE";
inline constexpr std::string_view procedure_incompatible =
    "INCOMPATIBLE ARGUMENTS TO USER-DEFINED PARAMETERISED PROCEDURE : ";
inline constexpr std::string_view postfix_not_found = "FAILED TO FIND USER-DEFINED POST-FIX-DOT-NOTATION OPERATION";
inline constexpr std::string_view postfix_incompatible =
    "INCOMPATIBLE ARGUMENTS TO USER-DEFINED POST-FIX-DOT-NOTATION OPERATION : ";
// Closes both the not-found and the incompatible message of pre-fix and post-fix calls. It brings
// its own separator, so the procedure name is joined directly in front of it.
inline constexpr std::string_view invalid_tail = " : INVALID";
// Printed alone, with no name joined to it, when a transform is asked of a callee whose is_mutable
// is 0.
inline constexpr std::string_view immutable_entity = "ATTEMPTING TO MODIFY AN IMMUTABLE ENTITY : INVALID!";
// Ends inside an open quote, so quote_close has to follow the name: for a member foo the line ends
// in 'foo'.
inline constexpr std::string_view unresolved_postfix = "UNABLE TO RESOLVE POST-FIX DOT-NOTATION OPERATION : '";
inline constexpr std::string_view quote_close = "'";

// Call depth limit of user functions and procedures.
inline constexpr std::string_view depth_exceeded = "MAXIMUM USER-FUNCTION CALL-DEPTH OF ";
// The pieces enclose the limit and the function name. For foo they give: MAXIMUM USER-FUNCTION
// CALL-DEPTH OF 400 EXCEEDED BY INVOCATION OF 'foo' -> RETURNING NULL.
inline constexpr std::string_view depth_exceeded_mid = " EXCEEDED BY INVOCATION OF '";
inline constexpr std::string_view depth_exceeded_tail = "' -> RETURNING NULL";

// Infix operators.
inline constexpr std::string_view divide_by_zero = "DIVIDE-BY-ZERO NUMERICAL-ERROR : ";
inline constexpr std::string_view returning_null_tail = " -> RETURNING NULL";
inline constexpr std::string_view unsupported_arithmetic = "UNSUPPORTED ARITHMETIC OPERATION : ";
inline constexpr std::string_view arrow = " -> ";
// Leaves a quote open before the operator, so the text joined after it has to close the quote.
inline constexpr std::string_view unrecognised_csg = "UNRECOGNISED CSG OPERATION : '";
inline constexpr std::string_view unrecognised_cag = "UNRECOGNISED CAG OPERATION : '";
inline constexpr std::string_view cag_batch_difference =
    "TODO : CAG::BATCH_DIFFERENCE OPERATION IS BASELINE IMPLEMENTATION";
inline constexpr std::string_view cag_batch_exclusive =
    "TODO : CAG::BATCH_EXCLUSIVE_DISJUNCT OPERATION IS BASELINE IMPLEMENTATION";
inline constexpr std::string_view cag_batch_intersect =
    "TODO : CAG::BATCH_INTRESECT OPERATION IS BASELINE IMPLEMENTATION";
inline constexpr std::string_view cag_batch_union = "TODO : CAG::BATCH_UNION OPERATION IS BASELINE IMPLEMENTATION";

}  // namespace PROCEDURE_TEXT
