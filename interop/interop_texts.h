// Fixed console texts of the interop protocol's record and decomposition.
#pragma once

#include <string_view>

#include "core/util.h"

namespace INTEROP::TEXT {

// Views of string literals own nothing and stay valid for the whole run. As inline constexpr
// variables they are one object across all including sources, and usable even during static
// initialisation.
inline constexpr std::string_view invariant_violation = "CCPP-INVARIANT-VIOLATION!";

// Parallel script decomposition.
inline constexpr std::string_view prefix_already_defined = "%    > GLOBAL-PREFIX-ALREADY-DEFINED!";
inline constexpr std::string_view suffix_already_defined = "%    > GLOBAL-SUFFIX-ALREADY-DEFINED!";
// Leaves a brace open that unknown_type_close ends, so the two go around the inserted text, as in
// { X };
inline constexpr std::string_view unknown_type_open = "%    > UNKNOWN-PARALLEL-TYPE : { ";
inline constexpr std::string_view unknown_type_close = " };";
// Ends in a separator. The reasons from missing_return on lack the "%    > " lead of the
// whole-line texts above, so they read as the continuation of this one.
inline constexpr std::string_view assembly_error = "%    > ERROR-IN-PARALLEL-ASSEMBLY : ";
inline constexpr std::string_view missing_return = "MISSING-RETURN!";
inline constexpr std::string_view several_returns = "GREATER-THAN-ONE TOP-LEVEL OPERATIVE SCRIPT STATEMENT!";
inline constexpr std::string_view malformed_return = "MALFORMED RETURN!";
inline constexpr std::string_view empty_return = "EMPTY (ZERO-LENGTH) RETURN!";
inline constexpr std::string_view missing_invocation = "MISSING SUB-ELEMENT INVOCATION IN RETURN!";
inline constexpr std::string_view malformed_invocation = "MALFORMED SUB-ELEMENT INVOCATIVE-REFERENCE IN RETURN!";
inline constexpr std::string_view malformed_prefix = "MALFORMED GLOBAL-PREFIX!";
inline constexpr std::string_view malformed_suffix = "MALFORMED GLOBAL-SUFFIX!";
// The bracket stays open until name_close follows the inserted name, giving [X];
// unresolved_definition pairs with the same close.
inline constexpr std::string_view malformed_definition = "MALFORMED SUB-ELEMENT SOURCE-DEFINITION : [";
inline constexpr std::string_view unresolved_definition = "UNABLE TO RESOLVE SUB-ELEMENT SOURCE-DEFINITION : [";
inline constexpr std::string_view name_close = "]";

// Element scripts.
inline constexpr std::string_view element_comment = "// ";
// The leading line end finishes whatever line came before, so the mark stands on its own line. The
// trailing one ends the // comment; without it the first line of script text after the mark would
// be commented out.
inline constexpr std::string_view element_prefix_mark = "\n// GLOBAL-PREFIX\n";
inline constexpr std::string_view element_local_mark = "\n// LOCAL\n";
inline constexpr std::string_view element_suffix_mark = "\n// GLOBAL-SUFFIX\n";

}  // namespace INTEROP::TEXT

namespace INTEROP {

// Prints `line` and a line end on standard output and flushes.
using UTIL::print_line;

}  // namespace INTEROP

namespace INTEROP::TEXT {

// Command forms.
inline constexpr std::string_view interop_parse_label = "interop_parse...";
inline constexpr std::string_view plugin_parse_label = "plugin_parse...";
inline constexpr std::string_view parallel_assemble_label = "parallel_assemble...";
inline constexpr std::string_view interop_assemble_label = "interop_assemble...";
inline constexpr std::string_view plugin_assemble_label = "plugin_assemble...";
inline constexpr std::string_view invalid_interop_command = "ERROR : INVALID INTEROP COMMAND !!!";
inline constexpr std::string_view invalid_plugin_command = "ERROR : INVALID PLUGIN COMMAND !!!";

// Tagged parse output.
inline constexpr std::string_view parse_done = "PARSE : DONE";
inline constexpr std::string_view batch_parse_done = "BATCH-PARSE : DONE";
inline constexpr std::string_view scripts_count = "SCRIPTS : ";
// Has no line end, unlike the closing tag: the source follows directly, so what stands between the
// tags is exactly the script, with no line break added.
inline constexpr std::string_view source_open = "<SOURCE>";
inline constexpr std::string_view source_close = "</SOURCE>\n";
inline constexpr std::string_view block_break = "<BREAK>\n";

// Element assembly.
inline constexpr std::string_view elements_count = "ELEMENTS : ";
// The three pieces fit together as ELEMSRC[X] { Y }; with the spaces inside the braces already
// part of them.
inline constexpr std::string_view element_source_open = "ELEMSRC[";
inline constexpr std::string_view element_source_middle = "] { ";
inline constexpr std::string_view element_source_close = " };";
inline constexpr std::string_view null_after_assembly = "RETURN-IS-NULL [ POST-ASSEMBLY ]";
inline constexpr std::string_view null_after_optimisation = "RETURN-IS-NULL [ POST-OPTIMISATION ]";
inline constexpr std::string_view mode_union = "MODE:UNION\n";
inline constexpr std::string_view mode_basic = "MODE:BASIC\n";
inline constexpr std::string_view mode_optimal = "MODE:OPTIMAL\n";
// The three escaped bytes are the UTF-8 form of a right arrow. A hex escape takes in every hex
// digit that follows it, so the space after the last byte matters: a letter from a to f directly
// behind it would be read as part of the escape.
inline constexpr std::string_view element_failed = "ASSEMBLE:\nERROR {\n\xE2\x86\x92 see error-log for details\n};";
// The word set under the red cross of a failed element's placeholder.
inline constexpr std::string_view placeholder_word = "ERROR";
// The pieces from here to block_close fit together as one report, for example DONE (40 ms) { and
// then a line such as assemble: 10 ms (25%) and at last }; with the line ends already inside the
// pieces.
inline constexpr std::string_view done_open = "ASSEMBLE:\nDONE (";
inline constexpr std::string_view done_ms_open = " ms) {\n";
inline constexpr std::string_view arrow_assemble = "\xE2\x86\x92 assemble: ";
inline constexpr std::string_view arrow_optimise = "\xE2\x86\x92 optimise: ";
inline constexpr std::string_view arrow_interop = "\xE2\x86\x92 interop: ";
inline constexpr std::string_view ms_percent_open = " ms (";
inline constexpr std::string_view percent_close = "%)\n";
inline constexpr std::string_view block_close = "};";
inline constexpr std::string_view stage_label = "MVO";
inline constexpr std::string_view user_stage_label = "USR";

// Export from a hand-off file.
inline constexpr std::string_view export_done = "DONE.";
// Ends inside a quotation, as does malformed_export_open; export_input_close ends either, so the
// inserted text needs no quotes of its own.
inline constexpr std::string_view open_export_failed_open = "Failed to open export input: '";
inline constexpr std::string_view malformed_export_open = "Malformed export input: '";
inline constexpr std::string_view export_input_close = "'.";
inline constexpr std::string_view reading_handoff = "READING-INTERCHANGE-DATA...";
inline constexpr std::string_view writing_files = "WRITING-INTERCHANGE-FILES...";
inline constexpr std::string_view out_file_open = "OUT-FILE-NAME:['";
inline constexpr std::string_view out_file_close = "'];";

}  // namespace INTEROP::TEXT
