// Parsing of user function definitions and their registration in a frame.
#include <gtest/gtest.h>

#include "core/dts.h"
#include "frontend/function_definitions.h"

namespace {

// Starts from a default Function, has init_from_definition fill it and returns it by value. It
// asserts nothing itself, so the malformed texts further down can pass through it too.
Function parsed(const std::string& text) {
    Function f;
    PARSE::init_from_definition(f, text);
    return f;
}

TEST(FunctionDefinition, BoundedProcedure) {
    // One parameter with both bounds fills every field: the name without its type or bound list,
    // one type, and a lower and an upper entry in bound_flags and bounds.
    const Function f = parsed("DBL half(DBL x[0, 100]) { RETURN x / 2; }");
    EXPECT_EQ(f.return_type, ET::DBL);
    EXPECT_EQ(f.name, "half");
    EXPECT_EQ(f.parameter_count, 1);
    EXPECT_EQ(f.parameter_types, std::vector<ET>{ET::DBL});
    EXPECT_EQ(f.parameter_names, std::vector<std::string>{"x"});
    EXPECT_EQ(f.bound_flags, (std::vector<bool>{true, true}));
    // This counts bounds, not parameters: the single x has a lower and an upper bound, which makes
    // 2.
    EXPECT_EQ(f.bound_count, 2);
    EXPECT_EQ(f.bounds, (std::vector<double>{0.0, 100.0}));
    EXPECT_EQ(f.statements.size(), 1u);
    ASSERT_EQ(f.body.size(), 1u);
    EXPECT_EQ(f.body[0].kind, StatementKind::RETURN);
}

// The word before the name decides the return type, and without one it stays UNDEFINED. A
// definition without parentheses has zero parameters. The leading dot belongs to the name, and a
// blank after it is dropped, so ". grow" is stored as ".grow".
TEST(FunctionDefinition, NamesAndReturnTypes) {
    const struct {
        const char* text;
        const char* name;
        ET return_type;
        std::int32_t parameters;
    } cases[] = {
        {"five { RETURN 5; }", "five", ET::UNDEFINED, 0},
        {"MSH .lift(MSH m, DBL h) { RETURN m; }", ".lift", ET::MSH, 2},
        {"MSH . grow(MSH m) { RETURN m; }", ".grow", ET::MSH, 1},
        {"3D box { RETURN cube; }", "box", ET::MSH, 0},
        {"mesh box { RETURN cube; }", "box", ET::UNDEFINED, 0},  // return types match exactly only
        {"INT sum(a, b) { RETURN a + b; }", "sum", ET::INT, 2},
    };
    for (const auto& c : cases) {
        const Function f = parsed(c.text);
        EXPECT_EQ(f.name, c.name) << c.text;
        EXPECT_EQ(f.return_type, c.return_type) << c.text;
        EXPECT_EQ(f.parameter_count, c.parameters) << c.text;
    }
    // Untyped parameters still get an UNDEFINED entry, which keeps parameter_types and
    // parameter_names aligned by index.
    EXPECT_EQ(parsed("INT sum(a, b) { RETURN a + b; }").parameter_types,
              (std::vector<ET>{ET::UNDEFINED, ET::UNDEFINED}));
}

// Parameter types are matched more loosely than return types: INTEGER falls back to INT. What the
// word suggests does not decide the outcome, as MESH gives MAP and SHAPE gives STR. Case counts,
// so "int" stays UNDEFINED.
TEST(FunctionDefinition, ParameterTypeWordsExactlyThenByPrefix) {
    const struct {
        const char* word;
        ET type;
    } cases[] = {{"INT", ET::INT},    {"INTEGER", ET::INT},   {"BOOL", ET::BLN}, {"MESH", ET::MAP},
                 {"SHAPE", ET::STR},  {"int", ET::UNDEFINED}, {"G2", ET::SHP},   {"ENUM", ET::ENM},
                 {"DOUBLE", ET::DBL}, {"VOID", ET::VOID}};
    for (const auto& c : cases) {
        const Function f = parsed(std::string("f(") + c.word + " v) { RETURN v; }");
        ASSERT_EQ(f.parameter_types.size(), 1u) << c.word;
        EXPECT_EQ(f.parameter_types[0], c.type) << c.word;
        EXPECT_EQ(f.parameter_names[0], "v") << c.word;
    }
    // A colon can separate type and name. The type is not carried over to the next parameter: w
    // stays UNDEFINED although v is INT.
    const Function colon = parsed("f(INT:v, w) { RETURN v; }");
    EXPECT_EQ(colon.parameter_types, (std::vector<ET>{ET::INT, ET::UNDEFINED}));
    EXPECT_EQ(colon.parameter_names, (std::vector<std::string>{"v", "w"}));
}

// Check the flags before reading bounds. With fewer than two items, as in "[, 5]" where the empty
// one is dropped, both flags are false and bounds stays empty. With two items, an unreadable one
// clears its own flag and leaves 0.0 as a placeholder, so "[0, abc]" gives {true, false} and {0.0,
// 0.0}. Leading numbers are enough: "1.2.3" reads as 1.2 and "7L" as 7.
TEST(FunctionDefinition, BoundLists) {
    const struct {
        const char* parameter;
        std::vector<bool> flags;
        std::vector<double> bounds;
    } cases[] = {
        {"DBL x[, 5]", {false, false}, {}},
        {"DBL x[5]", {false, false}, {}},
        {"DBL x[0, abc]", {true, false}, {0.0, 0.0}},
        {"DBL x<-1, +2>", {true, true}, {-1.0, 2.0}},
        {"DBL x(1.2.3, 7L)", {true, true}, {1.2, 7.0}},
        {"DBL x[., 1]", {false, true}, {0.0, 1.0}},
    };
    for (const auto& c : cases) {
        const Function f = parsed(std::string("DBL f(") + c.parameter + ") { RETURN x; }");
        EXPECT_EQ(f.bound_flags, c.flags) << c.parameter;
        EXPECT_EQ(f.bounds, c.bounds) << c.parameter;
        EXPECT_EQ(f.parameter_names, std::vector<std::string>{"x"}) << c.parameter;
    }
}

// Commas inside square or angle brackets do not separate parameters, empty items vanish, and a '$'
// in the text comes back as a comma, so "c$d" is one item "c,d".
TEST(FunctionDefinition, SplittingHelpers) {
    EXPECT_EQ(PARSE::split_parameter_list("f(INT a[0, 1], DBL b<2, 3>, , c$d)"),
              (std::vector<std::string>{"INT a[0, 1]", "DBL b<2, 3>", "c,d"}));
    EXPECT_TRUE(PARSE::split_parameter_list("f").empty());
    EXPECT_EQ(PARSE::split_bound_list("DBL x[ 1 ,, 2 ]"), (std::vector<std::string>{"1", "2"}));
    // Both delimiters are present but in the wrong order, which gives an empty list just like a
    // text without any.
    EXPECT_TRUE(PARSE::split_bound_list("DBL x]1, 2[").empty());
    // The bound list and the blank before it are cut off first; what follows the type is the name.
    EXPECT_EQ(PARSE::parameter_name_of("DBL x [0, 1]"), "x");
    EXPECT_EQ(PARSE::parameter_name_of("DBL:y"), "y");
    EXPECT_EQ(PARSE::parameter_name_of("z"), "z");
}

// The nested definition is written second but comes first in the body, so inner is defined before
// RETURN inner(a) runs. The other statements keep their order.
TEST(FunctionDefinition, BodyPutsNestedDefinitionsFirst) {
    const Function f = parsed("INT outer(INT x) { a = 1; INT inner(INT y) { RETURN y; }; RETURN inner(a); }");
    ASSERT_EQ(f.body.size(), 3u);
    EXPECT_EQ(f.body[0].kind, StatementKind::FUNCTION_DEFINITION);
    EXPECT_EQ(f.body[0].source, "INT inner(INT y) { RETURN y; }");
    EXPECT_EQ(f.body[1].kind, StatementKind::OBJECT_ASSIGNMENT);
    EXPECT_EQ(f.body[2].kind, StatementKind::RETURN);
}

// Whatever the text, the vectors must match parameter_count, with one type and two bound flags per
// parameter, because code that loops up to the count indexes them directly.
TEST(FunctionDefinition, MalformedTextsStillGiveARecord) {
    for (const char* text : {"", "{", "}", "f(", ")(", "DBL\tf(x) { }", "a b c", "f(x[", "{}}{"}) {
        const Function f = parsed(text);
        EXPECT_EQ(f.parameter_types.size(), static_cast<std::size_t>(f.parameter_count)) << text;
        EXPECT_EQ(f.bound_flags.size(), 2 * static_cast<std::size_t>(f.parameter_count)) << text;
    }
}

// A zero-argument function may be defined once per scope and may not have a dotted name. A
// definition with parameters needs more than a bare dot as its name, but may repeat an existing
// signature. The output is compared whole, so the order of the calls fixes the order of the error
// lines.
TEST(FunctionRegistration, ZeroArgumentAndProcedureRules) {
    DTS scope;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(PARSE::define_function(scope, parsed("five { RETURN 5; }")));
    EXPECT_FALSE(PARSE::define_function(scope, parsed("five { RETURN 6; }")));
    EXPECT_FALSE(PARSE::define_function(scope, parsed("MSH .lift { RETURN 1; }")));
    EXPECT_FALSE(PARSE::define_function(scope, parsed(". (INT x) { RETURN 1; }")));
    EXPECT_TRUE(PARSE::define_function(scope, parsed("INT f(INT x) { RETURN 1; }")));
    EXPECT_TRUE(PARSE::define_function(scope, parsed("INT f(INT x) { RETURN 2; }")));  // overloads may repeat
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "%    > ERROR : [ REDEFINITION OF ZERO-ARGUMENT USER-FUNCTION : five -> INVALID ]\n"
              "%    > ERROR : [ ATTEMPTING TO DEFINE ZERO-ARGUMENT POST-FIX-DOT-NOTATION OPERATION : '.' -> INVALID ]\n"
              "%    > ERROR : [ ATTEMPTING TO DEFINE PROCEDURE WITHOUT A SYMBOLIC-NAME : INVALID ]\n");
    // Only "five" is counted here; the two accepted overloads of f are kept apart from functions
    // and are reached through count_procedures.
    EXPECT_EQ(scope.functions.size(), 1u);
    EXPECT_EQ(DTS::count_procedures(&scope, "f", true), 2);
    DTS child;
    // The link is a plain pointer, so the parent has to outlive the child. Here scope is declared
    // first and is therefore destroyed last.
    child.parent = &scope;
    EXPECT_TRUE(PARSE::define_function(child, parsed("five { RETURN 7; }")));  // parent's does not count
    EXPECT_TRUE(PARSE::define_function(child, parsed("INT f(DBL x) { RETURN 3; }")));
    // With true the search goes on into the parent: one f from the child plus two from scope make
    // 3. With false it stops at the child and finds 1.
    const std::vector<const Function*> candidates = DTS::collect_procedures(&child, "f", true);
    ASSERT_EQ(candidates.size(), 3u);
    EXPECT_EQ(candidates[0]->parameter_types[0], ET::DBL);  // the child's own first
    EXPECT_EQ(DTS::collect_procedures(&child, "f", false).size(), 1u);
}

}  // namespace
