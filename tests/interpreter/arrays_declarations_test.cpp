// Array declarations, literals and typesafe instantiation run as script
// statements: the value each form gives, and the exact error line of each
// refusal.
#include <gtest/gtest.h>

#include <string>

#include "core/array.h"
#include "core/entity.h"
#include "interpreter/typesafe_blocks.h"
#include "support/script_run.h"

namespace {

using TESTSUPPORT::error_line;
using TESTSUPPORT::ScriptRun;

// Runs small scripts through the interpreter and checks what array declarations, literals and
// typed instantiations leave behind. Most forms are rows of a table: one parameterised test runs
// the script, compares the text of x and, where a message is given, looks for it in the printed
// output. Two further tests look below the text, at the dimensions, counts and stored values of
// the arrays, and call the array makers and the size check directly.
struct FormCase {
    const char* script;   // binds x
    const char* x_text;   // text of x afterwards ("null" when the form failed)
    const char* printed;  // text the run must print (empty: nothing checked)
};

class ArrayFormTest : public ::testing::TestWithParam<FormCase> {};

TEST_P(ArrayFormTest, ValueAndMessage) {
    const FormCase& c = GetParam();
    // Each row starts from a new run, and its script binds every name it uses, such as k, before
    // reading it.
    ScriptRun run;
    const std::string out = run.run(c.script);
    EXPECT_EQ(run.text("x"), c.x_text) << c.script << "\n" << out;
    // Rows that expect no message pass an empty string. Searching for that would succeed in any
    // output, so the check is left out.
    if (std::string(c.printed).size() > 0) {
        // A search rather than a comparison, so a row may give just the telling part of a message
        // and leave out the text around it.
        EXPECT_NE(out.find(c.printed), std::string::npos) << c.script << "\n" << out;
    }
}

// The rows hold bare pointers into this string and the next, so both must live at namespace scope
// and outlast the table. They end at the opening quote, which lets rows with different ranks share
// them.
const std::string generic_multi = "INVALID ARRAY RANK SPECIFICATION FOR MULTI-DIMENSION GENERIC ENTITY DECLARATION : '";
const std::string typesafe_multi =
    "INVALID ARRAY RANK SPECIFICATION FOR MULTI-DIMENSION TYPESAFE DATA-BLOCK DECLARATION : '";

// Things the rows pin down: 1+2*2 is worked from left to right and gives 6, both as a size and as
// a value. A size of 4.0 is refused although it is whole. A zero size is accepted alone or last in
// a generic declaration, but not first, and typed declarations refuse it. 65536 * 65536 * 2 would
// wrap to 0 in 32 bits, so that row fails if the size is multiplied in that width. In a refused
// form x reads as null, while a refused assignment to x[0] leaves the old array in place.
INSTANTIATE_TEST_SUITE_P(
    Forms, ArrayFormTest,
    ::testing::Values(
        // Generic declarations.
        FormCase{"x = [0];", "{}", ""}, FormCase{"x = [3];", "{null,null,null}", ""},
        FormCase{"x = [2][3];", "{{null,null,null},{null,null,null}}", ""}, FormCase{"x = [2][0];", "{{},{}}", ""},
        FormCase{"x = [1+2*2];", "{null,null,null,null,null,null}", ""},
        FormCase{"k = 4; x = [k];", "{null,null,null,null}", ""},
        FormCase{"x = [];", "null",
                 "[ INVALID ARRAY RANK SPECIFIER FOR GENERIC ENTITY DECLARATION : '[]' -> RETURNING NULL ]"},
        FormCase{"x = [-1];", "null",
                 "[ INVALID ARRAY RANK SPECIFIER : EXPECTED POSITIVE INTEGRAL VALUE : '[-1]' -> RETURNING NULL ]"},
        FormCase{"k = 4.0; x = [k];", "null", "INVALID ARRAY RANK SPECIFIER : EXPECTED POSITIVE INTEGRAL VALUE : '"},
        FormCase{"x = [0][2];", "null",
                 "[ INVALID ARRAY RANK SPECIFICATION FOR MULTI-DIMENSION GENERIC ENTITY "
                 "DECLARATION : '[0][2]' -> RETURNING NULL ]"},
        FormCase{"x = [2][];", "null", generic_multi.c_str()},
        // Sizes beyond the cap are refused, never allocated.
        FormCase{"x = [2000000000];", "null", generic_multi.c_str()},
        FormCase{"x = [99999999999];", "null", "INVALID ARRAY RANK SPECIFIER : EXPECTED POSITIVE INTEGRAL VALUE"},
        FormCase{"x = [65536][65536][2];", "null", generic_multi.c_str()},
        FormCase{"x = D[100000][100000];", "null", typesafe_multi.c_str()},
        FormCase{"x = [6555536][2];", "null", generic_multi.c_str()},
        FormCase{"x = [512][513][1];", "null", generic_multi.c_str()},
        FormCase{"x = [2][2048][1025];", "null", generic_multi.c_str()},
        FormCase{"x = INT[2000000000];", "null", typesafe_multi.c_str()},
        // Literals.
        FormCase{"x = {1, 2.5};", "{1,2.5}", ""}, FormCase{"x = {};", "{}", ""},
        // Typesafe declarations.
        FormCase{"x = INT[3];", "I{0,0,0}", ""}, FormCase{"x = S[2];", "S{\"\",\"\"}", ""},
        FormCase{"x = INT[0];", "null",
                 "[ INVALID ARRAY RANK SPECIFIER FOR TYPE-SAFE ENTITY DECLARATION : 'INT[0]' -> RETURNING NULL ]"},
        FormCase{"x = INT[-2];", "null", "INVALID ARRAY RANK SPECIFIER FOR TYPE-SAFE ENTITY DECLARATION : 'INT[-2]'"},
        FormCase{"x = INT[];", "null",
                 "%    > ERROR : INVALID ARRAY RANK SPECIFIER FOR TYPE-SAFE ENTITY DECLARATION : 'INT[]' -> RETURNING "
                 "NULL\n"},
        FormCase{"x = D[2][0];", "null", typesafe_multi.c_str()},
        // Typesafe instantiation.
        FormCase{"x = INT{1, 2, 3};", "I{1,2,3}", ""}, FormCase{"x = INT{1+2*2};", "I{6}", ""},
        FormCase{"k = 2; x = D{1, 2.5, k};", "D{1,2.5,2}", ""}, FormCase{"x = L{5};", "L{5L}", ""},
        FormCase{"x = B{true, FALSE};", "B{true,false}", ""},
        FormCase{"x = INT{};", "null", "[ INVALID TYPE-SAFE ARRAY INSTANTIATION : 'INT{}' -> RETURNING NULL ]"},
        FormCase{"x = INT{1, , 2};", "null", "INVALID TYPE-SAFE ARRAY INSTANTIATION : 'INT{1, , 2}'"},
        FormCase{"x = INT{1, 2.5};", "null",
                 "[ INVALID ELEMENTS IN MULTI-DIMENSIONAL TYPESAFE-ARRAY INSTANTIATION : 'INT{1, 2.5}' : EXPECTED "
                 "ENTITIES OF TYPE ARY -> RETURNING NULL ]"},
        FormCase{"x = INT{{1, 2}, {3, 4}};", "I{I{1,2},I{3,4}}", ""},
        FormCase{"x = INT{{1, 2}, {3}};", "null",
                 "' : ARY ENTITIES SHOULD POSSESS EQUIVALENT (UNIFORM) NON-ZERO LENGTHS -> RETURNING NULL ]"},
        FormCase{"x = INT{{}, {}};", "null", "ARY ENTITIES SHOULD POSSESS EQUIVALENT (UNIFORM) NON-ZERO LENGTHS"},
        FormCase{"x = D{INT{1, 2}, L{5L, 6L}};", "D{D{1,2},D{5,6}}", ""},
        FormCase{"x = INT{{{1, 2}, {3, 4}}, {{5, 6}, {7, 8}}};", "I{I{I{1,2},I{3,4}},I{I{5,6},I{7,8}}}", ""},
        FormCase{"x = INT{{{1, 2}, {3, 4}}, {{5}, {7}}};", "null",
                 "SUB-ARRAY RANKS ARE NOT EQUIVALENT -> RETURNING NULL"},
        FormCase{"x = INT{{1, 2}, 3};", "null", "EXPECTED ENTITIES OF TYPE ARY"},
        // Rows whose shape hides far more values (the shape reads the first
        // element only) are refused before they are flattened.
        FormCase{"r = {{INT{1, 2}}, {INT{1, 2}, INT{3, 4}}}; x = INT{r};", "null",
                 "'INT{r}' : ALL SUB-ARRAYS MUST BE UNIFORM AND TYPE-COMPATIBLE -> RETURNING NULL ]"},
        FormCase{"x = INT[1][2][1][2]; x[0] = {{INT{1, 2}}, {INT{1, 2}, INT{3, 4}}};", "I{I{I{I{0,0}},I{I{0,0}}}}",
                 "RHS IS NOT A VALID (COMPATIBLE) ARY TYPE"}));

TEST(ArrayFormTest, TypesafeInstantiationKeepsDimensions) {
    // After C++ unescaping the script reads '\'' and "a\b". The checks below expect the character
    // escape to be resolved to a single quote, but the backslash in the string to be kept.
    ScriptRun run("x = INT{{1, 2}, {3, 4}}; y = D[2][3]; z = C{'a', '\\''}; s = S{\"a\\b\"};");
    const ARY* x = array_value(run.variable("x"));
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->dimensions, (std::vector<std::int32_t>{2, 2}));
    // The count covers the values of all rows, so a 2 by 2 array has 4 and not 2.
    EXPECT_EQ(x->count, 4);
    const ARY* y = array_value(run.variable("y"));
    ASSERT_NE(y, nullptr);
    EXPECT_EQ(y->dimensions, (std::vector<std::int32_t>{2, 3}));
    // The values lie in one flat block whatever the rank: 2 * 3 = 6 doubles.
    EXPECT_EQ(ARY::double_block(*y)->values.size(), 6u);
    const ARY* z = array_value(run.variable("z"));
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(ARY::char_block(*z)->values, (std::vector<char>{'a', '\''}));
    const ARY* s = array_value(run.variable("s"));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(ARY::string_block(*s)->values, (std::vector<std::string>{"a\\b"}));
}

