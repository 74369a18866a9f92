// Catmull-Clark subdivision of the closed surface of a box of 64 x 64 x 64
// unit quads a side (24,576 quads), three steps to 1,572,864 quads.
//   bench_catmull_clark
// Step/k times step k alone (its input made beforehand): "ns_per_quad" is the
// time per output quad, so a linear step keeps it flat from step to step.
// ThreeSteps times the whole run; items per second are final output quads.
// "peak_rss_mb" is the process's peak resident memory so far.
//
// A step writes some 250 MB of fresh lists at the last level, and the C
// library hands such blocks back to the system when they are freed, so every
// run faults its pages in anew; on a virtual machine under load that costs
// more than the subdivision itself. The Warm variants (run last) first tell the
// allocator to keep freed memory, and so time the step on memory already
// mapped, as in a process that has subdivided before; their first repetition
// still maps it, so the median is the figure to read.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>

#include <cstdint>
#include <vector>

#include "post/half_edge_mesh.h"
#include "post/mesh_data.h"

namespace {

// The box surface with shared vertices, outward quads and full per-face lists.
MeshData box_surface(int n) {
    std::vector<double> p;
    std::vector<std::int32_t> faces;
    for (int axis = 0; axis < 3; ++axis) {
        const int u = (axis + 1) % 3;
        const int v = (axis + 2) % 3;
        for (int side = 0; side < 2; ++side) {
            const auto base = static_cast<std::int32_t>(p.size() / 3);
            for (int j = 0; j <= n; ++j) {
                for (int i = 0; i <= n; ++i) {
                    double q[3];
                    q[axis] = side * n;
                    q[u] = i;
                    q[v] = j;
                    p.insert(p.end(), {q[0], q[1], q[2]});
                }
            }
            const int row = n + 1;
            for (int j = 0; j < n; ++j) {
                for (int i = 0; i < n; ++i) {
                    const std::int32_t a = base + j * row + i;
                    if (side == 1) {
                        faces.insert(faces.end(), {a, a + 1, a + row + 1, a + row});
                    } else {
                        faces.insert(faces.end(), {a, a + row, a + row + 1, a + 1});
                    }
                }
            }
        }
    }
    MeshData data = MeshData::from_arrays(p, std::vector<double>(p.size(), 0.0),
                                          std::vector<double>(p.size() / 3 * 4, 1.0), faces, 4, 3);
    MeshData::weld_vertices(data);
    const std::size_t quads = data.faces.size() / 4;
    for (auto* list : {&data.O, &data.G, &data.F, &data.K, &data.source_face}) list->assign(quads, 0);
    return data;
}

double peak_rss_mb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// Freed memory stays with the process from here on.
void keep_freed_memory() {
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
}

void Step(benchmark::State& state) {
    const auto step = static_cast<int>(state.range(0));
    MeshData input = box_surface(64);
    for (int s = 1; s < step; ++s) {
        MeshData next;
        POST::catmull_clark_subdivide(next, input);
        MeshData::move_assign(input, next);
    }
    MeshData out;
    for (auto _ : state) {
        // The previous result goes first, so that a warm run finds its memory free.
        MeshData::destroy(out);
        POST::catmull_clark_subdivide(out, input);
        benchmark::DoNotOptimize(out.positions.data());
    }
    const auto quads = static_cast<std::int64_t>(out.faces.size() / 4);
    state.SetItemsProcessed(state.iterations() * quads);
    state.counters["quads"] = static_cast<double>(quads);
    state.counters["ns_per_quad"] = benchmark::Counter(
        static_cast<double>(quads), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["peak_rss_mb"] = peak_rss_mb();
}

void ThreeSteps(benchmark::State& state) {
    const MeshData box = box_surface(64);
    std::int64_t quads = 0;
    for (auto _ : state) {
        MeshData current = box;
        for (int s = 0; s < 3; ++s) {
            MeshData next;
            POST::catmull_clark_subdivide(next, current);
            MeshData::move_assign(current, next);
        }
        quads = static_cast<std::int64_t>(current.faces.size() / 4);
        benchmark::DoNotOptimize(current.positions.data());
    }
    state.SetItemsProcessed(state.iterations() * quads);
    state.counters["quads"] = static_cast<double>(quads);
    state.counters["peak_rss_mb"] = peak_rss_mb();
}

}  // namespace

void WarmStep(benchmark::State& state) {
    keep_freed_memory();
    Step(state);
}

void WarmThreeSteps(benchmark::State& state) {
    keep_freed_memory();
    ThreeSteps(state);
}

BENCHMARK(Step)->DenseRange(1, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(ThreeSteps)->Unit(benchmark::kMillisecond);
BENCHMARK(WarmStep)->DenseRange(1, 3)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(WarmThreeSteps)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
