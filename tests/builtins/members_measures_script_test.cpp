// Measures, selections, deformers, mesh operators and the orientation of
// two-point solids in scripts run by the built keth.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/mesh_checks.h"
#include "support/obj_file.h"
#include "support/run_program.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

// Writes the script into the directory, runs keth on it and reads the polygon mesh written.
TESTSUPPORT::ObjFile run_script(const TESTSUPPORT::ScratchDir& dir, const std::string& name, const std::string& text,
                                std::string* output = nullptr) {
    // The checks in this helper are EXPECT and not ASSERT, because a fatal assertion returns
    // without a value and cannot be used in a function that returns one.
    const std::string script = dir.file(name + ".keth");
    // The stream is a temporary that closes at the end of the statement, so the script is
    // completely on disk before keth opens it.
    std::ofstream(script) << text;
    const auto run = TESTSUPPORT::run_keth({"-obj", "-p", "-d", dir.path(), script});
    EXPECT_EQ(run.exit_status, 0) << run.output;
    // Console errors are looked for apart from the exit status, so a run that prints an error but
    // exits with 0 still fails.
    EXPECT_EQ(run.output.find("ERROR"), std::string::npos) << run.output;
    if (output != nullptr) *output = run.output;
    const std::string written = dir.file(name + "_NGON.obj");
    EXPECT_TRUE(fs::exists(written)) << run.output;
    return TESTSUPPORT::read_obj_file(written);
}

// Smallest and largest coordinate on an axis.
std::pair<double, double> extent(const TESTSUPPORT::ObjFile& obj, std::size_t axis) {
    // The inverted start values let the first coordinate replace both; a file without coordinates
    // gives (inf, -inf), which fails the comparisons that follow.
    double lo = INFINITY, hi = -INFINITY;
    for (std::size_t i = axis; i < obj.coordinates.size(); i += 3) {
        lo = std::min(lo, obj.coordinates[i]);
        hi = std::max(hi, obj.coordinates[i]);
    }
    return {lo, hi};
}

TEST(MeasureScripts, MeasuresRebuildTheCubeAndSelectionsCount) {
    TESTSUPPORT::ScratchDir dir("keth_measures");
    // The volume is 2 * 3 * 4 = 24, so the factor B.VOLUME() / 24.0 is 1 and the z span stays 4. A
    // wrong volume would show up as a wrong upper z bound. The upper bounds are 1 + 2, 2 + 3 and 3
    // + 4.
    const TESTSUPPORT::ObjFile rebuilt = run_script(
        dir, "rebuilt",
        "B = M_CUBE(1, 2, 3, 2, 3, 4);\n"
        "RETURN M_CUBE(B.MIN_X(), B.MIN_Y(), B.MIN_Z(), B.SPN_X(), B.SPN_Y(), B.SPN_Z() * B.VOLUME() / 24.0);\n");
    const double want[3][2] = {{1, 3}, {2, 5}, {3, 7}};
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_DOUBLE_EQ(extent(rebuilt, k).first, want[k][0]) << k;
        EXPECT_DOUBLE_EQ(extent(rebuilt, k).second, want[k][1]) << k;
    }
    // Only the face at y = 1 passes the threshold. Its 4 corners make 12 coordinates, so the
    // unselected corners must be absent from the file too.
    const TESTSUPPORT::ObjFile top = run_script(dir, "top", "RETURN M_CUBE(0, 0, 0, 1, 1, 1).GT_Y(0.5);\n");
    EXPECT_EQ(top.coordinates.size(), 12U);
    ASSERT_EQ(top.faces.size(), 1U);
    EXPECT_EQ(top.faces[0].size(), 4U);
    // Each of the 6 quads is split into 2 triangles.
    const TESTSUPPORT::ObjFile tess = run_script(dir, "tess", "RETURN M_CUBE(0, 0, 0, 1, 1, 1).TESS();\n");
    EXPECT_EQ(tess.faces.size(), 12U);
    for (const auto& f : tess.faces) EXPECT_EQ(f.size(), 3U);
    const TESTSUPPORT::ObjFile merged = run_script(
        dir, "merged", "RETURN M_CUBE(0, 0, 0, 1, 1, 1).NMM(M_CUBE(3, 0, 0, 1, 1, 1), M_CUBE(6, 0, 0, 1, 1, 1));\n");
    EXPECT_EQ(merged.faces.size(), 18U);
}

