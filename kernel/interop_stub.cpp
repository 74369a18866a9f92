// Stand-ins for the interop command forms until the interop subsystem
// lands: they print the missing-feature line with the command word and
// fail. Delete this file when interop/ provides these functions.
#include "kernel/interop_stub.h"

#include "kernel/console_texts.h"

namespace INTEROP {

namespace {

std::string report_missing(const std::string& word) {
    std::string line(DRIVER::TEXT::unimplemented_feature);
    line += word;
    DRIVER::print_line(line);
    return line;
}

}  // namespace

bool run_interop_command(const std::vector<std::string>& words) {
    report_missing(words.empty() ? std::string() : words.front());
    return false;
}

bool run_plugin_command(const std::vector<std::string>& words) {
    report_missing(words.empty() ? std::string() : words.front());
    return false;
}

std::string export_from_handoff_file(const std::string& /*path*/) { return report_missing("-EXPORT"); }

}  // namespace INTEROP
