// The 2-D shape keywords called with arguments: the report chains of
// refused calls, the outlines of the scalar forms, the three forms of the
// point lists, counts that build nothing, and the bare census of the shape
// and sweep keywords.

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <regex>

#include "builtins/constructors/constructors.h"
#include "builtins/constructors_support.h"
#include "primitives/mesh_checks.h"
#include "vocabulary/globals.h"
#include "vocabulary/keyword_tables.h"

namespace {

using CTOR_TEST::console_lines;
using CTOR_TEST::error_line;

// Pointer texts of shape arguments ("0x55d0...") replaced by "0x?".
std::string masked(const std::string& text) {
    // Static, so the expression is compiled once; the replacement covers each pointer in the text,
    // not just the first.
    static const std::regex pointer("0x[0-9a-fA-F]+");
    return std::regex_replace(text, pointer, "0x?");
}

using CTOR_TEST::cardinality;
using CTOR_TEST::empty;
using CTOR_TEST::failed;
using CTOR_TEST::forms;
using CTOR_TEST::types;

// Twice the signed area of a closed outline (counter-clockwise positive).
double twice_area(const std::vector<double>& V) {
    // Whole x, y pairs only: an odd last value is dropped by the division.
    const std::size_t n = V.size() / 2;
    double sum = 0;
    for (std::size_t k = 0; k < n; ++k) {
        // The modulo joins the last point to the first, so the outline must not repeat its first
        // point to be closed.
        const std::size_t j = (k + 1) % n;
        // The cross product of neighbouring points. For the square (0,0), (1,0), (1,1), (0,1) the
        // terms are 0, 1, 1, 0, which sum to 2, twice its area.
        sum += V[2 * k] * V[2 * j + 1] - V[2 * j] * V[2 * k + 1];
    }
    return sum;
}

class ShapeConstructors : public CTOR_TEST::Frame {
protected:
    struct Case {
        std::string name;
        // A function rather than a list, so the entities are made when expect() runs the row and
        // not while the table is being built.
        std::function<std::vector<Entity*>()> arguments;
        // These are bare message texts; expect() wraps each one with error_line before comparing.
        std::vector<std::string> lines;  // texts of the error lines, in order, pointers masked
    };

    // The shape goes into the store first because the entity is made from the address of the
    // stored element.
    Entity* shape(SHP s) {
        store.shapes.push_back(std::move(s));
        return CORE::make_entity(&root, ET::SHP, &store.shapes.back());
    }
    // The last three arguments are the dimension, the closed flag and the convex flag;
    // PointListDetails depends on the convex 1 set here.
    Entity* closed_square() { return shape(SHP::init({0, 0, 1, 0, 1, 1, 0, 1}, 2, 1, 1)); }
    // Three points with the closed flag 0, which POLYGON refuses and O-RAIL-2D accepts.
    Entity* open_path() { return shape(SHP::init({0, 0, 1, 0, 1, 1}, 2, 0, 0)); }

