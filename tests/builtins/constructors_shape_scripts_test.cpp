// Shape and sweep constructors called with arguments through keth: the flat
// face of a circle, extrusions of drawn outlines, the colour that an
// extrusion takes from its profile and a revolution does not, counts that
// build nothing, and the shipped example; read back from the OBJ files.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/mesh_checks.h"
#include "support/obj_file.h"
#include "support/run_program.h"
#include "support/scratch_dir.h"

namespace {

using TESTSUPPORT::ObjFile;

// Returns the smallest and largest coordinate on one axis (0 for x, 1 for y, 2 for z). The
// coordinates lie as x, y, z triples, so the loop starts at the axis and steps by three. Without
// vertices the result is the reversed pair 1e300, -1e300.
std::pair<double, double> span(const ObjFile& obj, std::size_t axis) {
    double lo = 1e300, hi = -1e300;
    for (std::size_t i = axis; i < obj.coordinates.size(); i += 3) {
        lo = std::min(lo, obj.coordinates[i]);
        hi = std::max(hi, obj.coordinates[i]);
    }
    return {lo, hi};
}

bool closed(const ObjFile& obj) { return TESTSUPPORT::closed_and_oriented(TESTSUPPORT::faces_by_position(obj)); }

// r, g, b, a of every "v" line.
std::vector<std::vector<double>> vertex_colours(const std::string& path) {
    // A file that cannot be opened gives no lines and so an empty result, which the callers rule
    // out before they look at colours.
    std::ifstream in(path);
    std::vector<std::vector<double>> out;
    std::string line;
    while (std::getline(in, line)) {
        // Matching "v " at position 0 only, blank included, leaves out "vn" and "vt" lines.
        if (line.rfind("v ", 0) != 0) continue;
        std::istringstream words(line.substr(2));
        std::vector<double> values;
        double x = 0.0;
        while (words >> x) values.push_back(x);
        // Seven numbers are x, y, z and then r, g, b, a, of which the last four are kept. A line
        // of another length adds an empty entry, so there is still one entry per vertex.
        out.push_back(values.size() == 7 ? std::vector<double>(values.begin() + 3, values.end())
                                         : std::vector<double>{});
    }
    return out;
}

class ShapeScripts : public testing::Test {
protected:
    // gtest builds a new fixture object for each test, so no test sees the files of another.
    TESTSUPPORT::ScratchDir dir{"keth_shape_calls", "shapes"};

