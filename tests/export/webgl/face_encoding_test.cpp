// Fans and single triangles of the compact index encoding.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "export/webgl/face_encoding.h"
#include "export/webgl/payload_encoding.h"

namespace {

// Checks the text encode_webgl_faces writes for small triangle lists. The first number is the
// length of the index list, the next three count open fans, closed fans and single triangles, and
// three more say how many payload numbers each group takes. A fan is stored as vertex count,
// centre and rim, low digit first: "500010203040" reads 5, 0, 1, 2, 3, 4.
TEST(WebglFaceEncoding, ExamplesOfFansAndSingles) {
    const struct {
        std::int32_t n;
        std::vector<std::int32_t> triangles;
        // One entry per vertex. Marking vertex 1 leaves (0,1,2) and (0,4,1) as singles, and the
        // other two triangles become a fan round vertex 3, "4030400020".
        std::vector<std::uint8_t> transparent;
        const char* expected;
    } cases[] = {
        {5, {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 1}, {}, "DTFUI16A(12,0,1,0,0,6,0,K902UI16A(\"500010203040\"))"},
        {5, {0, 1, 2, 0, 2, 3, 0, 3, 4}, {}, "DTFUI16A(9,1,0,0,6,0,0,K902UI16A(\"500010203040\"))"},
        {4, {0, 1, 2, 0, 2, 3}, {}, "DTFUI16A(6,1,0,0,5,0,0,K902UI16A(\"4000102030\"))"},
        {5,
         {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 1},
         {0, 1, 0, 0, 0},
         "DTFUI16A(12,1,0,2,5,0,6,K902UI16A(\"4030400020001020004010\"))"},
        {0, {}, {}, "DTFUI16A(0,0,0,0,0,0,0,K902UI16A(\"\"))"},
        // Degenerate: single. Repeated directed edge 0->1: both singles.
        {3, {0, 0, 1}, {}, "DTFUI16A(3,0,0,1,0,0,3,K902UI16A(\"000010\"))"},
        {4, {0, 1, 2, 0, 1, 3}, {}, "DTFUI16A(6,0,0,2,0,0,6,K902UI16A(\"001020001030\"))"},
    };
    for (const auto& c : cases) {
        // The flags outlast a call, so a flag left by one case would satisfy the next.
        EXPORT::clear_decoder_flags();
        EXPECT_EQ(EXPORT::encode_webgl_faces(c.n, c.triangles, c.transparent), c.expected);
        EXPECT_TRUE(EXPORT::decoder_flag(EXPORT::FLAG_DTFUI16A));
        EXPECT_TRUE(EXPORT::decoder_flag(EXPORT::FLAG_K902UI16A));
    }
}

// 8101 is one vertex more than two base-90 digits can number, so the payload is base64 of the
// 16-bit numbers 3, 0, 1, 2.
TEST(WebglFaceEncoding, LargeChunksWriteBase64) {
    EXPORT::clear_decoder_flags();
    // One triangle is an open fan of three.
    EXPECT_EQ(EXPORT::encode_webgl_faces(8101, {0, 1, 2}, {}), "DTFUI16A(3,1,0,0,4,0,0,B642AB(\"AwAAAAEAAgA=\"))");
    EXPECT_FALSE(EXPORT::decoder_flag(EXPORT::FLAG_K902UI16A));
}

}  // namespace
