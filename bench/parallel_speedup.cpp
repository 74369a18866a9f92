// kethp against keth on a parallel script of eight independent heavy
// elements (each the difference of two 36,000-triangle spheres): keth builds
// the elements one after another, kethp -quadcore in up to four kernel
// children at once. Run under taskset to give the programs 2, 4 or 8 cores:
//   taskset -c 0-3 build/release/bench/bench_parallel_speedup
// The counter max_kernels is the largest number of kernel children of kethp
// seen at once (sampled every 2 ms from /proc); child_cpu_ms is the CPU time
// of a run with all its children, which a shared machine inflates less than
// the wall time.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "child_cpu.h"
#include "parallel/child_process.h"

namespace {

namespace fs = std::filesystem;

// A scratch directory holding the script, keth and kethp side by side.
const std::string& scratch() {
    static const std::string path = [] {
        std::string pattern = (fs::temp_directory_path() / "kethp_speedup_XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) return std::string();
        std::ostringstream script;
        script << "#PARALLEL;\n";
        std::string invocations;
        for (int i = 0; i < 8; ++i) {
            script << "#KETH(e" << i << ") { A = SPHERE(1.0, 190, 95).T(" << 3 * i
                   << ", 0, 0); B = SPHERE(1.0, 190, 95).T(" << 3 * i << ".5, 0.2, 0.1); RETURN A - B; };\n";
            invocations += (i ? ", KETH(e" : "KETH(e") + std::to_string(i) + ")";
        }
        script << "return { " << invocations << " };\n";
        std::ofstream(pattern + "/eight.keth") << script.str();
        fs::copy_file(KETH_BINARY, pattern + "/keth");
        fs::copy_file(KETHP_BINARY, pattern + "/kethp");
        return pattern;
    }();
    return path;
}

// Parent process id of `pid` and its command name, from /proc.
bool process_info(const std::string& pid, long& parent, std::string& name) {
    std::ifstream in("/proc/" + pid + "/stat");
    std::string text;
    if (!std::getline(in, text)) return false;
    const std::size_t open = text.find('('), close = text.rfind(')');
    if (open == std::string::npos || close == std::string::npos) return false;
    name = text.substr(open + 1, close - open - 1);
    std::istringstream rest(text.substr(close + 2));
    char state = 0;
    return static_cast<bool>(rest >> state >> parent);
}

// Kernel processes whose parent is a child of this program.
int kernels_of_children() {
    int count = 0;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc", error)) {
        const std::string pid = entry.path().filename().string();
        if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos) continue;
        long parent = 0, grandparent = 0;
        std::string name, parent_name;
        if (!process_info(pid, parent, name) || name != "keth") continue;
        if (process_info(std::to_string(parent), grandparent, parent_name) && grandparent == getpid()) ++count;
    }
    return count;
}

void run(benchmark::State& state, const std::vector<std::string>& words, const std::string& program) {
    const std::string dir = scratch();
    if (dir.empty() || chdir(dir.c_str()) != 0) {
        state.SkipWithError("no scratch directory");
        return;
    }
    std::atomic<bool> running{true};
    std::atomic<int> most{0};
    std::thread sampler([&] {
        while (running) {
            const int now = kernels_of_children();
            if (now > most) most = now;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    const double cpu_before = children_cpu_seconds();
    for (auto _ : state) {
        const std::string output = PAR::run_and_capture(dir + "/" + program, words);
        if (output.find("TOTAL-EXECUTION-TIME") == std::string::npos) {
            state.SkipWithError(("not built: " + output).c_str());
            break;
        }
    }
    running = false;
    sampler.join();
    state.counters["max_kernels"] = most.load();
    state.counters["child_cpu_ms"] =
        benchmark::Counter((children_cpu_seconds() - cpu_before) * 1000.0 / static_cast<double>(state.iterations()));
}

void BM_KethAlone(benchmark::State& state) { run(state, {"-obj", "-t", "eight.keth"}, "keth"); }
void BM_KethpQuadcore(benchmark::State& state) { run(state, {"-quadcore", "-obj", "-t", "eight.keth"}, "kethp"); }

BENCHMARK(BM_KethAlone)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_KethpQuadcore)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

}  // namespace
