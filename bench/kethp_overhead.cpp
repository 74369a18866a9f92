// kethp against keth on a trivial monolith: the driver starts the kernel
// three times (option text, parallel test, build), so its overhead is two
// extra kernel starts and its own start; the throughput of capturing a
// child's output through one pipe; and the scheduling loop's hand-over from
// a finished worker to the next start under the core limit.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "child_cpu.h"
#include "parallel/child_process.h"
#include "parallel/driver_globals.h"
#include "parallel/workers.h"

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

// Eight slots under a core limit of one, each worker staying 20 ms and a
// fraction of the 5 ms poll interval (slot i: i * 0.625 ms more, so that the
// ends fall at every phase of the polling), ending its slot as the real
// workers do: handover_ms is the mean time from one worker's end to the next
// worker's start (the 5 ms pause after a reaping pass included).
void BM_ScheduleHandOver(benchmark::State& state) {
    constexpr int slots = 8;
    constexpr auto stay = std::chrono::microseconds(20000);
    constexpr auto phase_step = std::chrono::microseconds(625);
    const std::int32_t saved_limit = PAR::core_limit;
    PAR::core_limit = 1;
    double handover_ms = 0.0;
    for (auto _ : state) {
        PAR::WorkerTable table;
        table.reset(slots);
        std::vector<std::chrono::steady_clock::time_point> began(slots), ended(slots);
        table.worker_function = [&began, &ended, stay, phase_step](PAR::WorkerTable& t) -> std::int32_t {
            for (std::int32_t i = 0; i < t.slot_count; ++i) {
                std::int32_t expected = PAR::SLOT_FREE;
                if (!t.slot_status[i].compare_exchange_strong(expected, PAR::SLOT_CLAIMED)) continue;
                began[static_cast<std::size_t>(i)] = std::chrono::steady_clock::now();
                std::this_thread::sleep_for(stay + phase_step * i);
                ended[static_cast<std::size_t>(i)] = std::chrono::steady_clock::now();
                PAR::mark_slot_done(t, i);
                return i;
            }
            return -1;
        };
        PAR::schedule_workers(table);
        double sum = 0.0;
        for (std::size_t i = 1; i < slots; ++i)
            sum += std::chrono::duration<double, std::milli>(began[i] - ended[i - 1]).count();
        handover_ms += sum / (slots - 1);
        table.clear();
    }
    PAR::core_limit = saved_limit;
    state.counters["handover_ms"] = handover_ms / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ScheduleHandOver)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace
