// Fixed console texts of the batch loop: the run report of the option words,
// the per-script progress, failure and timing lines, and the option-step
// warnings. The line forms (separator, box lines) are in console_texts.h.
#pragma once

#include <string_view>

#include "export/export_texts.h"

namespace DRIVER::TEXT {

// Run report.
inline constexpr std::string_view args_open = "%  args: {";
inline constexpr std::string_view args_close = " };";
inline constexpr std::string_view scripts_count = "%  scripts: ";
inline constexpr std::string_view outdir = "%  OUTDIR";
inline constexpr std::string_view detail_quote_open = "%    > '";
inline constexpr std::string_view quote_close = "'";
inline constexpr std::string_view invalid_options = "%  WARNING - INVALID OPTION FLAG(s) SPECIFIED";
inline constexpr std::string_view invalid_count = "%    > unrecognised command line option(s): ";
inline constexpr std::string_view invalid_list_open = "%    > {";
inline constexpr std::string_view invalid_ignored = "%    > ignoring invalid options.";

// One script.
inline constexpr std::string_view script_head = "%  SCRIPT - ";
inline constexpr std::string_view script_of = " of ";
inline constexpr std::string_view script_path_sep = " : ";
inline constexpr std::string_view file_not_found = "%  ERROR - FILE NOT FOUND:";
inline constexpr std::string_view check_input_path = "%    > check input file path - skipping.";
inline constexpr std::string_view file_not_found_short = "%    ERROR: file not found - skipping";
inline constexpr std::string_view name_open = "%    > name: '";
inline constexpr std::string_view path_open = "%    > path: '";
inline constexpr std::string_view open_time = "%    > open: ";
inline constexpr std::string_view size_head = "%    > size: ";
inline constexpr std::string_view size_tail = " bytes";
inline constexpr std::string_view ms_tail = " ms";
inline constexpr std::string_view error_item = "%    > ERROR : ";
inline constexpr std::string_view warning_item = "%    > WARNING : ";
inline constexpr std::string_view note_item = "%    > NOTE : ";
inline constexpr std::string_view build_skipping = "%    BUILD: skipping assembly.";
inline constexpr std::string_view build_assembling = "%    BUILD: parsing and assembling...";
inline constexpr std::string_view parallel_directive = "#PARALLEL";
inline constexpr std::string_view parallel_unsupported = "%    PARALLEL: unsupported";
inline constexpr std::string_view parallel_note_kethp =
    "%    > note: invoke 'kethp' for simultaneous multi-core processing";
inline constexpr std::string_view parallel_note_sequential =
    "%    > note: refactoring script for sequential execution...";
inline constexpr std::string_view element_head = "%    ELEMENT : [ ";
inline constexpr std::string_view element_close = " ]";
inline constexpr std::string_view ccpp_malformed_prefix = "%    > CCPP : malformed prefix - skipping pre-compute.";
inline constexpr std::string_view processing_failed = "%  ERROR - PROCESSING SCRIPT:";
inline constexpr std::string_view check_input_data = "%    > check input script data - skipping.";
inline constexpr std::string_view processing_failed_short = "%    ERROR - PROCESSING SCRIPT: SKIPPING";
inline constexpr std::string_view finalising_failed = "%  ERROR - FINALISING MESH:";
inline constexpr std::string_view post_assembly_failure = "%    > post-assembly failure - skipping.";
inline constexpr std::string_view finalising_failed_short = "%    ERROR - FINALISING MESH: SKIPPING";
inline constexpr std::string_view core_time = "%    > core: ";
inline constexpr std::string_view post_time = "%    > post: ";
inline constexpr std::string_view export_writing = "%    EXPORT: writing mesh files...";
inline constexpr std::string_view save_time = "%    > save: ";
inline constexpr std::string_view done_head = "%    DONE: ";
inline constexpr std::string_view done_seconds = " seconds (";
inline constexpr std::string_view done_ms = " ms)";

// Option post steps.
inline constexpr std::string_view detail_prefix = "%    > ";
inline constexpr std::string_view rtj_word = "RTJ ";
inline constexpr std::string_view mmv_word = "MMV ";
inline constexpr std::string_view needs_optimal_mode = "depends on minimal-vertex-optimisation!";
inline constexpr std::string_view mmv_ssv_exclusive =
    "%    > MMV and SSV are mutually exclusive - ignoring option combo!";

// Output files that could not be written (the script then counts as failed).
inline constexpr std::string_view write_failed = EXPORT::TEXT::write_failed;

// A file of this run replaced by a later script of the same run (the write happens).
inline constexpr std::string_view replaced_file = "%    > WARNING : replacing a file written earlier in this run : '";

// An allocation failed while the script was evaluated or written (the script fails, the run goes on).
inline constexpr std::string_view out_of_memory = "%    ERROR - OUT OF MEMORY: SKIPPING";

}  // namespace DRIVER::TEXT
