// Ear clipping of large outlines: a star (every second corner reflex) and a
// comb (long thin teeth, so most candidates are tested against many points),
// at 2,000 and 8,000 points; and the extrusion of the comb with clipped caps.
//   bench_earclip --benchmark_filter=Star
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "shapes/extrusions.h"
#include "shapes/geom_2d.h"
#include "shapes/shapes_2d.h"

namespace {

std::vector<double> star_outline(std::int64_t points) {
    SHP star;
    PRIM::make_star_2d(star, static_cast<std::int32_t>(points / 2), 1.0, 0.5);
    return star.V;
}

// Counter-clockwise comb of points / 4 teeth, each one unit wide and ten high.
std::vector<double> comb_outline(std::int64_t points) {
    const std::int64_t teeth = points / 4;
    std::vector<double> p = {0, 0, static_cast<double>(2 * teeth - 1), 0};
    for (std::int64_t i = teeth - 1; i >= 0; --i) {
        const double x = static_cast<double>(2 * i);
        p.insert(p.end(), {x + 1, 10, x, 10});
        if (i > 0) p.insert(p.end(), {x, 1, x - 1, 1});
    }
    return p;
}

void clip(benchmark::State& state, const std::vector<double>& points) {
    std::vector<std::int32_t> triangles;
    for (auto _ : state) {
        triangles = GEOM::internal_2D::tesselate_by_ear_clipping(points);
        benchmark::DoNotOptimize(triangles.data());
    }
    state.counters["points"] = static_cast<double>(points.size() / 2);
    state.counters["triangles"] = static_cast<double>(triangles.size() / 3);
}

void Star(benchmark::State& state) { clip(state, star_outline(state.range(0))); }
BENCHMARK(Star)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);

void Comb(benchmark::State& state) { clip(state, comb_outline(state.range(0))); }
BENCHMARK(Comb)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);

void CombExtrusion(benchmark::State& state) {
    const SHP comb = SHP::init(comb_outline(state.range(0)), 2, 1, 0);
    MSH out;
    for (auto _ : state) {
        GC::ExtrusionZ(out, comb, 0, 1);
        benchmark::DoNotOptimize(out.V.data());
    }
    state.counters["faces"] = static_cast<double>(MSH::face_count(out));
}
BENCHMARK(CombExtrusion)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);

}  // namespace
