// Axis and angle endings of operation words, and the two text helpers they use.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vocabulary/globals.h"

namespace {

TEST(SpecifierLists, CodesEqualPositionsAndNamesAreNormalised) {
    ASSERT_EQ(axis_specifier_names.size(), 16u);
    ASSERT_EQ(axis_specifier_codes.size(), 16u);
    ASSERT_EQ(angle_specifier_names.size(), 21u);
    ASSERT_EQ(angle_specifier_codes.size(), 21u);
    for (std::size_t i = 0; i < 16; ++i) EXPECT_EQ(axis_specifier_codes[i], static_cast<std::int32_t>(i));
    for (std::size_t i = 0; i < 21; ++i) EXPECT_EQ(angle_specifier_codes[i], static_cast<std::int32_t>(i));
    EXPECT_EQ(axis_specifier_names[0], "");
    EXPECT_EQ(axis_specifier_names[8], "ZX");
    EXPECT_EQ(axis_specifier_names[15], "ZYX");
    EXPECT_EQ(angle_specifier_names[5], "N90");
    EXPECT_EQ(angle_specifier_names[20], "ZN90");
    // Every non-empty angle name is the normalised form of an angle ending of the
    // rotation keyword, in the same order.
    const KeywordDescriptor& rotate = keyword_descriptors[170];
    for (std::size_t code = 1; code < 21; ++code) {
        EXPECT_EQ(rotate.keys[15 + code], "R" + angle_specifier_names[code]);
    }
}

struct AxisCase {
    KeywordId id;
    const char* word;
    std::int32_t code;
};

TEST(ParseAxisSuffix, DecodesTheLongestListedEndingWithinItsLimits) {
    const AxisCase cases[] = {
        {168, "T-X", 1},
        {168, "T-XY", 4},
        {170, "R-XYZ", 10},
        {168, "TRANSLATE-X", 1},
        {169, "S", 0},
        {168, "X", 0},
        {168, "Z-X", 1},
        {168, "t_zyx", 15},
        {168, "", 0},
        {168, "T", 0},
        {168, "T-Q", 0},
        // MAX keeps its X
        {217, "MAX", 0},
        {217, "MAX-X", 1},
        {217, "BBMAX-XY", 4},
        {217, "MAXIMUM-Z", 3},
        // CONVEX and CNVX keep their X
        {224, "CONVEX", 0},
        {224, "CNVX", 0},
        {224, "CONVEX-HULL-XY", 4},
        {225, "G-CNVX-YZ", 7},
        {224, "CH-XY", 4},
        // the Z of NZ is never part of the ending
        {174, "N-Z", 0},
        {174, "N-Z-X", 1},
        {174, "N-Z-XY", 4},
        // butterfly repeats read one byte only
        {201, "BFLY-Z", 3},
        {204, "V-BFLY-X", 1},
        {200, "V-SPI-YZ", 7},
    };
    for (const AxisCase& c : cases) {
        EXPECT_EQ(KW::parse_axis_suffix(c.id, c.word), c.code) << c.id << " " << c.word;
    }
}

TEST(AngleSpecifierCode, LongestListedEndingWins) {
    struct Case {
        const char* word;
        std::int32_t code;
    };
    const Case cases[] = {
        {"R-90", 2},
        {"R-X-90", 9},
        {"R-PI", 1},
        {"R-X-PI", 6},
        {"ROTATE-X-180", 12},
        {"ROTATE-Z-N-90", 20},
        {"R-N-90", 5},
        {"R-270", 4},
        {"r_y_270", 16},
        {"R", 0},
        {"", 0},
        {"90", 0},
        {"R-X", 0},
        {"ROTATE-Q-180", 3},
        // ZN90 alone: the whole word is never an ending, N90 is
        {"ZN90", 5},
    };
    for (const Case& c : cases) EXPECT_EQ(KW::angle_specifier_code(c.word), c.code) << c.word;
}

TEST(TextHelpers, IndexOfStringAndReplaceFirst) {
    const std::vector<std::string> list = {"", "X", "XY", "X"};
    EXPECT_EQ(UTIL::index_of_string("X", list), 1);
    EXPECT_EQ(UTIL::index_of_string("", list), 0);
    EXPECT_EQ(UTIL::index_of_string("XYZ", list), -1);
    EXPECT_EQ(UTIL::index_of_string("x", list), -1);
    EXPECT_EQ(UTIL::index_of_string("X", {}), -1);

    EXPECT_EQ(UTIL::replace_first("BBMAXBBMAX", "BBMAX", "MAXIMUM"), "MAXIMUMBBMAX");
    EXPECT_EQ(UTIL::replace_first("GCNVXYZ", "CNVX", "CH"), "GCHYZ");
    EXPECT_EQ(UTIL::replace_first("ABC", "Q", "Z"), "ABC");
    EXPECT_EQ(UTIL::replace_first("", "Q", "Z"), "");
    EXPECT_EQ(UTIL::replace_first("ABC", "C", ""), "AB");
}

}  // namespace
