// Fixed console texts of the boolean engine.
#pragma once

#include <string_view>

#include "core/util.h"

namespace CSG_TEXT {

inline constexpr std::string_view memory_exhaustion =
    "CRITICAL-MEMORY-EXHAUSTION-ERROR -> TERMINATING SUB-ASSEMBLY IMMEDIATELY...";

inline constexpr std::string_view abort_union =
    "CRITICAL-INTERNAL-ERROR\n[ MEMORY-EXHAUSTION-TRIGGERED-ABORT ]\n@ BOOLEAN-UNION-OPERATION";
inline constexpr std::string_view abort_difference =
    "CRITICAL-INTERNAL-ERROR\n[ MEMORY-EXHAUSTION-TRIGGERED-ABORT ]\n@ BOOLEAN-DIFFERENCE-OPERATION";
inline constexpr std::string_view abort_intersect =
    "CRITICAL-INTERNAL-ERROR\n[ MEMORY-EXHAUSTION-TRIGGERED-ABORT ]\n@ BOOLEAN-INTERSECT-OPERATION";

// An operation whose result stays open although both operands are closed
// (nearly coincident facets the engine could not decide consistently).
inline constexpr std::string_view unclosed_union =
    "CRITICAL-INTERNAL-ERROR\n[ UNCLOSABLE-RESULT-TRIGGERED-ABORT ]\n@ BOOLEAN-UNION-OPERATION";
inline constexpr std::string_view unclosed_difference =
    "CRITICAL-INTERNAL-ERROR\n[ UNCLOSABLE-RESULT-TRIGGERED-ABORT ]\n@ BOOLEAN-DIFFERENCE-OPERATION";
inline constexpr std::string_view unclosed_intersect =
    "CRITICAL-INTERNAL-ERROR\n[ UNCLOSABLE-RESULT-TRIGGERED-ABORT ]\n@ BOOLEAN-INTERSECT-OPERATION";

inline constexpr std::string_view xor_baseline = "TODO : IBSP::EXCLUSIVE_DISJUNCT IS BASELINE IMPLEMENTATION";

inline constexpr std::string_view union_early_lhs = "UNION:RETURNING-EARLY:LHS";
inline constexpr std::string_view union_early_rhs = "UNION:RETURNING-EARLY:RHS";
inline constexpr std::string_view difference_early_lhs = "DIFFERENCE:RETURNING-EARLY:LHS";
inline constexpr std::string_view difference_early_rhs = "DIFFERENCE:RETURNING-EARLY:RHS";
inline constexpr std::string_view difference_early_aux = "DIFFERENCE:RETURNING-EARLY:AUX";
inline constexpr std::string_view intersect_early_lhs = "INTERSECT:RETURNING-EARLY:LHS";
inline constexpr std::string_view intersect_early_rhs = "INTERSECT:RETURNING-EARLY:RHS";

// Printed as "NXYZ-BIND-ERROR:[" ax "," ay "," az "];" when a merge group's normal is unusable.
inline constexpr std::string_view nxyz_bind_error_open = "NXYZ-BIND-ERROR:[";
inline constexpr std::string_view nxyz_bind_error_close = "];";

}  // namespace CSG_TEXT

namespace CSG {
// Writes a line of text and a newline to standard output and flushes.
using UTIL::print_line;
}  // namespace CSG
