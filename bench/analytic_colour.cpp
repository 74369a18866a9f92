// Time of the analytic colouring by AREA, CURVATURE (normals recomputed) and
// GROUP on a UV sphere of about a million triangles (708 segments, 707
// rings), in-process; target under 200 ms each.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "builtins/utilities/analytic_colour.h"
#include "core/msh.h"
#include "tests/csg/csg_fixtures.h"

namespace {

const MSH& million_triangle_sphere() {
    static const MSH sphere = [] {
        MSH s = CSGTEST::sphere(0, 0, 0, 1, 708, 707);
        // Groups in bands of 64 faces: many distinct values, as a merged part has.
        const std::size_t faces = s.I.size() / 3;
        s.G.resize(faces);
        for (std::size_t f = 0; f < faces; ++f) s.G[f] = static_cast<std::int32_t>(f / 64);
        return s;
    }();
    return sphere;
}

void colour_by(benchmark::State& state, const std::string& word) {
    MSH mesh = MSH::copy(million_triangle_sphere());
    for (auto _ : state) {
        MISC::apply_analytic_colourisation(mesh, word, 1);
        benchmark::DoNotOptimize(mesh.C.data());
    }
    state.counters["triangles"] = static_cast<double>(mesh.I.size() / 3);
}

void colour_by_area(benchmark::State& state) { colour_by(state, "AREA"); }
void colour_by_curvature(benchmark::State& state) { colour_by(state, "CURVATURE"); }
void colour_by_group(benchmark::State& state) { colour_by(state, "GROUP"); }

}  // namespace

BENCHMARK(colour_by_area)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(colour_by_curvature)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(colour_by_group)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
