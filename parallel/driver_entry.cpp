/*
 * Turns the command line into one action and its outcome into the exit status. The banner is
 * printed and kernel_path set first, so the forwarding and script routes chosen afterwards start
 * with both done. The argument count then picks the route: none shows the title form, one goes
 * through run_single_word, and more go to the kernel's interop form or to the timed script loop.
 * The boolean of the chosen route travels back unchanged to main.
 */
#include "parallel/driver_entry.h"

#include <unistd.h>

#include <array>
#include <string_view>
#include <vector>

#include "core/util.h"
#include "kernel/common/command_words.h"
#include "kernel/common/console_lines.h"
#include "kernel/common/timed_run.h"
#include "parallel/child_process.h"
#include "parallel/driver_globals.h"
#include "parallel/driver_texts.h"
#include "parallel/script_loop.h"

namespace PAR {

namespace {

using DRIVER::WORDS::is_one_of;

// Held in upper case because the first word is upper-cased before the comparison, so "-interop" is
// found as well.
constexpr std::array<std::string_view, 4> kInteropWords = {"-I", "--I", "-INTEROP", "--INTEROP"};

// The number of words of the interop and plugin forms handed to the kernel.
constexpr std::size_t kForwardedFormWords = 4;

void print_title_form() {
    print_title();
    for (std::string_view line : TEXT::product_lines) DRIVER::print_box(line);
    DRIVER::print_separator();
    DRIVER::print_line(TEXT::options_hint);
    DRIVER::print_separator();
}

// Information words are tried before the file test, so a file that bears such a word as its name
// is not reached as a script.
bool run_single_word(const std::string& word) {
    const std::string key = UTIL::to_upper(word);
    if (is_one_of(key, DRIVER::WORDS::help)) return print_help(), true;
    if (is_one_of(key, DRIVER::WORDS::version)) return DRIVER::print_version(print_title), true;
    if (is_one_of(key, DRIVER::WORDS::test)) return forward_test();
    if (is_one_of(key, DRIVER::WORDS::types)) return forward_types();
    if (is_one_of(key, DRIVER::WORDS::symbols)) return forward_symbols();
    // The word as typed is used here, not the upper-cased key, because file names are
    // case-sensitive.
    if (UTIL::file_exists(word)) return forward_script(word);
    DRIVER::print_line(TEXT::unsupported_option);
    DRIVER::print_separator();
    return false;
}

// The directory part, final '/' included, of a path; empty without a '/'.
std::string directory_of(std::string_view path) {
    // "bin/kethp" gives "bin/", while "kethp" gives an empty string, which locate_kernel takes as
    // no directory found.
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

}  // namespace

bool locate_kernel(const std::string& invocation) {
    std::array<char, 4096> buffer{};
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    std::string directory;
    // readlink adds no terminator and cuts a long path silently, so a length that fills the buffer
    // may be a cut path and is rejected; a failure returns -1.
    if (length > 0 && static_cast<std::size_t>(length) < buffer.size())
        directory = directory_of(std::string_view(buffer.data(), static_cast<std::size_t>(length)));
    if (directory.empty()) directory = directory_of(invocation);
    if (directory.empty()) {
        // Clearing removes the start-up value "./keth", which would otherwise run a kernel from
        // the current directory.
        kernel_path.clear();
        return false;
    }
    // Only the directory was determined; whether the file exists there is not tested.
    kernel_path = directory + "keth";
    return true;
}

void print_title() {
    DRIVER::print_line(UTIL::concat(TEXT::title_head, std::to_string(sizeof(void*) * 8), TEXT::title_tail));
}

void print_help() {
    for (std::string_view line : TEXT::help_lines) DRIVER::print_line(line);
}

bool dispatch_arguments(int argc, const char* const* argv) {
    DRIVER::print_separator();
    DRIVER::print_line(TEXT::banner);
    DRIVER::print_separator();
    // The result is dropped because an empty kernel_path records the failure; argv[0] may be
    // absent when argc is 0.
    locate_kernel(argc > 0 && argv[0] != nullptr ? argv[0] : "");

    if (argc > 2) {
        const std::vector<std::string> words(argv + 1, argv + argc);
        const std::string key = UTIL::to_upper(words.front());
        // The count excludes the program name, so this form has argc 5; an interop word with
        // another count goes on to the script loop.
        if (words.size() == kForwardedFormWords &&
            (is_one_of(key, kInteropWords) || is_one_of(key, DRIVER::WORDS::plugin)))
            return forward_interop(words);
        return DRIVER::run_timed(words, run_scripts);
    }
    if (argc <= 1) {
        print_title_form();
        return true;
    }
    return run_single_word(argv[1]);
}

int main(int argc, const char* const* argv) { return dispatch_arguments(argc, argv) ? 0 : 1; }

}  // namespace PAR
