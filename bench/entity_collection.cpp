// One per-statement collection over a store that holds 100,000 live entities:
// 1,000 variables, each bound to a generic array or a map of 99 values (INT,
// DBL, STR, small meshes, typesafe arrays). Nothing is garbage, so every
// iteration does the full work of marking and sweeping a steady store.
// Reported: time per collection and per live entity.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/array.h"
#include "core/dts.h"
#include "core/entity_cache.h"
#include "core/gc.h"

namespace {

constexpr int variables = 1000;
constexpr int values_per_variable = 99;

Entity* make_value(DTS* frame, DTS_EntityCache& store, int i) {
    switch (i % 5) {
        case 0:
            return CORE::make_int_entity(frame, i);
        case 1:
            return CORE::make_double_entity(frame, i * 0.5);
        case 2:
            return CORE::make_string_entity(frame, "value " + std::to_string(i));
        case 3: {
            store.meshes.push_back(MSH::init({0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, 2}, 3, 3));
            return CORE::make_entity(frame, ET::MSH, &store.meshes.back());
        }
        default:
            return CORE::make_entity(frame, ET::ARY, CORE::make_typesafe_double_array(frame, 4, {2, 2}));
    }
}

void BM_CollectionOverLiveEntities(benchmark::State& state) {
    DTS_EntityCache store;
    DTS_EntityCache::init(store);
    DTS root;
    root.cache = &store;
    for (int v = 0; v < variables; ++v) {
        std::vector<Entity*> values;
        for (int i = 0; i < values_per_variable; ++i) {
            values.push_back(make_value(&root, store, v * values_per_variable + i));
        }
        Entity* holder = nullptr;
        if (v % 2 == 0) {
            holder = CORE::make_entity(&root, ET::ARY, CORE::make_generic_array(&root, values));
        } else {
            store.maps.push_back(MAP{});
            for (std::size_t i = 0; i < values.size(); ++i) {
                MAP::append_entry(store.maps.back().entries, std::string("k").append(std::to_string(i)), values[i]);
            }
            holder = CORE::make_entity(&root, ET::MAP, &store.maps.back());
        }
        root.variables.push_back(Variable{std::string("v").append(std::to_string(v)), holder});
    }
    const std::int64_t live = static_cast<std::int64_t>(store.entities.size());
    for (auto _ : state) {
        CORE::collect_garbage(&root);
        benchmark::DoNotOptimize(store.entities.size());
    }
    if (static_cast<std::int64_t>(store.entities.size()) != live) {
        state.SkipWithError("the collection released a live entity");
    }
    state.counters["live_entities"] = static_cast<double>(live);
    state.counters["per_live_entity"] = benchmark::Counter(
        static_cast<double>(live), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    DTS_EntityCache::destroy(store);
}
BENCHMARK(BM_CollectionOverLiveEntities)->Unit(benchmark::kMillisecond);

}  // namespace
