// Fixed console texts and text forms of the value model and the collection.
#pragma once

#include <string_view>

namespace VALUE_TEXT {
inline constexpr std::string_view null_text = "null";
inline constexpr std::string_view unknown_type = "???";
inline constexpr std::string_view enum_text = "enum...";
inline constexpr std::string_view true_text = "true";
inline constexpr std::string_view false_text = "false";
inline constexpr std::string_view nan_text = "nan";
// Stands for an array or map met again on its own path (a value that contains itself).
inline constexpr std::string_view repeated = "...";
// Printed by the collection when an unreleased typesafe array is still a view.
inline constexpr std::string_view root_view_error = "*** CRITICAL-ERROR !!! -> ARY SHOULD BE ROOT-VIEW !!! ***";
// Error line of a typesafe maker asked for an impossible size.
inline constexpr std::string_view block_size_refused = "TYPE-SAFE DATA ARRAY BLOCK SIZE OUT OF RANGE : ";
inline constexpr std::string_view returning_null = " -> RETURNING NULL";
}  // namespace VALUE_TEXT
