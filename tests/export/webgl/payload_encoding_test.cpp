// Payload forms of the viewer page: digit alphabet, the K90M statement, index
// forms chosen by table size, quantised reals and single-precision base64.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "export/webgl/payload_encoding.h"

namespace {

TEST(WebglPayload, QuantisedValues) {
    const struct {
        double value;
        const char* text;
    } cases[] = {{0.0, "KI"},
                 {-1.0, "00"},
                 {0.5, ")&"},
                 {-0.5, "nm"},
                 {1.0, "1 "},
                 // Outside [-1, 1] and NaN: clamped, NaN as 0, never a digit past the alphabet.
                 {2.5, "1 "},
                 {-7.0, "00"},
                 {std::numeric_limits<double>::quiet_NaN(), "KI"},
                 {std::numeric_limits<double>::infinity(), "1 "}};
    for (const auto& c : cases) {
        EXPECT_EQ(EXPORT::encode_quantised_values({c.value}), c.text) << c.value;
    }
    EXPECT_EQ(EXPORT::encode_quantised_values({0.0, -1.0, 1.0}), "KI001 ");
}

TEST(WebglPayload, TwoDigitText) {
    std::string out;
    EXPORT::append_two_digits(out, 89);
    EXPORT::append_two_digits(out, 8099);
    EXPORT::append_two_digits(out, 0);
    EXPORT::append_two_digits(out, 91 * 3 + 10);
    EXPECT_EQ(out, " 00 00a3");
}

TEST(WebglPayload, K90MStatement) {
    const std::string text = EXPORT::k90_map_statement();
    EXPECT_EQ(text.size(), 641u);
    EXPECT_TRUE(text.starts_with("const K90M={'0':0,'1':1,"));
    EXPECT_NE(text.find(",'a':10,"), std::string::npos);
    EXPECT_NE(text.find(",'`':87,'#':88,' ':89,'\\'':90};"), std::string::npos);
    EXPECT_TRUE(text.ends_with("};"));
}

// The form follows the table size alone, never the largest index present.
TEST(WebglPayload, IndexFormByTableSize) {
    const std::vector<std::int32_t> indices = {0, 1, 89};
    const struct {
        std::int32_t table;
        const char* decoder;
        const char* text;
        bool ui8_flag, ui16_flag;
    } cases[] = {
        {90, "K902UI8A", "01 ", true, false},        {91, "B642AB", "AAFZ", false, false},
        {256, "B642AB", "AAFZ", false, false},       {257, "K902UI16A", "0010 0", false, true},
        {8100, "K902UI16A", "0010 0", false, true},  {8101, "B642AB", "AAABAFkA", false, false},
        {65536, "B642AB", "AAABAFkA", false, false},
    };
    for (const auto& c : cases) {
        EXPORT::clear_decoder_flags();
        const EXPORT::IndexPayload p = EXPORT::encode_index_payload(indices, c.table);
        EXPECT_EQ(p.decoder, c.decoder) << c.table;
        EXPECT_EQ(p.text, c.text) << c.table;
        EXPECT_EQ(EXPORT::decoder_flag(EXPORT::FLAG_K902UI8A), c.ui8_flag) << c.table;
        EXPECT_EQ(EXPORT::decoder_flag(EXPORT::FLAG_K902UI16A), c.ui16_flag) << c.table;
    }
    EXPECT_EQ(EXPORT::encode_index_payload({}, 5).text, "");
}

TEST(WebglPayload, SinglePrecisionBase64) {
    EXPECT_EQ(EXPORT::encode_float_values({0.0, 1.0, -0.5}), "AAAAAAAAgD8AAAC/");
    EXPECT_EQ(EXPORT::encode_float_values({}), "");
    // Beyond the largest single: the infinity of its sign, not undefined behaviour.
    EXPECT_EQ(EXPORT::encode_float_values({1e300, -1e300}), "AACAfwAAgP8=");
}

}  // namespace
