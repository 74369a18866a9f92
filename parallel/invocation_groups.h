// Invocation groups: elements gathered by a "N|" prefix on their names and
// assembled one kernel run per group, with the timings and per-element
// messages read back from the kernel's assembly log.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "parallel/decomposition.h"
#include "parallel/result_reader.h"

namespace PAR {

using InvocationGroups = std::vector<std::vector<std::int32_t>>;

// One group id per element (-1: in no group); group prefixes are removed
// from the names. Elements without a numbered prefix get ids above every
// numbered group, in element order.
std::vector<std::int32_t> assign_invocation_groups(std::vector<ParallelElement>& elements);

// The groups of the selected elements with an id, in ascending id order;
// none when the mask's length differs from the ids'.
InvocationGroups group_elements(const std::vector<std::int32_t>& ids, const std::vector<bool>& mask);

// Times of one element read from a group's log, -1 where they do not read.
struct ElementTimes {
    std::int64_t total_ms = -1;
    std::int64_t assemble_ms = -1;
    std::int64_t optimise_ms = -1;
    std::int64_t interop_ms = -1;
};

// What a group's assembly log says about its `k` elements: their times
// (empty unless the log has k well-formed summaries) and their messages
// (empty texts where none; all empty unless every element's listing line
// is found).
struct GroupLog {
    bool marked = false;  // the two element-count markers were found
    std::vector<ElementTimes> times;
    std::vector<std::string> messages;
};
GroupLog parse_group_log(std::string_view output, std::size_t k);

// The line that reports a kernel child ended by `signal`.
std::string terminated_line(int signal);

struct BatchOutcome {
    ResultList results;         // one per element, null where none was read
    bool child_killed = false;  // a group's kernel was ended by a signal
};

// Assembles the groups, one kernel run each, at most core_limit at a time;
// `elements` holds each element's name and assembly text. Messages of the
// kernel about an element replace its entry in `messages`.
BatchOutcome run_batches(const std::vector<ParallelElement>& elements, const InvocationGroups& groups, bool use_prefix,
                         int mode, std::vector<std::string>& messages);

}  // namespace PAR
