// The subdivided solids, boxes and spheres as constructors: every keyword
// bare (counts, convex flag, closed outward surface), the reports of
// rejected calls, how arguments fill the generators' parameters, and the
// calls from which nothing can be built.

#include <cmath>
#include <functional>

#include "builtins/constructors/constructors.h"
#include "builtins/constructors_support.h"
#include "primitives/mesh_checks.h"
#include "primitives/subdivided_solids.h"

namespace {

using CTOR_TEST::console_lines;
using CTOR_TEST::error_line;

using CTOR_TEST::cardinality;
using CTOR_TEST::empty;
using CTOR_TEST::failed;
using CTOR_TEST::forms;
using CTOR_TEST::types;

// Calls the constructor keywords with and without arguments and checks the meshes or the error
// lines they give. Bare words are tested by vertex and face counts, closedness and volume; refused
// calls by their complete console output; accepted calls by comparing their arrays with those of a
// generator called directly. The fixture has one helper for each of these routes, and the two that
// build a mesh also demand a silent console and return a copy. The form texts that come first are
// the signatures quoted in the rejection reports, so they must match the constructors' wording
// exactly.
const std::string cone_forms = "(1 INT) OR (2 INTs) OR (3 INTs) OR (2 DBLs + 2 INTs) OR (2 DBLs + 3 INTs)";
// Adding up each form gives the counts that the cardinality report lists: 1, 2, 3, 2 + 3 = 5 and 3
// + 4 = 7, hence "1|2|3|5|7".
const std::string cylicone_forms = "(1 INT) OR (2 DBLs) OR (3 INTs) OR (2 DBLs + 3 INTs) OR (3 DBLs + 4 INTs)";
// Two DBLs are radius and height. Seven are a radius followed by two end points of three
// coordinates each, from which the height is derived.
const std::string capsule_forms =
    "(1 INT) OR (2 DBLs + 1 INT) OR (2 DBLs + 3 INTs) OR (7 DBLs + 1 INT) OR (7 DBLs + 3 INTs)";
// Four DBLs are three edge lengths and the rounding radius; seven put the coordinates of the box's
// lowest corner in front of these.
const std::string rounded_cube_forms =
    "(1 DBL + 1 INT) OR (2 DBLs + 1 INT) OR (2 DBLs + 2 INTs) OR (4 DBLs + 1 INT) "
    "OR (4 DBLs + 4 INTs) OR (7 DBLs + 4 INTs)";
const std::string bevelled_cube_forms =
    "(1 DBL) OR (2 DBLs) OR (2 DBLs + 1 INT) OR (4 DBLs) OR (4 DBLs + 4 INTs) OR (7 DBLs + 4 INTs)";
// A lone DBL is the edge length here, but followed by one INT it is the rounding radius of a unit
// cube. R-O-CUBE(3.0) and R-O-CUBE(0.2,5) thus read their first number differently.
const std::string octant_forms =
    "(1 DBL) OR (1 DBL + 1 INT) OR (2 DBLs + 1 INT) OR (4 DBLs + 1 INT) OR (7 DBLs + 1 INT)";
const std::string sphere_forms = "(1 DBL + 1 INT) OR (1 DBL + 2 INTs)";
// The leading CHR picks the base solid, then come the diameter and the subdivision count. The
// longer form adds two INT flags.
const std::string geosphere_forms = "(1 CHR + 1 DBL + 1 INT) OR (1 CHR + 1 DBL + 3 INTs)";

class SubdividedCases : public CTOR_TEST::Frame {
protected:
    // The arguments are a function, not a list, so a row's entities are created when that row
    // runs. The lambdas capture the fixture by reference and must be called while the test is
    // alive.
    struct Case {
        std::string name;
        std::function<std::vector<Entity*>()> arguments;
        std::vector<std::string> lines;  // texts of the error lines, in order
    };

    // Character arguments need their own entity type, because GEOSPHERE refuses a one-letter STR.
    Entity* C(char c) { return CORE::make_char_entity(&root, c); }

    void expect_rejected(const Case& c) {
        // The arguments are made before capturing starts, so that the captured lines belong to the
        // constructor call alone.
        const std::vector<Entity*> args = c.arguments();
        Entity* result = nullptr;
        const auto lines = console_lines([&] { result = PRIM::instantiate_parametric_primitive(&root, c.name, args); });
        EXPECT_EQ(result, nullptr) << c.name;
        std::vector<std::string> expected;
        // Rows hold bare texts, and the common error-line dressing is added here, in the order in
        // which the lines must appear.
        for (const std::string& text : c.lines) expected.push_back(error_line(text));
        EXPECT_EQ(lines, expected) << c.name;
    }

    // The mesh a call builds; no console output expected.
    MSH built(const std::string& name, const std::vector<Entity*>& args) {
        Entity* e = nullptr;
        const auto lines = console_lines([&] { e = PRIM::instantiate_parametric_primitive(&root, name, args); });
        EXPECT_TRUE(lines.empty()) << name << ": " << (lines.empty() ? "" : lines.front());
        // A null result or another type would make the cast below invalid. ADD_FAILURE is used
        // because the fatal ASSERT macros need a function returning void; the empty mesh lets the
        // caller go on to its own comparisons.
        if (e == nullptr || e->type != ET::MSH) {
            ADD_FAILURE() << name << " built nothing";
            return MSH{};
        }
        // The caller gets its own copy, which it can scale or keep without touching the mesh held
        // by the entity.
        return MSH::copy(*static_cast<const MSH*>(e->value));
    }

