// The diagnostics of post-processing are bare lines on standard output,
// flushed at once so that they interleave correctly with the driver's report.
#pragma once

#include "core/util.h"

namespace POST {

// Prints `line` and a line end on standard output and flushes.
using UTIL::print_line;

}  // namespace POST
