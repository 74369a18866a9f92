// The element result file and the compact result file, read back by an
// independent reader that must consume every byte: index widths and chunks
// at the 16-bit vertex limit, run lists, palette widths, count-prefixed
// faces, derived edge and sign lists, absent entries.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "core/msh.h"
#include "interop/result_files.h"
#include "result_reader.h"
#include "support/scratch_dir.h"

namespace {

// A strip of triangles (i, i+1, i+2) over nv vertices: the polygon mesh in
// count-prefixed form, the triangle mesh with the same vertices; normals +z
// on both, the triangle mesh's reversed on odd vertices.
void strip(std::int32_t nv, MSH& P, MSH& T) {
    std::vector<double> V;
    V.reserve(3 * static_cast<std::size_t>(nv));
    for (std::int32_t i = 0; i < nv; ++i) {
        // The vertices zigzag between y = 0 and y = 1, so three consecutive ones never lie on a
        // line and every triangle has an area.
        V.insert(V.end(), {static_cast<double>(i), static_cast<double>(i % 2), 0.0});
    }
    std::vector<std::int32_t> triangles;
    for (std::int32_t i = 0; i + 2 < nv; ++i) triangles.insert(triangles.end(), {i, i + 1, i + 2});
    // The face count comes first, then a 3 for each face, then the corners. Four vertices give 2,
    // 3, 3, 0, 1, 2, 1, 2, 3.
    std::vector<std::int32_t> faces{static_cast<std::int32_t>(triangles.size() / 3)};
    faces.insert(faces.end(), triangles.size() / 3, 3);
    faces.insert(faces.end(), triangles.begin(), triangles.end());
    P = MSH::init(V, faces, 0, 3);
    T = MSH::init(V, triangles, 3, 3);
    P.N.assign(V.size(), 0.0);
    T.N.assign(V.size(), 0.0);
    for (std::int32_t i = 0; i < nv; ++i) {
        P.N[3 * static_cast<std::size_t>(i) + 2] = 1.0;
        // The alternating direction gives the sign list something to record, and lets a test tell
        // the triangle mesh's normals from the polygon mesh's.
        T.N[3 * static_cast<std::size_t>(i) + 2] = i % 2 == 0 ? 1.0 : -1.0;
    }
    // Only the polygon mesh gets bounds here; the tests compare the bounds read back with
    // P.bounds.
    OBJ::compute_bounds(P.V, P.D, P);
}

struct Written {
    TESTSUPPORT::ScratchDir dir{"keth_results"};
    RESULTREAD::File file;
};

RESULTREAD::File write_and_read(const TESTSUPPORT::ScratchDir& dir, const std::vector<MSH>& P,
                                const std::vector<MSH>& T, const std::vector<std::string>& texts = {}) {
    const std::string path = dir.file("results.bin");
    std::vector<std::string> all_texts = texts;
    // The writer is handed one text per element, so elements for which the caller gave none get an
    // empty string.
    all_texts.resize(P.size());
    // The 2 passed for each element is the value that DerivedListsAndTexts expects in header word
    // 32.
    INTEROP::write_element_results(static_cast<std::int32_t>(P.size()), P, T, path,
                                   std::vector<std::int32_t>(P.size(), 2), all_texts);
    return RESULTREAD::read(path);
}

// The triangles as the chunks give them back in vertex numbers.
std::vector<std::int32_t> unchunk(const RESULTREAD::Chunked& chunks) {
    std::vector<std::int32_t> out;
    if (chunks.head.empty()) return out;
    const std::int32_t count = chunks.head[0];
    // The vertex numbers start behind the leading word and one size per chunk. With two chunks of
    // 3 and 4 vertices, the first chunk's numbers start at 3 and the second's at 6.
    std::size_t vertex_at = 1 + static_cast<std::size_t>(count);
    std::size_t local_at = 0;
    for (std::int32_t c = 0; c < count; ++c) {
        const auto vertices = static_cast<std::size_t>(chunks.vertices[1 + static_cast<std::size_t>(c)]);
        const auto locals = static_cast<std::size_t>(chunks.head[1 + static_cast<std::size_t>(c)]);
        for (std::size_t k = 0; k < locals; ++k) {
            // A local index counts from the start of its own chunk's vertices, so both positions
            // must advance after each chunk or later chunks would resolve to the wrong vertices.
            out.push_back(chunks.vertices[vertex_at + chunks.local[local_at + k]]);
        }
        vertex_at += vertices;
        local_at += locals;
    }
    return out;
}

TEST(ElementResultFile, IndexWidthFollowsTheVertexCount) {
    // The two counts lie on either side of the switch: 65535 vertices are still written with
    // 16-bit indices, 65536 are not.
    for (const std::int32_t nv : {65535, 65536}) {
        TESTSUPPORT::ScratchDir dir("keth_results");
        std::vector<MSH> P(1), T(1);
        strip(nv, P[0], T[0]);
        const auto file = write_and_read(dir, P, T);
        ASSERT_TRUE(file.ok) << nv;
        ASSERT_EQ(file.entries.size(), 1u);
        const auto& e = file.entries[0];
        EXPECT_EQ(e.faces, P[0].I) << nv;
        EXPECT_EQ(e.triangles, T[0].I) << nv;
        if (nv < 65536) {
            // Word 17 is the number of triangle chunks, and the reader takes zero to mean that the
            // indices are 16 bits wide.
            EXPECT_EQ(e.header[17], 0);
            EXPECT_GT(e.header[14], 0);
            EXPECT_EQ(e.polygon_edges, GEOM::distinct_edges(GEOM::polygon_edges(P[0].I)));
        } else {
            EXPECT_GE(e.header[17], 1);
            // The three plain 16-bit edge lists must be empty in a wide entry; the edges come back
            // through chunks instead.
            EXPECT_EQ(e.header[14] + e.header[15] + e.header[16], 0);
            EXPECT_EQ(unchunk(e.triangle_chunks), T[0].I);
            EXPECT_GE(e.header[20], 1);
            EXPECT_EQ(unchunk(e.polygon_edge_chunks), GEOM::distinct_edges(GEOM::polygon_edges(P[0].I)));
        }
    }
}

TEST(ElementResultFile, RunListsCutTheTriangleListIntoRunsOf65535) {
    struct RunCase {
        std::size_t indices;
        std::vector<std::int32_t> head;
    };
    // 65535 is a multiple of 3, so a full run ends on a whole triangle. 65538 indices leave one
    // triangle over, giving two runs of 65535 and 3.
    for (const RunCase& c : {RunCase{65535, {1, 65535}}, RunCase{65538, {2, 65535, 3}}, RunCase{6, {1, 6}}}) {
        TESTSUPPORT::ScratchDir dir("keth_results");
        std::vector<MSH> P(1), T(1);
        strip(10, P[0], T[0]);
        std::vector<std::int32_t> triangles;
        // Repeats triangle (0, 1, 2) to reach the wanted length while the mesh keeps only ten
        // vertices.
        for (std::size_t k = 0; k < c.indices; ++k) triangles.push_back(static_cast<std::int32_t>(k % 3));
        T[0].I = triangles;
        const auto file = write_and_read(dir, P, T);
        ASSERT_TRUE(file.ok) << c.indices;
        const auto& e = file.entries[0];
        // The list holds the number of runs, the length of each run, and then the indices
        // themselves.
        ASSERT_EQ(e.runs.size(), c.head.size() + c.indices);
        EXPECT_EQ(std::vector<std::int32_t>(e.runs.begin(), e.runs.begin() + static_cast<long>(c.head.size())), c.head);
        EXPECT_EQ(e.header[29], c.head[0]);
        EXPECT_EQ(e.face_normals.size(), c.indices);  // three floats per triangle
        // Triangle (0, 1, 2) of the strip lies in the z = 0 plane and winds clockwise seen from +z.
        EXPECT_FLOAT_EQ(e.face_normals[2], -1.0f);
    }
}

TEST(ElementResultFile, CornersWithOwnVerticesHaveNoRunList) {
    TESTSUPPORT::ScratchDir dir("keth_results");
    std::vector<MSH> P(1), T(1);
    strip(3, P[0], T[0]);  // one triangle: three corners, three vertices
    const auto file = write_and_read(dir, P, T);
    ASSERT_TRUE(file.ok);
    EXPECT_EQ(file.entries[0].header[29], 0);
    EXPECT_EQ(file.entries[0].header[30], 0);
    EXPECT_EQ(file.entries[0].header[31], 0);
}

TEST(ElementResultFile, PaletteWidthFollowsTheColourCount) {
    struct PaletteCase {
        std::int32_t colours;
        std::int32_t index_bytes;
    };
    // 255 and 256 colours lie on either side of the switch from one-byte to two-byte palette
    // indices.
    for (const PaletteCase& c : {PaletteCase{1, 1}, PaletteCase{255, 1}, PaletteCase{256, 2}}) {
        TESTSUPPORT::ScratchDir dir("keth_results");
        std::vector<MSH> P(1), T(1);
        strip(600, P[0], T[0]);
        for (std::int32_t i = 0; i < 600; ++i) {
            // Shades are 0.001 apart, so they stay distinct at six significant digits, and 600
            // vertices are enough to use each of them.
            const double shade = static_cast<double>(i % c.colours) / 1000.0;
            P[0].C.insert(P[0].C.end(), {shade, 0.5, 0.5, 1.0});
        }
        const auto file = write_and_read(dir, P, T);
        ASSERT_TRUE(file.ok) << c.colours;
        const auto& e = file.entries[0];
        // The palette length counts values, four per colour: 255 colours make 1020, 256 make 1024.
        EXPECT_EQ(e.header[5], 4 * c.colours);
        EXPECT_EQ(e.palette_index_bytes, c.index_bytes);
        ASSERT_EQ(e.palette_index.size(), 600u);
        // Follows the last vertex through its index to the red value. With 256 colours, vertex 599
        // has shade 599 % 256 = 87, so 0.087.
        EXPECT_EQ(e.palette[4 * static_cast<std::size_t>(e.palette_index[599]) + 0], P[0].C[4 * 599]);
    }
    // Colours that agree to six significant digits share one entry; no colours, no palette.
    TESTSUPPORT::ScratchDir dir("keth_results");
    std::vector<MSH> P(2), T(2);
    strip(4, P[0], T[0]);
    strip(4, P[1], T[1]);
    // The red values alternate between 0.5 and 0.500000001, which must collapse into a single
    // colour of four values.
    for (int i = 0; i < 4; ++i) P[0].C.insert(P[0].C.end(), {0.5 + (i % 2) * 1e-9, 0.5, 0.5, 1.0});
    const auto file = write_and_read(dir, P, T);
    ASSERT_TRUE(file.ok);
    EXPECT_EQ(file.entries[0].header[5], 4);
    EXPECT_EQ(file.entries[1].header[5], 0);
    EXPECT_TRUE(file.entries[1].palette_index.empty());
}

TEST(ElementResultFile, FixedSizeFacesAreWrittenCountPrefixed) {
    TESTSUPPORT::ScratchDir dir("keth_results");
    std::vector<MSH> P(1), T(1);
    strip(6, P[0], T[0]);
    P[0].I = {0, 1, 3, 2, 2, 3, 5, 4};
    // Marks the faces as fixed-size quads, so the list above carries neither a count nor sizes.
    P[0].T = 4;
    const auto file = write_and_read(dir, P, T);
    ASSERT_TRUE(file.ok);
    const auto& e = file.entries[0];
    EXPECT_EQ(e.header[2], 0);
    EXPECT_EQ(e.faces, (std::vector<std::int32_t>{2, 4, 4, 0, 1, 3, 2, 2, 3, 5, 4}));
    // The expected outline is derived from the faces read back, because P[0].I has no count prefix
    // here.
    EXPECT_EQ(e.boundary_edges, GEOM::boundary_edges(GEOM::polygon_edges(e.faces)));
    EXPECT_EQ(e.boundary_edges.size(), 12u);  // two quads sharing one edge: six outline edges
    EXPECT_EQ(e.header[29], 1);               // six vertices under eight corners: shared, so a run list
}

TEST(ElementResultFile, DerivedListsAndTexts) {
    TESTSUPPORT::ScratchDir dir("keth_results");
    std::vector<MSH> P(1), T(1);
    strip(5, P[0], T[0]);
    // The empty middle name checks that a zero-length entry keeps its place. The joined names take
    // 5 + 0 + 4 = 9 bytes, the value expected in word 35.
    P[0].strings = {"wheel", "", "axle"};
    P[0].F = {7, 8, 9};
    const auto file = write_and_read(dir, P, T, {"12|MVO\n"});
    ASSERT_TRUE(file.ok);
    const auto& e = file.entries[0];
    // The sign is 1 where the normals of the two meshes agree and -1 on the odd vertices, where
    // strip reversed the triangle mesh's.
    EXPECT_EQ(e.signs, (std::vector<std::int8_t>{1, -1, 1, -1, 1}));
    EXPECT_EQ(e.triangle_edges, GEOM::distinct_edges(GEOM::triangle_edges(T[0].I)));
    EXPECT_EQ(e.boundary_edges, GEOM::boundary_edges(GEOM::polygon_edges(P[0].I)));
    EXPECT_EQ(e.F, P[0].F);
    EXPECT_EQ(e.bounds, P[0].bounds);
    EXPECT_EQ(e.header[32], 2);
    EXPECT_EQ(e.text, "12|MVO\n");
    EXPECT_EQ(e.names, P[0].strings);
    EXPECT_EQ(e.header[35], 9);
}

TEST(ElementResultFile, AbsentEntriesAndEmptyRuns) {
    TESTSUPPORT::ScratchDir dir("keth_results");
    std::vector<MSH> P(3), T(3);
    strip(4, P[0], T[0]);
    strip(4, P[2], T[2]);
    const auto file = write_and_read(dir, P, T);
    ASSERT_TRUE(file.ok);
    // The element without meshes still takes a place in the file, so entry 2 remains element 2.
    ASSERT_EQ(file.count, 3);
    EXPECT_TRUE(file.entries[1].absent());
    EXPECT_FALSE(file.entries[2].absent());

    // No element with meshes: the file keeps what it held.
    const std::string path = dir.file("kept.bin");
    { std::ofstream(path) << "kept"; }
    std::vector<MSH> none(2);
    INTEROP::write_element_results(2, none, none, path, {}, {"", ""});
    std::ifstream in(path);
    std::string kept;
    in >> kept;
    EXPECT_EQ(kept, "kept");
}

TEST(CompactResultFile, SkipsElementsBeyondSixteenBitIndices) {
    TESTSUPPORT::ScratchDir dir("keth_results");
    std::vector<MSH> P(3), T(3);
    // 70000 vertices cannot be numbered in 16 bits and element 1 has no meshes, so only element 2
    // is left to be written and the count below is 1.
    strip(70000, P[0], T[0]);
    strip(100, P[2], T[2]);
    P[2].C.assign(400, 0.25);
    const std::string path = dir.file("compact.bin");
    INTEROP::write_compact_element_results(3, P, T, path);
    std::ifstream stream(path, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    RESULTREAD::Cursor in(
        std::vector<char>((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>()));
    EXPECT_EQ(in.take<std::int32_t>(1), std::vector<std::int32_t>{1});
    const auto header = in.take<std::uint32_t>(5);
    // Lengths for 100 vertices: 300 coordinates, 98 triangles with 294 indices, 400 colour values,
    // 300 normal values and 15 bounds.
    EXPECT_EQ(header, (std::vector<std::uint32_t>{300, 294, 400, 300, 15}));
    const auto coordinates = in.take<float>(300);
    // Value 297 is the x of vertex 99, the last one, and strip sets x to the vertex number.
    EXPECT_EQ(coordinates[297], 99.0f);
    const auto triangles = in.take<std::uint16_t>(294);
    EXPECT_EQ(triangles.back(), 99);
    EXPECT_EQ(in.take<float>(400)[0], 0.25f);
    // Value 5 is the z of vertex 1's normal. It is -1 only in the triangle mesh, so this shows
    // which mesh the normals came from.
    EXPECT_EQ(in.take<float>(300)[5], -1.0f);
    EXPECT_EQ(in.take<double>(15), P[2].bounds);
    EXPECT_TRUE(in.done());
}

}  // namespace
