// Tagged parse output: the validated statements of a script in seven tagged
// sections, followed by the script's source, one block per script; a batch
// of element scripts gives one block per element joined by "<BREAK>\n".
#pragma once

#include <string>

#include "frontend/validation.h"

namespace INTEROP {

// "<NAME>\n", one "entry;\n" per bucket entry, "</NAME>\n" for each section.
std::string write_parse_sections(const ScriptSections& buckets);

// One block for the file's script; prefix mode validates without the
// missing-return finding. Returns "PARSE : DONE".
std::string parse_script_file(const std::string& input_path, const std::string& output_path, bool prefix_mode);

// One block per element of an element source file. Prints the count line
// when found; returns "SCRIPTS : " count, a line feed and "BATCH-PARSE : DONE".
std::string parse_element_batch(const std::string& input_path, const std::string& output_path);

}  // namespace INTEROP
