/*
 * Serialises pairs of polygon and triangle meshes into two binary layouts. The full layout
 * computes every derived list first, because a fixed header with the sizes goes ahead of the
 * arrays, and the write order must match what the header counts. Meshes below 65536 vertices store
 * 16-bit indices; larger ones store 32-bit indices plus chunk lists that split them into 16-bit
 * pieces. The compact layout has a five-word header, converts most values to float and leaves
 * large meshes out. Both writers decide whether there is anything to write before they open the
 * file.
 */
#include "interop/result_files.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "export/colour_weld.h"
#include "export/index_chunks.h"

// Arrays go from memory to disk without byte swapping, so a big-endian build would produce a
// different format; it is stopped here.
static_assert(std::endian::native == std::endian::little, "the result files are written in host byte order");

namespace INTEROP {

namespace {

// The tests use `>=` and `<`, so 65535 vertices still give 16-bit lists, while 65536 already
// switch to the wide form.
constexpr std::int64_t kSixteenBitVertices = 65536;
// 65535 is 3 * 21845, so a full run ends on a triangle boundary and no triangle is split between
// two runs.
constexpr std::int64_t kRunLength = 65535;

// unique_ptr does not call its deleter on a null pointer, so a failed fopen never reaches fclose.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Writes the raw elements without a count; the reader depends on the header for the length. T must
// be trivially copyable.
template <typename T>
void write_array(std::FILE* file, const std::vector<T>& values) {
    if (!values.empty()) std::fwrite(values.data(), sizeof(T), values.size(), file);
}

// Exact only for values from 0 to 65535; 65537 would become 1. Callers use it only below
// kSixteenBitVertices vertices.
std::vector<std::uint16_t> low_16_bits(const std::vector<std::int32_t>& indices) {
    std::vector<std::uint16_t> out(indices.size());
    for (std::size_t i = 0; i < indices.size(); ++i) out[i] = static_cast<std::uint16_t>(indices[i]);
    return out;
}

// With D = 3, 12 entries in V give 4. A D of zero or less gives 0 rather than a division by zero,
// and a remainder is dropped.
std::int64_t vertex_count(const MSH& mesh) {
    return mesh.D > 0 ? static_cast<std::int64_t>(mesh.V.size()) / mesh.D : 0;
}

// The face list of a fixed face size 3 or 4 in the count-prefixed form: the
// count and the sizes in front.
std::vector<std::int32_t> count_prefixed_faces(const MSH& mesh) {
    // For T = 3 and I = {0,1,2, 2,1,3} there are 2 faces, and the result is {2, 3,3, 0,1,2,2,1,3}.
    const std::size_t faces = mesh.I.size() / static_cast<std::size_t>(mesh.T);
    std::vector<std::int32_t> out;
    out.reserve(1 + faces + faces * static_cast<std::size_t>(mesh.T));
    out.push_back(static_cast<std::int32_t>(faces));
    out.insert(out.end(), faces, mesh.T);
    // Copies whole faces only; indices left over after the last complete face are dropped, so the
    // list agrees with its count.
    out.insert(out.end(), mesh.I.begin(), mesh.I.begin() + static_cast<std::ptrdiff_t>(faces * mesh.T));
    return out;
}

// Corner entries of a count-prefixed list: everything after the count and the sizes.
std::int64_t corner_count(const std::vector<std::int32_t>& faces) {
    // An empty list or a negative count has no corners. The nine-entry list {2, 3,3, 0,1,2,2,1,3}
    // gives 9 - 1 - 2 = 6.
    if (faces.empty() || faces[0] < 0) return 0;
    const std::int64_t polygons = faces[0];
    return static_cast<std::int64_t>(faces.size()) - 1 - polygons;
}

// Gives 1 where a triangle normal points the same way as the polygon normal at the same position,
// otherwise -1. The squared lengths of t + p and t - p differ by four times the dot product, so
// comparing them gives its sign: t = p = (0,0,1) yields 4 against 0, hence 1. A missing polygon
// normal counts as zero, which ties and gives -1.
std::vector<std::int8_t> normal_signs(const MSH& polygons, const MSH& triangles) {
    const std::size_t count = triangles.N.size() / 3;
    std::vector<std::int8_t> signs(count);
    for (std::size_t k = 0; k < count; ++k) {
        double plus = 0.0;
        double minus = 0.0;
        for (std::size_t c = 0; c < 3; ++c) {
            const double t = triangles.N[3 * k + c];
            const double p = 3 * k + c < polygons.N.size() ? polygons.N[3 * k + c] : 0.0;
            plus += (t + p) * (t + p);
            minus += (t - p) * (t - p);
        }
        signs[k] = plus > minus ? 1 : -1;
    }
    return signs;
}

// One normal per triangle, from the cross product of the edges b - a and c - a. The corners
// (0,0,0), (1,0,0), (0,1,0) give (0,0,1). The arithmetic is in double, and only the result is
// narrowed to float.
std::vector<float> face_normals(const MSH& mesh, const std::vector<std::int32_t>& triangles) {
    const std::size_t count = triangles.size() / 3;
    std::vector<float> out(3 * count, 0.0f);
    const auto D = static_cast<std::size_t>(mesh.D);
    // An axis beyond D reads as 0, so a two-dimensional mesh is treated as lying in the plane z =
    // 0. An index outside the mesh also reads as 0.
    const auto corner = [&](std::int32_t index, std::size_t axis) {
        const std::size_t at = static_cast<std::size_t>(index) * D + axis;
        return axis < D && index >= 0 && at < mesh.V.size() ? mesh.V[at] : 0.0;
    };
    for (std::size_t t = 0; t < count; ++t) {
        const std::int32_t a = triangles[3 * t];
        const std::int32_t b = triangles[3 * t + 1];
        const std::int32_t c = triangles[3 * t + 2];
        std::array<double, 3> u{};
        std::array<double, 3> v{};
        for (std::size_t axis = 0; axis < 3; ++axis) {
            u[axis] = corner(b, axis) - corner(a, axis);
            v[axis] = corner(c, axis) - corner(a, axis);
        }
        std::array<double, 3> n = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
        const double squared = n[0] * n[0] + n[1] * n[1] + n[2] * n[2];
        // A triangle without area keeps the zero vector; dividing by its length would store NaN.
        if (squared != 0.0) {
            const double length = std::sqrt(squared);
            for (double& value : n) value /= length;
        }
        for (std::size_t axis = 0; axis < 3; ++axis) out[3 * t + axis] = static_cast<float>(n[axis]);
    }
    return out;
}

// The head of the triangle run list: the run count and the run lengths (the
// triangle list itself follows them in the file).
std::vector<std::int32_t> run_list_head(const std::vector<std::int32_t>& triangles) {
    const auto m = static_cast<std::int64_t>(triangles.size());
    std::vector<std::int32_t> out;
    // Even an empty triangle list gives {1, 0}. The head is therefore never empty, and an empty
    // `runs` in write_entry can stand for a section that was not built.
    if (m <= kRunLength) {
        out = {1, static_cast<std::int32_t>(m)};
    } else {
        // Rounds up, and the last run takes the rest: 150000 entries give 3 runs and the head {3,
        // 65535, 65535, 18930}.
        const std::int64_t runs = (m + kRunLength - 1) / kRunLength;
        out.push_back(static_cast<std::int32_t>(runs));
        for (std::int64_t r = 0; r < runs; ++r) {
            out.push_back(static_cast<std::int32_t>(std::min(kRunLength, m - r * kRunLength)));
        }
    }
    return out;
}

// One index list split into 16-bit pieces. A default object means no chunks: its header words are
// zero and write_chunks writes nothing for it.
struct Chunks {
    std::int32_t count = 0;
    std::vector<std::int32_t> vertices;
    std::vector<std::int32_t> head;
    std::vector<std::int16_t> local;
};

Chunks chunk(const std::vector<std::int32_t>& indices, bool triangles) {
    Chunks out;
    out.count = triangles ? EXPORT::chunk_triangles_16(indices, out.vertices, out.head, out.local)
                          : EXPORT::chunk_segments_16(indices, out.vertices, out.head, out.local);
    // Discards whatever the splitter may have left in the lists when it reports no chunks, so the
    // sizes in the header stay zero too.
    if (out.count <= 0) out = Chunks{};
    return out;
}

void write_chunks(std::FILE* file, const Chunks& chunks) {
    if (chunks.count <= 0) return;
    write_array(file, chunks.vertices);
    write_array(file, chunks.head);
    write_array(file, chunks.local);
}

// Fills three consecutive words. The calls with 17, 20, 23 and 26 together cover words 17 to 28,
// so a fourth word here would overwrite the next group. The size of `head` is not stored.
void put_chunk_words(std::array<std::int32_t, 36>& header, std::size_t first, const Chunks& chunks) {
    header[first] = chunks.count;
    header[first + 1] = static_cast<std::int32_t>(chunks.vertices.size());
    header[first + 2] = static_cast<std::int32_t>(chunks.local.size());
}

// True when the pair can be written as a present entry.
bool is_present(const MSH& polygons, const MSH& triangles) {
    // Coordinates alone are not enough: D must be positive for vertex_count to mean anything, and
    // the polygon mesh needs a face list.
    if (polygons.V.empty() || triangles.V.empty() || polygons.D <= 0) return false;
    if (polygons.I.empty()) return false;
    // 16-bit face lists cannot address this many vertices and there are no chunks to replace them.
    if (vertex_count(polygons) >= kSixteenBitVertices && triangles.I.empty()) return false;
    return true;
}

// Writes one present entry. All lists are built before the header, and every array below must be
// written in a fixed order with the size the header gives, since the file has no markers between
// arrays.
void write_entry(std::FILE* file, const MSH& P, const MSH& T, std::int32_t mode, const std::string& text) {
    const std::int64_t nv = vertex_count(P);
    const bool wide = nv >= kSixteenBitVertices;
    std::vector<std::int32_t> converted;
    if (P.T == 3 || P.T == 4) converted = count_prefixed_faces(P);
    // Binds to one of the two lists without copying. For any other T the mesh's own list is used
    // as it stands and must already begin with its face count, because corner_count reads it that
    // way.
    const std::vector<std::int32_t>& faces = P.T == 3 || P.T == 4 ? converted : P.I;

    std::vector<double> palette;
    std::vector<std::int32_t> palette_wide;
    std::vector<std::int16_t> palette_medium;
    std::vector<std::uint8_t> palette_narrow;
    const std::int32_t colours =
        P.C.empty() ? 0 : EXPORT::weld_with_attributes(P.C, palette, palette_wide, palette_medium, palette_narrow);
    // Keeps the palette array in step with header[5], which is zero when there are no colours.
    if (colours == 0) palette.clear();

    const std::vector<std::int8_t> signs = normal_signs(P, T);
    // The polygons' distinct and boundary edges come from one grouping of their edge list.
    const GEOM::DistinctAndBoundaryEdges polygon_edge_sets =
        GEOM::distinct_and_boundary_edges(GEOM::polygon_edges(faces));
    const std::vector<std::int32_t>& polygon_edges = polygon_edge_sets.distinct;
    const std::vector<std::int32_t> triangle_edges = GEOM::distinct_edges(GEOM::triangle_edges(T.I));
    const std::vector<std::int32_t>& boundary_edges = polygon_edge_sets.boundary;

    Chunks triangle_chunks;
    Chunks polygon_edge_chunks;
    Chunks triangle_edge_chunks;
    Chunks boundary_edge_chunks;
    // Narrow meshes leave all four chunk sets empty, because their plain lists already fit 16
    // bits.
    if (wide) {
        triangle_chunks = chunk(T.I, true);
        polygon_edge_chunks = chunk(polygon_edges, false);
        triangle_edge_chunks = chunk(triangle_edges, false);
        boundary_edge_chunks = chunk(boundary_edges, false);
    }

    std::vector<std::int32_t> runs;
    std::vector<float> normals;
    // The run list and normals are built only when vertices and corners differ in number. A cube
    // of quads with 8 shared vertices has 24 corners and gets them; with 24 separate vertices it
    // does not.
    if (nv != corner_count(faces)) {
        runs = run_list_head(T.I);
        normals = face_normals(P, T.I);
    }

    // Starts as zeros, so sections skipped below, such as words 14 to 16 of a wide mesh, are
    // already marked empty.
    std::array<std::int32_t, 36> header{};
    const auto size_of = [](const auto& list) { return static_cast<std::int32_t>(list.size()); };
    header[0] = size_of(P.V);
    header[1] = size_of(faces);
    header[2] = 0;
    header[3] = P.D;
    header[4] = size_of(P.N);
    header[5] = 4 * colours;
    // Counts single values, four per colour, so 3 colours store 12.
    header[6] = size_of(P.bounds);
    header[7] = size_of(P.F);
    header[8] = size_of(P.G);
    header[9] = size_of(P.K);
    header[10] = size_of(P.O);
    header[11] = size_of(T.I);
    header[12] = size_of(signs);
    header[13] = size_of(T.triangle_faces);
    // A wide mesh writes its edges only as chunks, so the plain edge counts must stay zero.
    if (!wide) {
        header[14] = size_of(polygon_edges);
        header[15] = size_of(triangle_edges);
        header[16] = size_of(boundary_edges);
    }
    put_chunk_words(header, 17, triangle_chunks);
    put_chunk_words(header, 20, polygon_edge_chunks);
    put_chunk_words(header, 23, triangle_edge_chunks);
    put_chunk_words(header, 26, boundary_edge_chunks);
    if (!runs.empty()) {
        header[29] = runs.front();
        // Covers the head and the triangle list together, as they are written back to back: 150000
        // entries give 4 + 150000 = 150004.
        header[30] = size_of(runs) + size_of(T.I);
        header[31] = size_of(normals);
    }
    header[32] = mode;
    header[33] = size_of(text);
    header[34] = size_of(P.strings);
    std::int64_t name_bytes = 0;
    for (const std::string& name : P.strings) name_bytes += static_cast<std::int64_t>(name.size());
    header[35] = static_cast<std::int32_t>(name_bytes);
    std::fwrite(header.data(), sizeof(std::int32_t), header.size(), file);

    write_array(file, P.V);
    if (wide) {
        write_array(file, faces);
    } else {
        write_array(file, low_16_bits(faces));
    }
    write_array(file, P.N);
    write_array(file, palette);
    write_array(file, palette_wide);
    write_array(file, palette_medium);
    write_array(file, palette_narrow);
    write_array(file, P.bounds);
    write_array(file, P.F);
    write_array(file, P.G);
    write_array(file, P.K);
    write_array(file, P.O);
    if (wide) {
        write_array(file, T.I);
    } else {
        write_array(file, low_16_bits(T.I));
    }
    write_array(file, signs);
    write_array(file, T.triangle_faces);
    if (!wide) {
        write_array(file, low_16_bits(polygon_edges));
        write_array(file, low_16_bits(triangle_edges));
        write_array(file, low_16_bits(boundary_edges));
    }
    write_chunks(file, triangle_chunks);
    write_chunks(file, polygon_edge_chunks);
    write_chunks(file, triangle_edge_chunks);
    write_chunks(file, boundary_edge_chunks);
    // The triangle list is repeated here behind its head with 32-bit entries, even when the copy
    // above was narrowed to 16 bits.
    if (!runs.empty()) {
        write_array(file, runs);
        write_array(file, T.I);
    }
    write_array(file, normals);
    if (!text.empty()) std::fwrite(text.data(), 1, text.size(), file);
    if (!P.strings.empty()) {
        std::vector<std::int32_t> lengths;
        std::vector<std::int32_t> offsets;
        std::string bytes;
        std::int32_t offset = 0;
        // Names are joined without separators, so lengths and offsets are needed to split them:
        // "ab" and "cde" give {2,3}, {0,2} and "abcde", with 5 in header[35].
        for (const std::string& name : P.strings) {
            lengths.push_back(static_cast<std::int32_t>(name.size()));
            offsets.push_back(offset);
            offset += static_cast<std::int32_t>(name.size());
            bytes += name;
        }
        write_array(file, lengths);
        write_array(file, offsets);
        if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), file);
    }
}

