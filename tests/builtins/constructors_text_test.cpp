// The glyph and text constructors: one character or one text, called or
// bare; the bevelled and rounded names build the plain result; every other
// argument list gets the forms report alone.

#include "builtins/constructors/constructors.h"
#include "builtins/constructors_support.h"
#include "primitives/mesh_checks.h"
#include "shapes/extrusions.h"
#include "shapes/text_2d.h"

namespace {

using CTOR_TEST::console_lines;
using CTOR_TEST::error_line;

// Runs the same names through both entries, call() with arguments and bare() without, and reads
// results through typed views. The expected values come from the free functions below, which use
// the generators directly, so a difference points to the dispatch.
class TextConstructors : public CTOR_TEST::Frame {
protected:
    Entity* C(std::int64_t code) { return CORE::make_char_entity(&root, code); }
    // The output is captured in any case; without a list it is dropped and stays out of the test
    // log.
    Entity* call(const std::string& name, const std::vector<Entity*>& args, std::vector<std::string>* lines = nullptr) {
        Entity* result = nullptr;
        const auto printed = console_lines([&] { result = PRIM::instantiate_parametric_primitive(&root, name, args); });
        if (lines != nullptr) *lines = printed;
        return result;
    }
    Entity* bare(const std::string& word) { return PRIM::invoke_zero_argument_builtin(&root, word); }
    // This cast and the next are unchecked: the entity must be non-null and of the matching kind,
    // so assert that before calling them.
    static const SHP& shape_of(const Entity* e) { return *static_cast<const SHP*>(e->value); }
    static const MSH& mesh_of(const Entity* e) { return *static_cast<const MSH*>(e->value); }
};

// A character literal such as 'g' is promoted to an integer and selects this overload; texts are
// passed as std::string and select the next one.
SHP outline_of(std::int32_t code) {
    SHP s;
    PRIM::make_character_2d(s, code);
    return s;
}
SHP outline_of(const std::string& text) {
    SHP s;
    PRIM::make_text_2d(s, text);
    return s;
}
// The expected glyph solid is the flat outline extruded to a thickness of 0.25, centred on z = 0.
MSH solid_of(std::int32_t code) {
    MSH m;
    GC::ExtrusionZ(m, outline_of(code), -0.125, 0.125);
    return m;
}
MSH solid_of(const std::string& text) {
    MSH m;
    PRIM::make_text_3d(m, text);
    return m;
}

void expect_same(const SHP& a, const SHP& b, const std::string& what) {
    EXPECT_EQ(a.V, b.V) << what;
    EXPECT_EQ(a.I, b.I) << what;
    EXPECT_EQ(a.G, b.G) << what;
    EXPECT_EQ(a.closed, b.closed) << what;
    EXPECT_EQ(a.convex, b.convex) << what;
}
// The first mesh must be the constructed one: its convex flag is compared with 0, not with that of
// the second mesh.
void expect_same(const MSH& a, const MSH& b, const std::string& what) {
    EXPECT_EQ(a.V, b.V) << what;
    EXPECT_EQ(a.I, b.I) << what;
    EXPECT_EQ(a.G, b.G) << what;
    EXPECT_EQ(a.convex, 0) << what;
}

TEST_F(TextConstructors, EveryNameBuildsThePlainGlyphOrText) {
    // The expected value has no prefix in any round, so the bevelled and rounded names must match
    // the plain result exactly.
    for (const std::string prefix : {"", "B-", "R-"}) {
        std::vector<std::string> lines;
        Entity* g = call(prefix + "CHARACTER-2D", {C('g')}, &lines);
        ASSERT_NE(g, nullptr) << prefix;
        EXPECT_TRUE(lines.empty());
        expect_same(shape_of(g), outline_of('g'), prefix + "CHARACTER-2D");

        // The text's backslash escapes are resolved first.
        Entity* t = call(prefix + "TEXT-2D", {S("A\\nB\\tC")}, &lines);
        ASSERT_NE(t, nullptr) << prefix;
        expect_same(shape_of(t), outline_of(std::string("A\nB\tC")), prefix + "TEXT-2D");

        Entity* q = call(prefix + "CHARACTER-3D", {C('"')}, &lines);
        ASSERT_NE(q, nullptr) << prefix;
        // The cast in mesh_of relies on this check.
        ASSERT_EQ(q->type, ET::MSH);
        expect_same(mesh_of(q), solid_of('"'), prefix + "CHARACTER-3D");

        // The C++ literal stands for K and two backslashes. The expected solid is made from that
        // same text, whereas the TEXT-2D case above hands its helper a real newline and tab.
        Entity* k = call(prefix + "TEXT-3D", {S("K\\\\")}, &lines);
        ASSERT_NE(k, nullptr) << prefix;
        expect_same(mesh_of(k), solid_of(std::string("K\\\\")), prefix + "TEXT-3D");
        EXPECT_EQ(MESH_CHECKS::closed_manifold_problem(mesh_of(k)), "");
    }
    // An array argument is spread into its element.
    Entity* spread = call("TEXT-3D", {generic_array({S("HI")})});
    ASSERT_NE(spread, nullptr);
    expect_same(mesh_of(spread), solid_of(std::string("HI")), "spread");
}

TEST_F(TextConstructors, OtherArgumentListsGetTheFormsReportAlone) {
    struct Refused {
        std::string name;
        std::vector<Entity*> args;
        std::string expected;  // the forms report's EXPECTED part
        std::string supplied;  // its SUPPLIED part (argument type letters)
    };
    // The kinds are not converted into each other: the integer 65 is no character although it is
    // the code of A, and a single character is no text. A null argument is listed as "null".
    const std::vector<Refused> refused = {
        {"CHARACTER-2D", {S("A")}, "(1 CHR)", "(S)"},
        {"CHARACTER-3D", {I(65)}, "(1 CHR)", "(I)"},
        {"B-CHARACTER-3D", {C('A'), C('B')}, "(1 CHR)", "(C,C)"},
        {"TEXT-2D", {C('A')}, "(1 STR)", "(C)"},
        {"R-TEXT-3D", {}, "(1 STR)", "()"},
        {"TEXT-3D", {nullptr}, "(1 STR)", "(null)"},
    };
    for (const Refused& r : refused) {
        std::vector<std::string> lines;
        EXPECT_EQ(call(r.name, r.args, &lines), nullptr) << r.name;
        ASSERT_EQ(lines.size(), 2u) << r.name;
        // The comparison stops after the supplied types, since the call text that follows varies
        // with the arguments.
        const std::string head = "%    > ERROR : [ INVALID-ARGUMENTS TO " + r.name +
                                 " FUNCTION INVOCATION -> EXPECTED: " + r.expected + " -> SUPPLIED: " + r.supplied;
        EXPECT_EQ(lines[0].rfind(head, 0), 0u) << lines[0];
        EXPECT_EQ(lines[1], error_line("FAILED TO INSTANTIATE PARAMETRIC-PRIMITIVE " + r.name + " -> NULL-RETURN"));
    }
}

TEST_F(TextConstructors, NothingToDrawIsAnEmptyPrimitive) {
    struct Empty {
        std::string name;
        std::vector<Entity*> args;
        std::string first_line;  // "" when the glyph message is not printed
    };
    // A text of blanks counts as empty once its escape is resolved to a tab. Code 200 is 0xC8, the
    // byte quoted in the message; that glyph prints a line of its own before the usual reports.
    const std::vector<Empty> empties = {
        {"CHARACTER-3D", {C(' ')}, ""},
        {"TEXT-3D", {S("")}, ""},
        {"TEXT-2D", {S(" \\t ")}, ""},
        {"CHARACTER-2D", {C(200)}, "SYMBOLIC-CHARACTER-GENERATOR UNIMPLEMENTED : '\xc8'"},
    };
    for (const Empty& e : empties) {
        std::vector<std::string> lines;
        EXPECT_EQ(call(e.name, e.args, &lines), nullptr) << e.name;
        // Index of the empty-primitive report: 0 as a rule, giving two lines in all, and 1 after a
        // glyph message, giving three.
        const std::size_t at = e.first_line.empty() ? 0 : 1;
        ASSERT_EQ(lines.size(), at + 2) << e.name;
        if (at == 1) {
            EXPECT_EQ(lines[0], e.first_line);
        }
        EXPECT_EQ(lines[at].rfind("%    > ERROR : [ EMPTY-PRIMITIVE FOR " + e.name + " POST-INVOCATION", 0), 0u)
            << lines[at];
        EXPECT_EQ(lines[at + 1],
                  error_line("FAILED TO INSTANTIATE PARAMETRIC-PRIMITIVE " + e.name + " -> NULL-RETURN"));
    }
}

TEST_F(TextConstructors, BareNamesDrawTheLetterAAndTheTextKeth) {
    for (const std::string prefix : {"", "B-", "R-"}) {
        Entity* a = bare(prefix + "CHARACTER-2D");
        ASSERT_NE(a, nullptr) << prefix;
        expect_same(shape_of(a), outline_of('A'), prefix + "CHARACTER-2D");
        Entity* keth = bare(prefix + "TEXT-2D");
        ASSERT_NE(keth, nullptr) << prefix;
        expect_same(shape_of(keth), outline_of(std::string("KETH")), prefix + "TEXT-2D");
        Entity* solid_a = bare(prefix + "CHARACTER-3D");
        ASSERT_NE(solid_a, nullptr) << prefix;
        expect_same(mesh_of(solid_a), solid_of('A'), prefix + "CHARACTER-3D");
        // Exact equality is possible because 0.125 is a power of two and has an exact double.
        EXPECT_EQ(MESH_CHECKS::span(mesh_of(solid_a), 2), (std::pair<double, double>{-0.125, 0.125}));
        Entity* solid_keth = bare(prefix + "TEXT-3D");
        ASSERT_NE(solid_keth, nullptr) << prefix;
        expect_same(mesh_of(solid_keth), solid_of(std::string("KETH")), prefix + "TEXT-3D");
    }
}

}  // namespace
