// Text solids: make_text_3d of texts of growing length, cycling through the
// printable characters with a line break every 64 bytes. Target: 10,000
// characters under 100 ms, growing linearly. Beyond about 13,000 characters
// the merged mesh's arrays pass the allocator's mapping threshold, so every
// call hands them back to the system and first-touches them anew, which is
// slow on a loaded virtual machine. The "Reused" runs, last, keep freed memory
// in the process (glibc mallopt) and so time the text solid itself.
//   bench_text_solids
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <string>

#include "shapes/text_2d.h"

namespace {

std::string sample_text(std::int64_t length) {
    std::string text;
    text.reserve(static_cast<std::size_t>(length));
    for (std::int64_t k = 0; k < length; ++k) {
        const bool line_end = k % 64 == 63;
        // Codes 33 to 126 without the three that have no outline, so nothing is printed.
        char c = static_cast<char>(33 + k % 94);
        if (c == '$' || c == '&' || c == '^') c = 'K';
        text.push_back(line_end ? '\n' : c);
    }
    return text;
}

void TextSolid(benchmark::State& state) {
    const std::string text = sample_text(state.range(0));
    std::size_t vertices = 0;
    for (auto _ : state) {
        MSH solid;
        PRIM::make_text_3d(solid, text);
        vertices = solid.V.size() / 3;
        benchmark::DoNotOptimize(solid.V.data());
    }
    state.counters["vertices"] = static_cast<double>(vertices);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(TextSolid)
    ->RangeMultiplier(2)
    ->Range(1250, 80000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void TextSolidReused(benchmark::State& state) {
    // From here on freed memory stays in the process.
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    TextSolid(state);
}
BENCHMARK(TextSolidReused)
    ->RangeMultiplier(2)
    ->Range(1250, 80000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
