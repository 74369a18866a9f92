// The built keth on a script that recurses a million levels deep: the run
// ends with the depth error and exit status 1, not with a crash.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "interpreter/procedures.h"
#include "support/run_program.h"
#include "support/scratch_dir.h"

namespace {

TEST(FunctionsCommandLine, MillionLevelRecursionEndsWithTheDepthError) {
    const TESTSUPPORT::ScratchDir directory("keth_functions");
    ASSERT_FALSE(directory.path().empty());
    const std::string script = std::string(KETH_FIXTURES) + "/functions/endless_recursion.keth";
    const TESTSUPPORT::ProgramRun run = TESTSUPPORT::run_keth({"-OBJ", script}, directory.path());
    EXPECT_EQ(run.exit_status, 1) << run.output;
    const std::string depth_line = "%    > ERROR : [ MAXIMUM USER-FUNCTION CALL-DEPTH OF " +
                                   std::to_string(CORE::max_user_call_depth) +
                                   " EXCEEDED BY INVOCATION OF 'grow' -> RETURNING NULL ]\n";
    const std::size_t at = run.output.find(depth_line);
    EXPECT_NE(at, std::string::npos) << run.output;
    EXPECT_EQ(run.output.find(depth_line, at + 1), std::string::npos) << "reported once";
    EXPECT_TRUE(directory.entries().empty()) << "nothing is written for the failed script";
}

}  // namespace
