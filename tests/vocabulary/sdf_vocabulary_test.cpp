// Signed-distance operator codes: names and the word/argument-count mapping.
#include <gtest/gtest.h>

#include "vocabulary/sdf_vocabulary.h"

namespace {

// Checks both directions between operator words and numeric codes: opcode_name turns a code into
// text, and opcode_of_word picks a code from a word together with its argument count. Past code 75
// the name is expected to be "?", while a word and count that do not match give 30, the code named
// "null".
TEST(SdfVocabulary, OpcodeNames) {
    EXPECT_EQ(SDF::opcode_name(0), "cube");
    EXPECT_EQ(SDF::opcode_name(11), "T");
    EXPECT_EQ(SDF::opcode_name(30), "null");
    EXPECT_EQ(SDF::opcode_name(45), "rcube[7]");
    EXPECT_EQ(SDF::opcode_name(70), "RZN90");
    EXPECT_EQ(SDF::opcode_name(75), "MM44");
    EXPECT_EQ(SDF::opcode_name(76), "?");
    EXPECT_EQ(SDF::opcode_name(0xFFFFFFFFu), "?");
}

TEST(SdfVocabulary, WordsAndArgumentCounts) {
    struct Case {
        const char* word;
        std::uint32_t arguments;
        SdfOpcode code;
    };
    // One word can stand for several codes: cube gives 0, 31 or 32 for 0, 1 or 3 arguments, but 30
    // for 2. Letter case is ignored; hyphens and leading spaces are not, so TRANSLATE-X and "
    // CUBE" give 30.
    const Case cases[] = {
        {"cube", 0, 0},         {"cube", 1, 31},       {"cube", 3, 32},       {"CUBOID", 6, 33},
        {"cube", 2, 30},        {"sphere", 1, 35},     {"SPHERE", 0, 2},      {"S", 1, 12},
        {"S", 0, 30},           {"SCALE", 2, 30},      {"SMOOTH", 1, 22},     {"SMOOTH", 0, 30},
        {"K", 1, 22},           {"R", 4, 13},          {"R", 0, 30},          {"RX", 1, 53},
        {"RX90", 0, 56},        {"RX90", 1, 30},       {"rotatezn90", 0, 70}, {"RXPI", 0, 65},
        {"MM", 9, 74},          {"MM", 16, 75},        {"MM", 12, 30},        {"MATRIXMULTIPLYXYZ", 16, 75},
        {"TRANSLATE-X", 1, 30}, {"TRANSLATEX", 1, 47}, {"T", 3, 11},          {"TZ", 1, 49},
        {"mirrory", 0, 72},     {"I", 0, 14},          {"IDENTIFIER", 1, 21}, {"RGBA", 4, 19},
        {"HSB", 3, 18},         {"rcuboid", 7, 45},    {"RCYLINDER", 3, 46},  {"CYLICONE", 3, 39},
        {"pyramid", 1, 42},     {"", 0, 30},           {"UNION", 2, 30},      {"null", 0, 30},
        {"QUBE", 0, 30},        {" CUBE", 0, 30},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SDF::opcode_of_word(c.word, c.arguments), c.code) << c.word << "/" << c.arguments;
    }
}

}  // namespace
