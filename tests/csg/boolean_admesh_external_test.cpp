// A boolean difference through the whole kernel: the OBJ file that keth
// writes for a box minus a cylinder in the default (OPTIMAL) mode, turned into
// an STL file, is a closed solid for admesh: one part, no facet removed,
// added to fill a hole or reversed, every facet connected.
// A missing admesh skips the test, or fails it when KETH_REQUIRE_EXTERNAL=1.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/external_tools.h"
#include "support/obj_file.h"
#include "support/run_program.h"
#include "support/scratch_dir.h"

namespace {

using TESTSUPPORT::external_tools_required;
using TESTSUPPORT::find_tool;

namespace fs = std::filesystem;

// The faces of an OBJ file fanned into an ASCII STL file; false when it has none.
bool obj_to_stl(const std::string& obj_path, const std::string& stl_path) {
    const TESTSUPPORT::ObjFile obj = TESTSUPPORT::read_obj_file(obj_path);
    const std::vector<double>& v = obj.coordinates;
    std::ofstream out(stl_path);
    out.precision(17);
    out << "solid keth\n";
    std::size_t written = 0;
    for (const auto& f : obj.faces) {
        for (std::size_t k = 1; k + 1 < f.size(); ++k) {
            out << "facet normal 0 0 0\nouter loop\n";
            for (const std::int32_t c : {f[0], f[k], f[k + 1]}) {
                const std::size_t at = 3 * static_cast<std::size_t>(c);
                if (c < 0 || at + 2 >= v.size()) return false;
                out << "vertex " << v[at] << " " << v[at + 1] << " " << v[at + 2] << "\n";
            }
            out << "endloop\nendfacet\n";
            ++written;
        }
    }
    out << "endsolid keth\n";
    return written > 0 && static_cast<bool>(out);
}

// The last number on admesh's report line that starts with `label` (for the
// facet table, the final column), or -1 when there is no such line.
long admesh_count(const std::string& report, const std::string& label) {
    std::istringstream lines(report);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.starts_with(label)) continue;
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos) return -1;
        std::istringstream numbers(line.substr(colon + 1));
        long value = -1;
        long last = -1;
        while (numbers >> value) last = value;
        return last;
    }
    return -1;
}

TEST(BooleanThroughKeth, BoxMinusCylinderIsAClosedSolidForAdmesh) {
    const std::string admesh = find_tool("admesh");
    if (admesh.empty()) {
        if (external_tools_required()) FAIL() << "admesh is not installed (KETH_REQUIRE_EXTERNAL=1)";
        GTEST_SKIP() << "admesh is not installed; install the Debian package admesh to check this";
    }
    const TESTSUPPORT::ScratchDir scratch("keth-csg");
    const std::string& dir = scratch.path();
    ASSERT_FALSE(dir.empty());
    std::error_code error;
    fs::copy_file(fs::path(KETH_FIXTURES) / "csg" / "box_minus_cylinder.keth",
                  fs::path(dir) / "box_minus_cylinder.keth", error);
    ASSERT_FALSE(error) << error.message();
    // The triangle file (-t) is the one converted: the polygon file (-p) gives
    // a face with a hole as two polygons, the outline and the hole loop, and
    // fanning each of them on its own is no triangulation of the face.
    const auto run = TESTSUPPORT::run_keth({"-obj", "-p", "-t", "box_minus_cylinder.keth"}, dir);
    EXPECT_EQ(run.exit_status, 0) << run.output;
    const std::string polygons = dir + "/box_minus_cylinder_NGON.obj";
    const std::string obj = dir + "/box_minus_cylinder_TESS.obj";
    ASSERT_TRUE(fs::exists(polygons)) << "no polygon file written:\n" << run.output;
    ASSERT_TRUE(fs::exists(obj)) << "no triangle file written:\n" << run.output;
    const std::string stl = dir + "/result.stl";
    ASSERT_TRUE(obj_to_stl(obj, stl)) << obj;
    const auto check = TESTSUPPORT::run_program(admesh, {stl});
    ASSERT_EQ(check.exit_status, 0) << check.output;
    // admesh joins facets whose edges match after the float conversion of
    // STL (some shared corners differ by 1e-16 between faces, which its
    // nearby check accepts); a hole or a T-junction would leave facets it
    // must remove, reverse or add.
    EXPECT_EQ(admesh_count(check.output, "Number of parts"), 1) << check.output;
    EXPECT_EQ(admesh_count(check.output, "Total disconnected facets"), 0) << check.output;
    EXPECT_EQ(admesh_count(check.output, "Facets removed"), 0) << check.output;
    EXPECT_EQ(admesh_count(check.output, "Facets added"), 0) << check.output;
    EXPECT_EQ(admesh_count(check.output, "Facets reversed"), 0) << check.output;
    EXPECT_EQ(admesh_count(check.output, "Backwards edges"), 0) << check.output;
    EXPECT_NE(check.output.find("No holes need to be filled."), std::string::npos) << check.output;
}

}  // namespace
