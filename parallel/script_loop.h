// The driver's batch loop over the general command line: classification of
// the words, option normalisation through the kernel, parallel detection,
// the workspace, and the monolithic road (one kernel run per script, its
// report relayed in a shortened form).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace PAR {

// Mesh modes requested through the kernel's option words.
inline constexpr int MESH_MODE_UNION = 0;
inline constexpr int MESH_MODE_BASIC = 1;
inline constexpr int MESH_MODE_OPTIMAL = 2;

// The driver's own options, read from the whole argument list.
struct DriverOptions {
    bool verbose = false;
    bool invocation_groups = false;
    bool ccpp = false;
};

// Reads the verbose, invocation-group and prefix options and sets
// core_limit from the last core word (left as it is without one).
DriverOptions read_driver_options(const std::vector<std::string>& words);

// What the kernel's option text asks of parallel scripts.
struct MeshSettings {
    int requested_mesh_mode = MESH_MODE_OPTIMAL;
    std::string post_directive_text;  // "#RTJ;\n", "#MMV;\n", "#SSV;\n#NXYZ;\n" in this order, or empty
};

// Derived from the untrimmed body of the kernel's option line (tokens are
// searched with their blanks: " NOBO ", " SSV ", ...).
MeshSettings derive_mesh_settings(std::string_view option_text);

// The body of the kernel's option line in its output: the text after the
// first '{' up to the next '{' or '}', untrimmed; empty without a '{'.
std::string option_line_body(std::string_view kernel_output);

// A word of the general form that names a script: at least 6 characters
// ending in ".keth" in any case, or a word not beginning with '-' for which
// word + ".keth" exists.
bool is_script_word(const std::string& word);

// The relayed report of one monolithic build.
struct MonolithRelay {
    std::vector<std::string> lines;  // printed in order, each as one line
    bool built = false;              // the kernel confirmed the build
};

// Shortens the kernel's report of one monolith; `build_ms` is the driver's
// build time (kernel run and file open).
MonolithRelay relay_monolith(std::string_view output, bool verbose, std::int64_t build_ms);

// The batch loop: the number of failed scripts; -1 without a script; 1 when
// the kernel or the workspace is missing.
int run_scripts(const std::vector<std::string>& words);

}  // namespace PAR
