// The sweep words on shapes: toroid and revolutions with their segment
// counts, rails given as shapes or as arrays of points, the refused targets
// and arguments with their console lines, and which sweeps take the shape's
// colour.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "members_support.h"
#include "primitives/mesh_checks.h"

namespace {

using members_test::Bench;
using members_test::error_line;
using members_test::failure_line;
using members_test::mesh_of;

// Flat x, y pairs of the rectangle [1,2] x [-0.5,0.5], counter-clockwise and clear of the y axis.
// Its area of 1 and centre at x = 1.5 give the factor 1.5 in toroid_volume.
const std::vector<double> ring_profile = {1, -0.5, 2, -0.5, 2, 0.5, 1, 0.5};
// The cross-section used by the rail tests. Its area is 0.25, so a straight bar of length 4 has
// volume 1.
const std::vector<double> small_square = {0, 0, 0.5, 0, 0.5, 0.5, 0, 0.5};
const std::vector<double> unit_square = {0, 0, 1, 0, 1, 1, 0, 1};

// Wraps the numbers as a script array in the bench's frame. The array is created at full length
// first and its block is then filled in place, so the length passed must match the number of
// values written.
Entity* double_array(Bench& b, const std::vector<double>& values) {
    ARY* array = CORE::make_typesafe_double_array(b.run.frame(), static_cast<std::int64_t>(values.size()), {});
    DoubleBlock* block = ARY::double_block(*array);
    for (std::size_t k = 0; k < values.size(); ++k) {
        // The array's items start at its offset within the block, so the writes are placed
        // relative to that offset.
        block->values[static_cast<std::size_t>(array->offset) + k] = values[k];
    }
    return CORE::make_entity(b.run.frame(), ET::ARY, array);
}

// The volume is compared with its sign, so a closed solid turned inside out fails as well.
void expect_solid(const MSH& m, double volume, const std::string& name) {
    EXPECT_EQ(MESH_CHECKS::closed_manifold_problem(m), "") << name;
    EXPECT_NEAR(MESH_CHECKS::signed_volume(m), volume, 1e-9) << name;
}

// n sin(2 pi / n) times the integral of x over the profile (1.5 for the ring profile).
double toroid_volume(int n) { return n * std::sin(2 * std::numbers::pi / n) * 1.5; }

TEST(SweepMembers, ToroidAndRevolutions) {
    Bench b;
    Entity* ring = b.shape(SHP::init(ring_profile, 2, 1, 0));
    Entity* t24 = b.call(ring, "TOROID", {b.integer(24)});
    ASSERT_NE(t24, nullptr);
    expect_solid(mesh_of(t24), toroid_volume(24), "TOROID(24)");
    // The literal is 24 x sin(15 degrees) x 1.5, so this check does not rest on toroid_volume.
    EXPECT_NEAR(MESH_CHECKS::signed_volume(mesh_of(t24)), 9.3174856, 1e-7);
    Entity* t32 = b.call(ring, "TOROID");
    ASSERT_NE(t32, nullptr);
    // Without an argument the sweep uses 32 segments: 4 profile points x 32 give 128 vertices,
    // with no doubled ring at the seam.
    EXPECT_EQ(MESH_CHECKS::vertex_count(mesh_of(t32)), 4 * 32);
    expect_solid(mesh_of(t32), toroid_volume(32), "TOROID()");

    // An open profile from the axis out and up: a closed solid either way.
    Entity* bracket = b.shape(SHP::init({0, 0, 1, 0, 1, 1, 0, 1}, 2, 0, 0));
    // Both words must pass the same checks. The path starts and ends at x = 0, on the axis, which
    // lets an open path enclose a solid; the expected volume is 8 x sin(22.5 degrees), about
    // 3.0615.
    for (const std::string word : {"REVOLUTION", "P_REVOLUTION"}) {
        Entity* r = b.call(bracket, word, {b.integer(16)});
        ASSERT_NE(r, nullptr) << word;
        EXPECT_EQ(MESH_CHECKS::closed_manifold_problem(mesh_of(r)), "") << word;
        // A cylinder of radius 1 and height 1 as a 16-gon prism.
        EXPECT_NEAR(MESH_CHECKS::signed_volume(mesh_of(r)), 8 * std::sin(2 * std::numbers::pi / 16), 1e-9) << word;
    }
}

TEST(SweepMembers, RefusedTargetsAndSegmentCounts) {
    Bench b;
    Entity* ring = b.shape(SHP::init(ring_profile, 2, 1, 0));
    // The points are those of ring; the third argument of init differs, 1 for a cyclic shape and 0
    // for an open one.
    Entity* open = b.shape(SHP::init(ring_profile, 2, 0, 0));
    std::string printed;

    // Refused arguments print two lines, the expected and supplied types and then the failure
    // line. The word parameter is the call echoed with its values, such as TOROID(8,8), and
    // supplied holds the type letters, such as (I,I).
    const auto invalid = [](const std::string& word, const std::string& supplied) {
        return error_line("INVALID-ARGUMENTS TO TOROID FUNCTION INVOCATION -> EXPECTED: (0|1 INT) -> SUPPLIED: " +
                          supplied + " -> " + word) +
               failure_line("TOROID");
    };
    EXPECT_EQ(b.call(ring, "TOROID", {CORE::make_double_entity(b.run.frame(), 2.5)}, &printed), nullptr);
    EXPECT_EQ(printed, invalid("TOROID(2.5)", "(D)"));
    // The type decides, not the value: 24 as a long is refused, although 24 as an integer builds a
    // toroid.
    EXPECT_EQ(b.call(ring, "TOROID", {CORE::make_long_entity(b.run.frame(), 24)}, &printed), nullptr);
    EXPECT_NE(printed.find("EXPECTED: (0|1 INT)"), std::string::npos) << printed;
    EXPECT_EQ(b.call(ring, "TOROID", {b.integer(8), b.integer(8)}, &printed), nullptr);
    EXPECT_EQ(printed, invalid("TOROID(8,8)", "(I,I)"));

    // Fewer than three segments build nothing: the empty-result line.
    for (const std::int32_t n : {2, 0, -7}) {
        // These counts pass the type check and fail later. Zero does not select the default of 32,
        // and the echo now carries the type letter, as in TOROID(I:2).
        EXPECT_EQ(b.call(ring, "TOROID", {b.integer(n)}, &printed), nullptr) << n;
        EXPECT_EQ(printed, error_line("EMPTY-RESULT FOR TOROID POST-INVOCATION -> VALIDITY-CONDITION VIOLATIONS MAY "
                                      "BE PRESENT -> TOROID(I:" +
                                      std::to_string(n) + ")") +
                               failure_line("TOROID"))
            << n;
    }

    // A toroid wants a closed profile and a revolution an open one. Each is given the other kind
    // with an otherwise valid call, so cyclicity is the sole complaint.
    EXPECT_EQ(b.call(open, "TOROID", {}, &printed), nullptr);
    EXPECT_EQ(printed, error_line("INVALID-SHAPE-CYCLICITY FOR TOROID OPERATION -> EXPECTED: (CYCLIC) -> SUPPLIED: "
                                  "(OPEN)") +
                           failure_line("TOROID"));
    EXPECT_EQ(b.call(ring, "REVOLUTION", {}, &printed), nullptr);
    EXPECT_EQ(printed, error_line("INVALID-SHAPE-CYCLICITY FOR REVOLUTION OPERATION -> EXPECTED: (OPEN) -> "
                                  "SUPPLIED: (CYCLIC)") +
                           failure_line("REVOLUTION"));
    // The rail is left out as well, yet the message looked for concerns the empty target.
    EXPECT_EQ(b.call(b.shape(SHP{}), "RAIL_XY", {}, &printed), nullptr);
    EXPECT_NE(printed.find("EMPTY-INPUT-TARGET-ENTITY FOR RAIL-XY"), std::string::npos) << printed;
}

TEST(SweepMembers, RailsAsShapesAndPointArrays) {
    Bench b;
    Entity* profile = b.shape(SHP::init(small_square, 2, 1, 1));
    // The frame's area is 4 x 4 less a 3 x 3 opening, which is 7; at a thickness of 0.5 that gives
    // the volume 3.5.
    Entity* rail = b.shape(SHP::init({0, 0, 4, 0, 4, 4, 0, 4}, 2, 1, 1));
    // The square rail: a frame of section 0.5 x 0.5 inside the 4 x 4 square.
    Entity* framed = b.call(profile, "RAIL_XY", {rail});
    ASSERT_NE(framed, nullptr);
    expect_solid(mesh_of(framed), 3.5, "shape rail");
    EXPECT_TRUE(mesh_of(framed).C.empty());

    // One call in the point form, whose three arguments are the dimension, the groups value and
    // the flat coordinates. The dimension tells how the list divides: 8 values are four points in
    // 2-D, 12 values four points in 3-D.
    struct Case {
        std::string word;
        std::int32_t dimension;
        std::int32_t groups;
        std::vector<double> rail;
        double volume;  // negative: only checked to be closed and positive
    };
    // The square rail appears in each plane, with groups 0 and 1, and must give 3.5 every time.
    // The O_ words leave the rail open, so two points are enough there.
    const std::vector<Case> cases = {
        {"RAIL_XY", 2, 1, {0, 0, 4, 0, 4, 4, 0, 4}, 3.5},
        {"RAIL_XY", 2, 0, {0, 0, 0, 4, 4, 4, 4, 0}, 3.5},  // clockwise: reversed
        {"RAIL_XZ", 2, 0, {0, 0, 4, 0, 4, 4, 0, 4}, 3.5},
        {"RAIL_YZ", 2, 1, {0, 0, 4, 0, 4, 4, 0, 4}, 3.5},
        {"RAIL_XY", 2, 0, {0, 0, 4, 0, 2, 3}, -1},    // three points
        {"O_RAIL_XY", 2, 0, {0, 0, 4, 0}, 4 * 0.25},  // two points: a straight bar
        {"O_RAIL_XZ", 2, 1, {0, 0, 4, 0, 4, 4}, -1},
        {"RAIL_XY", 3, 0, {0, 0, 0, 4, 0, 0, 4, 4, 0, 0, 4, 0}, 3.5},  // flat 3-D rail
    };
    for (const Case& c : cases) {
        std::string printed;
        Entity* r =
            b.call(profile, c.word, {b.integer(c.dimension), b.integer(c.groups), double_array(b, c.rail)}, &printed);
        // Fatal, because mesh_of below dereferences the result.
        ASSERT_NE(r, nullptr) << c.word << printed;
        // The whole output is compared: a 2-D rail must print nothing, the 3-D one exactly its
        // trace line.
        EXPECT_EQ(printed, c.dimension == 3 ? "GC::internal_GC::ConstrainedParallaxSimplexRail(...) : R3\n" : "");
        const MSH& m = mesh_of(r);
        EXPECT_EQ(MESH_CHECKS::closed_manifold_problem(m), "") << c.word;
        // Magnitude and sign are checked apart: the magnitude where a volume is listed, the
        // positive sign for every case.
        if (c.volume > 0) {
            EXPECT_NEAR(std::fabs(MESH_CHECKS::signed_volume(m)), c.volume, 1e-9) << c.word;
        }
        EXPECT_GT(MESH_CHECKS::signed_volume(m), 0) << c.word;
    }
}

TEST(SweepMembers, RefusedRails) {
    Bench b;
    Entity* profile = b.shape(SHP::init(small_square, 2, 1, 1));
    // The closed and the open rail share their three points, so cyclicity alone decides the first
    // two refusals.
    Entity* closed_rail = b.shape(SHP::init({0, 0, 4, 0, 4, 4}, 2, 1, 0));
    Entity* open_rail = b.shape(SHP::init({0, 0, 4, 0, 4, 4}, 2, 0, 0));
    const std::string closed_form = "(1 CYCLIC SHP)";
    const std::string open_form = "(1 OPEN SHP)";
    const std::string point_form = "(2 INTs + 1 ARY)";
    // Six items would make three 2-D points, enough for a closed rail, so the count is not what
    // rules this array out.
    Entity* mixed = b.array({b.integer(0), b.text("a"), b.integer(1), b.integer(0), b.integer(1), b.integer(1)});
    struct Case {
        std::string word;
        std::vector<Entity*> arguments;
        std::string expected;  // the EXPECTED part of the invalid-arguments line
    };
    // The form named follows the arguments: a lone shape brings up the shape form, two integers
    // with an array the point form, and other lists both. The short rails have 2 points when
    // closed and 1 when open, where the accepted cases get by with 3 and 2. Dimension 4 comes with
    // 12 values, three whole points, so it is the dimension that is refused.
    const std::vector<Case> cases = {
        {"RAIL_XY", {open_rail}, closed_form},
        {"O_RAIL_XY", {closed_rail}, open_form},
        {"RAIL_XY", {b.shape(SHP{})}, closed_form},
        {"RAIL_XY", {b.integer(2), b.integer(0), double_array(b, {0, 0, 4, 0})}, point_form},
        {"O_RAIL_XY", {b.integer(2), b.integer(0), double_array(b, {0, 0})}, point_form},
        {"RAIL_XY", {b.integer(3), b.integer(0), double_array(b, {0, 0, 0, 4, 0, 0})}, point_form},
        {"RAIL_XY", {b.integer(4), b.integer(0), double_array(b, std::vector<double>(12, 1))}, point_form},
        {"RAIL_XY", {b.integer(2), b.integer(0), mixed}, point_form},
        {"RAIL_XY",
         {CORE::make_double_entity(b.run.frame(), 2.0), b.integer(0), double_array(b, {0, 0, 4, 0, 4, 4})},
         closed_form + " OR " + point_form},
        {"O_RAIL_YZ", {b.integer(2)}, open_form + " OR " + point_form},
        {"RAIL_XZ", {b.integer(2), b.integer(0), b.integer(0)}, closed_form + " OR " + point_form},
        {"RAIL_YZ", {}, closed_form + " OR " + point_form},
    };
    for (const Case& c : cases) {
        std::string printed;
        EXPECT_EQ(b.call(profile, c.word, c.arguments, &printed), nullptr) << c.word;
        // Printed names use hyphens: O_RAIL_YZ becomes O-RAIL-YZ and RAIL_XY becomes RAIL-XY.
        // Offsets 7 and 5 skip the prefix and leave the plane letters.
        const std::string display = c.word[0] == 'O' ? "O-RAIL-" + c.word.substr(7) : "RAIL-" + c.word.substr(5);
        const std::string head =
            "INVALID-ARGUMENTS TO " + display + " FUNCTION INVOCATION -> EXPECTED: " + c.expected + " -> SUPPLIED: ";
        EXPECT_NE(printed.find(head), std::string::npos) << c.word << "\n" << printed;
        // Two newlines leave room for the invalid-arguments line and the failure line alone; the
        // next check requires the failure line to come last.
        EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 2) << printed;
        EXPECT_EQ(printed.substr(printed.size() - failure_line(display).size()), failure_line(display));
    }

