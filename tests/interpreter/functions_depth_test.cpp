// The call depth limit of user functions and procedures: a script that
// recurses without end stops with one depth error instead of exhausting the
// stack. The stack used per level is measured by running a recursion on a
// thread whose stack is painted with a pattern beforehand.
#include <gtest/gtest.h>
#include <pthread.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "interpreter/evaluation.h"
#include "interpreter/procedures.h"
#include "support/script_run.h"
#include "support/text_lines.h"

namespace {

using TESTSUPPORT::error_line;
using TESTSUPPORT::ScriptRun;

constexpr unsigned char paint = 0xA5;
constexpr std::size_t measuring_stack = 24u << 20;  // room far beyond the limit

struct Job {
    std::string script;
    std::string output;
};

void* run_job(void* argument) {
    Job& job = *static_cast<Job*>(argument);
    ScriptRun run;
    job.output = run.run(job.script);
    return nullptr;
}

// Stack bytes a script run touches on a thread of its own.
std::size_t stack_use(const std::string& script, std::string* output = nullptr) {
    std::vector<unsigned char> stack(measuring_stack, paint);
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstack(&attributes, stack.data(), stack.size());
    Job job{script, ""};
    pthread_t thread;
    if (pthread_create(&thread, &attributes, run_job, &job) != 0) return 0;
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
    if (output != nullptr) *output = job.output;
    // The stack grows downwards: the untouched part is at the low end.
    const auto first_used = std::find_if(stack.begin(), stack.end(), [](unsigned char c) { return c != paint; });
    return static_cast<std::size_t>(stack.end() - first_used);
}

// A recursion `depth` levels deep: the call with n = 0 is refused by the
// parameter's bound, which ends it.
std::string counting_script(int depth, const char* body) {
    return std::string("INT down(INT n[1, 1000000000]) { ") + body + " }; r = down(" + std::to_string(depth) + ")";
}

std::string depth_error(const std::string& name) {
    return error_line("MAXIMUM USER-FUNCTION CALL-DEPTH OF " + std::to_string(CORE::max_user_call_depth) +
                      " EXCEEDED BY INVOCATION OF '" + name + "' -> RETURNING NULL");
}

TEST(FunctionDepth, DeepestRecursionFitsTheDefaultStackWithMargin) {
    // Bodies that cost one and two nested evaluations per level.
    for (const char* body : {"RETURN down(n - 1);", "RETURN 1 + down(n - 1);"}) {
        const int low = 50;
        const int high = CORE::max_user_call_depth - 1;
        const std::size_t at_low = stack_use(counting_script(low, body));
        std::string output;
        const std::size_t at_high = stack_use(counting_script(high, body), &output);
        EXPECT_EQ(output.find("CALL-DEPTH"), std::string::npos) << body;
        ASSERT_GT(at_high, at_low) << body;
        const double per_level = static_cast<double>(at_high - at_low) / (high - low);
        const double deepest = static_cast<double>(at_high) + per_level * 2.0;
        std::printf("%s: %.0f bytes per level; %.2f MB at the depth limit %d\n", body, per_level, deepest / (1 << 20),
                    CORE::max_user_call_depth);
        // At least half of the default 8 MB stack stays free.
        EXPECT_LT(deepest, 4.0 * (1 << 20)) << body;
    }
}

TEST(FunctionDepth, EndlessRecursionStopsWithOneDepthError) {
    ScriptRun run("INT down(INT n) { RETURN down(n - 1); }; r = down(1000000)");
    EXPECT_EQ(run.output(), depth_error("down"));
    EXPECT_EQ(run.text("r"), "null");
    // The run goes on after the failed call.
    run.run("s = 1; t = s + 1");
    EXPECT_EQ(run.text("t"), "2");
}

TEST(FunctionDepth, LimitCountsPostfixAndMutualRecursion) {
    ScriptRun run(
        "INT .spin(INT n) { RETURN n.spin(); };\n"
        "INT ping(INT n) { RETURN pong(n); };\n"
        "INT pong(INT n) { RETURN ping(n); };\n"
        "a = 1.spin(); b = ping(1)");
    const std::string& out = run.output();
    EXPECT_NE(out.find(depth_error(".spin")), std::string::npos) << out.substr(0, 400);
    EXPECT_NE(out.find(depth_error("ping")), std::string::npos) << out.substr(0, 400);
}

TEST(FunctionDepth, WholeScriptWithEndlessRecursionReturnsNoMesh) {
    testing::internal::CaptureStdout();
    EvaluationResult result = CORE::evaluate_script("MSH grow(INT n) { RETURN grow(n + 1); }; RETURN grow(0)", false);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find(depth_error("grow")), std::string::npos);
    EXPECT_TRUE(result.mesh.V.empty());
    EvaluationResult::destroy(result);
}

TEST(FunctionDepth, BranchingRecursionIsAbandonedAtTheFirstLimit) {
    // Each body calls itself twice: without abandoning the whole recursion at
    // the first refused call, these would make 2^depth calls and never end.
    // The refused call is reported once; each level then reports its own null
    // result on the way out.
    for (const char* script : {"INT g(INT n) { RETURN g(n) + g(n); }; r = g(1)", "INT f() { RETURN f() + f(); }; r = f()",
                               "INT f() { RETURN f + f; }; r = f"}) {
        ScriptRun run(script);
        const std::vector<std::string> lines = TESTSUPPORT::split_lines(run.output());
        ASSERT_FALSE(lines.empty()) << script;
        EXPECT_TRUE(lines[0].find("CALL-DEPTH") != std::string::npos ||
                    lines[0].find("UNABLE TO RESOLVE") != std::string::npos)
            << script << "\n" << lines[0];
        EXPECT_LE(lines.size(), static_cast<std::size_t>(CORE::max_user_call_depth) + 1) << script;
        for (std::size_t k = 1; k < lines.size(); ++k) {
            EXPECT_NE(lines[k].find("RESULT OF EXPRESSION IS NULL"), std::string::npos) << script << "\n" << lines[k];
        }
        EXPECT_EQ(run.text("r"), "null") << script;
        // The next call starts afresh.
        run.run("INT sum(INT n) { r = 0; switch (n) { 0 : r = 0; ? : r = n + sum(n - 1) }; RETURN r; }; z = sum(10)");
        EXPECT_EQ(run.text("z"), "55") << script;
    }
}

TEST(FunctionDepth, RecursionBelowTheLimitCompletes) {
    ScriptRun run(
        "INT sum(INT n) { r = 0; switch (n) { 0 : r = 0; ? : r = n + sum(n - 1) }; RETURN r; }; z = sum(100)");
    EXPECT_EQ(run.text("z"), "5050");
}

}  // namespace
