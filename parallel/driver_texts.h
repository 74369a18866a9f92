// Fixed console texts of the parallel driver kethp. The line forms
// (separator, box lines) are the kernel driver's, shared through
// kernel/common/console_lines.h.
#pragma once

#include <array>
#include <string_view>

namespace PAR::TEXT {

inline constexpr std::string_view banner = "%  KETHP                                         %";
// Title: title_head + pointer width in bits + title_tail (50 characters for 64 bits).
inline constexpr std::string_view title_head = "%  Keth-Forge Parallel V0 : ";
inline constexpr std::string_view title_tail = "-bit Mac-OSX       %";
// Product information of the no-argument form (box texts).
inline constexpr std::array<std::string_view, 3> product_lines = {
    "  Keth-Forge : parallel CSG modelling driver",
    "  Part of the Keth-Forge project",
    "  Copyright held by its contributors",
};
inline constexpr std::string_view options_hint = "%  For Options Enter: ./kethp -help              %";
inline constexpr std::string_view unsupported_option = "%  ERROR - UNSUPPORTED-COMMAND-LINE-OPTION       %";

// The script loop: no script, missing kernel, option line and output directory.
inline constexpr std::string_view no_input = "%  NULL - NO INPUT";
inline constexpr std::string_view nothing_to_do = "%    > nothing to do - returning.";
inline constexpr std::string_view kernel_missing = "%  ERROR: unable to locate 'keth' executable";
inline constexpr std::string_view kernel_missing_note =
    "%  > note: the executable-file 'keth' should be in the same location as 'kethp'";
inline constexpr std::string_view aborting = "%  > ABORTING-EXECUTION!";
inline constexpr std::string_view args_open = "%  args: { ";
inline constexpr std::string_view args_close = " };";
inline constexpr std::string_view scripts_count = "%  scripts: ";
inline constexpr std::string_view outdir = "%  OUTDIR";
inline constexpr std::string_view quoted_open = "%    > '";
inline constexpr std::string_view quoted_close = "'";

// Workspace creation.
inline constexpr std::string_view creating_workspace = "%  > note: creating temporary entity workspace 'tmp/interop/'";
inline constexpr std::string_view workspace_failure = "%  ERROR: 'mkdir tmp/interop' invocation failure";
inline constexpr std::string_view workspace_failure_note = "%  > note: target location may be write protected";

// Script headers and file problems.
inline constexpr std::string_view script_head = "%  SCRIPT - ";
inline constexpr std::string_view script_of = " of ";
inline constexpr std::string_view monolith_verbose = " (MONOLITH)";
inline constexpr std::string_view parallel_verbose = " (PARALLEL)";
inline constexpr std::string_view monolith_compact = " : monolith[";
inline constexpr std::string_view parallel_compact = " : parallel[";
inline constexpr std::string_view compact_close = "]";
inline constexpr std::string_view file_not_found = "%  ERROR - FILE NOT FOUND:";
inline constexpr std::string_view check_file_path = "%    > check input file path - skipping.";
inline constexpr std::string_view file_not_found_short = "%    ERROR: file not found - skipping";
inline constexpr std::string_view empty_file = "%  ERROR - EMPTY FILE:";
inline constexpr std::string_view check_file_contents = "%    > check input file contents - skipping.";
inline constexpr std::string_view empty_file_short = "%    ERROR: empty file - skipping";
inline constexpr std::string_view detail_name = "%    > name: '";
inline constexpr std::string_view detail_path = "%    > path: '";
inline constexpr std::string_view detail_open = "%    > open: ";
inline constexpr std::string_view detail_size = "%    > size: ";
inline constexpr std::string_view milliseconds = " ms";
inline constexpr std::string_view bytes = " bytes";
inline constexpr std::string_view invoking_kernel = "%    RUN: invoking kernel...";

// Markers read in the kernel's report of a monolith, and the relayed lines.
inline constexpr std::string_view kernel_script_header = "%  SCRIPT - 1 of 1 : ";
inline constexpr std::string_view kernel_done = "%    DONE: ";
inline constexpr std::string_view kernel_error = "%    ERROR : ";
inline constexpr std::string_view kernel_user = "%    USER : ";
inline constexpr std::string_view kernel_build = "%    BUILD: parsing and assembling...";
inline constexpr std::string_view kernel_error_verbose = "%    > ERROR : ";
inline constexpr std::string_view kernel_user_verbose = "%    > USER : ";
inline constexpr std::string_view script_extension = ".keth";
inline constexpr std::string_view parallel_mark = ">> #PARALLEL;";
// The kernel's silence word, handed with a script that has no option words.
inline constexpr std::string_view build_form_word = "-s";
inline constexpr std::string_view trace_open = "TRACE:[\n";
inline constexpr std::string_view trace_close = "\n];";
inline constexpr std::string_view done = "%    DONE: ";
inline constexpr std::string_view seconds_open = " seconds (";
inline constexpr std::string_view milliseconds_close = " ms)";

// The parallel road of a script marked parallel, not part of this build yet.
inline constexpr std::string_view parallel_road = "PARALLEL-SCRIPT-ASSEMBLY";

// The 80 lines of the help text (help_text_generated.cpp).
extern const std::array<std::string_view, 80> help_lines;

}  // namespace PAR::TEXT
