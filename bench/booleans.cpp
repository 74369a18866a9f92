// Booleans at scale: a 256 x 64 sphere united with a copy turned 37 degrees
// about x and 11 about z (about 32,000 triangles each) at the origin and at
// (1e4, 1e4, 1e4), through the engine and through the default mode; the difference of two unit spheres offset by 0.5 along x,
// each of 2,048, 8,192, 32,768 and 131,072 triangles, through the engine alone,
// through the default mode (boolean and optimise step) and through the
// optimise step alone; a large torus united with a small sphere, with and
// without the split build's spines; a chain of 50, 100 and 200 infix unions of overlapping
// 16 x 8 spheres; and the union of two 256-segment spheres at the origin and
// at +1e6; a plate minus a grid of 100 cylinders in one batch, whole script,
// at the origin, 1e4 and 1e6. Reports time, polygons in and out and the peak resident set of the
// process so far (run one benchmark at a time, --benchmark_filter, for a peak
// that belongs to it). The program allocates as keth does (the kernel's
// large-page allocation functions are linked in), so times and peaks are
// those of keth's own runs.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "core/msh.h"
#include "csg/boolean_chain.h"
#include "csg/bsp_tree.h"
#include "csg/closed_surface.h"
#include "csg/ibsp.h"
#include "kernel/assembly_stages.h"
#include "kernel/common/large_pages.h"
#include "kernel/kernel_settings.h"
#include "kernel/subsystem_wiring.h"
#include "tests/csg/csg_fixtures.h"

