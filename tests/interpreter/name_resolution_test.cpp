// Order in which a bare name or a name written with "()" is resolved:
// parameter, frame variable (unless written with "()"), zero-argument
// function, constructor keyword, frame variable, then the parent frame.
#include <gtest/gtest.h>

#include "interpreter/expressions.h"
#include "support/script_run.h"

namespace {

using TESTSUPPORT::error_line;
using TESTSUPPORT::ScriptRun;

// A zero-argument user function whose body is the given statements.
Function make_function(const std::string& name, const std::string& body) {
    Function f;
    f.name = name;
    f.body = CORE::compile_operations(body);
    return f;
}

std::string evaluate_text(DTS* frame, const std::string& text, std::string* printed = nullptr) {
    testing::internal::CaptureStdout();
    Entity* v = CORE::evaluate_expression(frame, text);
    const std::string out = testing::internal::GetCapturedStdout();
    if (printed != nullptr) *printed = out;
    return v == nullptr ? "null" : CORE::entity_to_text(*v);
}

TEST(NameResolution, ParameterBeatsVariableOfTheSameName) {
    ScriptRun run("INT w = 4");
    DTS::add_variable(run.frame(), "w", CORE::make_int_entity(run.frame(), 99));
    EXPECT_EQ(evaluate_text(run.frame(), "w"), "4");
}

TEST(NameResolution, ParenthesesSkipTheFrameVariableAndReachTheFunction) {
    ScriptRun run("f = 1");
    run.frame()->functions.push_back(make_function("f", "return 2"));
    EXPECT_EQ(evaluate_text(run.frame(), "f"), "1");
    EXPECT_EQ(evaluate_text(run.frame(), "f()"), "2");
    EXPECT_EQ(evaluate_text(run.frame(), "f ( )"), "2");
    // Without a function of that name, "g()" falls back to the frame variable.
    run.run("g = 3");
    EXPECT_EQ(evaluate_text(run.frame(), "g()"), "3");
}

TEST(NameResolution, FunctionBodyRunsInAChildFrameAndSeesTheCaller) {
    ScriptRun run("base = 10");
    run.frame()->functions.push_back(make_function("h", "local = base; base = 5; return local"));
    EXPECT_EQ(evaluate_text(run.frame(), "h"), "10");
    EXPECT_EQ(run.text("base"), "10");  // the body bound its own 'base'
    EXPECT_FALSE(run.bound("local"));   // the call frame is gone
    // Functions of outer frames are found from inner frames.
    DTS child;
    child.parent = run.frame();
    child.watermark = entity_serial_counter;
    EXPECT_EQ(evaluate_text(&child, "h()"), "10");
    EXPECT_EQ(evaluate_text(&child, "base"), "10");
    DTS::destroy(&child);
}

TEST(NameResolution, ConstructorIsHiddenOnlyByAVariableOfTheSameFrame) {
    ScriptRun run("cube = 7");
    EXPECT_EQ(evaluate_text(run.frame(), "cube"), "7");
    DTS child;
    child.parent = run.frame();
    child.watermark = entity_serial_counter;
    // From the child frame the constructor comes before the outer variable.
    testing::internal::CaptureStdout();
    Entity* made = CORE::evaluate_expression(&child, "cube");
    testing::internal::GetCapturedStdout();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->type, ET::MSH);
    // A zero-argument function of that name is visible from the child and wins.
    run.frame()->functions.push_back(make_function("cube", "return 8"));
    EXPECT_EQ(evaluate_text(&child, "cube"), "8");
    DTS::destroy(&child);
}

TEST(NameResolution, UnknownNameIsReportedOnceAtTheRoot) {
    ScriptRun run;
    DTS child;
    child.parent = run.frame();
    DTS grandchild;
    grandchild.parent = &child;
    std::string printed;
    EXPECT_EQ(evaluate_text(&grandchild, "nowhere", &printed), "null");
    EXPECT_EQ(printed, error_line("NULLITY IN SYMBOL-ACCESS FOR EXPRESSION-TOKEN : 'nowhere'"));
}

TEST(NameResolution, ZeroArgumentFunctionLookup) {
    ScriptRun run;
    run.frame()->functions.push_back(make_function("f", "return 1"));
    DTS child;
    child.parent = run.frame();
    EXPECT_NE(DTS::find_zero_argument_function(&child, "f", true), nullptr);
    EXPECT_EQ(DTS::find_zero_argument_function(&child, "f", false), nullptr);
    EXPECT_NE(DTS::find_zero_argument_function(run.frame(), " f ( )", false), nullptr);
    EXPECT_EQ(DTS::find_zero_argument_function(run.frame(), "F", true), nullptr);
}

TEST(NameResolution, SelfCallingFunctionStopsAtTheCallDepthLimit) {
    ScriptRun run;
    run.frame()->functions.push_back(make_function("loop", "return loop()"));
    std::string printed;
    EXPECT_EQ(evaluate_text(run.frame(), "loop()", &printed), "null");
    EXPECT_NE(printed.find("UNABLE TO RESOLVE FUNCTION-INVOCATION : 'loop()' -> RETURNING NULL"), std::string::npos);
}

}  // namespace
