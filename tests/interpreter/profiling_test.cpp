/*
 * Checks the profiler's log and its per-category counters, which are global and so outlive a
 * single test. A typical test switches profiling on, restarts the counters, charges time to
 * categories either directly or through enter and leave pairs, and then reads the summary. The
 * summary is appended to the same log that holds the statement lines, and the whole log is
 * returned. Because of this shared state the fixture empties the log and counters around each test
 * and puts the two on/off flags back.
 */
#include "interpreter/profiling.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/text_lines.h"

namespace {

// Value after "LABEL:" on a summary line.
std::string value_after(const std::string& line, const std::string& label) {
    // A wrong label is reported but does not stop the helper, so substr still runs; it throws if
    // the line is shorter than the label.
    EXPECT_EQ(line.rfind(label, 0), 0u) << line;
    return line.substr(label.size());
}

class ProfilingTest : public ::testing::Test {
protected:
    // Only the two flags are saved for later. Log and counters are wiped, so line counts and exact
    // log texts in the tests start from nothing.
    void SetUp() override {
        saved_enabled_ = profiling_enabled;
        saved_disabled_ = profiling_disabled;
        PROFILE::clear_log();
        profile_counters = ProfileCounters{};
    }
    void TearDown() override {
        profiling_enabled = saved_enabled_;
        profiling_disabled = saved_disabled_;
        // This flag is not saved in SetUp; it goes back to zero whatever it was before.
        post_stage_active = 0;
        PROFILE::clear_log();
        profile_counters = ProfileCounters{};
    }
    std::uint8_t saved_enabled_ = 0;
    std::uint8_t saved_disabled_ = 1;
};

TEST_F(ProfilingTest, SummaryIsEmptyWhenProfilingIsOff) {
    profiling_enabled = 0;
    profiling_disabled = 1;
    // Statement lines reach the log even with profiling off; only the summary depends on the
    // flags.
    PROFILE::append_statement_line(123);
    EXPECT_EQ(DRIVER::profile_summary(), "");
    EXPECT_EQ(PROFILE::log_text(), "123\n");
}

TEST_F(ProfilingTest, SummaryListsTheFourteenLinesInOrder) {
    PROFILE::enable();
    EXPECT_EQ(profiling_disabled, 0);
    PROFILE::restart();
    PROFILE::append_statement_line(5);
    PROFILE::append_statement_line(7);
    // Setting the end mark by hand fixes CORE at 10000, independent of the real clock, so the
    // values derived from it can be compared exactly.
    profile_counters.core_end = profile_counters.start + 10000;
    // add charges the time and counts one call, hence "3000:1" below.
    PROFILE::add(ProfileCategory::GEOM, 3000);
    PROFILE::add(ProfileCategory::CSG, 1000);
    const std::vector<std::string> lines =
        TESTSUPPORT::split_lines(DRIVER::profile_summary(), TESTSUPPORT::LastLine::must_end);
    // Two statement lines plus the fourteen summary lines.
    ASSERT_EQ(lines.size(), 16u);
    EXPECT_EQ(lines[0], "5");
    EXPECT_EQ(lines[1], "7");
    const std::vector<std::string> labels = {"*:",    "CORE:", "POST:", "GEOM:", "TFORM:", "CSG:",  "ITER:",
                                             "UTIL:", "MISC:", "PEAK:", "END:",  "TEMP:",  "OVER:", "IIRR:"};
    for (std::size_t i = 0; i < labels.size(); ++i) {
        EXPECT_EQ(lines[2 + i].rfind(labels[i], 0), 0u) << lines[2 + i];
    }
    EXPECT_EQ(value_after(lines[3], "CORE:"), "10000");
    EXPECT_EQ(value_after(lines[5], "GEOM:"), "3000:1");
    EXPECT_EQ(value_after(lines[6], "TFORM:"), "0:0");
    EXPECT_EQ(value_after(lines[7], "CSG:"), "1000:1");
    // MISC is the core time that no category claimed: 10000 - 3000 - 1000 = 6000.
    EXPECT_EQ(value_after(lines[10], "MISC:"), "6000:0");
    for (std::size_t i = 11; i < 16; ++i) EXPECT_EQ(lines[i].back(), '0');
    EXPECT_EQ(value_after(lines[11], "PEAK:"), "0");
}

TEST_F(ProfilingTest, SecondSummaryAppendsAgainWithAGrowingTotal) {
    PROFILE::enable();
    PROFILE::restart();
    const std::string first = DRIVER::profile_summary();
    const std::string second = DRIVER::profile_summary();
    ASSERT_EQ(second.rfind(first, 0), 0u);
    const std::vector<std::string> lines = TESTSUPPORT::split_lines(second, TESTSUPPORT::LastLine::must_end);
    // No statement lines were added, so the log is two blocks of fourteen, and the second total
    // sits at index 14.
    ASSERT_EQ(lines.size(), 28u);
    const long long total1 = std::stoll(value_after(lines[0], "*:"));
    const long long total2 = std::stoll(value_after(lines[14], "*:"));
    // Equality is allowed because both summaries can fall within one clock tick.
    EXPECT_GE(total2, total1);
}

// Only the outermost leave books a call. UTIL goes to depth 2, the first leave brings it to 1 with
// the count still 0, and the second brings it to 0 and the count to 1. Without this, nested time
// would be added twice.
TEST_F(ProfilingTest, NestedCallsOfOneCategoryCountOnce) {
    PROFILE::enable();
    PROFILE::restart();
    PROFILE::enter(ProfileCategory::UTIL);
    PROFILE::enter(ProfileCategory::UTIL);
    PROFILE::enter(ProfileCategory::ITER);  // another category nests independently
    PROFILE::leave(ProfileCategory::ITER);
    PROFILE::leave(ProfileCategory::UTIL);
    EXPECT_EQ(profile_counters.util_count, 0);
    PROFILE::leave(ProfileCategory::UTIL);
    EXPECT_EQ(profile_counters.util_count, 1);
    EXPECT_EQ(profile_counters.iter_count, 1);
    EXPECT_EQ(profile_counters.util_depth, 0);
    // The UTIL span encloses the ITER span, so it cannot be shorter.
    EXPECT_GE(profile_counters.util_time, profile_counters.iter_time);
    // An unbalanced leave changes nothing.
    PROFILE::leave(ProfileCategory::TFORM);
    EXPECT_EQ(profile_counters.tform_count, 0);
    EXPECT_EQ(profile_counters.tform_depth, 0);
}

// The four numbers lie just outside and just inside the two ends of the iteration keywords, so
// renumbering keywords shows up here.
TEST_F(ProfilingTest, InstancingKeywordsAreIterationCalls) {
    EXPECT_EQ(PROFILE::category_of_keyword(180), ProfileCategory::UTIL);
    EXPECT_EQ(PROFILE::category_of_keyword(181), ProfileCategory::ITER);
    EXPECT_EQ(PROFILE::category_of_keyword(204), ProfileCategory::ITER);
    EXPECT_EQ(PROFILE::category_of_keyword(205), ProfileCategory::UTIL);
}

TEST_F(ProfilingTest, StepLinesCarryTheLabel) {
    profiling_enabled = 0;
    PROFILE::begin_step("#RTJ");
    PROFILE::end_step();
    EXPECT_EQ(PROFILE::log_text(), "");
    PROFILE::enable();
    PROFILE::begin_step("#RTJ");
    PROFILE::end_step();
    const std::string log = PROFILE::log_text();
    const std::string expected_tail = "|#RTJ\n";
    // Stops the test before the unsigned subtractions below could wrap, and asks for at least one
    // character ahead of the label.
    ASSERT_GE(log.size(), expected_tail.size() + 1);
    EXPECT_EQ(log.substr(log.size() - expected_tail.size()), expected_tail);
    // Everything before the label is the step's start value alone, which also proves that the
    // earlier step, made with profiling off, left no line.
    EXPECT_EQ(log.substr(0, log.size() - expected_tail.size()), std::to_string(profile_step_start));
}

}  // namespace
