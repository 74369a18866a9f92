// The seven keyword tables built at start-up: sizes, orders, display names, and
// the lookup of written words in each table.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <numeric>
#include <set>
#include <string>
#include <vector>

#include "vocabulary/globals.h"

namespace {

std::vector<KeywordId> ids_of(const KeywordTable& table) {
    std::vector<KeywordId> ids;
    for (const KeywordDescriptor& d : table) ids.push_back(d.id);
    return ids;
}

// Both ends count: range(47, 61) gives 15 ids. The last id must not be more than one below the
// first, since the negative count would turn into a huge size.
std::vector<KeywordId> range(KeywordId first, KeywordId last) {
    std::vector<KeywordId> ids(static_cast<std::size_t>(last - first + 1));
    std::iota(ids.begin(), ids.end(), first);
    return ids;
}

// Concatenates the parts in the order given, neither sorted nor freed of duplicates, so a wrong
// order or a repeated id in a table still shows in the comparison.
std::vector<KeywordId> join(std::initializer_list<std::vector<KeywordId>> parts) {
    std::vector<KeywordId> out;
    for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

// The ids 181 to 204 in steps of four: six ids from 181, then six each from 182, 183 and 184. The
// names below show the pattern: 186 and 198, the fast ring and the fast spiral, both stand in the
// second six. Three tables carry this run unchanged.
const std::vector<KeywordId> repeat_block = {181, 185, 189, 193, 197, 201, 182, 186, 190, 194, 198, 202,
                                             183, 187, 191, 195, 199, 203, 184, 188, 192, 196, 200, 204};

TEST(KeywordTables, SizesAndIdSets) {
    // The sizes fit together: 168 constructors, 89 prefix entries and the four comparisons 257 to
    // 260 make 261. The transform and post-fix tables pick from those and add no ids of their own.
    EXPECT_EQ(keyword_table.size(), 261u);
    EXPECT_EQ(primitive_table.size(), 168u);
    EXPECT_EQ(zero_argument_constructor_table.size(), 168u);
    EXPECT_EQ(parametric_constructor_table.size(), 168u);
    EXPECT_EQ(prefix_utility_table.size(), 89u);
    EXPECT_EQ(transform_grammar_table.size(), 18u);
    EXPECT_EQ(postfix_member_table.size(), 76u);

    std::vector<KeywordId> all = ids_of(keyword_table);
    std::sort(all.begin(), all.end());
    // Sorted ids equal to 0 to 260 prove that no id is missing and none appears twice; the size
    // alone would also pass with one id doubled and another lost.
    EXPECT_EQ(all, range(0, 260));
    std::vector<KeywordId> prefix = ids_of(prefix_utility_table);
    std::sort(prefix.begin(), prefix.end());
    EXPECT_EQ(prefix, range(168, 256));
}

TEST(KeywordTables, OrdersOfEveryTable) {
    // Table order is not id order: ids 47 to 167 come first and 0 to 46 after them, with local
    // swaps such as 63 before 62. Order counts because a lookup takes the first descriptor that
    // matches, so it would decide between two entries that shared a key.
    const std::vector<KeywordId> primitive_order = join({range(47, 61),
                                                         {63, 62},
                                                         range(64, 107),
                                                         range(117, 122),
                                                         range(108, 114),
                                                         range(123, 126),
                                                         {115, 116, 127, 131},
                                                         range(128, 130),
                                                         range(135, 137),
                                                         range(132, 134),
                                                         range(138, 148),
                                                         {150, 151, 149},
                                                         range(152, 167),
                                                         range(0, 38),
                                                         {42, 43},
                                                         range(39, 41),
                                                         range(44, 46)});
    // The three constructor tables hold the same 168 ids in one order, so one expected list serves
    // all of them.
    EXPECT_EQ(ids_of(primitive_table), primitive_order);
    EXPECT_EQ(ids_of(zero_argument_constructor_table), primitive_order);
    EXPECT_EQ(ids_of(parametric_constructor_table), primitive_order);
    // The full table opens with the constructors, then come the operations. Ids 245 to 256 stand
    // before 240 to 244, here and in the prefix table.
    EXPECT_EQ(ids_of(keyword_table), join({primitive_order, range(168, 180), repeat_block, range(205, 239),
                                           range(245, 256), range(240, 244), range(257, 260)}));
    EXPECT_EQ(ids_of(prefix_utility_table), join({range(168, 179),
                                                  range(205, 209),
                                                  {180},
                                                  repeat_block,
                                                  range(210, 239),
                                                  range(245, 256),
                                                  range(240, 244)}));
    EXPECT_EQ(ids_of(transform_grammar_table), join({range(168, 179), range(205, 209), {244}}));
    // Thirteen constructor ids lead this table, so their words resolve here as well as in the
    // constructor tables. Ids 224 to 239 come before 216 to 223, and 244 is left to the transform
    // table.
    EXPECT_EQ(ids_of(postfix_member_table), join({range(145, 148),
                                                  {150, 151, 149},
                                                  range(152, 157),
                                                  {180},
                                                  repeat_block,
                                                  range(210, 215),
                                                  range(224, 239),
                                                  range(216, 223),
                                                  range(240, 243),
                                                  range(257, 260)}));
}

TEST(KeywordTables, EntriesAreFullCopiesOfTheStartUpDescriptors) {
    for (const KeywordTable* table :
         {&keyword_table, &primitive_table, &zero_argument_constructor_table, &parametric_constructor_table,
          &prefix_utility_table, &transform_grammar_table, &postfix_member_table}) {
        for (const KeywordDescriptor& entry : *table) {
            // A descriptor's id is its position in keyword_descriptors, so the id of an entry
            // leads to its source. at() throws for an id out of range, which fails the test
            // instead of reading past the end.
            const KeywordDescriptor& source = keyword_descriptors.at(static_cast<std::size_t>(entry.id));
            EXPECT_EQ(entry.lead_chars, source.lead_chars);
            EXPECT_EQ(entry.name, source.name);
            EXPECT_EQ(entry.keys, source.keys);
            EXPECT_EQ(entry.aliases, source.aliases);
        }
    }
}

// Each entry owns its lists and texts: no storage is shared between the
// start-up descriptors and any table entry, nor between two entries.
TEST(KeywordTables, EveryEntryOwnsItsListsAndTexts) {
    // Holds the storage addresses met so far, across the descriptors and all seven tables. Their
    // owners stay alive during the test, so an address seen twice means shared storage, not memory
    // freed and used again.
    std::set<const void*> seen;
    std::size_t owned = 0;
    // Records one address; the second member of insert's result is false when it was there
    // already. The number in the message counts addresses in walking order, not table entries.
    const auto own = [&](const void* storage) {
        ++owned;
        EXPECT_TRUE(seen.insert(storage).second) << "shared storage at entry " << owned;
    };
    const auto own_all = [&](const std::vector<KeywordDescriptor>& descriptors) {
        for (const KeywordDescriptor& d : descriptors) {
            // An empty vector may give a null data(), and two of those would clash, so the check
            // also needs entries in the lists of every descriptor.
            own(d.keys.data());
            own(d.aliases.data());
            own(d.key_length_codes.data());
            // Texts too long for a string's inline buffer live in storage of their own.
            for (const std::vector<std::string>* texts : {&d.keys, &d.aliases}) {
                for (const std::string& text : *texts) {
                    const auto* object = reinterpret_cast<const char*>(&text);
                    // std::less gives a total order even for pointers into unrelated memory, where
                    // the built-in comparison promises no consistent answer.
                    const std::less<const char*> before;
                    // A short text lies inside the string object itself, within
                    // sizeof(std::string) bytes of its start. That memory is part of the list's
                    // storage, already recorded above, so only texts stored elsewhere are counted.
                    const bool inline_text =
                        !before(text.data(), object) && before(text.data(), object + sizeof(std::string));
                    if (!inline_text) own(text.data());
                }
            }
        }
    };
    own_all(keyword_descriptors);
    // The list holds pointers because an initializer list of tables would copy them, and the test
    // would then check the copies.
    for (const KeywordTable* table :
         {&keyword_table, &primitive_table, &zero_argument_constructor_table, &parametric_constructor_table,
          &prefix_utility_table, &transform_grammar_table, &postfix_member_table}) {
        own_all(*table);
    }
    // Without entries nothing could clash and the test would pass idly. The tables hold 261 + 3 x
    // 168 + 89 + 18 + 76 = 948 entries with three lists each, 2844 addresses before any long
    // texts, well over 7 x 261 = 1827.
    EXPECT_GT(owned, 7u * 261u);
}

TEST(KeywordTables, DisplayNames) {
    EXPECT_EQ(KW::keyword_display_name(47), "CUBE");
    EXPECT_EQ(KW::keyword_display_name(0), "BOX-2D");
    // A display name is text to show, not always a word to look up: this spelling finds nothing in
    // the constructor tables, where EXTRUDE-XYZ gives 145.
    EXPECT_EQ(KW::keyword_display_name(145), "EXTRSUION-XYZ");
    EXPECT_EQ(KW::keyword_display_name(168), "T : TRANSLATE");
    EXPECT_EQ(KW::keyword_display_name(186), "F-RING : FAST-RADIAL-RING");
    EXPECT_EQ(KW::keyword_display_name(210), "+ : UNION");
    EXPECT_EQ(KW::keyword_display_name(260), "GEQ : GREATER-THAN-OR-EQUAL-TO");
    EXPECT_EQ(KW::keyword_display_name(KEYWORD_NONE), "UNKNOWN");
    // -1 and 261 are the first values beyond each end of the valid ids 0 to 260.
    EXPECT_EQ(KW::keyword_display_name(-1), "UNKNOWN");
    EXPECT_EQ(KW::keyword_display_name(261), "UNKNOWN");
}

struct LookupCase {
    const char* word;
    KeywordId id;
};

void expect_lookups(const KeywordTable& table, std::initializer_list<LookupCase> cases) {
    // Non-fatal checks, so one run reports every wrong word; the message names the word because
    // all cases share this line.
    for (const LookupCase& c : cases) EXPECT_EQ(KW::lookup_keyword(c.word, table), c.id) << "word: " << c.word;
}

TEST(KeywordLookup, ConstructorWords) {
    // Both tables hold the same ids in the same order, so each word must give the same result in
    // either.
    for (const KeywordTable* table : {&zero_argument_constructor_table, &parametric_constructor_table}) {
        // Letter case is levelled and separators drop out before matching, so B CUBE and (b-cube)
        // both become BCUBE. The whole word must match: CAPSULE and CAP-2D are found, CAP alone is
        // not. A side count n sits at id n + 10 in these cases, 7 at 17 and 10 at 20; REG-11 would
        // reach 21 that way, but 21 is REG-N, so the word must find nothing. Joined display names
        // are refused, as their colon stays in the word.
        expect_lookups(*table, {
                                   {"B CUBE", 80},
                                   {"bevelled_cube", 80},
                                   {"(b-cube)", 80},
                                   {"cu-be", 47},
                                   {"BOX", 0},
                                   {"RECT", 0},
                                   {"BOX-3D", 47},
                                   {"box_3d", 47},
                                   {"CUBE()", 47},
                                   {"M-BOX-3D", 68},
                                   {"BEVEL-CUBOID", 80},
                                   {"OCTANT-SPLIT-BOX-3D", 108},
                                   {"EXTRUDE", 145},
                                   {"EXTRUDE-XYZ", 145},
                                   {"EXTRUDE-ZY", 146},
                                   {"EXTRUDE-YZ", 146},
                                   {"EXTRUSION-XY", 148},
                                   {"EXTRSUION-XYZ", KEYWORD_NONE},
                                   {"HEPTAGON", 17},
                                   {"REG-7", 17},
                                   {"REGULAR-POLYGON-10", 20},
                                   {"REG-N", 21},
                                   {"REGULAR-POLYGON", 21},
                                   {"REG-3", KEYWORD_NONE},
                                   {"REG-11", KEYWORD_NONE},
                                   {"REG : REGULAR-POLYGON", KEYWORD_NONE},
                                   {"O-CUBE", 108},
                                   {"OPEN-ARC", 37},
                                   {"O_RAIL_XY", 155},
                                   {"ORAIL-XYZ", 165},
                                   {"RAIL-YX", 152},
                                   {"SUB-DIVIDED-CHAMFERED-POLAR-POINT-CYLICONE", 137},
                                   {"SUB-DIVIDED-CHAMFERED-POLAR-POINT-CONE", 135},
                                   {"S-B-P-CONE", 135},
                                   {"C-CAP-3D", 78},
                                   {"CAP-SPHERE", 77},
                                   {"CAP", KEYWORD_NONE},
                                   {"CAP-2D", 8},
                                   {"CAPSULE", 57},
                                   {"GC", 167},
                                   {"GENERALISED-CYLINDER", KEYWORD_NONE},
                                   {"GC : GENERALISED-CYLINDER", KEYWORD_NONE},
                                   {"SWEEP", 166},
                                   {"ROUND-TOP-BOX", 66},
                                   {"ROUNDED-TOP-BOX", KEYWORD_NONE},
                                   {"RAIL", KEYWORD_NONE},
                                   {"CHAR", KEYWORD_NONE},
                                   {"TEXT", KEYWORD_NONE},
                                   {"ABC", KEYWORD_NONE},
                                   {"TEXT-3D", 161},
                                   {"R-CHAR-2D", 32},
                                   // operation words are not in the constructor tables
                                   {"T", KEYWORD_NONE},
                                   {"SINE", KEYWORD_NONE},
                                   {"UNION", KEYWORD_NONE},
                                   {"LT", KEYWORD_NONE},
                               });
    }
}

TEST(KeywordLookup, OperationWordsInThePrefixTable) {
    // A single letter is a word of its own: A is 209 but A-L is 181, G is 189 but G-CH is 225.
    // Some words need their axis, as spiral-x is 197 while SPIRAL finds nothing; CH and ch-xy give
    // 224, yet CH-X is refused. Spellings are pinned as the table has them: TESSELATE is found,
    // TESSELLATE is not. The plus sign is no key here, although 210 displays as + : UNION.
    expect_lookups(prefix_utility_table, {
                                             {"rotate_x-90", 170},
                                             {"Rotate X 90", 170},
                                             {"EULER-ROTATION-Z-N-90", 170},
                                             {"auto_conditional_linear_repeat_xyz", 181},
                                             {"t", 168},
                                             {"T()", 168},
                                             {"translate", 168},
                                             {"SPIRAL", KEYWORD_NONE},
                                             {"BUTTERFLY", KEYWORD_NONE},
                                             {"TAPER", KEYWORD_NONE},
                                             {"TWIST", KEYWORD_NONE},
                                             {"SHEAR", KEYWORD_NONE},
                                             {"spiral-x", 197},
                                             {"FAST-SPIRAL-Z", 198},
                                             {"taper-y", 226},
                                             {"CH-X", KEYWORD_NONE},
                                             {"CH", 224},
                                             {"ch-xy", 224},
                                             {"GRID-X", KEYWORD_NONE},
                                             {"GRID-XY", 189},
                                             {"L-XY", KEYWORD_NONE},
                                             {"RING-XY", KEYWORD_NONE},
                                             {"CUT-XY", KEYWORD_NONE},
                                             {"SLICE-XYZ", KEYWORD_NONE},
                                             {"INST-X", 193},
                                             {"SLICE", 238},
                                             {"P-SLICE", 238},
                                             {"U-SLICE", KEYWORD_NONE},
                                             {"U-CUT", 239},
                                             {"Z-Z", 173},
                                             {"N-Z-Z", 174},
                                             {"NZERO", 174},
                                             {"A", 209},
                                             {"A-L", 181},
                                             {"G", 189},
                                             {"G-CH", 225},
                                             {"TESSELATE", 234},
                                             {"TRIANGULATE", 234},
                                             {"TESSELLATE", KEYWORD_NONE},
                                             {"COLOR", 206},
                                             {"COLOUR", 206},
                                             {"MERGE", 233},
                                             {"STR", 243},
                                             {"STRING", 243},
                                             {"MEAN", 218},
                                             {"CENTROID", 218},
                                             {"COM", 218},
                                             {"BBMAX-X", 217},
                                             {"SINE", 245},
                                             {"sin", 245},
                                             {"LOGARITHM", 256},
                                             {"+", KEYWORD_NONE},
                                             {"AABB-MIDDLE", KEYWORD_NONE},
                                             {"SPLIT-PUSH-OPERATOR", KEYWORD_NONE},
                                             {"U-L", 183},
                                             {"VECTOR-BUTTERFLY-REPEAT-Z", 204},
                                             {"s", 169},
                                             {"S", 169},
                                             // comparisons are post-fix only, constructors are never here
                                             {"LT", KEYWORD_NONE},
                                             {"cube", KEYWORD_NONE},
                                             {"CUBE()", KEYWORD_NONE},
                                             {"box_3d", KEYWORD_NONE},
                                         });
}

TEST(KeywordLookup, PostfixTables) {
    // The hits sit on the edges of the table's id runs: T 168 and Q 179, RGB 205 and A 209, then
    // ID 244. DUO is 180, one past the first run, and must not be found.
    expect_lookups(transform_grammar_table, {
                                                {"T", 168},
                                                {"Q", 179},
                                                {"RGB", 205},
                                                {"A", 209},
                                                {"ID", 244},
                                                {"DUO", KEYWORD_NONE},
                                                {"SINE", KEYWORD_NONE},
                                                {"cube", KEYWORD_NONE},
                                                {"UNION", KEYWORD_NONE},
                                                {"CUBE()", KEYWORD_NONE},
                                                {"box_3d", KEYWORD_NONE},
                                            });
    // Some constructors answer here too, from EXTRUDE 145 to O-RAIL-ZY 157, but TEXT-3D (161) and
    // GC (167) lie past that range. T and ID resolve only in the transform table of the two, and
    // the comparisons 257 to 260 only in this one.
    expect_lookups(postfix_member_table, {
                                             {"DUO", 180},
                                             {"L-X", 181},
                                             {"V-BFLY-X", 204},
                                             {"UNION", 210},
                                             {"LT-X", 257},
                                             {"GEQ", 260},
                                             {"EXTRUDE", 145},
                                             {"TOROID", 149},
                                             {"O-RAIL-ZY", 157},
                                             {"TO-STRING", 243},
                                             {"MIN-XYZ", 216},
                                             {"T", KEYWORD_NONE},
                                             {"ID", KEYWORD_NONE},
                                             {"SINE", KEYWORD_NONE},
                                             {"TEXT-3D", KEYWORD_NONE},
                                             {"GC", KEYWORD_NONE},
                                             {"cube", KEYWORD_NONE},
                                             {"CUBE()", KEYWORD_NONE},
                                             {"box_3d", KEYWORD_NONE},
                                         });
}

// Every alias of every member is reachable in every table that holds it, and
// no word of the vocabulary resolves to another descriptor.
TEST(KeywordLookup, EveryAliasFindsItsOwnIdInEveryTableHoldingIt) {
    // One constructor table stands for all three, as the tests above hold the others to the same
    // entries and order. Uniqueness is checked within each table; the same word with different ids
    // in two tables would pass.
    for (const KeywordTable* table :
         {&zero_argument_constructor_table, &prefix_utility_table, &transform_grammar_table, &postfix_member_table}) {
        for (const KeywordDescriptor& d : *table) {
            for (const std::string& alias : d.aliases) {
                // Aliases are looked up as written, hyphens included, so normalising must lead to
                // the stored key. As the first match wins, an alias that an earlier descriptor
                // also holds returns the earlier id and fails here, at the later one.
                ASSERT_EQ(KW::lookup_keyword(alias, *table), d.id) << alias;
            }
        }
    }
}

}  // namespace
