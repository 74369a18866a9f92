// kethp against keth on a trivial monolith: the driver starts the kernel
// three times (option text, parallel test, build), so its overhead is two
// extra kernel starts and its own start; and the throughput of capturing a
// child's output through one pipe.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "child_cpu.h"
#include "parallel/child_process.h"

namespace {

namespace fs = std::filesystem;

// A trivial script in a scratch directory that lives as long as the program.
const std::string& trivial_script() {
    static const std::string path = [] {
        std::string pattern = (fs::temp_directory_path() / "kethp_bench_XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) return std::string();
        const std::string script = pattern + "/trivial.keth";
        std::ofstream(script) << "A = CUBE(0, 0, 0, 1, 1, 1);\nRETURN A;\n";
        return script;
    }();
    return path;
}

// Wall time per run, and the CPU time of the child processes (kethp's own
// children included), which a busy machine inflates less than wall time.
void run_monolith(benchmark::State& state, const std::string& program) {
    const std::vector<std::string> words = {"-obj", "-p", trivial_script()};
    const double cpu_before = children_cpu_seconds();
    for (auto _ : state) {
        const std::string output = PAR::run_and_capture(program, words);
        if (output.find("TOTAL-EXECUTION-TIME") == std::string::npos) {
            state.SkipWithError("the monolith was not built");
            break;
        }
    }
    state.counters["child_cpu_ms"] =
        benchmark::Counter((children_cpu_seconds() - cpu_before) * 1000.0 / static_cast<double>(state.iterations()));
}

// The cost of one process start on this machine, for scale.
void BM_EmptyProcess(benchmark::State& state) {
    const double cpu_before = children_cpu_seconds();
    for (auto _ : state) benchmark::DoNotOptimize(PAR::run_and_capture("/bin/true", {}));
    state.counters["child_cpu_ms"] =
        benchmark::Counter((children_cpu_seconds() - cpu_before) * 1000.0 / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_EmptyProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_KethMonolith(benchmark::State& state) { run_monolith(state, KETH_BINARY); }
BENCHMARK(BM_KethMonolith)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_KethpMonolith(benchmark::State& state) { run_monolith(state, KETHP_BINARY); }
BENCHMARK(BM_KethpMonolith)->Unit(benchmark::kMillisecond)->UseRealTime();

// 50 MB from a child that writes zeros.
void BM_CaptureThroughput(benchmark::State& state) {
    const std::int64_t bytes = state.range(0);
    for (auto _ : state) {
        const std::string output = PAR::run_and_capture("/usr/bin/head", {"-c", std::to_string(bytes), "/dev/zero"});
        if (static_cast<std::int64_t>(output.size()) != bytes) {
            state.SkipWithError("short capture");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_CaptureThroughput)->Arg(50 << 20)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
