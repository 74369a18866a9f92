// The batch union of a row of spheres written as one member call,
// A.UNION({B, C, ...}), against the same unions written as infix operators,
// ((A + B) + C) + ...; and the growth from 20 to 40 spheres. Each sphere has
// 512 triangles and overlaps the next by half its diameter.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "builtins/members/member_dispatch.h"
#include "core/array.h"
#include "core/dts.h"
#include "core/entity_cache.h"
#include "core/parameter.h"
#include "frontend/parameter_values.h"
#include "interpreter/operators.h"
#include "tests/csg/csg_fixtures.h"

namespace {

// A root frame with its own store holding the row of spheres.
struct Row {
    ParameterSet parameters;
    DTS_EntityCache cache;
    DTS root;
    std::vector<Entity*> spheres;

    explicit Row(int count) {
        PARSE::init_parameter_set(parameters, "");
        DTS_EntityCache::init(cache);
        root.parameters = &parameters;
        root.cache = &cache;
        root.watermark = entity_serial_counter;
        for (int i = 0; i < count; ++i) {
            // 16 segments and 17 rings: 512 triangles of radius 1, centres 1 apart.
            cache.meshes.push_back(CSGTEST::sphere(static_cast<double>(i), 0, 0, 1, 16, 17));
            spheres.push_back(CORE::make_entity(&root, ET::MSH, &cache.meshes.back()));
        }
    }
    ~Row() {
        DTS::destroy(&root);
        DTS_EntityCache::destroy(cache);
        ParameterSet::destroy(parameters);
    }
    Row(const Row&) = delete;
    Row& operator=(const Row&) = delete;
};

std::int64_t polygons_of(const Entity* e) {
    const MSH* m = e == nullptr ? nullptr : static_cast<const MSH*>(e->value);
    return m == nullptr || m->I.empty() ? 0 : m->I[0];
}

void member_batch_union(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    std::int64_t polygons = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto row = std::make_unique<Row>(count);
        Entity* rest = CORE::make_entity(
            &row->root, ET::ARY,
            CORE::make_generic_array(&row->root, std::vector<Entity*>(row->spheres.begin() + 1, row->spheres.end())));
        state.ResumeTiming();
        Entity* result = CORE::invoke_postfix_member(&row->root, row->spheres.front(), "UNION", {rest});
        polygons = polygons_of(result);
        state.PauseTiming();
        row.reset();
        state.ResumeTiming();
    }
    state.counters["spheres"] = count;
    state.counters["output_polygons"] = static_cast<double>(polygons);
}

void infix_union_chain(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    std::int64_t polygons = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto row = std::make_unique<Row>(count);
        state.ResumeTiming();
        Entity* running = row->spheres.front();
        for (int i = 1; i < count; ++i) {
            running = CORE::apply_binary_operator(&row->root, running, '+', row->spheres[static_cast<std::size_t>(i)]);
        }
        polygons = polygons_of(running);
        state.PauseTiming();
        row.reset();
        state.ResumeTiming();
    }
    state.counters["spheres"] = count;
    state.counters["output_polygons"] = static_cast<double>(polygons);
}

}  // namespace

BENCHMARK(member_batch_union)
    ->Arg(20)
    ->Arg(40)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(infix_union_chain)->Arg(20)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