    MSH bare(const std::string& word) {
        Entity* e = nullptr;
        // Words without arguments have their own entry point, so this route is tested apart from
        // the one with an argument list.
        const auto lines = console_lines([&] { e = PRIM::invoke_zero_argument_builtin(&root, word); });
        EXPECT_TRUE(lines.empty()) << word;
        if (e == nullptr || e->type != ET::MSH) {
            ADD_FAILURE() << word << " built nothing";
            return MSH{};
        }
        return MSH::copy(*static_cast<const MSH*>(e->value));
    }
};

TEST_F(SubdividedCases, EveryKeywordBare) {
    struct Row {
        const char* word;
        std::int64_t vertices, faces;
        std::uint8_t convex;
    };
    // A P keyword has 31 more faces than its partner for a cone and 62 more otherwise: 32 faces
    // stand in place of one at each flat end. The spheres show one split of each face into four,
    // such as 20 * 4 = 80 for ICOSPHERE. GEOSPHERE has 8 * 9 = 72 faces, three steps along each
    // edge of an octahedron.
    const Row rows[] = {
        {"S-CONE", 386, 353, 0},       {"S-P-CONE", 386, 384, 0},       {"S-CYLINDER", 546, 450, 0},
        {"S-P-CYLINDER", 546, 512, 0}, {"S-CYLICONE", 482, 386, 0},     {"S-P-CYLICONE", 482, 448, 0},
        {"S-CAPSULE", 1250, 1280, 0},  {"S-C-CAPSULE", 1250, 1218, 0},  {"S-B-CONE", 450, 385, 0},
        {"S-B-P-CONE", 450, 416, 0},   {"S-B-CYLINDER", 674, 514, 0},   {"S-B-P-CYLINDER", 674, 576, 0},
        {"S-B-CYLICONE", 610, 450, 0}, {"S-B-P-CYLICONE", 610, 512, 0}, {"S-R-CONE", 610, 609, 0},
        {"S-R-P-CONE", 610, 640, 0},   {"S-R-CYLINDER", 994, 962, 0},   {"S-R-P-CYLINDER", 994, 1024, 0},
        {"S-R-CYLICONE", 930, 898, 0}, {"S-R-P-CYLICONE", 930, 960, 0}, {"B-O-CUBE", 150, 56, 0},
        {"S-B-CUBE", 294, 152, 0},     {"R-O-CUBE", 962, 728, 0},       {"S-R-CUBE", 1274, 992, 0},
        {"ICOSPHERE", 42, 80, 1},      {"OCTASPHERE", 18, 32, 1},       {"TETRASPHERE", 10, 16, 1},
        {"GEOSPHERE", 38, 72, 0},
    };
    for (const Row& row : rows) {
        const MSH m = bare(row.word);
        EXPECT_EQ(MESH_CHECKS::vertex_count(m), row.vertices) << row.word;
        EXPECT_EQ(MESH_CHECKS::face_count(m), row.faces) << row.word;
        EXPECT_EQ(m.convex, row.convex) << row.word;
        // An empty text means that no problem was found. The volume check below depends on a
        // closed surface, and its sign is positive when the faces are wound outwards.
        EXPECT_EQ(MESH_CHECKS::closed_manifold_problem(m), "") << row.word;
        EXPECT_GT(MESH_CHECKS::signed_volume(m), 0) << row.word;
    }
    // The boxes: quads first, then triangles, in counted lists of this length.
    EXPECT_EQ(bare("B-O-CUBE").I.size(), 273u);
    // The sum is one leading count, one corner count for each face and then the corners. B-O-CUBE
    // has 48 quads and 8 triangles, so 1 + 56 + 192 + 24 = 273.
    EXPECT_EQ(bare("S-B-CUBE").I.size(), 1u + 152 + 144 * 4 + 8 * 3);
    // The 664 quads add up as 6 * 2 * 2 on the flat sides, 12 * 2 * 8 along the edges and 8 * 56
    // in the corners. With four cells instead of two, S-R-CUBE gets 96 + 384 + 448 = 928.
    EXPECT_EQ(bare("R-O-CUBE").I.size(), 1u + 728 + 664 * 4 + 64 * 3);
    EXPECT_EQ(bare("S-R-CUBE").I.size(), 1u + 992 + 928 * 4 + 64 * 3);
    // The octant boxes keep the volume of the undivided ones.
    EXPECT_NEAR(MESH_CHECKS::signed_volume(bare("B-O-CUBE")), 11.0 / 12, 1e-12);
    // This is a unit cube bevelled by 1/8: a core of 27/64, six side slabs making 27/64, twelve
    // edge prisms making 9/128 and eight corner pieces making 1/384. Together they are 352/384 =
    // 11/12, however finely the flat sides are divided.
    EXPECT_NEAR(MESH_CHECKS::signed_volume(bare("S-B-CUBE")), 11.0 / 12, 1e-12);
    // The rounded boxes are compared with each other: their arcs are made of flat facets, so the
    // volume is not that of a truly rounded cube.
    EXPECT_NEAR(MESH_CHECKS::signed_volume(bare("R-O-CUBE")), MESH_CHECKS::signed_volume(bare("S-R-CUBE")), 1e-12);
}

TEST_F(SubdividedCases, RejectionChains) {
    // The reports come in a fixed order: count, types, accepted forms, failure. A right count with
    // wrong types drops the first one, and the types report depends on the constructor group as
    // well. The word in it, such as UNARY or HEXAD, names the number of arguments supplied.
    const std::vector<Case> cases = {
        // Cone, cylicone and capsule groups: cardinality, types and forms.
        {"S-CONE",
         [&] { return doubles({8.0}); },
         {types("S-CONE", "UNARY"), forms("S-CONE", cone_forms, "D", "S-CONE(8.0)"), failed("S-CONE")}},
        {"S-CONE",
         [&] { return std::vector<Entity*>{L(8)}; },
         {types("S-CONE", "UNARY"), forms("S-CONE", cone_forms, "L", "S-CONE(8L)"), failed("S-CONE")}},
        {"S-CONE",
         [&] { return std::vector<Entity*>{I(1), I(2), I(3), I(4), I(5), I(6)}; },
         {cardinality("S-CONE", "1|2|3|4|5", 6), types("S-CONE", "HEXAD"),
          forms("S-CONE", cone_forms, "I,I,I,I,I,I", "S-CONE(1,2,3,4,5,6)"), failed("S-CONE")}},
        {"S-P-CYLICONE",
         [&] {
             // Four falls into the gap between the three-INT form and the five-argument form, so
             // INTs alone do not help. This group reports the types as well as the count.
             return std::vector<Entity*>{I(1), I(2), I(3), I(4)};
         },
         {cardinality("S-P-CYLICONE", "1|2|3|5|7", 4), types("S-P-CYLICONE", "QUATERNARY"),
          forms("S-P-CYLICONE", cylicone_forms, "I,I,I,I", "S-P-CYLICONE(1,2,3,4)"), failed("S-P-CYLICONE")}},
        {"S-C-CAPSULE",
         [&] {
             // Radius and height are not enough for a capsule: the shortest form with DBLs also
             // needs an INT.
             return doubles({0.1, 0.5});
         },
         {cardinality("S-C-CAPSULE", "1|3|5|8|10", 2), types("S-C-CAPSULE", "BINARY"),
          forms("S-C-CAPSULE", capsule_forms, "D,D", "S-C-CAPSULE(0.1,0.5)"), failed("S-C-CAPSULE")}},
        // Seven- and nine-argument groups: no types report on a count rejection.
        {"S-B-CONE",
         [&] { return std::vector<Entity*>{D(0.5), D(1), I(32), D(0.125), I(1), I(4)}; },
         {cardinality("S-B-CONE", "7", 6),
          forms("S-B-CONE", "(2 DBLs + 1 INT + 1 DBL + 3 INTs)", "D,D,I,D,I,I", "S-B-CONE(0.5,1.0,32,0.125,1,4)"),
          failed("S-B-CONE")}},
        {"S-R-P-CYLINDER",
         [&] {
             // Seven is the right number, so there is no count report. The DBL 32.0 is not taken
             // for the INT 32, although its value is whole.
             return doubles({0.5, 1, 32, 0.125, 1, 4, 8});
         },
         {types("S-R-P-CYLINDER", "SEPTENARY"),
          forms("S-R-P-CYLINDER", "(2 DBLs + 1 INT + 1 DBL + 3 INTs)", "D,D,D,D,D,D,D",
                "S-R-P-CYLINDER(0.5,1.0,32.0,0.125,1.0,4.0,8.0)"),
          failed("S-R-P-CYLINDER")}},
        {"S-R-CYLICONE",
         [&] { return doubles({0.5}); },
         {cardinality("S-R-CYLICONE", "9", 1),
          forms("S-R-CYLICONE", "(3 DBLs + 1 INT + 1 DBL + 4 INTs)", "D", "S-R-CYLICONE(0.5)"),
          failed("S-R-CYLICONE")}},
        // The boxes.
        {"S-R-CUBE",
         [&] { return doubles({0.1}); },
         {cardinality("S-R-CUBE", "2|3|4|5|8|11", 1), forms("S-R-CUBE", rounded_cube_forms, "D", "S-R-CUBE(0.1)"),
          failed("S-R-CUBE")}},
        {"S-B-CUBE",
         [&] {
             // With three arguments the last one must be an INT; D(2), D(0.25), I(3) is accepted
             // in the scaling test below.
             return doubles({1, 0.1, 4});
         },
         {types("S-B-CUBE", "TERNARY"), forms("S-B-CUBE", bevelled_cube_forms, "D,D,D", "S-B-CUBE(1.0,0.1,4.0)"),
          failed("S-B-CUBE")}},
        {"B-O-CUBE",
         [&] {
             // Two is a valid count, yet B-O-CUBE gives no types report for the wrong STR and goes
             // straight to the forms.
             return std::vector<Entity*>{D(1.0), S("x")};
         },
         {forms("B-O-CUBE", "(1|2|4|7 DBLs)", "D,S", "B-O-CUBE(1.0,\"x\")"), failed("B-O-CUBE")}},
        {"B-O-CUBE",
         [&] {
             // Three edge lengths without a bevel width match no form; the fourth DBL is needed.
             return doubles({1, 2, 3});
         },
         {cardinality("B-O-CUBE", "1|2|4|7", 3), forms("B-O-CUBE", "(1|2|4|7 DBLs)", "D,D,D", "B-O-CUBE(1.0,2.0,3.0)"),
          failed("B-O-CUBE")}},
        {"R-O-CUBE",
         [&] {
             // B-O-CUBE accepts four DBLs, but the rounded box also needs an INT after them, so
             // its count must be five.
             return doubles({1, 2, 3, 4});
         },
         {cardinality("R-O-CUBE", "1|2|3|5|8", 4),
          forms("R-O-CUBE", octant_forms, "D,D,D,D", "R-O-CUBE(1.0,2.0,3.0,4.0)"), failed("R-O-CUBE")}},
        // The spheres.
        {"ICOSPHERE",
         [&] {
             // The optional third argument is a flag and must be an INT; a DBL there is refused,
             // not converted.
             return std::vector<Entity*>{D(2.0), I(3), D(0.5)};
         },
         {types("ICOSPHERE", "TERNARY"), forms("ICOSPHERE", sphere_forms, "D,I,D", "ICOSPHERE(2.0,3,0.5)"),
          failed("ICOSPHERE")}},
        {"TETRASPHERE",
         [&] { return doubles({2.0}); },
         {cardinality("TETRASPHERE", "2|3", 1), forms("TETRASPHERE", sphere_forms, "D", "TETRASPHERE(2.0)"),
          failed("TETRASPHERE")}},
        {"GEOSPHERE",
         [&] {
             // The subdivision count has no default once a base letter and a diameter are given.
             return std::vector<Entity*>{C('O'), D(2.0)};
         },
         {cardinality("GEOSPHERE", "3|5", 2), forms("GEOSPHERE", geosphere_forms, "C,D", "GEOSPHERE('O',2.0)"),
          failed("GEOSPHERE")}},
        {"GEOSPHERE",
         [&] {
             // The echo shows the difference: a STR prints in double quotes and a CHR in single
             // quotes. A text of one letter is not accepted as the base solid.
             return std::vector<Entity*>{S("O"), D(2.0), I(3)};
         },
         {types("GEOSPHERE", "TERNARY"), forms("GEOSPHERE", geosphere_forms, "S,D,I", "GEOSPHERE(\"O\",2.0,3)"),
          failed("GEOSPHERE")}},
        {"GEOSPHERE",
         [&] {
             // The first four arguments fit the long form, so the DBL in the last flag's place is
             // enough to refuse the call.
             return std::vector<Entity*>{C('O'), D(2.0), I(3), I(1), D(1)};
         },
         {types("GEOSPHERE", "QUINTIPLE"),
          forms("GEOSPHERE", geosphere_forms, "C,D,I,I,D", "GEOSPHERE('O',2.0,3,1,1.0)"), failed("GEOSPHERE")}},
    };
    for (const Case& c : cases) expect_rejected(c);
}

// Sizes and counts from which nothing can be built: the empty-primitive
// report, never undefined coordinates or a huge allocation.
TEST_F(SubdividedCases, UnbuildableCallsGiveTheEmptyPrimitive) {
    // These argument lists match an accepted form and fail later, during building. Their report
    // therefore differs from a rejection: it tags each value with its type, as in D:0.0, and the
    // failure line follows directly.
    const std::vector<Case> cases = {
        {"B-O-CUBE",
         [&] {
             // The bevel is given in the final size and divided by the edge length for the unit
             // cube, so a length of zero would mean dividing 0.1 by zero.
             return doubles({0.0, 0.1});
         },
         {empty("B-O-CUBE", "B-O-CUBE(D:0.0,D:0.1)"), failed("B-O-CUBE")}},
        {"S-B-CUBE",
         [&] {
             return doubles({0.0, 0.1});
         },
         {empty("S-B-CUBE", "S-B-CUBE(D:0.0,D:0.1)"), failed("S-B-CUBE")}},
        {"S-R-CUBE",
         [&] {
             // The rounded box scales in the same way, and its valid step count of 8 does not
             // rescue a zero edge length.
             return std::vector<Entity*>{D(0.0), D(0.1), I(8)};
         },
         {empty("S-R-CUBE", "S-R-CUBE(D:0.0,D:0.1,I:8)"), failed("S-R-CUBE")}},
        {"S-B-CUBE",
         [&] { return std::vector<Entity*>{D(1), D(1), D(1), D(0.1), I(0), I(1), I(1), I(1)}; },
         {empty("S-B-CUBE", "S-B-CUBE(D:1.0,D:1.0,D:1.0,D:0.1,I:0,I:1,I:1,I:1)"), failed("S-B-CUBE")}},
        {"S-R-CUBE",
         [&] {
             // A negative step count has the right type, so the form check lets it through and the
             // building stage has to refuse it.
             return std::vector<Entity*>{D(0.1), I(-3)};
         },
         {empty("S-R-CUBE", "S-R-CUBE(D:0.1,I:-3)"), failed("S-R-CUBE")}},
        {"S-R-CUBE",
         [&] { return std::vector<Entity*>{D(1), D(1), D(1), D(0.1), I(8), I(0), I(4), I(4)}; },
         {empty("S-R-CUBE", "S-R-CUBE(D:1.0,D:1.0,D:1.0,D:0.1,I:8,I:0,I:4,I:4)"), failed("S-R-CUBE")}},
        {"ICOSPHERE",
         [&] {
             // Each level multiplies the faces by four, so level 40 would need 20 * 4^40
             // triangles, far beyond any memory.
             return std::vector<Entity*>{D(1.0), I(40)};
         },
         {empty("ICOSPHERE", "ICOSPHERE(D:1.0,I:40)"), failed("ICOSPHERE")}},
        {"GEOSPHERE",
         [&] {
             // Faces grow with the square of this count: 100000 steps give 10^10 triangles for
             // each face of the base solid.
             return std::vector<Entity*>{C('I'), D(1.0), I(100000)};
         },
         {empty("GEOSPHERE", "GEOSPHERE(C:'I',D:1.0,I:100000)"), failed("GEOSPHERE")}},
        {"GEOSPHERE",
         [&] {
             // X is a CHR and so passes the type check, but it stands for no base solid.
             return std::vector<Entity*>{C('X'), D(1.0), I(2)};
         },
         {empty("GEOSPHERE", "GEOSPHERE(C:'X',D:1.0,I:2)"), failed("GEOSPHERE")}},
        {"S-CYLINDER",
         [&] {
             // The side count itself fits an INT, but multiplied by the ring counts it passes
             // 2147483647, so the sizes must be checked before anything is allocated.
             return std::vector<Entity*>{D(0.5), D(1.0), I(2000000000), I(4), I(8)};
         },
         {empty("S-CYLINDER", "S-CYLINDER(D:0.5,D:1.0,I:2000000000,I:4,I:8)"), failed("S-CYLINDER")}},
        // Two equal end points: a capsule without straight height.
        {"S-CAPSULE",
         [&] { return std::vector<Entity*>{D(0.1), D(1), D(1), D(1), D(1), D(1), D(1), I(4)}; },
         {empty("S-CAPSULE", "S-CAPSULE(D:0.1,D:1.0,D:1.0,D:1.0,D:1.0,D:1.0,D:1.0,I:4)"), failed("S-CAPSULE")}},
    };
    for (const Case& c : cases) expect_rejected(c);
}

// Every accepted form fills the generator's parameters as the defaults and
// arguments say: compared with the generator called directly.
TEST_F(SubdividedCases, FormsFillTheGeneratorParameters) {
    using namespace PRIM;
    // The direct function fills a mesh passed by reference, which lets one loop compare generators
    // with very different parameter lists.
    struct Form {
        std::string name;
        std::function<std::vector<Entity*>()> arguments;
        std::function<void(MSH&)> direct;
    };
    // For the cone and cylinder generators the parameters after the mesh are sides, two ring
    // counts, the P flag, radius and height. Bevelled and rounded calls give the width in fourth
    // or fifth place, whereas the generators take it after the lengths, and those for cylicones
    // take the flag last of all.
    const std::vector<Form> table = {
        {"S-CONE", [&] { return std::vector<Entity*>{I(64)}; },
         [](MSH& m) { make_subdivided_cone(m, 64, 4, 8, 0, 0.5, 1); }},
        {"S-CONE",
         [&] {
             // Two INTs fill the ring counts and leave the sides at 32, although a single INT, as
             // in the row above, sets the sides.
             return std::vector<Entity*>{I(6), I(3)};
         },
         [](MSH& m) { make_subdivided_cone(m, 32, 6, 3, 0, 0.5, 1); }},
        {"S-P-CYLINDER",
         [&] {
             // A third INT brings the sides back as the first number. The 1 after the counts comes
             // from the P in the keyword.
             return std::vector<Entity*>{I(12), I(2), I(3)};
         },
         [](MSH& m) { make_subdivided_cylinder(m, 12, 2, 3, 1, 0.5, 1); }},
        {"S-CYLINDER",
         [&] {
             // Radius and height come first; the two INTs are again ring counts, with 32 sides by
             // default.
             return std::vector<Entity*>{D(1), D(2), I(2), I(5)};
         },
         [](MSH& m) { make_subdivided_cylinder(m, 32, 2, 5, 0, 1, 2); }},
        {"S-P-CONE",
         [&] {
             return std::vector<Entity*>{D(1), D(2), I(10), I(2), I(5)};
         },
         [](MSH& m) { make_subdivided_cone(m, 10, 2, 5, 1, 1, 2); }},
        {"S-CYLICONE", [&] { return std::vector<Entity*>{I(10)}; },
         [](MSH& m) { make_subdivided_cylicone(m, 10, 4, 2, 8, 0, 0.5, 0.25, 1); }},
        {"S-CYLICONE",
         [&] {
             // Two DBLs are the two radii here, not radius and height as for a cone, so the height
             // keeps its default of 1.
             return doubles({1, 0.5});
         },
         [](MSH& m) { make_subdivided_cylicone(m, 32, 4, 2, 8, 0, 1, 0.5, 1); }},
        {"S-P-CYLICONE",
         [&] {
             // Unlike the cylinder's, the cylicone's three INTs are all ring counts; the sides
             // stay at 32. Setting them along with the rings takes the seven-argument form.
             return std::vector<Entity*>{I(3), I(2), I(1)};
         },
         [](MSH& m) { make_subdivided_cylicone(m, 32, 3, 2, 1, 1, 0.5, 0.25, 1); }},
        {"S-CYLICONE",
         [&] {
             return std::vector<Entity*>{D(1), D(0.5), I(3), I(2), I(1)};
         },
         [](MSH& m) { make_subdivided_cylicone(m, 32, 3, 2, 1, 0, 1, 0.5, 1); }},
        {"S-CYLICONE", [&] { return std::vector<Entity*>{D(1), D(0.5), D(3), I(10), I(3), I(2), I(1)}; },
         [](MSH& m) { make_subdivided_cylicone(m, 10, 3, 2, 1, 0, 1, 0.5, 3); }},
        {"S-CAPSULE", [&] { return std::vector<Entity*>{I(3)}; },
         [](MSH& m) { make_subdivided_capsule(m, 32, 16, 3, 1, 0.25, 0.5); }},
        {"S-C-CAPSULE",
         [&] {
             // One INT fills the third count, while 32 and 16 stay as defaults. The C keyword
             // passes 0 where S-CAPSULE passes 1.
             return std::vector<Entity*>{D(0.3), D(2), I(5)};
         },
         [](MSH& m) { make_subdivided_capsule(m, 32, 16, 5, 0, 0.3, 2); }},
        {"S-CAPSULE",
         [&] {
             // Three INTs replace all the counts, in the generator's own order.
             return std::vector<Entity*>{D(0.3), D(2), I(12), I(4), I(5)};
         },
         [](MSH& m) { make_subdivided_capsule(m, 12, 4, 5, 1, 0.3, 2); }},
        {"S-B-CONE", [&] { return std::vector<Entity*>{D(0.5), D(1), I(32), D(0.125), I(1), I(4), I(8)}; },
         [](MSH& m) { make_subdivided_bevelled_cone(m, 32, 1, 4, 8, 0, 0.5, 1, 0.125); }},
        {"S-B-P-CYLINDER", [&] { return std::vector<Entity*>{D(1), D(2), I(16), D(0.1), I(2), I(3), I(4)}; },
         [](MSH& m) { make_subdivided_bevelled_cylinder(m, 16, 2, 3, 4, 1, 1, 2, 0.1); }},
        {"S-R-CONE", [&] { return std::vector<Entity*>{D(1), D(2), I(16), D(0.1), I(2), I(3), I(4)}; },
         [](MSH& m) { make_subdivided_rounded_cone(m, 16, 2, 3, 4, 0, 1, 2, 0.1); }},
        {"S-R-P-CYLINDER", [&] { return std::vector<Entity*>{D(1), D(2), I(16), D(0.1), I(2), I(3), I(4)}; },
         [](MSH& m) { make_subdivided_rounded_cylinder(m, 16, 2, 3, 4, 1, 1, 2, 0.1); }},
        {"S-B-P-CYLICONE",
         [&] { return std::vector<Entity*>{D(1), D(0.5), D(2), I(16), D(0.1), I(2), I(3), I(4), I(5)}; },
         [](MSH& m) { make_subdivided_bevelled_cylicone(m, 16, 2, 3, 4, 5, 1, 0.5, 2, 0.1, 1); }},
        {"S-R-CYLICONE",
         [&] { return std::vector<Entity*>{D(1), D(0.5), D(2), I(16), D(0.1), I(2), I(3), I(4), I(5)}; },
         [](MSH& m) { make_subdivided_rounded_cylicone(m, 16, 2, 3, 4, 5, 1, 0.5, 2, 0.1, 0); }},
        {"B-O-CUBE", [&] { return doubles({0.25}); },
         [](MSH& m) { make_subdivided_bevelled_cube(m, 1, 2, 2, 2, -0.5, -0.5, -0.5, 1, 1, 1, 0.25); }},
        {"B-O-CUBE",
         [&] {
             // Without a position the box is centred on the origin: edge lengths 2, 3, 4 put the
             // lowest corner at (-1, -1.5, -2).
             return doubles({2, 3, 4, 0.25});
         },
         [](MSH& m) { make_subdivided_bevelled_cube(m, 1, 2, 2, 2, -1, -1.5, -2, 2, 3, 4, 0.25); }},
        {"B-O-CUBE",
         [&] {
             // With seven DBLs the first three are the lowest corner, passed on as given, so the
             // box is no longer centred.
             return doubles({1, 2, 3, 2, 3, 4, 0.25});
         },
         [](MSH& m) { make_subdivided_bevelled_cube(m, 1, 2, 2, 2, 1, 2, 3, 2, 3, 4, 0.25); }},
        {"R-O-CUBE",
         [&] {
             // This DBL is the radius and the edge length stays 1; the INT sets the steps across
             // the rounding.
             return std::vector<Entity*>{D(0.2), I(5)};
         },
         [](MSH& m) { make_subdivided_rounded_cube(m, 5, 2, 2, 2, -0.5, -0.5, -0.5, 1, 1, 1, 0.2); }},
        {"R-O-CUBE",
         [&] {
             // The generator gets the real length 2 and radius 0.2 here, with no later scaling,
             // unlike the single-number form.
             return std::vector<Entity*>{D(2), D(0.2), I(5)};
         },
         [](MSH& m) { make_subdivided_rounded_cube(m, 5, 2, 2, 2, -1, -1, -1, 2, 2, 2, 0.2); }},
        {"R-O-CUBE",
         [&] {
             return std::vector<Entity*>{D(2), D(3), D(4), D(0.2), I(5)};
         },
         [](MSH& m) { make_subdivided_rounded_cube(m, 5, 2, 2, 2, -1, -1.5, -2, 2, 3, 4, 0.2); }},
        {"R-O-CUBE", [&] { return std::vector<Entity*>{D(1), D(2), D(3), D(2), D(3), D(4), D(0.2), I(5)}; },
         [](MSH& m) { make_subdivided_rounded_cube(m, 5, 2, 2, 2, 1, 2, 3, 2, 3, 4, 0.2); }},
        {"S-B-CUBE", [&] { return doubles({0.2}); },
         [](MSH& m) { make_subdivided_bevelled_cube(m, 1, 4, 4, 4, -0.5, -0.5, -0.5, 1, 1, 1, 0.2); }},
        {"S-B-CUBE",
         [&] {
             // The call has the same shape as for B-O-CUBE, but the flat sides are divided into
             // four cells each way instead of two.
             return doubles({2, 3, 4, 0.2});
         },
         [](MSH& m) { make_subdivided_bevelled_cube(m, 1, 4, 4, 4, -1, -1.5, -2, 2, 3, 4, 0.2); }},
        {"S-B-CUBE", [&] { return std::vector<Entity*>{D(2), D(3), D(4), D(0.2), I(2), I(1), I(2), I(3)}; },
         [](MSH& m) { make_subdivided_bevelled_cube(m, 2, 1, 2, 3, -1, -1.5, -2, 2, 3, 4, 0.2); }},
        {"S-B-CUBE",
         [&] { return std::vector<Entity*>{D(1), D(2), D(3), D(2), D(3), D(4), D(0.2), I(2), I(1), I(2), I(3)}; },
         [](MSH& m) { make_subdivided_bevelled_cube(m, 2, 1, 2, 3, 1, 2, 3, 2, 3, 4, 0.2); }},
        {"S-R-CUBE",
         [&] {
             return std::vector<Entity*>{D(0.1), I(6)};
         },
         [](MSH& m) { make_subdivided_rounded_cube(m, 6, 4, 4, 4, -0.5, -0.5, -0.5, 1, 1, 1, 0.1); }},
        {"S-R-CUBE",
         [&] {
             // The one INT belongs to the rounding, and the flat sides keep four cells in each
             // direction. Three more INTs, as in the next row, set these per axis.
             return std::vector<Entity*>{D(2), D(3), D(4), D(0.2), I(5)};
         },
         [](MSH& m) { make_subdivided_rounded_cube(m, 5, 4, 4, 4, -1, -1.5, -2, 2, 3, 4, 0.2); }},
        {"S-R-CUBE", [&] { return std::vector<Entity*>{D(2), D(3), D(4), D(0.2), I(5), I(1), I(2), I(3)}; },
         [](MSH& m) { make_subdivided_rounded_cube(m, 5, 1, 2, 3, -1, -1.5, -2, 2, 3, 4, 0.2); }},
        {"S-R-CUBE",
         [&] { return std::vector<Entity*>{D(1), D(2), D(3), D(2), D(3), D(4), D(0.2), I(5), I(1), I(2), I(3)}; },
         [](MSH& m) { make_subdivided_rounded_cube(m, 5, 1, 2, 3, 1, 2, 3, 2, 3, 4, 0.2); }},
        {"GEOSPHERE",
         [&] {
             // A diameter of 1 leaves the generator's coordinates unscaled, so they can be
             // compared directly.
             return std::vector<Entity*>{C('T'), D(1), I(3), I(0), I(0)};
         },
         [](MSH& m) { make_geosphere(m, 'T', 3, 0, 0); }},
        {"GEOSPHERE",
         [&] {
             // The letter is accepted in lower case, and the flags become 0 or 1: both -5 and 7
             // count as set.
             return std::vector<Entity*>{C('d'), D(1), I(2), I(-5), I(7)};
         },
         [](MSH& m) { make_geosphere(m, 'D', 2, 1, 1); }},
    };
    for (const Form& f : table) {
        // A failed call yields an empty mesh, so its row also fails in the comparisons with the
        // generator's arrays.
        const MSH m = built(f.name, f.arguments());
        MSH direct;
        f.direct(direct);
        // Coordinates are compared for exact equality, without a tolerance. That works because the
        // constructor must pass the generator exactly the listed values; a different route to the
        // same shape could differ in the last bits.
        EXPECT_EQ(m.V, direct.V) << f.name;
        EXPECT_EQ(m.I, direct.I) << f.name;
        EXPECT_EQ(m.G, direct.G) << f.name;
        EXPECT_EQ(m.F, direct.F) << f.name;
    }
}

// Post-steps: scalings by the first number and the capsule between points.
TEST_F(SubdividedCases, SizesScaleAndCapsulesLieBetweenTheirPoints) {
    // The mesh is taken by value, so the unit mesh keeps its coordinates and can be used for more
    // than one comparison.
    const auto scaled = [](MSH m, double s) {
        for (double& v : m.V) v *= s;
        return m;
    };
    MSH unit;
    // A bevel of 0.25 on an edge of 2 is 0.25 / 2 = 0.125 on the unit cube. The same mesh variable
    // is refilled below, so each generator must replace what it held before.
    PRIM::make_subdivided_bevelled_cube(unit, 1, 2, 2, 2, -0.5, -0.5, -0.5, 1, 1, 1, 0.125);
    EXPECT_EQ(built("B-O-CUBE", doubles({2, 0.25})).V, scaled(unit, 2).V);
    PRIM::make_subdivided_rounded_cube(unit, 8, 2, 2, 2, -0.5, -0.5, -0.5, 1, 1, 1, 0.125);
    // With the size alone, the default radius of 0.125 is scaled along with the box and ends up as
    // 0.375.
    EXPECT_EQ(built("R-O-CUBE", doubles({3})).V, scaled(unit, 3).V);
    PRIM::make_subdivided_bevelled_cube(unit, 1, 3, 3, 3, -0.5, -0.5, -0.5, 1, 1, 1, 0.125);
    // In the bevelled box a third argument sets the cells of the flat sides on all three axes,
    // with one step across the bevel.
    EXPECT_EQ(built("S-B-CUBE", {D(2), D(0.25), I(3)}).V, scaled(unit, 2).V);
    PRIM::make_subdivided_rounded_cube(unit, 6, 4, 4, 4, -0.5, -0.5, -0.5, 1, 1, 1, 0.125);
    // In the rounded box the third argument sets the steps of the rounding instead; it takes the
    // fourth, as in the next check, to change the cells.
    EXPECT_EQ(built("S-R-CUBE", {D(2), D(0.25), I(6)}).V, scaled(unit, 2).V);
    PRIM::make_subdivided_rounded_cube(unit, 6, 3, 3, 3, -0.5, -0.5, -0.5, 1, 1, 1, 0.125);
    EXPECT_EQ(built("S-R-CUBE", {D(2), D(0.25), I(6), I(3)}).V, scaled(unit, 2).V);

    // The recursive spheres: diameter, then the project-once flag.
    PRIM::make_icosphere(unit, 3, 1);
    // Leaving the flag out is the same as setting it, and 7 below counts as 1.
    EXPECT_EQ(built("ICOSPHERE", {D(2), I(3)}).V, scaled(unit, 2).V);
    EXPECT_EQ(built("ICOSPHERE", {D(2), I(3), I(7)}).V, scaled(unit, 2).V);
    PRIM::make_icosphere(unit, 3, 0);
    EXPECT_EQ(built("ICOSPHERE", {D(2), I(3), I(0)}).V, scaled(unit, 2).V);
    // A negative flag counts as 0 here, whereas the GEOSPHERE flags above treat -5 as set.
    EXPECT_EQ(built("ICOSPHERE", {D(2), I(3), I(-1)}).V, scaled(unit, 2).V);
    PRIM::make_octasphere(unit, 2, 1);
    EXPECT_EQ(built("OCTASPHERE", {D(3), I(2)}).V, scaled(unit, 3).V);
    // The short GEOSPHERE form sets both flags to 1, and its result is not marked convex, unlike
    // the bare recursive spheres.
    PRIM::make_geosphere(unit, 'O', 3, 1, 1);
    const MSH geo = built("GEOSPHERE", {C('O'), D(2.0), I(3)});
    EXPECT_EQ(geo.V, scaled(unit, 2).V);
    EXPECT_EQ(geo.convex, 0);

    // S-CAPSULE(0.1, 0, 0, 0, 0, 0, 2, 4): hemisphere centres (0, 0, 0) and (0, 0, 2).
    const MSH capsule = built("S-CAPSULE", {D(0.1), D(0), D(0), D(0), D(0), D(0), D(2), I(4)});
    // The radius of 0.1 reaches beyond both centres along z, from 0 - 0.1 to 2 + 0.1, and to each
    // side on the other two axes.
    const double limits[3][2] = {{-0.1, 0.1}, {-0.1, 0.1}, {-0.1, 2.1}};
    for (std::size_t axis = 0; axis < 3; ++axis) {
        const auto [lo, hi] = MESH_CHECKS::span(capsule, axis);
        EXPECT_NEAR(lo, limits[axis][0], 1e-12) << axis;
        EXPECT_NEAR(hi, limits[axis][1], 1e-12) << axis;
    }
    MSH upright;
    // The distance between the two centres becomes the height, here 2. Sizes alone are compared,
    // since the upright capsule has not been moved to the two points.
    PRIM::make_subdivided_capsule(upright, 32, 16, 4, 1, 0.1, 2);
    EXPECT_EQ(capsule.V.size(), upright.V.size());
    EXPECT_EQ(MESH_CHECKS::closed_manifold_problem(capsule), "");
    // The centres (1, 1, 1) and (1, 4, 1) lie along y, so the capsule must be turned as well as
    // moved. With radius 0.2 it spans 1 - 0.2 = 0.8 to 4 + 0.2 = 4.2.
    const MSH placed = built("S-C-CAPSULE", {D(0.2), D(1), D(1), D(1), D(1), D(4), D(1), I(8), I(4), I(2)});
    EXPECT_NEAR(MESH_CHECKS::span(placed, 1).first, 0.8, 1e-12);
    EXPECT_NEAR(MESH_CHECKS::span(placed, 1).second, 4.2, 1e-12);
    // The tolerance is wider across the axis because an eight-sided ring reaches the full 1.2 only
    // where one of its vertices points along x.
    EXPECT_NEAR(MESH_CHECKS::span(placed, 0).second, 1.2, 1e-2);
}

}  // namespace
