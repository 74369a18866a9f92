// Console lines of the T-junction splitters and of T-junction resolution:
// bare lines on standard output, each flushed.
#pragma once

#include <string_view>

#include "post/console_line.h"

namespace POST::TJ_TEXT {

inline constexpr std::string_view critical_internal_error = "CRITICAL-INTERNAL-ERROR-IN-RTJ!";
inline constexpr std::string_view degenerate_mono = "DEGENERATE-TRIANGLE-POST-T-FIX-MONO!";
inline constexpr std::string_view degenerate_multi_head = "DEGENERATE-TRIANGLE-POST-T-FIX-MULTI:[";
inline constexpr std::string_view degenerate_multi_tail = "];";
inline constexpr std::string_view duo_a_b_c = "RESOLVING-DUO-CASE:A->B->C";
inline constexpr std::string_view duo_b_c_a = "RESOLVING-DUO-CASE:B->C->A";
inline constexpr std::string_view duo_c_a_b = "RESOLVING-DUO-CASE:C->A->B";
inline constexpr std::string_view nothing_to_do = "NOTHING-TO-DO! -> RETURNING...";

}  // namespace POST::TJ_TEXT