    // A profile with contours builds nothing: closed point rails report the
    // empty result and then the form again, open ones only the empty result.
    Entity* holed = b.shape(SHP::init_with_contours({0, 0, 1, 0, 1, 1, 0, 1}, {1, 4, 0, 1, 2, 3}, 2, 1));
    std::string printed;
    // Three points are enough for a closed rail, so the profile is what makes this call fail.
    EXPECT_EQ(b.call(holed, "RAIL_XY", {b.integer(2), b.integer(0), double_array(b, {0, 0, 4, 0, 4, 4})}, &printed),
              nullptr);
    // Comparing the full output fixes the order of the four lines. The arguments appear in two
    // notations, with type letters in the empty-result line (I:2) and bare in the
    // invalid-arguments line (2).
    EXPECT_EQ(printed, "TODO : GC::internal_GC::ConstrainedComplexRail(...) FUNCTION IS UNIMPLEMENTED!\n" +
                           error_line("EMPTY-RESULT FOR RAIL-XY POST-INVOCATION -> VALIDITY-CONDITION VIOLATIONS MAY "
                                      "BE PRESENT -> RAIL_XY(I:2,I:0,A:D{0,0,4,0,4,4})") +
                           error_line("INVALID-ARGUMENTS TO RAIL-XY FUNCTION INVOCATION -> EXPECTED: (2 INTs + 1 ARY) "
                                      "-> SUPPLIED: (I,I,A) -> RAIL_XY(2,0,D{0,0,4,0,4,4})") +
                           failure_line("RAIL-XY"));
    // Two points are a valid open rail, so again the profile is at fault.
    EXPECT_EQ(b.call(holed, "O_RAIL_XY", {b.integer(2), b.integer(0), double_array(b, {0, 0, 4, 0})}, &printed),
              nullptr);
    EXPECT_EQ(printed.find("INVALID-ARGUMENTS"), std::string::npos) << printed;
    EXPECT_NE(printed.find("EMPTY-RESULT FOR O-RAIL-XY"), std::string::npos) << printed;
}

