// Writing the element result file of a large element: a grid of 1,000,000
// vertices and about 2,000,000 triangles (beyond the 16-bit vertex limit, so
// the triangle and edge lists are chunked), with normals, one colour and the
// derived edge lists, run list and face normals.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/msh.h"
#include "interop/result_files.h"

namespace {

void grid(std::int32_t side, MSH& P, MSH& T) {
    std::vector<double> V;
    for (std::int32_t y = 0; y < side; ++y) {
        for (std::int32_t x = 0; x < side; ++x) V.insert(V.end(), {double(x), double(y), 0.0});
    }
    std::vector<std::int32_t> triangles;
    for (std::int32_t y = 0; y + 1 < side; ++y) {
        for (std::int32_t x = 0; x + 1 < side; ++x) {
            const std::int32_t a = y * side + x;
            triangles.insert(triangles.end(), {a, a + 1, a + side + 1, a, a + side + 1, a + side});
        }
    }
    std::vector<std::int32_t> faces{std::int32_t(triangles.size() / 3)};
    faces.insert(faces.end(), triangles.size() / 3, 3);
    faces.insert(faces.end(), triangles.begin(), triangles.end());
    P = MSH::init(V, faces, 0, 3);
    T = MSH::init(V, triangles, 3, 3);
    P.N.assign(V.size(), 0.0);
    for (std::size_t k = 2; k < P.N.size(); k += 3) P.N[k] = 1.0;
    T.N = P.N;
    P.C.assign(4 * V.size() / 3, 0.75);
    OBJ::compute_bounds(P.V, P.D, P);
}

void BM_WriteElementResults(benchmark::State& state) {
    std::vector<MSH> P(1), T(1);
    grid(1000, P[0], T[0]);
    const std::string path = "/tmp/keth_bench_element_results.bin";
    for (auto _ : state) {
        INTEROP::write_element_results(1, P, T, path, {2}, {""});
    }
    state.counters["triangles"] = double(T[0].I.size() / 3);
    std::remove(path.c_str());
}
BENCHMARK(BM_WriteElementResults)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
