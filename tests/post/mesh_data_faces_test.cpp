// Quad vertex normals of a MeshData and its split into one part per face tag.
#include <gtest/gtest.h>

#include <cmath>

#include "post/mesh_data.h"
#include "quad_mesh_fixture.h"

namespace {

using namespace QUAD_FIXTURE;

// The grid has nine vertices and four unit quads. Counter-clockwise order in the XY plane makes
// each quad's normal (0, 0, 1), so the averages have no x or y part and the results can be
// compared exactly, without a tolerance.
TEST(QuadVertexNormals, FlatGridFacesUpAndCubeCornersPointOut) {
    // A 2 x 2 grid of counter-clockwise quads in the XY plane, without normals.
    MeshData grid(Doubles{0, 0, 0, 1, 0, 0, 2, 0, 0, 0, 1, 0, 1, 1, 0, 2, 1, 0, 0, 2, 0, 1, 2, 0, 2, 2, 0},
                  Ints{0, 1, 4, 3, 1, 2, 5, 4, 3, 4, 7, 6, 4, 5, 8, 7}, 4, 3);
    MeshData::quad_vertex_normals(grid);
    // Nine vertices times three components. The assertion stops the test before the loop could
    // index past a shorter list.
    ASSERT_EQ(grid.normals.size(), 27u);
    for (std::size_t v = 0; v < 9; ++v) {
        EXPECT_EQ(grid.normals[3 * v], 0.0);
        EXPECT_EQ(grid.normals[3 * v + 1], 0.0);
        EXPECT_EQ(grid.normals[3 * v + 2], 1.0);
    }

    MeshData cube = cube_data();
    MeshData::quad_vertex_normals(cube);
    const double third = 1.0 / std::sqrt(3.0);
    for (std::size_t v = 0; v < 8; ++v) {
        for (std::size_t a = 0; a < 3; ++a) {
            // Bit a of the vertex number tells the side of the cube on axis a: vertex 5, binary
            // 101, expects plus on x, minus on y and plus on z. Three perpendicular faces meet at
            // a corner, so their unit normals sum to a vector of length sqrt(3), hence the third
            // of each component.
            const double outward = ((v >> a) & 1) != 0 ? third : -third;
            EXPECT_NEAR(cube.normals[3 * v + a], outward, 1e-15);
        }
    }
}

TEST(QuadVertexNormals, LeavesOtherRecordsAndUnusedVerticesAlone) {
    // Face size 3 with normals already present: the values 5, 6, 7 are not unit length, so even a
    // mere renormalising of the list would show up in the comparison.
    MeshData triangles =
        MeshData::from_arrays({0, 0, 0, 1, 0, 0, 0, 1, 0}, {5, 6, 7, 5, 6, 7, 5, 6, 7}, {}, {0, 1, 2}, 3, 3);
    const MeshData before = triangles;
    MeshData::quad_vertex_normals(triangles);
    EXPECT_EQ(triangles.normals, before.normals);

    // A vertex that no quad uses keeps a zero normal; a quad naming a vertex
    // outside the positions adds nothing.
    MeshData data(Doubles{0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 9, 9, 9}, Ints{0, 1, 2, 3, 0, 1, 2, 40}, 4, 3);
    // With five positions, index 40 is out of range. Vertex 4 collects no normal, so its zero sum
    // must not be divided by its zero length; a NaN there would compare unequal to 0.
    MeshData::quad_vertex_normals(data);
    EXPECT_EQ(data.normals, (Doubles{0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 0}));
}

// Four quads along x sharing edges, with per-face lists that tell them apart.
MeshData strip(const Ints& tags) {
    // Each column i adds two vertices, number 2i at (i, 0) and number 2i + 1 at (i, 1). A vertex's
    // old number can therefore be recovered later as 2x + y.
    Doubles p;
    for (int i = 0; i <= static_cast<int>(tags.size()); ++i) p.insert(p.end(), {double(i), 0, 0, double(i), 1, 0});
    Ints faces;
    for (std::int32_t q = 0; q < static_cast<std::int32_t>(tags.size()); ++q) {
        // Quad q runs counter-clockwise from its lower left corner; quad 1 is 2, 4, 5, 3 and
        // shares vertices 2 and 3 with quad 0.
        faces.insert(faces.end(), {2 * q, 2 * q + 2, 2 * q + 3, 2 * q + 1});
    }
    const std::size_t n = p.size() / 3;
    Doubles colours;
    for (std::size_t v = 0; v < n; ++v) colours.insert(colours.end(), {double(v), 0, 0, 1});
    MeshData data = MeshData::from_arrays(p, Doubles(3 * n, 0.5), colours, faces, 4, 3);
    data.O = tags;
    data.G.assign(tags.size(), 3);
    // The literal has five values, so strips of up to five quads get distinct F and K entries; a
    // longer strip would be padded with zeros.
    data.F = {10, 11, 12, 13, 14};
    data.F.resize(tags.size());
    data.K = data.F;
    // Starting at 100 keeps these values apart from face and vertex numbers, so a list rebuilt
    // from positions in the part would be noticed.
    for (std::size_t f = 0; f < tags.size(); ++f) data.source_face.push_back(static_cast<std::int32_t>(100 + f));
    // This list and the palette below are filled so that the tests can tell whether a split
    // carries them over or drops them.
    data.source_polygon.assign(tags.size(), 7);
    data.palette_size = 1;
    data.palette = {1, 1, 1, 1};
    data.colour_index.assign(n, 0);
    return data;
}

TEST(SplitByFaceTag, PartsInFirstOccurrenceOrderWithCompactedVertices) {
    // Tag 5 comes back after tag 2, so its part gathers faces that are not adjacent in the list.
    // The parts come out as 5, 2, 7, which is neither sorted order nor one part per run.
    const MeshData data = strip({5, 5, 2, 5, 7});
    std::vector<MeshData> parts;
    MeshData::split_by_face_tag(parts, data, data.O);
    ASSERT_EQ(parts.size(), 3u);
    struct Expected {
        Ints O;
        Ints source_face;
        Ints faces;
        Doubles x;  // x of each kept vertex
    };
    // Kept vertices are renumbered in ascending old order, not in order of first use. Quad 2 is 4,
    // 6, 7, 5 in the strip; its vertices 4, 5, 6, 7 become 0, 1, 2, 3, so the face reads 0, 2, 3,
    // 1. Numbering by first use would give 0, 1, 2, 3 instead.
    const Expected expected[] = {
        // Quads 0, 1 and 3: vertices 0-5 and 6-9 of the strip, renumbered.
        {{5, 5, 5}, {100, 101, 103}, {0, 2, 3, 1, 2, 4, 5, 3, 6, 8, 9, 7}, {0, 0, 1, 1, 2, 2, 3, 3, 4, 4}},
        // Quad 2 shares vertices 4 and 5 with quad 1: the part has its own copies.
        {{2}, {102}, {0, 2, 3, 1}, {2, 2, 3, 3}},
        {{7}, {104}, {0, 2, 3, 1}, {4, 4, 5, 5}},
    };
    for (std::size_t p = 0; p < 3; ++p) {
        SCOPED_TRACE(p);
        const MeshData& part = parts[p];
        EXPECT_EQ(part.O, expected[p].O);
        EXPECT_EQ(part.source_face, expected[p].source_face);
        EXPECT_EQ(part.faces, expected[p].faces);
        ASSERT_EQ(part.positions.size(), 3 * expected[p].x.size());
        for (std::size_t v = 0; v < expected[p].x.size(); ++v) {
            EXPECT_EQ(part.positions[3 * v], expected[p].x[v]);
            // Colours travel with their vertex (red = old vertex number).
            const double old = 2 * expected[p].x[v] + part.positions[3 * v + 1];
            // In the second part, the vertex at (3, 1) has new number 3 but must still have red 7,
            // so colours have to be fetched by old number.
            EXPECT_EQ(part.colours[4 * v], old);
        }
        EXPECT_EQ(part.normals.size(), part.positions.size());
        EXPECT_EQ(part.G, Ints(part.O.size(), 3));
        EXPECT_EQ(part.face_size, 4);
        EXPECT_EQ(part.stride, 3);
        // A split into several parts leaves the polygon sources and the palette behind, though
        // strip() filled them.
        EXPECT_TRUE(part.source_polygon.empty());
        EXPECT_EQ(part.palette_size, 0u);
        EXPECT_TRUE(part.colour_index.empty());
    }
}

TEST(SplitByFaceTag, OneValueCopiesTheRecordWithoutPalette) {
    MeshData data = strip({4, 4});
    // A record with a single tag value is copied whole instead of compacted, so this vertex
    // survives although no quad names it. Normals and colours are extended too, to keep one entry
    // per vertex.
    data.positions.insert(data.positions.end(), {9, 9, 9});  // unused vertex stays
    data.normals.insert(data.normals.end(), {0, 0, 0});
    data.colours.insert(data.colours.end(), {0, 0, 0, 0});
    std::vector<MeshData> parts;
    MeshData::split_by_face_tag(parts, data, data.O);
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0].positions, data.positions);
    EXPECT_EQ(parts[0].faces, data.faces);
    // Unlike a split into several parts, the whole copy keeps the polygon sources; only the
    // palette is dropped.
    EXPECT_EQ(parts[0].source_polygon, data.source_polygon);
    EXPECT_EQ(parts[0].palette_size, 0u);
    EXPECT_TRUE(parts[0].palette.empty());
}

