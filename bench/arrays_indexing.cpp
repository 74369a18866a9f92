// Time per statement of scripts of indexed statements (1,000 and 10,000
// statements): element reads and writes on a typesafe INT[64][64] array,
// row views and group assignment, generic element writes, and map lookups
// through the two traced key-matching passes (trace lines go to the console,
// so the program is best run with its output redirected).
#include <benchmark/benchmark.h>

#include <string>

#include "interpreter/evaluation.h"
#include "kernel/subsystem_wiring.h"

namespace {

// The built-ins and the kernel's stages wired in as keth does at start-up.
[[maybe_unused]] const bool wired = (DRIVER::connect_subsystems(), true);

std::string generated_script(int statements) {
    std::string script = "t = INT[64][64]; g = [64]; m = map{a:1, b:2, c|d:3}; r = INT{1, 2, 3};\n";
    for (int i = 0; i < statements; ++i) {
        const std::string a = std::to_string(i % 64);
        const std::string b = std::to_string((i * 7) % 64);
        switch (i % 5) {
            case 0:
                script += "t[" + a + "][" + b + "] = " + std::to_string(i) + ";\n";
                break;
            case 1:
                script += "x = t[" + b + "][" + a + "];\n";
                break;
            case 2:
                script += "v = t[" + a + "]; v[" + b + "] = 1;\n";
                break;
            case 3:
                script += "g[" + a + "] = " + b + ";\n";
                break;
            default:
                script += "y = m[\"d\"]; z = m.c;\n";
                break;
        }
    }
    script += "return t;\n";
    return script;
}

void indexed_statements(benchmark::State& state) {
    const std::string script = generated_script(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        EvaluationResult result = CORE::evaluate_script(script, false);
        benchmark::DoNotOptimize(result.mesh.V.data());
        EvaluationResult::destroy(result);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(indexed_statements)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
