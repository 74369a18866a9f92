// The three-dimensional hull builder on random clouds: points in a ball (most
// of them inside) and points on a sphere (every one a hull corner), at sizes
// growing tenfold so the growth of the time shows.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "builtins/members/convex_hull_3d.h"

namespace {

std::vector<double> ball_points(std::size_t n) {
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::vector<double> out;
    out.reserve(3 * n);
    while (out.size() < 3 * n) {
        const double x = unit(rng), y = unit(rng), z = unit(rng);
        if (x * x + y * y + z * z > 1.0) continue;
        out.insert(out.end(), {x, y, z});
    }
    return out;
}

std::vector<double> sphere_points(std::size_t n) {
    std::mt19937_64 rng(11);
    std::normal_distribution<double> normal;
    std::vector<double> out;
    out.reserve(3 * n);
    while (out.size() < 3 * n) {
        const double x = normal(rng), y = normal(rng), z = normal(rng);
        const double len = std::sqrt(x * x + y * y + z * z);
        if (len == 0.0) continue;
        out.insert(out.end(), {x / len, y / len, z / len});
    }
    return out;
}

void run(benchmark::State& state, const std::vector<double>& points) {
    const MSH cloud = MSH::init(points, {}, -1, 3);
    std::size_t faces = 0;
    for (auto _ : state) {
        MSH hull = GEOM::convex_hull_mesh(cloud, true);
        faces = hull.I.empty() ? 0 : static_cast<std::size_t>(hull.I[0]);
        benchmark::DoNotOptimize(hull.V.data());
    }
    state.counters["faces"] = static_cast<double>(faces);
}

void BM_HullOfBall(benchmark::State& state) { run(state, ball_points(static_cast<std::size_t>(state.range(0)))); }
void BM_HullOfSphere(benchmark::State& state) { run(state, sphere_points(static_cast<std::size_t>(state.range(0)))); }

BENCHMARK(BM_HullOfBall)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HullOfSphere)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond);

}  // namespace
