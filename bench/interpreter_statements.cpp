// Time per statement of scripts of generated assignment statements (1,000,
// 10,000 and 20,000 statements over eight variables, so the number of live
// values stays fixed): the whole evaluation (compile, run with a collection
// after every statement, gather the result), and the statement runner alone
// on a compiled list. Reports the live entities after the run.
#include <benchmark/benchmark.h>

#include <string>

#include "core/dts.h"
#include "core/entity_cache.h"
#include "core/parameter.h"
#include "frontend/parameter_values.h"
#include "interpreter/evaluation.h"
#include "kernel/subsystem_wiring.h"

namespace {

// The built-ins and the kernel's stages wired in as keth does at start-up.
[[maybe_unused]] const bool wired = (DRIVER::connect_subsystems(), true);

std::string generated_script(int statements) {
    std::string script;
    script.reserve(static_cast<std::size_t>(statements) * 24);
    auto variable = [&script](int k) {
        script += 'v';
        script += std::to_string(k);
    };
    for (int i = 0; i < statements; ++i) {
        variable(i % 8);
        script += " = ";
        // The first eight statements bind every variable, so the copies below always find their source.
        if (i < 8) {
            script += std::to_string(i);
        } else if (i % 4 == 0) {
            script += std::to_string(i);
        } else if (i % 4 == 1) {
            script += std::to_string(i % 97);
            script += " + 3 * 2";
        } else if (i % 4 == 2) {
            script += "\"text ";
            script += std::to_string(i);
            script += '"';
        } else {
            variable((i + 3) % 8);
        }
        script += ";\n";
    }
    script += "return v0;\n";
    return script;
}

void evaluate_whole_script(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::string script = generated_script(n);
    for (auto _ : state) {
        EvaluationResult result = CORE::evaluate_script(script, true);
        benchmark::DoNotOptimize(result.mesh.V.data());
        EvaluationResult::destroy(result);
    }
    state.counters["per_statement"] = benchmark::Counter(
        static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void run_compiled_statements(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::vector<Operation> operations = CORE::compile_operations(generated_script(n));
    std::size_t live = 0;
    std::int64_t peak = 0;
    for (auto _ : state) {
        ParameterSet parameters;
        PARSE::init_parameter_set(parameters, "");
        DTS_EntityCache cache;
        DTS_EntityCache::init(cache);
        DTS root;
        root.parameters = &parameters;
        root.cache = &cache;
        root.watermark = entity_serial_counter;
        CORE::execute_operations(&root, operations, true);
        live = cache.entities.size();
        peak = cache.peak;
        DTS::destroy(&root);
        DTS_EntityCache::destroy(cache);
        ParameterSet::destroy(parameters);
    }
    state.counters["per_statement"] = benchmark::Counter(
        static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["live_entities"] = static_cast<double>(live);
    state.counters["peak_bytes"] = static_cast<double>(peak);
}

}  // namespace

BENCHMARK(evaluate_whole_script)->Arg(1000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(run_compiled_statements)->Arg(1000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);
