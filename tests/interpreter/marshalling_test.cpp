/*
 * Checks the helpers that turn script entities and arrays into plain C++ lists of numbers,
 * pointers or entities, along with text unescaping and the identifier registry. The fixture builds
 * the inputs in the frame and cache of one ScriptRun, and the tests pass them straight to the
 * helpers. Number, mesh and shape conversions keep positions: an item of the wrong kind becomes 0
 * or null instead of being dropped. Spreading turns type-safe elements into single entities, while
 * flattening opens nested generic arrays but leaves type-safe ones whole.
 */
#include "interpreter/marshalling.h"

#include <gtest/gtest.h>

#include "support/script_run.h"

namespace {

using TESTSUPPORT::ScriptRun;

class MarshallingTest : public ::testing::Test {
protected:
    ScriptRun run;
    // Members are initialised in declaration order, so run has to stay above f, which takes its
    // frame from it.
    DTS* f = run.frame();

    Entity* entity_of(ARY* array) { return CORE::make_entity(f, ET::ARY, array); }
    Entity* generic(const std::vector<Entity*>& items) { return entity_of(CORE::make_generic_array(f, items)); }
    // A stored view of row `i` of a multi-dimensional type-safe array.
    ARY* row_of(ARY* array, int i) {
        // The slice is a temporary, so it is stored in the cache first and the address of the
        // stored one is returned; a pointer to a local would dangle.
        run.cache().arrays.push_back(ARY::slice(*array, i));
        return &run.cache().arrays.back();
    }
    // The count 6 has to agree with the dimensions 2 x 3. Values lie row after row in one block,
    // so row 1 starts at index 3 with the value 4.
    ARY* int_grid() {  // 2 x 3: {{1,2,3},{4,5,6}}
        ARY* a = CORE::make_typesafe_int_array(f, 6, {2, 3});
        for (int i = 0; i < 6; ++i) ARY::int_block(*a)->values[static_cast<std::size_t>(i)] = i + 1;
        return a;
    }
    // A mesh without content is enough here, as the tests look at its type, its address or its
    // text.
    Entity* mesh() {
        run.cache().meshes.push_back(MSH::init({}, {}, -1, -1));
        return CORE::make_entity(f, ET::MSH, &run.cache().meshes.back());
    }
    Entity* shape() {
        run.cache().shapes.emplace_back();
        return CORE::make_entity(f, ET::SHP, &run.cache().shapes.back());
    }
    // Gives null slots a text too, so lists with gaps can be compared in one step.
    static std::vector<std::string> texts(const std::vector<Entity*>& list) {
        std::vector<std::string> out;
        for (const Entity* e : list) out.push_back(e == nullptr ? "null" : CORE::entity_to_text(*e));
        return out;
    }
};

TEST_F(MarshallingTest, NumbersFromEntityLists) {
    // One argument of each kind, to show what every position turns into. The LL suffix is needed
    // because shifting a 32-bit int by 40 is undefined.
    const std::vector<Entity*> args = {CORE::make_int_entity(f, 3),
                                       CORE::make_double_entity(f, 2.5),
                                       CORE::make_long_entity(f, 1LL << 40),
                                       CORE::make_string_entity(f, "7"),
                                       CORE::make_bool_entity(f, 1),
                                       nullptr,
                                       mesh()};
    // 2^40 is exact in a double. The text "7" is not parsed and the true boolean does not count as
    // 1; both give 0, as do the null and the mesh.
    EXPECT_EQ(CORE::arguments_to_doubles(f, args),
              (std::vector<double>{3.0, 2.5, 1099511627776.0, 0.0, 0.0, 0.0, 0.0}));
    // Only the INT gets through: 2.5 is not cut to 2, and the long gives 0 instead of being
    // narrowed.
    EXPECT_EQ(CORE::collect_int_values(f, args), (std::vector<std::int32_t>{3, 0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(CORE::arguments_to_doubles(f, {}).empty());
    EXPECT_TRUE(CORE::collect_int_values(f, {}).empty());
}

// A row view shares the block of its grid, so the conversion has to begin at the row's own offset
// and stop at its end: row 1 gives 4, 5, 6, while the grid itself gives all six.
TEST_F(MarshallingTest, NumbersFromArraysAndRowViews) {
    ARY* grid = int_grid();
    ARY* second_row = row_of(grid, 1);
    EXPECT_EQ(CORE::array_to_ints(f, *second_row), (std::vector<std::int32_t>{4, 5, 6}));
    EXPECT_EQ(CORE::array_to_doubles(f, *second_row), (std::vector<double>{4.0, 5.0, 6.0}));
    EXPECT_EQ(CORE::array_to_ints(f, *grid), (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6}));

    ARY* longs = CORE::make_typesafe_long_array(f, 2, {});
    ARY::long_block(*longs)->values = {7, -8};
    EXPECT_EQ(CORE::array_to_doubles(f, *longs), (std::vector<double>{7.0, -8.0}));
    // The element type decides, not the value: 7 would fit an int, yet longs give zeros of the
    // same length.
    EXPECT_EQ(CORE::array_to_ints(f, *longs), (std::vector<std::int32_t>{0, 0}));

    ARY* chars = CORE::make_typesafe_char_array(f, 3, {});
    EXPECT_EQ(CORE::array_to_doubles(f, *chars), (std::vector<double>{0.0, 0.0, 0.0}));

    // The inner array {9} is not opened; it counts as one item without a number and gives 0. The
    // int conversion refuses 1.5 as well, which leaves only the 2.
    Entity* nested = generic(
        {CORE::make_double_entity(f, 1.5), generic({CORE::make_int_entity(f, 9)}), CORE::make_int_entity(f, 2)});
    const ARY* g = array_value(nested);
    EXPECT_EQ(CORE::array_to_doubles(f, *g), (std::vector<double>{1.5, 0.0, 2.0}));
    EXPECT_EQ(CORE::array_to_ints(f, *g), (std::vector<std::int32_t>{0, 0, 2}));
}

// The expected lists hold the very pointers stored in the entities, so a helper that copied the
// objects would fail. Each result is as long as the arguments, with null wherever the kind
// differs.
TEST_F(MarshallingTest, MeshesAndShapesByReference) {
    Entity* m = mesh();
    Entity* s = shape();
    const std::vector<Entity*> args = {m, s, nullptr, CORE::make_int_entity(f, 1)};
    const std::vector<MSH*> meshes = CORE::collect_mesh_values(f, args);
    const std::vector<SHP*> shapes = CORE::collect_shape_values(f, args);
    EXPECT_EQ(meshes, (std::vector<MSH*>{static_cast<MSH*>(m->value), nullptr, nullptr, nullptr}));
    EXPECT_EQ(shapes, (std::vector<SHP*>{nullptr, static_cast<SHP*>(s->value), nullptr, nullptr}));
}

TEST_F(MarshallingTest, SpreadingMakesEntitiesOfTypesafeElementsAndKeepsOthers) {
    ARY* bools = CORE::make_typesafe_bool_array(f, 3, {});
    // Only the middle element is set; the other two show that a new boolean array starts out
    // false.
    ARY::bool_block(*bools)->set(1, true);
    Entity* m = mesh();
    Entity* arg = generic({entity_of(bools), m});
    const std::vector<Entity*> spread = CORE::spread_array_arguments(f, {arg, nullptr, CORE::make_int_entity(f, 4)});
    EXPECT_EQ(texts(spread),
              (std::vector<std::string>{"false", "true", "false", CORE::entity_to_text(*m), "null", "4"}));
    // Index 3 follows the three booleans. The mesh has to be the same entity, not a new one with
    // equal text.
    EXPECT_EQ(spread[3], m);
    EXPECT_EQ(spread[0]->type, ET::BLN);

    ARY* grid = int_grid();
    EXPECT_EQ(texts(CORE::spread_array_arguments(f, {entity_of(row_of(grid, 1))})),
              (std::vector<std::string>{"4", "5", "6"}));

    ARY* strings = CORE::make_typesafe_string_array(f, 2, {});
    ARY::string_block(*strings)->values = {"a", "b"};
    ARY* chars = CORE::make_typesafe_char_array(f, 1, {});
    ARY::char_block(*chars)->values = {'z'};
    ARY* doubles = CORE::make_typesafe_double_array(f, 1, {});
    ARY::double_block(*doubles)->values = {0.5};
    // Three arrays are joined in argument order. The quotes in the texts show that strings and
    // characters keep their own types.
    EXPECT_EQ(texts(CORE::spread_array_arguments(f, {entity_of(strings), entity_of(chars), entity_of(doubles)})),
              (std::vector<std::string>{"\"a\"", "\"b\"", "'z'", "0.5"}));
    EXPECT_TRUE(CORE::spread_array_arguments(f, {}).empty());
}

// The walk goes down three levels and keeps the order from left to right. Nulls keep their places
// both inside the arrays and at the top, and comparing pointers shows that the entities are passed
// on unchanged.
TEST_F(MarshallingTest, FlatteningKeepsTypesafeArraysWhole) {
    ARY* ints = CORE::make_typesafe_int_array(f, 2, {});
    Entity* typesafe = entity_of(ints);
    Entity* one = CORE::make_int_entity(f, 1);
    Entity* two = CORE::make_int_entity(f, 2);
    Entity* nested = generic({one, generic({nullptr, generic({two}), typesafe})});
    const std::vector<Entity*> flat = CORE::flatten_entity_list({nested, nullptr});
    EXPECT_EQ(flat, (std::vector<Entity*>{one, nullptr, two, typesafe, nullptr}));
    EXPECT_TRUE(CORE::flatten_entity_list({}).empty());
}

TEST_F(MarshallingTest, ArraysHoldingThemselvesEndTheWalk) {
    Entity* self = generic({CORE::make_int_entity(f, 1)});
    // The array now contains its own entity, so a walk without a stop would go on forever. The
    // checks ask only that it ends with a result, and leave open how often the content is
    // repeated.
    ARY::elements(*array_value(self))->push_back(self);
    const std::vector<Entity*> flat = CORE::flatten_entity_list({self});
    ASSERT_FALSE(flat.empty());
    EXPECT_EQ(CORE::entity_to_text(*flat.front()), "1");
    const std::vector<Entity*> spread = CORE::spread_array_arguments(f, {self});
    ASSERT_FALSE(spread.empty());
}

// In C++ source each backslash is doubled, so "\\\\n" is two backslashes and an n. The first is
// kept and the second forms a newline with the n, as a backslash does not escape another one. A
// backslash at the end or before another letter also stays.
TEST_F(MarshallingTest, UnescapingResolvesNewlineAndTabOnly) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"a\\nb", "a\nb"}, {"\\tx", "\tx"}, {"end\\", "end\\"}, {"\\\\n", "\\\n"},
        {"\\x", "\\x"},    {"", ""},        {"\\n\\n", "\n\n"}};
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(CORE::unescape_text(*CORE::make_string_entity(f, in)), out) << in;
    }
    // An entity that is not a text gives an empty result, not its printed value.
    EXPECT_EQ(CORE::unescape_text(*CORE::make_int_entity(f, 1)), "");
}

// A new cache already holds one identifier, so the first one added gets index 1. Adding it again
// returns the same index, and LID gets its own because case counts.
TEST_F(MarshallingTest, IdentifierRegistryAppendsOnlyWhenAsked) {
    DTS_EntityCache& cache = run.cache();
    EXPECT_EQ(CORE::find_or_add_identifier(cache, "lid", false), -1);
    // The failed lookup above must not have added anything.
    EXPECT_EQ(cache.identifiers.size(), 1u);
    EXPECT_EQ(CORE::find_or_add_identifier(cache, "lid", true), 1);
    EXPECT_EQ(CORE::find_or_add_identifier(cache, "lid", true), 1);
    EXPECT_EQ(CORE::find_or_add_identifier(cache, "LID", true), 2);
    EXPECT_EQ(CORE::find_or_add_identifier(cache, "lid", false), 1);
    EXPECT_EQ(CORE::find_or_add_identifier(cache, "", false), 0);
}

}  // namespace
