/*
 * Checks script arrays in their two forms: typesafe arrays, which keep values of one type in a
 * flat block with optional extents, and generic arrays, which hold a list of entities and can
 * nest. The Arrays helper builds both inside one run, and the tests pass them to the functions
 * that print, slice, flatten, measure and convert them. Slices are views that share the block and
 * differ in offset, count and extents. Later tests feed in cycles, refused sizes and very deep
 * nesting to show that the walkers end, and finish with a garbage collection.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/entity_cache.h"
#include "core/gc.h"
#include "support/script_run.h"

namespace {

using Ints = std::vector<std::int32_t>;
using TESTSUPPORT::ScriptRun;

// Small builders of array entities in a run.
struct Arrays {
    // Owns the store that the builders below fill, so entities from one Arrays object must not be
    // used after it is gone.
    ScriptRun run{ScriptRun::ValueModel{}};
    // Points into run, so a copy of an Arrays object would still refer to the frame of the first
    // one.
    DTS* f = &run.root;

    Entity* wrap(ARY* array) { return CORE::make_entity(f, ET::ARY, array); }

    Entity* generic(const std::vector<Entity*>& items) { return wrap(CORE::make_generic_array(f, items)); }

    // Typesafe INT array holding the values, with optional extents.
    Entity* ints(const Ints& values, const Ints& extents = {}) {
        // The product of the extents must equal the number of values. Otherwise the maker returns
        // null and the next line would dereference it.
        ARY* a = CORE::make_typesafe_int_array(f, static_cast<std::int64_t>(values.size()), extents);
        std::copy(values.begin(), values.end(), ARY::int_block(*a)->values.begin());
        return wrap(a);
    }
    Entity* doubles(const std::vector<double>& values) {
        ARY* a = CORE::make_typesafe_double_array(f, static_cast<std::int64_t>(values.size()), {});
        std::copy(values.begin(), values.end(), ARY::double_block(*a)->values.begin());
        return wrap(a);
    }
    Entity* i(std::int32_t v) { return CORE::make_int_entity(f, v); }
    Entity* l(std::int64_t v) { return CORE::make_long_entity(f, v); }
    Entity* d(double v) { return CORE::make_double_entity(f, v); }
    Entity* s(const std::string& v) { return CORE::make_string_entity(f, v); }
    Entity* mesh() {
        run.store.meshes.emplace_back();
        return CORE::make_entity(f, ET::MSH, &run.store.meshes.back());
    }
    // Expects an array entity: the pointer is dereferenced without a check.
    static ARY& of(Entity* e) { return *array_value(e); }
};

TEST(ArrayText, TypesafeGenericAndEmptyForms) {
    Arrays t;
    ARY& grid = Arrays::of(t.ints({1, 2, 3, 4, 5, 6}, {2, 3}));
    // Each level of a typesafe array prints its type letter. Generic arrays print bare braces, and
    // their values show their own type, as in 1.0 or 2L.
    EXPECT_EQ(ARY::to_text(grid), "I{I{1,2,3},I{4,5,6}}");

    // Row 1 of a 2 x 3 grid starts at value 1 x 3 = 3. The single extent that is left is not
    // stored, so dimensions is empty and count alone gives the length. The data pointer is the
    // grid's own: nothing is copied.
    const ARY row = ARY::slice(grid, 1);
    EXPECT_EQ(row.count, 3);
    EXPECT_EQ(row.offset, 3);
    EXPECT_TRUE(row.dimensions.empty());
    EXPECT_EQ(row.view, 1);
    EXPECT_EQ(row.data, grid.data);
    EXPECT_EQ(ARY::to_text(row), "I{4,5,6}");

    EXPECT_EQ(ARY::to_text(Arrays::of(t.doubles({1, 2.5}))), "D{1,2.5}");
    EXPECT_EQ(ARY::to_text(Arrays::of(t.generic({t.d(1), t.s("a")}))), "{1.0,\"a\"}");
    EXPECT_EQ(ARY::to_text(Arrays::of(t.generic({nullptr}))), "{null}");
    EXPECT_EQ(ARY::to_text(Arrays::of(t.generic({}))), "{}");
    EXPECT_EQ(ARY::to_text(*CORE::make_typesafe_long_array(t.f, 0, {})), "L{}");

    ARY* longs = CORE::make_typesafe_long_array(t.f, 2, {});
    ARY::long_block(*longs)->values = {5, -1};
    EXPECT_EQ(ARY::to_text(*longs), "L{5L,-1L}");
    ARY* bools = CORE::make_typesafe_bool_array(t.f, 3, {});
    ARY::bool_block(*bools)->set(1, true);
    EXPECT_EQ(ARY::to_text(*bools), "B{false,true,false}");
    ARY* chars = CORE::make_typesafe_char_array(t.f, 2, {});
    ARY::char_block(*chars)->values = {'a', 'b'};
    EXPECT_EQ(ARY::to_text(*chars), "C{'a','b'}");
    ARY* strings = CORE::make_typesafe_string_array(t.f, 2, {});
    ARY::string_block(*strings)->values = {"x", "y\"z"};
    // Strings are put between quotes as they are: a quote inside the text is not escaped.
    EXPECT_EQ(ARY::to_text(*strings), "S{\"x\",\"y\"z\"}");

    // Nested generic holding typesafe arrays and meshes.
    EXPECT_EQ(ARY::to_text(Arrays::of(t.generic({t.ints({7}), t.generic({t.l(2)})}))), "{I{7},{2L}}");
}

TEST(ArraySlice, ThreeDimensionsKeepTheInnerExtents) {
    Arrays t;
    Ints values(24);
    // Each value equals its position in the block, so the flattened rows below show directly which
    // positions a slice covers.
    std::iota(values.begin(), values.end(), 0);
    ARY& cube = Arrays::of(t.ints(values, {2, 3, 4}));
    for (std::int32_t i = 0; i < 2; ++i) {
        const ARY s = ARY::slice(cube, i);
        EXPECT_EQ(s.dimensions, (Ints{3, 4}));
        EXPECT_EQ(s.count, 12);
        EXPECT_EQ(s.offset, 12 * i);
        // Offsets add up. For i = 1 the outer slice starts at 12, and row 2 of its 3 x 4 part adds
        // 2 x 4 = 8, so the view covers values 20 to 23.
        const ARY row = ARY::slice(s, 2);  // a slice of a slice
        EXPECT_EQ(row.offset, 12 * i + 8);
        EXPECT_EQ(row.count, 4);
        std::vector<std::int32_t> flat;
        ARY::flatten_ints(row, flat);
        EXPECT_EQ(flat, (Ints{12 * i + 8, 12 * i + 9, 12 * i + 10, 12 * i + 11}));
    }
    EXPECT_EQ(ARY::to_text(ARY::slice(cube, 1)), "I{I{12,13,14,15},I{16,17,18,19},I{20,21,22,23}}");
}

// Slicing by several indices at once gives the view that slicing once per
// index gives, also for a value with many extents.
TEST(ArraySlice, SeveralIndicesMatchSlicingOncePerIndex) {
    Arrays t;
    Ints values(24);
    std::iota(values.begin(), values.end(), 0);
    ARY& grid = Arrays::of(t.ints(values, {2, 3, 2, 2}));
    struct Case {
        Ints indices;
        std::int32_t offset;
        std::int32_t count;
        Ints dimensions;
    };
    // With extents 2, 3, 2, 2 one step along the first three axes skips 12, 4 and 2 values.
    // Indices 1, 2, 1 therefore start at 12 + 8 + 2 = 22 and leave 2 values.
    const std::vector<Case> cases = {
        {{1}, 12, 12, {3, 2, 2}}, {{1, 2}, 20, 4, {2, 2}}, {{1, 2, 1}, 22, 2, {}}, {{0, 1, 1}, 6, 2, {}}};
    for (const Case& c : cases) {
        const ARY once = ARY::slice(grid, c.indices);
        ARY chained = ARY::slice(grid, c.indices[0]);
        for (std::size_t j = 1; j < c.indices.size(); ++j) {
            chained = ARY::slice(chained, c.indices[j]);
        }
        for (const ARY* view : std::vector<const ARY*>{&once, &chained}) {
            EXPECT_EQ(view->offset, c.offset) << c.indices.size();
            EXPECT_EQ(view->count, c.count) << c.indices.size();
            EXPECT_EQ(view->dimensions, c.dimensions) << c.indices.size();
            EXPECT_EQ(view->view, 1);
            EXPECT_EQ(view->data, grid.data);
        }
        EXPECT_EQ(ARY::to_text(once), ARY::to_text(chained));
    }

    // All extents are 1, so the product is 1 and a single value is enough for 20000 of them.
    ARY* ones = CORE::make_typesafe_int_array(t.f, 1, Ints(20000, 1));
    ASSERT_NE(ones, nullptr);
    const ARY deep = ARY::slice(*ones, Ints(19990, 0));
    EXPECT_EQ(deep.dimensions, Ints(10, 1));
    EXPECT_EQ(deep.count, 1);
    // 19999 indices leave a single extent, which is again expressed as no extents at all.
    EXPECT_EQ(ARY::slice(*ones, Ints(19999, 0)).dimensions, Ints{});
}

// The rows of a typesafe array are written level by level from its own
// extents: every level of four dimensions, and a value with as many extents as
// the walk follows written in full while one more extent is cut off.
TEST(ArrayText, TypesafeRowsFollowEveryExtentUpToTheWalkDepth) {
    Arrays t;
    EXPECT_EQ(ARY::to_text(Arrays::of(t.ints({0, 1, 2, 3, 4, 5, 6, 7}, {2, 1, 2, 2}))),
              "I{I{I{I{0,1},I{2,3}}},I{I{I{4,5},I{6,7}}}}");
    // The expected text is built from the constant, so the test still holds if the limit is
    // changed.
    const std::size_t depth = CORE::max_walk_depth;
    std::string opened;
    for (std::size_t k = 0; k < depth; ++k) {
        opened += "I{";
    }
    const std::string closed(depth, '}');
    EXPECT_EQ(ARY::to_text(Arrays::of(t.ints({7}, Ints(depth, 1)))), opened + "7" + closed);
    // One extent more than the limit: the innermost level is replaced by the dots, and the value 7
    // is not printed.
    EXPECT_EQ(ARY::to_text(Arrays::of(t.ints({7}, Ints(depth + 1, 1)))), opened + "..." + closed);
}

struct IndexCase {
    const char* array;
    Ints indices;
    bool expected;
};

// Each index must lie in its level's range, and at least one is needed. A typesafe array takes
// fewer indices than extents but not more. In a generic array each further index must land on
// another array: {0, 0} fails on nested because element 0 is an INT, while {0, 1, 2} passes
// through the generic array into the grid.
TEST(ArrayIndex, TypesafeAndGenericRanges) {
    Arrays t;
    Entity* five = t.ints({0, 0, 0, 0, 0});
    Entity* grid = t.ints({1, 2, 3, 4, 5, 6}, {2, 3});
    Entity* nested = t.generic({t.i(1), t.generic({t.i(2), t.i(3)})});
    Entity* holds_typesafe = t.generic({grid});
    const IndexCase cases[] = {
        {"five", {4}, true},        {"five", {5}, false},        {"five", {-1}, false},    {"five", {}, false},
        {"five", {0, 0}, false},    {"grid", {1}, true},         {"grid", {1, 2}, true},   {"grid", {2}, false},
        {"grid", {1, 3}, false},    {"grid", {0, 0, 0}, false},  {"grid", {-1, 0}, false}, {"nested", {1, 1}, true},
        {"nested", {0, 0}, false},  {"nested", {1, 2}, false},   {"nested", {2}, false},   {"nested", {1}, true},
        {"holds", {0, 1, 2}, true}, {"holds", {0, 2, 0}, false},
    };
    for (const IndexCase& c : cases) {
        const std::string name = c.array;
        Entity* e = name == "five" ? five : name == "grid" ? grid : name == "nested" ? nested : holds_typesafe;
        EXPECT_EQ(ARY::index_in_range(Arrays::of(e), c.indices), c.expected)
            << c.array << " with " << c.indices.size() << " indices";
    }
}

// Values may widen from INT to LNG to DBL but not narrow, so one LNG rules out INT for the whole
// array. The nesting must also be regular: rows of different length or depth convert to nothing,
// and neither does an empty array.
TEST(ArrayConvertibility, ShapesAndTypesThatBecomeTypesafe) {
    Arrays t;
    Entity* ints = t.generic({t.i(1), t.i(2)});
    Entity* int_long = t.generic({t.i(1), t.l(2)});
    Entity* int_double = t.generic({t.i(1), t.d(2.0)});
    Entity* ragged = t.generic({t.generic({t.i(1), t.i(2)}), t.generic({t.i(3)})});
    Entity* square = t.generic({t.generic({t.i(1), t.i(2)}), t.generic({t.i(3), t.i(4)})});
    Entity* mixed_depth = t.generic({t.generic({t.i(1), t.i(2)}), t.generic({t.i(3), t.generic({t.i(4)})})});
    Entity* of_typesafe = t.generic({t.ints({1, 2, 3}), t.ints({4, 5, 6})});
    Entity* empty = t.generic({});
    Entity* strings = t.generic({t.s("a")});
    struct Case {
        Entity* array;
        std::vector<ET> accepts;
    } cases[] = {
        {ints, {ET::INT, ET::LNG, ET::DBL}},
        {int_long, {ET::LNG, ET::DBL}},
        {int_double, {ET::DBL}},
        {ragged, {}},
        {square, {ET::INT, ET::LNG, ET::DBL}},
        {mixed_depth, {}},
        {of_typesafe, {ET::INT, ET::LNG, ET::DBL}},
        {empty, {}},
        {strings, {ET::STR}},
        {t.ints({1}), {ET::INT, ET::LNG, ET::DBL}},
    };
    // Goes through types that no case accepts as well, so an unexpected yes is caught too.
    const ET all[] = {ET::ET, ET::MSH, ET::INT, ET::DBL, ET::LNG, ET::BLN, ET::CHR, ET::STR, ET::ARY, ET::MAP};
    int index = 0;
    for (const Case& c : cases) {
        for (ET type : all) {
            const bool expected = std::find(c.accepts.begin(), c.accepts.end(), type) != c.accepts.end();
            EXPECT_EQ(ARY::elements_convertible_to(Arrays::of(c.array), type), expected)
                << "case " << index << " type " << static_cast<int>(type);
        }
        ++index;
    }
}

TEST(ArrayShape, ExtentsFromTheFirstElements) {
    Arrays t;
    EXPECT_EQ(
        ARY::shape(Arrays::of(t.generic({t.generic({t.i(1), t.i(2), t.i(3)}), t.generic({t.i(4), t.i(5), t.i(6)})}))),
        (Ints{2, 3}));
    Entity* pair = t.generic({t.ints({1, 2, 3}), t.ints({4, 5, 6})});
    EXPECT_EQ(ARY::shape(Arrays::of(pair)), (Ints{2, 3}));
    Entity* fours = t.generic({t.ints({1, 2, 3, 4}), t.ints({5, 6, 7, 8})});
    // The extents follow the first element at each level. The outer array has 3 items and its
    // first is 2 x 4, so the result is {3, 2, 4} although the other two items are plain numbers.
    EXPECT_EQ(ARY::shape(Arrays::of(t.generic({fours, t.i(0), t.i(0)}))), (Ints{3, 2, 4}));
    EXPECT_EQ(ARY::shape(Arrays::of(t.generic({t.i(1), t.i(2)}))), (Ints{2}));
    EXPECT_EQ(ARY::shape(Arrays::of(t.generic({}))), (Ints{0}));
    // A null first element ends the descent, so the typesafe array behind it adds no extent.
    EXPECT_EQ(ARY::shape(Arrays::of(t.generic({nullptr, t.ints({1})}))), (Ints{2}));
    EXPECT_EQ(ARY::shape(Arrays::of(t.ints({1, 2, 3, 4, 5, 6}, {2, 3}))), (Ints{2, 3}));
    EXPECT_EQ(ARY::shape(Arrays::of(t.generic({t.ints({1, 2, 3, 4, 5, 6}, {3, 2})}))), (Ints{1, 3, 2}));

    EXPECT_EQ(ARY::leaf_row_lengths(Arrays::of(t.ints({1, 2, 3, 4, 5, 6}, {2, 3}))), (Ints{3, 3}));
    EXPECT_EQ(ARY::leaf_row_lengths(Arrays::of(pair)), (Ints{3, 3}));
    EXPECT_EQ(ARY::min_depth(Arrays::of(pair)), 2);
    // The deepest path goes through the outer array, its second element and the empty array inside
    // that, which makes 3. The INT at the front ends the shortest path at 1.
    EXPECT_EQ(ARY::max_depth(Arrays::of(t.generic({t.i(1), t.generic({t.generic({})})}))), 3);
    EXPECT_EQ(ARY::min_depth(Arrays::of(t.generic({t.i(1), t.generic({t.generic({})})}))), 1);
}

TEST(ArrayFlatten, ValuesInRowMajorOrderWithConversions) {
    Arrays t;
    Entity* mixed = t.generic({t.generic({t.i(1), t.l(2)}), t.generic({t.d(3.5), t.i(4)})});
    // Starts with a value in it to show that flattening adds to the caller's vector.
    std::vector<double> doubles{-1};
    ARY::flatten_doubles(Arrays::of(mixed), doubles);
    EXPECT_EQ(doubles, (std::vector<double>{-1, 1, 2, 3.5, 4}));  // appended, not cleared

    std::vector<std::int64_t> longs;
    // INT values widen to 64 bits here, from a typesafe block as well as from single entities.
    ARY::flatten_longs(Arrays::of(t.generic({t.ints({1, 2}), t.generic({t.l(9), t.i(3)})})), longs);
    EXPECT_EQ(longs, (std::vector<std::int64_t>{1, 2, 9, 3}));

    std::vector<std::int32_t> ints;
    ARY::flatten_ints(Arrays::of(t.doubles({1.0})), ints);             // an INT flattener takes no DBL
    ARY::flatten_ints(Arrays::of(t.generic({t.i(1), t.l(2)})), ints);  // nor a LNG array
    EXPECT_TRUE(ints.empty());

    // A view flattens only the values it covers.
    ARY& grid = Arrays::of(t.ints({1, 2, 3, 4, 5, 6}, {2, 3}));
    // The view comes first and adds 4, 5, 6; the whole grid then adds its six values. The two
    // refused calls above left the vector empty.
    ARY::flatten_ints(ARY::slice(grid, 1), ints);
    ARY::flatten_ints(grid, ints);
    EXPECT_EQ(ints, (Ints{4, 5, 6, 1, 2, 3, 4, 5, 6}));

    ARY* bools = CORE::make_typesafe_bool_array(t.f, 70, {});
    // Index 65 lies beyond the first 64 flags, so a flattener that read a single 64-bit word would
    // miss it.
    ARY::bool_block(*bools)->set(65, true);
    std::vector<bool> bits;
    ARY::flatten_bools(*bools, bits);
    ASSERT_EQ(bits.size(), 70u);
    EXPECT_TRUE(bits[65]);
    EXPECT_EQ(std::count(bits.begin(), bits.end(), true), 1);

    std::vector<std::string> texts;
    ARY::flatten_strings(Arrays::of(t.generic({t.generic({t.s("a")}), t.generic({t.s("b")})})), texts);
    EXPECT_EQ(texts, (std::vector<std::string>{"a", "b"}));
    std::vector<char> chars;
    ARY* cs = CORE::make_typesafe_char_array(t.f, 2, {});
    ARY::char_block(*cs)->values = {'x', 'y'};
    ARY::flatten_chars(*cs, chars);
    EXPECT_EQ(chars, (std::vector<char>{'x', 'y'}));
}

TEST(ArrayFlatten, LeafListDropsNullsAndTypesafeArrays) {
    Arrays t;
    Entity* m1 = t.mesh();
    Entity* m2 = t.mesh();
    Entity* m3 = t.mesh();
    // Meshes are collected in depth-first order from the top level and both nested levels. The
    // typesafe array is dropped because it holds no entities.
    const std::vector<Entity*> list{m1, t.generic({m2, t.generic({m3, nullptr})}), t.ints({1, 2}), nullptr};
    EXPECT_EQ(CORE::flatten_generic_arrays(list), (std::vector<Entity*>{m1, m2, m3}));
    EXPECT_TRUE(CORE::flatten_generic_arrays({}).empty());
}

// Every walker meets an array that holds itself (a[1] = a), directly and
// through another array, and must end.
TEST(ArrayCycles, WalkersTreatARepeatAsALeaf) {
    Arrays t;
    Entity* m = t.mesh();
    Entity* a = t.generic({t.i(1), t.i(2)});
    (*ARY::elements(Arrays::of(a)))[1] = a;
    // The element was replaced directly in the list, so the stored element type has to be worked
    // out again.
    Arrays::of(a).element_type = CORE::common_element_type(t.f, *ARY::elements(Arrays::of(a)));
    EXPECT_EQ(ARY::to_text(Arrays::of(a)), "{1,...}");

    // Builds the longer loop: b holds a, c holds b twice, and a gets c as its first element below,
    // while a[1] is still a itself.
    Entity* b = t.generic({a, m});
    Entity* c = t.generic({b, b});
    Arrays::of(a).element_type = ET::ARY;  // force the array-of-arrays paths as well
    (*ARY::elements(Arrays::of(a)))[0] = c;
    // Inside each b, the walk enters a and finds c and a, which are both already open on the path,
    // so each prints as dots. The second b is written in full because the first one is closed by
    // then.
    EXPECT_EQ(ARY::to_text(Arrays::of(c)),
              "{{{...,...}," + CORE::entity_to_text(*m) + "},{{...,...}," + CORE::entity_to_text(*m) + "}}");
    for (Entity* e : {a, b, c}) {
        ARY& array = Arrays::of(e);
        for (ET type : {ET::INT, ET::DBL, ET::ARY}) {
            EXPECT_FALSE(ARY::elements_convertible_to(array, type));
        }
        EXPECT_FALSE(ARY::shape(array).empty());
        EXPECT_GE(ARY::max_depth(array), ARY::min_depth(array));
        // Has no expected value: what matters is that the call returns.
        ARY::leaf_row_lengths(array);
        std::vector<double> out;
        ARY::flatten_doubles(array, out);
        // Following index 0 leads from a to c to b and back to a. The walk takes one step per
        // index, so eight indices end it even on a loop.
        EXPECT_TRUE(ARY::index_in_range(array, {0, 0, 0, 0, 0, 0, 0, 0}));
    }
    // b is reached twice through c (shared, not a cycle), so its mesh is listed twice.
    EXPECT_EQ(CORE::flatten_generic_arrays({a}), (std::vector<Entity*>{m, m}));
    // From b the walk goes through a to c and meets b again, where it stops, so the mesh is found
    // once.
    EXPECT_EQ(CORE::flatten_generic_arrays({b}), (std::vector<Entity*>{m}));
    EXPECT_EQ(CORE::flatten_generic_arrays({c, b}), (std::vector<Entity*>{m, m, m}));
}

// A maker creates a block of zeroed values, adds its size to the store's total for that type and
// records the extents. Each typed accessor returns null for an array of another kind.
TEST(TypesafeMakers, BlocksTotalsAndRefusedSizes) {
    Arrays t;
    DTS_EntityCache& s = t.run.store;
    ARY* a = CORE::make_typesafe_int_array(t.f, 6, {2, 3});
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->count, 6);
    EXPECT_EQ(a->offset, 0);
    EXPECT_EQ(a->typesafe, 1);
    EXPECT_EQ(a->typed_block, 1);
    EXPECT_EQ(a->view, 0);
    EXPECT_EQ(a->dimensions, (Ints{2, 3}));
    EXPECT_EQ(s.int_total, 6);
    EXPECT_EQ(ARY::int_block(*a)->values, Ints(6, 0));
    EXPECT_EQ(ARY::double_block(*a), nullptr);
    EXPECT_EQ(ARY::elements(*a), nullptr);

    ARY* single = CORE::make_typesafe_double_array(t.f, 5, {5});  // one extent is allowed
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(s.double_total, 5);
    ARY* bits = CORE::make_typesafe_bool_array(t.f, 130, {});
    // Flags are packed 64 to a word: 130 flags need two full words and a third for the last two.
    // Flag 64 is therefore the lowest bit of words[1].
    EXPECT_EQ(ARY::bool_block(*bits)->words.size(), 3u);
    ARY::bool_block(*bits)->set(64, true);
    EXPECT_EQ(ARY::bool_block(*bits)->words[1], 1u);
    EXPECT_EQ(s.bool_total, 130);
    CORE::make_typesafe_string_array(t.f, 2, {});
    CORE::make_typesafe_char_array(t.f, 3, {});
    CORE::make_typesafe_long_array(t.f, 4, {});
    EXPECT_EQ(s.string_total, 2);
    EXPECT_EQ(s.char_total, 3);
    EXPECT_EQ(s.long_total, 4);

    // Refusals: an error line, a null array, nothing added to the store.
    const std::size_t arrays_before = s.arrays.size();
    // The product is 4294967296, which would wrap to 0 in 32 bits and look like a valid empty
    // array. The first factor is 64 bits wide so that the full value reaches the maker.
    const std::int64_t huge = std::int64_t{65536} * 65536;  // the caller's 64-bit product of 65536 x 65536
    // The refused cases are a negative size, sizes over the limit, extents whose product is 8 and
    // not 6, and negative extents. {-2, -3} multiplies to 6 and {-1, 0} to 0, so checking the
    // product alone would let both through.
    struct Refusal {
        std::int64_t n;
        Ints extents;
    } refusals[] = {
        {-1, {}},    {huge, {65536, 65536}}, {CORE::max_block_values(ET::INT) + 1, {}},
        {6, {2, 4}}, {0, {-1, 0}},           {6, {-2, -3}},
    };
    for (const Refusal& r : refusals) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(CORE::make_typesafe_int_array(t.f, r.n, r.extents), nullptr) << r.n;
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  "%    > ERROR : [ TYPE-SAFE DATA ARRAY BLOCK SIZE OUT OF RANGE : " + std::to_string(r.n) +
                      " -> RETURNING NULL ]\n");
    }
    testing::internal::CaptureStdout();
    EXPECT_EQ(CORE::make_typesafe_string_array(t.f, CORE::max_block_values(ET::STR) + 1, {}), nullptr);
    // 2 to the power 31 is one more than the largest 32-bit signed number.
    EXPECT_EQ(CORE::make_typesafe_char_array(t.f, std::int64_t{1} << 31, {}), nullptr);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(s.arrays.size(), arrays_before);
    // Still the 6 from the first array: a refused request must not be counted.
    EXPECT_EQ(s.int_total, 6);

    // An empty array with a zero extent is fine and prints as no rows.
    ARY* none = CORE::make_typesafe_int_array(t.f, 0, {0, 3});
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(ARY::to_text(*none), "I{}");
    ARY* rows = CORE::make_typesafe_int_array(t.f, 0, {4, 0});
    ASSERT_NE(rows, nullptr);
    // Four rows without values still count as rows, so four zero lengths are reported.
    EXPECT_EQ(ARY::leaf_row_lengths(*rows), (Ints{0, 0, 0, 0}));
}

}  // namespace

namespace {

// Values nested deeper than the walkers follow (built by statements such as
// a = {a} repeated, or by many extents of 1) are cut off as leaves instead of
// exhausting the stack.
TEST(ArrayNesting, DeepValuesAreCutOffAtTheWalkDepth) {
    Arrays t;
    Entity* leaf = t.mesh();
    Entity* nest = t.generic({leaf});
    // Each step wraps the previous array in a new one, so the mesh ends up 100000 levels down.
    for (int level = 1; level < 100000; ++level) {
        nest = t.generic({nest});
    }
    ARY& deep = Arrays::of(nest);
    const std::string text = ARY::to_text(deep);
    EXPECT_EQ(text.substr(0, 3), "{{{");
    EXPECT_NE(text.find("..."), std::string::npos);
    // Each level that is followed adds one opening and one closing brace, and the remaining 8
    // characters leave room for the dots.
    EXPECT_LE(text.size(), 2 * CORE::max_walk_depth + 8);
    // The mesh lies below the cut-off, so it is not found and the list stays empty.
    EXPECT_TRUE(CORE::flatten_generic_arrays({nest}).empty());
    EXPECT_EQ(ARY::shape(deep).size(), CORE::max_walk_depth + 1);
    EXPECT_FALSE(ARY::elements_convertible_to(deep, ET::MSH));
    EXPECT_GE(ARY::max_depth(deep), 2);
    ARY::leaf_row_lengths(deep);
    std::vector<double> values;
    ARY::flatten_doubles(deep, values);
    // Range checking is not limited by the walk depth. It takes one step per index, so 100000
    // indices reach the mesh, and one more fails because a mesh cannot be indexed.
    EXPECT_TRUE(ARY::index_in_range(deep, std::vector<std::int32_t>(100000, 0)));
    EXPECT_FALSE(ARY::index_in_range(deep, std::vector<std::int32_t>(100001, 0)));

    // A chain of maps, each holding the previous one.
    Entity* chain = t.i(0);
    // Nests through map entries in place of array elements, so printing has to limit this path
    // too.
    for (int level = 0; level < 100000; ++level) {
        t.run.store.maps.push_back(MAP{});
        MAP::append_entry(t.run.store.maps.back().entries, "k", chain);
        chain = CORE::make_entity(t.f, ET::MAP, &t.run.store.maps.back());
    }
    // Checks just the start of the text, which shows that printing such a chain ends.
    EXPECT_EQ(CORE::entity_to_text(*chain).substr(0, 6), "M{k:M{");

    // A typesafe array of one value with 100,000 extents of 1.
    ARY* ones = CORE::make_typesafe_int_array(t.f, 1, std::vector<std::int32_t>(100000, 1));
    ASSERT_NE(ones, nullptr);
    EXPECT_NE(ARY::to_text(*ones).find("..."), std::string::npos);

    // The collection marks the deep values without recursion and keeps them.
    ScriptRun::bind(t.f, "nest", nest);
    // Binding both names in the root frame makes the values reachable. Unbound, the collection
    // would be free to remove them.
    ScriptRun::bind(t.f, "chain", chain);
    const std::size_t before = t.run.store.entities.size();
    CORE::collect_garbage(t.f);
    // An equal count means that the marking reached the innermost mesh and the INT at the end of
    // the map chain.
    EXPECT_EQ(t.run.store.entities.size(), before);
    EXPECT_TRUE(t.run.store.int_blocks.empty());  // the unpaired typesafe array goes
}

}  // namespace
