// Process-wide profiling state of the kernel: the switches, the profile log,
// the category counters and the summary. The statement runner, the built-in
// call sites of the expression evaluator and the post stages add to it.
#pragma once

#include <cstdint>
#include <string>

#include "vocabulary/globals.h"

// Profiling switches. `profiling_disabled` is always the negation of
// `profiling_enabled`; the built-in call paths test it.
extern std::uint8_t profiling_enabled;
extern std::uint8_t profiling_disabled;
// Set while the post stages of an interop element run, so that the statement
// run of a #POST body does not restart the profile.
extern std::uint8_t post_stage_active;

// The profile text (statement lines, step lines and summaries) is the
// start-up global `profile_log` (a string stream), and the label of the timed
// post step is `profile_step_label`; both are declared in vocabulary/globals.h.

// Categories whose calls are timed.
enum class ProfileCategory { GEOM, TFORM, CSG, ITER, UTIL };

// Accumulators of the current profile; all times in nanoseconds.
struct ProfileCounters {
    std::int64_t start = 0;
    std::int64_t core_end = 0;
    std::int64_t geom_time = 0, geom_count = 0;
    std::int64_t tform_time = 0, tform_count = 0;
    std::int64_t csg_time = 0, csg_count = 0;
    std::int64_t iter_time = 0, iter_count = 0;
    std::int64_t util_time = 0, util_count = 0;
    std::int64_t misc = 0;
    // Nesting depth and outermost start of the categories timed by the
    // outermost-call rule.
    std::int32_t iter_depth = 0, util_depth = 0, tform_depth = 0;
    std::int64_t iter_outer_start = 0, util_outer_start = 0, tform_outer_start = 0;
};
extern ProfileCounters profile_counters;

// Start time of the post directive or #POST step being timed; after the step
// it holds the step's elapsed time.
extern std::int64_t profile_step_start;

namespace PROFILE {

// Current clock reading: microseconds of a steady clock times 1000.
std::int64_t now_ns();

// Switches profiling on for the rest of the process.
void enable();

// Adds one call of `elapsed` nanoseconds to a category.
void add(ProfileCategory category, std::int64_t elapsed);

// Outermost-call rule (ITER, UTIL, TFORM): `enter` before the call, `leave`
// after it. Only the outermost call of a category adds its time and count.
void enter(ProfileCategory category);
void leave(ProfileCategory category);

// Resets the log and the accumulators and starts a new profile.
void restart();

// Empties the profile log.
void clear_log();

// The whole text of the profile log.
std::string log_text();

// Appends "<elapsed>\n" (a statement line) to the log.
void append_statement_line(std::int64_t elapsed);

// Appends "<elapsed>|<label>\n" (a step line) to the log.
void append_step_line(std::int64_t elapsed, const std::string& label);

// Starts and ends a timed post step (no effect when profiling is off).
void begin_step(const std::string& label);
void end_step();

// Category of a pre-fix utility or post-fix member keyword: ITER for the
// instancing keywords (ids 181 to 204), UTIL otherwise.
ProfileCategory category_of_keyword(int keyword_id);

}  // namespace PROFILE

namespace DRIVER {
// Appends the category summary to the profile log and returns the whole log;
// "" when profiling is off.
std::string profile_summary();
}  // namespace DRIVER
