/*
 * Routes the program's words to one action by their count and the first word, and returns whether
 * that action succeeded. Subsystems are connected and the banner is printed before any dispatch. A
 * lone word is an information word or a script to list. Three to six words may match a command
 * form, and longer input that matches none falls through to the timed batch run. Command words are
 * compared upper-cased, while paths are passed on as typed.
 */
#include "kernel/command_line.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "core/util.h"
#include "frontend/statement_kind.h"
#include "frontend/validation.h"
#include "kernel/common/command_words.h"
#include "kernel/console_texts.h"
#include "kernel/subsystem_wiring.h"
#include "interop/command_forms.h"
#include "interop/handoff_export.h"
#include "vocabulary/globals.h"

namespace DRIVER {

namespace {

using WORDS::is_one_of;

// Entries must be upper case: they are compared whole with the upper-cased first word, so a
// lower-case one could never match.
constexpr std::array<std::string_view, 2> kExportWords = {"-EXPORT", "--EXPORT"};
constexpr std::array<std::string_view, 6> kInteropWords = {"-I",        "--I",       "-INTEROP",
                                                           "--INTEROP", "-PARALLEL", "--PARALLEL"};

void print_title_form() {
    print_title();
    for (std::string_view line : TEXT::product_lines) print_box(line);
    print_separator();
    print_line(TEXT::options_hint);
    print_separator();
}

// A path that names something in the file system which cannot be opened
// for reading (no permission): listed like a file whose read fails.
bool exists_but_unreadable(const std::string& path) {
    // The error_code overload keeps a failed lookup from throwing; such a failure counts as not
    // existing.
    std::error_code error;
    return !path.empty() && std::filesystem::exists(path, error) && !error;
}

// Information words are tested before the file system, so a file named "-help" can be listed only
// through a path such as "./-help".
bool run_single_word(const std::string& word) {
    const std::string key = UTIL::to_upper(word);
    if (is_one_of(key, WORDS::help)) return print_help(), true;
    if (is_one_of(key, WORDS::version)) return print_version(), true;
    if (is_one_of(key, WORDS::test)) return run_test_command(), true;
    if (is_one_of(key, WORDS::types)) return print_types(), true;
    if (is_one_of(key, WORDS::symbols)) return print_symbols(), true;
    if (UTIL::file_exists(word) || exists_but_unreadable(word)) return list_script_statements(word);
    print_line(TEXT::unsupported_option);
    print_separator();
    return false;
}

}  // namespace

void print_banner() {
    print_separator();
    print_box(TEXT::banner_text);
    print_separator();
}

bool run_command_line(int argc, const char* const* argv) {
    connect_subsystems();
    print_banner();
    const int n = argc - 1;
    if (n <= 0) {
        print_title_form();
        return true;
    }
    if (n == 1) return run_single_word(argv[1]);

    // At least two words remain here, so front() is valid.
    const std::vector<std::string> words(argv + 1, argv + argc);
    const std::string key = UTIL::to_upper(words.front());
    if (n == 3 && is_one_of(key, kExportWords)) return INTEROP::export_from_handoff_file(words[1]).empty();
    // The count is part of the match: "-I" with four to six words is an interop command, but with
    // three or seven it falls through to the batch run.
    if (n >= 4 && n <= 6 && is_one_of(key, kInteropWords)) return INTEROP::run_interop_command(words);
    if (n == 4 && is_one_of(key, WORDS::plugin)) return INTEROP::run_plugin_command(words);
    return run_timed(words);
}

bool list_script_statements(const std::string& path) {
    const std::string text = UTIL::read_text_file(path);
    const ScriptSections sections = PARSE::validate_script(text, false);
    // Stops at the shorter of the two lists, so neither the names nor the buckets are read past
    // their end.
    for (std::size_t i = 0; i < log_section_names.size() && i < sections.size(); ++i) {
        const std::string& name = log_section_names[i];
        const std::vector<std::string>& bucket = sections[i];
        print_line(UTIL::concat(TEXT::listing_indent, name, " [", std::to_string(bucket.size()), "]"));
        print_separator();
        const bool operations = i == PARSE::SECTION_OPERATIONS;
        for (const std::string& entry : bucket) {
            if (operations) {
                // The kind indexes the tag table; at() throws for a kind without a tag instead of
                // reading beyond it.
                const auto kind = static_cast<std::size_t>(PARSE::classify_statement(entry));
                print_line(
                    UTIL::concat(TEXT::listing_item, statement_kind_tags.at(kind), TEXT::listing_tag_bar, entry, ";"));
            } else {
                print_line(UTIL::concat(TEXT::listing_item, entry, ";"));
            }
        }
        if (!bucket.empty()) print_separator();
    }
    // A result too short to hold the error section counts as failure, and testing the size first
    // keeps the index in range.
    return sections.size() > PARSE::SECTION_ERRORS && sections[PARSE::SECTION_ERRORS].empty();
}

// The second argument selects the shared two-parameter overload, so this is no recursion.
bool run_timed(const std::vector<std::string>& words) { return run_timed(words, run_batch); }

}  // namespace DRIVER
