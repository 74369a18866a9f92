/*
 * Pins down the exact text that entities and maps print as, the cleaning of map keys, the choice
 * of a common element type, and the bookkeeping of the entity makers. Most tests make entities on
 * a ScriptRun's frames, and the records land in the store of that run's root. Serial numbers come
 * from one global counter, so they are compared with each other and not with fixed numbers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/entity.h"
#include "support/script_run.h"
#include "vocabulary/entity_types.h"

namespace {

using TESTSUPPORT::ScriptRun;

struct DoubleCase {
    double value;
    const char* text;
};

TEST(EntityText, DoublesPrintInGeneralNotationWithAPoint) {
    const double inf = std::numeric_limits<double>::infinity();
    // Six significant digits are kept, and ".0" is added when the result has no point. So 1000000
    // becomes "1e+06" and then "1e+06.0", while 1234567 gives "1.23457e+06", which has a point and
    // stays. The same rule makes "inf.0" and "nan.0". The exponent form starts at 1000000 upwards
    // and below 0.0001 downwards.
    const DoubleCase cases[] = {
        {2.0, "2.0"},
        {2.5, "2.5"},
        {0.1, "0.1"},
        {1.0 / 3, "0.333333"},
        {100000, "100000.0"},
        {1000000, "1e+06.0"},
        {1234567, "1.23457e+06"},
        {-0.0, "-0.0"},
        {inf, "inf.0"},
        {-inf, "-inf.0"},
        {0.0001, "0.0001"},
        {0.00001, "1e-05.0"},
        {std::numeric_limits<double>::quiet_NaN(), "nan.0"},
        {-std::numeric_limits<double>::quiet_NaN(), "nan.0"},  // the sign bit of a NaN is not shown
    };
    ScriptRun run{ScriptRun::ValueModel{}};
    for (const DoubleCase& c : cases) {
        EXPECT_EQ(CORE::entity_to_text(*CORE::make_double_entity(&run.root, c.value)), c.text) << c.text;
    }
}

TEST(EntityText, ScalarsTextsAndTypes) {
    ScriptRun run{ScriptRun::ValueModel{}};
    DTS* f = &run.root;
    EXPECT_EQ(CORE::entity_to_text(*CORE::make_long_entity(f, 5)), "5L");
    EXPECT_EQ(CORE::entity_to_text(*CORE::make_long_entity(f, -5)), "-5L");
    // The smallest value has no positive counterpart in its type, so printing it by negating first
    // would overflow.
    EXPECT_EQ(CORE::entity_to_text(*CORE::make_long_entity(f, std::numeric_limits<std::int64_t>::min())),
              "-9223372036854775808L");
    EXPECT_EQ(CORE::entity_to_text(*CORE::make_int_entity(f, -5)), "-5");
    EXPECT_EQ(CORE::entity_to_text(*CORE::make_int_entity(f, std::numeric_limits<std::int32_t>::min())), "-2147483648");

    Entity* two = CORE::make_bool_entity(f, 2);
    // The cell keeps the 2 and does not reduce it to 1; the text only asks whether the value is
    // nonzero.
    EXPECT_EQ(bool_value(two)->value, 2);
    EXPECT_EQ(CORE::entity_to_text(*two), "true");
    EXPECT_EQ(CORE::entity_to_text(*CORE::make_bool_entity(f, 0)), "false");
    EXPECT_EQ(CORE::entity_to_text(*CORE::make_bool_entity(f, 256)), "false");  // low 8 bits only
    EXPECT_EQ(CORE::entity_to_text(*CORE::make_char_entity(f, 'a')), "'a'");
    // Only the low 8 bits are kept: 0x141 becomes 0x41, which is 'A'.
    EXPECT_EQ(char_value(CORE::make_char_entity(f, 0x141))->value, 'A');
    // A quote inside the string is printed as it is, without an escape.
    EXPECT_EQ(CORE::entity_to_text(*CORE::make_string_entity(f, "a\"b")), "\"a\"b\"");
    // The lengths are given because a plain literal would end at the zero byte: 3 characters go
    // in, and 5 come out with the two quotes.
    EXPECT_EQ(CORE::entity_to_text(*CORE::make_string_entity(f, std::string("x\0y", 3))), std::string("\"x\0y\"", 5));

    Entity type_entity;
    type_entity.type = ET::ET;
    // The value points at a shared table cell, picked by position. Reordering that table would
    // change the names expected for 3 and 13.
    type_entity.value = &entity_type_value_cells[3];
    EXPECT_EQ(CORE::entity_to_text(type_entity), "INT");
    type_entity.value = &entity_type_value_cells[13];
    EXPECT_EQ(CORE::entity_to_text(type_entity), "UNDEFINED");

    Entity other;
    // No value is set from here on, so the text has to come from the type alone.
    other.type = ET::ENM;
    EXPECT_EQ(CORE::entity_to_text(other), "enum...");
    other.type = ET::VOID;
    EXPECT_EQ(CORE::entity_to_text(other), "???");
    other.type = ET::UNDEFINED;
    EXPECT_EQ(CORE::entity_to_text(other), "???");
    // A number cast to the type, with no text of its own, must end in the same fallback.
    other.type = static_cast<ET>(77);
    EXPECT_EQ(CORE::entity_to_text(other), "???");
}

TEST(EntityText, MeshesAndOutlinesPrintTheirAddress) {
    ScriptRun run{ScriptRun::ValueModel{}};
    run.store.meshes.emplace_back();
    Entity* mesh = CORE::make_entity(&run.root, ET::MSH, &run.store.meshes.back());
    const std::string text = CORE::entity_to_text(*mesh);
    // Makes sure something follows the "0x" before the text is cut and parsed.
    ASSERT_GT(text.size(), 2u);
    EXPECT_EQ(text.substr(0, 2), "0x");
    // The address is that of the mesh, not of the entity around it. Parsing it as a number keeps
    // the check free of letter case and leading zeros.
    EXPECT_EQ(std::stoull(text, nullptr, 16), reinterpret_cast<std::uintptr_t>(&run.store.meshes.back()));
}

TEST(MapText, EntriesAndNesting) {
    ScriptRun run{ScriptRun::ValueModel{}};
    DTS* f = &run.root;
    MAP empty;
    EXPECT_EQ(MAP::to_text(empty), "M{}");

    MAP map;
    MAP::append_entry(map.entries, "a", CORE::make_int_entity(f, 1));
    MAP::append_entry(map.entries, "b", nullptr);
    // Entries print in the order they were added, and a null value prints as the word null.
    EXPECT_EQ(MAP::to_text(map), "M{a:1,b:null}");
    EXPECT_EQ(MAP::entry_to_text(map.entries[1]), "b:null");

    // A map holding an array and another map.
    run.store.maps.push_back(MAP{});
    MAP& inner = run.store.maps.back();
    MAP::append_entry(inner.entries, "k", CORE::make_string_entity(f, "v"));
    Entity* inner_entity = CORE::make_entity(f, ET::MAP, &inner);
    ARY* array = CORE::make_generic_array(f, {CORE::make_double_entity(f, 1), inner_entity});
    MAP::append_entry(map.entries, "c", CORE::make_entity(f, ET::ARY, array));
    // Arrays print in bare braces and maps with a leading M, so c shows an array whose second
    // element is a map. The 1 in the array was made as a double and therefore reads 1.0.
    EXPECT_EQ(MAP::to_text(map), "M{a:1,b:null,c:{1.0,M{k:\"v\"}}}");
    EXPECT_EQ(CORE::entity_to_text(*inner_entity), "M{k:\"v\"}");
}

TEST(MapText, AMapThatHoldsItselfPrintsTheRepeatAsALeaf) {
    ScriptRun run{ScriptRun::ValueModel{}};
    DTS* f = &run.root;
    run.store.maps.push_back(MAP{});
    MAP& m = run.store.maps.back();
    Entity* me = CORE::make_entity(f, ET::MAP, &m);
    MAP::append_entry(m.entries, "x", CORE::make_int_entity(f, 1));
    MAP::append_entry(m.entries, "k", me);  // m.k = m
    // A map met again while it is still being printed becomes "...", without which the printing
    // would never end.
    EXPECT_EQ(CORE::entity_to_text(*me), "M{x:1,k:...}");

    // Through an array: m.k = {m}
    ARY* a = CORE::make_generic_array(f, {me});
    // Entry 1 is k, since x was added first. The array now stands between the map and itself, so
    // its braces are printed and the repeat shows up inside them.
    m.entries[1].value = CORE::make_entity(f, ET::ARY, a);
    EXPECT_EQ(CORE::entity_to_text(*me), "M{x:1,k:{...}}");
}

TEST(MapEntries, KeysLoseBlanksAndControlCharacters) {
    std::vector<MapEntry> entries;
    MAP::append_entry(entries, " a b\t", nullptr);
    // The length 5 is needed because the key starts with a zero byte; without it the string would
    // be empty.
    MAP::append_entry(entries, std::string("\0c\r\nd", 5), nullptr);
    ASSERT_EQ(entries.size(), 2u);
    // Blanks go from the middle of a key as well as from its ends, so "a b" and "ab" name the same
    // key.
    EXPECT_EQ(entries[0].key, "ab");
    EXPECT_EQ(entries[0].key_type, ET::UNDEFINED);
    EXPECT_EQ(entries[1].key, "cd");

    MapEntry entry;
    // Only the blank is removed here. Mind the character after \x01: a hex digit such as a or b
    // would be read as part of the escape, which z is not.
    entry.key = "\x01 z\x0b";  // other control characters stay
    MapEntry::strip_key(entry);
    EXPECT_EQ(entry.key, "\x01z\x0b");
}

struct CommonTypeCase {
    std::vector<ET> types;  // UNDEFINED stands for a null entry here
    ET expected;
};

TEST(CommonElementType, FollowsTheWideningRules) {
    // INT widens to LNG and both widen to DBL, in whatever order they come. Other types must all
    // be equal, so STR with CHR gives UNDEFINED. A single null entry spoils the result, as does an
    // empty list, and ET and VOID give UNDEFINED even when every entry agrees.
    const CommonTypeCase cases[] = {
        {{}, ET::UNDEFINED},
        {{ET::INT, ET::INT}, ET::INT},
        {{ET::INT, ET::LNG}, ET::LNG},
        {{ET::INT, ET::DBL}, ET::DBL},
        {{ET::LNG, ET::DBL}, ET::DBL},
        {{ET::LNG, ET::INT, ET::DBL}, ET::DBL},
        {{ET::DBL}, ET::DBL},
        {{ET::LNG}, ET::LNG},
        {{ET::INT, ET::UNDEFINED}, ET::UNDEFINED},
        {{ET::MSH, ET::SHP}, ET::UNDEFINED},
        {{ET::MSH, ET::MSH}, ET::MSH},
        {{ET::ARY, ET::ARY}, ET::ARY},
        {{ET::STR, ET::CHR}, ET::UNDEFINED},
        {{ET::BLN}, ET::BLN},
        {{ET::MAP, ET::MAP}, ET::MAP},
        {{ET::ENM}, ET::ENM},
        {{ET::ET}, ET::UNDEFINED},
        {{ET::VOID, ET::VOID}, ET::UNDEFINED},
        {{ET::INT, ET::BLN}, ET::UNDEFINED},
    };
    for (const CommonTypeCase& c : cases) {
        // Sized up front so that the pointers taken below stay valid. The entities get a type but
        // no value, so the answer can rest on types only.
        std::vector<Entity> storage(c.types.size());
        std::vector<Entity*> list;
        for (std::size_t i = 0; i < c.types.size(); ++i) {
            storage[i].type = c.types[i];
            list.push_back(c.types[i] == ET::UNDEFINED ? nullptr : &storage[i]);
        }
        EXPECT_EQ(CORE::common_element_type(nullptr, list), c.expected) << "case of " << c.types.size();
    }
}

TEST(EntityMakers, SerialNumbersDepthAndStore) {
    ScriptRun run{ScriptRun::ValueModel{}};
    Entity* a = CORE::make_int_entity(&run.root, 1);
    Entity* b = CORE::make_string_entity(&run.root, "s");
    // Each entity takes the next number from the counter, whatever its type.
    EXPECT_EQ(b->serial, a->serial + 1);
    EXPECT_EQ(a->depth, 0);
    EXPECT_EQ(a->is_mutable, 1);
    EXPECT_EQ(a->mark, 0);

    // The returned frames can be ignored because each call nests below the one before, which puts
    // the third at depth 3.
    run.call();
    run.call();
    DTS* third = run.call();
    Entity* deep = CORE::make_long_entity(third, 7);
    EXPECT_EQ(deep->depth, 3);
    // The three calls in between used up no serial numbers.
    EXPECT_EQ(deep->serial, b->serial + 1);

    // Records went to the root's store, in order.
    EXPECT_EQ(run.store.entities.size(), 3u);
    EXPECT_EQ(&run.store.entities.back(), deep);
    EXPECT_EQ(run.store.ints.size(), 1u);
    EXPECT_EQ(run.store.strings.size(), 1u);
    EXPECT_EQ(run.store.longs.size(), 1u);

    // A bare STR value takes no serial number.
    const std::int64_t before = entity_serial_counter;
    STR* text = CORE::make_string_value(third, "bare");
    EXPECT_EQ(entity_serial_counter, before);
    EXPECT_EQ(text->value, "bare");
    // The bare value is still kept by the store, so strings grows from 1 to 2 although no entity
    // was added.
    EXPECT_EQ(run.store.strings.size(), 2u);

    // Nothing is made without a store.
    DTS orphan;
    EXPECT_EQ(CORE::make_int_entity(&orphan, 1), nullptr);
}

TEST(EntityMakers, TypedAccessorsRefuseOtherTypes) {
    ScriptRun run{ScriptRun::ValueModel{}};
    Entity* i = CORE::make_int_entity(&run.root, 4);
    // Stops the test here on null, as the next line reads through the pointer.
    ASSERT_NE(int_value(i), nullptr);
    EXPECT_EQ(int_value(i)->value, 4);
    // An accessor checks the type first and gives null on a mismatch; it does not convert the INT
    // to a double. A null entity also gives null, so callers can test the result alone.
    EXPECT_EQ(double_value(i), nullptr);
    EXPECT_EQ(array_value(i), nullptr);
    EXPECT_EQ(int_value(nullptr), nullptr);
}

}  // namespace
