// The kernel's command forms for other programs: the interop form (parse,
// assemble, compute), the plugin form (parse, assemble into the compact
// result file) and the export form (mesh files from a hand-off file).
#pragma once

#include <string>
#include <vector>

namespace INTEROP {

// 4 to 6 words: mode, command, input path, output path [, option [, path]].
// False for a malformed command; findings in the data keep it true.
bool run_interop_command(const std::vector<std::string>& words);

// Exactly 4 words: plugin word, command, input path, output path.
bool run_plugin_command(const std::vector<std::string>& words);

}  // namespace INTEROP
