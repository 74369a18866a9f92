// Lookup speed of written words in the parametric constructor table (168
// descriptors, the largest table a word is looked up in): the longest aliases,
// which begin with the most crowded lead letters, and misses, which scan every
// descriptor. Each benchmark runs 1,000,000 lookups; the time per iteration is
// the time of one lookup.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "vocabulary/globals.h"

namespace {

constexpr benchmark::IterationCount lookups = 1'000'000;

// The 32 longest aliases of the table, as written.
std::vector<std::string> longest_aliases() {
    std::vector<std::string> all;
    for (const KeywordDescriptor& d : parametric_constructor_table) {
        all.insert(all.end(), d.aliases.begin(), d.aliases.end());
    }
    std::stable_sort(all.begin(), all.end(),
                     [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    all.resize(32);
    return all;
}

// Words no constructor descriptor holds: near misses on crowded lead letters,
// operation words, a long unknown word and the empty word.
const std::vector<std::string> missing_words = {"SUB-DIVIDED-CHAMFERED-POLAR-POINT-CYLICONES",
                                                "S-B-P-CONES",
                                                "CHAMFERED-OCTANT-SPLIT-CUBE-3D",
                                                "ROUNDED-TOP-BOX",
                                                "REG-11",
                                                "TRANSLATE",
                                                "rotate_x_90",
                                                "GENERALISED-CYLINDER",
                                                "BOX-4D",
                                                "",
                                                "Q",
                                                "POLYLINE-PATH-2D"};

void run(benchmark::State& state, const std::vector<std::string>& words) {
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(KW::lookup_keyword(words[next], parametric_constructor_table));
        next = next + 1 == words.size() ? 0 : next + 1;
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_LookupLongestAliases(benchmark::State& state) {
    const std::vector<std::string> words = longest_aliases();
    run(state, words);
}

void BM_LookupMisses(benchmark::State& state) { run(state, missing_words); }

}  // namespace

BENCHMARK(BM_LookupLongestAliases)->Iterations(lookups)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_LookupMisses)->Iterations(lookups)->Unit(benchmark::kNanosecond);
