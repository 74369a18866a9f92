// A parallel script of 16 small elements after a prefix that computes one
// boolean of two 8,192-triangle spheres, built element after element as the
// batch loop builds it: without a precomputed prefix every element evaluates
// the boolean again; with one (CCPP) it is evaluated once and restored.
#include <benchmark/benchmark.h>

#include <string>

#include "core/util.h"
#include "frontend/validation.h"
#include "kernel/kernel_settings.h"
#include "kernel/parallel_script.h"
#include "kernel/subsystem_wiring.h"

namespace {

// The built-ins and the kernel's stages wired in as keth does at start-up.
[[maybe_unused]] const bool wired = (DRIVER::connect_subsystems(), true);

std::string sixteen_elements() {
    std::string text =
        "#PARALLEL;\n#GLOBAL_PREFIX { A = SPHERE(1.0, 64, 64); "
        "B = SPHERE(1.0, 64, 64).T(0.5, 0.0, 0.0); base = A - B; };\n";
    std::string invocations;
    for (int k = 0; k < 16; ++k) {
        const std::string name = UTIL::concat("e", std::to_string(k));
        text +=
            UTIL::concat("#KETH(", name, ") { c = CUBE(", std::to_string(k), ", 3, 0, 0.5, 0.5, 0.5); RETURN c; };\n");
        if (k > 0) invocations += ", ";
        invocations += "KETH(";
        invocations += name;
        invocations += ")";
    }
    return UTIL::concat(text, "RETURN { ", invocations, " };\n");
}

void BM_ParallelScriptBuild(benchmark::State& state) {
    const ScriptSections sections = PARSE::validate_script(sixteen_elements(), false);
    DRIVER::RunOptions options;
    options.flags[DRIVER::OPT_CCPP] = state.range(0) != 0;
    for (auto _ : state) {
        DRIVER::ParallelScript build;
        DRIVER::decompose_parallel_script(sections, options, build);
        DRIVER::evaluate_parallel_elements(sections, options, build);
        MeshPair pair;
        DRIVER::ElementMap elements;
        DRIVER::pair_parallel_elements(sections, options, build, pair, elements);
        benchmark::DoNotOptimize(pair);
    }
    state.SetLabel(state.range(0) != 0 ? "with CCPP" : "without CCPP");
}
BENCHMARK(BM_ParallelScriptBuild)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
