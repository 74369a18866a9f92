/*
 * Holds the driver's shared start-up state and matches command-line words against its option
 * lists. A static initialiser calls init_globals before main, and it stands below the variables
 * because objects of one source file are initialised in order of definition; placed above them, it
 * would fill strings and vectors not yet constructed.
 */
#include "parallel/driver_globals.h"

#include "core/util.h"

namespace PAR {

OptionWords directory_option_words;
OptionWords verbose_option_words;
OptionWords silence_option_words;
OptionWords invocation_group_option_words;
OptionWords ccpp_option_words;
OptionWords core_limit_option_words;

std::string kernel_path;
std::string workspace_directory;
std::int32_t core_limit = default_core_limit;
std::vector<std::string> execute_mode_names;
std::vector<std::string> log_section_names;
std::string ccpp_file_path;

// Every value is assigned, not appended, so a repeated call leaves no remains of the earlier
// state.
void init_globals() {
    directory_option_words = {"D", "DIR", "DIRECTORY"};
    verbose_option_words = {"V", "VERBOSE"};
    silence_option_words = {"S", "SILENCE"};
    invocation_group_option_words = {"IG", "BATCH", "BATCHED", "BATCHING", "INVOKEGROUPING", "INVOCATIONGROUPS"};
    ccpp_option_words = {"CCPP", "PARAPRE", "CONSTANTCOSTPARALLELPREFIX"};
    // Order matters: match_option_keyword returns the position, so QUADCORE yields 2.
    core_limit_option_words = {"DUALCORE", "TRICORE", "QUADCORE", "PENTACORE", "HEXACORE", "SEPTACORE", "OCTACORE"};
    kernel_path = "./keth";
    workspace_directory = "tmp/interop/";
    core_limit = default_core_limit;
    // The position is the mesh mode, and mode_name falls back to the last entry for a mode out of
    // range.
    execute_mode_names = {"pure_union_mesh", "basic_csg_mesh", "optimal_csg_mesh"};
    log_section_names = {"DIRECTIVES", "PARAMETERS", "FUNCTIONS", "OPERATIONS", "ERRORS", "WARNINGS", "NOTES"};
    ccpp_file_path.clear();
}

namespace {

// The one initialiser of the driver's start-up values.
[[maybe_unused]] const bool globals_ready = (init_globals(), true);

}  // namespace

// "--Invoke_Grouping" becomes "INVOKEGROUPING" and gives 4 in the invocation group list; a lone
// "-" becomes empty and matches none of the start-up words.
int match_option_keyword(std::string_view word, const OptionWords& list) {
    if (word.empty() || word.front() != '-') return -1;
    std::string bare;
    bare.reserve(word.size());
    for (char c : word)
        if (c != '-' && c != '_') bare += c;
    const std::string key = UTIL::to_upper(bare);
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i] == key) return static_cast<int>(i);
    return -1;
}

bool any_option_matches(const std::vector<std::string>& words, const OptionWords& list) {
    for (const std::string& word : words)
        if (match_option_keyword(word, list) >= 0) return true;
    return false;
}

}  // namespace PAR
