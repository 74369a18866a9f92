// The scheduling loop of kethp's worker threads with bodies that run no
// kernel: the core limit, reaping, claiming and a refused thread; and the
// element workers with a stand-in kernel, each finishing its own slot.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "parallel/driver_globals.h"
#include "parallel/element_files.h"
#include "parallel/script_loop.h"
#include "parallel/workers.h"
#include "support/scratch_dir.h"

namespace {

using namespace PAR;

class Scheduler : public testing::Test {
protected:
    void TearDown() override {
        core_limit = default_core_limit;
        kernel_path = saved_kernel_path_;
    }
    const std::string saved_kernel_path_ = kernel_path;
};

// A body that claims like the real workers, stays a while and counts how
// many bodies run at once.
struct Counting {
    std::atomic<int> running{0};
    std::atomic<int> most{0};
    WorkerBody body(int stay_ms) {
        return [this, stay_ms](WorkerTable& table) -> std::int32_t {
            std::int32_t claimed = -1;
            for (std::int32_t i = 0; i < table.slot_count && claimed < 0; ++i) {
                std::int32_t expected = SLOT_FREE;
                if (table.has_work[static_cast<std::size_t>(i)] &&
                    table.slot_status[i].compare_exchange_strong(expected, SLOT_CLAIMED))
                    claimed = i;
            }
            if (claimed < 0) return -1;
            const int now = ++running;
            for (int seen = most.load(); now > seen && !most.compare_exchange_weak(seen, now);) {
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(stay_ms));
            --running;
            table.outputs[static_cast<std::size_t>(claimed)] = "ran";
            table.slot_status[claimed].store(SLOT_DONE, std::memory_order_release);
            return claimed;
        };
    }
};

TEST_F(Scheduler, CoreLimitTwoOverFiveSlots) {
    core_limit = 2;
    Counting counting;
    WorkerTable table;
    table.reset(5);
    table.worker_function = counting.body(20);
    schedule_workers(table);
    EXPECT_LE(counting.most.load(), 2);
    EXPECT_EQ(table.started_after_reaps[0], 0);
    EXPECT_EQ(table.started_after_reaps[1], 0);
    // The third worker starts only after a reaping pass.
    EXPECT_GE(table.started_after_reaps[2], 1);
    for (std::int32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(table.outputs[static_cast<std::size_t>(i)], "ran");
        const std::int32_t status = table.slot_status[i].load();
        EXPECT_TRUE(status == SLOT_DONE || status == SLOT_REAPED) << i;
    }
    // No reaping follows the last start, and the first slot was reaped to make room.
    EXPECT_EQ(table.slot_status[4].load(), SLOT_DONE);
    EXPECT_EQ(table.slot_status[0].load(), SLOT_REAPED);
}

// Each slot is prepared (its files written) by the main thread before any
// worker can claim it, while the workers of earlier slots may be running.
TEST_F(Scheduler, EverySlotIsPreparedBeforeItIsClaimed) {
    core_limit = 2;
    WorkerTable table;
    table.reset(6);
    table.has_work = {1, 0, 1, 1, 1, 1};
    std::vector<std::atomic<int>> prepared(6);
    std::atomic<int> unprepared_claims{0};
    std::atomic<int> reaps_before_last_prepare{0};
    table.prepare_slot = [&](std::int32_t slot) {
        if (slot == 5) reaps_before_last_prepare = table.reaping_passes;
        prepared[static_cast<std::size_t>(slot)] = 1;
    };
    Counting counting;
    const WorkerBody inner = counting.body(15);
    std::atomic<int> checked{0};
    table.worker_function = [&](WorkerTable& t) -> std::int32_t {
        // The slot this worker will claim: the first free one with work.
        for (std::int32_t i = 0; i < t.slot_count; ++i) {
            if (!t.has_work[static_cast<std::size_t>(i)] || t.slot_status[i].load() != SLOT_FREE) continue;
            if (prepared[static_cast<std::size_t>(i)] == 0) ++unprepared_claims;
            break;
        }
        ++checked;
        return inner(t);
    };
    // Each start waits until its worker has looked at its slot, so a slot
    // prepared only after the start would be seen unprepared.
    table.start_thread = [&checked](std::function<void()> body) -> std::thread {
        const int before = checked.load();
        std::thread thread(std::move(body));
        while (checked.load() == before) std::this_thread::yield();
        return thread;
    };
    schedule_workers(table);
    EXPECT_EQ(unprepared_claims.load(), 0);
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(prepared[i].load(), 1) << i;
    EXPECT_LE(counting.most.load(), 2);
    // The last slot was prepared while earlier workers ran, after reaping passes.
    EXPECT_GE(reaps_before_last_prepare.load(), 1);
    EXPECT_FALSE(table.prepare_slot == nullptr);
    table.clear();
    EXPECT_TRUE(table.prepare_slot == nullptr);
}

TEST_F(Scheduler, SlotsWithoutWorkAreNeverClaimed) {
    Counting counting;
    WorkerTable table;
    table.reset(4);
    table.has_work = {0, 0, 1, 1};
    table.worker_function = counting.body(1);
    schedule_workers(table);
    EXPECT_EQ(table.slot_status[0].load(), SLOT_FREE);
    EXPECT_EQ(table.slot_status[1].load(), SLOT_FREE);
    EXPECT_EQ(table.outputs[2], "ran");
    EXPECT_EQ(table.outputs[3], "ran");
    EXPECT_EQ(table.active_count, 2);  // nothing reaped: the limit was never reached

    WorkerTable none;
    none.reset(0);
    none.worker_function = counting.body(1);
    schedule_workers(none);
    EXPECT_EQ(none.active_count, 0);
}

TEST_F(Scheduler, ARefusedThreadRunsItsSlotOnTheMainThread) {
    Counting counting;
    WorkerTable table;
    table.reset(3);
    table.worker_function = counting.body(1);
    int refused = 0;
    table.start_thread = [&refused](std::function<void()> body) -> std::thread {
        if (refused++ == 1) throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        return std::thread(std::move(body));
    };
    schedule_workers(table);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(table.outputs[i], "ran") << i;
    EXPECT_EQ(table.started_after_reaps[1], -1);
    EXPECT_EQ(table.active_count, 2);  // the refused start was undone
}

// Each slot's finish step (where kethp reads the slot's result file) runs
// once, on the worker of that slot, after its kernel has ended and the slot
// is marked done, and before the kernels of later slots end: the reads
// overlap the kernels still running instead of following the last one.
TEST_F(Scheduler, EachWorkerFinishesItsSlotOnceItsKernelHasEnded) {
    namespace fs = std::filesystem;
    TESTSUPPORT::ScratchDir dir("kethp_finish");
    kernel_path = dir.file("keth");
    fs::copy_file(FAKE_KETH_BINARY, kernel_path);
    core_limit = 2;
    WorkerTable table;
    table.reset(5);
    table.has_work = {1, 1, 0, 1, 1};
    table.worker_function = element_worker;
    for (std::size_t i = 0; i < 5; ++i) {
        table.input_paths[i] =
            dir.write("in_" + std::to_string(i), element_assembly_file("SLEEP:60;", MESH_MODE_OPTIMAL));
        table.output_paths[i] = dir.file("out_" + std::to_string(i));
    }
    struct Finish {
        int calls = 0;
        std::int32_t status = SLOT_FREE;
        bool kernel_text = false;
        std::uintmax_t result_bytes = 0;
        bool on_main_thread = true;
        std::int64_t at_ms = 0;
    };
    std::vector<Finish> finishes(5);  // each written only by its slot's worker
    const std::thread::id main_thread = std::this_thread::get_id();
    table.finish_slot = [&](std::int32_t slot) {
        Finish& f = finishes[static_cast<std::size_t>(slot)];
        ++f.calls;
        f.status = table.slot_status[slot].load(std::memory_order_acquire);
        f.kernel_text = table.outputs[static_cast<std::size_t>(slot)].find("parallel_assemble...") != std::string::npos;
        std::error_code error;
        f.result_bytes = fs::file_size(table.output_paths[static_cast<std::size_t>(slot)], error);
        f.on_main_thread = std::this_thread::get_id() == main_thread;
        f.at_ms = wall_clock_ms();
    };
    schedule_workers(table);
    for (std::size_t i : {0u, 1u, 3u, 4u}) {
        const Finish& f = finishes[i];
        EXPECT_EQ(f.calls, 1) << i;
        EXPECT_TRUE(f.status == SLOT_DONE || f.status == SLOT_REAPED) << i;
        EXPECT_TRUE(f.kernel_text) << i;
        EXPECT_GT(f.result_bytes, 0u) << i;
        EXPECT_FALSE(f.on_main_thread) << i;
        EXPECT_GE(f.at_ms, table.end_ms[i]) << i;
    }
    EXPECT_EQ(finishes[2].calls, 0);
    // The first slot was finished while the last slot's kernel still ran.
    EXPECT_LT(finishes[0].at_ms, table.end_ms[4]);
}

}  // namespace