TEST(SplitByFaceTag, CountPrefixedFacesKeepTheirSizes) {
    // A triangle (tag 1) and a pentagon (tag 2) sharing vertex 2.
    MeshData data(Doubles(3 * 7, 0.0), Ints{2, 3, 5, 0, 1, 2, 2, 3, 4, 5, 6}, 0, 3);
    // Giving each vertex its own number as x lets the part's positions reveal which old vertices
    // were kept.
    for (std::size_t v = 0; v < 7; ++v) data.positions[3 * v] = static_cast<double>(v);
    std::vector<MeshData> parts;
    // The tags are passed separately from the record, whose own O is empty here.
    MeshData::split_by_face_tag(parts, data, {1, 2});
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].faces, (Ints{1, 3, 0, 1, 2}));
    // Corners 2 to 6 shift down to 0 to 4. The pentagon has its own copy of shared vertex 2, now
    // vertex 0, and face size 0 still marks the list as count-prefixed.
    EXPECT_EQ(parts[1].faces, (Ints{1, 5, 0, 1, 2, 3, 4}));
    EXPECT_EQ(parts[1].positions[0], 2.0);
    EXPECT_EQ(parts[1].face_size, 0);
    // Lists that were empty in the source stay empty; they are not filled with zeros.
    EXPECT_TRUE(parts[0].normals.empty());
    EXPECT_TRUE(parts[0].O.empty());
}

