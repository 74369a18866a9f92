// Subdivided solids and subdivision spheres through keth: spheres and a
// placed capsule written as OBJ, the calls from which nothing can be built,
// and the shipped example.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "support/mesh_checks.h"
#include "support/obj_file.h"
#include "support/run_program.h"
#include "support/scratch_dir.h"

namespace {

using TESTSUPPORT::ObjFile;

std::string fixture(const std::string& name) { return std::string(KETH_FIXTURES) + "/subdivided/" + name; }

// Coordinates are flat x, y, z triples, so starting at the axis number and stepping by three
// visits one axis: axis 1 reads indices 1, 4, 7 and so on. With no coordinates the result stays at
// plus and minus infinity, which makes the EXPECT_NEAR checks fail instead of passing on an empty
// file.
std::pair<double, double> span(const ObjFile& obj, std::size_t axis) {
    double lo = INFINITY, hi = -INFINITY;
    for (std::size_t i = axis; i < obj.coordinates.size(); i += 3) {
        lo = std::min(lo, obj.coordinates[i]);
        hi = std::max(hi, obj.coordinates[i]);
    }
    return {lo, hi};
}

TEST(SubdividedKeth, SpheresAndAPlacedCapsule) {
    TESTSUPPORT::ScratchDir dir("keth_subdivided");
    ASSERT_FALSE(dir.path().empty());
    // Three inputs share one run; each is expected to leave its own file, named after the input
    // with _NGON added.
    const auto run = TESTSUPPORT::run_keth({"-no_op", "-obj", "-p", "-d", dir.path(), fixture("geosphere.keth"),
                                            fixture("icosphere.keth"), fixture("capsule.keth")});
    ASSERT_EQ(run.exit_status, 0) << run.output;
    EXPECT_EQ(run.output.find("ERROR"), std::string::npos) << run.output;

    const ObjFile geo = TESTSUPPORT::read_obj_file(dir.file("geosphere_NGON.obj"));
    // The exact count holds only while corners shared by neighbouring faces are stored once.
    EXPECT_EQ(geo.coordinates.size(), 38u * 3);
    for (std::size_t axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(span(geo, axis).first, -1, 1e-9) << axis;
        EXPECT_NEAR(span(geo, axis).second, 1, 1e-9) << axis;
    }
    EXPECT_TRUE(TESTSUPPORT::closed_and_oriented(geo.faces));

    const ObjFile ico = TESTSUPPORT::read_obj_file(dir.file("icosphere_NGON.obj"));
    // 2562 is 10 * 4^4 + 2, the vertex count of an icosahedron whose faces are split in four, four
    // times over, with shared corners merged.
    EXPECT_EQ(ico.coordinates.size(), 2562u * 3);
    // Volume of a sphere of diameter 1, about 0.5236. Flat faces between points on the sphere
    // enclose less than that, hence the strict upper bound, and the lower one is about 0.508. The
    // volume is signed, so faces wound inwards would miss the lower bound too.
    const double sphere = 3.14159265358979 / 6;
    EXPECT_GT(TESTSUPPORT::signed_volume(ico), 0.97 * sphere);
    EXPECT_LT(TESTSUPPORT::signed_volume(ico), sphere);
    EXPECT_TRUE(TESTSUPPORT::closed_and_oriented(ico.faces));

    const ObjFile capsule = TESTSUPPORT::read_obj_file(dir.file("capsule_NGON.obj"));
    // Low and high limit per axis: 0.2 wide in x and y, and 2.2 long in z, shifted so that z
    // starts at -0.1.
    const double limits[3][2] = {{-0.1, 0.1}, {-0.1, 0.1}, {-0.1, 2.1}};
    for (std::size_t axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(span(capsule, axis).first, limits[axis][0], 1e-6) << axis;
        EXPECT_NEAR(span(capsule, axis).second, limits[axis][1], 1e-6) << axis;
    }
    EXPECT_TRUE(TESTSUPPORT::closed_and_oriented(capsule.faces));
}

// Each call from which no solid can be built ends in the empty-primitive
// report and the failure line; the run goes on and writes the last result.
TEST(SubdividedKeth, FaultCallsEndInTheEmptyPrimitiveLine) {
    TESTSUPPORT::ScratchDir dir("keth_subdivided");
    const auto run = TESTSUPPORT::run_keth({"-no_op", "-obj", "-p", "-d", dir.path(), fixture("fault_calls.keth")});
    EXPECT_EQ(run.exit_status, 0) << run.output;
    // Display name, then the call as echoed with typed arguments. Names repeat, so the call text
    // tells the rows apart. The rows must stay in the order in which the run reports them.
    const std::vector<std::pair<std::string, std::string>> calls = {
        {"B-O-CUBE", "B_O_CUBE(D:0.0,D:0.1)"},
        {"S-B-CUBE", "S_B_CUBE(D:0.0,D:0.1)"},
        {"S-R-CUBE", "S_R_CUBE(D:0.0,D:0.1,I:8)"},
        {"S-B-CUBE", "S_B_CUBE(D:1.0,D:1.0,D:1.0,D:0.1,I:0,I:1,I:1,I:1)"},
        {"S-R-CUBE", "S_R_CUBE(D:0.1,I:-3)"},
        {"S-R-CUBE", "S_R_CUBE(D:1.0,D:1.0,D:1.0,D:0.1,I:8,I:0,I:4,I:4)"},
        {"ICOSPHERE", "ICOSPHERE(D:1.0,I:40)"},
        {"GEOSPHERE", "GEOSPHERE(C:'I',D:1.0,I:100000)"},
        {"S-CYLINDER", "S_CYLINDER(D:0.5,D:1.0,I:2000000000,I:4,I:8)"},
        {"GEOSPHERE", "GEOSPHERE(C:'X',D:1.0,I:3)"},
    };
    std::size_t at = 0;
    for (const auto& [display, call] : calls) {
        const std::string pair = "%    > ERROR : [ EMPTY-PRIMITIVE FOR " + display +
                                 " POST-INVOCATION -> VALIDITY-CONDITION VIOLATIONS MAY BE PRESENT -> " + call +
                                 " ]\n%    > ERROR : [ FAILED TO INSTANTIATE PARAMETRIC-PRIMITIVE " + display +
                                 " -> NULL-RETURN ]\n";
        const std::size_t found = run.output.find(pair, at);
        EXPECT_NE(found, std::string::npos) << call << "\n" << run.output;
        // Moving past each match enforces the order of the reports. After a miss the position
        // stays, so one lost report does not make the later rows fail as well.
        if (found != std::string::npos) at = found + pair.size();
    }
    EXPECT_EQ(run.output.find("nan"), std::string::npos);
    const ObjFile last = TESTSUPPORT::read_obj_file(dir.file("fault_calls_NGON.obj"));
    EXPECT_EQ(last.coordinates.size(), 10u * 3);
}

// The shipped example: a twisted rounded pedestal, a tapered column and a
// geodesic dome joined into one part.
TEST(SubdividedKeth, ShippedExample) {
    TESTSUPPORT::ScratchDir dir("keth_subdivided");
    const auto run = TESTSUPPORT::run_keth(
        {"-obj", "-t", "-d", dir.path(), std::string(KETH_SOURCE_DIR) + "/examples/subdivided.keth"});
    ASSERT_EQ(run.exit_status, 0) << run.output;
    EXPECT_EQ(run.output.find("ERROR"), std::string::npos) << run.output;
    const ObjFile obj = TESTSUPPORT::read_obj_file(dir.file("subdivided_TESS.obj"));
    // Axis 1 is y, the direction in which the parts are stacked here, 2.95 in total.
    EXPECT_NEAR(span(obj, 1).first, -0.25, 1e-9);
    EXPECT_NEAR(span(obj, 1).second, 2.7, 1e-9);
    // More than the pedestal alone, less than the three parts apart.
    const double v = TESTSUPPORT::signed_volume(obj);
    EXPECT_GT(v, 2.0);
    // The added terms are a full cylinder of radius 0.4 and height 2.0 and a full sphere of
    // diameter 0.8. Joined parts count overlapping space once, so the result must stay below this
    // sum of about 3.27.
    EXPECT_LT(v, 2.0 + 3.1416 * 0.16 * 2.0 + 3.1416 * 0.8 * 0.8 * 0.8 / 6);
}

}  // namespace
