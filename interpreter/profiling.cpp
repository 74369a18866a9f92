/*
 * Measures where run time goes and writes it as text to a process-wide log. Callers report a
 * finished call directly or bracket it with enter and leave, and both ways end in the shared
 * counters. Statement and step lines go to the log as they occur, while the counters are turned
 * into text only by the summary. Profiling is off until enable is called, and restart begins a new
 * measurement with an empty log and zeroed totals.
 */
#include "interpreter/profiling.h"

#include <chrono>

#include "vocabulary/keyword_ids.h"

std::uint8_t profiling_enabled = 0;
// Starts as the inverse of profiling_enabled, and enable changes both together; code that sets one
// must set the other.
std::uint8_t profiling_disabled = 1;
std::uint8_t post_stage_active = 0;
ProfileCounters profile_counters;
std::int64_t profile_step_start = 0;

namespace PROFILE {

namespace {

// Points into the global counters, so one piece of timing code serves the categories and its
// writes land in the current profile.
struct CategorySlot {
    std::int64_t* time;
    std::int64_t* count;
    std::int32_t* depth;  // null for categories counted on every call
    std::int64_t* outer_start;
};

CategorySlot slot_of(ProfileCategory category) {
    ProfileCounters& c = profile_counters;
    switch (category) {
        case ProfileCategory::GEOM:
            // The null depth makes enter and leave do nothing for this category, so its calls have
            // to be reported through add.
            return {&c.geom_time, &c.geom_count, nullptr, nullptr};
        case ProfileCategory::TFORM:
            return {&c.tform_time, &c.tform_count, &c.tform_depth, &c.tform_outer_start};
        case ProfileCategory::CSG:
            return {&c.csg_time, &c.csg_count, nullptr, nullptr};
        case ProfileCategory::ITER:
            return {&c.iter_time, &c.iter_count, &c.iter_depth, &c.iter_outer_start};
        case ProfileCategory::UTIL:
            break;
    }
    // UTIL is returned after the switch, which also gives any value outside the enumeration a
    // valid slot.
    return {&c.util_time, &c.util_count, &c.util_depth, &c.util_outer_start};
}

// Unsigned decimal text of an elapsed time (a clock difference that is
// written as an unsigned value).
std::string elapsed_text(std::int64_t elapsed) { return std::to_string(static_cast<std::uint64_t>(elapsed)); }

}  // namespace

std::int64_t now_ns() {
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(since).count();
    // The unit is nanoseconds but the resolution is one microsecond: 1234567 ns is cut to 1234 and
    // returned as 1234000.
    return static_cast<std::int64_t>(micros) * 1000;
}

void enable() {
    profiling_enabled = 1;
    profiling_disabled = 0;
}

void add(ProfileCategory category, std::int64_t elapsed) {
    CategorySlot s = slot_of(category);
    *s.time += elapsed;
    *s.count += 1;
}

void enter(ProfileCategory category) {
    CategorySlot s = slot_of(category);
    if (s.depth == nullptr) return;
    // Only the outermost entry sets the start. With entries at 1000 and 3000 and exits at 5000 and
    // 9000, the category gains 8000 and a count of one.
    if (*s.depth == 0) *s.outer_start = now_ns();
    *s.depth += 1;
}

void leave(ProfileCategory category) {
    CategorySlot s = slot_of(category);
    // A leave without a matching enter is ignored, which keeps the depth from going negative.
    if (s.depth == nullptr || *s.depth <= 0) return;
    *s.depth -= 1;
    if (*s.depth == 0) add(category, now_ns() - *s.outer_start);
}

void clear_log() {
    profile_log.str(std::string());
    // Replacing the text does not reset the stream's error state; without this a failed stream
    // would drop later lines.
    profile_log.clear();
}

std::string log_text() { return profile_log.str(); }

void restart() {
    clear_log();
    // Depths and outer starts are left alone, so a call that is open across a restart still finds
    // its matching leave.
    ProfileCounters& c = profile_counters;
    c.geom_time = c.geom_count = 0;
    c.tform_time = c.tform_count = 0;
    c.csg_time = c.csg_count = 0;
    c.iter_time = c.iter_count = 0;
    c.util_time = c.util_count = 0;
    c.misc = 0;
    c.start = now_ns();
    // CORE reads 0 until core_end is moved past the start.
    c.core_end = c.start;
}

void append_statement_line(std::int64_t elapsed) { profile_log << elapsed_text(elapsed) << '\n'; }

void append_step_line(std::int64_t elapsed, const std::string& label) {
    profile_log << elapsed_text(elapsed) << '|' << label << '\n';
}

void begin_step(const std::string& label) {
    if (profiling_enabled == 0) return;
    // Label and start are single globals, so steps cannot nest: a second begin overwrites the
    // first.
    profile_step_label = label;
    profile_step_start = now_ns();
}

void end_step() {
    if (profiling_enabled == 0) return;
    // The start is overwritten with the elapsed time, so each end_step needs its own begin_step.
    profile_step_start = now_ns() - profile_step_start;
    append_step_line(profile_step_start, profile_step_label);
}

ProfileCategory category_of_keyword(int keyword_id) {
    // The test relies on the instancing keywords having consecutive ids; an id added between the
    // two bounds would count as ITER.
    return (keyword_id >= KW::ID_AUTO_LINEAR && keyword_id <= KW::ID_VECTOR_BUTTERFLY) ? ProfileCategory::ITER
                                                                                       : ProfileCategory::UTIL;
}

}  // namespace PROFILE

namespace DRIVER {

std::string profile_summary() {
    if (profiling_enabled == 0) return std::string();
    ProfileCounters& c = profile_counters;
    // One clock reading serves all lines, so the total equals CORE plus POST.
    const std::int64_t now = PROFILE::now_ns();
    // What the categories leave of the core time: 10000 with 3000 in GEOM and 2000 in CSG gives
    // 5000. Time counted in two categories is subtracted twice.
    c.misc = (c.core_end - c.start) - c.geom_time - c.tform_time - c.csg_time - c.iter_time - c.util_time;
    auto line = [](const char* label, std::int64_t value) { profile_log << label << value << '\n'; };
    auto pair = [](const char* label, std::int64_t time, std::int64_t count) {
        profile_log << label << time << ':' << count << '\n';
    };
    line("*:", now - c.start);
    line("CORE:", c.core_end - c.start);
    line("POST:", now - c.core_end);
    pair("GEOM:", c.geom_time, c.geom_count);
    pair("TFORM:", c.tform_time, c.tform_count);
    pair("CSG:", c.csg_time, c.csg_count);
    pair("ITER:", c.iter_time, c.iter_count);
    pair("UTIL:", c.util_time, c.util_count);
    pair("MISC:", c.misc, 0);
    line("PEAK:", 0);
    line("END:", 0);
    line("TEMP:", 0);
    line("OVER:", 0);
    line("IIRR:", 0);
    // The log is not emptied, so a second call returns the first summary as well, followed by a
    // new one.
    return PROFILE::log_text();
}

}  // namespace DRIVER
