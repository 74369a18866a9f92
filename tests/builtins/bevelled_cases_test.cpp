// The bevelled and rounded keywords called with arguments: which reports a
// rejected call prints, how arguments fill the generator's parameters, and
// how sizes scale the solid while bevels and radii keep their width.

#include <cmath>
#include <functional>

#include "builtins/constructors/constructors.h"
#include "builtins/constructors_support.h"
#include "primitives/mesh_checks.h"
#include "primitives/prim.h"

namespace {

using CTOR_TEST::console_lines;
using CTOR_TEST::error_line;

using CTOR_TEST::cardinality;
using CTOR_TEST::empty;
using CTOR_TEST::failed;
using CTOR_TEST::forms;
using CTOR_TEST::types;

// Expected wording of the forms report, matched character for character. The argument counts it
// implies agree with the cardinality list in the B-CYLICONE row: 1, 3, 2+1+1 = 4 and 3+1+1 = 5,
// hence "1|3|4|5". Change both together.
const std::string b_cylicone_forms = "(1 DBL) OR (3 DBLs) OR (2 DBLs + 1 INT + 1 DBL) OR (3 DBLs + 1 INT + 1 DBL)";
// Shared by the R-CYLICONE and R-P-CYLICONE rows. Its forms take 1, 2, 4, 5 or 6 arguments, so
// calls with three or seven fit none of them.
const std::string r_cylicone_forms =
    "(1 INT) OR (1 DBL + 1 INT) OR (3 DBLs + 1 INT) OR (2 DBLs + 1 INT + 1 DBL + 1 INT) OR "
    "(3 DBLs + 1 INT + 1 DBL + 1 INT)";
const std::string r_cone_forms =
    "(1 INT) OR (1 DBL + 1 INT) OR (1 INT + 1 DBL + 1 INT) OR (3 DBLs + 1 INT) OR (2 DBLs + 1 INT + 1 DBL + 1 INT)";
const std::string b_cone_forms = "(1 DBL) OR (1 INT + 1 DBL) OR (3 DBLs) OR (2 DBLs + 1 INT + 1 DBL)";
const std::string r_cube_forms =
    "(1 DBL) OR (1 DBL + 1 INT) OR (2 DBLs + 1 INT) OR (4 DBLs + 1 INT) OR (7 DBLs + 1 INT)";
// Shared by the R-HEXAHEDRON and R-BRACKET rows. Wherever two or more arguments are given, the
// last one must be an INT.
const std::string r_poly_forms = "(1 DBL) OR (1 DBL + 1 INT) OR (2 DBLs + 1 INT)";

class BevelledCases : public CTOR_TEST::Frame {
protected:
    // One rejected call. The arguments are a function, not a ready vector, so the entities are
    // made only when the row is run; the lambdas capture the running test and must not outlive it.
    struct Case {
        std::string name;
        std::function<std::vector<Entity*>()> arguments;
        std::vector<std::string> lines;  // texts of the error lines, in order
    };

    // Passes only if the call returns null and prints exactly the listed lines. Whole vectors are
    // compared, so an extra, missing or reordered report fails just as a wrong text does.
    void expect_rejected(const Case& c) {
        // Made outside the capture, so that anything printed while building the arguments cannot
        // mix with the reports of the call.
        const std::vector<Entity*> args = c.arguments();
        Entity* result = nullptr;
        const auto lines = console_lines([&] { result = PRIM::instantiate_parametric_primitive(&root, c.name, args); });
        EXPECT_EQ(result, nullptr) << c.name;
        std::vector<std::string> expected;
        for (const std::string& text : c.lines) expected.push_back(error_line(text));
        EXPECT_EQ(lines, expected) << c.name;
    }

