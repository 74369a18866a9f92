// The diagnostics of post-processing are bare lines on standard output,
// flushed at once so that they interleave correctly with the driver's report.
#pragma once

#include <iostream>
#include <string_view>

namespace POST {

// Prints `line` and a line end on standard output and flushes.
inline void print_line(std::string_view line) { std::cout << line << '\n' << std::flush; }

}  // namespace POST
