/*
 * Runs the kernel once per group of elements and hands results, times and messages back to the
 * single elements. Name prefixes become ids, ids become lists of element indices, and run_batches
 * fills a worker table from those lists, lets the scheduler run it and sorts what came back.
 * Within a group the position m ties everything together: the m-th result, summary and listing
 * entry belong to element group[m]. The prefix output path sits in a driver global that
 * run_batches sets at its start and clears at its end.
 */
#include "parallel/invocation_groups.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <map>

#include "core/util.h"
#include "parallel/driver_globals.h"
#include "parallel/driver_texts.h"
#include "parallel/element_files.h"
#include "parallel/result_emptying.h"
#include "parallel/text_utilities.h"
#include "parallel/workers.h"

namespace PAR {

namespace {

bool qualifies(const ParallelElement& element) { return !element.name.empty() && !element.source.empty(); }

// The decimal integer after `prefix` at the start of `line` (blanks and a
// sign allowed before the digits); -1 when the line does not read so.
std::int64_t read_field(std::string_view line, std::string_view prefix) {
    if (!line.starts_with(prefix)) return -1;
    std::string_view rest = line.substr(prefix.size());
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
    if (!rest.empty() && rest.front() == '+') rest.remove_prefix(1);
    std::int32_t value = 0;
    // Text after the digits is ignored. A value beyond 32 bits sets an error and reads as -1, the
    // same as a missing number.
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
    if (error != std::errc() || end == rest.data()) return -1;
    return value;
}

// The line after its first blank (the whole line without one).
std::string_view after_first_blank(std::string_view line) {
    const std::size_t at = line.find(' ');
    return at == std::string_view::npos ? line : line.substr(at + 1);
}

ElementTimes summary_times(const std::string& chunk) {
    ElementTimes times;
    const std::vector<std::string> lines = UTIL::split_nonempty(chunk, '\n');
    if (lines.size() != 7) return times;
    times.total_ms = read_field(lines[2], TEXT::log_done);
    times.assemble_ms = read_field(after_first_blank(lines[3]), TEXT::log_assemble);
    times.optimise_ms = read_field(after_first_blank(lines[4]), TEXT::log_optimise);
    times.interop_ms = read_field(after_first_blank(lines[5]), TEXT::log_interop);
    return times;
}

}  // namespace

std::vector<std::int32_t> assign_invocation_groups(std::vector<ParallelElement>& elements) {
    std::vector<std::int32_t> ids(elements.size(), -1);
    std::vector<std::string> prefixes(elements.size());
    std::int32_t max = -1;
    for (std::size_t e = 0; e < elements.size(); ++e) {
        ParallelElement& element = elements[e];
        if (!qualifies(element)) continue;
        std::int32_t id = 0;
        std::size_t bar = std::string::npos;
        // Nine characters at most are scanned, so at most eight digits can precede a bar and the
        // id fits 32 bits. Blanks are skipped, also between digits: "1 2|Wall" gives id 12 with
        // the bar at index 3.
        for (std::size_t j = 0; j < element.name.size() && j < 9; ++j) {
            const char c = element.name[j];
            if (std::isdigit(static_cast<unsigned char>(c))) {
                id = id * 10 + (c - '0');
            } else if (c == '|') {
                bar = j;
                break;
            } else if (c != ' ') {
                break;
            }
        }
        if (bar == std::string::npos) continue;
        prefixes[e] = element.name.substr(0, bar);
        std::string rest = element.name.substr(bar + 1);
        // Only a leading blank leads to trimming: "3| Wall" becomes "Wall", while "3|Wall " keeps
        // its trailing blank.
        if (!rest.empty() && rest.front() == ' ') rest = UTIL::trim(rest);
        element.name = std::move(rest);
        ids[e] = id;
        max = std::max(max, id);
    }
    // Needs the final maximum, hence a second pass: "2|A", "B" and "0|C" get 2, 3 and 0. A name
    // such as "|D" has an empty prefix, so it is numbered here too, without its bar.
    for (std::size_t e = 0; e < elements.size(); ++e)
        if (qualifies(elements[e]) && prefixes[e].empty()) ids[e] = ++max;
    return ids;
}

InvocationGroups group_elements(const std::vector<std::int32_t>& ids, const std::vector<bool>& mask) {
    if (ids.empty() || mask.size() != ids.size()) return {};
    // The ordered map yields ascending ids, and members are appended in element order. Ids 2, 3, 0
    // with a full mask give the groups {2}, {0}, {1}.
    std::map<std::int32_t, std::vector<std::int32_t>> by_id;
    for (std::size_t e = 0; e < ids.size(); ++e)
        if (mask[e] && ids[e] != -1) by_id[ids[e]].push_back(static_cast<std::int32_t>(e));
    InvocationGroups groups;
    for (auto& [id, members] : by_id) groups.push_back(std::move(members));
    return groups;
}

GroupLog parse_group_log(std::string_view output, std::size_t k) {
    GroupLog log;
    log.messages.assign(k, {});
    std::string text;
    // The markers below end in a plain newline, so carriage returns must go first for CRLF output
    // to match.
    for (char c : output)
        if (c != '\r') text += c;
    // With both newlines and the count included, this matches only a whole line for exactly k
    // elements. The first one opens the source listing, the second closes it and opens the
    // summaries.
    const std::string marker = UTIL::concat("\n", TEXT::log_elements, std::to_string(k), "\n");
    const std::size_t first = text.find(marker);
    if (first == std::string::npos) return log;
    const std::size_t second = text.find(marker, first + marker.size());
    if (second == std::string::npos) return log;
    log.marked = true;

    const std::vector<std::string> chunks =
        UTIL::split_nonempty(UTIL::trim(std::string_view(text).substr(second + marker.size())), ';');
    // With any other number of chunks a summary could not be tied to its element, so the times
    // stay empty; messages are still read.
    if (chunks.size() == k) {
        log.times.reserve(k);
        for (const std::string& chunk : chunks) log.times.push_back(summary_times(chunk));
    }

    const std::string listing =
        UTIL::trim(std::string_view(text).substr(first + marker.size(), second - first - marker.size()));
    std::vector<std::size_t> starts;
    for (std::size_t m = 0; m < k; ++m) {
        // The first key has no newline because the listing was trimmed; the later ones must start
        // a line. A missing key returns with all messages empty but keeps the times.
        const std::string key = UTIL::concat(m == 0 ? "" : "\n", TEXT::log_element_source, std::to_string(m), "] {");
        const std::size_t at = listing.find(key);
        if (at == std::string::npos) return log;
        starts.push_back(at);
    }
    for (std::size_t m = 0; m < k; ++m) {
        const std::size_t end = m + 1 < k ? starts[m + 1] : listing.size();
        // The keys are searched independently, so a start may lie before its predecessor; the
        // length below would then wrap around.
        if (end < starts[m]) continue;
        const std::string block = UTIL::trim(std::string_view(listing).substr(starts[m], end - starts[m]));
        const std::size_t at = block.find(TEXT::log_message_mark);
        if (at != std::string::npos) log.messages[m] = UTIL::trim(std::string_view(block).substr(at));
    }
    return log;
}

std::string terminated_line(int signal) {
    return UTIL::concat(TEXT::kernel_terminated, std::to_string(signal), TEXT::kernel_terminated_close);
}

BatchOutcome run_batches(const std::vector<ParallelElement>& elements, const InvocationGroups& groups, bool use_prefix,
                         int mode, std::vector<std::string>& messages) {
    BatchOutcome outcome;
    outcome.results.resize(elements.size());
    ccpp_file_path = use_prefix ? UTIL::concat(workspace_directory, TEXT::ccpp_out_file) : std::string();

    WorkerTable table;
    table.reset(static_cast<std::int32_t>(groups.size()));
    if (!ccpp_file_path.empty()) table.extra_arguments = {std::string(TEXT::ccpp_word), ccpp_file_path};
    table.worker_function = batch_worker;
    for (std::size_t b = 0; b < groups.size(); ++b) {
        const std::string index = int_to_text(static_cast<std::int32_t>(b));
        table.input_paths[b] = UTIL::concat(workspace_directory, TEXT::batch_in_file, index);
        table.output_paths[b] = UTIL::concat(workspace_directory, TEXT::batch_out_file, index);
    }
    // These callbacks hold references to locals of this function, so the scheduler has to be done
    // with them before it returns.
    table.prepare_slot = [&table, &elements, &groups, mode](std::int32_t slot) {
        const auto b = static_cast<std::size_t>(slot);
        UTIL::write_text_file(group_assembly_file(elements, groups[b], mode), table.input_paths[b]);
    };
    // The output is emptied so that no result of an earlier run survives,
    // by a helper thread ahead of the slot's start where it can.
    ResultFileEmptying emptying(table.output_paths, table.has_work);
    table.start_slot = [&emptying](std::int32_t slot) { emptying.ensure_empty(slot); };
    // Each result file is read by its worker as soon as its kernel has ended.
    std::vector<ResultList> results(groups.size());
    table.finish_slot = [&table, &results](std::int32_t slot) {
        results[static_cast<std::size_t>(slot)] = read_result_file(table.output_paths[static_cast<std::size_t>(slot)]);
    };
    schedule_workers(table);

    for (std::size_t b = 0; b < groups.size(); ++b) {
        const std::vector<std::int32_t>& group = groups[b];
        const std::size_t k = group.size();
        ResultList& read = results[b];
        // Results are matched by position, which holds only when the file has exactly k entries.
        // For group {4, 7}, read[1] goes to outcome.results[7]; with a different count the whole
        // group stays null.
        if (read.size() == k) {
            for (std::size_t m = 0; m < k; ++m) {
                const auto e = static_cast<std::size_t>(group[m]);
                if (elements[e].source.empty() || read[m] == nullptr) continue;
                read[m]->name = elements[e].name;
                read[m]->source = elements[e].source;
                outcome.results[e] = std::move(read[m]);
            }
        }
        const GroupLog log = parse_group_log(table.outputs[b], k);
        for (std::size_t m = 0; m < log.times.size(); ++m) {
            const ElementTimes& t = log.times[m];
            ResultEntity* entity = outcome.results[static_cast<std::size_t>(group[m])].get();
            // The four times are taken together or not at all; one unread field leaves the
            // entity's times as the reader set them.
            if (entity == nullptr || t.total_ms < 0 || t.assemble_ms < 0 || t.optimise_ms < 0 || t.interop_ms < 0)
                continue;
            entity->core_ms = t.assemble_ms;
            entity->post_ms = t.optimise_ms;
            entity->read_ms = t.interop_ms;
            entity->total_ms = t.total_ms;
        }
        for (std::size_t m = 0; m < k; ++m) {
            const auto e = static_cast<std::size_t>(group[m]);
            if (e >= messages.size()) continue;
            if (!log.messages[m].empty()) messages[e] = log.messages[m];
            // One kernel served the whole group, so its termination is reported on each member,
            // below any message the member already has.
            if (table.signals[b] != 0)
                messages[e] = messages[e].empty() ? terminated_line(table.signals[b])
                                                  : UTIL::concat(messages[e], "\n", terminated_line(table.signals[b]));
        }
        if (table.signals[b] != 0) outcome.child_killed = true;
    }
    table.clear();
    ccpp_file_path.clear();
    return outcome;
}

}  // namespace PAR
