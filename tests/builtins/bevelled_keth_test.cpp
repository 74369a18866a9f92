// Bevelled and rounded solids through keth: sized and placed calls written
// as OBJ, the calls from which nothing can be built, and the shipped example.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "support/mesh_checks.h"
#include "support/obj_file.h"
#include "support/run_program.h"
#include "support/scratch_dir.h"

namespace {

using TESTSUPPORT::ObjFile;

std::string fixture(const std::string& name) { return std::string(KETH_FIXTURES) + "/bevelled/" + name; }

double volume(const ObjFile& obj) { return TESTSUPPORT::signed_volume(obj); }

// Closed and outward after welding the points written alike.
bool closed_after_welding(const ObjFile& obj) {
    return TESTSUPPORT::closed_and_oriented(TESTSUPPORT::faces_by_position(obj));
}

TEST(BevelledKeth, SizedCallsKeepTheirBevelsAndPlacement) {
    TESTSUPPORT::ScratchDir dir("keth_bevelled");
    ASSERT_FALSE(dir.path().empty());
    const auto run = TESTSUPPORT::run_keth({"-no_op", "-obj", "-p", "-d", dir.path(), fixture("pyramid_sized.keth"),
                                            fixture("cube_sized.keth"), fixture("cube_placed.keth")});
    ASSERT_EQ(run.exit_status, 0) << run.output;
    EXPECT_EQ(run.output.find("ERROR"), std::string::npos) << run.output;

    const ObjFile pyramid = TESTSUPPORT::read_obj_file(dir.file("pyramid_sized_NGON.obj"));
    ASSERT_EQ(pyramid.coordinates.size(), 96u);
    // Apex at 1, base at -1; across, the widest points are the raised side
    // corners, moved in by 0.25 / sqrt(5) from the unbevelled +-1.
    const double across = 1 - 0.25 * 0.4472135954999579;
    const double limits[3][2] = {{-across, across}, {-1, 1}, {-across, across}};
    for (std::size_t axis = 0; axis < 3; ++axis) {
        double lo = INFINITY, hi = -INFINITY;
        for (std::size_t i = axis; i < pyramid.coordinates.size(); i += 3) {
            lo = std::min(lo, pyramid.coordinates[i]);
            hi = std::max(hi, pyramid.coordinates[i]);
        }
        EXPECT_NEAR(lo, limits[axis][0], 1e-6) << axis;
        EXPECT_NEAR(hi, limits[axis][1], 1e-6) << axis;
    }
    // The base is inset by the bevel as given, 0.25, after the scaling.
    EXPECT_NE(std::find(pyramid.point_texts.begin(), pyramid.point_texts.end(), "-0.75 -1 -0.75"),
              pyramid.point_texts.end());
    EXPECT_TRUE(closed_after_welding(pyramid));

    const ObjFile sized = TESTSUPPORT::read_obj_file(dir.file("cube_sized_NGON.obj"));
    const ObjFile placed = TESTSUPPORT::read_obj_file(dir.file("cube_placed_NGON.obj"));
    ASSERT_EQ(sized.point_texts.size(), 96u);
    EXPECT_EQ(sized.point_texts, placed.point_texts);
    EXPECT_TRUE(closed_after_welding(sized));
    // 8 minus the 12 edge prisms and the 8 corners cut by a 0.25 chamfer
    // (coordinates as written, to six digits).
    EXPECT_NEAR(volume(sized), 8 - 12 * 1.5 * 0.25 * 0.25 / 2 - 8 * 5.0 / 6 * 0.25 * 0.25 * 0.25, 1e-5);
}

// Each call from which no solid can be built ends in the empty-primitive
// report and the failure line; the run goes on and writes the last result.
TEST(BevelledKeth, FaultCallsEndInTheEmptyPrimitiveLine) {
    TESTSUPPORT::ScratchDir dir("keth_bevelled");
    const auto run = TESTSUPPORT::run_keth({"-no_op", "-obj", "-p", "-d", dir.path(), fixture("fault_calls.keth")});
    EXPECT_EQ(run.exit_status, 0) << run.output;
    const std::vector<std::pair<std::string, std::string>> calls = {
        {"B-PYRAMID", "B_PYRAMID(D:0.0,D:0.1)"},
        {"R-ICOSAHEDRON", "R_ICOSAHEDRON(D:0.0,D:0.1,I:8)"},
        {"R-PYRAMID", "R_PYRAMID(D:0.2,I:0)"},
        {"R-DIAMOND", "R_DIAMOND(D:0.2,I:-3)"},
        {"R-WEDGE", "R_WEDGE(D:0.2,I:0)"},
        {"R-GABLE", "R_GABLE(D:1e-12.0,I:8)"},
        {"R-BRACKET", "R_BRACKET(D:0.3,I:8)"},
        {"R-CUBE", "R_CUBE(D:0.1,I:100000)"},
        {"R-ICOSAHEDRON", "R_ICOSAHEDRON(D:1.0,D:0.1,I:100000)"},
        {"R-CYLINDER", "R_CYLINDER(D:0.5,D:1.0,I:2000000000,D:0.1,I:8)"},
    };
    std::size_t at = 0;
    for (const auto& [display, call] : calls) {
        const std::string pair = "%    > ERROR : [ EMPTY-PRIMITIVE FOR " + display +
                                 " POST-INVOCATION -> VALIDITY-CONDITION VIOLATIONS MAY BE PRESENT -> " + call +
                                 " ]\n%    > ERROR : [ FAILED TO INSTANTIATE PARAMETRIC-PRIMITIVE " + display +
                                 " -> NULL-RETURN ]\n";
        const std::size_t found = run.output.find(pair, at);
        EXPECT_NE(found, std::string::npos) << call << "\n" << run.output;
        if (found != std::string::npos) at = found + pair.size();
    }
    EXPECT_EQ(run.output.find("nan"), std::string::npos);
    const ObjFile last = TESTSUPPORT::read_obj_file(dir.file("fault_calls_NGON.obj"));
    EXPECT_EQ(last.coordinates.size(), 72u);
}

// The shipped example: a chamfered plate, a rounded boss and a bevelled cone
// joined into one part.
TEST(BevelledKeth, ShippedExample) {
    TESTSUPPORT::ScratchDir dir("keth_bevelled");
    const auto run = TESTSUPPORT::run_keth(
        {"-obj", "-t", "-d", dir.path(), std::string(KETH_SOURCE_DIR) + "/examples/bevelled.keth"});
    ASSERT_EQ(run.exit_status, 0) << run.output;
    EXPECT_EQ(run.output.find("ERROR"), std::string::npos) << run.output;
    const ObjFile obj = TESTSUPPORT::read_obj_file(dir.file("bevelled_TESS.obj"));
    // More than the plate alone, less than the three parts apart.
    const double v = volume(obj);
    EXPECT_GT(v, 1.9);
    EXPECT_LT(v, 2.0 + 3.1416 * 0.25 * 0.8 + 3.1416 * 0.09 * 0.4);
}

}  // namespace
