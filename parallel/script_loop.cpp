/*
 * Takes the driver's command words through to built scripts. run_scripts reads the scripts, asks
 * the kernel for its option line and for a listing of each script found, and then builds them in
 * order. A script whose listing holds the parallel mark goes to run_parallel_script; the others
 * get one kernel run each, whose captured output relay_monolith turns into lines to print and a
 * verdict. The mesh and road settings are derived once, before the first build, from the kernel's
 * option line and the words.
 */
#include "parallel/script_loop.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <system_error>

#include "core/util.h"
#include "kernel/common/console_lines.h"
#include "kernel/common/timed_run.h"
#include "parallel/child_process.h"
#include "parallel/driver_globals.h"
#include "parallel/driver_texts.h"
#include "parallel/parallel_road.h"

namespace PAR {

namespace {

using DRIVER::print_line;
using DRIVER::print_separator;

struct Script {
    std::string path;
    std::string text;  // whole file; "" when missing, " " when empty
    std::int64_t open_ms = 0;
    bool parallel = false;
};

// Uses the steady clock, so setting the system time cannot distort a duration. The value has no
// meaning by itself; callers subtract two of them.
std::int64_t clock_milliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Compares in upper case, so the extension counts in any case. The word has to be longer than the
// extension: the bare extension names no script.
bool has_script_extension(const std::string& word) {
    const std::size_t n = TEXT::script_extension.size();
    return word.size() > n &&
           UTIL::to_upper(std::string_view(word).substr(word.size() - n)) == UTIL::to_upper(TEXT::script_extension);
}

bool is_directory_option(const std::string& word) { return match_option_keyword(word, directory_option_words) >= 0; }

// Shows the time twice, in seconds and in milliseconds. The default stream format drops trailing
// zeros, so 1500 appears as 1.5 and 1500, and 2000 as 2 and 2000.
std::string done_line(std::int64_t build_ms) {
    std::ostringstream text;
    text << TEXT::done << static_cast<double>(build_ms) / 1000.0 << TEXT::seconds_open << build_ms
         << TEXT::milliseconds_close;
    return text.str();
}

// The text after the first ".keth" (the script path of the kernel's header),
// or the whole text without one.
std::string_view after_script_path(std::string_view text) {
    const std::size_t at = text.find(TEXT::script_extension);
    return at == std::string_view::npos ? text : text.substr(at + TEXT::script_extension.size());
}

// The text before the first separator line, when that does not start it.
std::string_view before_separator(std::string_view text) {
    const std::size_t at = text.find(DRIVER::TEXT::separator);
    return at != std::string_view::npos && at > 0 ? text.substr(0, at) : text;
}

// Position of the earlier of two markers, npos when neither occurs.
std::size_t first_of(std::string_view text, std::string_view a, std::string_view b) {
    // npos is the largest size_t, so the minimum picks the marker that was found when the other is
    // absent.
    return std::min(text.find(a), text.find(b));
}

void add_if_not_empty(std::vector<std::string>& lines, std::string_view text) {
    std::string trimmed = UTIL::trim(text);
    if (!trimmed.empty()) lines.push_back(std::move(trimmed));
}

std::string trace_block(std::string_view output) { return UTIL::concat(TEXT::trace_open, output, TEXT::trace_close); }

// Counts the script as built when both the kernel's script header and its done mark occur in the
// output. The report between them is shown without the script path, followed by the driver's own
// done line, whose time includes reading the file.
MonolithRelay relay_compact(std::string_view output, std::int64_t build_ms) {
    MonolithRelay relay;
    const std::size_t header = output.find(TEXT::kernel_script_header);
    const std::size_t done = output.find(TEXT::kernel_done);
    if (header != std::string_view::npos && done != std::string_view::npos) {
        // With the done mark ahead of the header there is no text between them: the report stays
        // empty and the done line stands alone.
        const std::string_view report = done > header ? output.substr(header, done - header) : std::string_view();
        add_if_not_empty(relay.lines, after_script_path(report));
        relay.lines.push_back(done_line(build_ms));
        relay.built = true;
        return relay;
    }
    // Failure: the message starts at the earlier of the two error marks and ends at the next
    // separator line. Output with neither mark is handed on whole inside the trace frame, so that
    // nothing the kernel said is lost.
    const std::size_t error = first_of(output, TEXT::kernel_error, TEXT::kernel_user);
    if (error != std::string_view::npos)
        add_if_not_empty(relay.lines, before_separator(after_script_path(output.substr(error))));
    else
        relay.lines.push_back(trace_block(output));
    return relay;
}

// Follows the same rule as the compact form, with the build mark in place of the script header.
// The report keeps its opening mark and the script path, since nothing is cut from its front.
MonolithRelay relay_verbose(std::string_view output, std::int64_t build_ms) {
    MonolithRelay relay;
    const std::size_t build = output.find(TEXT::kernel_build);
    const std::size_t done = output.find(TEXT::kernel_done);
    if (build != std::string_view::npos && done != std::string_view::npos) {
        if (done > build) add_if_not_empty(relay.lines, output.substr(build, done - build));
        relay.lines.push_back(done_line(build_ms));
        relay.built = true;
        return relay;
    }
    // A build mark without a done mark means that the kernel began but did not confirm, so the
    // message is taken from there. The error marks are looked for when the build mark is missing
    // too.
    std::size_t from = build;
    if (from == std::string_view::npos) from = first_of(output, TEXT::kernel_error_verbose, TEXT::kernel_user_verbose);
    if (from == std::string_view::npos) {
        relay.lines.push_back(trace_block(output));
        return relay;
    }
    add_if_not_empty(relay.lines, before_separator(output.substr(from)));
    return relay;
}

void print_file_problem(const Script& script, bool verbose) {
    // run_scripts stores " " for a file that is there but empty, so an empty text here means that
    // the file was not found.
    const bool missing = script.text.empty();
    if (verbose) {
        print_line(missing ? TEXT::file_not_found : TEXT::empty_file);
        print_line(UTIL::concat(TEXT::quoted_open, UTIL::base_name(script.path), TEXT::quoted_close));
        print_line(missing ? TEXT::check_file_path : TEXT::check_file_contents);
    } else {
        print_line(missing ? TEXT::file_not_found_short : TEXT::empty_file_short);
    }
}

void print_script_header(const Script& script, std::size_t k, std::size_t n, bool verbose) {
    const std::string count = UTIL::concat(TEXT::script_head, std::to_string(k), TEXT::script_of, std::to_string(n));
    if (verbose)
        print_line(UTIL::concat(count, script.parallel ? TEXT::parallel_verbose : TEXT::monolith_verbose));
    else
        print_line(UTIL::concat(count, script.parallel ? TEXT::parallel_compact : TEXT::monolith_compact, script.path,
                                TEXT::compact_close));
}

void print_script_details(const Script& script, std::size_t size) {
    print_line(UTIL::concat(TEXT::detail_name, UTIL::base_name(script.path), TEXT::quoted_close));
    print_line(UTIL::concat(TEXT::detail_path, UTIL::directory_name(script.path), TEXT::quoted_close));
    print_line(UTIL::concat(TEXT::detail_open, std::to_string(script.open_ms), TEXT::milliseconds));
    print_line(UTIL::concat(TEXT::detail_size, std::to_string(size), TEXT::bytes));
    print_line(TEXT::invoking_kernel);
}

// One kernel run for the script with the user's option words; true when
// the kernel confirmed the build.
bool build_monolith(const Script& script, const std::vector<std::string>& user_option_words, bool verbose) {
    // Starts from a copy of the user's words, because the same list serves each monolith script in
    // turn; the script path goes last.
    std::vector<std::string> arguments = user_option_words;
    // The kernel takes a lone script path as a request for its listing: without
    // option words its silence word (which changes nothing) keeps the build form.
    if (arguments.empty()) arguments.emplace_back(TEXT::build_form_word);
    arguments.push_back(script.path);
    const std::int64_t start = clock_milliseconds();
    const std::string output = run_and_capture(kernel_path, arguments);
    const std::int64_t stop = clock_milliseconds();
    // The time reported covers reading the file as well: a run of 40 ms after a read of 3 ms gives
    // 43.
    const std::int64_t build_ms = (stop > start ? stop - start : 0) + script.open_ms;
    const MonolithRelay relay = relay_monolith(output, verbose, build_ms);
    for (const std::string& line : relay.lines) print_line(line);
    return relay.built;
}

// The workspace of the parallel road; false (after the failure lines) when
// it cannot be created.
bool prepare_workspace() {
    std::error_code error;
    if (std::filesystem::is_directory(workspace_directory, error)) return true;
    print_separator();
    print_line(TEXT::creating_workspace);
    // The error code overload does not throw on a file system error, and its result is not used.
    // The directory is looked up again instead, so one created by another process in the meantime
    // is accepted too.
    std::filesystem::create_directories(workspace_directory, error);
    if (std::filesystem::is_directory(workspace_directory, error)) return true;
    print_line(TEXT::workspace_failure);
    print_line(TEXT::workspace_failure_note);
    print_line(TEXT::aborting);
    return false;
}

}  // namespace

DriverOptions read_driver_options(const std::vector<std::string>& words) {
    DriverOptions options;
    options.verbose = any_option_matches(words, verbose_option_words);
    options.invocation_groups = any_option_matches(words, invocation_group_option_words);
    options.ccpp = any_option_matches(words, ccpp_option_words);
    for (const std::string& word : words) {
        const int position = match_option_keyword(word, core_limit_option_words);
        // The place of the keyword in its list sets the limit: position 0 gives 2, position 3
        // gives 5. The last matching word wins, and without one the global keeps its value.
        if (position >= 0) core_limit = position + 2;
    }
    return options;
}

// Looks for tokens with a blank on both sides, so it needs the untrimmed option line: trimming
// would hide the first and the last token. For example " RTJ MMV " gives the optimal mode and
// "#RTJ;\n#MMV;\n", while " NOOP SSV " gives the basic mode and "#SSV;\n#NXYZ;\n".
MeshSettings derive_mesh_settings(std::string_view option_text) {
    const auto has = [option_text](std::string_view token) {
        return option_text.find(token) != std::string_view::npos;
    };
    MeshSettings settings;
    // The order decides when both tokens are present: NOBO is asked first and wins over NOOP.
    settings.requested_mesh_mode = has(" NOBO ")   ? MESH_MODE_UNION
                                   : has(" NOOP ") ? MESH_MODE_BASIC
                                                   : MESH_MODE_OPTIMAL;
    // MMV and SSV cancel each other: with both present neither directive is written. MMV also
    // needs the optimal mode, whereas SSV applies in any mode.
    const bool mmv = has(" MMV ");
    const bool ssv = has(" SSV ");
    if (settings.requested_mesh_mode == MESH_MODE_OPTIMAL) {
        if (has(" RTJ ")) settings.post_directive_text += "#RTJ;\n";
        if (mmv && !ssv) settings.post_directive_text += "#MMV;\n";
    }
    if (ssv && !mmv) settings.post_directive_text += "#SSV;\n#NXYZ;\n";
    return settings;
}

// Returns what stands between the first "{" and the next brace of either kind, blanks included: "x
// { A B } y" gives " A B ". Without an opening brace the result is empty; without a later brace it
// runs to the end of the output.
std::string option_line_body(std::string_view kernel_output) {
    const std::size_t open = kernel_output.find('{');
    if (open == std::string_view::npos) return {};
    const std::string_view rest = kernel_output.substr(open + 1);
    return std::string(rest.substr(0, rest.find_first_of("{}")));
}

// A word with the extension counts even when no such file exists, so that the missing file is
// reported later. A word without it counts only if adding the extension names an existing file.
bool is_script_word(const std::string& word) {
    if (has_script_extension(word)) return true;
    return !word.empty() && word.front() != '-' && UTIL::file_exists(UTIL::concat(word, TEXT::script_extension));
}

MonolithRelay relay_monolith(std::string_view output, bool verbose, std::int64_t build_ms) {
    return verbose ? relay_verbose(output, build_ms) : relay_compact(output, build_ms);
}

// Returns -1 when no word names a script, 1 when the kernel is missing or the workspace cannot be
// created, and otherwise the number of scripts that failed.
int run_scripts(const std::vector<std::string>& words) {
    // Scripts: every word that names one, except the word after a directory option.
    std::vector<Script> scripts;
    for (std::size_t i = 0; i < words.size(); ++i) {
        // Without this skip a directory whose name could also be read as a script would be built
        // as one.
        if (i > 0 && is_directory_option(words[i - 1])) continue;
        if (!is_script_word(words[i])) continue;
        Script script;
        script.path = has_script_extension(words[i]) ? words[i] : UTIL::concat(words[i], TEXT::script_extension);
        const std::int64_t start = clock_milliseconds();
        if (UTIL::file_exists(script.path)) {
            script.text = UTIL::read_text_file(script.path);
            // The blank keeps an empty file apart from a missing one, whose text stays "". Both
            // trim to nothing in the build loop and count as errors there.
            if (script.text.empty()) script.text = " ";
        }
        const std::int64_t stop = clock_milliseconds();
        script.open_ms = stop > start ? stop - start : 0;
        scripts.push_back(std::move(script));
    }
    if (scripts.empty()) {
        print_line(TEXT::no_input);
        print_line(TEXT::nothing_to_do);
        return -1;
    }

    if (!UTIL::file_exists(kernel_path)) {
        print_line(TEXT::kernel_missing);
        print_line(TEXT::kernel_missing_note);
        print_line(TEXT::aborting);
        return 1;
    }

    // Option words (all handed to the kernel) and the output directory.
    std::vector<std::string> user_option_words;
    std::string output_directory;
    bool has_output_directory = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (words[i].empty() || words[i].front() != '-') continue;
        user_option_words.push_back(words[i]);
        // The directory follows its option in the kernel's words as well, since it need not begin
        // with '-' and would otherwise be dropped. A later directory option replaces the output
        // directory of an earlier one.
        if (is_directory_option(words[i]) && i + 1 < words.size()) {
            user_option_words.push_back(words[i + 1]);
            output_directory = words[i + 1];
            has_output_directory = true;
        }
    }

