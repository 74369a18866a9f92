// Fixed texts of the keyword vocabulary.
#pragma once

#include <string_view>

namespace KW::TEXT {
// Display name of an id that no keyword descriptor carries.
inline constexpr std::string_view unknown_keyword = "UNKNOWN";
}  // namespace KW::TEXT

namespace SDF::TEXT {
// Name of an operator code beyond the last one.
inline constexpr std::string_view unknown_opcode = "?";
}  // namespace SDF::TEXT
