/*
 * Writes small meshes as JSON and GTS into a scratch directory and compares the text read back.
 * For JSON, the T argument decides how the face list is read: 3 for triangles, 4 for quads, 0 for
 * polygons with counts in front, while 2 and 7 give lines and points without a face array. Part
 * names with their vertex and face counts turn the mesh into a list of elements. Inconsistent
 * input must print a message and leave no file behind. GTS output is built from triangles plus an
 * edge list, and each triangle is written as three edge numbers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "export/gts_writer.h"
#include "export/json_writer.h"
#include "export_test_support.h"

namespace {

using EXPORT_TEST::read_file;
using TESTSUPPORT::ScratchDir;

// Empty name and count lists mean a mesh without parts; the empty none below means no normals or
// no colours.
const std::vector<std::string> no_names;
const std::vector<std::int32_t> no_counts;
const std::vector<double> none;

const std::vector<double> triangle_positions{0, 0, 0, 1, 0, 0, 0, 1, 0};

// Compares the whole file, which pins key order, indentation and number form, so that other tests
// can search for fragments. The name written is the file name without its directory.
TEST(WriteJson, SingleTriangle) {
    ScratchDir dir;
    const std::string path = dir.file("tri_TESS.json");
    ASSERT_TRUE(
        EXPORT::write_json(path, no_names, no_counts, no_counts, triangle_positions, {0, 1, 2}, 3, 3, none, none));
    EXPECT_EQ(read_file(path),
              "{\n"
              "  \"name\": \"tri_TESS.json\",\n"
              "  \"topology\": \"triangles\",\n"
              "  \"dimension\": 3,\n"
              "  \"vertices\": [\n"
              "    0,0,0,\n"
              "    1,0,0,\n"
              "    0,1,0\n"
              "  ],\n"
              "  \"triangles\": [\n"
              "    0,1,2\n"
              "  ]\n"
              "}\n");
}

// A square on vertices 0..3 and a triangle on 4..6, count-prefixed, with
// normals and colours: every array but the face array ends with "],".
TEST(WriteJson, PolygonsWithNormalsAndColours) {
    ScratchDir dir;
    const std::string path = dir.file("p_NGON.json");
    const std::vector<double> positions{0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 2, 0, 0, 3, 0, 0, 2, 1, 0.5};
    // Seven vertices need 21 normal components at three each and 28 colour components at four
    // each.
    const std::vector<double> normals(21, 0.0);
    std::vector<double> colours(28, 1.0);
    // Makes the first colour row differ from the rest, so the search below proves that the array
    // starts with it.
    colours[0] = 0.25;
    // The face list reads as 2 faces, their sizes 4 and 3, then the corners 0 1 2 3 and 4 5 6.
    ASSERT_TRUE(EXPORT::write_json(path, no_names, no_counts, no_counts, positions, {2, 4, 3, 0, 1, 2, 3, 4, 5, 6}, 0,
                                   3, normals, colours));
    const std::string text = read_file(path);
    EXPECT_NE(text.find("  \"topology\": \"polygons\",\n"), std::string::npos);
    EXPECT_NE(text.find("    2,1,0.5\n  ],\n  \"normals\": [\n    0,0,0,\n"), std::string::npos);
    EXPECT_NE(text.find("  \"colours\": [\n    0.25,1,1,1,\n"), std::string::npos);
    EXPECT_NE(text.find("    1,1,1,1\n  ],\n  \"polygons\": [\n    [ 0,1,2,3 ],\n    [ 4,5,6 ]\n  ]\n}\n"),
              std::string::npos)
        << text;
}

// Quads are written as polygons of four corners.
TEST(WriteJson, QuadMeshWritesItsFacesAsPolygons) {
    ScratchDir dir;
    const std::string path = dir.file("q_NGON.json");
    const std::vector<double> positions{0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 2, 0, 0, 2, 1, 0};
    // The two quads share the edge 1-2. With T = 4 the corners are taken in fours, with no counts
    // in front.
    ASSERT_TRUE(EXPORT::write_json(path, no_names, no_counts, no_counts, positions, {0, 1, 2, 3, 1, 4, 5, 2}, 4, 3,
                                   none, none));
    const std::string text = read_file(path);
    // The topology still says quads, although the array is called polygons.
    EXPECT_NE(text.find("  \"topology\": \"quads\",\n"), std::string::npos);
    EXPECT_NE(text.find("    2,1,0\n  ],\n  \"polygons\": [\n    [ 0,1,2,3 ],\n    [ 1,4,5,2 ]\n  ]\n}\n"),
              std::string::npos)
        << text;
}

// Without a face array (T = 2, or unset) the last vertex array closes the object.
TEST(WriteJson, WithoutFacesTheLastVertexArrayHasNoComma) {
    struct Case {
        std::int32_t T;
        bool colours;
        const char* topology;
        const char* tail;
    };
    const Case cases[] = {
        {2, false, "lines", "    0,1,0\n  ]\n}\n"},
        {7, true, "points", "    0.5,0.5,0.5,1\n  ]\n}\n"},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        const std::string path = dir.file("l.json");
        const std::vector<double> colours =
            c.colours ? std::vector<double>{0.5, 0.5, 0.5, 1, 0.5, 0.5, 0.5, 1, 0.5, 0.5, 0.5, 1} : none;
        // Both cases pass the index pair 0, 1, which must not come out as triangles or polygons.
        ASSERT_TRUE(EXPORT::write_json(path, no_names, no_counts, no_counts, triangle_positions, {0, 1}, c.T, 3, none,
                                       colours));
        const std::string text = read_file(path);
        EXPECT_NE(text.find(std::string("\"topology\": \"") + c.topology + "\","), std::string::npos) << c.T;
        // The tail has to match to the last byte, so a comma after the closing bracket would fail.
        EXPECT_TRUE(text.ends_with(c.tail)) << text;
        EXPECT_EQ(text.find("\"triangles\""), std::string::npos);
        EXPECT_EQ(text.find("\"polygons\""), std::string::npos);
    }
}

// Two parts of 4 and 3 vertices: each element counts its vertices from 0.
TEST(WriteJson, ElementsIndexTheirOwnVertices) {
    const std::vector<double> positions{0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 5, 0, 0, 6, 0, 0, 5, 1, 0};
    struct Case {
        std::int32_t T;
        std::vector<std::int32_t> faces;
        std::vector<std::int32_t> face_counts;
        const char* second_faces;
    };
    // The second part starts at vertex 4, so its face 4, 5, 6 has to come out as 0, 1, 2. The face
    // counts are in triangles in the first case and in polygons in the second, where the leading
    // 2, 4, 3 belongs to no part.
    const Case cases[] = {
        {3, {0, 1, 2, 0, 2, 3, 4, 5, 6}, {2, 1}, "      \"triangles\": [\n        0,1,2\n      ]\n"},
        {0, {2, 4, 3, 0, 1, 2, 3, 4, 5, 6}, {1, 1}, "      \"polygons\": [\n        [ 0,1,2 ]\n      ]\n"},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        const std::string path = dir.file("e.json");
        ASSERT_TRUE(
            EXPORT::write_json(path, {"left", "right"}, {4, 3}, c.face_counts, positions, c.faces, c.T, 3, none, none));
        const std::string text = read_file(path);
        const std::string second = std::string(
                                       "    },\n    {\n      \"name\": \"right\",\n      \"vertices\": [\n"
                                       "        5,0,0,\n        6,0,0,\n        5,1,0\n      ],\n") +
                                   c.second_faces + "    }\n  ]\n}\n";
        EXPECT_TRUE(text.ends_with(second)) << text;
        // With parts, the elements follow the dimension directly, with no vertex array for the
        // whole mesh in between.
        EXPECT_NE(text.find("  \"dimension\": 3,\n  \"elements\": [\n    {\n      \"name\": \"left\",\n"),
                  std::string::npos)
            << text;
    }
}

TEST(WriteJson, NamesAreWrittenAsJsonStrings) {
    ScratchDir dir;
    const std::string path = dir.file("a&\"b-1_TESS.json");
    ASSERT_TRUE(EXPORT::write_json(path, {"x\"y\\\n"}, {3}, {1}, triangle_positions, {0, 1, 2}, 3, 3, none, none));
    const std::string text = read_file(path);
    EXPECT_NE(text.find("  \"name\": \"a&\\\"b-1_TESS.json\",\n"), std::string::npos) << text;
    EXPECT_NE(text.find("      \"name\": \"x\\\"y\\\\\\u000a\",\n"), std::string::npos) << text;
}

TEST(WriteJson, InconsistentPartListsAreRefused) {
    struct Case {
        const char* what;
        std::vector<std::int32_t> vertex_counts;
        std::vector<std::int32_t> face_counts;
    };
    // Triangles (0,1,2) and (3,4,5) over six vertices, two parts.
    const std::vector<double> positions(18, 0.0);
    // There are six vertices and two triangles to share out: 3 + 4 asks for 7 vertices and 1 + 2
    // for 3 faces. In the last case the sums fit, but the first part owns vertices 0 and 1 while
    // its triangle also uses 2.
    const Case cases[] = {
        {"a count missing", {3}, {1, 1}},
        {"more vertices than the mesh", {3, 4}, {1, 1}},
        {"more faces than the mesh", {3, 3}, {1, 2}},
        {"a negative count", {-1, 3}, {1, 1}},
        {"a face using the next part's vertex", {2, 4}, {1, 1}},
    };
    for (const Case& c : cases) {
        // A new directory per case, so a file found there can only come from this call.
        ScratchDir dir;
        const std::string path = dir.file("bad.json");
        testing::internal::CaptureStdout();
        const auto result = EXPORT::write_json(path, {"a", "b"}, c.vertex_counts, c.face_counts, positions,
                                               {0, 1, 2, 3, 4, 5}, 3, 3, none, none);
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_FALSE(result.written) << c.what;
        EXPECT_FALSE(EXPORT_TEST::file_exists(path)) << c.what;
        EXPECT_NE(printed.find("Inconsistent Mesh Arrays, File Not Written : '" + path + "'"), std::string::npos)
            << c.what;
    }
}

TEST(WriteGts, SingleTriangle) {
    ScratchDir dir;
    const std::string path = dir.file("t.gts");
    // The header counts vertices, edges and triangles, and numbers in the file start at 1. Edges
    // 0-1, 1-2 and 2-0 become 1, 2 and 3, and the triangle lists them as 2-0, 1-2, 0-1, hence 3 2
    // 1.
    ASSERT_TRUE(EXPORT::write_gts(path, triangle_positions, {0, 1, 2}, {0, 1, 1, 2, 2, 0}));
    EXPECT_EQ(read_file(path), "3 3 1\n0 0 0\n1 0 0\n0 1 0\n1 2\n2 3\n3 1\n3 2 1\n");
}

// Edges are looked up undirected; a later duplicate of an edge is the one used.
TEST(WriteGts, EdgesAreFoundEitherWayAndLaterDuplicatesWin) {
    ScratchDir dir;
    const std::string path = dir.file("t.gts");
    // Edge 0-1 is listed reversed, as number 1 and again as number 4, so the triangle's last entry
    // is 4.
    ASSERT_TRUE(EXPORT::write_gts(path, triangle_positions, {0, 1, 2}, {1, 0, 2, 1, 0, 2, 1, 0}));
    EXPECT_TRUE(read_file(path).ends_with("\n3 2 4\n")) << read_file(path);
}

TEST(WriteGts, TrianglesWhoseEdgesAreNotListedAreRefused) {
    ScratchDir dir;
    const std::string path = dir.file("t.gts");
    testing::internal::CaptureStdout();
    // The side 2-0 is not in the edge list.
    const auto missing = EXPORT::write_gts(path, triangle_positions, {0, 1, 2}, {0, 1, 1, 2});
    // All three sides are listed, but the extra edge 2-3 names vertex 3 of a mesh that ends at 2.
    const auto out_of_range = EXPORT::write_gts(path, triangle_positions, {0, 1, 2}, {0, 1, 1, 2, 2, 0, 2, 3});
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(missing.written);
    EXPECT_FALSE(out_of_range.written);
    // Both calls used this path, so neither may have created the file.
    EXPECT_FALSE(EXPORT_TEST::file_exists(path));
    EXPECT_NE(printed.find("Inconsistent Mesh Arrays"), std::string::npos);
}

}  // namespace
