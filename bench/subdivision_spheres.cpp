// Subdivision spheres in-process: the icosphere at levels 7 and 8 and the
// icosahedral geosphere at the frequencies with the same triangle counts
// (1,310,720 triangles at level 8 and frequency 256). Each step quadruples
// the output, so the time should grow about fourfold (edges are matched by
// hashing, not by searching the faces).

#include <benchmark/benchmark.h>

#include "primitives/subdivided_solids.h"

namespace {

void report(benchmark::State& state, std::int64_t faces) {
    state.counters["triangles"] = benchmark::Counter(static_cast<double>(faces));
    state.counters["ns/triangle"] =
        benchmark::Counter(static_cast<double>(faces) * static_cast<double>(state.iterations()) * 1e-9,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void icosphere(benchmark::State& state) {
    const auto level = static_cast<std::int32_t>(state.range(0));
    std::int64_t faces = 0;
    for (auto _ : state) {
        MSH mesh;
        PRIM::make_icosphere(mesh, level, 1);
        faces = mesh.I.empty() ? 0 : mesh.I[0];
        benchmark::DoNotOptimize(mesh.V.data());
    }
    report(state, faces);
}
BENCHMARK(icosphere)->Arg(7)->Arg(8)->Unit(benchmark::kMillisecond);

void geosphere(benchmark::State& state) {
    const auto level = static_cast<std::int32_t>(state.range(0));
    std::int64_t faces = 0;
    for (auto _ : state) {
        MSH mesh;
        PRIM::make_geosphere(mesh, 'I', level, 1, 1);
        faces = mesh.I.empty() ? 0 : mesh.I[0];
        benchmark::DoNotOptimize(mesh.V.data());
    }
    report(state, faces);
}
BENCHMARK(geosphere)->Arg(128)->Arg(256)->Unit(benchmark::kMillisecond);

}  // namespace
