// Extrusions through keth: outlines drawn in scripts and extruded post-fix,
// the bare extrusion and polygon keywords, a self-touching outline, and the
// shipped example; read back from the OBJ files that keth writes.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "support/mesh_checks.h"
#include "support/obj_file.h"
#include "support/run_program.h"
#include "support/scratch_dir.h"

namespace {

using TESTSUPPORT::ObjFile;

// Checks extrusions from script text to written mesh. Scripts go into a scratch directory, keth
// turns them into OBJ files, and these are read back for closedness, signed volume and extent
// along z. Separate tests cover an outline that touches itself, where only the exit status and the
// face count are checked, and the shipped example.
bool closed(const ObjFile& obj) { return TESTSUPPORT::closed_and_oriented(TESTSUPPORT::faces_by_position(obj)); }

std::pair<double, double> z_span(const ObjFile& obj) {
    // The start values lie beyond any coordinate expected here, so the first vertex replaces both.
    // Without vertices they come back unchanged, with lo above hi.
    double lo = 1e300, hi = -1e300;
    for (std::size_t i = 2; i < obj.coordinates.size(); i += 3) {
        lo = std::min(lo, obj.coordinates[i]);
        hi = std::max(hi, obj.coordinates[i]);
    }
    return {lo, hi};
}

struct ScriptCase {
    std::string name;
    std::string script;
    double volume;
    double z_min, z_max;
};

TEST(ExtrusionScripts, ClosedSolidsOfTheExpectedVolume) {
    const std::string l_profile = "POLYGON(0.0,0.0, 2.0,0.0, 2.0,1.0, 1.0,1.0, 1.0,2.0, 0.0,2.0)";
    // The L profile has area 2 + 1 = 3, so length 3 gives 9. One length is centred on zero, -1.5
    // to 1.5, and a range given from high to low must still yield a positive volume. The default
    // polygon has area 0.75, hence 1.5 at length 2. For bare_x and bare_y the z span measures the
    // profile, not the length.
    const std::vector<ScriptCase> cases = {
        {"l_length", "RETURN " + l_profile + ".EXTRUSION_Z(3.0);", 9, -1.5, 1.5},
        {"l_range", "RETURN " + l_profile + ".EXTRUSION_Z(1.5, -1.5);", 9, -1.5, 1.5},
        {"l_constructor", "RETURN EXTRUSION_Z(" + l_profile + ", 0, 3);", 9, 0, 3},
        {"bare_z", "RETURN EXTRUSION_Z;", 0.75, -0.5, 0.5},
        {"bare_x", "RETURN EXTRUSION_X;", 0.75, -0.5, 0.5},
        {"bare_y", "RETURN EXTRUSION_Y;", 0.75, -0.5, 0.5},
        {"bare_free", "RETURN EXTRUSION_XYZ;", 0.75, -0.5, 0.5},
        {"pentagon", "RETURN POLYGON.EXTRUSION_Z(2);", 1.5, -1, 1},
    };
    TESTSUPPORT::ScratchDir dir("keth_extrusions");
    ASSERT_FALSE(dir.path().empty());
    std::vector<std::string> args = {"-no_op", "-obj", "-p", "-d", dir.path()};
    for (const ScriptCase& c : cases) {
        std::ofstream(dir.file(c.name + ".keth")) << c.script << "\n";
        args.push_back(dir.file(c.name + ".keth"));
    }
    const auto run = TESTSUPPORT::run_keth(args);
    EXPECT_EQ(run.exit_status, 0) << run.output;
    EXPECT_EQ(run.output.find("ERROR"), std::string::npos) << run.output;
    for (const ScriptCase& c : cases) {
        const ObjFile obj = TESTSUPPORT::read_obj_file(dir.file(c.name + "_NGON.obj"));
        ASSERT_FALSE(obj.faces.empty()) << c.name;
        EXPECT_TRUE(closed(obj)) << c.name;
        EXPECT_NEAR(TESTSUPPORT::signed_volume(obj), c.volume, 1e-5) << c.name;
        const auto [lo, hi] = z_span(obj);
        EXPECT_NEAR(lo, c.z_min, 1e-6) << c.name;
        EXPECT_NEAR(hi, c.z_max, 1e-6) << c.name;
    }
}

// Two squares touching at one corner, written as one outline: the caps keep
// the two triangles that can be cut, and keth finishes normally.
TEST(ExtrusionScripts, SelfTouchingOutlineDoesNotCrash) {
    TESTSUPPORT::ScratchDir dir("keth_extrusions");
    std::ofstream(dir.file("touching.keth"))
        << "RETURN POLYGON(0.0,0.0, 1.0,0.0, 1.0,1.0, 2.0,1.0, 2.0,2.0, 1.0,2.0, 1.0,1.0, 0.0,1.0).EXTRUSION_Z(1.0);\n";
    const auto run = TESTSUPPORT::run_keth({"-no_op", "-obj", "-p", "-d", dir.path(), dir.file("touching.keth")});
    EXPECT_EQ(run.exit_status, 0) << run.output;
    const ObjFile obj = TESTSUPPORT::read_obj_file(dir.file("touching_NGON.obj"));
    // Eight side quads plus two triangles in each of the two caps. Eight distinct corners in a
    // simple outline would take six triangles per cap.
    EXPECT_EQ(obj.faces.size(), 12u);
}

// The shipped example: three disjoint extrusions joined into one closed mesh.
TEST(ExtrusionScripts, ShippedExample) {
    TESTSUPPORT::ScratchDir dir("keth_extrusions");
    // This run omits -no_op and asks for -t, so the result is read from the _TESS file. The three
    // parts do not overlap, so their volumes simply add up to 10.75.
    const auto run = TESTSUPPORT::run_keth(
        {"-obj", "-t", "-d", dir.path(), std::string(KETH_SOURCE_DIR) + "/examples/extrusions.keth"});
    EXPECT_EQ(run.exit_status, 0) << run.output;
    const ObjFile obj = TESTSUPPORT::read_obj_file(dir.file("extrusions_TESS.obj"));
    EXPECT_TRUE(closed(obj));
    EXPECT_NEAR(TESTSUPPORT::signed_volume(obj), 9 + 0.75 + 1, 1e-5);
}

}  // namespace