TEST(SweepMembers, OnlyTheToroidTakesTheShapeColour) {
    Bench b;
    SHP red_ring = SHP::init(ring_profile, 2, 1, 0);
    // Two RGBA colours, red then green. The toroid is expected to be red at every vertex, so the
    // second one must not show up.
    red_ring.C = {1, 0, 0, 1, 0, 1, 0, 1};
    Entity* ring = b.shape(std::move(red_ring));
    Entity* t = b.call(ring, "TOROID", {b.integer(8)});
    ASSERT_NE(t, nullptr);
    const MSH& torus = mesh_of(t);
    // Colours take four values per vertex and V three, hence / 3 * 4. A mismatch ends the test, so
    // the loop below reads whole colours.
    ASSERT_EQ(torus.C.size(), torus.V.size() / 3 * 4);
    for (std::size_t i = 0; i < torus.C.size(); i += 4) {
        // The outer parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        EXPECT_EQ((std::vector<double>(torus.C.begin() + i, torus.C.begin() + i + 4)),
                  (std::vector<double>{1, 0, 0, 1}));
    }
    // The same coloured ring serves as a rail profile, and the mesh must carry no colour list at
    // all.
    Entity* r = b.call(ring, "RAIL_XY", {b.integer(2), b.integer(0), double_array(b, {0, 0, 8, 0, 8, 8, 0, 8})});
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(mesh_of(r).C.empty());

    SHP red_path = SHP::init({0, 0, 1, 0, 1, 1, 0, 1}, 2, 0, 0);
    red_path.C = {1, 0, 0, 1};
    // Called without a segment count, which a revolution accepts just as a toroid does.
    Entity* lathe = b.call(b.shape(std::move(red_path)), "REVOLUTION");
    ASSERT_NE(lathe, nullptr);
    EXPECT_TRUE(mesh_of(lathe).C.empty());
}

}  // namespace
