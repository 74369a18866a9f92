// The keth command line: dispatch by word count and first word, the
// single-script listing and the timed run around the batch loop.
#pragma once

#include <string>
#include <vector>

namespace DRIVER {

// Prints the banner, then: no word: the title form; one word: an
// information word or the listing of an existing script; more words: a
// command form of the interop protocol or the general form (timed batch).
// The process exits with 0 when this returns true, 1 otherwise.
bool run_command_line(int argc, const char* const* argv);

// The validated statements of a script grouped by bucket (strict
// validation); true when the script has no validation errors.
bool list_script_statements(const std::string& path);

// Runs the batch loop on the words between two clock readings and prints
// the closing lines; true when no script failed (false also without scripts).
bool run_timed(const std::vector<std::string>& words);

// The batch loop: number of failed scripts, or -1 when no script path was given.
int run_batch(const std::vector<std::string>& words);

// The banner: separator, box "KETH", separator.
void print_banner();

}  // namespace DRIVER
