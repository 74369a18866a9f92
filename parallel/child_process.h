// Child processes of the parallel driver: every kernel step is a run of the
// kernel executable with an argument vector (never a shell). A capture joins
// the child's standard output and standard error in one pipe and returns all
// of it, NUL bytes included.
#pragma once

#include <string>
#include <vector>

namespace PAR {

// Exit status reported when no child could be created, or when the child
// did not end by exiting (a signal ended it).
inline constexpr int no_exit_status = -1;

// Runs `program` with `arguments` (argv[0] is the program path) and waits
// for it; the child writes to the driver's console. With `search_path` the
// program is looked up along PATH, otherwise used as given. Returns the
// child's exit status, or no_exit_status. A program that cannot be started
// ends its child with status 127.
int run_child(const std::string& program, const std::vector<std::string>& arguments, bool search_path);

// As run_child; true when a child was created, whatever it did.
bool spawn(const std::string& program, const std::vector<std::string>& arguments, bool search_path);

// Runs `program` (as given, no search) with `arguments`, its standard output
// and standard error joined in one pipe, and returns everything it wrote, in
// the order written. The empty text when no child could be created or the
// program could not be started.
std::string run_and_capture(const std::string& program, const std::vector<std::string>& arguments);

// A captured run with how it ended.
struct CapturedRun {
    std::string text;
    int signal = 0;  // the signal that ended the child, 0 when it exited (or never ran)
};

// As run_and_capture, keeping the child's wait status: a kernel killed by
// a signal (a crash, an out-of-memory kill) is told from one that exited.
CapturedRun capture_run(const std::string& program, const std::vector<std::string>& arguments);

// One-word and four-word commands handed straight to the kernel at
// kernel_path, its output going to the console. Each returns true exactly
// when the kernel ran and exited with status 0.
bool forward_test();
bool forward_types();
bool forward_symbols();
bool forward_script(const std::string& path);
bool forward_interop(const std::vector<std::string>& arguments);

}  // namespace PAR
