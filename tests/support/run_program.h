// Runs a program as a child process and captures what it prints.
#pragma once

#include <string>
#include <vector>

namespace TESTSUPPORT {

struct ProgramRun {
    int exit_status = -1;  // the child's exit status, or -1 when it did not exit normally
    std::string output;    // standard output and standard error, joined
};

// Starts `program` with `args` (argv[1..]) in `working_dir` (empty: the current
// directory) through fork/execv, never a shell, and waits for it.
ProgramRun run_program(const std::string& program, const std::vector<std::string>& args,
                       const std::string& working_dir = "");

// Runs the built keth with the given words.
ProgramRun run_keth(const std::vector<std::string>& args, const std::string& working_dir = "");

}  // namespace TESTSUPPORT
