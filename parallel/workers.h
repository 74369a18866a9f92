// Worker threads of an assembly run: one slot per element (or per group),
// each worker claims the first free slot with work, runs one kernel child
// for it and publishes its times and captured text there. The main thread
// starts the workers one after another, never more than core_limit counted
// active, and joins them all.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace PAR {

inline constexpr std::int32_t SLOT_FREE = 0;
inline constexpr std::int32_t SLOT_CLAIMED = 1;
inline constexpr std::int32_t SLOT_DONE = 2;
inline constexpr std::int32_t SLOT_REAPED = 3;

struct WorkerTable;
// A worker body returns the slot it claimed, -1 when it found none.
using WorkerBody = std::function<std::int32_t(WorkerTable&)>;

// The shared record of one run. The main thread fills every list before
// the first worker starts; a worker writes only the results of the slot it
// claimed and then marks it done (release); the main thread reads statuses
// (acquire) and reads results only after the joins.
struct WorkerTable {
    std::int32_t slot_count = 0;
    std::unique_ptr<std::atomic<std::int32_t>[]> slot_status;
    std::vector<char> has_work;
    std::vector<std::string> input_paths;
    std::vector<std::string> output_paths;
    // Words after the two paths on every kernel command line of the run
    // ("-ccpp" and the prefix file, or none).
    std::vector<std::string> extra_arguments;
    // Results of each slot.
    std::vector<std::int64_t> start_ms;
    std::vector<std::int64_t> end_ms;
    std::vector<std::string> outputs;
    std::vector<int> signals;  // signal that ended the slot's kernel, 0 when none
    // Workers started and not yet reaped; changed by the main thread only.
    std::int32_t active_count = 0;
    WorkerBody worker_function;
    // Writes the input file of one slot; the main thread runs it for slot i
    // just before it may start slot i's worker, so a worker, which claims the
    // first free slot, never finds a slot unprepared. Empty: the path wrote
    // every file beforehand.
    std::function<void(std::int32_t)> prepare_slot;
    // Runs on the worker for the slot it claimed just before the slot's
    // kernel starts; the paths make sure there that the slot's result file is
    // empty (a helper thread empties the files ahead, ResultFileEmptying).
    // Emptying a file of megabytes that an earlier run left takes
    // milliseconds, which on the main thread would delay every later start.
    // Empty: nothing to do.
    std::function<void(std::int32_t)> start_slot;
    // Runs on the worker for the slot it claimed once the slot's kernel has
    // ended and the slot is marked done, so the next kernel may start
    // meanwhile; the path reads the slot's result file there while the other
    // kernels still run, instead of reading every file after the last one.
    // It writes only what belongs to its slot; the main thread reads that
    // after the joins. Empty: nothing to do.
    std::function<void(std::int32_t)> finish_slot;
    // How a worker thread is started; replaceable so that a refused thread
    // can be shown. The default starts a std::thread.
    std::function<std::thread(std::function<void()>)> start_thread;
    // Reaping passes run so far, and how many had run when each slot was
    // started (-1: not started on its own thread).
    std::int32_t reaping_passes = 0;
    std::vector<std::int32_t> started_after_reaps;
    // A worker that marks its slot done wakes the main thread through these
    // when it waits for a place under the core limit (mark_slot_done).
    std::mutex done_mutex;
    std::condition_variable done_signal;

    // Sizes every list for `count` slots, all free, every slot with work.
    void reset(std::int32_t count);
    // Clears every list and the worker function.
    void clear();
};

// The worker bodies: claim a slot, run the table's start_slot for it, run
// the kernel's assembly command on its paths, store the times, text and ending, mark it done, then run the
// table's finish_slot for it. The element
// worker claims only slots with work; the batch worker passes the table's
// extra arguments.
std::int32_t element_worker(WorkerTable& table);
std::int32_t batch_worker(WorkerTable& table);

// Marks the slot done (release) and wakes the main thread if it waits for a
// place: a worker's last change of its slot's status.
void mark_slot_done(WorkerTable& table, std::int32_t slot);

// The scheduling loop: prepares each slot's files, then starts one worker
// per slot with work, 5 ms apart, reaping finished slots while core_limit are
// counted active, then joins every worker. A reaping pass that finds no slot
// done is followed by a wait of at most 5 ms that ends as soon as a worker
// marks its slot done, so the next reaping pass comes right after it; a pass
// that reaps is followed by the full 5 ms. A slot's files are written while
// the workers before it run, so only the first slot's lie before the first
// kernel start. A thread the system refuses is run on the main thread.
void schedule_workers(WorkerTable& table);

// Wall-clock milliseconds since the clock's epoch.
std::int64_t wall_clock_ms();

}  // namespace PAR
