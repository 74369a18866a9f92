// Operand sequences of mesh booleans run as one chain: the result is the mesh
// that the operators give one by one, left to right, also where other
// operators break the chain, and every step still makes its own result entity.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "core/entity.h"
#include "csg/ibsp.h"
#include "interpreter/expressions.h"
#include "interpreter/operators.h"
#include "support/script_run.h"

namespace {

using TESTSUPPORT::ScriptRun;

const MSH& mesh_of(const Entity* e) { return *static_cast<const MSH*>(e->value); }

// Overlapping spheres along x, bound as s0 .. s7.
std::string sphere_row() {
    std::string script;
    for (int i = 0; i < 8; ++i) {
        script += "s" + std::to_string(i) + " = SPHERE(1.0, 12, 6).TX(" + std::to_string(0.4 * i) + ");\n";
    }
    return script;
}

// The sequence's operands and operators applied one at a time.
Entity* one_by_one(ScriptRun& run, const std::vector<std::string>& names, const std::string& ops) {
    Entity* running = run.variable(names[0]);
    testing::internal::CaptureStdout();
    for (std::size_t k = 1; k < names.size(); ++k) {
        running = CORE::apply_binary_operator(run.frame(), running, ops[k - 1], run.variable(names[k]));
    }
    testing::internal::GetCapturedStdout();
    return running;
}

TEST(MeshChain, SequenceGivesTheMeshesAndEntitiesOfTheOperatorsOneByOne) {
    struct Case {
        std::vector<std::string> names;
        std::string ops;
    };
    const std::vector<Case> cases = {
        {{"s0", "s1", "s2", "s3", "s4", "s5", "s6", "s7"}, "+++++++"},
        {{"s0", "s1", "s2", "s3", "s4", "s5"}, "+-&|!^"},
        // The exclusive disjunction is no chain step: chains before and after it.
        {{"s0", "s1", "s2", "s3", "s4", "s5", "s6"}, "++%+-+"},
        {{"s3", "s3", "s3"}, "+&"},
    };
    ScriptRun run(sphere_row());
    for (const Case& c : cases) {
        std::string text = c.names[0];
        for (std::size_t k = 1; k < c.names.size(); ++k) text += std::string(" ") + c.ops[k - 1] + " " + c.names[k];
        const std::int64_t before = entity_serial_counter;
        testing::internal::CaptureStdout();
        Entity* chained = CORE::evaluate_expression(run.frame(), text);
        const std::string printed = testing::internal::GetCapturedStdout();
        const std::int64_t chained_entities = entity_serial_counter - before;
        const std::int64_t middle = entity_serial_counter;
        Entity* stepwise = one_by_one(run, c.names, c.ops);
        ASSERT_NE(chained, nullptr) << text;
        ASSERT_NE(stepwise, nullptr) << text;
        EXPECT_EQ(chained_entities, entity_serial_counter - middle) << text;
        const auto lists = [](const MSH& m) { return std::tie(m.V, m.C, m.I, m.T, m.O, m.F, m.G, m.K); };
        EXPECT_FALSE(mesh_of(chained).V.empty()) << text;
        EXPECT_EQ(lists(mesh_of(chained)), lists(mesh_of(stepwise))) << text;
        if (c.ops.find('%') != std::string::npos) {
            EXPECT_NE(printed.find("EXCLUSIVE_DISJUNCT"), std::string::npos) << text;
        }
    }
}

}  // namespace
