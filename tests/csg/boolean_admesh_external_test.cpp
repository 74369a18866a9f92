// A boolean difference through the whole kernel: the OBJ file that keth
// writes for a box minus a cylinder, turned into an STL file, is a closed
// solid for admesh (no disconnected facets, no facets added to fill holes)
// once the post-processing closes T-junctions; until then it checks that the
// file is read with every facet facing the right way.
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
#include "support/run_program.h"

namespace {

using TESTSUPPORT::external_tools_required;
using TESTSUPPORT::find_tool;

namespace fs = std::filesystem;



std::string make_scratch_dir() {
    std::string pattern = (fs::temp_directory_path() / "keth-csg-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return "";
    return pattern;
}

// The faces of an OBJ file fanned into an ASCII STL file; false when it has none.
bool obj_to_stl(const std::string& obj_path, const std::string& stl_path) {
    std::ifstream in(obj_path);
    std::vector<double> v;
    std::vector<std::vector<long>> faces;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string tag;
        words >> tag;
        if (tag == "v") {
            double x = 0, y = 0, z = 0;
            words >> x >> y >> z;
            v.insert(v.end(), {x, y, z});
        } else if (tag == "f") {
            std::vector<long> face;
            std::string corner;
            while (words >> corner) face.push_back(std::strtol(corner.c_str(), nullptr, 10) - 1);
            faces.push_back(face);
        }
    }
    std::ofstream out(stl_path);
    out.precision(17);
    out << "solid keth\n";
    std::size_t written = 0;
    for (const auto& f : faces) {
        for (std::size_t k = 1; k + 1 < f.size(); ++k) {
            out << "facet normal 0 0 0\nouter loop\n";
            for (const long c : {f[0], f[k], f[k + 1]}) {
                if (c < 0 || static_cast<std::size_t>(3 * c + 2) >= v.size()) return false;
                out << "vertex " << v[3 * c] << " " << v[3 * c + 1] << " " << v[3 * c + 2] << "\n";
            }
            out << "endloop\nendfacet\n";
            ++written;
        }
    }
    out << "endsolid keth\n";
    return written > 0 && static_cast<bool>(out);
}

TEST(BooleanThroughKeth, BoxMinusCylinderIsAClosedSolidForAdmesh) {
    const std::string admesh = find_tool("admesh");
    if (admesh.empty()) {
        if (external_tools_required()) FAIL() << "admesh is not installed (KETH_REQUIRE_EXTERNAL=1)";
        GTEST_SKIP() << "admesh is not installed; install the Debian package admesh to check this";
    }
    const std::string dir = make_scratch_dir();
    ASSERT_FALSE(dir.empty());
    std::error_code error;
    fs::copy_file(fs::path(KETH_FIXTURES) / "csg" / "box_minus_cylinder.keth", fs::path(dir) / "box_minus_cylinder.keth",
                  error);
    ASSERT_FALSE(error) << error.message();
    const auto run = TESTSUPPORT::run_keth({"-obj", "-p", "box_minus_cylinder.keth"}, dir);
    EXPECT_EQ(run.exit_status, 0) << run.output;
    std::string obj;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().extension() == ".obj") obj = entry.path().string();
    }
    ASSERT_FALSE(obj.empty()) << "no OBJ file written:\n" << run.output;
    const std::string stl = dir + "/result.stl";
    ASSERT_TRUE(obj_to_stl(obj, stl)) << obj;
    const auto check = TESTSUPPORT::run_program(admesh, {stl});
    ASSERT_EQ(check.exit_status, 0) << check.output;
    EXPECT_NE(check.output.find("Backwards edges       :     0"), std::string::npos) << check.output;
    fs::remove_all(dir, error);
    // The engine's fragments meet at T-junctions (a vertex of one face lying on
    // an edge of its neighbour); the kernel closes them in its post-processing
    // stages (planar-set optimisation, -rtj), which are not built yet. Until
    // then admesh sees disconnected facets, so that half of the check waits.
    GTEST_SKIP() << "closedness for admesh needs the T-junction resolution of the post-processing stages";
}

}  // namespace
