// The repeat members: a fast 20 x 20 x 20 grid of a cube (8,000 copies
// merged), the linear repeat of a 100,000-value typesafe DBL array a hundred
// times, and a 3 x 3 x 3 grid of overlapping 512-triangle spheres united.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "builtins/members/member_dispatch.h"
#include "core/array.h"
#include "core/dts.h"
#include "core/entity_cache.h"
#include "core/parameter.h"
#include "frontend/parameter_values.h"
#include "interpreter/typesafe_blocks.h"
#include "tests/csg/csg_fixtures.h"

namespace {

// A root frame with its own store; results of the timed calls land in it.
struct Frame {
    ParameterSet parameters;
    DTS_EntityCache cache;
    DTS root;

    Frame() {
        PARSE::init_parameter_set(parameters, "");
        DTS_EntityCache::init(cache);
        root.parameters = &parameters;
        root.cache = &cache;
        root.watermark = entity_serial_counter;
    }
    ~Frame() {
        DTS::destroy(&root);
        DTS_EntityCache::destroy(cache);
        ParameterSet::destroy(parameters);
    }
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;

    Entity* mesh(MSH m) {
        cache.meshes.push_back(std::move(m));
        return CORE::make_entity(&root, ET::MSH, &cache.meshes.back());
    }
};

// target.word(arguments) on a fresh frame per iteration (frame set-up untimed).
template <typename Setup>
void time_member(benchmark::State& state, const char* word, Setup setup) {
    std::int64_t size = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto frame = std::make_unique<Frame>();
        std::vector<Entity*> arguments;
        Entity* target = setup(*frame, arguments);
        state.ResumeTiming();
        Entity* result = CORE::invoke_postfix_member(&frame->root, target, word, arguments);
        benchmark::DoNotOptimize(result);
        state.PauseTiming();
        if (result != nullptr && result->type == ET::MSH) {
            size = MSH::face_count(*static_cast<const MSH*>(result->value));
        } else if (result != nullptr && result->type == ET::ARY) {
            size = static_cast<const ARY*>(result->value)->count;
        }
        frame.reset();
        state.ResumeTiming();
    }
    state.counters["result_size"] = static_cast<double>(size);
}

void fast_grid_of_a_cube(benchmark::State& state) {
    time_member(state, "F-G", [](Frame& f, std::vector<Entity*>& args) {
        args = {CORE::make_int_entity(&f.root, 20), CORE::make_double_entity(&f.root, 1.0)};
        return f.mesh(CSGTEST::box(0, 0, 0, 0.5, 0.5, 0.5));
    });
}

void linear_repeat_of_a_double_array(benchmark::State& state) {
    time_member(state, "L", [](Frame& f, std::vector<Entity*>& args) {
        std::vector<double> values(100000);
        for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<double>(i) * 0.5;
        args = {CORE::make_int_entity(&f.root, 100)};
        return CORE::make_entity(&f.root, ET::ARY, CORE::make_double_array_value(&f.root, values));
    });
}

void united_grid_of_spheres(benchmark::State& state) {
    time_member(state, "G", [](Frame& f, std::vector<Entity*>& args) {
        args = {CORE::make_int_entity(&f.root, 3), CORE::make_double_entity(&f.root, 0.75)};
        // 16 segments and 17 rings: 512 triangles of radius 0.5.
        return f.mesh(CSGTEST::sphere(0, 0, 0, 0.5, 16, 17));
    });
}

}  // namespace

BENCHMARK(fast_grid_of_a_cube)->Unit(benchmark::kMillisecond);
BENCHMARK(linear_repeat_of_a_double_array)->Unit(benchmark::kMillisecond);
BENCHMARK(united_grid_of_spheres)->Unit(benchmark::kMillisecond)->Iterations(3);
