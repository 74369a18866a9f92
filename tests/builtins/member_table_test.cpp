// The member table against the keyword tables: one row per post-fix member
// keyword, found by its id, and the not-a-member row for every other id.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "builtins/members/member_dispatch.h"
#include "vocabulary/keyword_ids.h"
#include "vocabulary/keyword_tables.h"

namespace {

TEST(MemberTable, OneRowPerMemberKeyword) {
    std::set<KeywordId> members;
    for (const KeywordDescriptor& d : postfix_member_table) members.insert(d.id);

    const std::vector<MemberRow>& table = MEMBERS::member_table();
    ASSERT_EQ(table.size(), members.size() + 1);
    EXPECT_EQ(table.back().id, KEYWORD_NONE);
    std::set<KeywordId> row_ids;
    for (std::size_t k = 0; k + 1 < table.size(); ++k) {
        EXPECT_TRUE(row_ids.insert(table[k].id).second) << table[k].id;
        EXPECT_EQ(&MEMBERS::member_row(table[k].id), &table[k]) << table[k].id;
    }
    EXPECT_EQ(row_ids, members);

    // Every other id, and ids outside the keyword space, get the last row.
    for (const KeywordDescriptor& d : keyword_table) {
        if (members.count(d.id) == 0) {
            EXPECT_EQ(&MEMBERS::member_row(d.id), &table.back()) << d.name;
        }
    }
    for (const KeywordId id : {KEYWORD_NONE, KeywordId{-1}, KeywordId{KW::keyword_count}}) {
        EXPECT_EQ(&MEMBERS::member_row(id), &table.back()) << id;
    }
}

}  // namespace