template <typename T>
std::vector<float> to_floats(const std::vector<T>& values) {
    return std::vector<float>(values.begin(), values.end());
}

}  // namespace

void write_element_results(std::int32_t count, const std::vector<MSH>& polygons, const std::vector<MSH>& triangles,
                           const std::string& path, const std::vector<std::int32_t>& modes,
                           const std::vector<std::string>& texts) {
    if (count < 1) return;
    const auto n = std::min({static_cast<std::size_t>(count), polygons.size(), triangles.size()});
    bool any = false;
    // Looks for a present pair before opening, because "wb" would empty an existing file.
    for (std::size_t i = 0; i < n && !any; ++i) any = is_present(polygons[i], triangles[i]);
    if (!any) return;
    File file(std::fopen(path.c_str(), "wb"));
    if (!file) return;
    std::fwrite(&count, sizeof count, 1, file.get());
    // An absent entry is a header alone. It cannot be mistaken for a present one, whose first word
    // is the nonzero size of V.
    const std::array<std::uint8_t, RESULT_HEADER_BYTES> absent{};
    static const std::string no_text;
    for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i) {
        // The file always has `count` entries, so positions match element numbers even when the
        // mesh lists are shorter.
        if (i >= n || !is_present(polygons[i], triangles[i])) {
            std::fwrite(absent.data(), 1, absent.size(), file.get());
            continue;
        }
        const std::int32_t mode = i < modes.size() ? modes[i] : -1;
        write_entry(file.get(), polygons[i], triangles[i], mode, i < texts.size() ? texts[i] : no_text);
    }
}

