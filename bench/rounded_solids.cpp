// Rounded icosahedron at growing segment counts (about a million vertices
// at 256): time per call and per output vertex, which should stay flat as
// the rounding core is linear in its output.

#include <benchmark/benchmark.h>

#include "primitives/prim.h"

namespace {

void rounded_icosahedron(benchmark::State& state) {
    const auto a = static_cast<std::int32_t>(state.range(0));
    std::int64_t vertices = 0;
    for (auto _ : state) {
        MSH mesh;
        PRIM::make_rounded_icosahedron(mesh, a, 0.1);
        vertices += static_cast<std::int64_t>(mesh.V.size() / 3);
        benchmark::DoNotOptimize(mesh.V.data());
    }
    state.counters["vertices"] =
        benchmark::Counter(static_cast<double>(vertices) / static_cast<double>(state.iterations()));
    state.counters["ns/vertex"] = benchmark::Counter(static_cast<double>(vertices) * 1e-9,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(rounded_icosahedron)->Arg(64)->Arg(128)->Arg(256)->Unit(benchmark::kMillisecond);

}  // namespace
