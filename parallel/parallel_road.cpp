/*
 * Takes one parallel script from its text to exported mesh files, with the kernel doing the
 * parsing, assembly and export as child processes. The script is parsed and split into elements,
 * these are parsed together in one kernel run, then assembled in groups or singly, and
 * finish_script reports and exports the merged result. Steps exchange data through fixed file
 * names in the workspace directory, so their order matters and outputs are emptied before a run.
 * Failure is returned as true, and the stages before assembly stop at the first one that fails.
 */
#include "parallel/parallel_road.h"

#include <chrono>
#include <sstream>
#include <vector>

#include "core/util.h"
#include "kernel/common/console_lines.h"
#include "parallel/child_process.h"
#include "parallel/decomposition.h"
#include "parallel/driver_globals.h"
#include "parallel/driver_texts.h"
#include "parallel/element_files.h"
#include "parallel/handoff_writer.h"
#include "parallel/invocation_groups.h"
#include "parallel/parsed_script.h"
#include "parallel/result_emptying.h"
#include "parallel/result_reader.h"
#include "parallel/text_utilities.h"
#include "parallel/workers.h"

namespace PAR {

namespace {

using DRIVER::print_line;

// A steady clock has an arbitrary origin but does not jump when the system time is set; use its
// values only as differences.
std::int64_t clock_ms() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// No separator is inserted, so workspace_directory has to end in one for the file to lie inside
// it.
std::string workspace_file(std::string_view name) { return UTIL::concat(workspace_directory, name); }

void print_failure_block(const std::string& path, bool verbose) {
    if (verbose) {
        print_line(TEXT::processing_failed);
        print_line(UTIL::concat(TEXT::quoted_open, path, TEXT::quoted_close));
        print_line(TEXT::check_script_data);
    } else {
        print_line(TEXT::processing_failed_short);
    }
}

// The error lines of a parse, each with '!' in place of its closing ';'.
std::vector<std::string> error_lines(const ParsedScript& script) {
    std::vector<std::string> lines = UTIL::split(UTIL::trim(script.errors()), '\n');
    // Empty lines are passed over because back() on an empty string is undefined. The last
    // character is replaced whatever it is.
    for (std::string& line : lines)
        if (!line.empty()) line.back() = '!';
    return lines;
}

// One kernel step on the main thread; false (after the termination line)
// when a signal ended the kernel.
bool run_step(const std::vector<std::string>& arguments, std::string* text = nullptr) {
    // Only a signal counts as failure here. Whether the kernel did its work is judged by the
    // callers, from its output file or its printed text.
    CapturedRun run = capture_run(kernel_path, arguments);
    if (run.signal != 0) {
        print_line(terminated_line(run.signal));
        return false;
    }
    if (text != nullptr) *text = std::move(run.text);
    return true;
}

std::vector<std::string> words(std::initializer_list<std::string_view> list) {
    std::vector<std::string> out;
    for (std::string_view word : list) out.emplace_back(word);
    return out;
}

// Parses `input` (written to the parse input file) with the kernel; false
// when the kernel was killed.
bool kernel_parse(const std::string& input, bool batch, std::string& output) {
    const std::string in = workspace_file(TEXT::parse_in_file);
    const std::string out = workspace_file(TEXT::parse_out_file);
    UTIL::write_text_file(input, in);
    // Emptied first, so that a kernel that writes nothing is not credited with the output of an
    // earlier parse.
    UTIL::write_text_file("", out);
    std::vector<std::string> arguments = words({TEXT::interop_word, TEXT::parse_word});
    arguments.push_back(in);
    arguments.push_back(out);
    // The batch word marks an input that holds many elements; the caller then splits the output
    // into one block per element.
    if (batch) arguments.emplace_back(TEXT::batch_word);
    if (!run_step(arguments)) return false;
    output = UTIL::file_exists(out) ? UTIL::read_text_file(out) : std::string();
    return true;
}

std::string done_line(std::int64_t ms) {
    std::ostringstream text;
    // The seconds use the stream's default six significant digits: 1500 prints as 1.5 and 1500,
    // 1234567 as 1234.57 and 1234567.
    text << TEXT::done << static_cast<double>(ms) / 1000.0 << TEXT::seconds_open << ms << TEXT::milliseconds_close;
    return text.str();
}

// One kernel run per element, for a script without groups.
BatchOutcome run_elements(const std::vector<ParallelElement>& assembly, int mode, std::vector<std::string>& messages) {
    BatchOutcome outcome;
    const std::size_t n = assembly.size();
    outcome.results.resize(n);
    WorkerTable table;
    table.reset(static_cast<std::int32_t>(n));
    table.worker_function = element_worker;
    for (std::size_t i = 0; i < n; ++i) {
        const std::string index = int_to_text(static_cast<std::int32_t>(i));
        table.input_paths[i] = workspace_file(UTIL::concat(TEXT::element_in_file, index));
        table.output_paths[i] = workspace_file(UTIL::concat(TEXT::element_out_file, index));
        // An element with empty source is marked as having no work, and prepare_slot then writes
        // no input file for it.
        table.has_work[i] = assembly[i].source.empty() ? 0 : 1;
    }
    table.prepare_slot = [&table, &assembly, mode](std::int32_t slot) {
        const auto i = static_cast<std::size_t>(slot);
        if (!table.has_work[i]) return;
        UTIL::write_text_file(element_assembly_file(assembly[i].source, mode), table.input_paths[i]);
    };
    // The output is emptied so that no result of an earlier run survives,
    // by a helper thread ahead of the slot's start where it can.
    ResultFileEmptying emptying(table.output_paths, table.has_work);
    table.start_slot = [&emptying](std::int32_t slot) { emptying.ensure_empty(slot); };
    // Each result file is read by its worker as soon as its kernel has ended.
    std::vector<ResultList> read(n);
    std::vector<std::int64_t> read_ms(n, 0);
    // Runs on the worker, touching only its own slot of the two presized vectors. Reading is timed
    // apart from the kernel run, since both times are reported in the entity.
    table.finish_slot = [&table, &read, &read_ms](std::int32_t slot) {
        const auto i = static_cast<std::size_t>(slot);
        const std::int64_t start = clock_ms();
        read[i] = read_result_file(table.output_paths[i]);
        read_ms[i] = clock_ms() - start;
    };
    schedule_workers(table);
    for (std::size_t i = 0; i < n; ++i) {
        // The file was made from one element, so only its first entry is used; an empty file or a
        // null entry leaves the result null.
        if (!read[i].empty() && read[i].front() != nullptr) {
            std::unique_ptr<ResultEntity> entity = std::move(read[i].front());
            entity->name = assembly[i].name;
            entity->source = assembly[i].source;
            // This road has no kernel summary to read, so times are measured: a slot of 120 ms and
            // a read of 5 ms give core 120, post 0 and total 125.
            entity->core_ms = table.end_ms[i] - table.start_ms[i];
            entity->post_ms = 0;
            entity->read_ms = read_ms[i];
            entity->total_ms = entity->read_ms + entity->core_ms;
            print_line(UTIL::concat(TEXT::element_time, std::to_string(i), ":", std::to_string(entity->core_ms)));
            outcome.results[i] = std::move(entity);
        }
        // The kernel's whole captured text becomes the message, unlike a group run, where the
        // message is cut out of the log.
        messages[i] = table.outputs[i];
        if (table.signals[i] != 0) {
            outcome.child_killed = true;
            messages[i] = UTIL::concat(messages[i], messages[i].empty() ? "" : "\n", terminated_line(table.signals[i]));
        }
    }
    table.clear();
    return outcome;
}

// Holds references, so the path and settings passed in must outlive it. open_ms is time spent
// before start_ms and is added to the closing line.
struct Finish {
    const std::string& path;
    std::int64_t open_ms;
    std::int64_t start_ms;
    const RoadSettings& settings;
};

// Messages, null-element lines, the merged export and the closing lines;
// true when the script counts as failed.
bool finish_script(const Finish& f, ResultList& results, const std::vector<std::string>& messages,
                   const std::vector<ParallelElement>& elements, const InvocationGroups& groups, bool killed) {
    const bool verbose = f.settings.verbose;
    // Equal counts, as with one group per element, leave group_index untouched. Three elements in
    // the groups {0, 2} and {1} get the indices 0, 1, 0.
    if (!groups.empty() && groups.size() != results.size()) {
        for (std::size_t g = 0; g < groups.size(); ++g)
            for (std::int32_t e : groups[g])
                if (e >= 0 && static_cast<std::size_t>(e) < results.size() && results[static_cast<std::size_t>(e)] &&
                    results[static_cast<std::size_t>(e)]->complete)
                    results[static_cast<std::size_t>(e)]->group_index = static_cast<std::int32_t>(g);
    }
    // A result counts as null when it is missing or not complete.
    std::size_t nulls = 0;
    std::int64_t core_ms = 0, post_ms = 0;
    for (std::size_t u = 0; u < results.size(); ++u) {
        if (!results[u] || !results[u]->complete) {
            ++nulls;
            continue;
        }
        // The index is the position in the full list, so gaps remain: with the second of three
        // missing, the others keep 0 and 2.
        results[u]->element_index = static_cast<std::int32_t>(u);
        // Negative means the time was not read; adding it would falsify the sum.
        if (results[u]->core_ms >= 0) core_ms += results[u]->core_ms;
        if (results[u]->post_ms >= 0) post_ms += results[u]->post_ms;
    }
    for (std::size_t i = 0; i < messages.size() && i < elements.size(); ++i) {
        if (messages[i].empty()) continue;
        print_line(UTIL::concat(TEXT::element_head, elements[i].name, TEXT::element_head_close));
        print_line(messages[i]);
    }
    // False for an empty result list too, as 0 < 0 fails; the script then ends as an empty yield
    // without a null line.
    const bool present = nulls < results.size();
    if (nulls > 0) {
        if (verbose) print_line(TEXT::root_entity);
        if (!present)
            print_line(TEXT::null_return);
        else
            print_line(UTIL::concat(TEXT::null_element, nulls > 1 ? TEXT::null_elements_plural : "",
                                    TEXT::null_element_close));
    }
    if (present && verbose) {
        print_line(UTIL::concat(TEXT::core_time, std::to_string(core_ms), TEXT::milliseconds));
        print_line(UTIL::concat(TEXT::post_time, std::to_string(post_ms), TEXT::milliseconds));
        print_line(UTIL::concat(TEXT::exec_time, std::to_string(clock_ms() - f.start_ms), TEXT::milliseconds));
        print_line(TEXT::exporting);
    }

    // A killed kernel does not stop the export of the elements that did arrive, but the script is
    // still returned as failed.
    bool failed = killed;
    if (!present) {
        results.clear();
        if (verbose) {
            print_line(TEXT::empty_yield);
            print_line(UTIL::concat(TEXT::quoted_open, UTIL::base_name(f.path), TEXT::quoted_close));
            print_line(TEXT::check_source_code);
        } else {
            print_line(TEXT::empty_yield_short);
        }
        return true;
    }

    const std::int64_t save_start = clock_ms();
    HandoffTexts texts;
    texts.option_text = f.settings.kernel_option_text;
    texts.script_name = script_stem(f.path);
    // The directory must bring its own separator, because the stem is appended directly:
    // "a/b/x.keth" gives "a/b/" and "x", hence the output stem "a/b/x".
    texts.output_directory = f.settings.has_output_directory ? f.settings.output_directory : script_directory(f.path);
    const std::string handoff = workspace_file(TEXT::export_file);
    bool exported = write_handoff_file(handoff, results, texts);
    // Writing the file has shifted the index lists to merged numbering, so the results no longer
    // stand as separate meshes. Dropping them also frees their memory before the export kernel
    // runs.
    results.clear();
    if (exported) {
        std::vector<std::string> arguments = words({TEXT::export_word});
        arguments.push_back(handoff);
        arguments.push_back(UTIL::concat(texts.output_directory, texts.script_name));
        std::string output;
        // The kernel must both end without a signal and print its confirmation. After a signal,
        // the termination line is followed by the export error below.
        exported = run_step(arguments, &output) && output.find(TEXT::export_done) != std::string::npos;
    }
    if (!exported) {
        // The kernel did not confirm the mesh files: the script failed.
        print_line(UTIL::concat(TEXT::io_error, TEXT::export_error));
        return true;
    }
    // Covers both writing the hand-off file and the kernel's export.
    const std::int64_t save_ms = clock_ms() - save_start;
    if (verbose) {
        const std::string where =
            f.settings.has_output_directory ? f.settings.output_directory : UTIL::directory_name(f.path);
        print_line(UTIL::concat(TEXT::detail_path, where, TEXT::quoted_close));
        print_line(UTIL::concat(TEXT::save_time, std::to_string(save_ms), TEXT::milliseconds));
    }
    print_line(done_line(clock_ms() - f.start_ms + f.open_ms));
    return failed;
}

}  // namespace

// The setup stages return early with a failure block; from the assembly on, finish_script decides
// the outcome.
bool run_parallel_script(const std::string& path, const std::string& text, std::int64_t open_ms,
                         const RoadSettings& settings) {
    const std::int64_t start = clock_ms();
    const bool verbose = settings.verbose;

    std::string output;
    if (!kernel_parse(UTIL::concat(TEXT::parse_logic_head, text), false, output)) {
        print_failure_block(path, verbose);
        return true;
    }
    ParsedScript script;
    // Decoding gets the script's own text, without the head that was put before it for the kernel.
    decode_parse_output(script, path, text, output);
    if (script.error_count() >= 1) {
        for (const std::string& line : error_lines(script)) print_line(UTIL::concat(TEXT::assembly_error_line, line));
        print_failure_block(path, verbose);
        return true;
    }

    // The decomposition reports through these one-entry vectors: the shared prefix text in the
    // first, an error in the second, empty when there is none.
    std::vector<std::string> prefix_slot(1), error_slot(1);
    std::vector<ParallelElement> elements = decompose_parallel_script(script, prefix_slot, error_slot);
    if (!error_slot[0].empty()) {
        print_line(UTIL::concat(TEXT::detail_open_line, error_slot[0]));
        print_failure_block(path, verbose);
        return true;
    }
    if (verbose) print_line(TEXT::building);

    // Called even with grouping switched off, because it also strips the "N|" prefixes from the
    // names that later messages and results show.
    const std::vector<std::int32_t> ids = assign_invocation_groups(elements);
    InvocationGroups groups;
    if (settings.invocation_groups) {
        groups = group_elements(ids, std::vector<bool>(ids.size(), true));
    } else {
        // One group per element sends ungrouped scripts through run_batches as well, with groups
        // of size one.
        for (std::size_t e = 0; e < elements.size(); ++e) groups.push_back({static_cast<std::int32_t>(e)});
    }

    bool use_prefix = false;
    // A blank prefix needs no run of its own, and use_prefix then stays false so that no prefix
    // file is passed to the assembly kernels.
    if (settings.ccpp && !UTIL::trim(prefix_slot[0]).empty()) {
        const std::int64_t ccpp_start = clock_ms();
        UTIL::write_text_file(prefix_slot[0], workspace_file(TEXT::ccpp_in_file));
        UTIL::write_text_file("", workspace_file(TEXT::ccpp_out_file));
        std::vector<std::string> arguments = words({TEXT::interop_word, TEXT::compute_word});
        arguments.push_back(workspace_file(TEXT::ccpp_in_file));
        arguments.push_back(workspace_file(TEXT::ccpp_out_file));
        arguments.push_back(std::to_string(settings.mode));
        if (!run_step(arguments)) {
            print_failure_block(path, verbose);
            return true;
        }
        use_prefix = true;
        if (verbose)
            print_line(UTIL::concat(TEXT::ccpp_time, std::to_string(clock_ms() - ccpp_start), TEXT::milliseconds));
    }

    const std::size_t n = elements.size();
    std::vector<ParsedScript> parsed(n);
    if (n > 0) {
        if (!kernel_parse(element_parse_file(elements), true, output)) {
            print_failure_block(path, verbose);
            return true;
        }
        const std::vector<std::string> blocks = split_at(output, TEXT::block_break);
        // Block i belongs to element i. When the output has fewer blocks than elements, the rest
        // are decoded from empty text.
        for (std::size_t i = 0; i < n; ++i)
            decode_parse_output(parsed[i], elements[i].name, elements[i].source, i < blocks.size() ? blocks[i] : "");
    }
    // The errors of all elements are printed before giving up, so that one run shows them
    // together.
    std::size_t element_errors = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (parsed[i].error_count() < 1) continue;
        for (const std::string& line : error_lines(parsed[i])) {
            print_line(UTIL::concat(TEXT::element_error_open, verbose ? TEXT::element_error_verbose : "",
                                    TEXT::element_error_name, elements[i].name, TEXT::element_error_close, line));
            ++element_errors;
        }
    }
    if (element_errors >= 1) {
        print_failure_block(path, verbose);
        return true;
    }

    std::vector<ParallelElement> assembly(n);
    // The assembled source is the directive text followed by the parsed logic, not the element's
    // original source. Names and order stay the same, so indices in the groups remain valid.
    for (std::size_t i = 0; i < n; ++i)
        assembly[i] = {elements[i].name, UTIL::concat(settings.post_directive_text, parsed[i].logic_text())};
    // Has to match the element count, as run_elements writes its entries without a bounds check.
    std::vector<std::string> messages(n);
    // Groups are empty only when there are no elements or, with grouping on, when none has both a
    // name and a source.
    BatchOutcome outcome = groups.empty() ? run_elements(assembly, settings.mode, messages)
                                          : run_batches(assembly, groups, use_prefix, settings.mode, messages);
    const Finish finish{path, open_ms, start, settings};
    return finish_script(finish, outcome.results, messages, elements, groups, outcome.child_killed);
}

}  // namespace PAR
