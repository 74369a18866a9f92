// Emptying of an assembly run's result files ahead of their kernels. A
// result file left by an earlier run holds megabytes, and emptying it gives
// its blocks and cached pages back to the system, which takes milliseconds.
// A helper thread empties the files of the later slots while the first
// kernels run, so that a worker finds its slot's file already empty when its
// kernel is due; a worker whose file the helper has not reached empties it
// itself. Either way every file is empty before its kernel starts, and never
// emptied after that.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace PAR {

class ResultFileEmptying {
public:
    // Starts the helper on the files of the slots that have work (slot 1
    // onwards, then slot 0, whose worker starts at once and empties its own).
    // Without a helper thread (refused by the system) every worker empties
    // its own file.
    ResultFileEmptying(const std::vector<std::string>& paths, const std::vector<char>& has_work);
    // Waits for the helper.
    ~ResultFileEmptying();
    ResultFileEmptying(const ResultFileEmptying&) = delete;
    ResultFileEmptying& operator=(const ResultFileEmptying&) = delete;

    // Returns once `slot`'s file is empty: empties it here unless the helper
    // has emptied it or is emptying it (then waits for the helper).
    void ensure_empty(std::int32_t slot);

    // Whether the helper thread runs.
    bool has_helper() const { return helper_.joinable(); }

private:
    enum : int { pending = 0, emptying = 1, emptied = 2 };
    // Empties the file when this caller is the first to take it; true then.
    bool take_and_empty(std::size_t slot);
    void run_helper(std::vector<char> has_work);

    std::vector<std::string> paths_;
    std::unique_ptr<std::atomic<int>[]> states_;
    std::mutex mutex_;
    std::condition_variable emptied_signal_;
    std::thread helper_;
};

}  // namespace PAR
