// The interpreter's scripts reach the built-ins through its seam, which keth
// fills at start-up; this program fills it the same way before any test runs.
// A call whose entry is left empty reports the invocation as unresolved and
// yields null: the run goes on, nothing crashes.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "builtins/utilities/interpreter_calls.h"
#include "interpreter/entry_points.h"
#include "support/script_run.h"

namespace {

[[maybe_unused]] const bool wired = (BUILTINS::connect_interpreter(), true);

using TESTSUPPORT::error_line;
using TESTSUPPORT::ScriptRun;

// Empties one entry of the seam for a test and restores the whole seam after.
class OneCallUnwired {
public:
    explicit OneCallUnwired(const std::function<void(ENTRY::OutsideCalls&)>& clear) : saved_(ENTRY::calls) {
        clear(ENTRY::calls);
    }
    ~OneCallUnwired() { ENTRY::calls = saved_; }
    OneCallUnwired(const OneCallUnwired&) = delete;
    OneCallUnwired& operator=(const OneCallUnwired&) = delete;

private:
    ENTRY::OutsideCalls saved_;
};

struct UnwiredCase {
    const char* name;
    std::function<void(ENTRY::OutsideCalls&)> clear;
    std::string script;      // binds `a`, and `m` to a cube where it needs one
    std::string unresolved;  // the invocation text reported; empty when none is
};

TEST(InterpreterSeam, AnUnwiredCallYieldsNullAndTheRunGoesOn) {
    const UnwiredCase cases[] = {
        {"bare constructor", [](ENTRY::OutsideCalls& c) { c.zero_argument_constructor = nullptr; }, "a = CUBE;",
         "CUBE"},
        {"constructor call", [](ENTRY::OutsideCalls& c) { c.parametric_constructor = nullptr; },
         "a = CUBE(0, 0, 0, 1, 1, 1);", "CUBE(0, 0, 0, 1, 1, 1)"},
        {"pre-fix utility", [](ENTRY::OutsideCalls& c) { c.prefix_utility = nullptr; }, "m = CUBE; a = UNION(m, m);",
         "UNION(m, m)"},
        {"post-fix member", [](ENTRY::OutsideCalls& c) { c.postfix_member = nullptr; }, "m = CUBE; a = m.VOLUME();",
         "VOLUME"},
        {"transform grammar", [](ENTRY::OutsideCalls& c) { c.transform_grammar = nullptr; },
         "m = CUBE; a = m.T(1, 0, 0);", "T"},
        {"mesh union", [](ENTRY::OutsideCalls& c) { c.union_or_merge = nullptr; }, "m = CUBE; a = m + m;", ""},
        {"mesh batch", [](ENTRY::OutsideCalls& c) { c.csg_batch = nullptr; }, "m = CUBE; a = m - {m, m};", ""},
    };
    for (const UnwiredCase& c : cases) {
        {
            OneCallUnwired unwired(c.clear);
            ScriptRun run(c.script + " b = 7;");
            EXPECT_EQ(run.text("a"), "null") << c.name;
            EXPECT_EQ(run.text("b"), "7") << c.name;  // the statements after it still run
            if (!c.unresolved.empty()) {
                EXPECT_NE(run.output().find(error_line("UNABLE TO RESOLVE FUNCTION-INVOCATION : '" + c.unresolved +
                                                       "' -> RETURNING NULL")),
                          std::string::npos)
                    << c.name << "\n"
                    << run.output();
            }
        }
        // Wired again, the same script binds a value.
        ScriptRun run(c.script);
        EXPECT_NE(run.text("a"), "null") << c.name << "\n" << run.output();
    }
}

}  // namespace