    // This run gets the option words without a script; its output is used for the option line in
    // braces.
    const std::string option_body = option_line_body(run_and_capture(kernel_path, user_option_words));
    const std::string kernel_option_text = UTIL::trim(option_body);
    print_line(UTIL::concat(TEXT::args_open, kernel_option_text, TEXT::args_close));
    print_line(UTIL::concat(TEXT::scripts_count, std::to_string(scripts.size())));

    if (has_output_directory) {
        // "out" becomes "out/". An empty value is left alone, because a slash by itself would mean
        // the root directory.
        if (!output_directory.empty() && output_directory.back() != '/') output_directory += '/';
        print_separator();
        print_line(TEXT::outdir);
        print_line(UTIL::concat(TEXT::quoted_open, output_directory, TEXT::quoted_close));
    }

    bool any_parallel = false;
    for (Script& script : scripts) {
        if (script.text.empty()) continue;
        // A lone script path makes the kernel print its listing. All listings are taken before the
        // first build, so a workspace that cannot be created ends the run before any script is
        // built.
        const std::string listing = run_and_capture(kernel_path, {script.path});
        script.parallel = UTIL::to_upper(listing).find(TEXT::parallel_mark) != std::string::npos;
        any_parallel = any_parallel || script.parallel;
    }
    if (any_parallel && !prepare_workspace()) return 1;

