// Transform words reached from scripts through the interpreter's post-fix
// dispatch.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "interpreter/evaluation.h"

namespace {

// What a test needs from one script run, held by value so that it outlives the evaluation result.
struct ScriptRun {
    MSH mesh;
    std::vector<std::string> identifiers;
    std::string console;
};

// Runs one script and collects the returned mesh, the identifier names and the printed text.
ScriptRun run(const std::string& script) {
    testing::internal::CaptureStdout();
    EvaluationResult result = CORE::evaluate_script(script, true);
    // The mesh is copied here because the result is destroyed on the next line. Capture also ends
    // here, so output from the clean-up is not included.
    ScriptRun out{MSH::copy(result.mesh), result.identifiers, testing::internal::GetCapturedStdout()};
    EvaluationResult::destroy(result);
    return out;
}

TEST(TransformScripts, PostfixWordsChangeTheVariableInPlace) {
    // The untouched cube serves as the baseline, so the test does not rely on where CUBE places
    // its corners.
    const ScriptRun plain = run("m = CUBE; RETURN m");
    ASSERT_FALSE(plain.mesh.V.empty());
    struct Row {
        std::string script;
        std::vector<double> offset;
    };
    // Arguments may come as an array or singly, and calls can be chained: TRANSLATE(1,2,3)
    // followed by TY(1) adds up to (1, 3, 3).
    const std::vector<Row> rows = {
        {"m = CUBE; m.TX(5); RETURN m", {5, 0, 0}},
        {"m = CUBE; m.T({1,2,3}); RETURN m", {1, 2, 3}},
        {"m = CUBE; m.TRANSLATE(1,2,3).TY(1); RETURN m", {1, 3, 3}},
    };
    for (const Row& r : rows) {
        const ScriptRun moved = run(r.script);
        ASSERT_EQ(moved.mesh.V.size(), plain.mesh.V.size()) << r.script;
        std::vector<double> want = plain.mesh.V;
        // Coordinates are stored as x, y, z in turn, so k % 3 picks the offset for each one.
        for (std::size_t k = 0; k < want.size(); ++k) want[k] += r.offset[k % 3];
        EXPECT_EQ(moved.mesh.V, want) << r.script << "\n" << moved.console;
        EXPECT_EQ(moved.console.find("ERROR"), std::string::npos) << moved.console;
    }
}

TEST(TransformScripts, RefusedCallsReportAndLeaveTheValue) {
    const ScriptRun plain = run("m = CUBE; RETURN m");
    const ScriptRun refused = run("m = CUBE; m.T(); RETURN m");
    EXPECT_EQ(refused.mesh.V, plain.mesh.V);
    // Two lines are expected: the first names the wrong argument count, the second says the target
    // is returned. Searching the text allows for other output of the run.
    EXPECT_NE(refused.console.find("%    > ERROR : [ CARDINALITY-ISSUE RESOLVING T : TRANSLATE OVERLOAD -> "
                                   "EXPECTED: (1|2|3) -> SUPPLIED: 0 ]\n"),
              std::string::npos)
        << refused.console;
    EXPECT_NE(refused.console.find("%    > ERROR : [ FAILED TO APPLY TRANSFORM-GRAMMAR OPERATION T : TRANSLATE -> "
                                   "RETURNING TARGET ENTITY ]\n"),
              std::string::npos)
        << refused.console;
}

TEST(TransformScripts, ColourAndIdentifierWords) {
    const ScriptRun red = run("m = CUBE; m.RGB(1,0,0); RETURN m");
    // Guards the two reads of C below.
    ASSERT_FALSE(red.mesh.C.empty());
    EXPECT_EQ(red.mesh.C[0], 1.0);
    EXPECT_EQ(red.mesh.C[1], 0.0);
    const ScriptRun tagged = run("m = CUBE; m.ID(\"top\"); RETURN m");
    EXPECT_NE(tagged.console.find("ADORNING/ANNOTATING-MESH->(ADDING-IDENTIFIER...)[top];\n"), std::string::npos)
        << tagged.console;
    EXPECT_NE(std::find(tagged.identifiers.begin(), tagged.identifiers.end(), "top"), tagged.identifiers.end());
}

}  // namespace
