/*
 * Matches command-line words against the alias groups, sorts them into a RunOptions and prints
 * that as the run report. The index of the matching group serves both as the OptionCode and as the
 * position in flags, so the enum and the alias rows must keep the same order. The alias table is
 * global and is filled by the first match_option_word call; code that reads it directly has to
 * come after one.
 */
#include "kernel/option_words.h"

#include <cctype>

#include "core/util.h"
#include "interpreter/profiling.h"
#include "kernel/batch_texts.h"
#include "kernel/console_texts.h"

namespace DRIVER {

std::vector<std::vector<std::string>> option_alias_table;
bool option_alias_table_built = false;

// Clearing first makes a second call rebuild the table instead of doubling it. Letter case is
// kept, while typed words are upper-cased, so an alias must be written in capitals in its row to
// be matched.
void build_option_alias_table() {
    option_alias_table.clear();
    option_alias_table.reserve(option_alias_rows.size());
    for (const std::vector<std::string_view>& row : option_alias_rows) {
        // Each group and each alias sized once: the table is built in every
        // run that names an option.
        std::vector<std::string> group;
        group.reserve(row.size());
        for (std::string_view alias : row) {
            std::string& stored = group.emplace_back();
            stored.reserve(alias.size());
            for (char c : alias) {
                if (c != '_' && c != '-') stored += c;
            }
        }
        option_alias_table.push_back(std::move(group));
    }
    option_alias_table_built = true;
}

// "-ep_mmv(2)" becomes "EPMMV". The cast to unsigned char is needed because toupper is undefined
// for negative char values.
std::string normalise_option_word(std::string_view word) {
    std::string out;
    for (char c : word) {
        if (c == '(') break;
        if (c == '-' || c == '_') continue;
        out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return out;
}

// Groups are searched in code order, so an alias present in two groups selects the lower code.
int match_option_word(std::string_view normalised) {
    if (!option_alias_table_built) build_option_alias_table();
    for (std::size_t code = 0; code < option_alias_table.size(); ++code) {
        for (const std::string& alias : option_alias_table[code]) {
            if (alias == normalised) return static_cast<int>(code);
        }
    }
    return -1;
}

RunOptions read_option_words(const std::vector<std::string>& words) {
    RunOptions options;
    std::vector<std::string> unmatched;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (word.empty() || word.front() != '-') {
            unmatched.push_back(word);
            continue;
        }
        const int code = match_option_word(normalise_option_word(word));
        if (code < 0) {
            unmatched.push_back(word);
            continue;
        }
        options.args += ' ';
        // Reading front() is valid here: the match above has built the table, and a group that
        // matched holds at least one alias. Any spelling of an option is thus reported as the
        // group's first alias.
        options.args += option_alias_table[static_cast<std::size_t>(code)].front();
        options.flags[static_cast<std::size_t>(code)] = true;
        // The next word is taken as the directory whatever it looks like, even with a leading '-',
        // and ++i keeps it from being read again. If -d is the last word, its flag is set but
        // output_directory_set stays false. A repeated -d replaces the earlier directory.
        if (code == OPT_D && i + 1 < words.size()) {
            const std::string& directory = words[++i];
            // An empty directory word names the current directory, never the root.
            if (directory.empty()) {
                options.output_directory = "./";
            } else if (directory.back() == '/') {
                options.output_directory = directory;
            } else {
                options.output_directory = UTIL::concat(directory, "/");
            }
            options.output_directory_set = true;
        }
    }
    for (std::string& word : unmatched) {
        if (!word.empty() && word.front() == '-') {
            options.invalid.push_back(std::move(word));
        } else {
            options.scripts.push_back(std::move(word));
        }
    }
    return options;
}

bool report_options(const RunOptions& options) {
    // Printed before the check for scripts, so a run without input still shows its args line.
    print_line(UTIL::concat(TEXT::args_open, options.args, TEXT::args_close));
    print_line(UTIL::concat(TEXT::scripts_count, std::to_string(options.scripts.size())));
    print_separator();
    if (options.scripts.empty()) {
        print_line(TEXT::no_input);
        print_line(TEXT::nothing_to_do);
        return false;
    }
    if (options.output_directory_set) {
        print_line(TEXT::outdir);
        print_line(UTIL::concat(TEXT::detail_quote_open, options.output_directory, TEXT::quote_close));
        print_separator();
    }
    if (!options.invalid.empty()) {
        std::string list;
        for (const std::string& word : options.invalid) {
            list += ' ';
            list += word;
        }
        print_line(TEXT::invalid_options);
        print_line(UTIL::concat(TEXT::invalid_count, std::to_string(options.invalid.size())));
        print_line(UTIL::concat(TEXT::invalid_list_open, list, TEXT::args_close));
        print_line(TEXT::invalid_ignored);
        print_separator();
    }
    if (options.has(OPT_PPD)) {
        // Reached only when there is a script to run; without PPD both switches keep their values.
        profiling_enabled = 1;
        profiling_disabled = 0;
    }
    return true;
}

}  // namespace DRIVER
