/*
 * Writes small meshes to a scratch directory as PLY and STL, in binary and text form, and checks
 * the resulting bytes or lines against values worked out by hand. Binary files are read back by
 * offset: ply_header finds where the PLY body starts, and facet_at decodes one STL record. Text
 * files are compared by line, often counted from the end, or as a whole. The last two tests cover
 * failures: input that is refused with a printed message, and paths where opening or writing fails
 * and the system's error text is returned instead.
 */
#include "export/ply_stl_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "export_test_support.h"

namespace {

using EXPORT_TEST::le32;
using EXPORT_TEST::le_float;
using EXPORT_TEST::read_file;
using TESTSUPPORT::ScratchDir;
using TESTSUPPORT::split_lines;

// Passed where a writer takes normals or colours to say that the mesh has none, and as the
// positions of an empty STL.
const std::vector<double> none;

// Copies the bytes out because the body follows a text header of varying length, so a double in it
// need not be aligned. They are taken in the host's order, so the little-endian body reads back
// correctly only on a little-endian host.
double native_double(const std::string& bytes, std::size_t at) {
    double value;
    std::memcpy(&value, bytes.data() + at, sizeof value);
    return value;
}

// The same unaligned copy, for the 32-bit counts and indices of the face records.
std::int32_t native_int(const std::string& bytes, std::size_t at) {
    std::int32_t value;
    std::memcpy(&value, bytes.data() + at, sizeof value);
    return value;
}

// The PLY header lines up to end_header, and the byte position after it.
std::pair<std::vector<std::string>, std::size_t> ply_header(const std::string& bytes) {
    // The marker is 10 characters plus a newline: end + 10 keeps it as the last header line, and
    // end + 11 is the first byte of the body.
    const std::size_t end = bytes.find("end_header\n");
    return {split_lines(bytes.substr(0, end + 10)), end + 11};
}

TEST(WritePly, BinaryHeaderAndRecordsOfEachVertexShape) {
    ScratchDir dir;
    const std::vector<double> positions{1, 2, 3, 4, 5, 6, 7, 8, 9};
    const std::vector<double> normals{0, 0, 1, 0, 1, 0, 1, 0, 0};
    const std::vector<double> colours{1, 0.5, 0, 1, 0.2, 0.2, 0.2, 0.2, 1.2, -0.5, 0.999, 0};
    const std::vector<std::int32_t> tri{0, 1, 2};
    // record is the number of bytes per vertex: three position doubles take 24, normals add 24 and
    // colours add 4 single bytes, so both together give 24 + 24 + 4 = 52.
    struct Case {
        bool normals, colours;
        std::size_t record;
    };
    // The four shapes go to the same path in turn, and the third file is shorter than the second,
    // so the exact size check below also shows that old contents are replaced.
    for (const Case c : {Case{false, false, 24}, Case{true, false, 48}, Case{false, true, 28}, Case{true, true, 52}}) {
        const std::string path = dir.file("m_TESS.ply");
        ASSERT_TRUE(EXPORT::write_ply(path, positions, tri, 3, 3, c.normals ? normals : none,
                                      c.colours ? colours : none, true));
        const std::string bytes = read_file(path);
        const auto header = ply_header(bytes);
        const std::vector<std::string>& lines = header.first;
        const std::size_t body = header.second;
        ASSERT_GE(lines.size(), 16u);
        EXPECT_EQ(lines[0], "ply");
        EXPECT_EQ(lines[1], "format binary_little_endian 1.0");
        EXPECT_EQ(lines[2], "comment m_TESS.ply");
        EXPECT_EQ(lines[5], "comment   - vertex : 3");
        EXPECT_EQ(lines[7], "comment   - topology : 3 (triangles)");
        EXPECT_EQ(lines[11], "element vertex 3");
        EXPECT_EQ(lines[lines.size() - 3], "element face 1");
        EXPECT_EQ(lines[lines.size() - 2], "property list int int vertex_index");
        // One face takes 16 bytes: an int count of 3 and three int indices.
        ASSERT_EQ(bytes.size(), body + 3 * c.record + 16);
        EXPECT_EQ(native_double(bytes, body), 1.0);
        // Third coordinate of the second vertex: one record plus two doubles in.
        EXPECT_EQ(native_double(bytes, body + c.record + 16), 6.0);
        if (c.normals) {
            // Byte 40 is the z of the first normal, after 24 bytes of position and 16 of the
            // normal's x and y.
            EXPECT_EQ(native_double(bytes, body + 40), 1.0);
        }
        if (c.colours) {
            const std::size_t at = c.record - 4;
            const auto byte = [&](std::size_t v, std::size_t k) {
                return static_cast<unsigned>(static_cast<unsigned char>(bytes[body + v * c.record + at + k]));
            };
            // Channels are scaled by 255 and truncated, so 0.5 gives 127.5 and then 127.
            EXPECT_EQ((std::vector<unsigned>{byte(0, 0), byte(0, 1), byte(0, 2), byte(0, 3)}),
                      (std::vector<unsigned>{255, 127, 0, 255}));
            // Out-of-range colours are clamped to the byte's range: 1.2 -> 255, -0.5 -> 0.
            EXPECT_EQ((std::vector<unsigned>{byte(2, 0), byte(2, 1), byte(2, 2), byte(2, 3)}),
                      (std::vector<unsigned>{255, 0, 254, 0}));
        }
        const std::size_t faces = body + 3 * c.record;
        EXPECT_EQ((std::vector<std::int32_t>{native_int(bytes, faces), native_int(bytes, faces + 4),
                                             native_int(bytes, faces + 8), native_int(bytes, faces + 12)}),
                  (std::vector<std::int32_t>{3, 0, 1, 2}));
    }
}

TEST(WritePly, TextPolygonAndQuadFacesKeepTheirCornerCounts) {
    ScratchDir dir;
    const std::vector<double> positions{0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 2, 0, 0};
    const std::string path = dir.file("p_NGON.ply");
    // With 0 corners per face the list describes itself: 2 faces, then their counts 5 and 3, then
    // the corners 0 1 4 2 3 and 1 4 2.
    ASSERT_TRUE(EXPORT::write_ply(path, positions, {2, 5, 3, 0, 1, 4, 2, 3, 1, 4, 2}, 0, 3, none, none, false));
    auto lines = split_lines(read_file(path));
    EXPECT_EQ(lines[1], "format ascii 1.0");
    EXPECT_EQ(lines[6], "comment   - faces : 2");
    // Ten from the end: this line, the property line, end_header, five vertices and two faces.
    EXPECT_EQ(lines[lines.size() - 10], "element face 2");
    EXPECT_EQ(lines[lines.size() - 2], "5 0 1 4 2 3");
    EXPECT_EQ(lines[lines.size() - 1], "3 1 4 2");

    const std::vector<double> colours{1, 0.999, 1.2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // With 4 corners per face the list holds bare corners, and the writer supplies the count in
    // front of the face.
    ASSERT_TRUE(EXPORT::write_ply(path, positions, {0, 1, 2, 3}, 4, 3, none, colours, false));
    lines = split_lines(read_file(path));
    EXPECT_EQ(lines[lines.size() - 8], "property list int int vertex_index");
    // Text colours are scaled and truncated but not clamped: 0.999 gives 254 and 1.2 gives 306,
    // where the binary form stops at 255.
    EXPECT_EQ(lines[lines.size() - 6], "0 0 0 255 254 306 255");
    EXPECT_EQ(lines[lines.size() - 1], "4 0 1 2 3");
}

struct Facet {
    float normal[3];
    float corners[9];
};

// Records start at byte 84, after an 80-byte header and a 4-byte count. Each takes 50 bytes: 12 of
// normal, 36 of corners and 2 that are not decoded here. Record k must exist, so callers assert
// the file size first.
Facet facet_at(const std::string& bytes, std::size_t k) {
    Facet f{};
    const std::size_t at = 84 + 50 * k;
    for (std::size_t i = 0; i < 3; ++i) {
        f.normal[i] = le_float(bytes, at + 4 * i);
    }
    for (std::size_t i = 0; i < 9; ++i) {
        f.corners[i] = le_float(bytes, at + 12 + 4 * i);
    }
    return f;
}

TEST(WriteStl, BinaryLayoutAndFacetNormals) {
    ScratchDir dir;
    const std::string path = dir.file("s.stl");

    ASSERT_TRUE(EXPORT::write_stl(path, none, {}, true));
    // An empty mesh still gives a full file: 80 zero header bytes and a zero count.
    EXPECT_EQ(read_file(path), std::string(84, '\0'));

    // All three corners are the same vertex, so the triangle has no area and its normal no
    // direction; zeros are expected rather than the NaN of dividing by a zero length.
    ASSERT_TRUE(EXPORT::write_stl(path, {1, 1, 1}, {0, 0, 0}, true));
    std::string bytes = read_file(path);
    ASSERT_EQ(bytes.size(), 134u);
    EXPECT_EQ(le32(bytes, 80), 1u);
    Facet f = facet_at(bytes, 0);
    EXPECT_EQ((std::vector<float>{f.normal[0], f.normal[1], f.normal[2]}), (std::vector<float>{0, 0, 0}));

    // Two triangles; the list's trailing partial triple is not written.
    const std::vector<double> positions{0, 0, 0, 1, 0, 0, 0, 1, 0, 0.1, 0, 0, 0, 0, 3};
    ASSERT_TRUE(EXPORT::write_stl(path, positions, {0, 1, 2, 0, 4, 1, 3}, true));
    bytes = read_file(path);
    ASSERT_EQ(bytes.size(), 84u + 2 * 50u);
    EXPECT_EQ(le32(bytes, 80), 2u);
    f = facet_at(bytes, 0);
    EXPECT_EQ((std::vector<float>{f.normal[0], f.normal[1], f.normal[2]}), (std::vector<float>{0, 0, 1}));
    EXPECT_EQ((std::vector<float>(f.corners, f.corners + 9)), (std::vector<float>{0, 0, 0, 1, 0, 0, 0, 1, 0}));
    // Corners 0, 4, 1 give the edges (0,0,3) and (1,0,0), whose cross product (0,3,0) is scaled to
    // unit length.
    f = facet_at(bytes, 1);
    EXPECT_EQ((std::vector<float>{f.normal[0], f.normal[1], f.normal[2]}), (std::vector<float>{0, 1, 0}));
    // The last two bytes of the second record, at 50 + 48 and 50 + 49, are zero.
    EXPECT_EQ(bytes[84 + 98], '\0');
    EXPECT_EQ(bytes[84 + 99], '\0');
}

TEST(WriteStl, TextLayout) {
    ScratchDir dir;
    const std::string path = dir.file("t.stl");
    ASSERT_TRUE(EXPORT::write_stl(path, {0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, 2}, false));
    // Comparing the whole file also pins the order of the comment lines, the use of the bare file
    // name and the final newline.
    EXPECT_EQ(read_file(path),
              "solid object\n# t.stl\n# Generated by Keth-Forge\n# KETH:V0|64-bit|Mac-OSX|0.2.5\n"
              "#   - vertex : 3\n#   - triangles : 1\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\n"
              "vertex 1 0 0\nvertex 0 1 0\nendloop\nendfacet\nendsolid object\n");
}

TEST(PlyStlWriters, BadInputIsRefusedAndUnopenablePathsFailSilently) {
    ScratchDir dir;
    const std::vector<double> positions{0, 0, 0, 1, 0, 0, 0, 1, 0};
    testing::internal::CaptureStdout();
    // Index 3 is out of range for three vertices, here and in the PLY call below.
    EXPECT_FALSE(EXPORT::write_stl(dir.file("a.stl"), positions, {0, 1, 3}, true).written);
    EXPECT_FALSE(EXPORT::write_ply(dir.file("a.ply"), positions, {0, 1, 3}, 3, 3, none, none, true).written);
    // Three colour values cannot cover three vertices, which need four each.
    EXPECT_FALSE(EXPORT::write_ply(dir.file("b.ply"), positions, {0, 1, 2}, 3, 3, none, {1, 1, 1}, true).written);
    const std::string refused = testing::internal::GetCapturedStdout();
    EXPECT_EQ(std::count(refused.begin(), refused.end(), '\n'), 3);
    EXPECT_FALSE(EXPORT_TEST::file_exists(dir.file("a.stl")));

    testing::internal::CaptureStdout();
    // The directory does not exist, so the open fails; this is reported only through the result,
    // with nothing on stdout.
    const auto stl = EXPORT::write_stl(dir.file("no/x.stl"), positions, {0, 1, 2}, false);
    const auto ply = EXPORT::write_ply(dir.file("no/x.ply"), positions, {0, 1, 2}, 3, 3, none, none, false);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_FALSE(stl.written);
    EXPECT_FALSE(ply.written);
    EXPECT_EQ(ply.error, "No such file or directory");
}

TEST(PlyStlWriters, AFailedWriteReturnsTheSystemError) {
    // /dev/full accepts the open and fails every write with "No space left on device".
    if (!EXPORT_TEST::file_exists("/dev/full")) {
        GTEST_SKIP() << "no /dev/full on this system";
    }
    const std::vector<double> positions{0, 0, 0, 1, 0, 0, 0, 1, 0};
    // The output is small, so a writer that buffers may meet the error only when it flushes or
    // closes; success must not be reported before that.
    const auto stl = EXPORT::write_stl("/dev/full", positions, {0, 1, 2}, true);
    EXPECT_FALSE(stl.written);
    EXPECT_EQ(stl.error, "No space left on device");
    const auto ply = EXPORT::write_ply("/dev/full", positions, {0, 1, 2}, 3, 3, none, none, false);
    EXPECT_FALSE(ply.written);
    EXPECT_EQ(ply.error, "No space left on device");
    // A failed write must leave the path in place, here a device node.
    EXPECT_TRUE(EXPORT_TEST::file_exists("/dev/full"));
}

}  // namespace
