// The road of a script marked parallel: the kernel parses it, the driver
// splits it into elements, the kernel validates them and assembles them in
// child processes on worker threads (by invocation group, or one run per
// element), and the present results are merged into the export hand-off
// file, from which the kernel writes the mesh files.
#pragma once

#include <cstdint>
#include <string>

namespace PAR {

struct RoadSettings {
    bool verbose = false;
    bool invocation_groups = false;
    bool ccpp = false;
    int mode = 2;                     // requested mesh mode
    std::string post_directive_text;  // put before every element's statements
    std::string kernel_option_text;   // trimmed
    std::string output_directory;     // ends in '/' when given
    bool has_output_directory = false;
};

// Builds one parallel script; true when it counts as failed.
bool run_parallel_script(const std::string& path, const std::string& text, std::int64_t open_ms,
                         const RoadSettings& settings);

}  // namespace PAR