    // The call's result and its console lines.
    Entity* call(const std::string& name, const std::vector<Entity*>& args, std::vector<std::string>* lines = nullptr) {
        Entity* result = nullptr;
        // console_lines hands back only the printed lines, so the lambda passes the entity out
        // through the captured result.
        const auto printed = console_lines([&] { result = PRIM::instantiate_parametric_primitive(&root, name, args); });
        if (lines != nullptr) *lines = printed;
        return result;
    }
    // A call that must build an outline without printing anything.
    const SHP& outline(const std::string& name, const std::vector<Entity*>& args) {
        std::vector<std::string> lines;
        Entity* e = call(name, args, &lines);
        EXPECT_TRUE(lines.empty()) << name << ": " << (lines.empty() ? "" : lines[0]);
        // Static because a reference to it is returned. On a failed build the caller gets this
        // empty shape and can go on with its comparisons instead of following a null pointer.
        static const SHP none;
        if (e == nullptr || e->type != ET::SHP) {
            ADD_FAILURE() << name << " built no shape";
            return none;
        }
        // The reference points into the entity's own value, and the tests hold several of them at
        // once across later calls.
        return *static_cast<const SHP*>(e->value);
    }
    // Checks a refused call: the result must be null and the printed lines must equal the expected
    // ones in text, number and order.
    void expect(const Case& c) {
        std::vector<std::string> lines;
        EXPECT_EQ(call(c.name, c.arguments(), &lines), nullptr) << c.name;
        std::vector<std::string> expected;
        for (const std::string& text : c.lines) expected.push_back(error_line(text));
        // Only the printed lines need masking, as the expected texts are already written with
        // "0x?".
        for (std::string& line : lines) line = masked(line);
        EXPECT_EQ(lines, expected) << c.name;
    }
    // Takes the leading arguments by value, so appending the coordinates leaves the caller's list
    // as it was.
    std::vector<Entity*> with(std::vector<Entity*> leads, const std::vector<double>& values) {
        for (Entity* e : doubles(values)) leads.push_back(e);
        return leads;
    }
};

// These texts are compared character by character, so the uneven plurals count: "3 DBLs" here but
// "2 DBL" in the REG forms.
const std::string circle_forms = "(1 DBL) OR (1 DBL + 1 INT) OR (3 DBLs + 1 INT)";
const std::string reg_forms = "(1 INT) OR (1 DBL + 1 INT) OR (2 DBL + 1 INT)";
const std::string rounded_box_forms =
    "(1 DBL + 1 INT) OR (2 DBLs + 1 INT) OR (3 DBLs + 1 INT) OR (5 DBLs + 1 INT) "
    "OR (6 DBLs + 4 INTs) OR (8 DBLs + 4 INTs)";
const std::string polygon_forms = "(6+ DBLs) OR (1 ARY) OR (1 SHP)";
const std::string path_forms = "(4+ DBLs) OR (1 ARY) OR (1 SHP)";
const std::string arc_forms = "(1 INT + 2 DBLs) OR (1 DBL + 1 INT + 2 DBLs) OR (3 DBLs + 1 INT + 2 DBLs)";

TEST_F(ShapeConstructors, ReportChains) {
    const std::vector<Case> cases = {
        // All-numeric first: a count gives cardinality and forms, other kinds the forms alone.
        {"B-BOX-2D",
         [&] {
             // Four is missing from 1|2|3|5|6|8, so the cardinality line comes before the forms.
             return std::vector<Entity*>{I(1), I(2), I(3), I(4)};
         },
         {cardinality("B-BOX-2D", "1|2|3|5|6|8", 4),
          forms("B-BOX-2D", "(1|2|3|5|6|8 DBLs)", "I,I,I,I", "B-BOX-2D(1,2,3,4)"), failed("B-BOX-2D")}},
        {"B-BOX-2D",
         [&] {
             // Two arguments are an accepted count, so the string draws the forms line without a
             // cardinality line.
             return std::vector<Entity*>{D(1), S("x")};
         },
         {forms("B-BOX-2D", "(1|2|3|5|6|8 DBLs)", "D,S", "B-BOX-2D(1.0,\"x\")"), failed("B-BOX-2D")}},
        {"BOX-2D",
         [&] { return std::vector<Entity*>{}; },
         {cardinality("BOX-2D", "1|2|4", 0), forms("BOX-2D", "(1|2|4 DBLs)", "", "BOX-2D()"), failed("BOX-2D")}},
        {"TRIANGLE",
         [&] {
             return std::vector<Entity*>{D(1), D(2)};
         },
         {cardinality("TRIANGLE", "1|6", 2), forms("TRIANGLE", "(1|6 DBLs)", "D,D", "TRIANGLE(1.0,2.0)"),
          failed("TRIANGLE")}},
        {"SQUARE",
         [&] { return std::vector<Entity*>{nullptr}; },
         {forms("SQUARE", "(1|2|4 DBLs)", "null", "SQUARE(null)"), failed("SQUARE")}},
        // Count first: a count gives cardinality and forms, a kind types and forms.
        {"CIRCLE",
         [&] {
             // The count is right but the second slot needs an INT, and 32.0 is not turned into
             // one.
             return std::vector<Entity*>{D(0.5), D(32)};
         },
         {types("CIRCLE", "BINARY"), forms("CIRCLE", circle_forms, "D,D", "CIRCLE(0.5,32.0)"), failed("CIRCLE")}},
        {"CIRCLE",
         [&] {
             // An LNG does not fill the INT slot either, although it does fill a DBL slot in
             // CircleFormsAndSpreading.
             return std::vector<Entity*>{D(0.5), L(32)};
         },
         {types("CIRCLE", "BINARY"), forms("CIRCLE", circle_forms, "D,L", "CIRCLE(0.5,32L)"), failed("CIRCLE")}},
        {"CIRCLE",
         [&] {
             return doubles({1, 2, 3});
         },
         {cardinality("CIRCLE", "1|2|4", 3), forms("CIRCLE", circle_forms, "D,D,D", "CIRCLE(1.0,2.0,3.0)"),
          failed("CIRCLE")}},
        {"REG",
         [&] {
             // The reports use the long name "REG : REGULAR-POLYGON", while the quoted call keeps
             // the short word REG.
             return std::vector<Entity*>{D(1.5), I(0), D(5)};
         },
         {types("REG : REGULAR-POLYGON", "TERNARY"),
          forms("REG : REGULAR-POLYGON", reg_forms, "D,I,D", "REG(1.5,0,5.0)"), failed("REG : REGULAR-POLYGON")}},
        {"REG",
         [&] {
             return std::vector<Entity*>{I(1), I(0), I(5), I(1)};
         },
         {cardinality("REG : REGULAR-POLYGON", "1|2|3", 4),
          forms("REG : REGULAR-POLYGON", reg_forms, "I,I,I,I", "REG(1,0,5,1)"), failed("REG : REGULAR-POLYGON")}},
        {"REG",
         [&] { return std::vector<Entity*>{D(6)}; },
         {types("REG : REGULAR-POLYGON", "UNARY"), forms("REG : REGULAR-POLYGON", reg_forms, "D", "REG(6.0)"),
          failed("REG : REGULAR-POLYGON")}},
        {"R-BOX-2D",
         [&] {
             return std::vector<Entity*>{D(0.1), D(8)};
         },
         {types("R-BOX-2D", "BINARY"), forms("R-BOX-2D", rounded_box_forms, "D,D", "R-BOX-2D(0.1,8.0)"),
          failed("R-BOX-2D")}},
        {"R-BOX-2D",
         [&] {
             // An INT may stand for the radius, but the count slot holds 0.5, so the types line
             // appears.
             return std::vector<Entity*>{I(1), D(0.5)};
         },
         {types("R-BOX-2D", "BINARY"), forms("R-BOX-2D", rounded_box_forms, "I,D", "R-BOX-2D(1,0.5)"),
          failed("R-BOX-2D")}},
        {"O-ARC",
         [&] {
             // O-ARC takes its count first in the three-argument form, and here that slot holds
             // the DBL 24.0.
             return std::vector<Entity*>{D(24), D(0), D(90)};
         },
         {types("O-ARC", "TERNARY"), forms("O-ARC", arc_forms, "D,D,D", "O-ARC(24.0,0.0,90.0)"), failed("O-ARC")}},
        // Single report: the forms alone.
        {"STAR-2D",
         [&] {
             // The same mistake as for O-ARC, a DBL as the count, but STAR-2D prints no types
             // line.
             return std::vector<Entity*>{D(8), D(0.5), D(0.25)};
         },
         {forms("STAR-2D", "(1 INT + 2 DBLs)", "D,D,D", "STAR-2D(8.0,0.5,0.25)"), failed("STAR-2D")}},
        {"HEXAGON",
         [&] {
             return std::vector<Entity*>{I(1), I(2)};
         },
         {forms("HEXAGON", "(1 DBL)", "I,I", "HEXAGON(1,2)"), failed("HEXAGON")}},
        {"LINE",
         [&] {
             return doubles({0, 0, 1});
         },
         {forms("LINE", "(4 DBLs)", "D,D,D", "LINE(0.0,0.0,1.0)"), failed("LINE")}},
        // Point lists: the forms alone, never spread.
        {"POLYGON",
         [&] {
             // Five values are one short of the three points that a polygon needs.
             return doubles({0, 0, 1, 0, 1});
         },
         {forms("POLYGON", polygon_forms, "D,D,D,D,D", "POLYGON(0.0,0.0,1.0,0.0,1.0)"), failed("POLYGON")}},
        {"POLYGON",
         [&] {
             // The same five values as a DBL array. The array prints as D{0,0,1,0,1}, without the
             // decimals that single DBL arguments show.
             return std::vector<Entity*>{double_array({0, 0, 1, 0, 1})};
         },
         {forms("POLYGON", polygon_forms, "A", "POLYGON(D{0,0,1,0,1})"), failed("POLYGON")}},
        {"POLYGON",
         [&] {
             // Six elements would be enough, but the null keeps the array from counting as
             // numeric.
             return std::vector<Entity*>{generic_array({D(0), I(0), D(1), nullptr, D(1), D(1)})};
         },
         {forms("POLYGON", polygon_forms, "A", "POLYGON({0.0,0,1.0,null,1.0,1.0})"), failed("POLYGON")}},
        {"POLYGON",
         [&] { return std::vector<Entity*>{open_path()}; },
         {forms("POLYGON", polygon_forms, "2D", "POLYGON(0x?)"), failed("POLYGON")}},
        {"PATH",
         [&] { return std::vector<Entity*>{closed_square()}; },
         {forms("PATH", path_forms, "2D", "PATH(0x?)"), failed("PATH")}},
        {"R-POLYGON",
         [&] {
             // The six coordinates are fine; the call is refused because the count 8.0 is a DBL.
             return with({D(0.1), D(8)}, {0, 0, 1, 0, 1, 1});
         },
         {forms("R-POLYGON", "(1 DBL + 1 INT + 6+ DBLs) OR (1 DBL + 1 INT + 1 ARY) OR (1 DBL + 1 INT + 1 SHP)",
                "D,D,D,D,D,D,D,D", "R-POLYGON(0.1,8.0,0.0,0.0,1.0,0.0,1.0,1.0)"),
          failed("R-POLYGON")}},
        {"O-RAIL-2D",
         [&] {
             // An open rail needs an open path, so the closed square is refused although its kind
             // is right.
             return std::vector<Entity*>{D(0.1), D(0.2), closed_square()};
         },
         {forms("O-RAIL-2D", "(2 DBLs + 4+ DBLs) OR (2 DBLs + 1 ARY) OR (2 DBLs + 1 SHP)", "D,D,2D",
                "O-RAIL-2D(0.1,0.2,0x?)"),
          failed("O-RAIL-2D")}},
    };
    for (const Case& c : cases) expect(c);
}

// Counts and sizes from which nothing can be built: the empty-primitive
// report and the failure line, without building anything large.
TEST_F(ShapeConstructors, CountsThatBuildNothing) {
    const std::vector<Case> cases = {
        {"CIRCLE",
         [&] {
             // The number fits a 32-bit integer, but the two coordinates per point would need
             // 4000000000 values. The empty-primitive report writes arguments as kind:value,
             // unlike the forms report.
             return std::vector<Entity*>{D(0.5), I(2000000000)};
         },
         {empty("CIRCLE", "CIRCLE(D:0.5,I:2000000000)"), failed("CIRCLE")}},
        {"REG",
         [&] { return std::vector<Entity*>{I(2000000000)}; },
         {empty("REG : REGULAR-POLYGON", "REG(I:2000000000)"), failed("REG : REGULAR-POLYGON")}},
        {"REG",
         [&] {
             return std::vector<Entity*>{D(1), D(0), I(2000000000)};
         },
         {empty("REG : REGULAR-POLYGON", "REG(D:1.0,D:0.0,I:2000000000)"), failed("REG : REGULAR-POLYGON")}},
        {"REG",
         [&] {
             // The first two values are the first vertex, as REG(1, 0, 4) shows further down, so
             // here all four corners would fall on the origin.
             return std::vector<Entity*>{I(0), I(0), I(4)};
         },
         {empty("REG : REGULAR-POLYGON", "REG(I:0,I:0,I:4)"), failed("REG : REGULAR-POLYGON")}},
        {"REG",
         [&] {
             // Two corners enclose no area.
             return std::vector<Entity*>{I(1), I(0), I(2)};
         },
         {empty("REG : REGULAR-POLYGON", "REG(I:1,I:0,I:2)"), failed("REG : REGULAR-POLYGON")}},
        {"REG",
         [&] {
             return std::vector<Entity*>{I(1), I(0), I(-7)};
         },
         {empty("REG : REGULAR-POLYGON", "REG(I:1,I:0,I:-7)"), failed("REG : REGULAR-POLYGON")}},
        {"CAP-2D",
         [&] { return std::vector<Entity*>{D(0.25), I(0), I(0), I(2), I(0), I(2000000000)}; },
         {empty("CAP-2D", "CAP-2D(D:0.25,I:0,I:0,I:2,I:0,I:2000000000)"), failed("CAP-2D")}},
        {"CAP-2D",
         [&] { return std::vector<Entity*>{D(0.25), I(1), I(1), I(1), I(1), I(16)}; },
         {empty("CAP-2D", "CAP-2D(D:0.25,I:1,I:1,I:1,I:1,I:16)"), failed("CAP-2D")}},
        {"CAP-2D",
         [&] { return std::vector<Entity*>{D(0.25), I(0), I(0), I(2), I(0), I(-3)}; },
         {empty("CAP-2D", "CAP-2D(D:0.25,I:0,I:0,I:2,I:0,I:-3)"), failed("CAP-2D")}},
        {"CIRCLE", [&] { return std::vector<Entity*>{D(0)}; }, {empty("CIRCLE", "CIRCLE(D:0.0)"), failed("CIRCLE")}},
        // A closed Bezier is never built.
        {"BEZIER-2D",
         [&] {
             // The open keyword O-BEZIER-2D does build from four points and the count 16, as
             // PointListFormsAgree shows.
             return with({I(16)}, {0, 0, 1, 0, 1, 1, 0, 1});
         },
         {empty("BEZIER-2D", "BEZIER-2D(I:16,D:0.0,D:0.0,D:1.0,D:0.0,D:1.0,D:1.0,D:0.0,D:1.0)"), failed("BEZIER-2D")}},
    };
    for (const Case& c : cases) expect(c);
}

TEST_F(ShapeConstructors, CircleFormsAndSpreading) {
    const SHP& plain = outline("CIRCLE", {D(0.5)});
    // 64 values are 32 points, the count used when only the radius is given; the next line
    // confirms it with an explicit 32.
    EXPECT_EQ(plain.V.size(), 64u);
    EXPECT_EQ(outline("CIRCLE", {D(0.5), I(32)}).V, plain.V);
    EXPECT_EQ(outline("CIRCLE", {I(0), I(0), D(0.5), I(32)}).V, plain.V);
    EXPECT_EQ(outline("CIRCLE", {L(2)}).V.size(), 64u);  // an LNG fills a DBL slot
    // An untyped array spreads into its elements; a DBL-typed one makes the count a DBL.
    EXPECT_EQ(outline("CIRCLE", {generic_array({D(0.5), I(64)})}).V, outline("CIRCLE", {D(0.5), I(64)}).V);
    std::vector<std::string> lines;
    EXPECT_EQ(call("CIRCLE", {double_array({0.5, 64})}, &lines), nullptr);
    // The types, forms and failure lines; the size must hold before lines[0] is read.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], error_line(types("CIRCLE", "BINARY")));
}

TEST_F(ShapeConstructors, RegularPolygonsAndTriangles) {
    // The first vertex is (1, 0) and the others follow in counter-clockwise quarter turns around
    // the origin.
    const SHP& through = outline("REG", {I(1), I(0), I(4)});
    const std::vector<double> expected = {1, 0, 0, 1, -1, 0, 0, -1};
    ASSERT_EQ(through.V.size(), expected.size());
    // Compared with a tolerance because the sine and cosine of a quarter turn do not come out as
    // exact zeros and ones.
    for (std::size_t k = 0; k < expected.size(); ++k) EXPECT_NEAR(through.V[k], expected[k], 1e-15) << k;
    EXPECT_EQ(through.G, (std::vector<std::int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(through.closed, 1);

    const SHP& square = outline("REG", {I(4)});  // radius 0.5, first vertex on top
    ASSERT_EQ(square.V.size(), 8u);
    EXPECT_NEAR(square.V[0], 0, 1e-15);
    EXPECT_NEAR(square.V[1], 0.5, 1e-15);
    EXPECT_EQ(outline("REG", {I(6)}).V.size(), 12u);
    // HEXAGON with a radius gives exactly the coordinates of REG with that radius and the count 6.
    EXPECT_EQ(outline("HEXAGON", {D(0.5)}).V, outline("REG", {D(0.5), I(6)}).V);

    // Clockwise points are stored counter-clockwise, edges numbered 0, 1, 2.
    const SHP& triangle = outline("TRIANGLE", doubles({0, 0, 0, 1, 1, 0}));
    // The points as passed give -1 here, so a positive value shows that their order was reversed.
    EXPECT_GT(twice_area(triangle.V), 0);
    EXPECT_EQ(triangle.G, (std::vector<std::int32_t>{0, 1, 2}));
    EXPECT_EQ(triangle.convex, 1);
    EXPECT_EQ(outline("TRIANGLE", {D(0.5)}).V.size(), 6u);

    const SHP& line = outline("LINE", doubles({0, 0, 2, 1}));
    EXPECT_EQ(line.V, (std::vector<double>{0, 0, 2, 1}));
    EXPECT_EQ(line.closed, 0);
}

TEST_F(ShapeConstructors, BoxesAndCapsules) {
    // The four-value form is corner, then size: a centred square of side 2 starts at (-1, -1) and
    // measures 2 by 2.
    EXPECT_EQ(outline("BOX-2D", {I(2)}).V, outline("BOX-2D", {I(-1), I(-1), I(2), I(2)}).V);
    EXPECT_EQ(outline("BOX-2D", {I(2), I(1)}).V, outline("BOX-2D", {I(-1), D(-0.5), I(2), I(1)}).V);
    // The centred forms of the bevelled and rounded boxes equal the forms with a corner.
    EXPECT_EQ(outline("B-BOX-2D", {I(2), D(0.1)}).V, outline("B-BOX-2D", {I(-1), I(-1), I(2), I(2), D(0.1)}).V);
    // A lone value is the bevel of a 1 x 1 box, not a side length.
    EXPECT_EQ(outline("B-BOX-2D", {D(0.1)}).V, outline("B-BOX-2D", {I(1), I(1), D(0.1)}).V);
    // Six values are width, height and four bevels; the eight-value form puts the corner (-1,
    // -0.5) in front.
    EXPECT_EQ(outline("B-BOX-2D", doubles({2, 1, 0.1, 0, 0.2, 0})).V,
              outline("B-BOX-2D", doubles({-1, -0.5, 2, 1, 0.1, 0, 0.2, 0})).V);
    EXPECT_EQ(outline("R-BOX-2D", {D(0.1), I(8)}).V,
              outline("R-BOX-2D", {D(-0.5), D(-0.5), I(1), I(1), D(0.1), I(8)}).V);
    // Four equal radii with four equal counts must give the same points as one radius with one
    // count.
    EXPECT_EQ(outline("R-BOX-2D", {I(3), I(2), D(0.2), D(0.2), D(0.2), D(0.2), I(4), I(4), I(4), I(4)}).V,
              outline("R-BOX-2D", {I(3), I(2), D(0.2), I(4)}).V);

    const SHP& rounded = outline("R-BOX-2D", {D(0.1), I(8)});
    // Each of the four corners has 8 segments and so 9 points, 36 in all with two values each.
    EXPECT_EQ(rounded.V.size(), 2u * 36);
    // The start values lie beyond the opposite limits, so real coordinates replace both. x and y
    // share one range because the box is square.
    double lo = 1, hi = -1;
    for (double v : rounded.V) {
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_DOUBLE_EQ(lo, -0.5);
    EXPECT_DOUBLE_EQ(hi, 0.5);

    // Every point of the capsule between (0, 0) and (2, 0) lies 0.25 from that segment.
    const SHP& capsule = outline("CAP-2D", {D(0.25), I(0), I(0), I(2), I(0), I(16)});
    // Two half circles of 16 segments have 17 points each, and two values per point make 4 x 17 =
    // 68.
    ASSERT_EQ(capsule.V.size(), 4u * 17);
    for (std::size_t k = 0; k < capsule.V.size(); k += 2) {
        // Clamping x gives the nearest point of the segment: itself along the straight sides, an
        // end point beyond them.
        const double x = std::clamp(capsule.V[k], 0.0, 2.0);
        EXPECT_NEAR(std::hypot(capsule.V[k] - x, capsule.V[k + 1]), 0.25, 1e-12) << k;
    }
    EXPECT_GT(twice_area(capsule.V), 0);
    // The band is 2 long and 0.5 wide, area 1. The two ends form a 32-gon of radius 0.25, whose
    // area is 32/2 x 0.0625 x sin(2 pi / 32).
    EXPECT_NEAR(twice_area(capsule.V) / 2, 2 * 0.5 + 16 * 0.0625 * std::sin(pi / 16), 1e-12);  // band and a 32-gon
}

// Each point-list keyword builds one outline from the values, from a numeric
// array and from a shape holding the same points.
TEST_F(ShapeConstructors, PointListFormsAgree) {
    const std::vector<double> closed_points = {0, 0, 2, 0, 2, 1, 1, 2, 0, 1};
    const std::vector<double> open_points = {0, 0, 2, 0, 2, 1, 3, 2};
    struct Keyword {
        std::string name;
        // Called once for each of the three forms, so each call gets its own leading entities.
        std::function<std::vector<Entity*>()> leads;
        // Selects the five-point closed outline or the four-point open path, and sets the closed
        // flag of the shape argument.
        bool closed;
        std::size_t points;  // of the result
    };
    const std::vector<Keyword> keywords = {
        {"POLYGON", [] { return std::vector<Entity*>{}; }, true, 5},
        {"B-POLYGON", [&] { return std::vector<Entity*>{D(0.1)}; }, true, 10},
        {"R-POLYGON",
         [&] {
             // Five corners with 4 segments each give 5 x 5 = 25 points; the bevel above turns
             // each corner into two, hence 10.
             return std::vector<Entity*>{D(0.1), I(4)};
         },
         true, 25},
        {"CURVE-2D", [&] { return std::vector<Entity*>{I(16)}; }, true, 16},
        {"RAIL-2D",
         [&] {
             return std::vector<Entity*>{D(-0.1), D(0.1)};
         },
         true, 4},
        {"B-RAIL-2D",
         [&] {
             return std::vector<Entity*>{D(-0.1), D(0.1), D(0.1)};
         },
         true, 4},
        {"R-RAIL-2D",
         [&] {
             return std::vector<Entity*>{D(-0.1), D(0.1), D(0.1), I(4)};
         },
         true, 4},
        {"PATH", [] { return std::vector<Entity*>{}; }, false, 4},
        {"B-PATH", [&] { return std::vector<Entity*>{D(0.1)}; }, false, 6},
        {"R-PATH",
         [&] {
             // The two end points stay and the two inner corners become 5 points each: 2 + 2 x 5 =
             // 12.
             return std::vector<Entity*>{D(0.1), I(4)};
         },
         false, 12},
        {"O-CURVE-2D", [&] { return std::vector<Entity*>{I(16)}; }, false, 17},
        {"O-BEZIER-2D", [&] { return std::vector<Entity*>{I(16)}; }, false, 17},
        {"O-RAIL-2D",
         [&] {
             // Both sides of the band carry the four path points, 2 x 4 = 8.
             return std::vector<Entity*>{D(-0.025), D(0.025)};
         },
         false, 8},
        {"O-B-RAIL-2D",
         [&] {
             return std::vector<Entity*>{D(-0.025), D(0.025), D(0.1)};
         },
         false, 12},
        {"O-R-RAIL-2D",
         [&] {
             // Twice the 12 points of the R-PATH row, one set for each side of the band.
             return std::vector<Entity*>{D(-0.025), D(0.025), D(0.1), I(4)};
         },
         false, 24},
    };
    for (const Keyword& k : keywords) {
        const std::vector<double>& points = k.closed ? closed_points : open_points;
        const SHP& values = outline(k.name, with(k.leads(), points));
        std::vector<Entity*> array_args = k.leads();
        array_args.push_back(double_array(points));
        const SHP& from_array = outline(k.name, array_args);
        std::vector<Entity*> shape_args = k.leads();
        // The convex flag is 0, so the shape argument makes no claim about the outline, which for
        // some rows is an open path.
        shape_args.push_back(shape(SHP::init(points, 2, k.closed ? 1 : 0, 0)));
        const SHP& from_shape = outline(k.name, shape_args);
        EXPECT_EQ(values.V.size(), 2 * k.points) << k.name;
        // Exact equality is intended: the three forms must hand over the same coordinates, so no
        // rounding difference is allowed.
        EXPECT_EQ(from_array.V, values.V) << k.name;
        EXPECT_EQ(from_shape.V, values.V) << k.name;
        // The closed rails are the 1 x 1 rectangle whatever the outline.
        if (k.name.find("RAIL-2D") != std::string::npos && k.closed) {
            // The name test also matches the open rails, so k.closed is needed to leave them out.
            // A 1 x 1 rectangle has twice the area 1, which is 2.
            EXPECT_DOUBLE_EQ(twice_area(values.V), 2) << k.name;
        }
    }
}

TEST_F(ShapeConstructors, PointListDetails) {
    // An untyped array of INT and DBL numbers is a DBL array and accepted.
    EXPECT_EQ(outline("POLYGON", {generic_array({I(0), D(0), I(1), D(0), I(1), D(1)})}).V.size(), 6u);
    // More than 64 values, and an odd count that leaves a stray coordinate.
    std::vector<double> many;
    // 35 points make 70 values. The step keeps 35 x 0.1795 = 6.2825 just under a full turn, so the
    // outline does not overlap itself.
    for (int k = 0; k < 35; ++k) {
        many.push_back(std::cos(k * 0.1795));
        many.push_back(std::sin(k * 0.1795));
    }
    EXPECT_EQ(outline("POLYGON", doubles(many)).V.size(), 70u);
    Entity* odd = call("POLYGON", doubles({0, 0, 1, 0, 1, 1, 5}));
    ASSERT_NE(odd, nullptr);
    // Integer division counts whole points, so three is right whether or not the stray 5 is
    // stored.
    EXPECT_EQ(static_cast<const SHP*>(odd->value)->V.size() / 2, 3u);
    Entity* prism = call("EXTRUSION-Z", {odd});
    ASSERT_NE(prism, nullptr);
    // The triangle has area 0.5 and the extrusion height 1; a stray coordinate taken as a point
    // would change this volume.
    EXPECT_NEAR(MESH_CHECKS::signed_volume(*static_cast<const MSH*>(prism->value)), 0.5, 1e-12);
    // The shape form passes the shape's convex flag to the polygon; the values form 0.
    EXPECT_EQ(outline("POLYGON", {closed_square()}).convex, 1);
    EXPECT_EQ(outline("POLYGON", doubles({0, 0, 1, 0, 1, 1})).convex, 0);
    // The band of O-RAIL-2D around an open path: its length times the width.
    const SHP& band = outline("O-RAIL-2D", with({D(-0.025), D(0.025)}, {0, 0, 2, 0}));
    EXPECT_EQ(band.closed, 1);
    // Length 2 times width 0.05 gives 0.1. The absolute value is taken because the direction of
    // the band's outline is not under test.
    EXPECT_NEAR(std::fabs(twice_area(band.V)) / 2, 2 * 0.05, 1e-12);
    // Shape form of O-RAIL-2D: the path's edge groups carry over to the band's sides.
    const SHP& grouped = outline("O-RAIL-2D", {D(-0.025), D(0.025), open_path()});
    // Three path points on two sides make 6 points, or 12 values, and the closed band has one
    // group for each of its 6 edges.
    EXPECT_EQ(grouped.V.size(), 12u);
    EXPECT_EQ(grouped.G.size(), 6u);
}

// Point arrays holding an overflowed coordinate build nothing (the array
// values are not checked by the dispatch; the result is).
TEST_F(ShapeConstructors, NonFinitePointArraysBuildNothing) {
    const double inf = std::numeric_limits<double>::infinity();
    // A lambda, so each row of the table gets an array entity of its own.
    const auto points = [&] { return double_array({0, 0, inf, 0, inf, inf, 0, 1}); };
    const std::vector<std::pair<std::string, std::vector<Entity*>>> cases = {
        {"POLYGON", {points()}},
        {"R-POLYGON", {D(0.1), I(4), points()}},
        {"CURVE-2D", {I(8), points()}},
        {"O-RAIL-2D", {D(-0.1), D(0.1), points()}},
        {"RAIL-XY", {closed_square(), I(2), I(0), points()}},
        {"O-RAIL-YZ", {closed_square(), I(3), I(0), double_array({0, 0, 0, inf, 0, 1})}},
    };
    for (const auto& [name, args] : cases) {
        std::vector<std::string> lines;
        EXPECT_EQ(call(name, args, &lines), nullptr) << name;
        // Guards the index below, since size() - 2 would wrap around with fewer than two lines.
        ASSERT_GE(lines.size(), 2u) << name;
        // The report is looked for second from the end, before the failure line, so other lines
        // may precede it.
        EXPECT_NE(lines[lines.size() - 2].find("EMPTY-PRIMITIVE FOR " + name), std::string::npos) << name;
    }
}

// The shape and sweep keywords written bare: every one builds its default,
// except the two Bezier curves, which have no four-point control polygon.
// The glyph and text keywords are left out here.
TEST_F(ShapeConstructors, BareCensus) {
    // Finds the first spelling of a keyword by its id. Entries without aliases are skipped, and an
    // id that is not found gives an empty word.
    const auto word_of = [](KeywordId id) {
        for (const KeywordDescriptor& d : zero_argument_constructor_table) {
            if (d.id == id && !d.aliases.empty()) return d.aliases.front();
        }
        return std::string();
    };
    std::vector<KeywordId> ids;
    // Two id ranges: up to 46 the keywords that build shapes, and 145 to 157 those that build
    // meshes. The branch on id <= 46 below relies on this split.
    for (KeywordId id = 0; id <= 46; ++id) ids.push_back(id);
    for (KeywordId id = 145; id <= 157; ++id) ids.push_back(id);
    for (const KeywordId id : ids) {
        if (id >= 30 && id <= 35) continue;
        const std::string word = word_of(id);
        Entity* e = nullptr;
        const auto lines = console_lines([&] { e = PRIM::invoke_zero_argument_builtin(&root, word); });
        // The two Bezier ids must return null and print exactly one line.
        if (id == 26 || id == 43) {
            EXPECT_EQ(e, nullptr) << word;
            EXPECT_EQ(lines, std::vector<std::string>{error_line("ISSUE INVOKING ZERO-ARGUMENT BUILT-IN-FUNCTION : " +
                                                                 KW::keyword_display_name(id) + " -> RETURNING NULL")});
            continue;
        }
        // An ASSERT because e is dereferenced below; the first missing default therefore ends the
        // census.
        ASSERT_NE(e, nullptr) << word;
        EXPECT_TRUE(lines.empty()) << word;
        if (id <= 46) {
            ASSERT_EQ(e->type, ET::SHP) << word;
            const SHP& s = *static_cast<const SHP*>(e->value);
            EXPECT_EQ(s.D, 2) << word;
            // Orientation is only checked on closed outlines, as an open path encloses no area.
            if (s.closed != 0) {
                EXPECT_GT(twice_area(s.V), 0) << word;
            }
        } else {
            ASSERT_EQ(e->type, ET::MSH) << word;
            const MSH& m = *static_cast<const MSH*>(e->value);
            EXPECT_EQ(m.convex, 0) << word;
            EXPECT_EQ(MESH_CHECKS::closed_manifold_problem(m), "") << word;
            // Being closed does not settle which way the faces point; the positive volume shows
            // that they point outwards.
            EXPECT_GT(MESH_CHECKS::signed_volume(m), 0) << word;
        }
    }
    const SHP& line = *static_cast<const SHP*>(PRIM::invoke_zero_argument_builtin(&root, "LINE")->value);
    // The default line is open and runs along the diagonal of the unit square centred on the
    // origin.
    EXPECT_EQ(line.V, (std::vector<double>{-0.5, -0.5, 0.5, 0.5}));
    EXPECT_EQ(line.closed, 0);
}

}  // namespace