    // Runs the fixtures in one keth call; the console transcript.
    std::string run(const std::vector<std::string>& fixtures, const std::vector<std::string>& options = {}) {
        // The fixed options come first, then those of the caller, then the script names.
        std::vector<std::string> args = {"-no_op", "-obj", "-p"};
        args.insert(args.end(), options.begin(), options.end());
        for (const std::string& name : fixtures) {
            dir.copy_fixture(name + ".keth");
            args.push_back(name + ".keth");
        }
        const auto program = TESTSUPPORT::run_keth(args, dir.path());
        // An EXPECT rather than an ASSERT, so the transcript still reaches the caller after a bad
        // exit.
        EXPECT_EQ(program.exit_status, 0) << program.output;
        return program.output;
    }
    // Only valid after run() has been called with the same name, since that call makes keth write
    // the file.
    ObjFile written(const std::string& name) { return TESTSUPPORT::read_obj_file(dir.file(name + "_NGON.obj")); }
};

TEST_F(ShapeScripts, CircleAndExtrusions) {
    const std::string output = run({"circle_64", "extruded_circle", "free_extrusion"});
    EXPECT_EQ(output.find("ERROR"), std::string::npos) << output;

    const ObjFile circle = written("circle_64");
    EXPECT_EQ(circle.coordinates.size() / 3, 64u);
    // Must hold before faces[0] is read; the circle is a single face with 64 corners, not a fan of
    // triangles.
    ASSERT_EQ(circle.faces.size(), 1u);
    EXPECT_EQ(circle.faces[0].size(), 64u);
    for (const std::size_t axis : {0u, 1u}) {
        EXPECT_NEAR(span(circle, axis).first, -0.5, 1e-12);
        EXPECT_NEAR(span(circle, axis).second, 0.5, 1e-12);
    }

    // Twice the area of the 64-gon of radius 0.5 (32 sin(2 pi / 64) / 4).
    const ObjFile prism = written("extruded_circle");
    EXPECT_TRUE(closed(prism));
    EXPECT_NEAR(TESTSUPPORT::signed_volume(prism), 1.5682742, 1e-6);
    // The z range from -1 to 1 is the height of 2 that doubles the polygon's area in the volume
    // above.
    EXPECT_NEAR(span(prism, 2).first, -1, 1e-12);
    EXPECT_NEAR(span(prism, 2).second, 1, 1e-12);

    const ObjFile free = written("free_extrusion");
    EXPECT_TRUE(closed(free));
    EXPECT_NEAR(span(free, 2).first, 0, 1e-12);
    EXPECT_NEAR(span(free, 2).second, 2, 1e-12);
    EXPECT_NEAR(span(free, 0).first, -0.5, 1e-12);
    // Volume 2 over a height of 2 means a mean cross section of area 1.
    EXPECT_NEAR(TESTSUPPORT::signed_volume(free), 2, 1e-9);
}

TEST_F(ShapeScripts, ProfileColourReachesExtrusionsOnly) {
    run({"coloured_extrusion", "coloured_revolution"}, {"-c"});
    const auto extrusion = vertex_colours(dir.file("coloured_extrusion_NGON.obj"));
    // A loop over no vertices would pass without checking a thing, hence the ASSERT.
    ASSERT_FALSE(extrusion.empty());
    for (const auto& colour : extrusion) EXPECT_EQ(colour, (std::vector<double>{1, 0, 0, 1}));
    const auto revolution = vertex_colours(dir.file("coloured_revolution_NGON.obj"));
    ASSERT_FALSE(revolution.empty());
    for (const auto& colour : revolution) EXPECT_NE(colour, (std::vector<double>{1, 0, 0, 1}));
}

TEST_F(ShapeScripts, RefusedCountsReportEmptyPrimitives) {
    const std::string output = run({"refused_counts"});
    const std::string empty = "%    > ERROR : [ EMPTY-PRIMITIVE FOR ";
    // The texts with a shape argument stop at "0x", because the address after it differs between
    // runs.
    for (const std::string call : {"TOROID(2D:0x", "REVOLUTION(2D:0x", "CIRCLE(D:0.5,I:2000000000)",
                                   "REG(I:2000000000)", "CAP_2D(D:0.25,I:0,I:0,I:2,I:0,I:2000000000)"}) {
        EXPECT_NE(output.find("VIOLATIONS MAY BE PRESENT -> " + call), std::string::npos) << call << "\n" << output;
    }
    std::size_t reports = 0;
    // Searching again from at + 1 steps past the match just counted.
    for (std::size_t at = output.find(empty); at != std::string::npos; at = output.find(empty, at + 1)) ++reports;
    // The searches above only show that each of the five texts occurs at least once; this total
    // fixes the number of reports at seven.
    EXPECT_EQ(reports, 7u) << output;
    // The refused calls do not stop the script, which still writes a closed solid.
    EXPECT_TRUE(closed(written("refused_counts")));
}

TEST_F(ShapeScripts, ShippedExample) {
    // The script is read from the source tree, while -d sends the output to the scratch directory.
    const auto program = TESTSUPPORT::run_keth(
        {"-obj", "-t", "-d", dir.path(), std::string(KETH_SOURCE_DIR) + "/examples/shape_calls.keth"});
    EXPECT_EQ(program.exit_status, 0) << program.output;
    EXPECT_EQ(program.output.find("ERROR"), std::string::npos) << program.output;
    // Both lines are searched as one string, so the second must follow the first directly.
    EXPECT_NE(program.output.find("INVOKING : RAIL-XY|XZ|YZ-QUATERNARY-OPERAND-OVERLOAD\nRAIL-XY|XZ|YZ-INVOKED!\n"),
              std::string::npos)
        << program.output;
    const ObjFile obj = TESTSUPPORT::read_obj_file(dir.file("shape_calls_TESS.obj"));
    ASSERT_FALSE(obj.faces.empty());
    EXPECT_TRUE(closed(obj));
    // A signed volume above 0.5 also requires the faces to point outwards, as reversed faces would
    // make it negative.
    EXPECT_GT(TESTSUPPORT::signed_volume(obj), 0.5);
}

}  // namespace
