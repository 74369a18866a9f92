// The viewer page: a sphere of about 1,000,000 triangles (500,000 vertices,
// one colour) written plain and compressed, with the page size as a counter,
// and the literal compression of alternating texts at doubling lengths (its
// time should double with the length).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "export/webgl/literal_compression.h"
#include "export/webgl/page_writer.h"

namespace {

// Flat arrays: three doubles per vertex and per normal, three indices per triangle, and one
// palette index per vertex in colour_map.
struct Mesh {
    std::vector<double> vertices, normals, palette;
    std::vector<std::int32_t> triangles, colour_map;
};

// A unit sphere of segments x (rings - 1) vertices plus two poles, its two
// polar fans and its quads split into triangles.
const Mesh& sphere() {
    // Built on the first call and kept, so the plain and the compressed run share one mesh and its
    // construction falls outside the timed loop.
    static const Mesh mesh = [] {
        Mesh m;
        // 500 inner rings of 1000 plus two poles make 500,002 vertices; two fans of 1000 and 499
        // bands of 2000 make 1,000,000 triangles.
        const int segments = 1000, rings = 501;
        const double pi = 3.141592653589793;
        m.vertices = {0, 0, 1};
        for (int r = 1; r < rings; ++r) {
            const double t = pi * r / rings;
            for (int s = 0; s < segments; ++s) {
                const double p = 2 * pi * s / segments;
                m.vertices.insert(m.vertices.end(),
                                  {std::sin(t) * std::cos(p), std::sin(t) * std::sin(p), std::cos(t)});
            }
        }
        m.vertices.insert(m.vertices.end(), {0, 0, -1});
        // On a unit sphere about the origin each position is its own normal; the copy is taken
        // after the south pole is in, so the counts match.
        m.normals = m.vertices;
        const int south = static_cast<int>(m.vertices.size() / 3) - 1;
        // Skips the north pole at index 0 and wraps at the seam: at(1, 1000) is 1, the same as
        // at(1, 0).
        auto at = [&](int r, int s) { return 1 + (r - 1) * segments + s % segments; };
        for (int s = 0; s < segments; ++s) {
            m.triangles.insert(m.triangles.end(), {0, at(1, s), at(1, s + 1)});
            // The ring corners run the other way round from the north fan, so that both fans face
            // outwards.
            m.triangles.insert(m.triangles.end(), {south, at(rings - 1, s + 1), at(rings - 1, s)});
        }
        for (int r = 1; r + 1 < rings; ++r) {
            for (int s = 0; s < segments; ++s) {
                const int a = at(r, s), b = at(r + 1, s), c = at(r + 1, s + 1), d = at(r, s + 1);
                m.triangles.insert(m.triangles.end(), {a, b, c, a, c, d});
            }
        }
        m.palette = {1, 0, 0, 1};
        m.colour_map.assign(m.vertices.size() / 3, 0);
        return m;
    }();
    return mesh;
}

void BM_WebglPage(benchmark::State& state) {
    const Mesh& m = sphere();
    const bool compress = state.range(0) != 0;
    // The process id keeps two benchmark processes running at once from writing to the same page.
    const std::string path =
        (std::filesystem::temp_directory_path() / ("keth_bench_page_" + std::to_string(getpid()) + ".html")).string();
    for (auto _ : state) {
        const auto result = EXPORT::write_webgl_page(path, "sphere.keth", m.vertices, m.triangles, 3, 3, m.normals,
                                                     m.palette, m.colour_map, compress);
        benchmark::DoNotOptimize(result.written);
    }
    std::error_code ignored;
    // Read before the page is removed; the error code form reports a failure without throwing.
    state.counters["page_bytes"] = static_cast<double>(std::filesystem::file_size(path, ignored));
    state.counters["triangles"] = static_cast<double>(m.triangles.size() / 3);
    std::filesystem::remove(path, ignored);
}
BENCHMARK(BM_WebglPage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_CompressAlternating(benchmark::State& state) {
    std::string text;
    // Gives a1a3a5a0a2a4a6 and then the same again, as odd i modulo 7 repeats every 14 characters.
    for (std::int64_t i = 0; i < state.range(0); ++i) text += (i % 2 == 0) ? 'a' : static_cast<char>('0' + i % 7);
    for (auto _ : state) benchmark::DoNotOptimize(EXPORT::compress_js_literal(text));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CompressAlternating)->Arg(100000)->Arg(200000)->Arg(400000)->Unit(benchmark::kMillisecond);

}  // namespace
