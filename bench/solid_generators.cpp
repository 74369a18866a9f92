// Throughput of the solid generators at growing resolutions: the lathe
// (sphere), the torus grid and the subdivided cube. Each reports vertices
// generated per second; the lists are sized once per call.

#include <benchmark/benchmark.h>

#include "primitives/prim.h"

namespace {

void sphere(benchmark::State& state) {
    const auto segments = static_cast<std::int32_t>(state.range(0));
    std::int64_t vertices = 0;
    for (auto _ : state) {
        MSH mesh;
        PRIM::make_sphere(mesh, segments, segments / 2, 1);
        vertices += static_cast<std::int64_t>(mesh.V.size() / 3);
        benchmark::DoNotOptimize(mesh.V.data());
    }
    state.counters["vertices/s"] = benchmark::Counter(static_cast<double>(vertices), benchmark::Counter::kIsRate);
}
BENCHMARK(sphere)->RangeMultiplier(4)->Range(32, 2048)->Unit(benchmark::kMicrosecond);

void torus(benchmark::State& state) {
    const auto segments = static_cast<std::int32_t>(state.range(0));
    std::int64_t vertices = 0;
    for (auto _ : state) {
        MSH mesh;
        PRIM::make_torus(mesh, segments, segments / 2, 0.35, 0.15);
        vertices += static_cast<std::int64_t>(mesh.V.size() / 3);
        benchmark::DoNotOptimize(mesh.V.data());
    }
    state.counters["vertices/s"] = benchmark::Counter(static_cast<double>(vertices), benchmark::Counter::kIsRate);
}
BENCHMARK(torus)->RangeMultiplier(4)->Range(32, 2048)->Unit(benchmark::kMicrosecond);

void subdivided_cube(benchmark::State& state) {
    const auto cells = static_cast<std::int32_t>(state.range(0));
    std::int64_t vertices = 0;
    for (auto _ : state) {
        MSH mesh;
        PRIM::make_subdivided_cube(mesh, cells, cells, cells, -0.5, -0.5, -0.5, 1, 1, 1);
        vertices += static_cast<std::int64_t>(mesh.V.size() / 3);
        benchmark::DoNotOptimize(mesh.V.data());
    }
    state.counters["vertices/s"] = benchmark::Counter(static_cast<double>(vertices), benchmark::Counter::kIsRate);
}
BENCHMARK(subdivided_cube)->RangeMultiplier(4)->Range(4, 1024)->Unit(benchmark::kMicrosecond);

}  // namespace
