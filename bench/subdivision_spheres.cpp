// Subdivision spheres in-process: the icosphere at levels 7 and 8 and the
// icosahedral geosphere at the frequencies with the same triangle counts
// (1,310,720 triangles at level 8 and frequency 256). Each step quadruples
// the output, so the time should grow about fourfold (edges are matched by
// their vertex pairs, not by searching the faces).
//
// The plain runs include the cost of touching fresh memory: the allocator
// hands blocks of this size back to the system after each call, and first
// touches are slow on a loaded virtual machine. The "_reused" runs, last,
// keep freed memory in the process (glibc mallopt) and so time the
// subdivision itself.

#include <benchmark/benchmark.h>
#include <malloc.h>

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

// From here on freed memory stays in the process.
void keep_freed_memory() {
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
}

void icosphere_reused(benchmark::State& state) {
    keep_freed_memory();
    icosphere(state);
}
BENCHMARK(icosphere_reused)->Arg(7)->Arg(8)->Unit(benchmark::kMillisecond);

void geosphere_reused(benchmark::State& state) {
    keep_freed_memory();
    geosphere(state);
}
BENCHMARK(geosphere_reused)->Arg(128)->Arg(256)->Unit(benchmark::kMillisecond);

}  // namespace
