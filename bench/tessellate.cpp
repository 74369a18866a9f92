// Polygon tessellation of one small L-shaped hexagon, and of one large polygon: a star of n corners (alternating
// outer and inner radius) and a regular n-gon with a star-shaped hole.
//   bench_tessellate --benchmark_filter=Star
// The counter "triangles" is the number of triangles written (n - 2 for the star).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "post/tessellator/tessellate.h"

namespace {

// Appends a closed loop of n corners around the origin; odd corners at inner radius.
void add_loop(std::vector<double>& positions, std::vector<std::int32_t>& corners, int n, double outer, double inner,
              bool reverse) {
    const std::int32_t base = static_cast<std::int32_t>(positions.size() / 3);
    for (int k = 0; k < n; ++k) {
        const double a = 2.0 * M_PI * k / n;
        const double r = k % 2 == 0 ? outer : inner;
        positions.insert(positions.end(), {r * std::cos(a), r * std::sin(a), 0.25});
    }
    for (int k = 0; k < n; ++k) corners.push_back(base + (reverse ? n - 1 - k : k));
}

void run(benchmark::State& state, const std::vector<double>& positions, const std::vector<std::int32_t>& polygons) {
    std::vector<std::int32_t> result;
    for (auto _ : state) {
        POST::tessellate_polygons(result, positions, polygons, 0);
        benchmark::DoNotOptimize(result.data());
    }
    state.counters["triangles"] = static_cast<double>(result.size() / 3);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(positions.size() / 3));
}

void Star(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<double> positions;
    std::vector<std::int32_t> corners;
    add_loop(positions, corners, n, 1.0, 0.6, false);
    std::vector<std::int32_t> polygons{1, n};
    polygons.insert(polygons.end(), corners.begin(), corners.end());
    run(state, positions, polygons);
}

void RingWithStarHole(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<double> positions;
    std::vector<std::int32_t> corners;
    add_loop(positions, corners, n / 2, 2.0, 2.0, false);
    add_loop(positions, corners, n / 2, 1.0, 0.6, true);
    std::vector<std::int32_t> polygons{2, n / 2, n / 2};
    polygons.insert(polygons.end(), corners.begin(), corners.end());
    run(state, positions, polygons);
}

// The common case of the planar-set optimisation: one small concave polygon.
void LHexagon(benchmark::State& state) {
    const std::vector<double> positions{0, 0, 0, 2, 0, 0, 2, 1, 0, 1, 1, 0, 1, 2, 0, 0, 2, 0};
    run(state, positions, {1, 6, 0, 1, 2, 3, 4, 5});
}

BENCHMARK(LHexagon);
BENCHMARK(Star)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(RingWithStarHole)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
