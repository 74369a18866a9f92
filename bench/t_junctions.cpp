// Time of the T-junction resolution on a long seam: a rectangle of one operand
// (two triangles) beside a column of n unit squares of another operand whose
// corners lie along the rectangle's right side, each with its own copy of
// every corner. Every corner on that side is inserted into the rectangle's
// triangles and needs a vertex of the rectangle's operand; the time should
// grow with n, not with its square. Reports the triangles coming out.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/msh.h"
#include "post/resolve_t_junctions.h"
#include "post/tjunction_pair_fixture.h"

namespace {

TJFIXTURE::Pair long_seam(std::int32_t n) {
    // Rectangle (0,0) (1,0) (1,n) (0,n): vertices 0..3.
    std::vector<double> points{0, 0, 0, 1, 0, 0, 1, static_cast<double>(n), 0, 0, static_cast<double>(n), 0};
    std::vector<std::vector<std::int32_t>> faces{{0, 1, 2, 3}};
    std::vector<std::int32_t> triangles{0, 1, 2, 0, 2, 3};
    std::vector<std::int32_t> sources{0, 0};
    for (std::int32_t k = 0; k < n; ++k) {
        // Square k: (1,k) (2,k) (2,k+1) (1,k+1), four vertices of its own.
        const auto first = static_cast<std::int32_t>(points.size() / 3);
        const auto y = static_cast<double>(k);
        points.insert(points.end(), {1, y, 0, 2, y, 0, 2, y + 1, 0, 1, y + 1, 0});
        const std::int32_t face = static_cast<std::int32_t>(faces.size());
        faces.push_back({first, first + 1, first + 2, first + 3});
        triangles.insert(triangles.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
        sources.insert(sources.end(), {face, face});
    }
    TJFIXTURE::Pair pair = TJFIXTURE::make_pair(points, faces, triangles, sources);
    pair.polygons.O.assign(faces.size(), 1);
    pair.polygons.O[0] = 0;
    pair.polygons.G.assign(faces.size(), 0);
    return pair;
}

void resolve_long_seam(benchmark::State& state) {
    const TJFIXTURE::Pair input = long_seam(static_cast<std::int32_t>(state.range(0)));
    std::size_t triangles = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TJFIXTURE::Pair pair{MSH::copy(input.polygons), MSH::copy(input.triangles)};
        state.ResumeTiming();
        POST::resolve_t_junctions(pair.polygons, pair.triangles);
        triangles = pair.triangles.I.size() / 3;
        benchmark::DoNotOptimize(pair.triangles.I.data());
    }
    state.counters["output_triangles"] = static_cast<double>(triangles);
}

}  // namespace

BENCHMARK(resolve_long_seam)->Arg(1024)->Arg(4096)->Arg(16384)->Unit(benchmark::kMillisecond);
