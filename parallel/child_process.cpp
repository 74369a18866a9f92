#include "parallel/child_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "parallel/driver_globals.h"

namespace PAR {

namespace {

// The argument vector of a child, laid out before fork: the child only reads
// it, so nothing is allocated between fork and exec.
class ArgumentVector {
public:
    ArgumentVector(const std::string& program, const std::vector<std::string>& arguments) {
        words_.reserve(arguments.size() + 1);
        words_.push_back(program);
        words_.insert(words_.end(), arguments.begin(), arguments.end());
        pointers_.reserve(words_.size() + 1);
        for (std::string& word : words_) pointers_.push_back(word.data());
        pointers_.push_back(nullptr);
    }
    const char* path() const { return words_.front().c_str(); }
    char* const* argv() { return pointers_.data(); }

private:
    std::vector<std::string> words_;
    std::vector<char*> pointers_;
};

// Waits for the child by its id, through interrupted calls; its raw wait
// status, or -1 when the wait failed.
int wait_status(pid_t pid) {
    int status = 0;
    pid_t got = -1;
    do {
        got = waitpid(pid, &status, 0);
    } while (got < 0 && errno == EINTR);
    return got == pid ? status : -1;
}

// Its exit status or no_exit_status.
int wait_for(pid_t pid) {
    const int status = wait_status(pid);
    if (status == -1 || !WIFEXITED(status)) return no_exit_status;
    return WEXITSTATUS(status);
}

// On Linux the descriptor is released even when close reports EINTR, so it
// is never closed twice.
void close_descriptor(int fd) { (void)close(fd); }

bool forward(const std::vector<std::string>& arguments) { return run_child(kernel_path, arguments, false) == 0; }

// Capture texts beyond one huge page ask for huge pages: first touching tens
// of megabytes in small pages can cost more than reading them.
constexpr std::size_t huge_page_size = std::size_t{2} << 20;
constexpr std::size_t huge_text_capacity = 2 * huge_page_size;
constexpr std::size_t capture_buffer_size = 65536;

void advise_huge_pages(std::string& text) {
    const auto first = reinterpret_cast<std::uintptr_t>(text.data());
    const std::uintptr_t start = (first + huge_page_size - 1) & ~std::uintptr_t{huge_page_size - 1};
    const std::uintptr_t end = (first + text.capacity()) & ~std::uintptr_t{huge_page_size - 1};
    // Only a hint: the text works the same when it is refused.
    if (end > start) (void)madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
}

// Appends `size` bytes; a large text doubles its capacity into huge pages.
void append_bytes(std::string& text, const char* bytes, std::size_t size) {
    const std::size_t needed = text.size() + size;
    if (needed > text.capacity() && needed >= huge_page_size) {
        std::string larger;
        larger.reserve(std::max({text.capacity() * 2, needed, huge_text_capacity}));
        advise_huge_pages(larger);
        larger.append(text);
        text.swap(larger);
    }
    text.append(bytes, size);
}

// Status of a child whose program could not be started.
constexpr int exec_failure_status = 127;

// Spawn attributes and file actions, released on every path.
struct SpawnSetup {
    posix_spawn_file_actions_t actions{};
    bool has_actions = false;
    SpawnSetup() = default;
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
    ~SpawnSetup() {
        if (has_actions) posix_spawn_file_actions_destroy(&actions);
    }
};

// How a start ended: a child runs (`pid`), the program could not be
// started (a child that would have exited with status 127), or no child
// could be created at all.
enum class Started { child, not_startable, no_child };

// Starts the program without copying the driver: posix_spawn shares the
// driver's memory until the exec, where fork would copy its page tables
// (tens of megabytes of results and heap at the merge) only to drop them,
// and would make every later write of the driver fault on a shared page.
Started start_child(ArgumentVector& vector, bool search_path, const posix_spawn_file_actions_t* actions, pid_t& pid) {
    const int error = search_path ? posix_spawnp(&pid, vector.path(), actions, nullptr, vector.argv(), environ)
                                  : posix_spawn(&pid, vector.path(), actions, nullptr, vector.argv(), environ);
    if (error == 0) return Started::child;
    // Out of processes or memory for a new one: no child. Any other error
    // is the program's (missing, not executable, not a program).
    return error == EAGAIN || error == ENOMEM ? Started::no_child : Started::not_startable;
}

// Starts the child and waits for it; false when no child could be created.
bool start_and_wait(const std::string& program, const std::vector<std::string>& arguments, bool search_path,
                    int& status) {
    ArgumentVector vector(program, arguments);
    std::fflush(stdout);  // the driver's lines come before the child's
    pid_t pid = -1;
    switch (start_child(vector, search_path, nullptr, pid)) {
        case Started::no_child:
            return false;
        case Started::not_startable:
            status = exec_failure_status;
            return true;
        case Started::child:
            break;
    }
    status = wait_for(pid);
    return true;
}

}  // namespace

int run_child(const std::string& program, const std::vector<std::string>& arguments, bool search_path) {
    int status = no_exit_status;
    return start_and_wait(program, arguments, search_path, status) ? status : no_exit_status;
}

bool spawn(const std::string& program, const std::vector<std::string>& arguments, bool search_path) {
    int status = no_exit_status;
    return start_and_wait(program, arguments, search_path, status);
}

std::string run_and_capture(const std::string& program, const std::vector<std::string>& arguments) {
    return capture_run(program, arguments).text;
}

CapturedRun capture_run(const std::string& program, const std::vector<std::string>& arguments) {
    ArgumentVector vector(program, arguments);
    // Both ends close on exec, so a child started meanwhile by another thread
    // never keeps this pipe's write end open (its end of file would wait).
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return {};
    const int read_end = ends[0];
    const int write_end = ends[1];
    // The child's standard output and standard error are the write end; dup2
    // leaves the copies open across the exec.
    SpawnSetup setup;
    pid_t pid = -1;
    Started started = Started::no_child;
    if (posix_spawn_file_actions_init(&setup.actions) == 0) {
        setup.has_actions = true;
        if (posix_spawn_file_actions_adddup2(&setup.actions, write_end, STDOUT_FILENO) == 0 &&
            posix_spawn_file_actions_adddup2(&setup.actions, write_end, STDERR_FILENO) == 0)
            started = start_child(vector, false, &setup.actions, pid);
    }
    if (started != Started::child) {
        // Nothing ran, or a program that could not be started wrote nothing.
        close_descriptor(read_end);
        close_descriptor(write_end);
        return {};
    }
    close_descriptor(write_end);

    std::string text;
    std::array<char, capture_buffer_size> buffer{};
    for (;;) {
        const ssize_t got = read(read_end, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        append_bytes(text, buffer.data(), static_cast<std::size_t>(got));
    }
    const int status = wait_status(pid);
    close_descriptor(read_end);
    CapturedRun run;
    run.text = std::move(text);
    if (status != -1 && WIFSIGNALED(status)) run.signal = WTERMSIG(status);
    return run;
}

bool forward_test() { return forward({"-test"}); }
bool forward_types() { return forward({"-types"}); }
bool forward_symbols() { return forward({"-symbols"}); }
bool forward_script(const std::string& path) { return forward({path}); }
bool forward_interop(const std::vector<std::string>& arguments) { return forward(arguments); }

}  // namespace PAR
