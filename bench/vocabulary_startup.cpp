// Start-up cost of the keyword vocabulary, which every keth process pays
// before its entry point: the 261 descriptors built from their alias blocks,
// then the seven keyword tables copied from them, exactly as the start-up
// initialiser builds them. The time per iteration is one whole build; the
// descriptors and tables are released between iterations, outside the timing.
#include <benchmark/benchmark.h>

#include <vector>

#include "vocabulary/keyword_rows.h"
#include "vocabulary/keyword_tables.h"

namespace {

struct Vocabulary {
    std::vector<KeywordDescriptor> descriptors;
    std::vector<KeywordTable> tables;
};

Vocabulary build_vocabulary() {
    Vocabulary v;
    v.descriptors.resize(static_cast<std::size_t>(KW::keyword_count));
    KW::build_constructor_descriptors(v.descriptors);
    KW::build_operation_descriptors(v.descriptors);
    v.tables.reserve(7);
    v.tables.push_back(KW::copy_descriptors(v.descriptors, KW::keyword_table_ids()));
    v.tables.push_back(KW::copy_descriptors(v.descriptors, KW::primitive_table_ids()));
    v.tables.push_back(v.tables[1]);
    v.tables.push_back(v.tables[1]);
    v.tables.push_back(KW::copy_descriptors(v.descriptors, KW::prefix_utility_table_ids()));
    v.tables.push_back(KW::copy_descriptors(v.descriptors, KW::transform_grammar_table_ids()));
    v.tables.push_back(KW::copy_descriptors(v.descriptors, KW::postfix_member_table_ids()));
    return v;
}

void BM_BuildVocabulary(benchmark::State& state) {
    for (auto _ : state) {
        Vocabulary v = build_vocabulary();
        benchmark::DoNotOptimize(v.tables.data());
        state.PauseTiming();
        v = Vocabulary{};
        state.ResumeTiming();
    }
}

}  // namespace

BENCHMARK(BM_BuildVocabulary)->Unit(benchmark::kMicrosecond);
