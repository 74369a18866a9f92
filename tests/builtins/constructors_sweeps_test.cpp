// TOROID, REVOLUTION, P-REVOLUTION and the planar rails called with
// arguments: their report chains, the trace lines of the rails given by a
// point array, the profile colour, and segment counts that build nothing.

#include <functional>
#include <regex>

#include "builtins/constructors/constructors.h"
#include "builtins/constructors_support.h"
#include "primitives/mesh_checks.h"
#include "shapes/shapes_2d.h"

namespace {

using CTOR_TEST::console_lines;
using CTOR_TEST::error_line;

// Pointer texts of shape arguments replaced by "0x?".
std::string masked(const std::string& text) {
    // Addresses change from run to run, so a report can only be compared once they are masked:
    // "TOROID(0x55d0,64.0)" becomes "TOROID(0x?,64.0)". The expression is static and is built
    // once.
    static const std::regex pointer("0x[0-9a-fA-F]+");
    return std::regex_replace(text, pointer, "0x?");
}

// The bars are literal text. The trace line names all three planes whichever rail is called, and
// it is printed without the error frame, so one constant serves a whole group of keywords.
const std::string rail_invoking = "INVOKING : RAIL-XY|XZ|YZ-QUATERNARY-OPERAND-OVERLOAD";
const std::string open_rail_invoking = "INVOKING : O-RAIL-XY|XZ|YZ-QUATERNARY-OPERAND-OVERLOAD";
const std::string rail_invoked = "RAIL-XY|XZ|YZ-INVOKED!";
const std::string open_rail_invoked = "O-RAIL-XY|XZ|YZ-INVOKED!";
const std::string rail_forms = "EXPECTED: (2 SHPs) OR (1 SHP + 2 INTs + 1 ARY)";
const std::string turn_forms = "EXPECTED: (1 SHP) OR (1 SHP + 1 INT)";

// Unlike the helper of the same name in CTOR_TEST, this one returns the line already framed, ready
// to compare with console output.
std::string failed(const std::string& display) {
    return error_line("FAILED TO INSTANTIATE PARAMETRIC-PRIMITIVE " + display + " -> NULL-RETURN");
}

// Makes the profiles and rails that the sweeps take, and offers two ways to run a constructor:
// call() for any outcome and solid() for calls that must succeed.
class SweepConstructors : public CTOR_TEST::Frame {
protected:
    // The store owns the shape and the entity only points at it, so earlier shape entities rely on
    // the store not moving its shapes as more are added. The parameter is a copy, which lets a
    // caller pass a named shape and keep it.
    Entity* shape(SHP s) {
        store.shapes.push_back(std::move(s));
        return CORE::make_entity(&root, ET::SHP, &store.shapes.back());
    }
    // A closed 0.2 x 0.2 profile right of the axis, and an open profile.
    Entity* section() {
        // The box covers x from 0.3 to 0.5, so it stays clear of the axis at x = 0 and a full turn
        // leaves a hole in the middle.
        SHP s;
        PRIM::make_box_2d(s, 0.3, -0.1, 0.2, 0.2);
        return shape(std::move(s));
    }
    // The path starts and ends at x = 0, so turning it closes the surface on the axis: a cylinder
    // of radius 0.5 and height 1. The third argument of init is the closed flag, 0 here and 1 for
    // the closed rail below.
    Entity* open_profile() { return shape(SHP::init({0, -0.5, 0.5, -0.5, 0.5, 0.5, 0, 0.5}, 2, 0, 0)); }
    Entity* closed_rail() { return shape(SHP::init({0, 0, 4, 0, 4, 3, 0, 3}, 2, 1, 0)); }
    // These are the first three corners of the closed rail, without the closing edge.
    Entity* open_rail() { return shape(SHP::init({0, 0, 4, 0, 4, 3}, 2, 0, 0)); }
    // The result is an untyped array of INT entities, a different kind of argument from the typed
    // one that double_array makes.
    Entity* int_array(const std::vector<std::int32_t>& values) {
        std::vector<Entity*> elements;
        for (std::int32_t v : values) elements.push_back(I(v));
        return generic_array(elements);
    }

