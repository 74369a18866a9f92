// kethp against keth on a parallel script of eight independent heavy
// elements (each the difference of two 36,000-triangle spheres): keth builds
// the elements one after another, kethp -quadcore in up to four kernel
// children at once. Run under taskset to give the programs 2, 4 or 8 cores:
//   taskset -c 0-3 build/release/bench/bench_parallel_speedup
// The counter max_kernels is the largest number of kernel children of kethp
// seen at once (sampled every 2 ms from /proc); child_cpu_ms is the CPU time
// of a run with all its children, which a shared machine inflates less than
// the wall time. BM_ChildContention runs the kernel children of one element
// alone and four at once, to show what running side by side costs each of
// them. BM_PairedSpeedup runs the two in turn and reports the
// speed-up (keth's wall time over kethp's) as the median of the pairs and
// as the ratio of the two fastest runs (speedup_best);
// bench/parallel_speedup.sh runs the program on 2, 4 and more cores.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "child_cpu.h"
#include "interop/handoff_export.h"
#include "parallel/child_process.h"
#include "parallel/driver_globals.h"
#include "parallel/element_files.h"
#include "parallel/handoff_writer.h"
#include "parallel/result_reader.h"
#include "parallel/script_loop.h"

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

// The largest number of kernel children of this program's children seen at
// once while it lives (sampled every 2 ms).
class KernelSampler {
public:
    KernelSampler()
        : thread_([this] {
              while (running_) {
                  const int now = kernels_of_children();
                  if (now > most_) most_ = now;
                  std::this_thread::sleep_for(std::chrono::milliseconds(2));
              }
          }) {}
    KernelSampler(const KernelSampler&) = delete;
    KernelSampler& operator=(const KernelSampler&) = delete;
    ~KernelSampler() { stop(); }
    int stop() {
        running_ = false;
        if (thread_.joinable()) thread_.join();
        return most_;
    }

private:
    std::atomic<bool> running_{true};
    std::atomic<int> most_{0};
    std::thread thread_;
};

const std::vector<std::string> keth_words = {"-obj", "-t", "eight.keth"};
const std::vector<std::string> kethp_words = {"-quadcore", "-obj", "-t", "eight.keth"};

// Builds the script with `program`; empty when it was built, else its output.
std::string build(const std::string& program, const std::vector<std::string>& words) {
    const std::string output = PAR::run_and_capture(scratch() + "/" + program, words);
    return output.find("TOTAL-EXECUTION-TIME") == std::string::npos ? "not built: " + output : std::string();
}

bool enter_scratch(benchmark::State& state) {
    const std::string dir = scratch();
    if (!dir.empty() && chdir(dir.c_str()) == 0) return true;
    state.SkipWithError("no scratch directory");
    return false;
}

void run(benchmark::State& state, const std::vector<std::string>& words, const std::string& program) {
    if (!enter_scratch(state)) return;
    KernelSampler sampler;
    const double cpu_before = children_cpu_seconds();
    for (auto _ : state) {
        const std::string error = build(program, words);
        if (!error.empty()) {
            state.SkipWithError(error.c_str());
            break;
        }
    }
    state.counters["max_kernels"] = sampler.stop();
    state.counters["child_cpu_ms"] =
        benchmark::Counter((children_cpu_seconds() - cpu_before) * 1000.0 / static_cast<double>(state.iterations()));
}

double median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

void BM_KethAlone(benchmark::State& state) { run(state, keth_words, "keth"); }
void BM_KethpQuadcore(benchmark::State& state) { run(state, kethp_words, "kethp"); }

