// The generated keyword-id names against the keyword tables built at start-up:
// a header left stale after a change of the descriptor rows fails here.
#include <gtest/gtest.h>

#include <string>

#include "vocabulary/globals.h"
#include "vocabulary/keyword_ids.h"
#include "vocabulary/keyword_tables.h"

namespace {

TEST(KeywordIds, DisplayNamesMatchTheTables) {
    ASSERT_EQ(keyword_table.size(), KW::keyword_id_display_names.size());
    for (KeywordId id = 0; id < KW::keyword_count; ++id) {
        EXPECT_EQ(KW::keyword_display_name(id), KW::keyword_id_display_names[static_cast<std::size_t>(id)])
            << "id " << id;
    }
}

TEST(KeywordIds, NamesOfTheDispatchedIds) {
    const struct {
        KeywordId id;
        const char* written;
    } cases[] = {
        {KW::ID_CUBE, "CUBE"},
        {KW::ID_ELLIPSOID, "ELLIPSOID"},
        {KW::ID_EXTRUSION_XYZ, "EXTRUSION-XYZ"},  // displayed with its old misspelling
        {KW::ID_GENERALISED_CYLINDER, "GC"},
        {KW::ID_TRANSLATE, "T"},
        {KW::ID_AUTO_LINEAR, "L"},
        {KW::ID_VECTOR_BUTTERFLY, "V-BFLY-X"},
        {KW::ID_UNION, "UNION"},
        {KW::ID_GREATER_THAN_OR_EQUAL_TO, "GEQ"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KW::lookup_keyword(c.written, keyword_table), c.id) << c.written;
    }
}

}  // namespace