namespace {

// Referencing the allocation module links its new and delete into this
// program, as they are into keth.
[[maybe_unused]] const bool keth_allocation = DRIVER::large_page_advice_active();

// The built-ins wired in as keth does at start-up (the turned spheres are
// made by a script, as keth makes them).
[[maybe_unused]] const bool wired = (DRIVER::connect_subsystems(), true);

double peak_resident_mb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

std::int64_t face_count(const MSH& m) { return m.I.empty() ? 0 : m.I[0]; }

// Two spheres of s segments and s + 1 rings (2 s^2 triangles each), with the
// per-face lists the solid generators give: every source face its own
// planar-set number, one group, operand numbers telling the spheres apart.
std::vector<MSH> sphere_pair(int segments) {
    std::vector<MSH> spheres = {CSGTEST::sphere(0, 0, 0, 1, segments, segments + 1),
                                CSGTEST::sphere(0.5, 0, 0, 1, segments, segments + 1)};
    for (MSH& sphere : spheres) {
        const std::size_t faces = sphere.I.size() / 3;
        sphere.F.resize(faces);
        for (std::size_t f = 0; f < faces; ++f) sphere.F[f] = static_cast<std::int32_t>(f);
        sphere.G.assign(faces, 0);
        sphere.K.assign(faces, 0);
    }
    MSH::number_operands(spheres);
    return spheres;
}

void report(benchmark::State& state, int segments, std::int64_t in, std::int64_t out) {
    state.counters["triangles_per_sphere"] = static_cast<double>(2 * segments * segments);
    state.counters["input_polygons"] = static_cast<double>(in);
    state.counters["output_polygons"] = static_cast<double>(out);
    state.counters["peak_rss_mb"] = peak_resident_mb();
}

void sphere_difference(benchmark::State& state) {
    const int segments = static_cast<int>(state.range(0));
    const std::vector<MSH> spheres = sphere_pair(segments);
    std::int64_t polygons = 0;
    for (auto _ : state) {
        MSH result;
        IBSP::DIFFERENCE(result, spheres[0], spheres[1], 0);
        polygons = face_count(result);
        benchmark::DoNotOptimize(result.V.data());
    }
    report(state, segments, 4 * static_cast<std::int64_t>(segments) * segments, polygons);
}

void sphere_difference_default_mode(benchmark::State& state) {
    const int segments = static_cast<int>(state.range(0));
    const std::vector<MSH> spheres = sphere_pair(segments);
    kernel_settings.mesh_mode = MESH_MODE_OPTIMAL;
    std::int64_t polygons = 0;
    for (auto _ : state) {
        MSH result;
        IBSP::DIFFERENCE(result, spheres[0], spheres[1], 0);
        MSH::set_colour(result, 0.75, 0.75, 0.75, 1.0);
        MeshPair pair = DRIVER::optimise_by_mode(result);
        polygons = face_count(pair[0]);
        benchmark::DoNotOptimize(pair[1].I.data());
    }
    report(state, segments, 4 * static_cast<std::int64_t>(segments) * segments, polygons);
}

void sphere_difference_optimise_step(benchmark::State& state) {
    const int segments = static_cast<int>(state.range(0));
    const std::vector<MSH> spheres = sphere_pair(segments);
    MSH difference;
    IBSP::DIFFERENCE(difference, spheres[0], spheres[1], 0);
    MSH::set_colour(difference, 0.75, 0.75, 0.75, 1.0);
    kernel_settings.mesh_mode = MESH_MODE_OPTIMAL;
    std::int64_t polygons = 0;
    for (auto _ : state) {
        MeshPair pair = DRIVER::optimise_by_mode(difference);
        polygons = face_count(pair[0]);
        benchmark::DoNotOptimize(pair[1].I.data());
    }
    report(state, segments, face_count(difference), polygons);
}

// s1 + s2 + ... + sn evaluated left to right through the chain of booleans,
// as the interpreter does.
void chained_unions(benchmark::State& state) {
    const auto n = static_cast<int>(state.range(0));
    std::vector<MSH> spheres;
    for (int i = 0; i < n; ++i) spheres.push_back(CSGTEST::sphere(0.5 * i, 0, 0, 1, 16, 8));
    std::int64_t polygons = 0;
    std::int64_t vertices = 0;
    for (auto _ : state) {
        CSG::BooleanChain chain;
        CSG::start_chain(chain, spheres[0]);
        for (int i = 1; i < n; ++i) {
            CSG::chain_step(chain, CSG::ChainOperation::Union, spheres[static_cast<std::size_t>(i)]);
        }
        const MSH running = CSG::chain_result(chain);
        polygons = face_count(running);
        vertices = static_cast<std::int64_t>(running.V.size() / 3);
        benchmark::DoNotOptimize(running.V.data());
    }
    state.counters["operands"] = static_cast<double>(n);
    state.counters["output_polygons"] = static_cast<double>(polygons);
    state.counters["output_vertices"] = static_cast<double>(vertices);
    state.counters["peak_rss_mb"] = peak_resident_mb();
}

// A large operand that is not convex (a torus of 2 s^2 triangles) united with
// a small sphere on its tube, with the split build's spines (second argument
// 1) or with the plain sort (0): both give the same result.
void torus_and_sphere_union(benchmark::State& state) {
    const int segments = static_cast<int>(state.range(0));
    const MSH torus = CSGTEST::torus(0, 0, 0, 2, 0.5, 2 * segments, segments);
    const MSH ball = CSGTEST::sphere(2.45, 0, 0, 0.4, 16, 8);
    use_build_spines = state.range(1) != 0;
    std::int64_t polygons = 0;
    for (auto _ : state) {
        MSH result;
        IBSP::UNION(result, torus, ball, 0);
        polygons = face_count(result);
        benchmark::DoNotOptimize(result.V.data());
    }
    use_build_spines = true;
    state.counters["torus_triangles"] = static_cast<double>(4 * segments * segments);
    state.counters["output_polygons"] = static_cast<double>(polygons);
    state.counters["peak_rss_mb"] = peak_resident_mb();
}

// Union of two 256-segment spheres 0.7 apart, at the origin (argument 0) or
// translated by 10^k on every axis (argument k).
void placed_sphere_union(benchmark::State& state) {
    const double offset = state.range(0) == 0 ? 0.0 : std::pow(10.0, static_cast<double>(state.range(0)));
    MSH a = CSGTEST::sphere(0, 0, 0, 1, 256, 257);
    MSH b = CSGTEST::sphere(0.7, 0, 0, 1, 256, 257);
    CSGTEST::translate(a, offset, offset, offset);
    CSGTEST::translate(b, offset, offset, offset);
    std::int64_t polygons = 0;
    for (auto _ : state) {
        MSH result;
        IBSP::UNION(result, a, b, 0);
        polygons = face_count(result);
        benchmark::DoNotOptimize(result.V.data());
    }
    state.counters["output_polygons"] = static_cast<double>(polygons);
    state.counters["peak_rss_mb"] = peak_resident_mb();
}

// The mesh a script returns.
MSH script_mesh(const std::string& text) {
    EvaluationResult result = DRIVER::assemble_mesh(text);
    MSH mesh = std::move(result.mesh);
    EvaluationResult::destroy(result);
    return mesh;
}

// SPHERE(1, 256, 64) and its copy turned RX(37), RZ(11), both moved to
// (10^k, 10^k, 10^k) for argument k > 0: the engine's union (second argument
// 0) or the union and the optimise step of the default mode (1).
void turned_sphere_union(benchmark::State& state) {
    std::string move;
    if (state.range(0) > 0) {
        const std::string at = std::to_string(std::pow(10.0, static_cast<double>(state.range(0))));
        move = "p0.T(" + at + ", " + at + ", " + at + "); p1.T(" + at + ", " + at + ", " + at + ");";
    }
    const std::string head = "p0 = SPHERE(1, 256, 64); p1 = SPHERE(1, 256, 64); p1.RX(37.0); p1.RZ(11.0); " + move;
    const MSH a = script_mesh(head + "return p0;");
    const MSH b = script_mesh(head + "return p1;");
    const bool optimise = state.range(1) != 0;
    kernel_settings.mesh_mode = MESH_MODE_OPTIMAL;
    std::int64_t polygons = 0;
    for (auto _ : state) {
        MSH result;
        IBSP::UNION(result, a, b, 0);
        if (optimise) {
            MSH::set_colour(result, 0.75, 0.75, 0.75, 1.0);
            MeshPair pair = DRIVER::optimise_by_mode(result);
            polygons = face_count(pair[0]);
            benchmark::DoNotOptimize(pair[1].I.data());
        } else {
            polygons = face_count(result);
            benchmark::DoNotOptimize(result.V.data());
        }
    }
    state.counters["faces_per_sphere"] = static_cast<double>(face_count(a));
    state.counters["output_polygons"] = static_cast<double>(polygons);
    state.counters["peak_rss_mb"] = peak_resident_mb();
}

// A 10 x 10 x 1 plate minus a 10 x 10 grid of 32-sided cylinders in one batch
// (`p - {h0, h1, ...}`), the whole script evaluated, at the origin (argument 0)
// or with every solid moved to (10^k, 10^k, 10^k): the steps whose result
// feeds the next step are not checked as written far away, so the plate
// costs about as much there as at the origin.
void plate_with_holes(benchmark::State& state) {
    std::string at = "0";
    if (state.range(0) > 0) at = std::to_string(std::pow(10.0, static_cast<double>(state.range(0))));
    std::ostringstream script;
    script << "p = CUBE(10, 10, 1); p.T(" << at << ", " << at << ", " << at << ");\n";
    std::ostringstream holes;
    for (int i = 0; i < 10; ++i) {
        for (int j = 0; j < 10; ++j) {
            const int h = 10 * i + j;
            script << "h" << h << " = CYLINDER(0.3, 2, 32); h" << h << ".T(" << at << " + " << 0.9 * i - 4.05 << ", "
                   << at << " + " << 0.9 * j - 4.05 << ", " << at << ");\n";
            holes << (h == 0 ? "" : ", ") << "h" << h;
        }
    }
    script << "return p - {" << holes.str() << "};";
    std::int64_t polygons = 0;
    for (auto _ : state) {
        const MSH plate = script_mesh(script.str());
        polygons = face_count(plate);
        benchmark::DoNotOptimize(plate.V.data());
    }
    state.counters["output_polygons"] = static_cast<double>(polygons);
}

// The closure check of a boolean's result: the union of SPHERE(1, 256, 64)
// with its copy turned RX(37), RZ(11) (about 192,000 polygons, closed),
// checked as the engine checks every result it does not know closed.
void closure_check(benchmark::State& state) {
    const std::string head = "p0 = SPHERE(1, 256, 64); p1 = SPHERE(1, 256, 64); p1.RX(37.0); p1.RZ(11.0); ";
    MSH united;
    IBSP::UNION(united, script_mesh(head + "return p0;"), script_mesh(head + "return p1;"), 0);
    IBSP store;
    IBSP::build_from_mesh(store, united);
    bool closed = false;
    for (auto _ : state) {
        closed = CSG::closed_surface(store, 1e-11);
        benchmark::DoNotOptimize(closed);
    }
    IBSP::destroy(store);
    state.counters["polygons"] = static_cast<double>(face_count(united));
    state.counters["closed"] = closed ? 1.0 : 0.0;
}

}  // namespace

BENCHMARK(closure_check)->Unit(benchmark::kMillisecond);
BENCHMARK(plate_with_holes)->Arg(0)->Arg(4)->Arg(6)->Unit(benchmark::kMillisecond);
BENCHMARK(turned_sphere_union)
    ->Args({0, 0})
    ->Args({4, 0})
    ->Args({0, 1})
    ->Args({4, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(sphere_difference)->Arg(32)->Arg(64)->Arg(128)->Arg(256)->Unit(benchmark::kMillisecond);
BENCHMARK(sphere_difference_default_mode)->Arg(32)->Arg(64)->Arg(128)->Arg(256)->Unit(benchmark::kMillisecond);
BENCHMARK(sphere_difference_optimise_step)->Arg(32)->Arg(64)->Arg(128)->Arg(256)->Unit(benchmark::kMillisecond);
BENCHMARK(torus_and_sphere_union)
    ->Args({32, 1})
    ->Args({32, 0})
    ->Args({64, 1})
    ->Args({64, 0})
    ->Args({128, 1})
    ->Args({128, 0})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(chained_unions)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(placed_sphere_union)->Arg(0)->Arg(6)->Unit(benchmark::kMillisecond)->Iterations(1);
