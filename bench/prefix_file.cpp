// The precomputed prefix as the parallel driver uses it, one kernel command
// after another: eight elements that all begin with the same expensive
// prefix (the difference of two spheres, about a second) assembled from an
// element source file, without a prefix file (every element evaluates the
// difference) and with one (computed and written once, then loaded and
// restored into every element; the compute is timed with the assembly).
// The second benchmark restores a record holding a 100,000-vertex mesh into a
// fresh run, as every element on such a prefix pays it, and the third loads
// that record from its file, which an assembly does once.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/dts.h"
#include "core/entity_cache.h"
#include "core/parameter.h"
#include "core/util.h"
#include "frontend/parameter_values.h"
#include "interop/ccpp.h"
#include "interop/element_assembly.h"
#include "interop/prefix_compute.h"
#include "kernel/subsystem_wiring.h"

namespace {

// The built-ins and the kernel's stages wired in as keth does at start-up.
[[maybe_unused]] const bool wired = (DRIVER::connect_subsystems(), true);

const std::string kPrefix = "A = SPHERE(1.0, 192, 192); B = SPHERE(1.0, 192, 192).T(0.5, 0.0, 0.0); base = A - B;";

std::string scratch(const std::string& name) {
    return (std::filesystem::temp_directory_path() / UTIL::concat("keth_bench_prefix_", name)).string();
}

// Standard output goes to /dev/null while the kernel's progress lines are
// printed, so that only the benchmark's own table is shown.
class Quiet {
public:
    Quiet() : saved_(dup(STDOUT_FILENO)) {
        std::fflush(stdout);
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, STDOUT_FILENO);
            close(null);
        }
    }
    ~Quiet() {
        std::fflush(stdout);
        if (saved_ >= 0) {
            dup2(saved_, STDOUT_FILENO);
            close(saved_);
        }
    }
    Quiet(const Quiet&) = delete;
    Quiet& operator=(const Quiet&) = delete;

private:
    int saved_;
};

void BM_EightElementsOnOnePrefix(benchmark::State& state) {
    const bool with_prefix = state.range(0) != 0;
    std::string elements = "8;\n";
    for (int k = 0; k < 8; ++k) {
        elements += UTIL::concat("{ ", kPrefix, " c = base.T(", std::to_string(3 * k), ", 0, 0); RETURN c; };\n");
    }
    const std::string input = scratch("elements.txt");
    const std::string output = scratch("results.bin");
    const std::string prefix_source = scratch("prefix.keth");
    const std::string prefix_file = scratch("prefix.ccpp");
    UTIL::write_text_file(elements, input);
    UTIL::write_text_file(kPrefix, prefix_source);
    for (auto _ : state) {
        const Quiet quiet;
        if (with_prefix) {
            CCPP record = INTEROP::compute_ccpp(UTIL::read_text_file(prefix_source));
            CCPP::write_file(record, prefix_file);
            CCPP::destroy(record);
            benchmark::DoNotOptimize(INTEROP::assemble_elements_with_ccpp(input, output, prefix_file, 0, false));
        } else {
            benchmark::DoNotOptimize(INTEROP::assemble_elements(input, output, 0, false));
        }
    }
    state.SetLabel(with_prefix ? "compute + assembly with the prefix file" : "assembly without a prefix file");
    for (const std::string& path : {input, output, prefix_source, prefix_file}) std::filesystem::remove(path);
}
BENCHMARK(BM_EightElementsOnOnePrefix)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);

// A record of one mesh of about 100,000 vertices bound to a variable.
CCPP large_mesh_record() {
    const Quiet quiet;
    CCPP record = INTEROP::compute_ccpp("s = SPHERE(1.0, 318, 318);");
    return record;
}

void BM_RestoreLargeMesh(benchmark::State& state) {
    const CCPP record = large_mesh_record();
    const std::size_t vertices = record.meshes.empty() ? 0 : record.meshes[0].V.size() / 3;
    for (auto _ : state) {
        ParameterSet parameters;
        PARSE::init_parameter_set(parameters, "");
        DTS_EntityCache store;
        DTS_EntityCache::init(store);
        DTS root;
        root.parameters = &parameters;
        root.cache = &store;
        CCPP::restore(&root, record);
        benchmark::DoNotOptimize(store.meshes.size());
        DTS::destroy(&root);
        DTS_EntityCache::destroy(store);
        ParameterSet::destroy(parameters);
    }
    state.counters["vertices"] = static_cast<double>(vertices);
}
BENCHMARK(BM_RestoreLargeMesh)->Unit(benchmark::kMillisecond);

void BM_LoadLargeMesh(benchmark::State& state) {
    const std::string path = scratch("large.ccpp");
    CCPP::write_file(large_mesh_record(), path);
    for (auto _ : state) {
        CCPP record = CCPP::load(path);
        benchmark::DoNotOptimize(record.meshes.size());
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_LoadLargeMesh)->Unit(benchmark::kMillisecond);

}  // namespace
