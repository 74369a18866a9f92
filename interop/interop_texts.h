// Fixed console texts of the interop protocol's record and decomposition.
#pragma once

#include <iostream>
#include <string_view>

namespace INTEROP::TEXT {

inline constexpr std::string_view invariant_violation = "CCPP-INVARIANT-VIOLATION!";

// Parallel script decomposition.
inline constexpr std::string_view prefix_already_defined = "%    > GLOBAL-PREFIX-ALREADY-DEFINED!";
inline constexpr std::string_view suffix_already_defined = "%    > GLOBAL-SUFFIX-ALREADY-DEFINED!";
inline constexpr std::string_view unknown_type_open = "%    > UNKNOWN-PARALLEL-TYPE : { ";
inline constexpr std::string_view unknown_type_close = " };";
inline constexpr std::string_view assembly_error = "%    > ERROR-IN-PARALLEL-ASSEMBLY : ";
inline constexpr std::string_view missing_return = "MISSING-RETURN!";
inline constexpr std::string_view several_returns = "GREATER-THAN-ONE TOP-LEVEL OPERATIVE SCRIPT STATEMENT!";
inline constexpr std::string_view malformed_return = "MALFORMED RETURN!";
inline constexpr std::string_view empty_return = "EMPTY (ZERO-LENGTH) RETURN!";
inline constexpr std::string_view missing_invocation = "MISSING SUB-ELEMENT INVOCATION IN RETURN!";
inline constexpr std::string_view malformed_invocation = "MALFORMED SUB-ELEMENT INVOCATIVE-REFERENCE IN RETURN!";
inline constexpr std::string_view malformed_prefix = "MALFORMED GLOBAL-PREFIX!";
inline constexpr std::string_view malformed_suffix = "MALFORMED GLOBAL-SUFFIX!";
inline constexpr std::string_view malformed_definition = "MALFORMED SUB-ELEMENT SOURCE-DEFINITION : [";
inline constexpr std::string_view unresolved_definition = "UNABLE TO RESOLVE SUB-ELEMENT SOURCE-DEFINITION : [";
inline constexpr std::string_view name_close = "]";

// Element scripts.
inline constexpr std::string_view element_comment = "// ";
inline constexpr std::string_view element_prefix_mark = "\n// GLOBAL-PREFIX\n";
inline constexpr std::string_view element_local_mark = "\n// LOCAL\n";
inline constexpr std::string_view element_suffix_mark = "\n// GLOBAL-SUFFIX\n";

}  // namespace INTEROP::TEXT

namespace INTEROP {

// Prints `line` and a line end on standard output and flushes.
inline void print_line(std::string_view line) { std::cout << line << '\n' << std::flush; }

}  // namespace INTEROP