TEST(MeasureScripts, ShearedBoxIsClosedWithUnitVolume) {
    TESTSUPPORT::ScratchDir dir("keth_measures");
    // The layer at y = 0 stays and the one at y = 1 slides by 1 in x and 2 in z, so the upper
    // bounds become 1 + 1 = 2 and 1 + 2 = 3. Shearing keeps the volume.
    const TESTSUPPORT::ObjFile sheared =
        run_script(dir, "sheared", "RETURN M_CUBE(0, 0, 0, 1, 1, 1).SHEAR_Y(0, 0, 1, 2);\n");
    EXPECT_TRUE(TESTSUPPORT::closed_and_oriented(TESTSUPPORT::faces_by_position(sheared)));
    // The absolute value leaves the direction of the faces out of this check.
    EXPECT_NEAR(std::fabs(TESTSUPPORT::signed_volume(sheared)), 1.0, 1e-9);
    EXPECT_NEAR(extent(sheared, 0).second, 2.0, 1e-9);
    EXPECT_NEAR(extent(sheared, 2).second, 3.0, 1e-9);
}

TEST(MeasureScripts, CapsuleBetweenTwoPointsLiesAlongTheirDirection) {
    TESTSUPPORT::ScratchDir dir("keth_measures");
    // The axis runs from the origin to (1, 2, 2), whose length is sqrt(1 + 4 + 4) = 3; the unit
    // vector and the clamp range below rest on that.
    const TESTSUPPORT::ObjFile capsule =
        run_script(dir, "capsule", "RETURN CAPSULE(0.25, 0.0, 0.0, 0.0, 1.0, 2.0, 2.0);\n");
    ASSERT_FALSE(capsule.coordinates.empty());
    // Every vertex within the radius of the segment from the origin to (1, 2, 2),
    // and the caps reaching a radius beyond both ends.
    const double u[3] = {1.0 / 3, 2.0 / 3, 2.0 / 3};
    double lo = INFINITY, hi = -INFINITY;
    for (std::size_t i = 0; i + 2 < capsule.coordinates.size(); i += 3) {
        const double* p = &capsule.coordinates[i];
        // The projection on the axis is clamped to the segment, which gives its nearest point; in
        // the caps that is an end point. The unclamped value feeds lo and hi, so these can reach
        // -0.25 and 3 + 0.25.
        const double along = p[0] * u[0] + p[1] * u[1] + p[2] * u[2];
        const double t = std::clamp(along, 0.0, 3.0);
        const double d = std::hypot(p[0] - t * u[0], p[1] - t * u[1], p[2] - t * u[2]);
        EXPECT_LE(d, 0.25 + 1e-5) << i / 3;
        lo = std::min(lo, along);
        hi = std::max(hi, along);
    }
    EXPECT_NEAR(lo, -0.25, 1e-5);
    EXPECT_NEAR(hi, 3.25, 1e-5);
}

TEST(MeasureScripts, ShippedExampleRuns) {
    TESTSUPPORT::ScratchDir dir("keth_measures");
    std::ifstream in(std::string(KETH_SOURCE_DIR) + "/examples/measures.keth");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that cannot be opened reads as empty text, which is stopped here before keth is run
    // on an empty script.
    ASSERT_FALSE(text.empty());
    const TESTSUPPORT::ObjFile model = run_script(dir, "measures", text);
    // The rebuilt box (6 quads), the column (6), the block (6) and the cube's 12 triangles.
    EXPECT_EQ(model.faces.size(), 30U);
    EXPECT_DOUBLE_EQ(extent(model, 0).first, -0.5);
}

}  // namespace
