/*
 * Pins the entity type tables to a written-out list of 14 rows. The tables are parallel: one code
 * indexes the names, short names, labels and value cells alike, so an entry must sit at the same
 * place in all of them.
 */
#include "vocabulary/entity_types.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(EntityTypeTables, RowsMatchTheTypeCodes) {
    struct Row {
        int code;
        const char* name;
        const char* short_name;
        const char* label;
    };
    const Row rows[] = {
        {0, "ET", "T", "ENT"},    {1, "MSH", "3D", "G3"},        {2, "SHP", "2D", "G2"}, {3, "INT", "I", ""},
        {4, "DBL", "D", ""},      {5, "LNG", "L", ""},           {6, "BLN", "B", ""},    {7, "CHR", "C", ""},
        {8, "STR", "S", ""},      {9, "ENM", "E", "ENUM"},       {10, "ARY", "A", ""},   {11, "MAP", "M", ""},
        {12, "VOID", "VOID", ""}, {13, "UNDEFINED", "UDEF", ""},
    };
    // Fatal checks, as the loop below indexes these four tables with codes 0 to 13.
    ASSERT_EQ(entity_type_codes.size(), 14u);
    ASSERT_EQ(entity_type_names.size(), 14u);
    ASSERT_EQ(entity_type_short_names.size(), 14u);
    ASSERT_EQ(entity_type_labels.size(), 14u);
    for (const Row& row : rows) {
        const auto k = static_cast<std::size_t>(row.code);
        EXPECT_EQ(entity_type_codes[k], row.code);
        EXPECT_EQ(entity_type_names[k], row.name);
        EXPECT_EQ(entity_type_short_names[k], row.short_name);
        EXPECT_EQ(entity_type_labels[k], row.label);
        EXPECT_EQ(entity_type_value_cells[k], row.code);
        // Looking a code up by position gives the code itself.
        const auto found = std::find(entity_type_codes.begin(), entity_type_codes.end(), row.code);
        // The search stops at the first match, so a code repeated at an earlier place would fail.
        EXPECT_EQ(found - entity_type_codes.begin(), row.code);
    }
    // Only codes 0, 1, 2 and 9 have a label: 14 - 4 = 10.
    EXPECT_EQ(std::count(entity_type_labels.begin(), entity_type_labels.end(), ""), 10);
}

}  // namespace
