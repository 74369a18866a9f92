/*
 * Empties result files ahead of the workers that need them, with one atomic state per slot
 * deciding who does the work. The helper and ensure_empty both go through take_and_empty, where
 * the exchange from pending lets a single caller through. A worker that loses waits for the
 * signal, while the helper moves on to its next slot.
 */
#include "parallel/result_emptying.h"

#include <system_error>
#include <utility>

#include "core/util.h"

namespace PAR {

ResultFileEmptying::ResultFileEmptying(const std::vector<std::string>& paths, const std::vector<char>& has_work)
    : paths_(paths), states_(std::make_unique<std::atomic<int>[]>(paths.size())) {
    for (std::size_t i = 0; i < paths_.size(); ++i) states_[i].store(pending, std::memory_order_relaxed);
    try {
        // Started after the states are set, because the thread uses them at once. It works on its
        // own copy of has_work, so the caller's vector may go away.
        helper_ = std::thread([this, work = has_work] { run_helper(work); });
    } catch (const std::system_error&) {
        // No helper: each worker empties its own file.
    }
}

ResultFileEmptying::~ResultFileEmptying() {
    if (helper_.joinable()) helper_.join();
}

bool ResultFileEmptying::take_and_empty(std::size_t slot) {
    int expected = pending;
    if (!states_[slot].compare_exchange_strong(expected, emptying, std::memory_order_acq_rel)) return false;
    UTIL::write_text_file("", paths_[slot]);
    {
        // Stored under the lock, so a worker that found the file being
        // emptied is waiting when the signal comes.
        const std::lock_guard<std::mutex> lock(mutex_);
        states_[slot].store(emptied, std::memory_order_release);
    }
    emptied_signal_.notify_all();
    return true;
}

void ResultFileEmptying::run_helper(std::vector<char> has_work) {
    const std::size_t n = paths_.size();
    for (std::size_t k = 1; k <= n; ++k) {
        const std::size_t slot = k % n;  // 1, 2, ..., n - 1, then 0
        if (slot < has_work.size() && has_work[slot]) take_and_empty(slot);
    }
}

void ResultFileEmptying::ensure_empty(std::int32_t slot) {
    if (slot < 0 || static_cast<std::size_t>(slot) >= paths_.size()) return;
    const auto i = static_cast<std::size_t>(slot);
    if (take_and_empty(i)) return;
    std::unique_lock<std::mutex> lock(mutex_);
    // The state is tested before sleeping, so a signal sent before this lock was taken is not
    // missed.
    emptied_signal_.wait(lock, [this, i] { return states_[i].load(std::memory_order_acquire) == emptied; });
}

}  // namespace PAR
