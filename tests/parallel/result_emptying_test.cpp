// The emptying of an assembly run's result files ahead of their kernels:
// every file of a slot with work is empty when its worker goes on, files of
// slots without work are left alone, and a file is never emptied again once
// its worker went on (a kernel's fresh result would be lost).
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "core/util.h"
#include "parallel/result_emptying.h"
#include "support/scratch_dir.h"

namespace {

using PAR::ResultFileEmptying;

const std::string stale = std::string(100000, 'x');

std::vector<std::string> stale_files(const TESTSUPPORT::ScratchDir& dir, std::size_t count) {
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < count; ++i) paths.push_back(dir.write("out_" + std::to_string(i), stale));
    return paths;
}

TEST(ResultFileEmptying, EmptiesTheFilesOfSlotsWithWorkOnly) {
    struct Case {
        const char* name;
        std::vector<char> has_work;
        std::vector<std::int32_t> worker_slots;  // slots whose worker asks before the end
    };
    const std::vector<Case> cases = {
        {"every slot, no worker asks", {1, 1, 1, 1, 1}, {}},
        {"every slot, every worker asks", {1, 1, 1}, {0, 1, 2}},
        {"gaps in the work", {0, 1, 0, 1}, {1, 3}},
        {"one slot", {1}, {0}},
        {"no work at all", {0, 0}, {}},
        {"no slots", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TESTSUPPORT::ScratchDir dir("kethp_emptying");
        const std::vector<std::string> paths = stale_files(dir, c.has_work.size());
        {
            ResultFileEmptying emptying(paths, c.has_work);
            for (std::int32_t slot : c.worker_slots) {
                emptying.ensure_empty(slot);
                EXPECT_EQ(UTIL::read_text_file(paths[static_cast<std::size_t>(slot)]), "") << slot;
            }
            emptying.ensure_empty(-1);  // out of range: nothing happens
            emptying.ensure_empty(static_cast<std::int32_t>(paths.size()));
        }
        for (std::size_t i = 0; i < paths.size(); ++i)
            EXPECT_EQ(UTIL::read_text_file(paths[i]), c.has_work[i] ? "" : stale) << i;
    }
}

// Workers write their results (as the kernels do) right after their slot
// was made empty, while the helper is still going through the later slots:
// every result must survive the helper.
TEST(ResultFileEmptying, NeverEmptiesAFileAfterItsWorkerWentOn) {
    constexpr std::size_t slots = 48;
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        TESTSUPPORT::ScratchDir dir("kethp_emptying_race");
        const std::vector<std::string> paths = stale_files(dir, slots);
        {
            ResultFileEmptying emptying(paths, std::vector<char>(slots, 1));
            std::vector<std::thread> workers;
            for (std::size_t w = 0; w < 4; ++w) {
                // Worker w takes the slots w, w + 4, ... from the last one down,
                // so some meet the helper on its way up.
                workers.emplace_back([&emptying, &paths, w] {
                    for (std::size_t k = slots; k-- > 0;) {
                        if (k % 4 != w) continue;
                        emptying.ensure_empty(static_cast<std::int32_t>(k));
                        UTIL::write_text_file("result " + std::to_string(k), paths[k]);
                    }
                });
            }
            for (std::thread& worker : workers) worker.join();
        }
        for (std::size_t k = 0; k < slots; ++k) EXPECT_EQ(UTIL::read_text_file(paths[k]), "result " + std::to_string(k));
    }
}

}  // namespace
