// The extrusion words on shapes: ranges, the free frame, the target and
// argument checks with their console lines, and the profile's colour.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "members_support.h"
#include "primitives/mesh_checks.h"

namespace {

using members_test::Bench;
using members_test::error_line;
using members_test::failure_line;
using members_test::mesh_of;

// Area 1, so the volume of an extrusion equals its length in the checks below.
const std::vector<double> unit_square = {0, 0, 1, 0, 1, 1, 0, 1};

TEST(ExtrusionMembers, RangesOfTheAxisWords) {
    Bench b;
    Entity* square = b.shape(SHP::init(unit_square, 2, 1, 1));
    struct Range {
        std::vector<double> arguments;
        double from, to;
    };
    // No argument means length 1 centred on 0. One argument is a centred length whose sign is
    // dropped: -3 and 3 both give -1.5 to 1.5. Two arguments are the ends in either order, so {2,
    // 0} gives 0 to 2.
    const std::vector<Range> ranges = {{{}, -0.5, 0.5}, {{-3}, -1.5, 1.5}, {{3}, -1.5, 1.5}, {{2, 0}, 0, 2}};
    for (const Range& r : ranges) {
        std::vector<Entity*> arguments;
        for (double v : r.arguments) arguments.push_back(CORE::make_double_entity(b.run.frame(), v));
        std::string printed;
        Entity* z = b.call(square, "EXTRUSION-Z", arguments, &printed);
        ASSERT_NE(z, nullptr) << printed;
        EXPECT_EQ(printed, "");
        EXPECT_EQ(z->type, ET::MSH);
        const MSH& m = mesh_of(z);
        // Compared exactly, which works because these ends and halves, such as 1.5, have exact
        // binary values.
        EXPECT_EQ(MESH_CHECKS::span(m, 2), (std::pair<double, double>{r.from, r.to}));
        EXPECT_EQ(MESH_CHECKS::closed_manifold_problem(m), "");
        // The volume is signed, so a positive result also shows that the faces point outwards for
        // the negative length and for the swapped ends.
        EXPECT_NEAR(MESH_CHECKS::signed_volume(m), r.to - r.from, 1e-12);
    }
    // The X and Y words put the length along their axes.
    Entity* x = b.call(square, "EXTRUSION-X", {b.integer(4)});
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(MESH_CHECKS::span(mesh_of(x), 0), (std::pair<double, double>{-2, 2}));
    Entity* y = b.call(square, "EXTRUDE-Y", {b.integer(0), b.integer(1)});
    ASSERT_NE(y, nullptr);
    EXPECT_EQ(MESH_CHECKS::span(mesh_of(y), 1), (std::pair<double, double>{0, 1}));
}

TEST(ExtrusionMembers, FreeFrameFromTheOrigin) {
    Bench b;
    Entity* square = b.shape(SHP::init(unit_square, 2, 1, 1));
    std::vector<Entity*> nine;
    // Three triples: the end point (0,0,1) of the path, then the unit vectors of x and y for the
    // frame. With nine numbers the path starts at the origin.
    for (double v : {0, 0, 1, 1, 0, 0, 0, 1, 0}) nine.push_back(CORE::make_double_entity(b.run.frame(), v));
    Entity* m = b.call(square, "EXTRUDE", nine);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(MESH_CHECKS::span(mesh_of(m), 0), (std::pair<double, double>{0, 1}));
    EXPECT_EQ(MESH_CHECKS::span(mesh_of(m), 1), (std::pair<double, double>{0, 1}));
    EXPECT_EQ(MESH_CHECKS::span(mesh_of(m), 2), (std::pair<double, double>{0, 1}));
    EXPECT_NEAR(MESH_CHECKS::signed_volume(mesh_of(m)), 1, 1e-12);

    // The twelve-number form puts the start point in front of the same nine numbers.
    std::vector<Entity*> twelve = {b.integer(1), b.integer(1), b.integer(1)};
    twelve.insert(twelve.end(), nine.begin(), nine.end());
    Entity* moved = b.call(square, "EXTRUDE", twelve);
    ASSERT_NE(moved, nullptr);
    // The end is an absolute point and not an offset. Both ends have z = 1, so the span has no
    // height; an offset from (1,1,1) would have given 1 to 2.
    EXPECT_EQ(MESH_CHECKS::span(mesh_of(moved), 2), (std::pair<double, double>{1, 1}));  // from (1,1,1) to (0,0,1)
}

TEST(ExtrusionMembers, RefusedTargetsAndArguments) {
    Bench b;
    Entity* square = b.shape(SHP::init(unit_square, 2, 1, 1));
    const std::string z_failure = failure_line("EXTRUSION-Z");
    const std::string invalid_z =
        "INVALID-ARGUMENTS TO EXTRUSION-Z FUNCTION INVOCATION -> EXPECTED: (0|1|2 DBLs) -> SUPPLIED: ";
    std::string printed;

    // A wrong count prints three lines: the invalid arguments, the empty result with typed values
    // such as I:1, and the failure. The wrong type below prints two and leaves out the middle one.
    EXPECT_EQ(b.call(square, "EXTRUSION-Z", {b.integer(1), b.integer(2), b.integer(3)}, &printed), nullptr);
    EXPECT_EQ(printed, error_line(invalid_z + "(I,I,I) -> EXTRUSION-Z(1,2,3)") +
                           error_line("EMPTY-RESULT FOR EXTRUSION-Z POST-INVOCATION -> VALIDITY-CONDITION "
                                      "VIOLATIONS MAY BE PRESENT -> EXTRUSION-Z(I:1,I:2,I:3)") +
                           z_failure);

    EXPECT_EQ(b.call(square, "EXTRUSION-Z", {b.text("a")}, &printed), nullptr);
    // "ERROR : [ " is 10 characters long, so the message has to start right behind it. If both
    // searches fail the test still fails, since npos and npos + 10 differ.
    ASSERT_EQ(printed.find(invalid_z), printed.find("ERROR : [ ") + 10) << printed;
    EXPECT_EQ(printed.find("EMPTY-RESULT"), std::string::npos);
    EXPECT_EQ(printed.substr(printed.size() - z_failure.size()), z_failure);
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 2);

