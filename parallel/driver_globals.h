// Start-up values of the parallel driver and the option words it reads in
// the general command line. They are built once, before main, by one static
// initialiser (driver_globals.cpp); only kernel_path, core_limit and
// ccpp_file_path change afterwards, and only on the main thread.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace PAR {

// An ordered list of upper-case option words without '-' or '_'.
using OptionWords = std::vector<std::string>;

extern OptionWords directory_option_words;         // D DIR DIRECTORY
extern OptionWords verbose_option_words;           // V VERBOSE
extern OptionWords silence_option_words;           // S SILENCE (no effect in the driver)
extern OptionWords invocation_group_option_words;  // IG BATCH ... INVOCATIONGROUPS
extern OptionWords ccpp_option_words;              // CCPP PARAPRE CONSTANTCOSTPARALLELPREFIX
extern OptionWords core_limit_option_words;        // DUALCORE .. OCTACORE: limit = position + 2

// Program path of every kernel run; empty when the kernel was not found.
extern std::string kernel_path;
// Directory of all interchange files, relative to the current directory.
extern std::string workspace_directory;
// Largest number of workers counted active.
extern std::int32_t core_limit;
// "#execute_mode:" names of mesh modes 0 (pure union), 1 (basic), 2 (optimal).
extern std::vector<std::string> execute_mode_names;
// Section names of the kernel's tagged parse output, in order.
extern std::vector<std::string> log_section_names;
// Path of the precomputed prefix file during a group run.
extern std::string ccpp_file_path;

inline constexpr std::int32_t default_core_limit = 4;

// Builds every start-up value; runs as a static initialiser before main, and
// again on demand (tests) to restore the initial values.
void init_globals();

// Position of `word` in `list` after dropping every '-' and '_' and
// upper-casing the rest; -1 when the word is empty, does not begin with '-',
// or equals no word of the list as a whole.
int match_option_keyword(std::string_view word, const OptionWords& list);

// True when any word of `words` matches `list`.
bool any_option_matches(const std::vector<std::string>& words, const OptionWords& list);

}  // namespace PAR
