// Time per call of a recursive user procedure that makes a small mesh (a
// cube) at every level. A chain runs to its depth and ends on an overload
// bounded to 0; depths up to the call depth limit. The 10,000-call case runs
// 25 chains of 400 levels one after another, as no single chain may go
// deeper than the limit.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <iostream>
#include <string>

#include "interpreter/evaluation.h"
#include "interpreter/procedures.h"
#include "kernel/kernel_settings.h"
#include "kernel/subsystem_wiring.h"

namespace {

// The built-ins and the kernel's stages wired in as keth does at start-up.
[[maybe_unused]] const bool wired = (DRIVER::connect_subsystems(), true);

const std::string definitions =
    "MSH grow(INT n[1, 1000000]) { m = cube; RETURN grow(n - 1); };\n"
    "MSH grow(INT n[0, 0]) { RETURN cube; };\n";

std::string chain_script(int depth, int chains) {
    std::string script = definitions;
    for (int k = 0; k < chains; ++k) script += "r = grow(" + std::to_string(depth - 1) + ");\n";
    script += "RETURN r;\n";
    return script;
}

void run_chains(benchmark::State& state, int depth, int chains) {
    kernel_settings.mesh_mode = MESH_MODE_UNION;
    const std::string script = chain_script(depth, chains);
    // The end of every chain reports its bound refusal: keep those lines off
    // the console while timing, and give the console back for the report.
    std::cout.flush();
    const int console = dup(STDOUT_FILENO);
    const int null_device = open("/dev/null", O_WRONLY);
    if (null_device >= 0) dup2(null_device, STDOUT_FILENO);
    for (auto _ : state) {
        EvaluationResult result = CORE::evaluate_script(script, false);
        benchmark::DoNotOptimize(result.mesh.V.data());
        EvaluationResult::destroy(result);
    }
    std::cout.flush();
    if (console >= 0) {
        dup2(console, STDOUT_FILENO);
        close(console);
    }
    if (null_device >= 0) close(null_device);
    const double calls = static_cast<double>(depth) * chains;
    state.counters["calls"] = calls;
    state.counters["time_per_call"] = benchmark::Counter(calls * static_cast<double>(state.iterations()),
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void recursion_depth(benchmark::State& state) { run_chains(state, static_cast<int>(state.range(0)), 1); }
BENCHMARK(recursion_depth)->Arg(100)->Arg(200)->Arg(CORE::max_user_call_depth)->Unit(benchmark::kMillisecond);

void ten_thousand_calls(benchmark::State& state) { run_chains(state, CORE::max_user_call_depth, 25); }
BENCHMARK(ten_thousand_calls)->Unit(benchmark::kMillisecond);

}  // namespace