// keth and kethp -quadcore in turn, one pair per iteration, so that a machine
// whose speed drifts (other work on a shared machine) weighs on both alike.
// The counters are the median wall times, the median of the pairs' ratios
// keth / kethp (the speed-up) and the median CPU times of each with its
// children.
void BM_PairedSpeedup(benchmark::State& state) {
    if (!enter_scratch(state)) return;
    KernelSampler sampler;
    std::vector<double> keth_ms, kethp_ms, ratios, keth_cpu_ms, kethp_cpu_ms;
    const auto timed = [](const std::string& program, const std::vector<std::string>& words, double& wall_ms,
                          double& cpu_ms, std::string& error) {
        const double cpu_before = children_cpu_seconds();
        const auto start = std::chrono::steady_clock::now();
        error = build(program, words);
        wall_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        cpu_ms = (children_cpu_seconds() - cpu_before) * 1000.0;
    };
    for (auto _ : state) {
        double a = 0, b = 0, a_cpu = 0, b_cpu = 0;
        std::string error;
        timed("keth", keth_words, a, a_cpu, error);
        if (error.empty()) timed("kethp", kethp_words, b, b_cpu, error);
        if (!error.empty() || b <= 0.0) {
            state.SkipWithError(error.empty() ? "no time" : error.c_str());
            break;
        }
        keth_ms.push_back(a);
        kethp_ms.push_back(b);
        ratios.push_back(a / b);
        keth_cpu_ms.push_back(a_cpu);
        kethp_cpu_ms.push_back(b_cpu);
    }
    state.counters["max_kernels"] = sampler.stop();
    state.counters["keth_ms"] = median(keth_ms);
    state.counters["kethp_ms"] = median(kethp_ms);
    state.counters["speedup"] = median(ratios);
    state.counters["speedup_min"] = ratios.empty() ? 0.0 : *std::min_element(ratios.begin(), ratios.end());
    state.counters["speedup_max"] = ratios.empty() ? 0.0 : *std::max_element(ratios.begin(), ratios.end());
    // The fastest run of each over the fastest of the other: the runs that the
    // machine's stalls (clearing fresh pages for the system, other work)
    // missed, which hit keth's larger heap harder than the kernel children's
    // and so lift the paired ratios.
    if (!keth_ms.empty()) {
        const double keth_best = *std::min_element(keth_ms.begin(), keth_ms.end());
        const double kethp_best = *std::min_element(kethp_ms.begin(), kethp_ms.end());
        state.counters["keth_best_ms"] = keth_best;
        state.counters["kethp_best_ms"] = kethp_best;
        state.counters["speedup_best"] = keth_best / kethp_best;
    }
    state.counters["keth_cpu_ms"] = median(keth_cpu_ms);
    state.counters["kethp_cpu_ms"] = median(kethp_cpu_ms);
}

// One element's kernel child, `count` of them started at once (each on its
// own copy of the element file), as kethp -quadcore runs them. The counters
// are per child: its wall time from start to reaping, its user and system
// CPU time (medians over all children of all iterations). Against the run
// alone, four at once show what the children cost one another on this
// machine beyond sharing the cores (memory bandwidth, caches, page clearing).
void BM_ChildContention(benchmark::State& state) {
    if (!enter_scratch(state)) return;
    const auto count = static_cast<std::size_t>(state.range(0));
    PAR::init_globals();
    const std::string element = PAR::element_assembly_file(
        "A = SPHERE(1.0, 190, 95).T(0, 0, 0); B = SPHERE(1.0, 190, 95).T(0.5, 0.2, 0.1); RETURN A - B;",
        PAR::MESH_MODE_OPTIMAL);
    std::vector<std::vector<std::string>> words(count);
    for (std::size_t k = 0; k < count; ++k) {
        const std::string in = "contention_in_" + std::to_string(k), out = "contention_out_" + std::to_string(k);
        std::ofstream(in) << element;
        words[k] = {"keth", "-parallel", "-assemble", in, out};
    }
    const std::string program = scratch() + "/keth";
    std::vector<double> wall_ms, user_ms, sys_ms;
    const auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + t.tv_usec / 1e3; };
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    for (auto _ : state) {
        std::vector<pid_t> pids(count, -1);
        std::vector<std::chrono::steady_clock::time_point> starts(count);
        for (std::size_t k = 0; k < count; ++k) {
            std::vector<char*> argv;
            for (std::string& word : words[k]) argv.push_back(word.data());
            argv.push_back(nullptr);
            starts[k] = std::chrono::steady_clock::now();
            if (posix_spawn(&pids[k], program.c_str(), &quiet, nullptr, argv.data(), environ) != 0) pids[k] = -1;
        }
        for (std::size_t done = 0; done < count; ++done) {
            int status = 0;
            rusage usage{};
            const pid_t pid = wait4(-1, &status, 0, &usage);
            const auto at = std::find(pids.begin(), pids.end(), pid);
            if (pid < 0 || at == pids.end()) break;
            const auto k = static_cast<std::size_t>(at - pids.begin());
            wall_ms.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - starts[k]).count());
            user_ms.push_back(ms(usage.ru_utime));
            sys_ms.push_back(ms(usage.ru_stime));
        }
        if (std::find(pids.begin(), pids.end(), pid_t{-1}) != pids.end()) {
            state.SkipWithError("a kernel child could not be started");
            break;
        }
    }
    posix_spawn_file_actions_destroy(&quiet);
    state.counters["children"] = static_cast<double>(count);
    state.counters["child_wall_ms"] = median(wall_ms);
    state.counters["child_user_ms"] = median(user_ms);
    state.counters["child_sys_ms"] = median(sys_ms);
}

// In the scratch directory after one kethp -quadcore run, which leaves the
// element result files and the hand-off file in its workspace.
bool after_kethp_run(benchmark::State& state) {
    if (!enter_scratch(state)) return false;
    const std::string error = build("kethp", kethp_words);
    if (error.empty()) return true;
    state.SkipWithError(error.c_str());
    return false;
}

// kethp's merge of the eight element results into the hand-off file (the
// step between the last kernel's end and the export kernel's start): the
// result files of one kethp run are read before each iteration (not timed)
// and written as one hand-off file over the previous one, as kethp does.
void BM_MergeHandoff(benchmark::State& state) {
    if (!after_kethp_run(state)) return;
    const PAR::HandoffTexts texts{"OBJ T", "eight", ""};
    for (auto _ : state) {
        state.PauseTiming();
        PAR::ResultList results;
        for (int i = 0; i < 8; ++i) {
            PAR::ResultList read = PAR::read_result_file("tmp/interop/keth_assemble_out_batch_" + std::to_string(i));
            if (read.empty()) break;
            results.push_back(std::move(read.front()));
        }
        if (results.size() != 8) {
            state.SkipWithError("the result files of the kethp run are missing");
            break;
        }
        state.ResumeTiming();
        if (!PAR::write_handoff_file("merge_handoff", results, texts)) {
            state.SkipWithError("hand-off file not written");
            break;
        }
    }
}

// The export kernel's reading of the hand-off file of one kethp run (for a
// triangle OBJ: coordinates and triangles kept, the other sections passed
// over and checked), the step before it writes the mesh files.
void BM_ReadHandoffForExport(benchmark::State& state) {
    if (!after_kethp_run(state)) return;
    for (auto _ : state) {
        INTEROP::ExportHandoff handoff;
        if (!INTEROP::read_handoff_for_export("tmp/interop/keth_parallel_export", handoff)) {
            state.SkipWithError("hand-off file not read");
            break;
        }
        benchmark::DoNotOptimize(handoff.coordinates.data());
    }
}

BENCHMARK(BM_KethAlone)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_KethpQuadcore)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_ChildContention)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(8)->UseRealTime();
BENCHMARK(BM_MergeHandoff)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();
BENCHMARK(BM_ReadHandoffForExport)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();
BENCHMARK(BM_PairedSpeedup)->Unit(benchmark::kMillisecond)->Iterations(7)->UseRealTime();

}  // namespace
