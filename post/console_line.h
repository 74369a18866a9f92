// The diagnostics of post-processing are bare lines on standard output,
// flushed at once so that they interleave correctly with the driver's report.
#pragma once

#include <cstdint>

#include "core/util.h"

namespace POST {

// Prints `line` and a line end on standard output and flushes.
using UTIL::print_line;

// Reports of an unhandled special case, an unresolved seam or a degenerate
// triangle printed so far (muted ones too): a caller that runs the stages
// quietly to check a mesh compares it before and after.
inline std::int64_t unhandled_case_reports = 0;

}  // namespace POST
