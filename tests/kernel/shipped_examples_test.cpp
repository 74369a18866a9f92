// Every script under examples/ is built as a newcomer would build it: keth
// runs it, and its triangle file (with T-junctions resolved and vertices
// merged) is a closed, outward-facing surface. The scripts marked parallel
// are also built by kethp, which must write the mesh keth writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "core/msh.h"
#include "csg/csg_fixtures.h"
#include "post/binary_ply.h"
#include "support/run_program.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

// Examples whose result is not a closed solid on purpose, and why.
const std::map<std::string, std::string> kOpenByDesign = {
    {"shared_prefix",
     "its lip part is the tagged surface of the lip as it stands in the plate's union, open where it met the plate"},
};

std::vector<fs::path> example_scripts() {
    std::vector<fs::path> scripts;
    for (const auto& entry : fs::directory_iterator(fs::path(KETH_SOURCE_DIR) / "examples")) {
        if (entry.path().extension() == ".keth") scripts.push_back(entry.path());
    }
    std::sort(scripts.begin(), scripts.end());
    return scripts;
}

bool marked_parallel(const fs::path& script) {
    std::ifstream in(script);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("#PARALLEL", 0) == 0) return true;
    }
    return false;
}

// The words of a run that writes binary PLY triangle files (doubles, so that
// far-away models keep every digit) into `dir`.
std::vector<std::string> ply_words(const std::string& dir) { return {"-t", "-b", "-ply", "-rtj", "-mmv", "-d", dir}; }

MSH written_mesh(const std::string& dir, const std::string& stem) {
    return TESTPLY::read_binary_ply(fs::path(dir) / (stem + "_TESS.ply"));
}

// Signed volume summed about the mesh's first vertex, so that a model far
// from the origin does not cancel its own volume away.
double volume_about_first_vertex(const MSH& mesh) {
    if (mesh.V.size() < 3) return 0;
    return CSGTEST::volume(mesh, mesh.V[0], mesh.V[1], mesh.V[2]);
}

TEST(ShippedExamples, EveryExampleBuildsAClosedOutwardSolid) {
    const TESTSUPPORT::ScratchDir dir("keth-examples");
    ASSERT_FALSE(dir.path().empty());
    const std::vector<fs::path> scripts = example_scripts();
    ASSERT_GE(scripts.size(), 20u);
    std::vector<std::string> args = ply_words(dir.path());
    for (const fs::path& script : scripts) args.push_back(script.string());
    const TESTSUPPORT::ProgramRun run = TESTSUPPORT::run_keth(args, dir.path());
    ASSERT_EQ(run.exit_status, 0) << run.output;

    for (const fs::path& script : scripts) {
        const std::string stem = script.stem().string();
        SCOPED_TRACE(stem);
        const MSH mesh = written_mesh(dir.path(), stem);
        ASSERT_FALSE(mesh.V.empty()) << "no triangle file, or not one keth writes";
        EXPECT_GT(volume_about_first_vertex(mesh), 0.0);
        // By position, not index: a subdivided model keeps each operand's
        // vertices apart. Parts built side by side (the elements of a
        // parallel script) may share an edge.
        const std::string problem = TESTPLY::closed_problem(mesh, 0.0, 0.0, false);
        if (kOpenByDesign.count(stem) != 0) {
            EXPECT_NE(problem, "") << "now closed: take it off the list of open examples";
        } else {
            EXPECT_EQ(problem, "");
        }
    }
}

TEST(ShippedExamples, ParallelExamplesBuildUnderKethpAsUnderKeth) {
    const TESTSUPPORT::ScratchDir dir("keth-examples-parallel");
    ASSERT_FALSE(dir.path().empty());
    int parallel = 0;
    for (const fs::path& script : example_scripts()) {
        if (!marked_parallel(script)) continue;
        ++parallel;
        const std::string stem = script.stem().string();
        SCOPED_TRACE(stem);
        const std::string by_keth = dir.path() + "/keth";
        const std::string by_kethp = dir.path() + "/kethp";
        fs::create_directories(by_keth);
        fs::create_directories(by_kethp);
        std::vector<std::string> keth_args = ply_words(by_keth);
        keth_args.push_back(script.string());
        std::vector<std::string> kethp_args = ply_words(by_kethp);
        kethp_args.push_back(script.string());
        const TESTSUPPORT::ProgramRun keth = TESTSUPPORT::run_keth(keth_args, dir.path());
        const TESTSUPPORT::ProgramRun kethp = TESTSUPPORT::run_program(KETHP_BINARY, kethp_args, dir.path());
        ASSERT_EQ(keth.exit_status, 0) << keth.output;
        ASSERT_EQ(kethp.exit_status, 0) << kethp.output;

        const MSH a = written_mesh(by_keth, stem);
        const MSH b = written_mesh(by_kethp, stem);
        ASSERT_FALSE(a.V.empty());
        EXPECT_EQ(CSGTEST::faces_of(b).size(), CSGTEST::faces_of(a).size());
        EXPECT_EQ(b.V.size(), a.V.size());
        for (int axis = 0; axis < 3; ++axis) {
            double low[2] = {1e300, 1e300};
            double high[2] = {-1e300, -1e300};
            for (int k = 0; k < 2; ++k) {
                const MSH& m = k == 0 ? a : b;
                for (std::size_t i = static_cast<std::size_t>(axis); i < m.V.size(); i += 3) {
                    low[k] = std::min(low[k], m.V[i]);
                    high[k] = std::max(high[k], m.V[i]);
                }
            }
            EXPECT_EQ(low[1], low[0]) << "axis " << axis;
            EXPECT_EQ(high[1], high[0]) << "axis " << axis;
        }
        EXPECT_NEAR(volume_about_first_vertex(b), volume_about_first_vertex(a), 1e-12);
    }
    EXPECT_GE(parallel, 3);
}

}  // namespace
