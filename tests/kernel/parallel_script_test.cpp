// The three phases of a parallel script's build run in process: the element
// map of a script whose second element returns nothing, and the prefix
// record used only for elements of its recorded mesh mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include "frontend/validation.h"
#include "kernel/kernel_settings.h"
#include "kernel/parallel_script.h"

namespace {

using namespace DRIVER;

std::string fixture_text(const std::string& name) {
    std::ifstream in(std::string(KETH_FIXTURES) + "/post_stages/" + name);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

RunOptions options_with(std::initializer_list<OptionCode> codes) {
    RunOptions options;
    for (OptionCode code : codes) options.flags[code] = true;
    return options;
}

TEST(ParallelScript, ElementMapHasOneEntryPerElement) {
    for (const OptionCode ccpp : {OPT_MOD, OPT_CCPP}) {
        const ScriptSections sections = PARSE::validate_script(fixture_text("parallel_three.keth"), false);
        const RunOptions options = options_with({OPT_RELAX, ccpp});
        ParallelScript build;
        testing::internal::CaptureStdout();
        ASSERT_TRUE(decompose_parallel_script(sections, options, build));
        ASSERT_TRUE(evaluate_parallel_elements(sections, options, build));
        MeshPair pair;
        ElementMap elements;
        ASSERT_TRUE(pair_parallel_elements(sections, options, build, pair, elements));
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(build.record.active, ccpp == OPT_CCPP ? 1 : 0);
        EXPECT_EQ(elements.names, (std::vector<std::string>{"first", "", "third"}));
        EXPECT_EQ(elements.vertex_counts, (std::vector<std::int32_t>{24, 0, 24}));
        EXPECT_EQ(elements.polygon_counts, (std::vector<std::int32_t>{6, 0, 6}));
        EXPECT_EQ(elements.triangle_counts, (std::vector<std::int32_t>{12, 0, 12}));
        ASSERT_EQ(pair.size(), 2u);
        EXPECT_EQ(pair[0].V.size(), 2u * 24 * 3);
        EXPECT_EQ(pair[1].I.size(), 2u * 36);
        EXPECT_TRUE(pair[0].triangles.empty());
        ASSERT_EQ(pair[1].bounds.size(), 15u);
        EXPECT_EQ(pair[1].bounds[3], 3.0);  // the maximum x of the third cube
    }
}

TEST(ParallelScript, RecordServesOnlyElementsOfItsMeshMode) {
    // The prefix's one statement prints an error line whenever it runs: once
    // for the precomputation, and again only for the element that switches
    // to another mesh mode than the record was computed in; the other
    // element restores the record and skips it.
    const std::string script =
        "#PARALLEL;\n#GLOBAL_PREFIX { y = nothing_here; };\n"
        "#KETH(same) { a = CUBE(0, 0, 0, 1, 1, 1); RETURN a; };\n"
        "#KETH(other) { #MODE:BASIC; b = CUBE(0, 0, 0, 2, 2, 2); RETURN b; };\n"
        "RETURN { KETH(same), KETH(other) };\n";
    const ScriptSections sections = PARSE::validate_script(script, false);
    const RunOptions options = options_with({OPT_CCPP});
    ParallelScript build;
    testing::internal::CaptureStdout();
    decompose_parallel_script(sections, options, build);
    evaluate_parallel_elements(sections, options, build);
    const std::string printed = testing::internal::GetCapturedStdout();
    ASSERT_EQ(build.meshes.size(), 2u) << printed;
    EXPECT_EQ(build.record.mode, MESH_MODE_OPTIMAL);
    std::size_t runs = 0;
    for (std::size_t at = printed.find("'nothing_here'"); at != std::string::npos;
         at = printed.find("'nothing_here'", at + 1)) {
        ++runs;
    }
    EXPECT_EQ(runs, 2u) << printed;
    const auto extent = [](const MSH& m) { return m.V.empty() ? -1.0 : *std::max_element(m.V.begin(), m.V.end()); };
    EXPECT_EQ(extent(build.meshes[0]), 1.0);
    EXPECT_EQ(extent(build.meshes[1]), 2.0);
}

}  // namespace
