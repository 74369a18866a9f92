// Time of the OPTIMAL mode's optimise step (planar-set merging, triangulation,
// regrouping and the reset of its work buffers) on the difference of two unit
// spheres offset by 0.5 along x, each of 2,048 and 8,192 triangles; reports
// the polygon count going in and the polygon and triangle counts coming out.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/msh.h"
#include "csg/ibsp.h"
#include "kernel/assembly_stages.h"
#include "kernel/kernel_settings.h"
#include "tests/csg/csg_fixtures.h"

namespace {

void optimise_sphere_difference(benchmark::State& state) {
    // A UV sphere of s segments and s + 1 rings has 2 s^2 triangles.
    const int segments = static_cast<int>(state.range(0));
    std::vector<MSH> spheres = {CSGTEST::sphere(0, 0, 0, 1, segments, segments + 1),
                                CSGTEST::sphere(0.5, 0, 0, 1, segments, segments + 1)};
    // As the solid generators do: every source face its own planar-set number,
    // one group, and operand numbers telling the spheres apart.
    for (MSH& sphere : spheres) {
        const std::size_t faces = sphere.I.size() / 3;
        sphere.F.resize(faces);
        for (std::size_t f = 0; f < faces; ++f) sphere.F[f] = static_cast<std::int32_t>(f);
        sphere.G.assign(faces, 0);
        sphere.K.assign(faces, 0);
    }
    MSH::number_operands(spheres);
    const MSH& a = spheres[0];
    const MSH& b = spheres[1];
    MSH difference;
    IBSP::DIFFERENCE(difference, a, b, 0);
    // Evaluation colours every result before it reaches the optimise step.
    MSH::set_colour(difference, 0.75, 0.75, 0.75, 1.0);
    kernel_settings.mesh_mode = MESH_MODE_OPTIMAL;
    std::int64_t polygons = 0;
    std::int64_t triangles = 0;
    for (auto _ : state) {
        MeshPair pair = DRIVER::optimise_by_mode(difference);
        polygons = pair[0].I.empty() ? 0 : pair[0].I[0];
        triangles = static_cast<std::int64_t>(pair[1].I.size() / 3);
        benchmark::DoNotOptimize(pair[1].I.data());
    }
    state.counters["triangles_per_sphere"] = static_cast<double>(2 * segments * segments);
    state.counters["input_polygons"] = static_cast<double>(difference.I.empty() ? 0 : difference.I[0]);
    state.counters["output_polygons"] = static_cast<double>(polygons);
    state.counters["output_triangles"] = static_cast<double>(triangles);
}

}  // namespace

BENCHMARK(optimise_sphere_difference)
    ->Arg(32)
    ->Arg(64)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
