// Value-table and axis-table encodings of positions and normals, and the choice
// between them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "export/webgl/payload_encoding.h"
#include "export/webgl/vertex_encoding.h"

namespace {

using EXPORT::decoder_flag;

// Compares the two ways of writing positions and normals: one table of distinct values for all
// axes, or one table per axis. Both replace coordinates by indices into their tables, and both
// have a second form that also lists distinct vertices when enough of them repeat.
// encode_webgl_vertices runs both and returns the shorter text, so decoder flags of the losing one
// are set as well. The flags last between calls and are cleared before a test reads them.
const std::vector<double> triangle = {0, 0, 0, 1, 0, 0, 0, 1, 0};
const std::vector<double> up_normals = {0, 0, 1, 0, 0, 1, 0, 0, 1};

TEST(WebglVertexEncoding, TriangleChoosesTheShorterValueTable) {
    EXPORT::clear_decoder_flags();
    const std::string by_value = EXPORT::encode_vertex_value_table(triangle, false, -1, false);
    // Two table entries, 0 and 1, then nine indices, one digit each, in the order of the
    // coordinates.
    EXPECT_EQ(by_value, "DCDA(2,B642AB(\"AAAAAAAAgD8=\"),9,K902UI8A(\"000100010\"))");
    EXPECT_EQ(by_value.size(), 54u);
    const std::string by_axis = EXPORT::encode_vertex_axis_tables(triangle, false, -1, false);
    // Table sizes for x, y and z come first, then the tables, the vertex count and one index list
    // per axis: x reads 0, 1, 0 and y reads 0, 0, 1.
    EXPECT_EQ(by_axis,
              "EDCDA(2,2,1,B642AB(\"AAAAAAAAgD8=\"),B642AB(\"AAAAAAAAgD8=\"),B642AB(\"AAAAAA==\"),3,"
              "K902UI8A(\"010\"),K902UI8A(\"001\"),K902UI8A(\"000\"))");
    EXPECT_EQ(by_axis.size(), 127u);

    // The direct calls above have already set these flags, so they are cleared to show what the
    // choosing call sets by itself.
    EXPORT::clear_decoder_flags();
    EXPECT_EQ(EXPORT::encode_webgl_vertices(triangle, false, -1, false), by_value);
    // Both encodings ran: the discarded one's decoder stays needed.
    EXPECT_TRUE(decoder_flag(EXPORT::FLAG_DCDA));
    EXPECT_TRUE(decoder_flag(EXPORT::FLAG_EDCDA));
    EXPECT_TRUE(decoder_flag(EXPORT::FLAG_K902UI8A));
    EXPECT_FALSE(decoder_flag(EXPORT::FLAG_K902ULF32A));
}

TEST(WebglVertexEncoding, NormalsUseQuantisedTextAndDistinctVertices) {
    EXPORT::clear_decoder_flags();
    // The three normals are one distinct vertex: "001" is its indices into the table 0, 1, and
    // "000" points each of the three vertices at it.
    EXPECT_EQ(EXPORT::encode_vertex_value_table(up_normals, true, 1000, true),
              "KDCDA(2,K902ULF32A(\"KI1 \"),1,K902UI8A(\"001\"),3,K902UI8A(\"000\"))");
    EXPECT_EQ(EXPORT::encode_vertex_axis_tables(up_normals, true, 1000, true),
              "KEDCDA(1,1,1,K902ULF32A(\"KI\"),K902ULF32A(\"KI\"),K902ULF32A(\"1 \"),1,K902UI8A(\"0\"),"
              "K902UI8A(\"0\"),K902UI8A(\"0\"),3,K902UI8A(\"000\"))");
    EXPECT_TRUE(decoder_flag(EXPORT::FLAG_KDCDA));
    EXPECT_TRUE(decoder_flag(EXPORT::FLAG_KEDCDA));
    EXPECT_TRUE(decoder_flag(EXPORT::FLAG_K902ULF32A));
    EXPECT_FALSE(decoder_flag(EXPORT::FLAG_DCDA));
    EXPECT_EQ(EXPORT::encode_webgl_vertices(up_normals, true, 1000, true),
              EXPORT::encode_vertex_value_table(up_normals, true, 1000, true));
}

TEST(WebglVertexEncoding, SmallNegativeRoundsToPositiveZero) {
    std::vector<double> values = triangle;
    // Without rounding this would be a third table entry, and a zero that kept its minus sign
    // would have other bytes in base64.
    values[0] = -0.0000001;
    EXPECT_EQ(EXPORT::encode_vertex_value_table(values, false, -1, false),
              EXPORT::encode_vertex_value_table(triangle, false, -1, false));
    values[0] = -0.0;
    EXPECT_EQ(EXPORT::encode_vertex_value_table(values, false, -1, false),
              "DCDA(2,B642AB(\"AAAAAAAAgD8=\"),9,K902UI8A(\"000100010\"))");
}

TEST(WebglVertexEncoding, DistinctVertexThreshold) {
    // Two distinct vertices out of three keep the plain form; two out of four switch to the list
    // of distinct vertices.
    EXPECT_EQ(EXPORT::encode_vertex_value_table({0, 0, 0, 0, 0, 0, 1, 1, 1}, false, -1, false),
              "DCDA(2,B642AB(\"AAAAAAAAgD8=\"),9,K902UI8A(\"000000111\"))");
    EXPECT_EQ(EXPORT::encode_vertex_value_table({0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1}, false, -1, false),
              "KDCDA(2,B642AB(\"AAAAAAAAgD8=\"),2,K902UI8A(\"000111\"),4,K902UI8A(\"0011\"))");
}

TEST(WebglVertexEncoding, EmptyListSetsItsFlags) {
    EXPORT::clear_decoder_flags();
    // The value table wins here, yet the flag for EDCDA is set below because the axis tables were
    // tried too.
    EXPECT_EQ(EXPORT::encode_webgl_vertices({}, false, -1, false), "DCDA(0,B642AB(\"\"),0,K902UI8A(\"\"))");
    EXPECT_TRUE(decoder_flag(EXPORT::FLAG_DCDA));
    EXPECT_TRUE(decoder_flag(EXPORT::FLAG_EDCDA));
    EXPECT_TRUE(decoder_flag(EXPORT::FLAG_K902UI8A));
}

TEST(WebglVertexEncoding, ScaledKeysKeepTheFirstValue) {
    // 0.0004, -0.0004 and 0 truncate to key 0 at scale 1000: one entry, 0.0004.
    const std::string text = EXPORT::encode_vertex_value_table({0.0004, -0.0004, 0.0}, true, 1000, true);
    // "LI" is one step above "KI", the text for 0, so the entry comes from the first value and not
    // from the key.
    EXPECT_EQ(text, "DCDA(1,K902ULF32A(\"LI\"),3,K902UI8A(\"000\"))");
}

TEST(WebglVertexEncoding, AxisTablesWinOnAGrid) {
    // x 0-59 against y 100-159: 121 entries in one table (byte buffer indices),
    // 60, 60 and 1 per axis (one-digit indices).
    std::vector<double> values;
    for (int i = 0; i < 60; ++i) values.insert(values.end(), {double(i), double(100 + i), 0.5});
    const std::string by_value = EXPORT::encode_vertex_value_table(values, false, -1, false);
    const std::string by_axis = EXPORT::encode_vertex_axis_tables(values, false, -1, false);
    EXPECT_TRUE(by_value.starts_with("DCDA(121,")) << by_value;
    EXPECT_NE(by_value.find(",180,B642AB(\""), std::string::npos);
    EXPECT_TRUE(by_axis.starts_with("EDCDA(60,60,1,")) << by_axis;
    EXPECT_NE(by_axis.find(",60,K902UI8A(\""), std::string::npos);
    // 180 byte indices take 240 base64 characters, against 180 for one digit each, which outweighs
    // the two additional tables.
    EXPECT_LT(by_axis.size(), by_value.size());
    EXPECT_EQ(EXPORT::encode_webgl_vertices(values, false, -1, false), by_axis);
    // A value on two axes sits in both tables.
    EXPECT_EQ(EXPORT::encode_vertex_axis_tables({1, 1, 1}, false, -1, false),
              "EDCDA(1,1,1,B642AB(\"AACAPw==\"),B642AB(\"AACAPw==\"),B642AB(\"AACAPw==\"),1,K902UI8A(\"0\"),"
              "K902UI8A(\"0\"),K902UI8A(\"0\"))");
}

TEST(WebglVertexEncoding, TableSizeEdgesPickTheIndexForm) {
    const struct {
        // One digit can number 90 entries. 91 values are padded with two zeros to whole vertices,
        // and as 0 is already in the table its size stays 91 while the value count becomes 93.
        int distinct;
        const char* decoder;
    } cases[] = {{90, ",K902UI8A(\""}, {91, ",B642AB(\""}};
    for (const auto& c : cases) {
        std::vector<double> values;
        for (int i = 0; i < c.distinct; ++i) values.push_back(i);
        while (values.size() % 3 != 0) values.push_back(0);
        const std::string text = EXPORT::encode_vertex_value_table(values, false, -1, false);
        EXPECT_TRUE(text.starts_with("DCDA(" + std::to_string(c.distinct) + ",")) << text;
        EXPECT_NE(text.find(std::to_string(values.size()) + c.decoder), std::string::npos) << text;
    }
}

}  // namespace