    // The mesh a call builds; no console output expected.
    MSH built(const std::string& name, const std::vector<Entity*>& args) {
        Entity* e = nullptr;
        const auto lines = console_lines([&] { e = PRIM::instantiate_parametric_primitive(&root, name, args); });
        EXPECT_TRUE(lines.empty()) << name << ": " << (lines.empty() ? "" : lines.front());
        // The type tag has to be checked before the cast below, which trusts it. The failure is
        // recorded with ADD_FAILURE because gtest's fatal macros need a function returning void;
        // the empty mesh lets the caller carry on to its own comparison.
        if (e == nullptr || e->type != ET::MSH) {
            ADD_FAILURE() << name << " built nothing";
            return MSH{};
        }
        return MSH::copy(*static_cast<const MSH*>(e->value));
    }
};

// In these rows the arguments match no form of the keyword. Which reports come before the closing
// failure line depends on the keyword and on what is wrong: the count, the types or a non-numeric
// argument.
TEST_F(BevelledCases, RejectionChains) {
    const std::vector<Case> cases = {
        // Cardinality, types and forms.
        {"B-CYLICONE",
         [&] {
             // Two is not in 1|3|4|5. This keyword reports count, types and forms one after the
             // other, giving four lines with the failure line.
             return doubles({0.5, 0.25});
         },
         {cardinality("B-CYLICONE", "1|3|4|5", 2), types("B-CYLICONE", "BINARY"),
          forms("B-CYLICONE", b_cylicone_forms, "D,D", "B-CYLICONE(0.5,0.25)"), failed("B-CYLICONE")}},
        {"B-P-CONE",
         [&] { return std::vector<Entity*>{}; },
         {cardinality("B-P-CONE", "1|2|3|4", 0), types("B-P-CONE", "ZERO-ARG."),
          forms("B-P-CONE", b_cone_forms, "", "B-P-CONE()"), failed("B-P-CONE")}},
        // The rounded cylicone has no cardinality report, also for a count no form has.
        {"R-CYLICONE",
         [&] {
             // Three DBLs: the forms take 1, 2, 4, 5 or 6 arguments, yet the chain starts with the
             // types report.
             return doubles({0.5, 0.25, 1.0});
         },
         {types("R-CYLICONE", "TERNARY"), forms("R-CYLICONE", r_cylicone_forms, "D,D,D", "R-CYLICONE(0.5,0.25,1.0)"),
          failed("R-CYLICONE")}},
        {"R-P-CYLICONE",
         [&] { return std::vector<Entity*>{D(0.5), I(4), I(4), I(4), I(4), I(4), I(4)}; },
         {types("R-P-CYLICONE", "SEPTENARY"),
          forms("R-P-CYLICONE", r_cylicone_forms, "D,I,I,I,I,I,I", "R-P-CYLICONE(0.5,4,4,4,4,4,4)"),
          failed("R-P-CYLICONE")}},
        {"R-CYLICONE",
         [&] { return doubles({0.2}); },
         {types("R-CYLICONE", "UNARY"), forms("R-CYLICONE", r_cylicone_forms, "D", "R-CYLICONE(0.2)"),
          failed("R-CYLICONE")}},
        // A DBL where the segment count goes is a type rejection.
        {"R-CONE",
         [&] { return doubles({0.2}); },
         {types("R-CONE", "UNARY"), forms("R-CONE", r_cone_forms, "D", "R-CONE(0.2)"), failed("R-CONE")}},
        // B-CUBE and the bevelled polyhedra: all-numeric before the count.
        {"B-CUBE",
         [&] {
             // Two arguments is a permitted count, so the string is the only fault and no
             // cardinality line is expected.
             return std::vector<Entity*>{D(1.0), S("x")};
         },
         {forms("B-CUBE", "(1|2|4|7 DBLs)", "D,S", "B-CUBE(1.0,\"x\")"), failed("B-CUBE")}},
        {"B-CUBE",
         [&] {
             // The counterpart of the row above: all arguments are numeric, but three is not in
             // 1|2|4|7, so the cardinality line appears.
             return doubles({1.0, 2.0, 3.0});
         },
         {cardinality("B-CUBE", "1|2|4|7", 3), forms("B-CUBE", "(1|2|4|7 DBLs)", "D,D,D", "B-CUBE(1.0,2.0,3.0)"),
          failed("B-CUBE")}},
        {"B-ICOSAHEDRON",
         [&] {
             // Wrong in two ways, a string and four arguments where 1|2 are allowed. Only the
             // forms report is expected, which pins the numeric check as the first of the two.
             return std::vector<Entity*>{S("x"), D(1), D(2), D(3)};
         },
         {forms("B-ICOSAHEDRON", "(1|2 DBLs)", "S,D,D,D", "B-ICOSAHEDRON(\"x\",1.0,2.0,3.0)"),
          failed("B-ICOSAHEDRON")}},
        {"B-WEDGE",
         [&] {
             return doubles({1, 2, 3});
         },
         {cardinality("B-WEDGE", "1|2", 3), forms("B-WEDGE", "(1|2 DBLs)", "D,D,D", "B-WEDGE(1.0,2.0,3.0)"),
          failed("B-WEDGE")}},
        // R-CUBE and the rounded polyhedra: cardinality and forms, or types and forms.
        {"R-CUBE",
         [&] {
             // Four lies between the permitted counts 3 and 5. The count is reported in place of
             // the types, not in addition to them.
             return doubles({1, 2, 3, 4});
         },
         {cardinality("R-CUBE", "1|2|3|5|8", 4), forms("R-CUBE", r_cube_forms, "D,D,D,D", "R-CUBE(1.0,2.0,3.0,4.0)"),
          failed("R-CUBE")}},
        {"R-HEXAHEDRON",
         [&] {
             // Two is a permitted count here, but 8 arrives as a DBL and is printed as 8.0, where
             // the two-argument form wants an INT. That gives the types report instead of the
             // cardinality one.
             return doubles({0.1, 8});
         },
         {types("R-HEXAHEDRON", "BINARY"), forms("R-HEXAHEDRON", r_poly_forms, "D,D", "R-HEXAHEDRON(0.1,8.0)"),
          failed("R-HEXAHEDRON")}},
        {"R-BRACKET",
         [&] {
             return doubles({1, 2, 3, 4});
         },
         {cardinality("R-BRACKET", "1|2|3", 4),
          forms("R-BRACKET", r_poly_forms, "D,D,D,D", "R-BRACKET(1.0,2.0,3.0,4.0)"), failed("R-BRACKET")}},
    };
    // The checks do not stop the loop, so one failing row does not hide the later ones. Keywords
    // such as B-CUBE occur twice; the printed lines tell which row failed.
    for (const Case& c : cases) expect_rejected(c);
}

// Sizes and counts from which nothing can be built: the empty-primitive
// report, never undefined coordinates or a huge allocation.
TEST_F(BevelledCases, UnbuildableCallsGiveTheEmptyPrimitive) {
    // These arguments do match a form, so no count, type or form report is expected, just the
    // empty-primitive line and the failure line. The first quotes each argument with its type, as
    // in D:0.2,I:0.
    const std::vector<Case> cases = {
        {"B-PYRAMID",
         [&] {
             // Size zero: the bevel is divided by the size before building, and 0.1 / 0.0 has no
             // finite result.
             return doubles({0.0, 0.1});
         },
         {empty("B-PYRAMID", "B-PYRAMID(D:0.0,D:0.1)"), failed("B-PYRAMID")}},
        {"R-ICOSAHEDRON",
         [&] {
             return std::vector<Entity*>{D(0.0), D(0.1), I(8)};
         },
         {empty("R-ICOSAHEDRON", "R-ICOSAHEDRON(D:0.0,D:0.1,I:8)"), failed("R-ICOSAHEDRON")}},
        {"R-PYRAMID",
         [&] {
             return std::vector<Entity*>{D(0.2), I(0)};
         },
         {empty("R-PYRAMID", "R-PYRAMID(D:0.2,I:0)"), failed("R-PYRAMID")}},
        {"R-DIAMOND",
         [&] {
             // A negative count needs its own row beside the zero ones: converted to an unsigned
             // size, -3 would become an enormous number instead of an empty loop.
             return std::vector<Entity*>{D(0.2), I(-3)};
         },
         {empty("R-DIAMOND", "R-DIAMOND(D:0.2,I:-3)"), failed("R-DIAMOND")}},
        {"R-WEDGE",
         [&] {
             return std::vector<Entity*>{D(0.2), I(0)};
         },
         {empty("R-WEDGE", "R-WEDGE(D:0.2,I:0)"), failed("R-WEDGE")}},
        {"R-BRACKET",
         [&] {
             return std::vector<Entity*>{D(0.3), I(8)};
         },
         {empty("R-BRACKET", "R-BRACKET(D:0.3,I:8)"), failed("R-BRACKET")}},
        {"R-CUBE",
         [&] {
             // The radius is harmless, the count is not: a grid of 100000 by 100000 steps already
             // has 10^10 cells, beyond the range of a 32-bit int.
             return std::vector<Entity*>{D(0.1), I(100000)};
         },
         {empty("R-CUBE", "R-CUBE(D:0.1,I:100000)"), failed("R-CUBE")}},
        {"R-CYLINDER",
         [&] {
             // This count still fits a signed 32-bit int, whose maximum is 2147483647, but twice
             // the count does not. A limit has to be applied before any such product is formed.
             return std::vector<Entity*>{D(0.5), D(1.0), I(2000000000), D(0.1), I(8)};
         },
         {empty("R-CYLINDER", "R-CYLINDER(D:0.5,D:1.0,I:2000000000,D:0.1,I:8)"), failed("R-CYLINDER")}},
        {"B-CONE",
         [&] {
             // Two sides cannot enclose a volume around an axis; at least three are needed.
             return std::vector<Entity*>{I(2), D(0.1)};
         },
         {empty("B-CONE", "B-CONE(I:2,D:0.1)"), failed("B-CONE")}},
    };
    for (const Case& c : cases) expect_rejected(c);
}

// Every accepted form fills the generator's parameters as the defaults and
// arguments say: compared with the generator called directly.
TEST_F(BevelledCases, FormsFillTheGeneratorParameters) {
    using namespace PRIM;
    // Pairs a keyword call with the generator call it should amount to. The direct call spells out
    // the defaults, so changing a default means changing rows here.
    struct Form {
        std::string name;
        std::function<std::vector<Entity*>()> arguments;
        std::function<void(MSH&)> direct;
    };
    // Scripts give sizes first and counts later, while the generators take the counts first. The 0
    // or 1 after the counts of cylinders, cones and cylicones is 1 for the keywords with -P- and 0
    // for the others.
    const std::vector<Form> table = {
        {"B-CUBE", [&] { return doubles({0.2}); },
         [](MSH& m) { make_bevelled_cube(m, -0.5, -0.5, -0.5, 1, 1, 1, 0.2); }},
        {"B-CUBE",
         [&] {
             // Three edge lengths and a bevel. The box is centred, so its corner is minus half of
             // each edge: 2, 3, 4 give -1, -1.5, -2.
             return doubles({2, 3, 4, 0.2});
         },
         [](MSH& m) { make_bevelled_cube(m, -1, -1.5, -2, 2, 3, 4, 0.2); }},
        {"B-P-CYLINDER",
         [&] {
             return std::vector<Entity*>{I(12), D(0.1)};
         },
         [](MSH& m) { make_bevelled_cylinder(m, 12, 1, 0.5, 1, 0.1); }},
        {"B-CONE",
         [&] {
             return std::vector<Entity*>{D(1), D(2), I(10), D(0.1)};
         },
         [](MSH& m) { make_bevelled_cone(m, 10, 0, 1, 2, 0.1); }},
        {"B-CYLICONE",
         [&] {
             return std::vector<Entity*>{D(1), D(0.5), D(2), I(10), D(0.1)};
         },
         [](MSH& m) { make_bevelled_cylicone(m, 10, 0, 1, 0.5, 2, 0.1); }},
        {"B-P-CYLICONE",
         [&] {
             // With three DBLs the last is the bevel, not the height: 1 and 0.5 are the radii, 0.1
             // the bevel, and the height 1 and the 32 sides are defaults.
             return doubles({1, 0.5, 0.1});
         },
         [](MSH& m) { make_bevelled_cylicone(m, 32, 1, 1, 0.5, 1, 0.1); }},
        {"R-CUBE",
         [&] {
             // One size serves all three edges, so 2 gives the corner -1, -1, -1. The trailing 3
             // is the segment count, which the generator takes first.
             return std::vector<Entity*>{D(2), D(0.3), I(3)};
         },
         [](MSH& m) { make_rounded_cube(m, 3, -1, -1, -1, 2, 2, 2, 0.3); }},
        {"R-CUBE", [&] { return std::vector<Entity*>{D(1), D(2), D(3), D(2), D(2), D(2), D(0.3), I(3)}; },
         [](MSH& m) { make_rounded_cube(m, 3, 1, 2, 3, 2, 2, 2, 0.3); }},
        {"R-CONE", [&] { return std::vector<Entity*>{I(16)}; },
         [](MSH& m) { make_rounded_cone(m, 16, 8, 0, 0.5, 1, 0.125); }},
        {"R-P-CYLINDER",
         [&] {
             return std::vector<Entity*>{I(16), D(0.2), I(3)};
         },
         [](MSH& m) { make_rounded_cylinder(m, 16, 3, 1, 0.5, 1, 0.2); }},
        {"R-CYLINDER",
         [&] {
             return std::vector<Entity*>{D(1), D(2), I(64), D(0.1), I(4)};
         },
         [](MSH& m) { make_rounded_cylinder(m, 64, 4, 0, 1, 2, 0.1); }},
        {"R-CYLICONE", [&] { return std::vector<Entity*>{I(16)}; },
         [](MSH& m) { make_rounded_cylicone(m, 16, 8, 0, 0.5, 0.25, 1, 0.125); }},
        {"R-CYLICONE", [&] { return std::vector<Entity*>{D(1), D(0.5), D(2), I(12), D(0.1), I(3)}; },
         [](MSH& m) { make_rounded_cylicone(m, 12, 3, 0, 1, 0.5, 2, 0.1); }},
        {"R-PYRAMID",
         [&] {
             return std::vector<Entity*>{D(0.2), I(4)};
         },
         [](MSH& m) { make_rounded_pyramid(m, 4, 0.2); }},
        {"B-PYRAMID", [&] { return doubles({0.25}); }, [](MSH& m) { make_bevelled_pyramid(m, 0.25); }},
    };
    for (const Form& f : table) {
        const MSH m = built(f.name, f.arguments());
        MSH direct;
        f.direct(direct);
        // Compared without tolerance. That works because both meshes come from the same generator,
        // and it fails if the call passes even a slightly different number.
        EXPECT_EQ(m.V, direct.V) << f.name;
        EXPECT_EQ(m.I, direct.I) << f.name;
    }
}

// A size s scales the unit solid; a bevel or radius given with it is divided
// by s first, so that it keeps its width in the scaled solid.
TEST_F(BevelledCases, SizesScaleWhileBevelsKeepTheirWidth) {
    // Scales V alone, which is all that the checks below compare.
    const auto scaled = [](MSH m, double s) {
        for (double& v : m.V) v *= s;
        return m;
    };
    MSH unit;
    PRIM::make_bevelled_pyramid(unit, 0.125);
    // The bevel 0.25 at size 2 becomes 0.25 / 2 = 0.125 in the unit solid, and scaling by 2 brings
    // it back to 0.25.
    EXPECT_EQ(built("B-PYRAMID", doubles({2, 0.25})).V, scaled(unit, 2).V);

    PRIM::make_rounded_pyramid(unit, 8, 0.125);
    // No radius is given, so the default 0.125 belongs to the unit solid and is not divided by the
    // size; at size 2 the rounding is therefore 0.25 wide.
    EXPECT_EQ(built("R-PYRAMID", doubles({2})).V, scaled(unit, 2).V);
    PRIM::make_rounded_pyramid(unit, 4, 0.1);
    // Here the radius is given, so it is divided: 0.2 / 2 = 0.1, the value used for the unit solid
    // above.
    EXPECT_EQ(built("R-PYRAMID", {D(2), D(0.2), I(4)}).V, scaled(unit, 2).V);

    PRIM::make_rounded_icosahedron(unit, 8, 0.125);
    EXPECT_EQ(built("R-ICOSAHEDRON", doubles({3})).V, scaled(unit, 3).V);

    // B-CUBE(2, 0.25) and B-CUBE(-1, -1, -1, 2, 2, 2, 0.25) are one call.
    EXPECT_EQ(built("B-CUBE", doubles({2, 0.25})).V, built("B-CUBE", doubles({-1, -1, -1, 2, 2, 2, 0.25})).V);
}

// The bare keywords give the solids the zero-argument dispatch lists, with
// the convex flag of the keyword (B-CUBE and B-HEXAHEDRON: one surface built
// two ways).
TEST_F(BevelledCases, BareCubeAndHexahedronDiffer) {
    Entity* cube = nullptr;
    Entity* hexahedron = nullptr;
    const auto lines = console_lines([&] {
        cube = PRIM::invoke_zero_argument_builtin(&root, "B-CUBE");
        hexahedron = PRIM::invoke_zero_argument_builtin(&root, "B-HEXAHEDRON");
    });
    EXPECT_TRUE(lines.empty());
    // Fatal, because both pointers are dereferenced below.
    ASSERT_NE(cube, nullptr);
    ASSERT_NE(hexahedron, nullptr);
    const MSH& c = *static_cast<const MSH*>(cube->value);
    const MSH& h = *static_cast<const MSH*>(hexahedron->value);
    EXPECT_NE(c.V, h.V);
    // Matches a unit cube with a chamfer of 0.125: the 12 edge prisms take 12 * 0.75 * 0.125^2 / 2
    // = 0.0703125 and the 8 corners 8 * 5/6 * 0.125^3 = 0.0130208, together 1/12. With equal
    // volumes, the differing V above comes from the construction, not the size.
    EXPECT_NEAR(MESH_CHECKS::signed_volume(c), 11.0 / 12, 1e-12);
    EXPECT_NEAR(MESH_CHECKS::signed_volume(h), 11.0 / 12, 1e-12);
    EXPECT_EQ(c.convex, 1);
    EXPECT_EQ(h.convex, 1);
}

}  // namespace
