// Child processes of kethp: captured output arrives whole and in order,
// failures to start give the documented results, no descriptor is left
// behind, and concurrent captures do not wait for each other's children.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <latch>
#include <string>
#include <vector>

#include "child_output_patterns.h"
#include "parallel/child_process.h"

namespace {

const std::string kFake = FAKE_KETH_BINARY;

std::size_t open_descriptor_count() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
    return count;
}

TEST(KethpChildProcess, CaptureKeepsEveryByteInOrder) {
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        std::string expected;
    };
    const Case cases[] = {
        {"a 3000-byte line and text after the last newline", {"@line", "3000"}, PARTEST::long_line(3000)},
        {"1 MB of output and error interleaved", {"@mixed", "1048576"}, PARTEST::interleaved_text(1048576)},
        {"NUL bytes", {"@nul"}, PARTEST::nul_text},
        {"no output", {"@exit", "0"}, ""},
    };
    for (const Case& c : cases) {
        const std::string captured = PAR::run_and_capture(kFake, c.arguments);
        EXPECT_EQ(captured.size(), c.expected.size()) << c.name;
        EXPECT_TRUE(captured == c.expected) << c.name;
    }
}

TEST(KethpChildProcess, AMissingProgramGivesEmptyTextAndStillCountsAsStarted) {
    const std::string missing = "/nonexistent/keth-forge/keth";
    EXPECT_EQ(PAR::run_and_capture(missing, {"-test"}), "");
    EXPECT_TRUE(PAR::spawn(missing, {"-test"}, false));
    EXPECT_EQ(PAR::run_child(missing, {}, false), 127);
    EXPECT_EQ(PAR::run_child("keth-forge-no-such-program", {}, true), 127);
}

TEST(KethpChildProcess, RunChildReportsTheExitStatus) {
    EXPECT_EQ(PAR::run_child(kFake, {"@exit", "0"}, false), 0);
    EXPECT_EQ(PAR::run_child(kFake, {"@exit", "3"}, false), 3);
    // A program found along PATH (the driver itself never searches for the kernel).
    EXPECT_EQ(PAR::run_child("true", {}, true), 0);
    EXPECT_EQ(PAR::run_child("false", {}, true), 1);
}

TEST(KethpChildProcess, ManyRunsLeaveNoDescriptorOpen) {
    const std::size_t before = open_descriptor_count();
    // Every tenth run starts a real child; the others fail at exec, which
    // takes the same pipe and descriptor path at a fraction of the cost.
    for (int i = 0; i < 1000; ++i) {
        if (i % 10 == 0)
            ASSERT_EQ(PAR::run_and_capture(kFake, {"@nul"}).size(), PARTEST::nul_text.size());
        else
            ASSERT_EQ(PAR::run_and_capture("/nonexistent/keth", {}), "");
    }
    EXPECT_EQ(open_descriptor_count(), before);
}

// Eight captures start together, one of a short child and seven of children
// that wait for a file which the test creates only after the short capture
// has returned. Forks from concurrent threads overlap: had a sibling kept the
// short capture's write end, that capture would return only once the
// siblings were released. A few rounds, as the overlap is a matter of timing.
TEST(KethpChildProcess, ConcurrentCapturesReturnWhenTheirOwnChildEnds) {
    for (int round = 0; round < 3; ++round) {
        const std::filesystem::path release =
            std::filesystem::temp_directory_path() /
            ("kethp_release_" + std::to_string(getpid()) + "_" + std::to_string(round));
        std::filesystem::remove(release);
        std::latch start(8);
        const auto capture = [&](std::vector<std::string> arguments) {
            start.arrive_and_wait();
            return PAR::run_and_capture(kFake, arguments);
        };
        std::vector<std::future<std::string>> waiting;
        for (int i = 0; i < 7; ++i)
            waiting.push_back(std::async(std::launch::async, capture, std::vector<std::string>{"@wait", release}));
        auto short_run = std::async(std::launch::async, capture, std::vector<std::string>{"@sleep", "100"});
        const bool returned_alone = short_run.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
        const bool siblings_still_waiting =
            waiting.front().wait_for(std::chrono::seconds(0)) != std::future_status::ready;
        std::ofstream(release) << "go";
        EXPECT_TRUE(returned_alone) << round;
        EXPECT_TRUE(siblings_still_waiting) << round;
        EXPECT_EQ(short_run.get(), "slept\n");
        for (auto& run : waiting) EXPECT_EQ(run.get(), "released\n");
        std::filesystem::remove(release);
    }
}

}  // namespace
