/*
 * Forks a child whose two output streams share one pipe, reads that pipe to its end, and only then
 * collects the exit status.
 */
#include "support/run_program.h"

#include <sys/wait.h>
#include <unistd.h>

#include <array>

namespace TESTSUPPORT {

ProgramRun run_program(const std::string& program, const std::vector<std::string>& args,
                       const std::string& working_dir) {
    ProgramRun run;
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0) return run;
    std::vector<std::string> words;
    words.push_back(program);
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // argv points into the strings of words, which must stay unchanged until execv.
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid < 0) {
        close(pipe_fds[0]);
        close(pipe_fds[1]);
        return run;
    }
    if (pid == 0) {
        dup2(pipe_fds[1], STDOUT_FILENO);
        dup2(pipe_fds[1], STDERR_FILENO);
        close(pipe_fds[0]);
        close(pipe_fds[1]);
        if (!working_dir.empty() && chdir(working_dir.c_str()) != 0) _exit(127);
        execv(program.c_str(), argv.data());
        // Reached only if execv fails. _exit leaves without flushing the stream buffers copied
        // from the parent.
        _exit(127);
    }
    // While the parent holds a write end, read would never report the end of the output.
    close(pipe_fds[1]);
    std::array<char, 65536> buffer{};
    // Reading comes before waitpid because a child blocked on a full pipe would never exit.
    for (;;) {
        const ssize_t got = read(pipe_fds[0], buffer.data(), buffer.size());
        if (got <= 0) break;
        run.output.append(buffer.data(), static_cast<size_t>(got));
    }
    close(pipe_fds[0]);
    int status = 0;
    if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.exit_status = WEXITSTATUS(status);
    return run;
}

ProgramRun run_keth(const std::vector<std::string>& args, const std::string& working_dir) {
    return run_program(KETH_BINARY, args, working_dir);
}

}  // namespace TESTSUPPORT
