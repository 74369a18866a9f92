// Word normalisation, descriptor construction and lookup over small tables.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "core/util.h"
#include "vocabulary/keyword.h"

namespace {

using namespace std::string_literals;

TEST(NormaliseKeyword, DropsExactlyTheEightSeparatorBytesAndUpperCasesLetters) {
    struct Case {
        std::string word;
        std::string normalised;
    };
    const Case cases[] = {
        {"bevel-cube", "BEVELCUBE"},
        {"Bevel_Cube", "BEVELCUBE"},
        {"BEVEL CUBE()", "BEVELCUBE"},
        {"a\tb\nc"s + '\0' + "d", "ABCD"},
        {"r\r", "R\r"},              // CR stays
        {"r\v", "R\v"},              // vertical tab stays
        {"+&%!09", "+&%!09"},        // punctuation and digits stay
        {"\xe9t\xc9", "\xe9T\xc9"},  // bytes 0x80-0xFF stay, unchanged
        {"-_() \t\n", ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(KW::normalise_keyword(c.word), c.normalised) << c.word;
}

// Every byte value: dropped, or upper-cased exactly as the shared text helper does.
TEST(NormaliseKeyword, AgreesWithTheTextHelperOnEveryByte) {
    const std::string dropped = std::string(1, '\0') + "\t\n ()-_";
    for (int b = 0; b < 256; ++b) {
        const std::string byte(1, static_cast<char>(b));
        const bool is_dropped = dropped.find(static_cast<char>(b)) != std::string::npos;
        EXPECT_EQ(KW::normalise_keyword(byte), is_dropped ? std::string() : UTIL::to_upper(byte)) << b;
    }
}

// Words of every size class (inline strings, a few hundred bytes) normalise
// alike: a byte that stays keeps its place, separators vanish anywhere.
TEST(NormaliseKeyword, LongWordsKeepEveryByteInOrder) {
    for (const std::size_t length : {15u, 16u, 31u, 32u, 127u, 128u, 129u, 130u, 257u, 600u}) {
        std::string word;
        std::string expected;
        for (std::size_t i = 0; i < length; ++i) {
            // A letter, a digit or a separator, so the kept text shifts left.
            const char c =
                i % 3 == 2 ? "-_() \t"[(i / 3) % 6] : static_cast<char>(i % 3 == 0 ? 'a' + i % 26 : '0' + i % 10);
            word += c;
            if (i % 3 != 2) expected += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        }
        EXPECT_EQ(KW::normalise_keyword(word), expected) << length;
        EXPECT_EQ(KW::normalise_keyword(expected), expected) << length;
    }
}

TEST(KeywordDescriptor, BuildsKeysAliasesAndLeadCharsFromEitherForm) {
    KeywordDescriptor from_list;
    from_list.init_from_list(7, "T : TRANSLATE", {"T", "t-x", "MOVE", "OFFSET", "TRANSLATE"});
    KeywordDescriptor from_vector;
    from_vector.init_from_vector(7, "T : TRANSLATE", {"T", "t-x", "MOVE", "OFFSET", "TRANSLATE"});
    for (const KeywordDescriptor* d : {&from_list, &from_vector}) {
        EXPECT_EQ(d->id, 7);
        EXPECT_EQ(d->name, "T : TRANSLATE");
        EXPECT_EQ(d->aliases, (std::vector<std::string>{"T", "t-x", "MOVE", "OFFSET", "TRANSLATE"}));
        EXPECT_EQ(d->keys, (std::vector<std::string>{"T", "TX", "MOVE", "OFFSET", "TRANSLATE"}));
        EXPECT_EQ(d->lead_chars, (std::array<char, 7>{'T', 'M', 'O', ' ', ' ', ' ', ' '}));
    }
}

TEST(KeywordDescriptor, LeadCharsKeepTheFirstSevenDistinctBytesOnly) {
    KeywordDescriptor same;
    same.init_from_list(1, "A", {"ALPHA", "AB", "a-c"});
    EXPECT_EQ(same.lead_chars, (std::array<char, 7>{'A', ' ', ' ', ' ', ' ', ' ', ' '}));

    KeywordDescriptor many;
    many.init_from_list(2, "MANY", {"A1", "B1", "A2", "C1", "D1", "E1", "F1", "G1", "H1", "B2"});
    EXPECT_EQ(many.lead_chars, (std::array<char, 7>{'A', 'B', 'C', 'D', 'E', 'F', 'G'}));
    const KeywordTable table = {many};
    EXPECT_EQ(KW::lookup_keyword("g1", table), 2);
    // A key that begins with an eighth distinct byte is never found.
    EXPECT_EQ(KW::lookup_keyword("H1", table), KEYWORD_NONE);

    // An empty key records the byte 0, which lets the empty word through.
    KeywordDescriptor empty_key;
    empty_key.init_from_list(3, "EMPTY", {"X", "-"});
    EXPECT_EQ(empty_key.lead_chars[1], '\0');
    EXPECT_EQ(KW::lookup_keyword("", KeywordTable{empty_key}), 3);
    EXPECT_EQ(KW::lookup_keyword("()", KeywordTable{empty_key}), 3);
}

TEST(KeywordDescriptor, DestroyReleasesTheTexts) {
    KeywordDescriptor d;
    d.init_from_list(4, "CUBE", {"CUBE"});
    d.destroy();
    EXPECT_TRUE(d.aliases.empty());
    EXPECT_TRUE(d.keys.empty());
    EXPECT_TRUE(d.name.empty());
}

class LookupKeyword : public ::testing::Test {
protected:
    LookupKeyword() {
        translate.init_from_list(168, "T : TRANSLATE", {"T", "TRANSLATE", "T-X"});
        cube.init_from_list(47, "CUBE", {"CUBE", "BOX-3D"});
        // Shares a key with `cube` on purpose: the first descriptor in table order wins.
        shadow.init_from_list(900, "SHADOW", {"CUBE"});
    }
    KeywordDescriptor translate, cube, shadow;
};

TEST_F(LookupKeyword, MatchesLooselyWrittenWords) {
    const KeywordTable table = {cube, translate};
    struct Case {
        const char* word;
        KeywordId id;
    };
    const Case cases[] = {
        {"t", 168},
        {"T()", 168},
        {"translate", 168},
        {"t_x", 168},
        {"box_3d", 47},
        {"Box 3D", 47},
        {"(cube)", 47},
        {"T\r", KEYWORD_NONE},
        {"T\v", KEYWORD_NONE},
        {"", KEYWORD_NONE},
        {"--", KEYWORD_NONE},
        {"TRANSLAT", KEYWORD_NONE},
        {"CUBES", KEYWORD_NONE},
    };
    for (const Case& c : cases) EXPECT_EQ(KW::lookup_keyword(c.word, table), c.id) << c.word;
}

TEST_F(LookupKeyword, OnlyTheSearchedTableCounts) {
    EXPECT_EQ(KW::lookup_keyword("cube", KeywordTable{translate}), KEYWORD_NONE);
    EXPECT_EQ(KW::lookup_keyword("cube", KeywordTable{}), KEYWORD_NONE);
}

TEST_F(LookupKeyword, FirstMatchingDescriptorInTableOrderWins) {
    EXPECT_EQ(KW::lookup_keyword("CUBE", KeywordTable{shadow, cube}), 900);
    EXPECT_EQ(KW::lookup_keyword("CUBE", KeywordTable{cube, shadow}), 47);
}

// Keys longer than the length index distinguishes (63 for the mask, 255 for the
// per-key codes) are still told apart by their full length and bytes.
TEST(LookupKeywordLengthIndex, VeryLongKeysAndUnindexedDescriptors) {
    const std::string long_a(300, 'A');
    const std::string long_b = std::string(299, 'A') + "B";
    const std::string mid(70, 'A');
    KeywordDescriptor d;
    d.init_from_vector(5, "LONG", {long_b, mid, long_a});
    const KeywordTable table = {d};
    EXPECT_EQ(KW::lookup_keyword(long_a, table), 5);
    EXPECT_EQ(KW::lookup_keyword(long_b, table), 5);
    EXPECT_EQ(KW::lookup_keyword(mid, table), 5);
    EXPECT_EQ(KW::lookup_keyword(std::string(301, 'A'), table), KEYWORD_NONE);
    EXPECT_EQ(KW::lookup_keyword(std::string(256, 'A'), table), KEYWORD_NONE);
    EXPECT_EQ(KW::lookup_keyword(std::string(71, 'A'), table), KEYWORD_NONE);

    // A descriptor filled field by field, without the constructors' index, is
    // still searched through its keys.
    KeywordDescriptor manual;
    manual.id = 6;
    manual.lead_chars[0] = 'Q';
    manual.keys = {"QX", "QUAD"};
    manual.aliases = {"Q-X", "QUAD"};
    EXPECT_EQ(KW::lookup_keyword("quad", KeywordTable{manual}), 6);
    EXPECT_EQ(KW::lookup_keyword("QUA", KeywordTable{manual}), KEYWORD_NONE);
}

}  // namespace
