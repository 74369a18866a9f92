// The console lines of rejected and empty constructor calls: which reports
// each case prints, in which order, with which texts.

#include <functional>

#include "builtins/constructors/constructors.h"
#include "builtins/constructors/constructor_texts.h"
#include "builtins/constructors_support.h"

namespace {

using CTOR_TEST::console_lines;
using CTOR_TEST::error_line;

// Pins down the exact console output of constructor calls that return null. Most tests describe a
// call as a Case, which expect() runs through the parametric entry point, comparing the whole list
// of printed lines. The cases cover arguments refused by count or type, accepted arguments from
// which nothing can be built, arrays spread into arguments, and very long lists. The last test
// does the same for the zero-argument entry point, which has a failure text of its own.
class ConstructorReports : public CTOR_TEST::Frame {
protected:
    struct Case {
        std::string name;
        // A function instead of a finished list, so the entities are made only when expect() runs
        // the case.
        std::function<std::vector<Entity*>()> arguments;
        std::vector<std::string> lines;  // texts of the error lines, in order
    };

    // The arguments are built before the capture starts, so only the call's own output is
    // compared. Comparing whole vectors makes a missing, an extra or a swapped line fail, not just
    // a wrong text.
    void expect(const Case& c) {
        const std::vector<Entity*> args = c.arguments();
        Entity* result = nullptr;
        const auto lines = console_lines([&] { result = PRIM::instantiate_parametric_primitive(&root, c.name, args); });
        EXPECT_EQ(result, nullptr) << c.name;
        std::vector<std::string> expected;
        for (const std::string& text : c.lines) expected.push_back(error_line(text));
        EXPECT_EQ(lines, expected) << c.name;
    }
};

using CTOR_TEST::cardinality;
using CTOR_TEST::empty;
using CTOR_TEST::failed;
using CTOR_TEST::forms;
using CTOR_TEST::types;

// The texts must match the printed forms character for character. This one serves both CONE and
// P-CYLINDER, as the sphere text serves SPHERE and C-SPHERE and the capsule text CAPSULE and
// C-CAPSULE.
const std::string cone_forms = "(1 INT) OR (2 DBLs) OR (2 DBLs + 1 INT)";
const std::string sphere_forms = "(1 DBL) OR (2 INTs) OR (1 DBL + 2 INTs)";
const std::string capsule_forms = "(2 DBLs) OR (2 DBLs + 2 INTs) OR (7 DBLs) OR (7 DBLs + 2 INTs)";
// The argument counts of these forms are 1, 2, 3, 4, 6 and 9, the same set the cardinality report
// lists for S-CUBE.
const std::string scube_forms =
    "(1 INT) OR (1 DBL + 1 INT) OR (3 INTs) OR (3 DBLs + 1 INT) OR (3 DBLs + 3 INTs) OR (6 DBLs + 3 INTs)";

// In the rows with several reports, cardinality comes before types, types before forms, and the
// failure line is last. A types report names the number of arguments in words, from ZERO-ARG. and
// UNARY up to NONARY, and in digits from ten on.
TEST_F(ConstructorReports, ChainsPerCase) {
    const std::vector<Case> cases = {
        // Cube boxes: all-numeric first; CUBE and M-CUBE print only the cardinality report.
        {"CUBE",
         [&] {
             return std::vector<Entity*>{I(1), I(2)};
         },
         {cardinality("CUBE", "1|3|6", 2), failed("CUBE")}},
        {"CUBE", [&] { return std::vector<Entity*>{}; }, {cardinality("CUBE", "1|3|6", 0), failed("CUBE")}},
        {"M-CUBE",
         [&] {
             return doubles({1, 2, 3, 4});
         },
         {cardinality("M-CUBE", "1|3|6", 4), failed("M-CUBE")}},
        {"O-CUBE",
         [&] {
             // The same two integers as for CUBE above, but here the forms report follows the
             // cardinality report.
             return std::vector<Entity*>{I(1), I(2)};
         },
         {cardinality("O-CUBE", "1|3|6", 2), forms("O-CUBE", "(1|3|6 DBLs)", "I,I", "O-CUBE(1,2)"), failed("O-CUBE")}},
        {"CUBE",
         [&] {
             // Two arguments are also a wrong count, yet the string decides: a list that is not
             // all numeric gets the forms report and no cardinality report.
             return std::vector<Entity*>{S("x"), I(1)};
         },
         {forms("CUBE", "(1|3|6 DBLs)", "S,I", "CUBE(\"x\",1)"), failed("CUBE")}},
        {"M-O-CUBE",
         [&] { return std::vector<Entity*>{nullptr}; },
         {forms("M-O-CUBE", "(1|3|6 DBLs)", "null", "M-O-CUBE(null)"), failed("M-O-CUBE")}},
        // Fixed solids: the forms report alone.
        {"TETRAHEDRON",
         [&] {
             // The count is wrong here and the type in the next case, and both print the same
             // chain.
             return std::vector<Entity*>{I(2), I(3)};
         },
         {forms("TETRAHEDRON", "(1 DBL)", "I,I", "TETRAHEDRON(2,3)"), failed("TETRAHEDRON")}},
        {"TETRAHEDRON",
         [&] { return std::vector<Entity*>{S("a")}; },
         {forms("TETRAHEDRON", "(1 DBL)", "S", "TETRAHEDRON(\"a\")"), failed("TETRAHEDRON")}},
        {"BRACKET",
         [&] { return std::vector<Entity*>{}; },
         {forms("BRACKET", "(1 DBL)", "", "BRACKET()"), failed("BRACKET")}},
        // Rotational solids: cardinality, types, forms for a count; types, forms for a type.
        {"CONE",
         [&] { return std::vector<Entity*>{D(64.0)}; },
         {types("CONE", "UNARY"), forms("CONE", cone_forms, "D", "CONE(64.0)"), failed("CONE")}},
        {"CONE",
         [&] { return std::vector<Entity*>{L(64)}; },
         {types("CONE", "UNARY"), forms("CONE", cone_forms, "L", "CONE(64L)"), failed("CONE")}},
        {"P-CYLINDER",
         [&] { return std::vector<Entity*>{}; },
         {cardinality("P-CYLINDER", "1|2|3", 0), types("P-CYLINDER", "ZERO-ARG."),
          forms("P-CYLINDER", cone_forms, "", "P-CYLINDER()"), failed("P-CYLINDER")}},
        {"CYLICONE",
         [&] {
             return doubles({1, 2, 3, 4, 5});
         },
         {cardinality("CYLICONE", "2|3|4", 5), types("CYLICONE", "QUINTIPLE"),
          forms("CYLICONE", "(2 DBLs) OR (2 DBLs + 1 INT) OR (3 DBLs + 1 INT)", "D,D,D,D,D",
                "CYLICONE(1.0,2.0,3.0,4.0,5.0)"),
          failed("CYLICONE")}},
        {"SPHERE",
         [&] {
             return std::vector<Entity*>{I(1), I(2), I(3), I(4)};
         },
         {cardinality("SPHERE", "1|2|3", 4), types("SPHERE", "QUATERNARY"),
          forms("SPHERE", sphere_forms, "I,I,I,I", "SPHERE(1,2,3,4)"), failed("SPHERE")}},
        {"C-SPHERE",
         [&] {
             // The two-argument form wants two INTs. A DBL is not taken for one even when its
             // value is whole, so 16.0 is refused as a type; the count 2 is allowed, so no
             // cardinality report appears.
             return std::vector<Entity*>{D(16), I(8)};
         },
         {types("C-SPHERE", "BINARY"), forms("C-SPHERE", sphere_forms, "D,I", "C-SPHERE(16.0,8)"), failed("C-SPHERE")}},
        {"ELLIPSOID",
         [&] {
             return doubles({1, 2});
         },
         {cardinality("ELLIPSOID", "3|5", 2), types("ELLIPSOID", "BINARY"),
          forms("ELLIPSOID", "(3 DBLs) OR (3 DBLs + 2 INTs)", "D,D", "ELLIPSOID(1.0,2.0)"), failed("ELLIPSOID")}},
        {"CAPSULE",
         [&] {
             // Nine arguments are an allowed count, but the last two must be INTs and 8.0 is a
             // DBL, so the chain starts with the types report.
             return doubles({0.25, 0, 0, 0, 0, 0, 1, 8, 8});
         },
         {types("CAPSULE", "NONARY"),
          forms("CAPSULE", capsule_forms, "D,D,D,D,D,D,D,D,D", "CAPSULE(0.25,0.0,0.0,0.0,0.0,0.0,1.0,8.0,8.0)"),
          failed("CAPSULE")}},
        {"C-CAPSULE",
         [&] {
             // Ten arguments are one more than the longest form, and the first count written as a
             // number in the types report.
             return doubles({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
         },
         {cardinality("C-CAPSULE", "2|4|7|9", 10), types("C-CAPSULE", "10-OPERAND"),
          forms("C-CAPSULE", capsule_forms, "D,D,D,D,D,D,D,D,D,D",
                "C-CAPSULE(1.0,2.0,3.0,4.0,5.0,6.0,7.0,8.0,9.0,10.0)"),
          failed("C-CAPSULE")}},
        // TORUS and S-CUBE: cardinality and forms for a count; types and forms for a type.
        {"TORUS",
         [&] {
             return std::vector<Entity*>{D(0.35), D(0.15), I(8)};
         },
         {cardinality("TORUS", "2|4", 3),
          forms("TORUS", "(2 DBLs) OR (2 DBLs + 1 INTs)", "D,D,I", "TORUS(0.35,0.15,8)"), failed("TORUS")}},
        {"TORUS",
         [&] {
             // Four arguments are allowed, unlike the three above, so the DBL in last place
             // changes the first report from cardinality to types.
             return std::vector<Entity*>{D(0.35), D(0.15), I(8), D(8)};
         },
         {types("TORUS", "QUATERNARY"),
          forms("TORUS", "(2 DBLs) OR (2 DBLs + 1 INTs)", "D,D,I,D", "TORUS(0.35,0.15,8,8.0)"), failed("TORUS")}},
        {"S-CUBE",
         [&] { return std::vector<Entity*>{D(2.0)}; },
         {types("S-CUBE", "UNARY"), forms("S-CUBE", scube_forms, "D", "S-CUBE(2.0)"), failed("S-CUBE")}},
        {"S-CUBE",
         [&] {
             return std::vector<Entity*>{I(1), I(2), I(3), I(4), I(5)};
         },
         {cardinality("S-CUBE", "1|2|3|4|6|9", 5), forms("S-CUBE", scube_forms, "I,I,I,I,I", "S-CUBE(1,2,3,4,5)"),
          failed("S-CUBE")}},
        // Shaped-top boxes: the forms report alone.
        {"TAPER-TOP-BOX",
         [&] {
             return doubles({1, 1, -0.5, 0, 0.5, 1, 0, 0});
         },
         {forms("TAPER-TOP-BOX", "(9 DBLs)", "D,D,D,D,D,D,D,D", "TAPER-TOP-BOX(1.0,1.0,-0.5,0.0,0.5,1.0,0.0,0.0)"),
          failed("TAPER-TOP-BOX")}},
        {"ROUND-TOP-BOX",
         [&] {
             // Ten arguments are the right number, but the last one is 16.0 and not an INT. The
             // chain is the same as for the missing argument above.
             return doubles({1, 1, -0.5, 0, 0.5, 1, 0, 0, 0, 16});
         },
         {forms("ROUND-TOP-BOX", "(9 DBLs + 1 INT)", "D,D,D,D,D,D,D,D,D,D",
                "ROUND-TOP-BOX(1.0,1.0,-0.5,0.0,0.5,1.0,0.0,0.0,0.0,16.0)"),
          failed("ROUND-TOP-BOX")}},
        // Keywords without a case, and words that are no constructor.
        {"SWEEP", [&] { return std::vector<Entity*>{I(1)}; }, {failed("SWEEP")}},
        {"GC", [&] { return std::vector<Entity*>{}; }, {failed("GC : GENERALISED-CYLINDER")}},
        {"RAIL-XYZ",
         [&] {
             // The array goes unmentioned: a keyword without a case prints the failure line alone,
             // whatever it was given.
             return std::vector<Entity*>{generic_array({I(1), D(2)})};
         },
         {failed("RAIL-XYZ")}},
        {"NOT-A-SOLID", [&] { return std::vector<Entity*>{I(1)}; }, {failed("UNKNOWN")}},
    };
    for (const Case& c : cases) expect(c);
}

// Sizes and counts from which a generator builds nothing: the empty-primitive
// report (typed argument list) and the failure line.
TEST_F(ConstructorReports, EmptyResults) {
    // The types and counts here fit a form, so no cardinality, types or forms report may appear.
    // INTs stand in for DBLs in several cases: the CAPSULE call with one DBL and six INTs matches
    // the form of 7 DBLs. The typed list keeps the difference visible, as in D:0.25 against I:0.
    const std::vector<Case> cases = {
        {"CAPSULE",
         [&] { return std::vector<Entity*>{D(0.25), I(0), I(0), I(0), I(0), I(0), I(0)}; },
         {empty("CAPSULE", "CAPSULE(D:0.25,I:0,I:0,I:0,I:0,I:0,I:0)"), failed("CAPSULE")}},
        {"S-CUBE", [&] { return std::vector<Entity*>{I(0)}; }, {empty("S-CUBE", "S-CUBE(I:0)"), failed("S-CUBE")}},
        {"S-CUBE",
         [&] {
             return std::vector<Entity*>{I(-1), I(1), I(1)};
         },
         {empty("S-CUBE", "S-CUBE(I:-1,I:1,I:1)"), failed("S-CUBE")}},
        {"TORUS",
         [&] {
             // 70000 * 70000 is 4,900,000,000, more than a signed 32-bit integer holds
             // (2,147,483,647). Such counts must end in an empty result and not in a wrapped,
             // smaller mesh.
             return std::vector<Entity*>{I(1), D(0.2), I(70000), I(70000)};
         },
         {empty("TORUS", "TORUS(I:1,D:0.2,I:70000,I:70000)"), failed("TORUS")}},
        {"TORUS",
         [&] {
             // One count of zero is enough for an empty result, although the other is usable.
             return std::vector<Entity*>{I(1), D(0.2), I(0), I(16)};
         },
         {empty("TORUS", "TORUS(I:1,D:0.2,I:0,I:16)"), failed("TORUS")}},
        {"SPHERE",
         [&] {
             // The product is 10,000,000,000 here, again beyond 32 bits.
             return std::vector<Entity*>{I(1), I(100000), I(100000)};
         },
         {empty("SPHERE", "SPHERE(I:1,I:100000,I:100000)"), failed("SPHERE")}},
        {"CONE", [&] { return std::vector<Entity*>{I(2)}; }, {empty("CONE", "CONE(I:2)"), failed("CONE")}},
        {"CYLINDER",
         [&] {
             return std::vector<Entity*>{D(-1), D(1)};
         },
         {empty("CYLINDER", "CYLINDER(D:-1.0,D:1.0)"), failed("CYLINDER")}},
        {"ROUND-TOP-BOX",
         [&] {
             // Nine DBLs and one INT are the exact form, so only the value of the INT is at issue.
             // It is the largest 32-bit integer, and adding even 1 to it would overflow.
             std::vector<Entity*> a = doubles({1, 1, -0.5, 0, 0.5, 1, 0, 0, 0});
             a.push_back(I(2147483647));
             return a;
         },
         {empty("ROUND-TOP-BOX", "ROUND-TOP-BOX(D:1.0,D:1.0,D:-0.5,D:0.0,D:0.5,D:1.0,D:0.0,D:0.0,D:0.0,I:2147483647)"),
          failed("ROUND-TOP-BOX")}},
    };
    for (const Case& c : cases) expect(c);
}

// Spreading happens first: the inner call prints the reports once.
TEST_F(ConstructorReports, SpreadArraysReportOnce) {
    // One array of three doubles is reported as three arguments, TERNARY and D,D,D, not as one A.
    // The count fits (2 DBLs + 1 INT), but an element of a double array stays a DBL, so 64.0 is
    // refused as the INT.
    const Case typed = {
        "CONE",
        [&] {
            return std::vector<Entity*>{double_array({0.5, 1, 64})};
        },
        {types("CONE", "TERNARY"), forms("CONE", cone_forms, "D,D,D", "CONE(0.5,1.0,64.0)"), failed("CONE")}};
    expect(typed);
    // A null inside the array survives the spreading as an argument of its own: the call counts as
    // BINARY and prints CONE(0.5,null). Two is an allowed count, so the null is refused by type.
    const Case with_null = {
        "CONE",
        [&] {
            return std::vector<Entity*>{generic_array({D(0.5), nullptr})};
        },
        {types("CONE", "BINARY"), forms("CONE", cone_forms, "D,null", "CONE(0.5,null)"), failed("CONE")}};
    expect(with_null);
}

// Calls far beyond any form's arity are rejected like any other count.
TEST_F(ConstructorReports, ManyArguments) {
    // All 70 arguments are integers, which keeps CUBE on its cardinality report. The string has to
    // be added after that call, since a list that is not all numeric would get the forms report.
    std::vector<Entity*> many;
    for (int k = 0; k < 70; ++k) many.push_back(I(k));
    const auto lines =
        console_lines([&] { EXPECT_EQ(PRIM::instantiate_parametric_primitive(&root, "CUBE", many), nullptr); });
    EXPECT_EQ(lines,
              (std::vector<std::string>{error_line(cardinality("CUBE", "1|3|6", 70)), error_line(failed("CUBE"))}));
    many.push_back(S("x"));
    const auto sphere_lines =
        console_lines([&] { EXPECT_EQ(PRIM::instantiate_parametric_primitive(&root, "SPHERE", many), nullptr); });
    // The size is asserted before the second line is read. The four lines are cardinality, types,
    // forms and failure; only the types line is compared, for its count of 71.
    ASSERT_EQ(sphere_lines.size(), 4u);
    EXPECT_EQ(sphere_lines[1], error_line(types("SPHERE", "71-OPERAND")));
}

// This entry point prints one line, with no cardinality, types or forms report before it.
TEST_F(ConstructorReports, ZeroArgumentFailures) {
    // Each pair holds the word that is called and the name that is printed. They differ where the
    // word is an alias, as with GC, and where no keyword matches, which prints UNKNOWN.
    for (const auto& [word, display] :
         std::vector<std::pair<std::string, std::string>>{{"SWEEP", "SWEEP"},
                                                          {"RAIL-XYZ", "RAIL-XYZ"},
                                                          {"O-RAIL-XYZ", "ORAIL-XYZ"},
                                                          {"GC", "GC : GENERALISED-CYLINDER"},
                                                          {"NO-SUCH-SOLID", "UNKNOWN"}}) {
        // Starting from a non-null pointer proves that the null checked below was returned by the
        // call and is not just the initial value.
        Entity sentinel;
        Entity* result = &sentinel;
        const auto lines = console_lines([&] { result = PRIM::invoke_zero_argument_builtin(&root, word); });
        EXPECT_EQ(result, nullptr) << word;
        EXPECT_EQ(lines, std::vector<std::string>{error_line(
                             "ISSUE INVOKING ZERO-ARGUMENT BUILT-IN-FUNCTION : " + display + " -> RETURNING NULL")})
            << word;
    }
}

}  // namespace