TEST(SplitByFaceTag, NoPartsForEmptyTagsOtherFaceSizesAndMalformedRecords) {
    struct Case {
        const char* name;
        MeshData data;
        Ints tags;
    };
    // Each record fails on one point. Twelve doubles make four vertices, so index 4 is just out of
    // range. In the last record the sizes 3 and 4 ask for seven corners, but only four follow.
    const Case cases[] = {
        {"empty tags", strip({1, 2}), {}},
        {"triangles with two tags", MeshData(Doubles(12, 0.0), Ints{0, 1, 2, 1, 3, 2}, 3, 3), {1, 2}},
        {"fewer tags than faces", strip({1, 2, 3}), {1, 2}},
        {"index outside the vertices", MeshData(Doubles(12, 0.0), Ints{0, 1, 2, 3, 0, 1, 2, 4}, 4, 3), {1, 2}},
        {"sizes running past the list", MeshData(Doubles(12, 0.0), Ints{2, 3, 4, 0, 1, 2, 3}, 0, 3), {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The output starts with two parts, so an empty result shows that a refused split also
        // clears what the caller's vector held.
        std::vector<MeshData> parts(2);
        MeshData::split_by_face_tag(parts, c.data, c.tags);
        EXPECT_TRUE(parts.empty());
    }
}

}  // namespace
