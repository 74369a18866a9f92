// The 2-D geometry and the sweeps: ear clipping of a star outline (cubic in
// the worst case), mitred offsets and hulls of large point lists, and the
// rail and toroid sweeps at growing segment counts.
//   bench_shapes_sweeps --benchmark_filter=EarClipping
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "shapes/geom_2d.h"
#include "shapes/shapes_2d.h"
#include "shapes/sweeps.h"

namespace {

// The count is halved before it reaches the star, so an odd n gives the same outline as n - 1: 17
// and 16 both pass 8.
std::vector<double> star_points(int n) {
    SHP star;
    PRIM::make_star_2d(star, n / 2, 1.0, 0.5);
    return star.V;
}

void EarClipping(benchmark::State& state) {
    const std::vector<double> points = star_points(static_cast<int>(state.range(0)));
    std::vector<std::int32_t> triangles;
    for (auto _ : state) {
        triangles = GEOM::internal_2D::tesselate_by_ear_clipping(points);
        benchmark::DoNotOptimize(triangles.data());
    }
    state.counters["triangles"] = static_cast<double>(triangles.size() / 3);
}
// Runs at 16, 64, 256 and 1024 points; with a cubic worst case, each fourfold step can cost up to
// 64 times the time.
BENCHMARK(EarClipping)->RangeMultiplier(4)->Range(16, 1024);

void OffsetPolygon(benchmark::State& state) {
    SHP circle;
    PRIM::make_circle_2d(circle, static_cast<std::int32_t>(state.range(0)), 0, 0, 1);
    std::vector<double> out;
    for (auto _ : state) {
        GEOM::internal_2D::offset_polygon(out, circle.V, 1, 0.01);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(OffsetPolygon)->RangeMultiplier(16)->Range(256, 1 << 20);

void ConvexHull(benchmark::State& state) {
    std::vector<double> points;
    const auto n = static_cast<std::int64_t>(state.range(0));
    // Sines of scaled indices scatter the points between -100 and 100 on both axes without a
    // random generator, so each run hulls the same set.
    for (std::int64_t i = 0; i < n; ++i) {
        points.push_back(std::sin(static_cast<double>(i) * 12.9898) * 100);
        points.push_back(std::sin(static_cast<double>(i) * 78.233) * 100);
    }
    std::vector<double> hull;
    for (auto _ : state) {
        GEOM::internal_2D::convex_hull(hull, points, 2);
        benchmark::DoNotOptimize(hull.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(ConvexHull)->RangeMultiplier(16)->Range(256, 1 << 20);

void RailSweep(benchmark::State& state) {
    SHP section;
    // The section is the same at each size; only the segment count given to the rail changes, so
    // growth in the vertex counter comes from the rail alone.
    PRIM::make_bevelled_box_2d(section, -0.125, -0.125, 0.25, 0.25, 0.025);
    SHP rail;
    PRIM::make_arch_2d(rail, static_cast<std::int32_t>(state.range(0)), true, 0.375, -0.5, 0.5);
    MSH mesh;
    for (auto _ : state) {
        GC::RailXZ(mesh, section, rail);
        benchmark::DoNotOptimize(mesh.V.data());
    }
    state.counters["vertices"] = static_cast<double>(mesh.V.size() / 3);
}
// 32 is not a power of 8, so the sizes are 32 itself, then 64, 512, 4096 and 32768.
BENCHMARK(RailSweep)->RangeMultiplier(8)->Range(32, 32768);

void Toroid(benchmark::State& state) {
    SHP profile;
    // Centre -1 and radius 0.25 keep the profile between -1.25 and -0.75 in x, clear of x = 0; its
    // 64 segments stay fixed while the sweep count grows.
    PRIM::make_circle_2d(profile, 64, -1, 0, 0.25);
    MSH mesh;
    for (auto _ : state) {
        GC::Toroid(mesh, profile, static_cast<std::int32_t>(state.range(0)));
        benchmark::DoNotOptimize(mesh.V.data());
    }
    state.counters["vertices"] = static_cast<double>(mesh.V.size() / 3);
}
BENCHMARK(Toroid)->RangeMultiplier(8)->Range(32, 16384);

}  // namespace