TEST(TypesafeBlocksTest, MakersFillRecordsAndTotals) {
    ScriptRun run;
    DTS* f = run.frame();
    // Remembered first because the total is a running one; only the growth caused by the maker
    // below is checked.
    const std::int64_t before = run.cache().bool_total;
    ARY* empty = CORE::make_int_array_value(f, {});
    ASSERT_NE(empty, nullptr);
    // The maker accepts an empty list and returns an array of count 0, whereas the script form
    // INT{} is refused.
    EXPECT_EQ(empty->count, 0);
    ARY* bits = CORE::make_bool_array_value(f, {true, false, true});
    ASSERT_NE(bits, nullptr);
    // The total grows by the number of values, three here, not by one per array.
    EXPECT_EQ(run.cache().bool_total, before + 3);
    EXPECT_TRUE(ARY::bool_block(*bits)->get(2));
    Entity* cube = CORE::make_multidim_int_array_entity(f, {2, 3, 4});
    ASSERT_NE(array_value(cube), nullptr);
    EXPECT_EQ(array_value(cube)->count, 24);
    // A single extent is allowed as well and leaves an array with one dimension.
    Entity* line = CORE::make_multidim_long_array_entity(f, {5});
    EXPECT_EQ(array_value(line)->dimensions, (std::vector<std::int32_t>{5}));
    // A nested null array: three serial numbers, the outer entity's last.
    const std::int64_t serial = entity_serial_counter;
    Entity* nested = CORE::make_nested_null_array(f, {2, 3});
    ASSERT_NE(nested, nullptr);
    // The two rows take serial and serial + 1, which leaves serial + 2 for the outer array; the
    // six nulls take none. Creating the outer entity before its rows would break this.
    EXPECT_EQ(nested->serial, serial + 2);
    EXPECT_EQ(CORE::entity_to_text(*nested), "{{null,null,null},{null,null,null}}");
    // Products beyond the cap are refused in 64 bits.
    EXPECT_EQ(CORE::capped_extent_product({100000, 100000}), -1);
    // The full product of these three does not fit in 64 bits either, so the limit has to be
    // applied while multiplying and not to the finished result.
    EXPECT_EQ(CORE::capped_extent_product({2147483647, 2147483647, 2147483647}), -1);
    // The zero at the end does not rescue the request: the first two extents already give 2^40, so
    // it is refused although the full product would be 0.
    EXPECT_EQ(CORE::make_nested_null_array(f, {1 << 20, 1 << 20, 0}), nullptr);
    // The limit itself is still allowed: 2048 * 2048 = 4194304. One more column, 2048 * 2049 =
    // 4196352, is refused on the next line.
    EXPECT_EQ(CORE::capped_extent_product({2048, 2048}), CORE::max_script_array_elements);
    EXPECT_EQ(CORE::capped_extent_product({2048, 2049}), -1);
    // An array with a zero extent is a valid, empty one, so 0 must stay distinct from the -1 that
    // means refused.
    EXPECT_EQ(CORE::capped_extent_product({7, 0, 3}), 0);
}

}  // namespace
