/*
 * Checks how a script's parameter definitions become a ParameterSet. init_parameter_set splits the
 * script, skips statements that define no parameter and adds one Parameter for each of the others.
 * A Parameter holds indexes into the set's values, and those entities point to records in typed
 * stores such as int_store, so everything stays valid just as long as the set does.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/entity.h"
#include "core/parameter.h"
#include "frontend/parameter_values.h"

namespace {

// A set built from a script, with stdout captured (bad tokens print error lines).
struct BuiltSet {
    ParameterSet set;
    std::string output;

    // Capturing ends inside the constructor, so tests can look at the output later and may build
    // several sets in turn.
    explicit BuiltSet(const std::string& script) {
        testing::internal::CaptureStdout();
        PARSE::init_parameter_set(set, script);
        output = testing::internal::GetCapturedStdout();
    }
    // A wrong index throws through at() instead of reading past the end; a negative one becomes a
    // huge size_t and throws as well.
    const Entity& value(std::int32_t index) const { return set.values.at(static_cast<std::size_t>(index)); }
};

TEST(ParameterSetBuild, EqualsFormInt) {
    // The plain assignment and the return are skipped, so "int m" is the second parameter although
    // it is the third statement. The type word may be in lower case.
    BuiltSet b("INT n = 5; x = 1; int m = -7; return x");
    ASSERT_EQ(b.set.parameters.size(), 2u);
    const Parameter& p = b.set.parameters[0];
    EXPECT_EQ(p.source, "INT n = 5");
    EXPECT_EQ(p.type, ET::INT);
    EXPECT_EQ(p.name, "n");
    ASSERT_EQ(b.set.values.size(), 8u);  // four entities per parameter
    const Entity& v = b.value(p.value_index);
    const Entity& copy = b.value(p.value_copy_index);
    EXPECT_EQ(v.type, ET::INT);
    EXPECT_EQ(int_value(&v)->value, 5);
    EXPECT_EQ(int_value(&copy)->value, 5);
    // The value and its copy must not share a record, or a change to one would show up in the
    // other.
    EXPECT_NE(v.value, copy.value);  // independent records
    EXPECT_EQ(v.is_mutable, 0);
    EXPECT_EQ(v.depth, -1);
    // Serials grow in order of creation: the value is made before its copy.
    EXPECT_LT(v.serial, copy.serial);
    // The two item entities exist even when the definition gives no items. Their indexes can be
    // used without a check, but the type has to be tested before reading a value.
    EXPECT_EQ(b.value(p.item1_index).type, ET::UNDEFINED);
    EXPECT_EQ(b.value(p.item2_index).type, ET::UNDEFINED);
    EXPECT_EQ(b.value(p.item1_index).is_mutable, 1);
    EXPECT_TRUE(p.text1.empty() && p.text2.empty() && p.text3.empty());
    EXPECT_EQ(int_value(&b.value(b.set.parameters[1].value_index))->value, -7);
    EXPECT_EQ(b.set.parameters[1].name, "m");
    EXPECT_EQ(b.output, "");
}

// The six-item list fills the value, both items and the three texts, in that order. The two extra
// numbers count just as a pair: "DBL e(2.5, 0.5)" keeps its value, but item 1 stays UNDEFINED
// because the third entry is absent.
TEST(ParameterSetBuild, ParenthesesFormWithItemsAndTexts) {
    BuiltSet b("DBL d(2.5, 0.5, 10.0, 'Size', 'mm', 'Width of the part'); DBL e(2.5, 0.5); INT x(5)");
    ASSERT_EQ(b.set.parameters.size(), 3u);
    const Parameter& d = b.set.parameters[0];
    EXPECT_EQ(d.name, "d");
    EXPECT_DOUBLE_EQ(double_value(&b.value(d.value_index))->value, 2.5);
    EXPECT_DOUBLE_EQ(double_value(&b.value(d.item1_index))->value, 0.5);
    EXPECT_DOUBLE_EQ(double_value(&b.value(d.item2_index))->value, 10.0);
    EXPECT_EQ(d.text1, "Size");
    EXPECT_EQ(d.text2, "mm");
    EXPECT_EQ(d.text3, "Width of the part");
    const Parameter& e = b.set.parameters[1];
    EXPECT_DOUBLE_EQ(double_value(&b.value(e.value_index))->value, 2.5);
    EXPECT_EQ(b.value(e.item1_index).type, ET::UNDEFINED);
    EXPECT_EQ(b.value(e.item2_index).type, ET::UNDEFINED);
    const Parameter& x = b.set.parameters[2];
    EXPECT_EQ(int_value(&b.value(x.value_index))->value, 5);
    EXPECT_EQ(b.value(x.item1_index).type, ET::UNDEFINED);
}

// A backslash in a CHR is dropped and the next character taken as it is, so '\t' gives the letter
// t. A BLN list has no numeric items: its second and third entries go to text1 and text3, and
// text2 stays empty. The '=' inside the quotes of q does not disturb the split.
TEST(ParameterSetBuild, TextTypes) {
    BuiltSet b(
        "CHR c = 'x'; CHR t = '\\t'; BLN b(T, 'Label', 'Hint'); STR s = \"say \\\"hi\\\"\"; STR e = \"\"; "
        "STR q = \"a=b\"; BLN f = FALSE");
    ASSERT_EQ(b.set.parameters.size(), 7u);
    EXPECT_EQ(char_value(&b.value(b.set.parameters[0].value_index))->value, 'x');
    EXPECT_EQ(char_value(&b.value(b.set.parameters[1].value_index))->value, 't');
    const Parameter& flag = b.set.parameters[2];
    EXPECT_EQ(bool_value(&b.value(flag.value_index))->value, 1);
    EXPECT_EQ(flag.text1, "Label");
    EXPECT_EQ(flag.text2, "");
    EXPECT_EQ(flag.text3, "Hint");
    EXPECT_EQ(b.value(flag.item1_index).type, ET::UNDEFINED);
    EXPECT_EQ(string_value(&b.value(b.set.parameters[3].value_index))->value, "say \"hi\"");
    EXPECT_EQ(string_value(&b.value(b.set.parameters[4].value_index))->value, "");
    EXPECT_EQ(string_value(&b.value(b.set.parameters[5].value_index))->value, "a=b");
    EXPECT_EQ(bool_value(&b.value(b.set.parameters[6].value_index))->value, 0);
    // Each STR parameter stores its text twice, once for the value and once for the copy: 3 * 2 =
    // 6.
    EXPECT_EQ(b.set.string_store.size(), 6u);  // value and copy of three STR parameters
}

// A script of one definition alone is turned into a RETURN by the splitter.
TEST(ParameterSetBuild, BooleanWords) {
    for (const char* word : {"true", "T", "1"}) {
        // The '=' exempts a lone statement from the added return, so no second statement is needed
        // here.
        BuiltSet b(std::string("BLN b = ") + word);
        EXPECT_EQ(bool_value(&b.value(b.set.parameters.at(0).value_index))->value, 1) << word;
    }
    for (const char* word : {"FALSE", "F", "0"}) {
        BuiltSet b(std::string("BLN b = ") + word);
        EXPECT_EQ(bool_value(&b.value(b.set.parameters.at(0).value_index))->value, 0) << word;
    }
}

// A bad token does not drop the parameter. It still gets its four entities, with an UNDEFINED
// value, so the indexes of later parameters hold.
TEST(ParameterSetBuild, UnusableTokensGiveNullAfterAnErrorLine) {
    const std::pair<std::string, std::string> cases[] = {
        {"CHR c = x", "'x'"}, {"INT big(99999999999)", "'99999999999'"}, {"DBL d(abc, 1, 2)", "'abc'"},
        {"INT n()", "''"},    {"MSH m = cube(1)", "'cube(1)'"},
    };
    for (const auto& [script, token] : cases) {
        // The extra statement matters for the parenthesised cases: alone, "INT n()" would get a
        // return in front and no longer be a definition.
        BuiltSet b(script + "; return 1");
        ASSERT_EQ(b.set.parameters.size(), 1u) << script;
        EXPECT_EQ(b.value(b.set.parameters[0].value_index).type, ET::UNDEFINED) << script;
        EXPECT_EQ(b.set.values.size(), 4u);
        const std::string line = "%    > ERROR : [ INVALID PARAMETER-DEFINITION VALUE-TOKEN : " + token + " ]\n";
        // The line is searched for, not compared with the whole output, so other printed lines do
        // not fail the test.
        EXPECT_NE(b.output.find(line), std::string::npos) << script << "\n" << b.output;
    }
}

// A function definition also starts with a type word but must not become a parameter. The source
// is kept unchanged even when nothing in it is used.
TEST(ParameterSetBuild, SourceKeptAndNonDefinitionsSkipped) {
    const std::string script = "x = 1; INT f(INT a) { RETURN a; }; return x";
    BuiltSet b(script);
    EXPECT_EQ(b.set.source, script);
    EXPECT_TRUE(b.set.parameters.empty());
}

TEST(ParameterSetLifecycle, StoresTheTextAndReleasesEverything) {
    ParameterSet set;
    PARSE::init_parameter_set(set, "INT n = 5;");
    EXPECT_EQ(set.source, "INT n = 5;");
    set.int_store.push_back(INT{5, 0});
    // The entity holds the address of the record just stored, so the int store must keep its
    // elements in place as well.
    set.values.push_back(Entity{ET::INT, &set.int_store.back(), 0, 0, -1, 0});
    Entity* first = &set.values.front();
    // A thousand additions would force a std::vector to reallocate; the container has to leave
    // existing elements where they are.
    for (int i = 0; i < 1000; ++i) {
        set.values.push_back(Entity{});  // growth never moves an entity
    }
    EXPECT_EQ(&set.values.front(), first);

    Parameter p;
    // Text left from earlier use has to be cleared, as init_parameter may be given a record that
    // is not fresh.
    p.text2 = "left over";
    PARSE::init_parameter(p, set, "INT n = 5");
    EXPECT_EQ(p.source, "INT n = 5");
    EXPECT_TRUE(p.text2.empty());

    // After this the pointer first dangles, and the indexes in p refer to entities that no longer
    // exist.
    ParameterSet::destroy(set);
    EXPECT_TRUE(set.source.empty());
    EXPECT_TRUE(set.values.empty());
    EXPECT_TRUE(set.int_store.empty());
    EXPECT_TRUE(set.parameters.empty());
}

}  // namespace