    // The line list must not be null. It is emptied on each call, so a test can reuse one vector
    // and still see only the last call's output, with pointers masked.
    Entity* call(const std::string& name, const std::vector<Entity*>& args, std::vector<std::string>* lines) {
        Entity* result = nullptr;
        const auto printed = console_lines([&] { result = PRIM::instantiate_parametric_primitive(&root, name, args); });
        lines->clear();
        for (const std::string& line : printed) lines->push_back(masked(line));
        return result;
    }
    // A call that must build a closed, outward solid; its mesh.
    const MSH& solid(const std::string& name, const std::vector<Entity*>& args, std::vector<std::string>* lines) {
        Entity* e = call(name, args, lines);
        // A reference has to be returned even when nothing was built. The empty static mesh serves
        // for that, so the failure is recorded and the rest of the test still runs.
        static const MSH none;
        if (e == nullptr || e->type != ET::MSH) {
            ADD_FAILURE() << name << " built nothing";
            return none;
        }
        const MSH& m = *static_cast<const MSH*>(e->value);
        EXPECT_EQ(MESH_CHECKS::closed_manifold_problem(m), "") << name;
        EXPECT_GT(MESH_CHECKS::signed_volume(m), 0) << name;
        // The sweeps are expected to carry convex flag 0 whatever the profile, even where the
        // solid itself is convex, such as the cylinder from open_profile().
        EXPECT_EQ(m.convex, 0) << name;
        return m;
    }
};

TEST_F(SweepConstructors, TurnReports) {
    // The arguments come from a callable, so each case makes its shapes and numbers in the store
    // right before its own call.
    struct Case {
        std::string name;
        std::function<std::vector<Entity*>()> arguments;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        // TOROID: cardinality and forms for a count; types and forms for a kind.
        {"TOROID",
         [&] { return std::vector<Entity*>{}; },
         {error_line("CARDINALITY-ISSUE RESOLVING TOROID OVERLOAD -> EXPECTED: (1|2) -> SUPPLIED: 0"),
          error_line("INVALID-ARGUMENTS TO TOROID FUNCTION INVOCATION -> " + turn_forms +
                     " -> SUPPLIED: () -> TOROID()"),
          failed("TOROID")}},
        {"TOROID",
         [&] {
             // A DBL is not taken as a segment count even when it is a whole number: 64 is
             // refused, listed with the letter D and printed as 64.0.
             return std::vector<Entity*>{section(), D(64)};
         },
         {error_line("INCOMPATIBLE-TYPES FOR TOROID BINARY OVERLOAD -> ARGUMENT-TYPE MIS-MATCH"),
          error_line("INVALID-ARGUMENTS TO TOROID FUNCTION INVOCATION -> " + turn_forms +
                     " -> SUPPLIED: (2D,D) -> TOROID(0x?,64.0)"),
          failed("TOROID")}},
        {"TOROID",
         [&] { return std::vector<Entity*>{open_profile()}; },
         {error_line("INCOMPATIBLE-TYPES FOR TOROID UNARY OVERLOAD -> ARGUMENT-TYPE MIS-MATCH"),
          error_line("INVALID-ARGUMENTS TO TOROID FUNCTION INVOCATION -> " + turn_forms +
                     " -> SUPPLIED: (2D) -> TOROID(0x?)"),
          failed("TOROID")}},
        // The revolutions: three reports for a count, two for a kind.
        {"REVOLUTION",
         [&] {
             // Three arguments are outside the accepted counts, yet the type report still follows
             // and names the arity that was supplied, TERNARY.
             return std::vector<Entity*>{open_profile(), I(8), I(8)};
         },
         {error_line("CARDINALITY-ISSUE RESOLVING REVOLUTION OVERLOAD -> EXPECTED: (1|2) -> SUPPLIED: 3"),
          error_line("INCOMPATIBLE-TYPES FOR REVOLUTION TERNARY OVERLOAD -> ARGUMENT-TYPE MIS-MATCH"),
          error_line("INVALID-ARGUMENTS TO REVOLUTION FUNCTION INVOCATION -> " + turn_forms +
                     " -> SUPPLIED: (2D,I,I) -> REVOLUTION(0x?,8,8)"),
          failed("REVOLUTION")}},
        {"P-REVOLUTION",
         [&] { return std::vector<Entity*>{section()}; },
         {error_line("INCOMPATIBLE-TYPES FOR P-REVOLUTION UNARY OVERLOAD -> ARGUMENT-TYPE MIS-MATCH"),
          error_line("INVALID-ARGUMENTS TO P-REVOLUTION FUNCTION INVOCATION -> " + turn_forms +
                     " -> SUPPLIED: (2D) -> P-REVOLUTION(0x?)"),
          failed("P-REVOLUTION")}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> lines;
        EXPECT_EQ(call(c.name, c.arguments(), &lines), nullptr) << c.name;
        // Whole lists are compared, so the order of the reports and the absence of further ones
        // are checked along with the wording.
        EXPECT_EQ(lines, c.lines) << c.name;
    }
}

// Segment counts below three, or so large that the rings exceed the vertex
// budget, and profiles that give no ring: the empty-primitive report.
TEST_F(SweepConstructors, SegmentCountsThatBuildNothing) {
    // Both points lie on the axis, so turning them gives no ring with a radius. The call passes no
    // count, which leaves the profile as the only reason for the failure.
    const auto axis_path = [&] { return shape(SHP::init({0, -0.5, 0, 0.5}, 2, 0, 0)); };
    // The value 2000000000 still fits the 32-bit INT entity, so it reaches the constructor
    // unchanged as a count.
    const std::vector<std::pair<std::string, std::vector<Entity*>>> cases = {
        {"TOROID", {section(), I(-5)}},
        {"TOROID", {section(), I(0)}},
        {"TOROID", {section(), I(2)}},
        {"TOROID", {section(), I(2000000000)}},
        {"REVOLUTION", {open_profile(), I(0)}},
        {"P-REVOLUTION", {open_profile(), I(-1)}},
        {"REVOLUTION", {open_profile(), I(2000000000)}},
        {"REVOLUTION", {axis_path()}},
    };
    for (const auto& [name, args] : cases) {
        std::vector<std::string> lines;
        EXPECT_EQ(call(name, args, &lines), nullptr) << name;
        ASSERT_EQ(lines.size(), 2u) << name;
        // Only the start of the line is compared; the text after it repeats the call and depends
        // on the arguments.
        EXPECT_EQ(lines[0].rfind("%    > ERROR : [ EMPTY-PRIMITIVE FOR " + name + " POST-INVOCATION", 0), 0u)
            << lines[0];
        EXPECT_EQ(lines[1], failed(name));
    }
}

TEST_F(SweepConstructors, TurnsAndProfileColour) {
    std::vector<std::string> lines;
    const MSH& ring = solid("TOROID", {section()}, &lines);
    EXPECT_TRUE(lines.empty());
    const MSH& fine = solid("TOROID", {section(), I(64)}, &lines);
    // Doubling the segments from the default of 32 to 64 doubles the rings and with them the
    // vertices. The next line confirms the default by passing 32 outright.
    EXPECT_EQ(MESH_CHECKS::vertex_count(fine), 2 * MESH_CHECKS::vertex_count(ring));
    EXPECT_EQ(solid("TOROID", {section(), I(32)}, &lines).V, ring.V);
    solid("REVOLUTION", {open_profile(), I(16)}, &lines);
    solid("P-REVOLUTION", {open_profile()}, &lines);

    // The toroid takes the profile's first colour; the revolution never.
    SHP red_section;
    PRIM::make_box_2d(red_section, 0.3, -0.1, 0.2, 0.2);
    // Two colours of four values each, red and then green, so that taking any but the first would
    // show.
    red_section.C = {1, 0, 0, 1, 0, 1, 0, 1};
    SHP red_path = SHP::init({0, -0.5, 0.5, -0.5, 0.5, 0.5, 0, 0.5}, 2, 0, 0);
    red_path.C = {1, 0, 0, 1};
    const MSH& coloured = solid("TOROID", {shape(red_section)}, &lines);
    // The mesh holds four colour values for every three coordinates. Looking at the last vertex
    // below shows that the colour reaches the end of the mesh.
    ASSERT_EQ(coloured.C.size(), coloured.V.size() / 3 * 4);
    EXPECT_EQ(std::vector<double>(coloured.C.end() - 4, coloured.C.end()), (std::vector<double>{1, 0, 0, 1}));
    EXPECT_TRUE(solid("REVOLUTION", {shape(red_path)}, &lines).C.empty());
}

TEST_F(SweepConstructors, RailsAlongShapes) {
    std::vector<std::string> lines;
    for (const std::string name : {"RAIL-XY", "RAIL-XZ", "RAIL-YZ"}) {
        solid(name, {section(), closed_rail()}, &lines);
        EXPECT_TRUE(lines.empty()) << name;
    }
    for (const std::string name : {"O-RAIL-XY", "O-RAIL-XZ", "O-RAIL-YZ"}) {
        // solid() demands a closed surface here too, so the sweep along an open rail must have its
        // two ends capped.
        solid(name, {section(), open_rail()}, &lines);
        EXPECT_TRUE(lines.empty()) << name;
    }
    // A rail of the wrong closure, an open profile, other arguments: the forms alone.
    const std::vector<std::pair<std::string, std::vector<Entity*>>> refused = {
        {"O-RAIL-XZ", {section(), closed_rail()}},
        {"RAIL-XY", {section(), open_rail()}},
        {"RAIL-XY", {open_profile(), closed_rail()}},
        {"RAIL-XY", {section()}},
        {"RAIL-XY", {}},
        {"RAIL-YZ", {open_profile(), I(2), I(0), int_array({0, 0, 4, 0, 4, 3})}},
        {"RAIL-YZ", {section(), I(2), D(0), int_array({0, 0, 4, 0, 4, 3})}},
        {"RAIL-YZ", {section(), I(2), I(0), closed_rail()}},
    };
    for (const auto& [name, args] : refused) {
        EXPECT_EQ(call(name, args, &lines), nullptr) << name;
        // Two lines mean that no trace line was printed. In the four-operand cases here an operand
        // of the wrong kind, or an open profile, is turned down before the trace.
        ASSERT_EQ(lines.size(), 2u) << name;
        EXPECT_NE(lines[0].find("INVALID-ARGUMENTS TO " + name + " FUNCTION INVOCATION -> " + rail_forms),
                  std::string::npos)
            << lines[0];
        EXPECT_EQ(lines[1], failed(name));
    }
}

// The four-operand form: its trace line comes before the dimension and the
// array are checked; a built rail ends with the second trace line.
TEST_F(SweepConstructors, RailsAlongPointArrays) {
    std::vector<std::string> lines;
    const std::string forms_start =
        "%    > ERROR : [ INVALID-ARGUMENTS TO RAIL-XY FUNCTION INVOCATION -> " + rail_forms;
    // The second row has eight values, which would divide evenly into points of four, so it is the
    // dimension that is refused. The last row has the right number of values for three points and
    // is refused for its element kinds.
    const std::vector<std::vector<Entity*>> refused = {
        {section(), I(2), I(0), int_array({0, 0, 4, 0, 4})},                             // five values
        {section(), I(4), I(0), int_array({0, 0, 4, 0, 4, 3, 0, 3})},                    // dimension 4
        {section(), I(3), I(0), int_array({0, 0, 0, 4, 0, 0, 4, 3})},                    // eight values in 3-D
        {section(), I(2), I(0), generic_array({I(0), I(0), D(4), I(0), I(4), S("3")})},  // mixed
    };
    for (const auto& args : refused) {
        EXPECT_EQ(call("RAIL-XY", args, &lines), nullptr);
        // One line more than for the refused calls along shapes: the trace has already been
        // printed when the array is turned down.
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines[0], rail_invoking);
        EXPECT_EQ(lines[1].rfind(forms_start, 0), 0u) << lines[1];
        EXPECT_EQ(lines[2], failed("RAIL-XY"));
    }

    // Six values give a closed triangle rail; the same as the rail shape of those points.
    const MSH& along_points = solid("RAIL-XY", {section(), I(2), I(0), int_array({0, 0, 4, 0, 0, 3})}, &lines);
    // Trace lines are part of a successful call as well, so the list is not empty here, unlike for
    // a rail given as a shape.
    EXPECT_EQ(lines, (std::vector<std::string>{rail_invoking, rail_invoked}));
    SHP triangle;
    PRIM::make_polygon_2d(triangle, {0, 0, 4, 0, 0, 3}, 0);
    const MSH& along_shape = solid("RAIL-XY", {section(), shape(triangle)}, &lines);
    // Vertices and indices must match exactly, so the array form may not reorder the points or
    // drift by rounding.
    EXPECT_EQ(along_points.V, along_shape.V);
    EXPECT_EQ(along_points.I, along_shape.I);

    // A DBL array of 2-D points, and 3-D points whose third value is a height.
    solid("O-RAIL-XZ", {section(), I(2), I(1), double_array({0, 0, 4, 0})}, &lines);
    EXPECT_EQ(lines, (std::vector<std::string>{open_rail_invoking, open_rail_invoked}));
    // Six values in dimension 3 are two points, (0, 0, 0) and (4, 0, 1); the rail climbs by 1
    // along its length.
    solid("O-RAIL-XY", {section(), I(3), I(0), double_array({0, 0, 0, 4, 0, 1})}, &lines);
    // Further lines may stand between the two trace lines, so only the first and the last are
    // pinned.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.front(), open_rail_invoking);
    EXPECT_EQ(lines.back(), open_rail_invoked);
}

}  // namespace
