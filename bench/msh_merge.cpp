// Mesh joining and fragment materialisation: both must run in linear time
// with every output list allocated once.
//   bench_msh_merge --benchmark_filter=MergeVector
//   bench_msh_merge --benchmark_filter=FragmentDuplicate
// The counter "exact" is 1 when every list of the result has exactly its
// final length reserved (no list grew step by step past its size).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/msh.h"

namespace {

// Freed memory stays in the process, so that repeated iterations time the
// copying work and not the operating system's page faults on fresh mappings
// (which dominate under virtualisation and jump once the allocator starts
// returning large blocks). Run with KETH_BENCH_DEFAULT_MALLOC=1 to compare.
const bool keep_freed_memory = [] {
    if (std::getenv("KETH_BENCH_DEFAULT_MALLOC") == nullptr) {
        mallopt(M_MMAP_THRESHOLD, 1 << 30);
        mallopt(M_TRIM_THRESHOLD, 1 << 30);
    }
    return true;
}();

MSH small_box(double x, bool triangulated, bool coloured) {
    MSH mesh = MSH::init({x, 0, 0, x + 1, 0, 0, x + 1, 1, 0, x, 1, 0, x, 0, 1, x + 1, 0, 1, x + 1, 1, 1, x, 1, 1},
                         {0, 3, 2, 1, 4, 5, 6, 7, 0, 1, 5, 4, 1, 2, 6, 5, 2, 3, 7, 6, 3, 0, 4, 7}, 4, 3);
    mesh.O.assign(6, 0);
    if (triangulated) {
        MSH::triangulate(mesh, 3);
    }
    if (coloured) {
        MSH::set_colour(mesh, 1, 0, 0, 1);
    }
    return mesh;
}

template <typename List>
bool exact(const List& list) {
    return list.capacity() == list.size();
}

bool exact_lists(const MSH& mesh) {
    return exact(mesh.V) && exact(mesh.I) && exact(mesh.C) && exact(mesh.O) && exact(mesh.N) && exact(mesh.K) &&
           exact(mesh.F) && exact(mesh.G) && exact(mesh.triangles) && exact(mesh.triangle_faces) && exact(mesh.UV);
}

void MergeVector(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    std::vector<MSH> meshes;
    meshes.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        meshes.push_back(small_box(2.0 * static_cast<double>(i), i % 2 == 1, i % 3 == 0));
    }
    MSH::number_operands(meshes);
    bool all_exact = true;
    {
        const MSH warm_up = MSH::merge_vector(meshes);  // first touch of the output memory
    }
    for (auto _ : state) {
        MSH merged = MSH::merge_vector(meshes);
        all_exact = all_exact && exact_lists(merged);
        benchmark::DoNotOptimize(merged.V.data());
    }
    state.SetComplexityN(static_cast<std::int64_t>(count));
    state.counters["exact"] = all_exact ? 1 : 0;
    state.counters["meshes"] = static_cast<double>(count);
}
BENCHMARK(MergeVector)
    ->Arg(10000)
    ->Arg(20000)
    ->Arg(40000)
    ->Arg(80000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// A count-prefixed grid of quads with colours and operand numbers; every
// other face carries tag 1, so the view selects half of the faces.
MSH grid(std::size_t faces) {
    std::size_t side = 1;
    while (side * side < faces) {
        ++side;
    }
    const std::size_t rows = faces / side;
    const std::size_t n = rows * side;
    const std::size_t columns = side + 1;
    std::vector<double> V;
    V.reserve(3 * columns * (rows + 1));
    for (std::size_t r = 0; r <= rows; ++r) {
        for (std::size_t c = 0; c <= side; ++c) {
            V.insert(V.end(), {static_cast<double>(c), static_cast<double>(r), 0.0});
        }
    }
    std::vector<std::int32_t> I(1 + n, 4);
    I[0] = static_cast<std::int32_t>(n);
    I.reserve(1 + 5 * n);
    for (std::size_t r = 0; r < rows; ++r) {
        for (std::size_t c = 0; c < side; ++c) {
            const auto a = static_cast<std::int32_t>(r * columns + c);
            const auto b = static_cast<std::int32_t>(columns);
            I.insert(I.end(), {a, a + 1, a + 1 + b, a + b});
        }
    }
    MSH mesh = MSH::init(std::move(V), std::move(I), 0, 3);
    MSH::set_colour(mesh, 0.5, 0.5, 0.5, 1);
    mesh.O.assign(n, 0);
    mesh.K.resize(n);
    for (std::size_t f = 0; f < n; ++f) {
        mesh.K[f] = static_cast<std::int32_t>(f % 2);
    }
    return mesh;
}

void FragmentDuplicate(benchmark::State& state) {
    MSH host = grid(static_cast<std::size_t>(state.range(0)));
    MSH view = MSH::init({}, {0}, 0, 3);
    view.K = {1};
    view.host = &host;
    bool all_exact = true;
    std::size_t selected = 0;
    // The duplicate prints its trace lines: send them to /dev/null while timing.
    std::fflush(stdout);
    const int saved = dup(STDOUT_FILENO);
    const int sink = open("/dev/null", O_WRONLY);
    if (sink >= 0) {
        dup2(sink, STDOUT_FILENO);
    }
    {
        const MSH warm_up = MSH::duplicate(view);  // first touch of the output memory
    }
    for (auto _ : state) {
        MSH part = MSH::duplicate(view);
        all_exact = all_exact && exact_lists(part);
        selected = static_cast<std::size_t>(part.I.empty() ? 0 : part.I[0]);
        benchmark::DoNotOptimize(part.V.data());
    }
    std::fflush(stdout);
    if (saved >= 0) {
        dup2(saved, STDOUT_FILENO);
        close(saved);
    }
    if (sink >= 0) {
        close(sink);
    }
    state.SetComplexityN(static_cast<std::int64_t>(MSH::face_count(host)));
    state.counters["exact"] = all_exact ? 1 : 0;
    state.counters["faces_out"] = static_cast<double>(selected);
}
BENCHMARK(FragmentDuplicate)
    ->Arg(250000)
    ->Arg(500000)
    ->Arg(1000000)
    ->Arg(2000000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
