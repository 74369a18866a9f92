// The state of the start-up globals before the entry point runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>

#include "vocabulary/globals.h"

namespace {

// Compares constants, tables and containers with the values they must hold at start-up, reading
// the globals directly without an initialiser call first. The last test alone calls
// initialise_global_tables, to show that a repeated call leaves the keyword table where it was.
TEST(StartupGlobals, MathematicalConstants) {
    // The nearest doubles, from the standard library's own values.
    EXPECT_EQ(pi, std::numbers::pi);
    EXPECT_EQ(two_pi, 2.0 * std::numbers::pi);
    // isinf accepts either sign, so the sign needs its own test.
    EXPECT_TRUE(std::isinf(negative_infinity) && negative_infinity < 0);
    EXPECT_EQ(golden_ratio, std::numbers::phi);
    // Computed at run time too, so the values do not hinge on compile-time folding.
    volatile double stored_pi = pi;
    // These four comparisons use no tolerance, so a constant that is off by one unit in the last
    // place can fail them.
    EXPECT_EQ(stored_pi / 180.0, degrees_to_radians);
    EXPECT_EQ(180.0 / stored_pi, radians_to_degrees);
    EXPECT_EQ(degrees_to_radians * 180.0, pi);
    EXPECT_EQ(radians_to_degrees * degrees_to_radians, 1.0);
}

TEST(StartupGlobals, ColourPalette) {
    // Sixteen colours of four components make 64 values, and colour k starts at 4 * k, so colour
    // 10 starts at 40. The assertion ends the test before a shorter palette could be indexed.
    ASSERT_EQ(colour_palette.size(), 64u);
    for (std::size_t k = 0; k < 16; ++k) EXPECT_EQ(colour_palette[4 * k + 3], 1.0) << k;
    EXPECT_EQ(colour_palette[40], 0.75);  // colour 10 is the grey
    EXPECT_EQ(colour_palette[41], 0.75);
    EXPECT_EQ(colour_palette[42], 0.75);
    EXPECT_EQ(colour_palette[0], 0.25);  // colour 0 (0.25, 0.5, 1)
    EXPECT_EQ(colour_palette[2], 1.0);
    EXPECT_EQ(colour_palette[60], 0.5);  // colour 15 (0.5, 0, 0)
    EXPECT_EQ(colour_palette[61], 0.0);
}

TEST(StartupGlobals, HostByteOrderFlag) {
    const std::uint32_t one = 1;
    unsigned char lowest = 0;
    // Copies the byte at the lowest address of the value 1: it is 1 on a little-endian host and 0
    // on a big-endian one.
    std::memcpy(&lowest, &one, 1);
    EXPECT_EQ(host_is_big_endian, lowest == 1 ? 0 : 1);
    EXPECT_EQ(endian_probe, 1);
}

TEST(StartupGlobals, StatementAndControlTables) {
    EXPECT_EQ(statement_kind_tags, (std::vector<std::string>{"ASSIGN", "ACTION", "RETURN", "PARAMD", "PRODEF", "CLOGIC",
                                                             "DIRECT", "??????"}));
    for (const std::string& tag : statement_kind_tags) EXPECT_EQ(tag.size(), 6u) << tag;
    EXPECT_EQ(log_section_names, (std::vector<std::string>{"DIRECTIVES", "PARAMETERS", "FUNCTIONS", "OPERATIONS",
                                                           "ERRORS", "WARNINGS", "NOTES"}));
}

TEST(StartupGlobals, WorkBufferAndEmptyContainers) {
    EXPECT_EQ(distinct_count_capacity, 65536);
    ASSERT_EQ(distinct_count_table.size(), 65536u);
    EXPECT_TRUE(
        std::all_of(distinct_count_table.begin(), distinct_count_table.end(), [](std::int32_t v) { return v == 0; }));
    EXPECT_TRUE(parameter_type_prefixes.empty());
    EXPECT_TRUE(profile_step_label.empty());
    // The profile log reads back what is written to it.
    const auto start = profile_log.tellp();
    profile_log << "line\n";
    // Reading starts at the position saved before the write, so earlier log text does not reach
    // getline.
    profile_log.seekg(start);
    std::string read;
    std::getline(profile_log, read);
    EXPECT_EQ(read, "line");
}

TEST(StartupGlobals, InitialiserRunsOnce) {
    // A rebuild that moves the elements changes this address; one that appends changes the size.
    const std::string* before = &keyword_table.front().name;
    KW::initialise_global_tables();
    EXPECT_EQ(&keyword_table.front().name, before);
    EXPECT_EQ(keyword_table.size(), 261u);
}

}  // namespace
