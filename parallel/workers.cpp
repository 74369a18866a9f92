#include "parallel/workers.h"

#include <chrono>
#include <cstdio>
#include <system_error>

#include "parallel/child_process.h"
#include "parallel/driver_globals.h"
#include "parallel/driver_texts.h"
#include "core/util.h"

namespace PAR {

namespace {

constexpr std::chrono::milliseconds poll_interval{5};

// Claims the first free slot (with work, when `needs_work`) by one
// compare-and-exchange; -1 when none is left.
std::int32_t claim_slot(WorkerTable& table, bool needs_work) {
    for (std::int32_t i = 0; i < table.slot_count; ++i) {
        if (needs_work && !table.has_work[static_cast<std::size_t>(i)]) continue;
        std::int32_t expected = SLOT_FREE;
        if (table.slot_status[i].compare_exchange_strong(expected, SLOT_CLAIMED, std::memory_order_acq_rel)) return i;
    }
    return -1;
}

std::int32_t run_slot(WorkerTable& table, bool needs_work, bool extra) {
    const std::int32_t claimed = claim_slot(table, needs_work);
    if (claimed < 0) {
        UTIL::print_line(TEXT::index_grab_issue);
        return -1;
    }
    const auto i = static_cast<std::size_t>(claimed);
    if (table.start_slot) table.start_slot(claimed);
    std::vector<std::string> arguments = {std::string(TEXT::parallel_word), std::string(TEXT::assemble_word),
                                          table.input_paths[i], table.output_paths[i]};
    if (extra) arguments.insert(arguments.end(), table.extra_arguments.begin(), table.extra_arguments.end());
    const std::int64_t start = wall_clock_ms();
    CapturedRun run = capture_run(kernel_path, arguments);
    const std::int64_t end = wall_clock_ms();
    table.start_ms[i] = start;
    table.end_ms[i] = end;
    table.outputs[i] = std::move(run.text);
    table.signals[i] = run.signal;
    mark_slot_done(table, claimed);
    if (table.finish_slot) table.finish_slot(claimed);
    return claimed;
}

// One reaping pass; the number of slots it reaped.
std::int32_t reap(WorkerTable& table) {
    ++table.reaping_passes;
    std::int32_t reaped = 0;
    for (std::int32_t j = 0; j < table.slot_count; ++j) {
        if (table.slot_status[j].load(std::memory_order_acquire) != SLOT_DONE) continue;
        if (table.has_work[static_cast<std::size_t>(j)]) --table.active_count;  // the slot's finish operation
        table.slot_status[j].store(SLOT_REAPED, std::memory_order_release);
        ++reaped;
    }
    return reaped;
}

bool any_slot_done(const WorkerTable& table) {
    for (std::int32_t j = 0; j < table.slot_count; ++j)
        if (table.slot_status[j].load(std::memory_order_acquire) == SLOT_DONE) return true;
    return false;
}

// Waits until some slot is done, for at most one poll interval: a body
// that marks its slot done without the signal is still found by the next
// pass, as before.
void wait_for_done_slot(WorkerTable& table) {
    std::unique_lock<std::mutex> lock(table.done_mutex);
    table.done_signal.wait_for(lock, poll_interval, [&table] { return any_slot_done(table); });
}

std::thread default_start(std::function<void()> body) { return std::thread(std::move(body)); }

}  // namespace

void WorkerTable::reset(std::int32_t count) {
    const auto n = static_cast<std::size_t>(count < 0 ? 0 : count);
    slot_count = static_cast<std::int32_t>(n);
    slot_status = std::make_unique<std::atomic<std::int32_t>[]>(n);
    for (std::size_t i = 0; i < n; ++i) slot_status[i].store(SLOT_FREE, std::memory_order_relaxed);
    has_work.assign(n, 1);
    input_paths.assign(n, {});
    output_paths.assign(n, {});
    start_ms.assign(n, 0);
    end_ms.assign(n, 0);
    outputs.assign(n, {});
    signals.assign(n, 0);
    started_after_reaps.assign(n, -1);
    active_count = 0;
    reaping_passes = 0;
}

void WorkerTable::clear() {
    reset(0);
    extra_arguments.clear();
    worker_function = nullptr;
    prepare_slot = nullptr;
    start_slot = nullptr;
    finish_slot = nullptr;
}

void mark_slot_done(WorkerTable& table, std::int32_t slot) {
    table.slot_status[slot].store(SLOT_DONE, std::memory_order_release);
    // Taking the lock between the store and the signal means that a main
    // thread which found no slot done is already waiting when it comes.
    { const std::lock_guard<std::mutex> lock(table.done_mutex); }
    table.done_signal.notify_one();
}

std::int32_t element_worker(WorkerTable& table) { return run_slot(table, true, false); }

std::int32_t batch_worker(WorkerTable& table) { return run_slot(table, false, true); }

std::int64_t wall_clock_ms() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

void schedule_workers(WorkerTable& table) {
    std::vector<std::thread> threads(static_cast<std::size_t>(table.slot_count));
    const auto start = table.start_thread ? table.start_thread : default_start;
    for (std::int32_t i = 0; i < table.slot_count; ++i) {
        const auto slot = static_cast<std::size_t>(i);
        if (table.prepare_slot) table.prepare_slot(i);
        while (table.active_count >= core_limit) {
            if (reap(table) > 0)
                std::this_thread::sleep_for(poll_interval);
            else
                wait_for_done_slot(table);
        }
        if (table.has_work[slot] && table.worker_function) {
            ++table.active_count;  // the slot's start operation
            try {
                threads[slot] = start([&table] { table.worker_function(table); });
                table.started_after_reaps[slot] = table.reaping_passes;
            } catch (const std::system_error&) {
                // No thread: undo the start and do the work here. The slot
                // that this body claims is marked reaped at once, so no
                // finish operation runs for it.
                --table.active_count;
                const std::int32_t claimed = table.worker_function(table);
                if (claimed >= 0) table.slot_status[claimed].store(SLOT_REAPED, std::memory_order_release);
            }
        }
        std::this_thread::sleep_for(poll_interval);
    }
    for (std::thread& thread : threads)
        if (thread.joinable()) thread.join();
}

}  // namespace PAR
