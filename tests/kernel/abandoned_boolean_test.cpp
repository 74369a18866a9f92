// A boolean the engine abandons (here for want of node memory under a tiny
// MEMORY limit) yields an empty mesh and evaluation goes on, but the model
// would not be the one the script describes: whatever form the boolean takes,
// the script fails, writes no file and counts as an error, and the run goes on
// with the next script.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/scratch_dir.h"

namespace {

// Two overlapping spheres whose union needs more than 1 MB of tree nodes,
// and a cube that fits.
const std::string kHead =
    "#MEMORY:1;\n"
    "a = SPHERE(1, 128, 64); b = SPHERE(1, 128, 64); b.T(0.5, 0, 0); c = CUBE(1);\n";

const std::string kUnionAbort =
    "%    > ERROR : [ CRITICAL-INTERNAL-ERROR [ MEMORY-EXHAUSTION-TRIGGERED-ABORT ] @ BOOLEAN-UNION-OPERATION ]";
const std::string kDifferenceAbort =
    "%    > ERROR : [ CRITICAL-INTERNAL-ERROR [ MEMORY-EXHAUSTION-TRIGGERED-ABORT ] @ BOOLEAN-DIFFERENCE-OPERATION ]";

struct AbandonedCase {
    std::string name;
    std::string body;
    std::string error_line;
};

const std::vector<AbandonedCase> kCases = {
    // The middle step of a chain: without the failure, a + b + c would be
    // written as the cube alone.
    {"chain", "r = a + b + c;\nreturn r;\n", kUnionAbort},
    {"function", "fuse(MSH x, MSH y) { return x + y; };\nr = fuse(a, b);\nreturn r;\n", kUnionAbort},
    {"member", "r = a.UNION(b);\nreturn r;\n", kUnionAbort},
    {"batch", "r = a - {b, c};\nreturn r;\n", kDifferenceAbort},
    {"repeat", "r = a.U_L_X(3, 0.5);\nreturn r;\n", kUnionAbort},
};

TEST(AbandonedBoolean, FailsTheScriptWhateverItsFormAndTheRunGoesOn) {
    const TESTSUPPORT::ScratchDir dir("keth-abandoned");
    ASSERT_FALSE(dir.path().empty());
    std::vector<std::string> args = {"-obj", "-t", "-d", dir.path()};
    for (const AbandonedCase& c : kCases) args.push_back(dir.write(c.name + ".keth", kHead + c.body));
    // A script with a boolean that fits is still written.
    args.push_back(dir.write("fits.keth", kHead + "r = c + c.T(0.5, 0, 0);\nreturn r;\n"));
    const TESTSUPPORT::ProgramRun run = TESTSUPPORT::run_keth(args, dir.path());

    EXPECT_EQ(run.exit_status, 1) << run.output;
    EXPECT_NE(run.output.find("\n" + std::to_string(kCases.size()) + " ERROR(s) DURING EXECUTION - TERMINATING\n"),
              std::string::npos)
        << run.output;
    for (const AbandonedCase& c : kCases) {
        const std::size_t start = run.output.find(c.name + ".keth\n");
        ASSERT_NE(start, std::string::npos) << c.name;
        const std::string section = run.output.substr(start, run.output.find("%  SCRIPT", start) - start);
        EXPECT_NE(section.find(c.error_line + "\n"), std::string::npos) << c.name << "\n" << section;
        EXPECT_NE(section.find("%    ERROR - PROCESSING SCRIPT: SKIPPING\n"), std::string::npos) << c.name;
        EXPECT_EQ(dir.entries().count(c.name + "_TESS.obj"), 0u) << c.name << ": written";
    }
    EXPECT_EQ(dir.entries().count("fits_TESS.obj"), 1u) << run.output;
}

}  // namespace
