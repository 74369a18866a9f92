// Fixed console texts of the parallel driver kethp. The line forms
// (separator, box lines) are the kernel driver's, shared through
// kernel/common/console_lines.h.
#pragma once

#include <array>
#include <string_view>

namespace PAR::TEXT {

// The padding before the closing '%' is part of the literal, so a change of wording has to adjust
// the blanks or the right edge of the frame moves.
inline constexpr std::string_view banner = "%  KETHP                                         %";
// Title: title_head + pointer width in bits + title_tail (50 characters for 64 bits).
inline constexpr std::string_view title_head = "%  Keth-Forge Parallel V0 : ";
// The head has 28 characters, the width two digits and this tail 20, which makes 50; a width with
// another number of digits would shift the closing '%'.
inline constexpr std::string_view title_tail = "-bit Mac-OSX       %";
// Product information of the no-argument form (box texts).
inline constexpr std::array<std::string_view, 3> product_lines = {
    "  Keth-Forge : parallel CSG modelling driver",
    "  Part of the Keth-Forge project",
    "  Copyright held by its contributors",
};
inline constexpr std::string_view options_hint = "%  For Options Enter: ./kethp -help              %";
// Printed by run_single_word when a lone word is neither an information word nor an existing file;
// the process then exits with status 1.
inline constexpr std::string_view unsupported_option = "%  ERROR - UNSUPPORTED-COMMAND-LINE-OPTION       %";

// The script loop: no script, missing kernel, option line and output directory.
inline constexpr std::string_view no_input = "%  NULL - NO INPUT";
inline constexpr std::string_view nothing_to_do = "%    > nothing to do - returning.";
inline constexpr std::string_view kernel_missing = "%  ERROR: unable to locate 'keth' executable";
// Names the same place that locate_kernel derives first, the directory of the running program.
inline constexpr std::string_view kernel_missing_note =
    "%  > note: the executable-file 'keth' should be in the same location as 'kethp'";
inline constexpr std::string_view aborting = "%  > ABORTING-EXECUTION!";
// The inner blanks belong to the two halves: around "-v" they give "%  args: { -v };", and with
// nothing between them two blanks remain.
inline constexpr std::string_view args_open = "%  args: { ";
inline constexpr std::string_view args_close = " };";
inline constexpr std::string_view scripts_count = "%  scripts: ";
inline constexpr std::string_view outdir = "%  OUTDIR";
// Opens a quote that quoted_close ends; the name and path details further down leave a quote open
// in the same way.
inline constexpr std::string_view quoted_open = "%    > '";
inline constexpr std::string_view quoted_close = "'";

// Workspace creation.
inline constexpr std::string_view creating_workspace = "%  > note: creating temporary entity workspace 'tmp/interop/'";
// The directory is spelled out in these messages, while the files use workspace_directory;
// changing that start-up value does not change the wording here.
inline constexpr std::string_view workspace_failure = "%  ERROR: 'mkdir tmp/interop' invocation failure";
inline constexpr std::string_view workspace_failure_note = "%  > note: target location may be write protected";

// Script headers and file problems.
inline constexpr std::string_view script_head = "%  SCRIPT - ";
// Carries its own blanks, so script_head, 2, this and 5 join to "%  SCRIPT - 2 of 5".
inline constexpr std::string_view script_of = " of ";
inline constexpr std::string_view monolith_verbose = " (MONOLITH)";
inline constexpr std::string_view parallel_verbose = " (PARALLEL)";
// The compact forms leave a bracket open for compact_close, whereas the verbose forms above are
// complete.
inline constexpr std::string_view monolith_compact = " : monolith[";
inline constexpr std::string_view parallel_compact = " : parallel[";
inline constexpr std::string_view compact_close = "]";
// The long form ends in a colon and has a separate line for the advice; the short form below puts
// problem and outcome on one line.
inline constexpr std::string_view file_not_found = "%  ERROR - FILE NOT FOUND:";
inline constexpr std::string_view check_file_path = "%    > check input file path - skipping.";
inline constexpr std::string_view file_not_found_short = "%    ERROR: file not found - skipping";
inline constexpr std::string_view empty_file = "%  ERROR - EMPTY FILE:";
inline constexpr std::string_view check_file_contents = "%    > check input file contents - skipping.";
inline constexpr std::string_view empty_file_short = "%    ERROR: empty file - skipping";
inline constexpr std::string_view detail_name = "%    > name: '";
inline constexpr std::string_view detail_path = "%    > path: '";
// The time and size leads take a number followed by a unit that brings its own blank, as in "%
// > size: 120 bytes".
inline constexpr std::string_view detail_open = "%    > open: ";
inline constexpr std::string_view detail_size = "%    > size: ";
inline constexpr std::string_view milliseconds = " ms";
inline constexpr std::string_view bytes = " bytes";
inline constexpr std::string_view invoking_kernel = "%    RUN: invoking kernel...";

// Markers read in the kernel's report of a monolith, and the relayed lines.
inline constexpr std::string_view kernel_script_header = "%  SCRIPT - 1 of 1 : ";
// Holds the same bytes as the constant done, but this one is matched against kernel output;
// rewording the driver's own line must leave this marker alone.
inline constexpr std::string_view kernel_done = "%    DONE: ";
// The verbose marker has "> " before the word, so neither spelling is contained in the other and a
// search for one does not find the other.
inline constexpr std::string_view kernel_error = "%    ERROR : ";
inline constexpr std::string_view kernel_user = "%    USER : ";
// Same text as building, which is kept apart as the line of the parallel road.
inline constexpr std::string_view kernel_build = "%    BUILD: parsing and assembling...";
inline constexpr std::string_view kernel_error_verbose = "%    > ERROR : ";
inline constexpr std::string_view kernel_user_verbose = "%    > USER : ";
// Five characters long, the number that script_stem cuts from a file name without looking at them:
// "part.keth" becomes "part".
inline constexpr std::string_view script_extension = ".keth";
// Contains parallel_directive, which in turn contains parallel_key, so a plain search for a
// shorter one also hits inside the longer ones.
inline constexpr std::string_view parallel_mark = ">> #PARALLEL;";
// The kernel's silence word, handed with a script that has no option words.
inline constexpr std::string_view build_form_word = "-s";
// The line breaks are part of the brackets, so the enclosed text starts on a line of its own and
// the closing bracket stands at the start of the line after it.
inline constexpr std::string_view trace_open = "TRACE:[\n";
inline constexpr std::string_view trace_close = "\n];";
inline constexpr std::string_view done = "%    DONE: ";
inline constexpr std::string_view seconds_open = " seconds (";
inline constexpr std::string_view milliseconds_close = " ms)";

// Parse output decoding and the parallel check.
inline constexpr std::string_view source_open = "<SOURCE>";
// The slash keeps the tags apart: a search for the opening tag does not stop at a closing one.
inline constexpr std::string_view source_close = "</SOURCE>";
inline constexpr std::string_view parallel_directive = "#PARALLEL;";
inline constexpr std::string_view invalid_parallel_return = "INVALID-PARALLEL-RETURN-ERROR;";
// The two literals are joined into one message without a line break; the blank at the end of the
// first keeps the words apart.
inline constexpr std::string_view superfluous_statements =
    "SUPERFLUOUS STATEMENTS AT ROOT-OPERATIVE-SCOPE IN PARALLEL-ASSEMBLY -> EXPECTED SINGLE PARALLEL-RETURN "
    "STATEMENTS;";

// Decomposition of a parallel script.
inline constexpr std::string_view parallel_key = "PARALLEL;";
// The blanks are part of the joint, so "a&&&b" does not contain it while "a &&& b" does.
inline constexpr std::string_view invocation_joint = " &&& ";
// This message and the next two bring their own "ERROR: "; the reasons from missing_return on have
// no such lead.
inline constexpr std::string_view prefix_already_defined = "ERROR: GLOBAL-PREFIX-ALREADY-DEFINED!";
inline constexpr std::string_view suffix_already_defined = "ERROR: GLOBAL-SUFFIX-ALREADY-DEFINED!";
inline constexpr std::string_view unknown_type_open = "ERROR: UNKNOWN-PARALLEL-TYPE : { ";
inline constexpr std::string_view unknown_type_close = " };";
// A lead for a reason: with missing_return it reads "ERROR-IN-PARALLEL-ASSEMBLY :
// MISSING-RETURN!".
inline constexpr std::string_view assembly_error = "ERROR-IN-PARALLEL-ASSEMBLY : ";
inline constexpr std::string_view missing_return = "MISSING-RETURN!";
inline constexpr std::string_view several_returns = "GREATER-THAN-ONE TOP-LEVEL OPERATIVE SCRIPT STATEMENT!";
inline constexpr std::string_view malformed_return = "MALFORMED RETURN!";
inline constexpr std::string_view empty_return = "EMPTY (ZERO-LENGTH) RETURN!";
inline constexpr std::string_view missing_invocation = "MISSING SUB-ELEMENT INVOCATION IN RETURN!";
inline constexpr std::string_view malformed_invocation = "MALFORMED SUB-ELEMENT INVOCATIVE-REFERENCE IN RETURN!";
inline constexpr std::string_view malformed_prefix = "MALFORMED GLOBAL-PREFIX!";
inline constexpr std::string_view malformed_suffix = "MALFORMED GLOBAL-SUFFIX!";
// This text and the next end in an open bracket; an element name and name_close complete them, as
// in "[wing]".
inline constexpr std::string_view malformed_definition = "MALFORMED SUB-ELEMENT SOURCE-DEFINITION : [";
inline constexpr std::string_view unresolved_definition = "UNABLE TO RESOLVE SUB-ELEMENT SOURCE-DEFINITION : [";
inline constexpr std::string_view name_close = "]";

// Kernel command words and interchange files of the parallel road.
inline constexpr std::string_view interop_word = "-interop";
// Kernel words are kept in lower case with their dash, unlike the driver's option words, which are
// stored bare and in upper case for match_option_keyword.
inline constexpr std::string_view parse_word = "-parse";
inline constexpr std::string_view compute_word = "-compute";
inline constexpr std::string_view parallel_word = "-parallel";
inline constexpr std::string_view assemble_word = "-assemble";
inline constexpr std::string_view ccpp_word = "-ccpp";
inline constexpr std::string_view export_word = "-export";
inline constexpr std::string_view batch_word = "*";
// A bare file name; the directory comes from workspace_directory, whose final '/' makes plain
// joining give "tmp/interop/keth_parse_in".
inline constexpr std::string_view parse_in_file = "keth_parse_in";
inline constexpr std::string_view parse_out_file = "keth_parse_out";
inline constexpr std::string_view ccpp_in_file = "keth_parallel_ccpp_in";
inline constexpr std::string_view ccpp_out_file = "keth_parallel_ccpp_out";
// The names ending in an underscore are stems to be completed, for instance to
// "keth_assemble_in_sub_3".
inline constexpr std::string_view element_in_file = "keth_assemble_in_sub_";
inline constexpr std::string_view element_out_file = "keth_assemble_out_sub_";
inline constexpr std::string_view batch_in_file = "keth_assemble_in_batch_";
inline constexpr std::string_view batch_out_file = "keth_assemble_out_batch_";
inline constexpr std::string_view export_file = "keth_parallel_export";
// assembly_block writes the same line as a literal of its own, so an edit here does not reach the
// assembly files.
inline constexpr std::string_view parse_logic_head = "// logic\n";
inline constexpr std::string_view block_break = "<BREAK>\n";

// The kernel's assembly log.
inline constexpr std::string_view log_elements = "ELEMENTS : ";
inline constexpr std::string_view log_element_source = "ELEMSRC[";
// The leading line break ties the mark to the start of a line, so it is not found at the very
// beginning of a text.
inline constexpr std::string_view log_message_mark = "\n%    > ";
// Ends in an open parenthesis, which keeps it distinct from export_done, where a full stop follows
// the word.
inline constexpr std::string_view log_done = "DONE (";
inline constexpr std::string_view log_assemble = "assemble: ";
inline constexpr std::string_view log_optimise = "optimise: ";
inline constexpr std::string_view log_interop = "interop: ";
inline constexpr std::string_view export_done = "\nDONE.";

// Worker threads.
inline constexpr std::string_view index_grab_issue = "*** INDEX-GRAB-ISSUE !!!";

// The parallel road's console lines.
inline constexpr std::string_view assembly_error_line = "%    > ERROR-IN-PARALLEL-ASSEMBLY : ";
// The common lead of the detail lines; followed by assembly_error it gives exactly
// assembly_error_line.
inline constexpr std::string_view detail_open_line = "%    > ";
inline constexpr std::string_view processing_failed_short = "%    ERROR - PROCESSING SCRIPT: SKIPPING";
inline constexpr std::string_view processing_failed = "%  ERROR - PROCESSING SCRIPT:";
inline constexpr std::string_view check_script_data = "%    > check input script data - skipping.";
inline constexpr std::string_view building = "%    BUILD: parsing and assembling...";
inline constexpr std::string_view ccpp_time = "%    > ccpp: ";
// Built in pieces so that the middle can be left out: with a name the short form is "%    > ERROR
// : [ wing ] : ", and element_error_verbose fits directly after the first piece.
inline constexpr std::string_view element_error_open = "%    > ERROR";
inline constexpr std::string_view element_error_verbose = "-IN-PARALLEL-ELEMENT";
inline constexpr std::string_view element_error_name = " : [ ";
inline constexpr std::string_view element_error_close = " ] : ";
inline constexpr std::string_view element_time = "RTP:";
inline constexpr std::string_view element_head = "%    ELEMENT : [ ";
inline constexpr std::string_view element_head_close = " ]";
inline constexpr std::string_view root_entity = "%    ROOT-ENTITY";
inline constexpr std::string_view null_return = "%    > ERROR : [ NULL-RETURN ]";
// Left open after the singular; the plural piece or the closing piece follows directly, giving
// "NULL-ELEMENTS ]" or "NULL-ELEMENT ]".
inline constexpr std::string_view null_element = "%    > WARNING : [ NULL-ELEMENT";
inline constexpr std::string_view null_elements_plural = "S";
inline constexpr std::string_view null_element_close = " ]";
// The labels of the time lines, ccpp included, have four letters each, so the values after them
// start in the same column.
inline constexpr std::string_view core_time = "%    > core: ";
inline constexpr std::string_view post_time = "%    > post: ";
inline constexpr std::string_view exec_time = "%    > exec: ";
inline constexpr std::string_view exporting = "%    EXPORT: writing mesh files...";
// Unlike the console lines around it, this text and the next have no '%' lead.
inline constexpr std::string_view io_error = "IO-ERROR:";
inline constexpr std::string_view export_error = "ERROR!";
inline constexpr std::string_view save_time = "%    > save: ";
inline constexpr std::string_view empty_yield_short = "%    ERROR: empty parallel yield - skipping.";
inline constexpr std::string_view empty_yield = "%  ERROR - EMPTY PARALLEL YIELD:";
inline constexpr std::string_view check_source_code = "%    > check input source code - skipping.";
// A kernel child ended by a signal (a crash or a kill).
inline constexpr std::string_view kernel_terminated = "%    > ERROR : [ KERNEL-PROCESS-TERMINATED : SIGNAL ";
// Ends the bracket opened above; signal 11 would read "SIGNAL 11 ]".
inline constexpr std::string_view kernel_terminated_close = " ]";

// The 80 lines of the help text (help_text_generated.cpp).
extern const std::array<std::string_view, 80> help_lines;

}  // namespace PAR::TEXT
