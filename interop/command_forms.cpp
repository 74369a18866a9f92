/*
 * Turns the words of a command line into calls that parse a script, assemble elements or compute a
 * prefix file. Word 0 is the mode, word 1 the command, words 2 and 3 the input and output, and up
 * to two more carry options. Commands and options are compared in upper case, while paths are
 * passed on as given. A true result means the command was recognised and run, not that its work
 * succeeded; the text returned by parsing or assembling is printed.
 */
#include "interop/command_forms.h"

#include "core/util.h"
#include "interop/element_assembly.h"
#include "interop/interop_texts.h"
#include "interop/parse_output.h"
#include "interop/prefix_compute.h"
#include "interpreter/profiling.h"
#include "core/kernel_settings.h"

namespace INTEROP {

namespace {

bool is_one_of(const std::string& word, std::initializer_list<std::string_view> choices) {
    // The comparison is exact, so callers upper-case the word first and list the choices in
    // capitals.
    for (std::string_view choice : choices) {
        if (word == choice) return true;
    }
    return false;
}

void enable_profiling() {
    // Two global flags describe one state and have to change together. Nothing here switches them
    // back, so profiling stays on after the command.
    profiling_enabled = 1;
    profiling_disabled = 0;
}

// Computes the precomputed prefix of the input file's text under the mode
// that word 5's first character selects ("0" union, "1" basic, "2" optimal;
// anything else keeps the current mode) and writes it as a prefix file.
// Succeeds whatever the write gives: a file that did not come out whole
// fails to load, and the elements are then evaluated without it.
void compute_prefix_file(const std::string& input, const std::string& output, const std::string& mode_word) {
    // The mode is set in the global kernel settings before compute_ccpp runs and is not restored
    // afterwards. Only the first character counts, so "2" and "2x" both select optimal.
    if (!mode_word.empty()) {
        switch (mode_word.front()) {
            case '0':
                kernel_settings.mesh_mode = MESH_MODE_UNION;
                break;
            case '1':
                kernel_settings.mesh_mode = MESH_MODE_BASIC;
                break;
            case '2':
                kernel_settings.mesh_mode = MESH_MODE_OPTIMAL;
                break;
            default:
                break;
        }
    }
    CCPP record = compute_ccpp(UTIL::read_text_file(input));
    static_cast<void>(CCPP::write_file(record, output));
    CCPP::destroy(record);
}

}  // namespace

bool run_interop_command(const std::vector<std::string>& words) {
    const std::size_t n = words.size();
    // A wrong number of words returns false without printing anything, unlike an unknown command.
    if (n < 4 || n > 6) return false;
    const std::string mode = UTIL::to_upper(words[0]);
    const std::string command = UTIL::to_upper(words[1]);
    const std::string& input = words[2];
    const std::string& output = words[3];
    // Empty when there is no fifth word, which compute_prefix_file takes as keeping the current
    // mode.
    const std::string option = n >= 5 ? UTIL::to_upper(words[4]) : std::string();

    if (is_one_of(command, {"-P", "-PARSE"})) {
        if (n == 4) {
            print_line(TEXT::interop_parse_label);
            print_line(parse_script_file(input, output, false));
            return true;
        }
        // Any other fifth word, or a sixth one, matches none of these cases and falls through to
        // the invalid command message at the end.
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
        // Has to come before the assembly calls for their work to be profiled.
        if (is_one_of(command, {"-A-PPD", "-ASSEMBLE-PPD"})) enable_profiling();
        const bool parallel = is_one_of(mode, {"-PARALLEL", "--PARALLEL"});
        print_line(parallel ? TEXT::parallel_assemble_label : TEXT::interop_assemble_label);
        if (n == 4) {
            print_line(assemble_elements(input, output, WRITER_ELEMENT_RESULTS, !parallel));
            return true;
        }
        if (n == 6 && option == "-CCPP") {
            // The prefix path comes from words[5] directly, since upper-casing it could name a
            // different file where case matters.
            print_line(assemble_elements_with_ccpp(input, output, words[5], WRITER_ELEMENT_RESULTS, !parallel));
            return true;
        }
        // Reached with five words, or with six whose fifth is not "-CCPP". The label is already
        // printed by then, so an empty line takes the place of the result.
        print_line("");
        return false;
    } else if (is_one_of(command, {"-C", "-COMPUTE", "-C-PPD", "-COMPUTE-PPD"})) {
        if (is_one_of(command, {"-C-PPD", "-COMPUTE-PPD"})) enable_profiling();
        // Reports success however the computation and the write turned out. A sixth word is
        // accepted and ignored.
        compute_prefix_file(input, output, option);
        return true;
    }
    print_line(TEXT::invalid_interop_command);
    return false;
}

bool run_plugin_command(const std::vector<std::string>& words) {
    // Exactly four words, so there are no options here. Profiling variants such as "-A-PPD" end in
    // the invalid command message, and word 0 is not looked at.
    if (words.size() != 4) return false;
    const std::string command = UTIL::to_upper(words[1]);
    if (is_one_of(command, {"-P", "-PARSE"})) {
        print_line(TEXT::plugin_parse_label);
        print_line(parse_script_file(words[2], words[3], false));
        return true;
    }
    if (is_one_of(command, {"-A", "-ASSEMBLE"})) {
        print_line(TEXT::plugin_assemble_label);
        // Differs from the interop form in using the compact writer and in passing a fixed true
        // where that form passes !parallel.
        print_line(assemble_elements(words[2], words[3], WRITER_COMPACT_RESULTS, true));
        return true;
    }
    print_line(TEXT::invalid_plugin_command);
    return false;
}

}  // namespace INTEROP
