// Time of the difference of two unit spheres offset by 0.5 along x, each of
// 2,048, 8,192 and 32,768 triangles; reports the output polygon count.
#include <benchmark/benchmark.h>

#include "core/msh.h"
#include "csg/ibsp.h"
#include "tests/csg/csg_fixtures.h"

namespace {

void sphere_difference(benchmark::State& state) {
    // A UV sphere of s segments and s + 1 rings has 2 s^2 triangles.
    const int segments = static_cast<int>(state.range(0));
    const MSH a = CSGTEST::sphere(0, 0, 0, 1, segments, segments + 1);
    const MSH b = CSGTEST::sphere(0.5, 0, 0, 1, segments, segments + 1);
    std::int64_t polygons = 0;
    for (auto _ : state) {
        MSH result;
        IBSP::DIFFERENCE(result, a, b, 0);
        polygons = result.I.empty() ? 0 : result.I[0];
        benchmark::DoNotOptimize(result.V.data());
    }
    state.counters["triangles_per_sphere"] = static_cast<double>(2 * segments * segments);
    state.counters["output_polygons"] = static_cast<double>(polygons);
}

}  // namespace

BENCHMARK(sphere_difference)->Arg(32)->Arg(64)->Arg(128)->Unit(benchmark::kMillisecond)->Repetitions(5)
    ->ReportAggregatesOnly(true);
