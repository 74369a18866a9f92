#include "interpreter/statements.h"

#include <gtest/gtest.h>

#include "core/array.h"
#include "core/gc.h"
#include "core/util.h"
#include "interpreter/expressions.h"
#include "support/script_run.h"

namespace {

using TESTSUPPORT::error_line;
using TESTSUPPORT::ScriptRun;

// Binds through CORE::assign_entity and returns what it printed.
std::string assign(ScriptRun& run, const std::string& target, Entity* value, bool& bound) {
    testing::internal::CaptureStdout();
    bound = CORE::assign_entity(run.frame(), target, value);
    return testing::internal::GetCapturedStdout();
}

Entity* make_mesh(ScriptRun& run) {
    run.cache().meshes.push_back(MSH::init({0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, 2}, 3, 3));
    return CORE::make_entity(run.frame(), ET::MSH, &run.cache().meshes.back());
}

Entity* make_shape(ScriptRun& run) {
    run.cache().shapes.emplace_back();
    return CORE::make_entity(run.frame(), ET::SHP, &run.cache().shapes.back());
}

Entity* make_array(ScriptRun& run, const std::vector<Entity*>& items) {
    return CORE::make_entity(run.frame(), ET::ARY, CORE::make_generic_array(run.frame(), items));
}

struct PrefixCase {
    const char* target;
    const char* value;  // kind of value: "I" INT, "D" DBL, "L" LNG, "S" STR, "M" mesh, "2" shape,
                        // "AM" array of meshes, "AS" array of shapes, "AI" array of ints, "0" null
    bool accepted;
};

class TypePrefixTest : public ::testing::TestWithParam<PrefixCase> {};

TEST_P(TypePrefixTest, AcceptsOrRefuses) {
    ScriptRun run;
    DTS* f = run.frame();
    const std::string kind = GetParam().value;
    Entity* value = nullptr;
    if (kind == "I") value = CORE::make_int_entity(f, 2);
    if (kind == "D") value = CORE::make_double_entity(f, 2.5);
    if (kind == "L") value = CORE::make_long_entity(f, 2);
    if (kind == "S") value = CORE::make_string_entity(f, "s");
    if (kind == "M") value = make_mesh(run);
    if (kind == "2") value = make_shape(run);
    if (kind == "AM") value = make_array(run, {make_mesh(run), make_mesh(run)});
    if (kind == "AS") value = make_array(run, {make_shape(run)});
    if (kind == "AI") value = make_array(run, {CORE::make_int_entity(f, 1)});
    bool bound = false;
    const std::string printed = assign(run, GetParam().target, value, bound);
    EXPECT_EQ(bound, GetParam().accepted) << GetParam().target << " <- " << kind << "\n" << printed;
    EXPECT_EQ(printed.empty(), GetParam().accepted) << printed;
    const std::string name =
        UTIL::trim(std::string(GetParam().target).substr(std::string(GetParam().target).find_first_of(" :") + 1));
    EXPECT_EQ(run.bound(name), GetParam().accepted) << name;
}

INSTANTIATE_TEST_SUITE_P(
    Prefixes, TypePrefixTest,
    ::testing::Values(PrefixCase{"I x", "I", true}, PrefixCase{"I x", "D", false}, PrefixCase{"I:x", "I", true},
                      PrefixCase{"I:x", "L", false}, PrefixCase{"D x", "I", true}, PrefixCase{"D x", "L", true},
                      PrefixCase{"L x", "I", true}, PrefixCase{"L x", "D", false}, PrefixCase{"S x", "S", true},
                      PrefixCase{"S x", "0", false}, PrefixCase{"Q x", "I", false}, PrefixCase{"3D x", "M", true},
                      PrefixCase{"G3 x", "M", true}, PrefixCase{"2D x", "M", false}, PrefixCase{"G2 x", "2", true},
                      PrefixCase{"[] x", "AI", true}, PrefixCase{"[] x", "I", false}, PrefixCase{"XY x", "I", false},
                      PrefixCase{"I[] x", "AI", true}, PrefixCase{"D[] x", "AI", true},
                      PrefixCase{"S[] x", "AI", false}, PrefixCase{"A[] x", "AI", false},
                      PrefixCase{"I[] x", "D", true},  // not an array: accepted without a check
                      PrefixCase{"3D[] a", "M", true}, PrefixCase{"3D[] a", "AM", true},
                      PrefixCase{"3D[] a", "AS", false}, PrefixCase{"G2[] a", "AS", true},
                      PrefixCase{"XY[] a", "AM", false}, PrefixCase{"INT x", "D", true}));

TEST(TypedAssignment, RefusalMessageNamesTargetAndValueType) {
    ScriptRun run;
    bool bound = true;
    EXPECT_EQ(assign(run, "I x", CORE::make_double_entity(run.frame(), 2.5), bound),
              error_line("INVALID TYPED-ASSIGNMENT -> INCOMPATIBLE ENTITY-TYPES : [LHS:\"I x\" = RHS:D] -> "
                         "ASSIGNMENT OPERATION DISCARDED!"));
    EXPECT_FALSE(bound);
    EXPECT_EQ(assign(run, "3D:m", nullptr, bound),
              error_line("INVALID TYPED-ASSIGNMENT -> INCOMPATIBLE ENTITY-TYPES : [LHS:\"3D:m\" = RHS:?] -> "
                         "ASSIGNMENT OPERATION DISCARDED!"));
    EXPECT_EQ(run.text("x"), "unbound");
}

TEST(Assignment, ParametersAreImmutableAlsoWithAPrefix) {
    ScriptRun run("INT w = 5; w = 6; D w = 7; S w = 8; v = w");
    const std::string message =
        error_line("CANNOT ALTER THE VALUE OF AN IMMUTABLE PARAMETER : 'w' -> ASSIGNMENT OPERATION DISCARDED!");
    EXPECT_EQ(run.output(), message + message + message);
    EXPECT_EQ(run.text("v"), "5");
    EXPECT_FALSE(run.bound("w"));
}

TEST(Assignment, BindsTheSameEntityAndRebindsInPlace) {
    ScriptRun run("a = \"text\"; b = a; a = 3; n = nothing");
    Entity* b = run.variable("b");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(run.text("b"), "\"text\"");
    EXPECT_EQ(run.text("a"), "3");
    EXPECT_EQ(run.text("n"), "null");  // a null value is bound
    ScriptRun alias("a = \"text\"; b = a");
    EXPECT_EQ(alias.variable("a"), alias.variable("b"));
    EXPECT_EQ(alias.frame()->variables.size(), 2u);
}

TEST(Assignment, InAChildFrameShadowsTheCallersVariable) {
    ScriptRun run("x = 1");
    DTS child;
    child.parent = run.frame();
    child.watermark = entity_serial_counter;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(CORE::assign_entity(&child, "x", CORE::make_int_entity(&child, 2)));
    Entity* seen = CORE::evaluate_expression(&child, "x");
    testing::internal::GetCapturedStdout();
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(CORE::entity_to_text(*seen), "2");
    EXPECT_EQ(run.text("x"), "1");
    DTS::destroy(&child);
}

TEST(Assignment, TargetsThatAreNoNamesAreRefused) {
    struct Case {
        const char* script;
        std::string printed;
    };
    const Case cases[] = {
        {"n = 4; n.k = 1",
         error_line("INVALID TARGET ENTITY-TYPE FOR MAP-ACCESSOR : 'n.k' : INT -> ASSIGNMENT OPERATION DISCARDED!")},
        {"z = nothing; z.k = 1", error_line("NULLITY IN SYMBOL-ACCESS FOR EXPRESSION-TOKEN : 'nothing'") +
                                     error_line("INVALID TARGET ENTITY-TYPE FOR MAP-ACCESSOR : 'z.k' : null -> "
                                                "ASSIGNMENT OPERATION DISCARDED!")},
    };
    for (const Case& c : cases) {
        ScriptRun run(c.script);
        EXPECT_EQ(run.output(), c.printed) << c.script;
    }
    ScriptRun run;
    bool bound = true;
    // Written with blanks, "(1 + 2)" has a blank third character and so reads as
    // the two-character type prefix "(1", which never matches.
    EXPECT_EQ(assign(run, "(1 + 2)", CORE::make_int_entity(run.frame(), 3), bound),
              error_line("INVALID TYPED-ASSIGNMENT -> INCOMPATIBLE ENTITY-TYPES : [LHS:\"(1 + 2)\" = RHS:I] -> "
                         "ASSIGNMENT OPERATION DISCARDED!"));
    for (const char* target : {"(1+2)", "a+b", "m.k.", "3x.y"}) {
        EXPECT_EQ(assign(run, target, CORE::make_int_entity(run.frame(), 3), bound),
                  error_line("ASSIGN-LHS-EXPRESSION MUST BE EITHER A SYMBOLIC-NAME OR AN INDEXED-ACCESSOR OR A "
                             "MAP-ELEMENT -> ASSIGNMENT OPERATION DISCARDED!"))
            << target;
        EXPECT_FALSE(bound);
    }
}

TEST(Assignment, MapEntriesAreNeverAddedByAssignment) {
    ScriptRun run;
    run.cache().maps.emplace_back();
    MAP& map = run.cache().maps.back();
    MAP::append_entry(map.entries, "k", CORE::make_int_entity(run.frame(), 1));
    DTS::add_variable(run.frame(), "m", CORE::make_entity(run.frame(), ET::MAP, &map));
    bool bound = true;
    const std::string printed = assign(run, "m.size", CORE::make_int_entity(run.frame(), 2), bound);
    EXPECT_FALSE(bound);
    EXPECT_NE(printed.find(error_line("UNABLE TO RESOLVE MAP-ELEMENT ACCESSOR : 'm.size' -> ASSIGNMENT OPERATION "
                                      "DISCARDED!")),
              std::string::npos)
        << printed;
    ASSERT_EQ(map.entries.size(), 1u);
    EXPECT_EQ(map.entries[0].key, "k");

    // A chain of members is traced and evaluated up to its last member.
    const std::string chain = assign(run, "m.inner.key", CORE::make_int_entity(run.frame(), 3), bound);
    EXPECT_EQ(chain.rfind("ASSOCIATIVE_MAP_ACCESSOR_CHAIN_DETECTED\n", 0), 0u) << chain;
    EXPECT_FALSE(bound);
    EXPECT_EQ(map.entries.size(), 1u);
}

TEST(Statements, ReturnDoesNotStopAndTheLaterReturnWins) {
    ScriptRun run("return 1; x = 2; return x + nothing; return \"last\"; y = 3");
    EXPECT_EQ(run.result_text(), "\"last\"");
    EXPECT_EQ(run.text("y"), "3");
}

TEST(Statements, KindsThatDoNotRunCollectNothing) {
    ScriptRun run;
    Entity* loose = CORE::make_int_entity(run.frame(), 9);  // reached by nothing
    const std::size_t before = run.cache().entities.size();
    for (std::uint32_t kind : {3u, 6u, 7u}) {
        Operation op;
        op.kind = static_cast<decltype(op.kind)>(kind);
        op.source = "INT n = 3";
        op.expression = "n";
        EXPECT_FALSE(CORE::execute_operation(op, run.frame()));
    }
    EXPECT_EQ(run.cache().entities.size(), before);
    (void)loose;
    Operation action;
    action.kind = static_cast<decltype(action.kind)>(1);
    action.expression = "1";
    testing::internal::CaptureStdout();
    EXPECT_TRUE(CORE::execute_operation(action, run.frame()));
    testing::internal::GetCapturedStdout();
    EXPECT_LT(run.cache().entities.size(), before);  // the collection after the action released them
}

TEST(TypePrefix, LengthIsFoundByTheSeparator) {
    EXPECT_EQ(CORE::type_prefix_length("I x"), 1u);
    EXPECT_EQ(CORE::type_prefix_length("I:x"), 1u);
    EXPECT_EQ(CORE::type_prefix_length("3D x"), 2u);
    EXPECT_EQ(CORE::type_prefix_length("I[] x"), 3u);
    EXPECT_EQ(CORE::type_prefix_length("3D[]:x"), 4u);
    EXPECT_EQ(CORE::type_prefix_length("x"), 0u);
    EXPECT_EQ(CORE::type_prefix_length("I "), 0u);  // nothing after the separator
    EXPECT_EQ(CORE::type_prefix_length("abcde x"), 0u);
}

TEST(FrameOperations, FindAddDestroy) {
    ScriptRun run;
    DTS* f = run.frame();
    EXPECT_EQ(DTS::find_variable(f, "a"), nullptr);
    DTS::add_variable(f, "a", nullptr);
    DTS::add_variable(f, "a", CORE::make_int_entity(f, 1));
    ASSERT_NE(DTS::find_variable(f, "a"), nullptr);
    EXPECT_EQ(DTS::find_variable(f, "a")->value, nullptr);  // the first of the name
    EXPECT_EQ(DTS::find_variable(f, "A"), nullptr);
    Function g;
    g.name = "g";
    f->functions.push_back(g);
    f->procedures.push_back(g);
    DTS::destroy(f);
    EXPECT_TRUE(f->variables.empty());
    EXPECT_TRUE(f->functions.empty());
    EXPECT_TRUE(f->procedures.empty());
}

TEST(FrameOperations, SetStringElementAddressesRowMajor) {
    ScriptRun run;
    ARY* grid = CORE::make_typesafe_string_array(run.frame(), 6, {2, 3});
    ASSERT_NE(grid, nullptr);
    ARY::set_string_element(*grid, {1, 2}, "last");
    ARY::set_string_element(*grid, {0, 1}, "second");
    const StringBlock* block = ARY::string_block(*grid);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->values[5], "last");
    EXPECT_EQ(block->values[1], "second");
    ARY row = ARY::slice(*grid, 1);
    ARY::set_string_element(row, {0}, "row");
    EXPECT_EQ(block->values[3], "row");
}

}  // namespace
