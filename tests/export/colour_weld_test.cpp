/*
 * Checks the two functions that reduce a flat list of RGBA doubles, four per item, to a table of
 * distinct colours and one number per item. The text-key tests fix the order of the numbers, what
 * counts as the same colour and how old output contents are dropped. The attribute tests check
 * which of three integer lists receives the numbers, with input from distinct_colours, whose count
 * of different colours is known beforehand.
 */
#include "export/colour_weld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

TEST(WeldByTextKey, UniformColourGivesOneEntry) {
    std::vector<double> colours;
    for (int i = 0; i < 1000; ++i) {
        colours.insert(colours.end(), {0.75, 0.75, 0.75, 1.0});
    }
    std::vector<double> distinct;
    std::vector<std::int32_t> numbers;
    EXPECT_EQ(EXPORT::weld_by_text_key(colours, distinct, numbers), 1);
    EXPECT_EQ(distinct, (std::vector<double>{0.75, 0.75, 0.75, 1.0}));
    EXPECT_EQ(numbers, std::vector<std::int32_t>(1000, 0));
}

TEST(WeldByTextKey, NumbersFollowFirstAppearanceAcrossRuns) {
    const std::vector<double> red{1, 0, 0, 1}, blue{0, 0, 1, 1};
    std::vector<double> colours;
    for (const auto* c : {&red, &red, &blue, &red, &blue, &blue}) {
        colours.insert(colours.end(), c->begin(), c->end());
    }
    colours.push_back(0.5);  // a trailing partial item is ignored
    // Both outputs start with old contents, so the exact comparisons below would fail if the
    // function appended to them instead of replacing them.
    std::vector<double> distinct{9, 9};
    std::vector<std::int32_t> numbers{7};
    EXPECT_EQ(EXPORT::weld_by_text_key(colours, distinct, numbers), 2);
    EXPECT_EQ(distinct, (std::vector<double>{1, 0, 0, 1, 0, 0, 1, 1}));
    EXPECT_EQ(numbers, (std::vector<std::int32_t>{0, 0, 1, 0, 1, 1}));
}

TEST(WeldByTextKey, ColoursAlikeInSixDigitsAreOneKeepingTheFirstValues) {
    // With six significant digits, 0.1234561 and 0.1234562 both read 0.123456, so the second item
    // takes number 0 and its own values are dropped. The check on distinct[0] shows that the table
    // keeps the first double unrounded.
    const std::vector<double> colours{0.1234561, 0.2, 0.3, 1, 0.1234562, 0.2, 0.3, 1, 0.1, 0.2, 0.3, 1};
    std::vector<double> distinct;
    std::vector<std::int32_t> numbers;
    EXPECT_EQ(EXPORT::weld_by_text_key(colours, distinct, numbers), 2);
    EXPECT_EQ(distinct[0], 0.1234561);
    EXPECT_EQ(numbers, (std::vector<std::int32_t>{0, 0, 1}));
}

TEST(WeldByTextKey, NanColoursAreWeldedByTheirText) {
    // NaN compares unequal to itself, so welding by value would give two entries here. For the
    // same reason the test uses isnan instead of comparing vectors.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<double> colours{nan, 0, 0, 1, nan, 0, 0, 1, 0, 0, 0, 1};
    std::vector<double> distinct;
    std::vector<std::int32_t> numbers;
    EXPECT_EQ(EXPORT::weld_by_text_key(colours, distinct, numbers), 2);
    EXPECT_TRUE(std::isnan(distinct[0]));
    EXPECT_EQ(numbers, (std::vector<std::int32_t>{0, 0, 1}));
}

TEST(WeldByTextKey, EmptyInputEmptiesTheOutputs) {
    std::vector<double> distinct{1, 2, 3, 4};
    std::vector<std::int32_t> numbers{1, 2};
    EXPECT_EQ(EXPORT::weld_by_text_key({}, distinct, numbers), 0);
    EXPECT_TRUE(distinct.empty());
    EXPECT_TRUE(numbers.empty());
}

// Colours 0 .. n-1 encoded in the red and green channels, then colour 0 again.
std::vector<double> distinct_colours(int n) {
    std::vector<double> colours;
    for (int i = 0; i < n; ++i) {
        // Item 1234 becomes red 234, green 1. Both channels stay short whole numbers, so six
        // digits of text keep the colours apart. n must be at least 1, or the closing colour 0
        // would be new instead of a repeat.
        colours.insert(colours.end(), {static_cast<double>(i % 1000), static_cast<double>(i / 1000), 0, 1});
    }
    colours.insert(colours.end(), {0, 0, 0, 1});
    return colours;
}

struct WidthCase {
    int distinct;
    int list;  // 8, 16 or 32: the list that must be filled
};

class WeldWithAttributes : public testing::TestWithParam<WidthCase> {};

TEST_P(WeldWithAttributes, FillsOnlyTheNarrowestListThatHoldsEveryNumber) {
    const WidthCase c = GetParam();
    const std::vector<double> colours = distinct_colours(c.distinct);
    const std::size_t items = colours.size() / 4;
    std::vector<double> distinct;
    // One junk element in each list marks it as untouched. The smallest case already has two
    // items, so a filled list cannot have size 1.
    std::vector<std::int32_t> wide{-1};
    std::vector<std::int16_t> medium{-1};
    std::vector<std::uint8_t> narrow{9};
    ASSERT_EQ(EXPORT::weld_with_attributes(colours, distinct, wide, medium, narrow), c.distinct);
    ASSERT_EQ(distinct.size(), 4u * static_cast<std::size_t>(c.distinct));
    EXPECT_EQ(narrow.size(), c.list == 8 ? items : 1u);
    EXPECT_EQ(medium.size(), c.list == 16 ? items : 1u);
    EXPECT_EQ(wide.size(), c.list == 32 ? items : 1u);
    for (std::size_t i = 0; i < items; ++i) {
        const std::int64_t expected = i + 1 == items ? 0 : static_cast<std::int64_t>(i);
        // The 16-bit list carries numbers up to 65534 in a signed type: 40000 is held as -25536,
        // and the cast to unsigned brings it back.
        const std::int64_t got = c.list == 8    ? narrow[i]
                                 : c.list == 16 ? static_cast<std::uint16_t>(medium[i])
                                                : wide[i];
        ASSERT_EQ(got, expected) << "item " << i;
    }
}

// The cases sit on both sides of each switch. With 256 colours the highest number is 255, which a
// byte could hold, yet the 16-bit list is expected; 65536 colours move to 32 bits in the same way.
INSTANTIATE_TEST_SUITE_P(Widths, WeldWithAttributes,
                         testing::Values(WidthCase{1, 8}, WidthCase{255, 8}, WidthCase{256, 16}, WidthCase{65535, 16},
                                         WidthCase{65536, 32}));

TEST(WeldWithAttributesEmpty, EmptiesTheNarrowList) {
    std::vector<double> distinct{1};
    std::vector<std::int32_t> wide{1};
    std::vector<std::int16_t> medium{1};
    std::vector<std::uint8_t> narrow{1};
    EXPECT_EQ(EXPORT::weld_with_attributes({}, distinct, wide, medium, narrow), 0);
    EXPECT_TRUE(narrow.empty());
    EXPECT_TRUE(distinct.empty());
    EXPECT_EQ(wide.size(), 1u);
    EXPECT_EQ(medium.size(), 1u);
}

}  // namespace
