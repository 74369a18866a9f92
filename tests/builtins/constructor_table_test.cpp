// The constructor table against the keyword tables: one row per constructor
// keyword, in id order, and each row's family handler the only one that
// answers for its id.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "builtins/constructors/constructor_table.h"
#include "builtins/constructors/constructors.h"
#include "constructors_support.h"
#include "vocabulary/keyword_ids.h"
#include "vocabulary/keyword_rows.h"
#include "vocabulary/keyword_tables.h"

namespace {

std::set<KeywordId> ids_of(const KeywordTable& table) {
    std::set<KeywordId> ids;
    for (const KeywordDescriptor& d : table) ids.insert(d.id);
    return ids;
}

TEST(ConstructorTable, OneRowPerConstructorKeyword) {
    const std::set<KeywordId> constructors = ids_of(primitive_table);
    ASSERT_EQ(ids_of(zero_argument_constructor_table), constructors);
    ASSERT_EQ(ids_of(parametric_constructor_table), constructors);

    const auto rows = PRIM::constructor_rows();
    ASSERT_EQ(rows.size(), constructors.size());
    std::set<KeywordId> row_ids;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        EXPECT_EQ(rows[k].id, static_cast<KeywordId>(k));
        EXPECT_TRUE(row_ids.insert(rows[k].id).second) << rows[k].id;
        const PRIM::ConstructorRow* found = PRIM::constructor_row(rows[k].id);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found, &rows[k]);
    }
    EXPECT_EQ(row_ids, constructors);

    // No row for an operation, the not-a-keyword id or a negative id.
    for (const KeywordDescriptor& d : keyword_table) {
        if (constructors.count(d.id) == 0) {
            EXPECT_EQ(PRIM::constructor_row(d.id), nullptr) << d.name;
        }
    }
    EXPECT_EQ(PRIM::constructor_row(KEYWORD_NONE), nullptr);
    EXPECT_EQ(PRIM::constructor_row(-1), nullptr);
    EXPECT_EQ(PRIM::convex_flag_of(KEYWORD_NONE), 0);
    EXPECT_EQ(PRIM::convex_flag_of(KW::ID_TRANSLATE), 0);
}

// A row has a handler, a default and a category other than none together;
// only the four constructors without any form lack all three. Array
// arguments reach the point-list constructors and the rails whole.
TEST(ConstructorTable, RowsAreComplete) {
    const std::set<KeywordId> formless = {KW::ID_RAIL_XYZ, KW::ID_ORAIL_XYZ, KW::ID_SWEEP, KW::ID_GENERALISED_CYLINDER};
    const std::set<KeywordId> whole_arrays = {
        KW::ID_POLYGON,     KW::ID_B_POLYGON,  KW::ID_R_POLYGON,   KW::ID_CURVE_2D,  KW::ID_BEZIER_2D,
        KW::ID_RAIL_2D,     KW::ID_B_RAIL_2D,  KW::ID_R_RAIL_2D,   KW::ID_PATH,      KW::ID_B_PATH,
        KW::ID_R_PATH,      KW::ID_O_CURVE_2D, KW::ID_O_BEZIER_2D, KW::ID_O_RAIL_2D, KW::ID_O_B_RAIL_2D,
        KW::ID_O_R_RAIL_2D, KW::ID_RAIL_XY,    KW::ID_RAIL_XZ,     KW::ID_RAIL_YZ,   KW::ID_O_RAIL_XY,
        KW::ID_O_RAIL_XZ,   KW::ID_O_RAIL_YZ,
    };
    for (const PRIM::ConstructorRow& row : PRIM::constructor_rows()) {
        const std::string name = KW::keyword_display_name(row.id);
        const bool none = formless.count(row.id) != 0;
        EXPECT_EQ(row.handler == nullptr, none) << name;
        EXPECT_EQ(row.zero_argument_default == nullptr, none) << name;
        EXPECT_EQ(row.arguments == PRIM::ArgumentCategory::none, none) << name;
        EXPECT_EQ(PRIM::keeps_array_arguments(row.arguments), whole_arrays.count(row.id) != 0) << name;
        EXPECT_LE(row.convex, 1) << name;
        EXPECT_EQ(PRIM::convex_flag_of(row.id), row.convex) << name;
        // Outlines are never flagged convex; the flag is for solids.
        if (row.id < KW::ID_CUBE) {
            EXPECT_EQ(row.convex, 0) << name;
        }
    }
}

class ConstructorTableFamilies : public CTOR_TEST::Frame {};

// Called without arguments, every family handler answers no_case for an id
// that is not its own and a report or a result for each of its own ids: so
// each id is claimed by exactly the family its row names.
TEST_F(ConstructorTableFamilies, EachIdBelongsToTheFamilyOfItsRow) {
    std::vector<PRIM::FamilyHandler> families;
    for (const PRIM::ConstructorRow& row : PRIM::constructor_rows()) {
        if (row.handler != nullptr && std::find(families.begin(), families.end(), row.handler) == families.end()) {
            families.push_back(row.handler);
        }
    }
    ASSERT_EQ(families.size(), 7u);

    const std::vector<Entity*> no_arguments;
    for (const PRIM::ConstructorRow& row : PRIM::constructor_rows()) {
        const std::string name = KW::keyword_display_name(row.id);
        for (const PRIM::FamilyHandler family : families) {
            MSH mesh;
            SHP shape;
            PRIM::ConstructorCall call{&root, row.id, name, no_arguments, PRIM::ArgumentClasses::classify(no_arguments),
                                       mesh,  shape};
            PRIM::CaseOutcome outcome = PRIM::CaseOutcome::no_case;
            const auto lines = CTOR_TEST::console_lines([&] { outcome = family(call); });
            if (family == row.handler) {
                EXPECT_NE(outcome, PRIM::CaseOutcome::no_case) << name;
            } else {
                EXPECT_EQ(outcome, PRIM::CaseOutcome::no_case) << name;
                EXPECT_TRUE(lines.empty()) << name;
            }
        }
    }
}

}  // namespace
