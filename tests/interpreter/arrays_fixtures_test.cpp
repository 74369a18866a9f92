// Scripts of tests/fixtures/arrays/ (among them the findings of the script
// fuzz target) run through CORE::evaluate_script: each run ends and prints
// finite output. Values that contain themselves and sizes beyond the cap
// are the cases kept here.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/util.h"
#include "interpreter/evaluation.h"
#include "support/script_run.h"

namespace {

TEST(ArrayFixturesTest, EveryFixtureScriptRunsToItsEnd) {
    const std::filesystem::path folder = std::filesystem::path(KETH_FIXTURES) / "arrays";
    std::size_t scripts = 0;
    for (const auto& file : std::filesystem::directory_iterator(folder)) {
        if (!file.is_regular_file()) continue;
        const std::string text = UTIL::read_text_file(file.path().string());
        testing::internal::CaptureStdout();
        EvaluationResult result = CORE::evaluate_script(text, false);
        const std::string out = testing::internal::GetCapturedStdout();
        EvaluationResult::destroy(result);
        EXPECT_LT(out.size(), 1000000u) << file.path();
        ++scripts;
    }
    EXPECT_GE(scripts, 2u);
}

TEST(ArrayFixturesTest, SelfContainingValuesGiveFiniteTextAndRefusals) {
    TESTSUPPORT::ScriptRun run(
        "a = [1]; a[0] = a; m = map{k:1}; m.k(m); g = {INT[2][3]}; g[0][1] = a; x = INT[2][3];"
        " x[1] = a; s = \"\" + m;");
    EXPECT_EQ(run.text("a"), "{...}");
    EXPECT_EQ(run.text("m"), "M{k:...}");
    EXPECT_NE(run.output().find("INCOMPATIBLE LHS-TYPE FOR RHS-TYPE IN ARRAY-ASSIGN : 'g[0][1]' <- "),
              std::string::npos)
        << run.output();
    EXPECT_NE(run.output().find("INVALID TYPESAFE ARRAY ASSIGNMENT MULTI-DIMENSIONAL GROUP"), std::string::npos)
        << run.output();
    EXPECT_EQ(run.text("x"), "I{I{0,0,0},I{0,0,0}}");
}

}  // namespace
