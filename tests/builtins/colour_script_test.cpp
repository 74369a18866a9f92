// Analytic colours and pre-fix calls through keth: the colours written to the
// OBJ file, the moved mesh and the printed user lines, and the example.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/scratch_dir.h"

namespace {

// x, y, z, r, g, b, a of every "v" line with colours.
std::vector<std::vector<double>> coloured_vertices(const std::string& path) {
    // If the file cannot be opened the loop never runs and the result is empty, so callers check
    // for that before looping over the vertices.
    std::ifstream in(path);
    std::vector<std::vector<double>> out;
    std::string line;
    while (std::getline(in, line)) {
        // The space in the prefix matters: it keeps out "vt" and "vn" lines. Searching back from
        // position 0 tests the start of the line only.
        if (line.rfind("v ", 0) != 0) continue;
        std::istringstream words(line.substr(2));
        std::vector<double> values;
        // Keeps as many numbers as the line holds. A vertex without a colour gives 3 values
        // instead of 7, which is how the tests notice a missing colour.
        double x = 0.0;
        while (words >> x) values.push_back(x);
        out.push_back(values);
    }
    return out;
}

struct ColourRun {
    TESTSUPPORT::ProgramRun program;
    std::vector<std::vector<double>> vertices;
};

// Runs a copy of the fixture with the scratch directory as working directory, so the bare script
// name resolves there. The vertices are read after the program has ended; if it failed they may be
// empty, so check the exit status first.
ColourRun run_fixture(const TESTSUPPORT::ScratchDir& dir, const std::string& script) {
    dir.copy_fixture(script + ".keth");
    ColourRun run{TESTSUPPORT::run_keth({"-no_op", "-c", "-obj", "-p", script + ".keth"}, dir.path()), {}};
    run.vertices = coloured_vertices(dir.file(script + "_NGON.obj"));
    return run;
}

TEST(ColourScripts, DepthColoursRunFromTheBottomToTheTop) {
    struct Case {
        std::string script;
        std::vector<double> bottom;
        std::vector<double> top;
    };
    // Colours as r, g, b, a. The first script ends at 0.5, 0, 1, which is hue 270 degrees at full
    // saturation and brightness, having begun at red, hue 0.
    const std::vector<Case> table = {
        {"hsb_depth", {1, 0, 0, 1}, {0.5, 0, 1, 1}},
        {"rgb_depth", {0, 0.5, 1, 1}, {1, 1, 1, 1}},
    };
    TESTSUPPORT::ScratchDir dir("keth_colour", "colour");
    for (const Case& c : table) {
        const ColourRun run = run_fixture(dir, c.script);
        ASSERT_EQ(run.program.exit_status, 0) << run.program.output;
        ASSERT_FALSE(run.vertices.empty()) << c.script;
        for (const auto& v : run.vertices) {
            ASSERT_EQ(v.size(), 7u) << c.script;
            const std::vector<double> colour(v.begin() + 3, v.end());
            // Any z other than 0 is compared with the top colour, so the next check, which admits
            // only 0 and 2, is needed to rule out heights between.
            EXPECT_EQ(colour, v[2] == 0.0 ? c.bottom : c.top) << c.script << " z " << v[2];
            EXPECT_TRUE(v[2] == 0.0 || v[2] == 2.0);
        }
    }
}

TEST(ColourScripts, PrefixCallsMoveTheMeshAndPrintTheirResults) {
    TESTSUPPORT::ScratchDir dir("keth_colour", "colour");
    const ColourRun run = run_fixture(dir, "prefix_calls");
    ASSERT_EQ(run.program.exit_status, 0) << run.program.output;
    // Searched as one string, so the three lines must follow each other directly and in this
    // order.
    EXPECT_NE(run.program.output.find("%    > USER : [ \"7.5\" ]\n"
                                      "%    > USER : [ \"2L\" ]\n"
                                      "%    > USER : [ \"344\" ]\n"),
              std::string::npos)
        << run.program.output;
    // Without this an empty file would pass, since the loop below would check nothing.
    ASSERT_FALSE(run.vertices.empty());
    for (const auto& v : run.vertices) {
        EXPECT_TRUE(v[0] == 1.0 || v[0] == 2.0);
        EXPECT_TRUE(v[1] == 2.0 || v[1] == 3.0);
        EXPECT_TRUE(v[2] == 3.0 || v[2] == 5.0);
    }
}

TEST(ColourScripts, TheExampleColoursEveryPartAndPrintsItsFigures) {
    TESTSUPPORT::ScratchDir dir("keth_colour_example");
    // Run on a copy: keth writes its files beside the script.
    {
        // The output stream is a temporary, closed at the end of its statement, so the copy is
        // complete on disk before keth reads it.
        std::ifstream source(std::string(KETH_SOURCE_DIR) + "/examples/analytic_colours.keth");
        std::ofstream(dir.file("analytic_colours.keth")) << source.rdbuf();
    }
    const auto run = TESTSUPPORT::run_keth({"-no_op", "-c", "-obj", "-p", "analytic_colours.keth"}, dir.path());
    ASSERT_EQ(run.exit_status, 0) << run.output;
    EXPECT_EQ(run.output.find("ERROR"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("%    > USER : [ \"0.785398\" ]\n"), std::string::npos) << run.output;
    const auto vertices = coloured_vertices(dir.file("analytic_colours_NGON.obj"));
    ASSERT_FALSE(vertices.empty()) << run.output;
    for (const auto& v : vertices) {
        ASSERT_EQ(v.size(), 7u);
        EXPECT_EQ(v[6], 1.0);  // every part opaque
    }
}

}  // namespace
