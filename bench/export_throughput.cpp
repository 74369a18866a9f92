// Write throughput of the mesh writers: a closed torus of 1,000,000 triangles
// (500,000 vertices with normals and colours) written in each format; the
// reported bytes_per_second is the file size over the time of one write. The
// colour table of COLLADA and 3MF and the edge list of GTS are made once
// beforehand, as the caller makes them.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/msh.h"
#include "export/amf_writer.h"
#include "export/collada_writer.h"
#include "export/colour_weld.h"
#include "export/gltf_writer.h"
#include "export/gts_writer.h"
#include "export/json_writer.h"
#include "export/obj_off_writer.h"
#include "export/ply_stl_writer.h"
#include "export/rib_writer.h"
#include "export/threemf_writer.h"
#include "export/usd_writer.h"

namespace {

// Times mesh writers on one torus that is built on first use and then shared. Mesh keeps flat
// lists: three doubles per vertex for positions and normals, four for colours, and three vertex
// indices per triangle. A BM_ function hands write_format a file suffix and a lambda that calls
// one writer and returns its written flag; write_format runs the lambda in the timed loop and
// turns the resulting file size into a rate. Colour table and edge list derive from the same torus
// and have to exist before that loop starts, or the first write would carry their cost.
struct Mesh {
    std::vector<double> positions, normals, colours;
    std::vector<std::int32_t> triangles;
};

// rings x segments quads of a torus, two triangles each.
const Mesh& million_triangles() {
    // A function-local static, because the library may call a benchmark function several times
    // while it settles the iteration count; the torus is still built only once per process.
    static const Mesh mesh = [] {
        Mesh m;
        const int rings = 1000, segments = 500;
        const double two_pi = 6.283185307179586;
        for (int r = 0; r < rings; ++r) {
            const double u = two_pi * r / rings, cx = std::cos(u), cy = std::sin(u);
            for (int s = 0; s < segments; ++s) {
                const double v = two_pi * s / segments;
                // The tube has radius 1 around a circle of radius 2, so r = 0, s = 0 gives the
                // point (3, 0, 0). The normal below is the same expression without the 2, which
                // already has unit length.
                m.positions.insert(m.positions.end(), {(2 + std::cos(v)) * cx, (2 + std::cos(v)) * cy, std::sin(v)});
                m.normals.insert(m.normals.end(), {std::cos(v) * cx, std::cos(v) * cy, std::sin(v)});
                // The colour depends on the ring alone, so the 500 vertices of a ring share one
                // and the whole mesh has at most 1,000 distinct colours. The offsets keep red and
                // green within 0 to 1.
                m.colours.insert(m.colours.end(), {0.5 + 0.5 * cx, 0.5 + 0.5 * cy, 0.25, 1.0});
            }
        }
        // Both indices wrap, which closes the torus without duplicate seam vertices. For the last
        // quad, r = 999 and s = 499, the corners are a = 499999, b = 499, c = 0 and d = 499500.
        auto at = [&](int r, int s) { return (r % rings) * segments + s % segments; };
        for (int r = 0; r < rings; ++r) {
            for (int s = 0; s < segments; ++s) {
                const int a = at(r, s), b = at(r + 1, s), c = at(r + 1, s + 1), d = at(r, s + 1);
                // Both triangles share the diagonal a-c and run in the same direction, so their
                // face normals point outwards like the vertex normals. Swapping two corners would
                // turn a face against them.
                m.triangles.insert(m.triangles.end(), {a, b, c, a, c, d});
            }
        }
        return m;
    }();
    return mesh;
}

// Empty arguments for writers that take names or counts. They live at namespace scope so that the
// lambdas below can use them without a capture.
const std::vector<std::string> no_names;
const std::vector<std::int32_t> no_counts;

struct ColourTable {
    std::vector<double> distinct;
    std::vector<std::int32_t> numbers;
};

const ColourTable& welded_colours() {
    static const ColourTable table = [] {
        ColourTable t;
        // Reads the four-per-vertex colour list and fills both members of the table, which the
        // COLLADA and 3MF benchmarks then pass on together.
        EXPORT::weld_by_text_key(million_triangles().colours, t.distinct, t.numbers);
        return t;
    }();
    return table;
}

const std::vector<std::int32_t>& edge_list() {
    static const std::vector<std::int32_t> edges =
        GEOM::distinct_edges(GEOM::triangle_edges(million_triangles().triangles));
    return edges;
}

using Writer = std::function<bool(const std::string&, const Mesh&)>;

// Calls write once per iteration on the same path, so later iterations replace the file of the
// earlier one. Anything write needs beyond the mesh has to be prepared by the caller.
void write_format(benchmark::State& state, const std::string& suffix, const Writer& write) {
    // Fetched before the loop, so building the torus on the first call is not timed.
    const Mesh& mesh = million_triangles();
    // The process id keeps two benchmark processes running at once from writing to the same file.
    const std::string path =
        (std::filesystem::temp_directory_path() / ("keth_bench_" + std::to_string(getpid()) + suffix)).string();
    std::uintmax_t bytes = 0;
    for (auto _ : state) {
        if (!write(path, mesh)) {
            state.SkipWithError("the writer failed");
            // SkipWithError does not end a range-based loop by itself, so the break is needed. The
            // lines after the loop still run and remove whatever was written.
            break;
        }
        // Keeps the size of the latest file only; the total below relies on the writer producing
        // the same size in each iteration.
        bytes = std::filesystem::file_size(path);
    }
    // The library divides this total by the elapsed time. A 50,000,000 byte file written 4 times
    // counts as 200,000,000 bytes, while file_MB shows 50 in units of 1e6 bytes.
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes) * state.iterations());
    state.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
    std::remove(path.c_str());
}