void write_compact_element_results(std::int32_t count, const std::vector<MSH>& polygons,
                                   const std::vector<MSH>& triangles, const std::string& path) {
    if (count < 1) return;
    const auto n = std::min({static_cast<std::size_t>(count), polygons.size(), triangles.size()});
    std::vector<std::size_t> written;
    bool any = false;
    for (std::size_t i = 0; i < n; ++i) {
        if (polygons[i].V.empty() || triangles[i].V.empty()) continue;
        any = true;
        // `any` is set before the size test. If every mesh with coordinates is too large, the file
        // is still written, holding an entry count of 0.
        if (vertex_count(polygons[i]) < kSixteenBitVertices) written.push_back(i);
    }
    if (!any) return;
    File file(std::fopen(path.c_str(), "wb"));
    if (!file) return;
    // Counts only the written elements. Skipped ones leave no gap and no index, so positions here
    // need not match element numbers.
    const auto entries = static_cast<std::int32_t>(written.size());
    std::fwrite(&entries, sizeof entries, 1, file.get());
    for (std::size_t i : written) {
        const MSH& P = polygons[i];
        const MSH& T = triangles[i];
        const std::array<std::uint32_t, 5> header = {
            static_cast<std::uint32_t>(P.V.size()), static_cast<std::uint32_t>(T.I.size()),
            static_cast<std::uint32_t>(P.C.size()), static_cast<std::uint32_t>(T.N.size()),
            static_cast<std::uint32_t>(P.bounds.size())};
        std::fwrite(header.data(), sizeof(std::uint32_t), header.size(), file.get());
        // Coordinates come from the polygon mesh and indices from the triangle mesh, so the
        // triangles must index the polygon mesh's vertices.
        write_array(file.get(), to_floats(P.V));
        write_array(file.get(), low_16_bits(T.I));
        write_array(file.get(), to_floats(P.C));
        write_array(file.get(), to_floats(T.N));
        write_array(file.get(), P.bounds);
    }
}

}  // namespace INTEROP
