#include "interop/command_forms.h"

#include "core/util.h"
#include "interop/element_assembly.h"
#include "interop/interop_texts.h"
#include "interop/parse_output.h"
#include "interpreter/profiling.h"
#include "kernel/console_texts.h"

namespace INTEROP {

namespace {

bool is_one_of(const std::string& word, std::initializer_list<std::string_view> choices) {
    for (std::string_view choice : choices) {
        if (word == choice) return true;
    }
    return false;
}

void enable_profiling() {
    profiling_enabled = 1;
    profiling_disabled = 0;
}

// The precomputed prefix travels between processes as a file that this
// kernel cannot write or read yet.
void report_missing_prefix_file(const std::string& word) {
    print_line(UTIL::concat(DRIVER::TEXT::unimplemented_feature, word));
}

}  // namespace

bool run_interop_command(const std::vector<std::string>& words) {
    const std::size_t n = words.size();
    if (n < 4 || n > 6) return false;
    const std::string mode = UTIL::to_upper(words[0]);
    const std::string command = UTIL::to_upper(words[1]);
    const std::string& input = words[2];
    const std::string& output = words[3];
    const std::string option = n >= 5 ? UTIL::to_upper(words[4]) : std::string();

    if (is_one_of(command, {"-P", "-PARSE"})) {
        if (n == 4) {
            print_line(TEXT::interop_parse_label);
            print_line(parse_script_file(input, output, false));
            return true;
        }
        if (n == 5 && option == "*") {
            print_line(TEXT::interop_parse_label);
            print_line(parse_element_batch(input, output));
            return true;
        }
        if (n == 5 && option == "-CCPP") {
            print_line(TEXT::interop_parse_label);
            print_line(parse_script_file(input, output, true));
            return true;
        }
    } else if (is_one_of(command, {"-A", "-ASSEMBLE", "-A-PPD", "-ASSEMBLE-PPD"})) {
        if (is_one_of(command, {"-A-PPD", "-ASSEMBLE-PPD"})) enable_profiling();
        const bool parallel = is_one_of(mode, {"-PARALLEL", "--PARALLEL"});
        print_line(parallel ? TEXT::parallel_assemble_label : TEXT::interop_assemble_label);
        if (n == 4) {
            print_line(assemble_elements(input, output, WRITER_ELEMENT_RESULTS, !parallel));
            return true;
        }
        if (n == 6 && option == "-CCPP") {
            report_missing_prefix_file(words[4]);
            return false;
        }
        print_line("");
        return false;
    } else if (is_one_of(command, {"-C", "-COMPUTE", "-C-PPD", "-COMPUTE-PPD"})) {
        report_missing_prefix_file(words[1]);
        return false;
    }
    print_line(TEXT::invalid_interop_command);
    return false;
}

bool run_plugin_command(const std::vector<std::string>& words) {
    if (words.size() != 4) return false;
    const std::string command = UTIL::to_upper(words[1]);
    if (is_one_of(command, {"-P", "-PARSE"})) {
        print_line(TEXT::plugin_parse_label);
        print_line(parse_script_file(words[2], words[3], false));
        return true;
    }
    if (is_one_of(command, {"-A", "-ASSEMBLE"})) {
        print_line(TEXT::plugin_assemble_label);
        print_line(assemble_elements(words[2], words[3], WRITER_COMPACT_RESULTS, true));
        return true;
    }
    print_line(TEXT::invalid_plugin_command);
    return false;
}

}  // namespace INTEROP
