// Constructors reached from script text: bare words, calls and failed calls
// as the interpreter evaluates them.

#include <gtest/gtest.h>

#include "builtins/constructors_support.h"
#include "interpreter/evaluation.h"
#include "primitives/mesh_checks.h"

namespace {

// Pairs one script with the mesh it must return; for SPHERE(2, 16, 8) the 114 vertices are 16 x 7
// + 2, and for the torus 8 x 4 gives 32.
struct ScriptCase {
    const char* script;
    std::int64_t vertices;  // of the returned mesh; 0 for no mesh
    std::uint8_t convex;
};

TEST(ConstructorScripts, ReturnedSolids) {
    const std::vector<ScriptCase> cases = {
        {"RETURN CUBE;", 24, 1},
        {"RETURN M_CUBE();", 8, 1},
        {"A = SPHERE(2, 16, 8);\nRETURN A;", 114, 1},
        {"RETURN P_CONE(0.5, 2, 12);", 26, 0},
        {"RETURN TORUS(0.35, 0.15, 8, 4);", 32, 0},
        {"RETURN CAPSULE(0.25, 0, 0, 0, 0, 0, 1);", 1026, 1},
        {"RETURN s_cube(2);", 54, 0},
        {"RETURN TAPER_TOP_BOX(1, 1, -0.5, 0, 0.5, 1, 0, 0, 0);", 34, 0},
    };
    for (const ScriptCase& c : cases) {
        std::string printed;
        // Each case opens and ends its own capture, since gtest allows only one stdout capture at
        // a time; the assertions run after it has ended.
        testing::internal::CaptureStdout();
        EvaluationResult result = CORE::evaluate_script(c.script, false);
        printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(printed.find("ERROR"), std::string::npos) << c.script << "\n" << printed;
        EXPECT_EQ(MESH_CHECKS::vertex_count(result.mesh), c.vertices) << c.script;
        EXPECT_EQ(result.mesh.convex, c.convex) << c.script;
        EXPECT_EQ(MESH_CHECKS::closed_manifold_problem(result.mesh), "") << c.script;
        // Comes last because the checks above read result.mesh; they are EXPECTs, so a failed one
        // still lets the loop reach this release.
        EvaluationResult::destroy(result);
    }
}

TEST(ConstructorScripts, FailedCallYieldsNoMesh) {
    testing::internal::CaptureStdout();
    // Two arguments match none of the accepted counts 1, 3 and 6, so A holds no mesh when RETURN A
    // is evaluated.
    EvaluationResult result = CORE::evaluate_script("A = CUBE(1, 2);\nRETURN A;", false);
    const std::string printed = testing::internal::GetCapturedStdout();
    // Both reports are searched for separately, so their order in the output is not checked.
    EXPECT_NE(printed.find(CTOR_TEST::error_line(
                  "CARDINALITY-ISSUE RESOLVING CUBE OVERLOAD -> EXPECTED: (1|3|6) -> SUPPLIED: 2")),
              std::string::npos)
        << printed;
    EXPECT_NE(printed.find(CTOR_TEST::error_line("FAILED TO INSTANTIATE PARAMETRIC-PRIMITIVE CUBE -> NULL-RETURN")),
              std::string::npos)
        << printed;
    EXPECT_TRUE(result.mesh.V.empty());
    EvaluationResult::destroy(result);
}

}  // namespace
