// Throughput of the solid generators at growing resolutions: the lathe
// (sphere), the torus grid and the subdivided cube. Each reports vertices
// generated per second; the lists are sized once per call.

#include <benchmark/benchmark.h>

#include "primitives/prim.h"

namespace {

// Times `generate(mesh, size)` and reports the vertices made per second.
template <typename Generate>
void time_generator(benchmark::State& state, Generate generate) {
    const auto size = static_cast<std::int32_t>(state.range(0));
    std::int64_t vertices = 0;
    for (auto _ : state) {
        MSH mesh;
        generate(mesh, size);
        vertices += static_cast<std::int64_t>(mesh.V.size() / 3);
        benchmark::DoNotOptimize(mesh.V.data());
    }
    state.counters["vertices/s"] = benchmark::Counter(static_cast<double>(vertices), benchmark::Counter::kIsRate);
}

void sphere(benchmark::State& state) {
    time_generator(state, [](MSH& m, std::int32_t n) { PRIM::make_sphere(m, n, n / 2, 1); });
}
BENCHMARK(sphere)->RangeMultiplier(4)->Range(32, 2048)->Unit(benchmark::kMicrosecond);

void torus(benchmark::State& state) {
    time_generator(state, [](MSH& m, std::int32_t n) { PRIM::make_torus(m, n, n / 2, 0.35, 0.15); });
}
BENCHMARK(torus)->RangeMultiplier(4)->Range(32, 2048)->Unit(benchmark::kMicrosecond);

void subdivided_cube(benchmark::State& state) {
    time_generator(state,
                   [](MSH& m, std::int32_t n) { PRIM::make_subdivided_cube(m, n, n, n, -0.5, -0.5, -0.5, 1, 1, 1); });
}
BENCHMARK(subdivided_cube)->RangeMultiplier(4)->Range(4, 1024)->Unit(benchmark::kMicrosecond);

}  // namespace
