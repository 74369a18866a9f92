// What hostile scripts cost: peak heap bytes per vertex of a generated solid,
// front-end time and peak heap bytes per script byte for scripts of 1, 10 and
// 40 MB, and the time and peak heap of 10,000 and 100,000 nesting levels.
// Peak heap is measured by counting every operator new of this program.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "frontend/validation.h"
#include "interpreter/evaluation.h"
#include "kernel/subsystem_wiring.h"

namespace {

// The built-ins and the kernel's stages wired in as keth does at start-up.
[[maybe_unused]] const bool wired = (DRIVER::connect_subsystems(), true);

std::atomic<std::int64_t> heap_now{0};
std::atomic<std::int64_t> heap_peak{0};

void count_allocation(void* p) {
    if (p == nullptr) return;
    const std::int64_t now = heap_now += static_cast<std::int64_t>(malloc_usable_size(p));
    std::int64_t peak = heap_peak.load();
    while (now > peak && !heap_peak.compare_exchange_weak(peak, now)) {
    }
}

void count_release(void* p) {
    if (p != nullptr) heap_now -= static_cast<std::int64_t>(malloc_usable_size(p));
}

// Peak heap above what is live when the measurement starts.
class PeakHeap {
public:
    PeakHeap() : base_(heap_now.load()) { heap_peak = base_; }
    std::int64_t bytes() const { return heap_peak.load() - base_; }

private:
    std::int64_t base_;
};

}  // namespace

// The replacements pair malloc with free themselves; the compiler's check of
// new against free does not see that.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p == nullptr) throw std::bad_alloc();
    count_allocation(p);
    return p;
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept {
    count_release(p);
    std::free(p);
}
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }

namespace {

constexpr std::int64_t kMB = 1 << 20;

// The run of one script with its trace lines sent to /dev/null.
EvaluationResult evaluate_quietly(const std::string& script) {
    std::fflush(stdout);
    const int saved = ::dup(1);
    const int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) ::dup2(null, 1);
    EvaluationResult result = CORE::evaluate_script(script, false);
    std::fflush(stdout);
    if (saved >= 0) ::dup2(saved, 1);
    if (null >= 0) ::close(null);
    if (saved >= 0) ::close(saved);
    return result;
}

// Evaluates the script once per iteration; the largest peak heap of them.
std::int64_t timed_evaluations(benchmark::State& state, const std::string& script) {
    std::int64_t peak = 0;
    for (auto _ : state) {
        PeakHeap heap;
        EvaluationResult result = evaluate_quietly(script);
        peak = std::max(peak, heap.bytes());
        EvaluationResult::destroy(result);
    }
    return peak;
}

// SPHERE(1.0, n, n) built and returned by a script: peak heap per vertex of
// the solid (the result is a copy out of the evaluation store, as in keth).
void BM_GeneratedSolidBytesPerVertex(benchmark::State& state) {
    const std::string n = std::to_string(state.range(0));
    const std::string script = "A = SPHERE(1.0, " + n + ", " + n + ");\nRETURN A;\n";
    std::int64_t peak = 0;
    std::int64_t vertices = 0;
    for (auto _ : state) {
        PeakHeap heap;
        EvaluationResult result = evaluate_quietly(script);
        peak = std::max(peak, heap.bytes());
        vertices = result.mesh.D > 0 ? static_cast<std::int64_t>(result.mesh.V.size()) / result.mesh.D : 0;
        EvaluationResult::destroy(result);
    }
    state.counters["vertices"] = static_cast<double>(vertices);
    state.counters["peak_bytes_per_vertex"] =
        vertices > 0 ? static_cast<double>(peak) / static_cast<double>(vertices) : 0;
}

std::string assignments(std::int64_t bytes) {
    std::string text;
    text.reserve(static_cast<std::size_t>(bytes) + 32);
    while (static_cast<std::int64_t>(text.size()) < bytes) text += "a = 1;\n";
    text += "A = CUBE(1.0);\nRETURN A;\n";
    return text;
}

// The batch loop's checking pass over a script of `a = 1;` statements.
void BM_FrontEndValidate(benchmark::State& state) {
    const std::string script = assignments(state.range(0));
    std::int64_t peak = 0;
    for (auto _ : state) {
        PeakHeap heap;
        benchmark::DoNotOptimize(PARSE::validate_script(script, false));
        peak = std::max(peak, heap.bytes());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(script.size()));
    state.counters["peak_bytes_per_script_byte"] = static_cast<double>(peak) / static_cast<double>(script.size());
}

// Splitting and running the same script (the evaluation's own front end and the statements).
void BM_FrontEndEvaluate(benchmark::State& state) {
    const std::string script = assignments(state.range(0));
    const std::int64_t peak = timed_evaluations(state, script);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(script.size()));
    state.counters["peak_bytes_per_script_byte"] = static_cast<double>(peak) / static_cast<double>(script.size());
}

// `a = ((...(1)...));` or `a = D(D(...D(1)...));` nested range(0) levels deep:
// refused at the evaluation cap without building every level below it.
void nesting(benchmark::State& state, const std::string& open) {
    const auto levels = static_cast<std::size_t>(state.range(0));
    std::string script = "a = ";
    for (std::size_t i = 0; i < levels; ++i) script += open;
    script += '1';
    script.append(levels, ')');
    script += ";\nA = CUBE(1.0);\nRETURN A;\n";
    const std::int64_t peak = timed_evaluations(state, script);
    state.counters["peak_bytes"] = static_cast<double>(peak);
}
void BM_NestedParentheses(benchmark::State& state) { nesting(state, "("); }
void BM_NestedCalls(benchmark::State& state) { nesting(state, "D("); }

BENCHMARK(BM_GeneratedSolidBytesPerVertex)->Arg(250)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FrontEndValidate)->Arg(kMB)->Arg(10 * kMB)->Arg(40 * kMB)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FrontEndEvaluate)->Arg(kMB)->Arg(10 * kMB)->Arg(40 * kMB)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_NestedParentheses)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_NestedCalls)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
