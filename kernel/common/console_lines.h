// The line forms that the console output of keth and kethp shares:
// 50-column separator lines and "%  text   %" box lines, each written with
// its newline and flushed.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/util.h"

namespace DRIVER::TEXT {

inline constexpr std::size_t line_width = 50;
inline constexpr std::string_view separator = "--------------------------------------------------";

}  // namespace DRIVER::TEXT

namespace DRIVER {

// Writes one line with its newline to standard output and flushes.
using UTIL::print_line;
// The separator line: 50 '-'.
void print_separator();
// "%  " + text, blanks up to 49 columns, "%" (text of at most 45 characters).
std::string box_line(std::string_view text);
void print_box(std::string_view text);

}  // namespace DRIVER