    const DriverOptions options = read_driver_options(words);
    const bool verbose = options.verbose;
    // Takes the untrimmed body, since the tokens are matched together with their surrounding
    // blanks.
    const MeshSettings settings = derive_mesh_settings(option_body);
    RoadSettings road;
    road.verbose = verbose;
    road.invocation_groups = options.invocation_groups;
    road.ccpp = options.ccpp;
    road.mode = settings.requested_mesh_mode;
    road.post_directive_text = settings.post_directive_text;
    road.kernel_option_text = kernel_option_text;
    road.output_directory = output_directory;
    road.has_output_directory = has_output_directory;

    int errors = 0;
    for (std::size_t k = 1; k <= scripts.size(); ++k) {
        const Script& script = scripts[k - 1];
        // Trimmed for the emptiness test and for the size shown in the details; the parallel road
        // receives the text as it was read.
        const std::string text = UTIL::trim(script.text);
        print_separator();
        print_script_header(script, k, scripts.size(), verbose);
        if (text.empty()) {
            print_file_problem(script, verbose);
            ++errors;
            continue;
        }
        if (verbose) print_script_details(script, text.size());
        if (script.parallel) {
            // true means failure here, the opposite of build_monolith below.
            if (run_parallel_script(script.path, script.text, script.open_ms, road)) ++errors;
            continue;
        }
        if (!build_monolith(script, user_option_words, verbose)) ++errors;
    }
    return errors;
}

}  // namespace PAR