    EXPECT_EQ(b.call(square, "EXTRUDE", {}, &printed), nullptr);
    EXPECT_NE(printed.find("EXPECTED: (9|12 DBLs)"), std::string::npos);
    // The free form reports its empty result under a name of its own, not under the word that was
    // called.
    EXPECT_NE(printed.find("EMPTY-RESULT FOR EXTRSUION-XYZ"), std::string::npos);

    Entity* open = b.shape(SHP::init(unit_square, 2, 0, 0));
    EXPECT_EQ(b.call(open, "EXTRUSION-Z", {}, &printed), nullptr);
    // The refusal for an open shape ends after two pieces of text; no empty-result line follows.
    EXPECT_EQ(printed, error_line("INVALID-SHAPE-CYCLICITY FOR EXTRUSION-Z OPERATION -> EXPECTED: (CYCLIC) -> "
                                  "SUPPLIED: (OPEN)") +
                           z_failure);

    Entity* empty = b.shape(SHP{});
    EXPECT_EQ(b.call(empty, "EXTRUSION-Z", {}, &printed), nullptr);
    EXPECT_NE(printed.find("EMPTY-INPUT-TARGET-ENTITY FOR EXTRUSION-Z"), std::string::npos) << printed;
    EXPECT_EQ(printed.substr(printed.size() - z_failure.size()), z_failure);

    // A profile that builds nothing: the empty-result line.
    Entity* flat = b.shape(SHP::init({0, 0, 1, 0}, 2, 1, 0));
    EXPECT_EQ(b.call(flat, "EXTRUSION-Z", {}, &printed), nullptr);
    EXPECT_EQ(printed, error_line("EMPTY-RESULT FOR EXTRUSION-Z POST-INVOCATION -> VALIDITY-CONDITION "
                                  "VIOLATIONS MAY BE PRESENT -> EXTRUSION-Z()") +
                           z_failure);
}

TEST(ExtrusionMembers, ProfileColourPaintsTheSolid) {
    Bench b;
    SHP red = SHP::init(unit_square, 2, 1, 1);
    // Two different colours of four numbers each, (1,0,0,1) and (0,1,0,1). The loop below expects
    // the first one on the whole solid, so the second has no effect.
    red.C = {1, 0, 0, 1, 0, 1, 0, 1};
    Entity* shape = b.shape(std::move(red));
    Entity* m = b.call(shape, "EXTRUSION-Y");
    ASSERT_NE(m, nullptr);
    const MSH& mesh = mesh_of(m);
    // Four numbers for each vertex of three coordinates: 24 coordinates are 8 vertices and need 32
    // numbers. Checking the size first also keeps the steps of four in range.
    ASSERT_EQ(mesh.C.size(), mesh.V.size() / 3 * 4);
    for (std::size_t i = 0; i < mesh.C.size(); i += 4) {
        EXPECT_EQ((std::vector<double>(mesh.C.begin() + i, mesh.C.begin() + i + 4)), (std::vector<double>{1, 0, 0, 1}));
    }
    Entity* plain = b.call(b.shape(SHP::init(unit_square, 2, 1, 1)), "EXTRUSION-Y");
    ASSERT_NE(plain, nullptr);
    // A profile without colour leaves the mesh without any; no default is filled in.
    EXPECT_TRUE(mesh_of(plain).C.empty());
}

}  // namespace