void BM_obj(benchmark::State& state) {
    write_format(state, ".obj", [](const std::string& p, const Mesh& m) {
        return EXPORT::write_obj(p, "m", no_names, no_counts, m.positions, m.triangles, 3, 3, m.normals, m.colours)
            .written;
    });
}
void BM_off(benchmark::State& state) {
    write_format(state, ".off", [](const std::string& p, const Mesh& m) {
        return EXPORT::write_off(p, m.positions, m.triangles, 3, 3, m.normals, m.colours).written;
    });
}
void BM_ply_text(benchmark::State& state) {
    write_format(state, ".ply", [](const std::string& p, const Mesh& m) {
        return EXPORT::write_ply(p, m.positions, m.triangles, 3, 3, m.normals, m.colours, false).written;
    });
}
// Shares the .ply suffix, and so the path, with the text benchmark. That works because benchmarks
// run one after another and write_format removes its file at the end.
void BM_ply_binary(benchmark::State& state) {
    write_format(state, ".ply", [](const std::string& p, const Mesh& m) {
        return EXPORT::write_ply(p, m.positions, m.triangles, 3, 3, m.normals, m.colours, true).written;
    });
}
// Neither normals nor colours are handed over here, so its time is not for the same data as the
// OBJ or PLY runs.
void BM_stl_text(benchmark::State& state) {
    write_format(state, ".stl", [](const std::string& p, const Mesh& m) {
        return EXPORT::write_stl(p, m.positions, m.triangles, false).written;
    });
}
void BM_stl_binary(benchmark::State& state) {
    write_format(state, ".stl", [](const std::string& p, const Mesh& m) {
        return EXPORT::write_stl(p, m.positions, m.triangles, true).written;
    });
}
void BM_glb(benchmark::State& state) {
    write_format(state, ".glb", [](const std::string& p, const Mesh& m) {
        return EXPORT::write_glb(p, "m", no_names, no_counts, no_counts, m.positions, m.triangles, 3, m.normals,
                                 m.colours)
            .written;
    });
}
void BM_gltf(benchmark::State& state) {
    write_format(state, ".gltf", [](const std::string& p, const Mesh& m) {
        return EXPORT::write_gltf(p, "m", no_names, no_counts, no_counts, m.positions, m.triangles, 3, m.normals,
                                  m.colours)
            .written;
    });
}

void BM_json(benchmark::State& state) {
    write_format(state, ".json", [](const std::string& p, const Mesh& m) {
        return EXPORT::write_json(p, no_names, no_counts, no_counts, m.positions, m.triangles, 3, 3, m.normals,
                                  m.colours)
            .written;
    });
}
void BM_gts(benchmark::State& state) {
    // The result is dropped on purpose: the call fills the static list before timing starts, and
    // the lambda then only fetches a reference.
    edge_list();
    write_format(state, ".gts", [](const std::string& p, const Mesh& m) {
        return EXPORT::write_gts(p, m.positions, m.triangles, edge_list()).written;
    });
}
void BM_dae(benchmark::State& state) {
    // Forces the weld to happen outside the timed loop; without it the first iteration would
    // include welding 500,000 colours.
    welded_colours();
    write_format(state, ".dae", [](const std::string& p, const Mesh& m) {
        const ColourTable& c = welded_colours();
        return EXPORT::write_dae(p, no_names, no_counts, no_counts, m.positions, m.triangles, m.normals, c.distinct,
                                 c.numbers)
            .written;
    });
}
void BM_3mf(benchmark::State& state) {
    welded_colours();
    write_format(state, ".3mf", [](const std::string& p, const Mesh& m) {
        const ColourTable& c = welded_colours();
        return EXPORT::write_3mf_model(p, m.positions, m.triangles, c.distinct, c.numbers).written;
    });
}
// Takes the raw colour list rather than the welded table, so any colour matching the writer does
// itself is part of the measured time.
void BM_amf(benchmark::State& state) {
    write_format(state, ".amf", [](const std::string& p, const Mesh& m) {
        return EXPORT::write_amf(p, m.positions, m.triangles, m.colours).written;
    });
}
void BM_rib(benchmark::State& state) {
    write_format(state, ".rib", [](const std::string& p, const Mesh& m) {
        return EXPORT::write_rib(p, no_names, m.positions, m.triangles, 3, 3, m.normals, m.colours).written;
    });
}
void BM_usd(benchmark::State& state) {
    write_format(state, ".usd", [](const std::string& p, const Mesh& m) {
        return EXPORT::write_usda(p, "m", no_names, no_counts, no_counts, m.positions, m.triangles, 3, 3, m.normals,
                                  m.colours, false)
            .written;
    });
}
// Differs from BM_usd only in the last argument, so the gap between the two results is the cost of
// that flag.
void BM_usd_per_colour(benchmark::State& state) {
    write_format(state, ".usd", [](const std::string& p, const Mesh& m) {
        return EXPORT::write_usda(p, "m", no_names, no_counts, no_counts, m.positions, m.triangles, 3, 3, m.normals,
                                  m.colours, true)
            .written;
    });
}

}  // namespace

// UseRealTime bases the rate on wall time, so waiting for the disk counts as well as processor
// time. MinTime repeats the writes until about two seconds have been measured.
BENCHMARK(BM_obj)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_off)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_ply_text)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_ply_binary)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_stl_text)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_stl_binary)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_glb)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_gltf)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_json)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_gts)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_dae)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_3mf)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_amf)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_rib)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_usd)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_usd_per_colour)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
