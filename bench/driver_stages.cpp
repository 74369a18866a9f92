// Batch-loop stages on growing inputs: reading option words, applying kernel
// directives, and pairing result parts (optimise per part, then merge) in
// BASIC mode, where the pairing is a copy and a triangulation per part.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "kernel/batch_loop.h"
#include "kernel/kernel_directives.h"
#include "kernel/kernel_settings.h"
#include "kernel/option_words.h"

namespace {

void BM_ReadOptionWords(benchmark::State& state) {
    // The mix covers several forms: upper and lower case, one and two dashes, a bracketed argument
    // and a plain file name.
    const std::vector<std::string> pattern = {"-obj",      "--No_Bo", "-tess(2)", "-Merge_Manifold_Vertex",
                                              "part.keth", "-zz"};
    std::vector<std::string> words;
    // Filled before the timed loop, so only the reading is measured; 100 words are 16 full rounds
    // of the six plus the first four.
    for (std::int64_t i = 0; i < state.range(0); ++i)
        words.push_back(pattern[static_cast<std::size_t>(i) % pattern.size()]);
    for (auto _ : state) benchmark::DoNotOptimize(DRIVER::read_option_words(words));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReadOptionWords)->Arg(100)->Arg(10000);

void BM_ApplyKernelDirectives(benchmark::State& state) {
    const std::vector<std::string> pattern = {"#MODE:optimal-csg", "#MEMORY:0x100", "#RDM[ +1, -1, 1 ]",
                                              "#ACCELERATE:on", "#UNIT:MM"};
    std::vector<std::string> directives;
    // The five directives repeat in turn, so 100 entries set each of them 20 times within one
    // call.
    for (std::int64_t i = 0; i < state.range(0); ++i)
        directives.push_back(pattern[static_cast<std::size_t>(i) % pattern.size()]);
    for (auto _ : state) DRIVER::apply_kernel_directives(directives);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ApplyKernelDirectives)->Arg(100)->Arg(10000);

// A grid of n x n quads as one part.
MSH quad_grid(int n) {
    std::vector<double> v;
    std::vector<std::int32_t> f;
    for (int y = 0; y <= n; ++y)
        for (int x = 0; x <= n; ++x) v.insert(v.end(), {double(x), double(y), 0.0});
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Rows hold n + 1 vertices: with n = 64, x = 1, y = 2 the corner is 131 and the quad
            // 131, 132, 197, 196, counter-clockwise seen from +z.
            const std::int32_t a = y * (n + 1) + x;
            f.insert(f.end(), {a, a + 1, a + n + 2, a + n + 1});
        }
    return MSH::init(v, f, 4, 3);
}

void BM_MakeMeshPairOfParts(benchmark::State& state) {
    // The settings are global, so the mode is set here whatever ran before, and it stays set
    // afterwards.
    kernel_settings.mesh_mode = MESH_MODE_BASIC;
    std::vector<MSH> parts;
    for (std::int64_t i = 0; i < state.range(0); ++i) parts.push_back(quad_grid(64));
    MSH::number_operands(parts);
    // An empty mesh as first argument leaves the parts as the only geometry to pair.
    const MSH none = MSH::init({}, {}, -1, -1);
    for (auto _ : state) benchmark::DoNotOptimize(DRIVER::make_mesh_pair(none, parts));
    // Items are input quads; 64 * 64 must match the grid size above, giving 65,536 per iteration
    // for 16 parts.
    state.SetItemsProcessed(state.iterations() * state.range(0) * 64 * 64);
}
BENCHMARK(BM_MakeMeshPairOfParts)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

}  // namespace
