// Straight-line skeleton roofs of a 200-point irregular outline (random
// radii about the origin, so the outline is simple but far from convex)
// whose shortest edge is a given fraction of the longest: 1e-4 and 1e-6.
// The short edge makes every inset search step in tiny increments.
//   bench_skeleton_roofs --benchmark_filter=Roof
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

#include "shapes/roofs.h"

namespace {

// 199 points at jittered angles and random radii, and one more beside point
// 0 at `ratio` times the longest edge, turned 30 degrees off the first edge.
SHP irregular_outline(double ratio) {
    std::mt19937 random(20261214);
    std::uniform_real_distribution<double> radius(0.55, 1.0);
    std::uniform_real_distribution<double> jitter(-0.3, 0.3);
    const int n = 199;
    std::vector<double> p;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * std::numbers::pi * (i + jitter(random)) / n;
        const double r = radius(random);
        p.insert(p.end(), {r * std::cos(a), r * std::sin(a)});
    }
    double longest = 0;
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        longest = std::max(longest, std::hypot(p[2 * j] - p[2 * i], p[2 * j + 1] - p[2 * i + 1]));
    }
    const double dx = p[2] - p[0];
    const double dy = p[3] - p[1];
    const double length = std::hypot(dx, dy);
    const double c = std::cos(std::numbers::pi / 6);
    const double s = std::sin(std::numbers::pi / 6);
    const double step = ratio * longest / length;
    const double qx = p[0] + step * (c * dx - s * dy);
    const double qy = p[1] + step * (s * dx + c * dy);
    p.insert(p.begin() + 2, {qx, qy});
    return SHP::init(p, 2, 1, 0);
}

void Roof(benchmark::State& state) {
    const double ratio = std::pow(10.0, -static_cast<double>(state.range(0)));
    const SHP outline = irregular_outline(ratio);
    std::size_t faces = 0;
    for (auto _ : state) {
        MSH roof = GEOM::straight_line_skeleton_roof(outline);
        faces = roof.I.empty() ? 0 : static_cast<std::size_t>(roof.I[0]);
        benchmark::DoNotOptimize(roof.V.data());
    }
    state.counters["points"] = static_cast<double>(outline.V.size() / 2);
    state.counters["faces"] = static_cast<double>(faces);
}
// Argument k: shortest edge 10^-k of the longest (0: no short edge added beyond the random ones).
BENCHMARK(Roof)->Arg(4)->Arg(6)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
