/*
 * Checks the binary and the text form of the glTF writer by writing small meshes to a scratch
 * directory and reading them back. read_glb splits a .glb into its JSON text and binary block and
 * checks the container on the way; gltf_buffers decodes the base64 payloads of a .gltf. Two tests
 * compare a complete document, while the others search the JSON for fragments and read numbers at
 * computed byte offsets. Together they cover the layout of views and accessors, index width,
 * parts, bounds, name escaping and refused arguments.
 */
#include "export/gltf_writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "export_test_support.h"

namespace {

using EXPORT_TEST::le16;
using EXPORT_TEST::le32;
using EXPORT_TEST::le_float;
using EXPORT_TEST::read_file;
using TESTSUPPORT::ScratchDir;

// Empty lists passed to the writers: without names and counts the mesh is written as one node, and
// an empty normal or colour list leaves that attribute out of the document.
const std::vector<std::string> no_names;
const std::vector<std::int32_t> no_counts;
const std::vector<double> none;

struct Glb {
    std::string json;  // JSON chunk data without its padding
    std::string bin;   // BIN chunk data with its padding
    std::uint32_t json_padding = 0;
};

// Reads a GLB file and checks its container: magic, version, total length,
// chunk types, 4-byte chunk lengths, space and zero padding.
Glb read_glb(const std::string& path) {
    const std::string bytes = read_file(path);
    Glb glb;
    EXPECT_GE(bytes.size(), 28u);
    // 28 bytes are the 12-byte file header and two 8-byte chunk headers. EXPECT_GE does not stop
    // the function, and a fatal ASSERT cannot be used in one that returns a value, so this return
    // keeps the reads below inside the string. The caller then gets an empty Glb.
    if (bytes.size() < 28) {
        return glb;
    }
    EXPECT_EQ(le32(bytes, 0), 0x46546C67u);
    EXPECT_EQ(le32(bytes, 4), 2u);
    EXPECT_EQ(le32(bytes, 8), bytes.size());
    // J is the length of the JSON chunk with its padding. Its data starts at 20, so the second
    // chunk has its length at 20 + J, its type at 24 + J and its data at 28 + J.
    const std::uint32_t J = le32(bytes, 12);
    EXPECT_EQ(J % 4, 0u);
    EXPECT_EQ(bytes.substr(16, 4), "JSON");
    std::string json = bytes.substr(20, J);
    // The document ends in a brace, so trailing spaces can only be padding. If the chunk were all
    // spaces, npos + 1 wraps to 0, the text becomes empty and the padding check fails.
    const std::size_t end = json.find_last_not_of(' ');
    glb.json_padding = static_cast<std::uint32_t>(json.size() - (end + 1));
    EXPECT_LT(glb.json_padding, 4u);
    glb.json = json.substr(0, end + 1);
    const std::uint32_t B = le32(bytes, 20 + J);
    EXPECT_EQ(B % 4, 0u);
    // The length 4 is given explicitly because a string built from the literal alone would end
    // before the zero byte.
    EXPECT_EQ(bytes.substr(24 + J, 4), std::string("BIN\0", 4));
    // Equality, not just a lower bound, rules out trailing bytes or a further chunk after the
    // binary one.
    EXPECT_EQ(28u + J + B, bytes.size());
    glb.bin = bytes.substr(28 + J);
    return glb;
}

// Each character adds six bits at the low end, and a byte is taken out as soon as eight are
// waiting. "AAAB" leaves 12, 10 and 8 bits waiting after its second, third and fourth characters,
// and gives the bytes 0, 0, 1. Bits already used stay in the upper part until they are shifted
// out; the cast to a byte ignores them. Bits left over at the end are dropped.
std::vector<std::uint8_t> base64_decode(const std::string& text) {
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::vector<std::uint8_t> out;
    std::uint32_t bits = 0;
    int count = 0;
    for (char c : text) {
        if (c == '=') {
            break;
        }
        bits = bits << 6 | static_cast<std::uint32_t>(alphabet.find(c));
        count += 6;
        if (count >= 8) {
            count -= 8;
            out.push_back(static_cast<std::uint8_t>(bits >> count));
        }
    }
    return out;
}

// The base64 payloads of the .gltf buffers, in order.
std::vector<std::vector<std::uint8_t>> gltf_buffers(const std::string& text) {
    const std::string prefix = "data:application/octet-stream;base64,";
    std::vector<std::vector<std::uint8_t>> buffers;
    // Each payload runs from the end of the prefix to the next quote, a character that base64 does
    // not use. Searching on from at + 1 finds the next buffer, so the result follows document
    // order.
    for (std::size_t at = text.find(prefix); at != std::string::npos; at = text.find(prefix, at + 1)) {
        const std::size_t start = at + prefix.size();
        buffers.push_back(base64_decode(text.substr(start, text.find('"', start) - start)));
    }
    return buffers;
}

bool contains(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

const std::vector<double> triangle_positions{0, 0, 0, 1, 0, 0, 0, 1, 0};
const std::vector<std::int32_t> one_triangle{0, 1, 2};

// Comparing the whole text pins the order of members, the number format and even the line break
// after the asset's opening brace. The buffer length in the JSON is 42, without padding, while the
// binary chunk is 44 bytes long.
TEST(WriteGlb, CompactDocumentAndContainerOfOneTriangle) {
    ScratchDir dir;
    const std::string path = dir.file("tri.glb");
    const auto result =
        EXPORT::write_glb(path, "tri", no_names, no_counts, no_counts, triangle_positions, one_triangle, 3, none, none);
    ASSERT_TRUE(result.written) << result.error;
    const Glb glb = read_glb(path);
    EXPECT_EQ(glb.json,
              "{\"asset\":{\n\"version\":\"2.0\",\"generator\":\"KETH:V0|64-bit|Mac-OSX|0.2.5\"},\"scene\":0,"
              "\"scenes\":[{\"name\":\"assembly\",\"nodes\":[0]}],\"nodes\":[{\"name\":\"tri\",\"mesh\":0}],"
              "\"materials\":[{\"name\":\"material\",\"doubleSided\":false,\"emissiveFactor\":[0,0,0],"
              "\"pbrMetallicRoughness\":{\"baseColorFactor\":[1.0,1.0,1.0,1.0],\"metallicFactor\":0.5,"
              "\"roughnessFactor\":0.5}}],\"meshes\":[{\"name\":\"tri:mesh\",\"primitives\":[{\"attributes\":"
              "{\"POSITION\":0},\"indices\":1,\"material\":0,\"mode\":4}]}],\"accessors\":[{\"name\":\"V\","
              "\"bufferView\":0,\"byteOffset\":0,\"componentType\":5126,\"count\":3,\"min\":[0.0,0.0,0.0],"
              "\"max\":[1.0,1.0,0.0],\"type\":\"VEC3\"},{\"name\":\"I\",\"bufferView\":1,\"byteOffset\":0,"
              "\"componentType\":5123,\"count\":3,\"min\":[0],\"max\":[2],\"type\":\"SCALAR\"}],\"bufferViews\":"
              "[{\"name\":\"V\",\"buffer\":0,\"byteOffset\":0,\"byteLength\":36,\"target\":34962,\"byteStride\":12},"
              "{\"name\":\"I\",\"buffer\":0,\"byteOffset\":36,\"byteLength\":6,\"target\":34963}],"
              "\"buffers\": [{\"name\":\"VNCI\",\"byteLength\":42}]}");
    // 36 bytes of positions, 6 of 16-bit indices, 2 zero bytes of padding.
    ASSERT_EQ(glb.bin.size(), 44u);
    // Byte 12 is where the second vertex begins, so this is its x coordinate.
    EXPECT_EQ(le_float(glb.bin, 12), 1.0f);
    EXPECT_EQ((std::vector<std::uint16_t>{le16(glb.bin, 36), le16(glb.bin, 38), le16(glb.bin, 40)}),
              (std::vector<std::uint16_t>{0, 1, 2}));
    EXPECT_EQ(glb.bin.substr(42), std::string(2, '\0'));
}

// Unlike the single shared buffer of the .glb, the text form has one buffer for each view, so both
// views start at offset 0 and the index view names buffer 1. The 36 and 6 bytes are multiples of
// three, so neither base64 payload ends in '='.
TEST(WriteGltf, TabbedDocumentOfOneTriangle) {
    ScratchDir dir;
    const std::string path = dir.file("tri.gltf");
    ASSERT_TRUE(EXPORT::write_gltf(path, "tri", no_names, no_counts, no_counts, triangle_positions, one_triangle, 3,
                                   none, none));
    EXPECT_EQ(read_file(path),
              "{\n"
              "\t\"asset\": {\n"
              "\t\t\"version\": \"2.0\",\n"
              "\t\t\"generator\": \"KETH:V0|64-bit|Mac-OSX|0.2.5\"\n"
              "\t},\n"
              "\t\"scene\": 0,\n"
              "\t\"scenes\": [\n"
              "\t\t{ \"name\": \"assembly\", \"nodes\": [ 0 ] }\n"
              "\t],\n"
              "\t\"nodes\": [\n"
              "\t\t{ \"name\": \"tri\", \"mesh\": 0 }\n"
              "\t],\n"
              "\t\"materials\": [\n"
              "\t\t{ \"name\": \"material\", \"doubleSided\": false, \"emissiveFactor\": [ 0,0,0 ], "
              "\"pbrMetallicRoughness\": { \"baseColorFactor\": [ 1.0,1.0,1.0,1.0 ], \"metallicFactor\": 0.5, "
              "\"roughnessFactor\": 0.5 } }\n"
              "\t],\n"
              "\t\"meshes\": [\n"
              "\t\t{ \"name\": \"tri:mesh\", \"primitives\": [ { \"attributes\": { \"POSITION\": 0 }, \"indices\": 1, "
              "\"material\": 0, \"mode\": 4 } ] }\n"
              "\t],\n"
              "\t\"accessors\": [\n"
              "\t\t{ \"name\": \"V\", \"bufferView\": 0, \"byteOffset\": 0, \"componentType\": 5126, \"count\": 3, "
              "\"min\": [ 0.0,0.0,0.0 ], \"max\": [ 1.0,1.0,0.0 ], \"type\": \"VEC3\" },\n"
              "\t\t{ \"name\": \"I\", \"bufferView\": 1, \"byteOffset\": 0, \"componentType\": 5123, \"count\": 3, "
              "\"min\": [ 0 ], \"max\": [ 2 ], \"type\": \"SCALAR\" }\n"
              "\t],\n"
              "\t\"bufferViews\": [\n"
              "\t\t{ \"name\": \"V\", \"buffer\": 0, \"byteOffset\": 0, \"byteLength\": 36, \"target\": 34962, "
              "\"byteStride\": 12 },\n"
              "\t\t{ \"name\": \"I\", \"buffer\": 1, \"byteOffset\": 0, \"byteLength\": 6, \"target\": 34963 }\n"
              "\t],\n"
              "\t\"buffers\": [\n"
              "\t\t{ \"name\": \"V\", \"byteLength\": 36, \"uri\": \"data:application/octet-stream;base64,"
              "AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAA\" },\n"
              "\t\t{ \"name\": \"I\", \"byteLength\": 6, \"uri\": \"data:application/octet-stream;base64,AAABAAIA\" }\n"
              "\t]\n"
              "}\n");
}

// Writes the same cube in both forms and expects identical bytes, block by block. With normals and
// colours the blocks hold 96, 96, 128 and 72 bytes: 8 vertices of 12, 12 and 16 bytes, and 36
// indices of 2. In the .glb they therefore start at 0, 96, 192 and 320.
TEST(GltfWriters, GltfBuffersHoldTheGlbBlocksAndViewsNumberTheKindsPresent) {
    ScratchDir dir;
    const EXPORT_TEST::TestMesh cube = EXPORT_TEST::unit_cube();
    struct Case {
        bool normals, colours;
        std::vector<std::string> views;
    };
    const Case cases[] = {{false, false, {"V", "I"}},
                          {true, false, {"V", "N", "I"}},
                          {false, true, {"V", "C", "I"}},
                          {true, true, {"V", "N", "C", "I"}}};
    for (const Case& c : cases) {
        // Both arms are const vectors, so the reference binds to one of them without a copy.
        const auto& normals = c.normals ? cube.normals : none;
        const auto& colours = c.colours ? cube.colours : none;
        ASSERT_TRUE(EXPORT::write_glb(dir.file("c.glb"), "cube", no_names, no_counts, no_counts, cube.positions,
                                      cube.triangles, 3, normals, colours));
        ASSERT_TRUE(EXPORT::write_gltf(dir.file("c.gltf"), "cube", no_names, no_counts, no_counts, cube.positions,
                                       cube.triangles, 3, normals, colours));
        const Glb glb = read_glb(dir.file("c.glb"));
        const std::string text = read_file(dir.file("c.gltf"));
        const auto buffers = gltf_buffers(text);
        // This has to be fatal, since the loop below uses the buffer number as an index into
        // c.views.
        ASSERT_EQ(buffers.size(), c.views.size());
        std::size_t offset = 0;
        for (std::size_t b = 0; b < buffers.size(); ++b) {
            const std::string& v = c.views[b];
            EXPECT_TRUE(contains(text, "{ \"name\": \"" + v + "\", \"buffer\": " + std::to_string(b) +
                                           ", \"byteOffset\": 0, \"byteLength\": " + std::to_string(buffers[b].size())))
                << v;
            EXPECT_TRUE(contains(glb.json, "{\"name\":\"" + v +
                                               "\",\"buffer\":0,\"byteOffset\":" + std::to_string(offset) +
                                               ",\"byteLength\":" + std::to_string(buffers[b].size())))
                << v;
            EXPECT_EQ(std::string(buffers[b].begin(), buffers[b].end()), glb.bin.substr(offset, buffers[b].size()));
            // The .glb blocks follow each other without gaps, so the sum of the sizes so far is
            // the start of the next one.
            offset += buffers[b].size();
        }
        // The accessors name the views by position: colours after normals when both are present.
        const std::size_t k = c.views.size();
        // Indices come last, at k - 1, and colours just before them, at k - 2. With four views
        // that is 3 and 2; with colours but no normals there are three views and colours move to
        // 1, the number normals would have. Comparing contains() with the flag also checks that an
        // absent attribute is not mentioned.
        EXPECT_TRUE(contains(glb.json, "\"indices\":" + std::to_string(k - 1)));
        EXPECT_EQ(contains(glb.json, "\"NORMAL\":1"), c.normals);
        EXPECT_EQ(contains(glb.json, "\"COLOR_0\":" + std::to_string(k - 2)), c.colours);
        EXPECT_TRUE(contains(glb.json, "{\"name\":\"I\",\"bufferView\":" + std::to_string(k - 1)));
    }
}

// 65535 vertices have 65534 as their highest index and use 16 bits. One more vertex brings in
// index 65535, which glTF does not allow as a 16-bit index, so the writer must change to 32 bits
// there.
TEST(WriteGlb, IndexWidthFollowsTheVertexCount) {
    ScratchDir dir;
    struct Case {
        std::size_t vertices;
        int component;
        std::size_t index_bytes;
    };
    for (const Case c : {Case{65535, 5123, 2}, Case{65536, 5125, 4}}) {
        // The positions may all coincide, since only their count matters. The triangle uses the
        // last vertex so that the highest index appears in both the bounds and the data.
        std::vector<double> positions(3 * c.vertices, 0.5);
        const std::vector<std::int32_t> triangles{0, 1, static_cast<std::int32_t>(c.vertices - 1)};
        const std::string path = dir.file("w.glb");
        ASSERT_TRUE(EXPORT::write_glb(path, "w", no_names, no_counts, no_counts, positions, triangles, 3, none, none));
        const Glb glb = read_glb(path);
        EXPECT_TRUE(contains(glb.json, "\"componentType\":" + std::to_string(c.component)));
        EXPECT_TRUE(contains(glb.json, "\"max\":[" + std::to_string(c.vertices - 1) + "]"));
        const std::size_t LI = 3 * c.index_bytes;
        const std::size_t length = 12 * c.vertices + LI;
        EXPECT_TRUE(contains(glb.json, "{\"name\":\"VNCI\",\"byteLength\":" + std::to_string(length) + "}"));
        // Rounds up to a multiple of four. The 16-bit case has 786420 + 6 = 786426 bytes, padded
        // to 786428; the 32-bit case has 786444 and needs no padding.
        EXPECT_EQ(glb.bin.size(), (length + 3) / 4 * 4);
        // Skips the position block and the triangle's first two indices to reach the third.
        const std::size_t last = 12 * c.vertices + 2 * c.index_bytes;
        EXPECT_EQ(c.index_bytes == 2 ? le16(glb.bin, last) : le32(glb.bin, last), c.vertices - 1);
    }
}

// The counts cut the shared arrays into consecutive runs: part "b" owns vertices 4 to 6 and the
// third triangle, whose numbers 4, 5, 6 are written as 0, 1, 2. Every part has four accessors
// here, so those of "b" are 4 to 7. Its offsets skip the data of "a": 4 * 12 = 48 for positions
// and normals, 4 * 16 = 64 for colours, and 2 * 6 = 12 for indices.
TEST(WriteGlb, PartsGetLocalIndicesAndOffsetsIntoTheSharedViews) {
    ScratchDir dir;
    // Part "a": 4 vertices, 2 triangles; part "b": 3 vertices, 1 triangle.
    const std::vector<double> positions{0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 5, 5, 5, 6, 5, 5, 5, 6, 5};
    const std::vector<std::int32_t> triangles{0, 1, 2, 0, 2, 3, 4, 5, 6};
    const std::vector<double> normals(21, 0.0);
    std::vector<double> colours(28, 0.5);
    const std::string path = dir.file("parts.glb");
    ASSERT_TRUE(EXPORT::write_glb(path, "m", {"a", "b"}, {4, 3}, {2, 1}, positions, triangles, 3, normals, colours));
    const Glb glb = read_glb(path);
    EXPECT_TRUE(contains(glb.json,
                         "\"nodes\":[{\"name\":\"m\",\"children\":[1,2]},{\"name\":\"m:a\",\"mesh\":0},"
                         "{\"name\":\"m:b\",\"mesh\":1}]"));
    EXPECT_TRUE(contains(glb.json,
                         "{\"name\":\"m:b:mesh\",\"primitives\":[{\"attributes\":{\"POSITION\":4,"
                         "\"NORMAL\":5,\"COLOR_0\":6},\"indices\":7,"));
    EXPECT_TRUE(contains(glb.json,
                         "{\"name\":\"V1\",\"bufferView\":0,\"byteOffset\":48,\"componentType\":5126,"
                         "\"count\":3,\"min\":[5.0,5.0,5.0],\"max\":[6.0,6.0,5.0],"));
    EXPECT_TRUE(contains(glb.json, "{\"name\":\"N1\",\"bufferView\":1,\"byteOffset\":48,"));
    EXPECT_TRUE(contains(glb.json, "{\"name\":\"C1\",\"bufferView\":2,\"byteOffset\":64,"));
    EXPECT_TRUE(contains(glb.json,
                         "{\"name\":\"I1\",\"bufferView\":3,\"byteOffset\":12,\"componentType\":5123,"
                         "\"count\":3,\"min\":[0],\"max\":[2],"));
    // The index block holds the part-local numbers.
    const std::size_t indices_at = 4 * (21 + 21 + 28);
    std::vector<std::uint16_t> local;
    for (std::size_t i = 0; i < 9; ++i) {
        local.push_back(le16(glb.bin, indices_at + 2 * i));
    }
    EXPECT_EQ(local, (std::vector<std::uint16_t>{0, 1, 2, 0, 2, 3, 0, 1, 2}));
}

// The index width depends on the vertices of the whole mesh, not of the part: "b" has three
// vertices and local indices 0 to 2, but the mesh has 65536, so its component type is the wide
// one. Its offset is the two triangles of "a" at 12 bytes each, 24.
TEST(WriteGlb, WideIndicesOfPartsUseTwelveBytesPerTriangle) {
    ScratchDir dir;
    std::vector<double> positions(3 * 65536, 1.0);
    const std::vector<std::int32_t> triangles{0, 1, 2, 3, 4, 5, 65533, 65534, 65535};
    const std::string path = dir.file("wide.glb");
    ASSERT_TRUE(EXPORT::write_glb(path, "m", {"a", "b"}, {65533, 3}, {2, 1}, positions, triangles, 3, none, none));
    const Glb glb = read_glb(path);
    EXPECT_TRUE(contains(glb.json,
                         "{\"name\":\"I1\",\"bufferView\":1,\"byteOffset\":24,\"componentType\":5125,"
                         "\"count\":3,\"min\":[0],\"max\":[2],"));
}

TEST(GltfWriters, BoundsAreFloat32ValuesAndNeverInfinite) {
    ScratchDir dir;
    // Bounds rounded to float32; a zero normal becomes (0, 1, 0) and widens the whole-mesh bounds.
    const std::vector<double> positions{0.1, 2, -3.75, 0.2, 2, 1};
    const std::vector<double> normals{0, 0, 0, 0.6, -0.8, 0};
    const std::string path = dir.file("b.glb");
    // Two vertices and no triangles: the vertex data is still written, and an empty triangle list
    // is not an error.
    ASSERT_TRUE(EXPORT::write_glb(path, "b", no_names, no_counts, no_counts, positions, {}, 3, normals, none));
    Glb glb = read_glb(path);
    EXPECT_TRUE(contains(glb.json, "\"min\":[0.1000000014901161,2.0,-3.75],\"max\":[0.2000000029802322,2.0,1.0]"));
    // The second normal alone would give a y range of just -0.8. The replaced first normal raises
    // the maximum to 1.0, so the bounds describe the written values, not the ones passed in.
    EXPECT_TRUE(contains(glb.json, "\"min\":[0.0,-0.800000011920929,0.0],\"max\":[0.6000000238418579,1.0,0.0]"));
    // The normals start at byte 24, after two positions of 12 bytes.
    EXPECT_EQ((std::vector<float>{le_float(glb.bin, 24), le_float(glb.bin, 28), le_float(glb.bin, 32)}),
              (std::vector<float>{0, 1, 0}));
    // No triangles: the index bounds keep their starting values.
    EXPECT_TRUE(contains(glb.json, "\"count\":0,\"min\":[2147483647],\"max\":[-2147483648]"));

    // An empty mesh has no bounds: 0.0 keeps the JSON valid.
    for (const char* file : {"e.glb", "e.gltf"}) {
        const std::string empty = dir.file(file);
        const bool binary = std::string(file).ends_with(".glb");
        // With no vertices and no triangles a dimension of -1 is accepted, although dimension 0 is
        // refused when there are triangles.
        ASSERT_TRUE(binary ? EXPORT::write_glb(empty, "e", no_names, no_counts, no_counts, none, {}, -1, none, none)
                           : EXPORT::write_gltf(empty, "e", no_names, no_counts, no_counts, none, {}, -1, none, none));
        const std::string text = binary ? read_glb(empty).json : read_file(empty);
        EXPECT_FALSE(contains(text, "inf")) << file;
        EXPECT_TRUE(contains(text, binary ? "\"min\":[0.0,0.0,0.0],\"max\":[0.0,0.0,0.0]"
                                          : "\"min\": [ 0.0,0.0,0.0 ], \"max\": [ 0.0,0.0,0.0 ]"))
            << file;
    }
}

// Part "none" owns no vertices or triangles but still gets its accessors. Its position offset, 36,
// is the end of the three vertices of the first part. Quotes and backslashes from both the mesh
// name and the part name must be escaped in the joined node name.
TEST(GltfWriters, PartWithoutTrianglesAndEscapedNames) {
    ScratchDir dir;
    const std::string path = dir.file("p.gltf");
    ASSERT_TRUE(EXPORT::write_gltf(path, "say \"hi\"", {"x\\y", "none"}, {3, 0}, {1, 0}, triangle_positions,
                                   one_triangle, 3, none, none));
    const std::string text = read_file(path);
    EXPECT_TRUE(contains(text, "{ \"name\": \"say \\\"hi\\\":x\\\\y\", \"mesh\": 0 }"));
    EXPECT_TRUE(
        contains(text, "\"count\": 0, \"min\": [ 2147483647 ], \"max\": [ -2147483648 ], \"type\": \"SCALAR\" }\n"));
    // The empty part's vertex bounds are not numbers; written as 0.0.
    EXPECT_TRUE(contains(text,
                         "{ \"name\": \"V1\", \"bufferView\": 0, \"byteOffset\": 36, \"componentType\": 5126, "
                         "\"count\": 0, \"min\": [ 0.0,0.0,0.0 ], \"max\": [ 0.0,0.0,0.0 ]"));
}

TEST(GltfWriters, InconsistentArgumentsAreRefusedAndUnopenablePathsFailSilently) {
    ScratchDir dir;
    // All cases share the three vertices of triangle_positions, so index 3 is the first one
    // outside. In "negative part count" the triangle counts 2 and -1 add up to the one triangle
    // present, so comparing the total alone would not detect it.
    struct Case {
        const char* what;
        std::vector<std::string> names;
        std::vector<std::int32_t> vertex_counts, triangle_counts;
        std::vector<std::int32_t> triangles;
        std::int32_t D;
    };
    const Case cases[] = {
        {"index past the vertices", {}, {}, {}, {0, 1, 3}, 3},
        {"partial triangle", {}, {}, {}, {0, 1}, 3},
        {"dimension 0", {}, {}, {}, {0, 1, 2}, 0},
        {"part lists of different lengths", {"a"}, {3}, {}, {0, 1, 2}, 3},
        {"part vertices beyond the mesh", {"a"}, {4}, {1}, {0, 1, 2}, 3},
        {"part triangles beyond the mesh", {"a"}, {3}, {2}, {0, 1, 2}, 3},
        {"triangle outside its part", {"a", "b"}, {1, 2}, {1, 0}, {0, 1, 2}, 3},
        {"negative part count", {"a", "b"}, {3, 0}, {2, -1}, {0, 1, 2}, 3},
    };
    for (const Case& c : cases) {
        const std::string glb = dir.file("bad.glb"), gltf = dir.file("bad.gltf");
        // The refusal is reported on standard output, so the output of both calls is captured. The
        // capture has to end before the next case starts another.
        testing::internal::CaptureStdout();
        EXPECT_FALSE(EXPORT::write_glb(glb, "m", c.names, c.vertex_counts, c.triangle_counts, triangle_positions,
                                       c.triangles, c.D, none, none))
            << c.what;
        EXPECT_FALSE(EXPORT::write_gltf(gltf, "m", c.names, c.vertex_counts, c.triangle_counts, triangle_positions,
                                        c.triangles, c.D, none, none))
            << c.what;
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(contains(printed, "Inconsistent Mesh Arrays, File Not Written : '" + glb + "' ]\n")) << c.what;
        // A refused mesh must leave no file behind, not even an empty one.
        EXPECT_FALSE(EXPORT_TEST::file_exists(glb)) << c.what;
        EXPECT_FALSE(EXPORT_TEST::file_exists(gltf)) << c.what;
    }
    testing::internal::CaptureStdout();
    // The directory "no" has not been created, so opening the file fails. Unlike refused
    // arguments, this prints nothing; the reason is found in the result's error text.
    const auto glb = EXPORT::write_glb(dir.file("no/x.glb"), "m", no_names, no_counts, no_counts, triangle_positions,
                                       one_triangle, 3, none, none);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_FALSE(glb.written);
    EXPECT_EQ(glb.error, "No such file or directory");
}

}  // namespace
