// Cost of walking a typesafe array level by level: the text of one value with
// n extents of 1 (the walk stops at the walk depth), and the view reached by
// n - 1 indices at once. Both should grow linearly with n.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/array.h"
#include "support/script_run.h"

namespace {

using TESTSUPPORT::ScriptRun;

void text_of_many_extents(benchmark::State& state) {
    ScriptRun run{ScriptRun::ValueModel{}};
    const auto n = static_cast<std::size_t>(state.range(0));
    const ARY* ones = CORE::make_typesafe_int_array(&run.root, 1, std::vector<std::int32_t>(n, 1));
    for (auto _ : state) {
        std::string text = ARY::to_text(*ones);
        benchmark::DoNotOptimize(text.data());
    }
}

void slice_by_many_indices(benchmark::State& state) {
    ScriptRun run{ScriptRun::ValueModel{}};
    const auto n = static_cast<std::size_t>(state.range(0));
    const ARY* ones = CORE::make_typesafe_int_array(&run.root, 1, std::vector<std::int32_t>(n, 1));
    const std::vector<std::int32_t> indices(n - 1, 0);
    for (auto _ : state) {
        ARY view = ARY::slice(*ones, indices);
        benchmark::DoNotOptimize(view.offset);
    }
}

}  // namespace

BENCHMARK(text_of_many_extents)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(slice_by_many_indices)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
