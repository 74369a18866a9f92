// Cuts, roofs and sweeps through keth: the members written in scripts give
// closed solids of the expected volume in the OBJ files keth writes, and
// the shipped example runs cleanly.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "support/mesh_checks.h"
#include "support/obj_file.h"
#include "support/run_program.h"
#include "support/scratch_dir.h"

namespace {

using TESTSUPPORT::ObjFile;

// Runs small scripts through keth and measures the solids it writes. Each case becomes a script
// file in a scratch directory, a single run handles them all, and the OBJ file named after each
// script is read back for closedness and volume. The other tests cover a refused call, which must
// leave messages and no OBJ file, and the shipped example.
struct ScriptCase {
    std::string name;
    std::string script;
    double volume;
};

// The OBJ files carry six significant digits, hence the tolerance.
TEST(CutSweepScripts, ClosedSolidsOfTheExpectedVolume) {
    const std::string square = "POLYGON(0.0,0.0, 1.0,0.0, 1.0,1.0, 0.0,1.0)";
    const std::string section = "POLYGON(0.0,0.0, 0.5,0.0, 0.5,0.5, 0.0,0.5)";
    // Cutting the cube of volume 8 at 0.5 leaves 1.5 x 4 = 6 on one side and 0.5 x 4 = 2 on the
    // other, and U_CUT_X keeps both parts. The closed rails form a 4 x 4 frame around a 3 x 3
    // opening, 7 x 0.5 = 3.5. The unit roof is a pyramid of height 0.5, volume 1/6; the hip roof
    // adds a middle prism of 1/4, giving 5/12.
    const std::vector<ScriptCase> cases = {
        {"cut_y", "RETURN CUBE(2.0).CUT_Y();", 4},
        {"n_cut_y", "RETURN CUBE(2.0).N_CUT_Y(0.5);", 6},
        {"u_cut_x", "RETURN CUBE(2.0).U_CUT_X(0.0);", 8},
        {"general", "RETURN CUBE(2.0).CUT(0.0, 1.0, 0.0, 0.0, 0.5, 0.0);", 2},
        {"toroid", "RETURN POLYGON(1.0,-0.5, 2.0,-0.5, 2.0,0.5, 1.0,0.5).TOROID(24);",
         24 * std::sin(std::numbers::pi / 12) * 1.5},
        {"shape_rail", "R = POLYGON(0.0,0.0, 4.0,0.0, 4.0,4.0, 0.0,4.0); RETURN " + section + ".RAIL_XY(R);", 3.5},
        {"point_rail", "RETURN " + section + ".RAIL_XY(2, 0, D{0.0,0.0, 4.0,0.0, 4.0,4.0, 0.0,4.0});", 3.5},
        {"open_rail", "RETURN " + section + ".O_RAIL_XY(2, 1, D{0.0,0.0, 4.0,0.0});", 1},
        {"roof", "RETURN " + square + ".SLS();", 1.0 / 6},
        {"roof_2", "RETURN " + square + ".SLS(2.0);", 2.0 / 3},
        {"hip_roof", "RETURN POLYGON(0.0,0.0, 2.0,0.0, 2.0,1.0, 0.0,1.0).SLS();", 5.0 / 12},
    };
    TESTSUPPORT::ScratchDir dir("keth_cut_sweeps");
    ASSERT_FALSE(dir.path().empty());
    std::vector<std::string> args = {"-no_op", "-obj", "-p", "-d", dir.path()};
    for (const ScriptCase& c : cases) {
        // The temporary stream closes at the end of this statement, so the script is complete on
        // disk before keth starts.
        std::ofstream(dir.file(c.name + ".keth")) << c.script << "\n";
        args.push_back(dir.file(c.name + ".keth"));
    }
    const auto run = TESTSUPPORT::run_keth(args);
    EXPECT_EQ(run.exit_status, 0) << run.output;
    EXPECT_EQ(run.output.find("ERROR"), std::string::npos) << run.output;
    for (const ScriptCase& c : cases) {
        const ObjFile obj = TESTSUPPORT::read_obj_file(dir.file(c.name + "_NGON.obj"));
        // Stops the test here, because an unreadable or empty result would make the measurements
        // below meaningless.
        ASSERT_FALSE(obj.faces.empty()) << c.name;
        EXPECT_TRUE(TESTSUPPORT::closed_and_oriented(TESTSUPPORT::faces_by_position(obj))) << c.name;
        EXPECT_NEAR(TESTSUPPORT::signed_volume(obj), c.volume, 1e-4) << c.name;
    }
}

TEST(CutSweepScripts, RefusalsEndTheScript) {
    TESTSUPPORT::ScratchDir dir("keth_cut_sweeps");
    std::ofstream(dir.file("bad.keth")) << "RETURN CUBE(2.0).CUT(1.0);\n";
    const auto run = TESTSUPPORT::run_keth({"-no_op", "-obj", "-p", "-d", dir.path(), dir.file("bad.keth")});
    EXPECT_NE(run.output.find("EXPECTED: (1|3|6 DBLs) -> SUPPLIED: (D) -> CUT(1.0)"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("FAILED TO RESOLVE FUNCTION INVOCATION CUT : BINARY-CUT -> NULL-RETURN"),
              std::string::npos);
    // Opening a file that does not exist leaves the stream in a failed state, which shows that the
    // refused script wrote no mesh.
    EXPECT_FALSE(std::ifstream(dir.file("bad_NGON.obj")).good());
}

TEST(CutSweepScripts, ShippedExampleRuns) {
    TESTSUPPORT::ScratchDir dir("keth_cut_sweeps");
    const std::string example = KETH_SOURCE_DIR "/examples/cuts_and_roofs.keth";
    const auto run = TESTSUPPORT::run_keth({"-no_op", "-obj", "-p", "-d", dir.path(), example});
    EXPECT_EQ(run.exit_status, 0) << run.output;
    EXPECT_EQ(run.output.find("ERROR"), std::string::npos) << run.output;
    const ObjFile obj = TESTSUPPORT::read_obj_file(dir.file("cuts_and_roofs_NGON.obj"));
    ASSERT_FALSE(obj.faces.empty());
    // Cube part 6, ring 24 sin 15deg x 0.3125, frame 1.75 x 0.25, roof over 4.5 units of floor.
    const double known = 6 + 24 * std::sin(std::numbers::pi / 12) * 0.3125 + 0.4375;
    EXPECT_GT(TESTSUPPORT::signed_volume(obj), known + 1);
    EXPECT_LT(TESTSUPPORT::signed_volume(obj), known + 4.5);
}

}  // namespace
