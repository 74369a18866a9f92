// Rewriting of long payload literals into expressions of C, I, R and the
// letter and digit constants.
#include <gtest/gtest.h>

#include <string>

#include "export/webgl/literal_compression.h"
#include "export/webgl/payload_encoding.h"

namespace {

// Feeds texts with and without long repetitive stretches to compress_js_literal and compares the
// JavaScript it returns, then checks the replace_all helper. A rewritten text sets FLAG_LITERALS
// and an unchanged one leaves it clear, so each case clears the flags first.
std::string repeat(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

TEST(WebglLiteralCompression, RewrittenTexts) {
    const struct {
        std::string input;
        std::string expected;
    } cases[] = {
        {std::string(25, 'a'), "\"+C([I(\"aaaaaaaaaaaa\"),\"aaa\"])+\""},
        {repeat("ab", 20), "\"+C([I(\"a\"+R(\"b\",18)+\"\"),\"abab\"])+\""},
        {std::string(40, '0'), "\"+C([I(\"\"+R(\"0\",19)+\"\"),\"0000\"])+\""},
        {"0123456789" + repeat("x0", 15) + "yz", "\"+C([\"\"+n0+\"\",I(\"x00000000000000\"),\"x0yz\"])+\""},
    };
    for (const auto& c : cases) {
        EXPORT::clear_decoder_flags();
        EXPECT_EQ(EXPORT::compress_js_literal(c.input), c.expected) << c.input;
        EXPECT_TRUE(EXPORT::decoder_flag(EXPORT::FLAG_LITERALS)) << c.input;
    }
}

TEST(WebglLiteralCompression, TextsWithoutAStretchStayUnchanged) {
    // 24 equal characters stay as they are while 25 are rewritten. The last text is 48 long, so
    // total length alone does not start a rewrite.
    const std::string cases[] = {"", "a", "0123456789abcdef", std::string(24, 'z'),
                                 "abcdefghijklmnopqrstuvwxyz" + std::string(20, 'q') + "ab"};
    for (const std::string& s : cases) {
        EXPORT::clear_decoder_flags();
        EXPECT_EQ(EXPORT::compress_js_literal(s), s);
        EXPECT_FALSE(EXPORT::decoder_flag(EXPORT::FLAG_LITERALS)) << s;
    }
}

TEST(WebglLiteralCompression, ReplaceAll) {
    EXPECT_EQ(UTIL::replace_all("aaaa", "aa", "a"), "aa");  // no overlaps, no re-search
    EXPECT_EQ(UTIL::replace_all("xyz", "q", "r"), "xyz");
    EXPECT_EQ(UTIL::replace_all("abab", "ab", "ba-"), "ba-ba-");
}

}  // namespace
