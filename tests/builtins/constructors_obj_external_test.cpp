// A script of several solids, joined by union, through the whole kernel to
// an OBJ file that a real reader (assimp) accepts. A missing assimp skips the test, or fails
// it when KETH_REQUIRE_EXTERNAL=1.

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "support/external_tools.h"
#include "support/run_program.h"
#include "support/scratch_dir.h"

namespace {

using TESTSUPPORT::external_tools_required;
using TESTSUPPORT::find_tool;

namespace fs = std::filesystem;

TEST(SolidsToObj, AssimpReadsTheExportedSolids) {
    const std::string assimp = find_tool("assimp");
    if (assimp.empty()) {
        if (external_tools_required()) FAIL() << "assimp is not installed (KETH_REQUIRE_EXTERNAL=1)";
        GTEST_SKIP() << "assimp is not installed; install assimp-utils to check this reader";
    }
    const TESTSUPPORT::ScratchDir scratch("keth-solids");
    const std::string& dir = scratch.path();
    ASSERT_FALSE(dir.empty());
    std::error_code error;
    fs::copy_file(fs::path(KETH_FIXTURES) / "solids" / "solids.keth", fs::path(dir) / "solids.keth", error);
    ASSERT_FALSE(error) << error.message();

    const auto run = TESTSUPPORT::run_keth({"-no_op", "-obj", "-p", "solids.keth"}, dir);
    EXPECT_EQ(run.exit_status, 0) << run.output;
    std::string obj;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().extension() == ".obj") obj = entry.path().string();
    }
    ASSERT_FALSE(obj.empty()) << "no OBJ file written\n" << run.output;

    const auto info = TESTSUPPORT::run_program(assimp, {"info", obj});
    EXPECT_EQ(info.exit_status, 0) << info.output;
    // The bounds span from the placed box's corner to the far hemisphere of
    // the capsule: (-3, -0.5, -0.5) to (3.25, 1.25, 0.5).
    const auto point_after = [&info](const std::string& label) {
        std::array<double, 3> p{NAN, NAN, NAN};
        const std::size_t at = info.output.find(label);
        if (at != std::string::npos) {
            std::sscanf(info.output.c_str() + at + label.size(), " (%lf %lf %lf)", &p[0], &p[1], &p[2]);
        }
        return p;
    };
    const auto lo = point_after("Minimum point");
    const auto hi = point_after("Maximum point");
    const std::array<double, 3> expected_lo = {-3, -0.5, -0.5};
    const std::array<double, 3> expected_hi = {3.25, 1.25, 0.5};
    for (std::size_t c = 0; c < 3; ++c) {
        EXPECT_NEAR(lo[c], expected_lo[c], 1e-3) << info.output;
        EXPECT_NEAR(hi[c], expected_hi[c], 1e-3) << info.output;
    }
}

}  // namespace
