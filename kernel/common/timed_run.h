// The timed run around a batch loop and the version block: both programs,
// keth and kethp, print them the same way around their own loop and title.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace DRIVER::TEXT {

// Version lines (box texts).
inline constexpr std::string_view build_version = "  > Build-Version: 0.2.5";
inline constexpr std::string_view build_date = "  > Build-Date: 2024-02-25";

// Closing lines of a timed run.
inline constexpr std::string_view total_time = "TOTAL-EXECUTION-TIME : ";
inline constexpr std::string_view errors_during_run = " ERROR(s) DURING EXECUTION - TERMINATING";
inline constexpr std::string_view partial_time = "PARTIAL-EXECUTION-TIME : ";
inline constexpr std::string_view seconds_open = " seconds (";
inline constexpr std::string_view milliseconds_close = " ms)";

// A command form whose subsystem is not part of this build.
inline constexpr std::string_view unimplemented_feature = "*** UNIMPLEMENTED-FEATURE : ";

}  // namespace DRIVER::TEXT

namespace DRIVER {

// A batch loop over the words of the general form: the number of failed
// scripts, or a negative number when there was nothing to run.
using ScriptLoop = int (*)(const std::vector<std::string>& words);
// Prints the program's title line.
using TitlePrinter = void (*)();

// Runs `loop` on the words between two clock readings and prints the
// closing lines; true when no script failed (false also without scripts).
bool run_timed(const std::vector<std::string>& words, ScriptLoop loop);

// Title, build version and date, separator.
void print_version(TitlePrinter print_title);

}  // namespace DRIVER
