// keth writing viewer pages: the shipped example, titles, pages without the
// normals option, and a page that cannot be written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../export_test_support.h"
#include "support/run_program.h"

namespace {

using TESTSUPPORT::ScratchDir;

// Runs the keth program on scripts in a scratch directory and examines the viewer page it leaves
// there, or its exit status and output when the page cannot be written. Most scripts are this
// small ball; the first test takes the example from the source tree instead. Each test reads the
// page back as text and searches it for the parts it cares about.
const char* const red_ball = "A = SPHERE(1, 16, 8);\nA.RGB(1, 0, 0);\nRETURN A;\n";

// The 7 is the length of "<title>". A page lacking either tag gives an empty string, which matches
// none of the expected titles.
std::string title_of(const std::string& page) {
    const std::size_t open = page.find("<title>");
    const std::size_t close = page.find("</title>");
    return open == std::string::npos || close == std::string::npos ? "" : page.substr(open + 7, close - open - 7);
}

TEST(WebglPageRun, ShippedExampleWritesACompressedPage) {
    ScratchDir dir;
    const std::string example = std::string(KETH_SOURCE_DIR) + "/examples/viewer_page.keth";
    // The example lies in the source tree, so -d sends the page to the scratch directory instead.
    const auto run = TESTSUPPORT::run_keth({"-no_op", "-wgl", "-compress", "-d", dir.path() + "/", example});
    EXPECT_EQ(run.exit_status, 0) << run.output;
    const std::string page = EXPORT_TEST::read_file(dir.file("viewer_page.html"));
    EXPECT_EQ(title_of(page), "viewer_page.keth");
    EXPECT_NE(page.find("E_T=[DTFUI16A("), std::string::npos);
    // Two colours, red and blue, in the palette.
    EXPECT_NE(page.find("E_CP=[0.8,0.1,0.05,1,0.1,0.3,0.9,1]"), std::string::npos) << page.substr(0, 200);
}

TEST(WebglPageRun, TitlesAreEscaped) {
    const struct {
        const char* file;
        const char* title;
    } cases[] = {
        {"a&b<c>.keth", "a&amp;b&lt;c&gt;.keth"},
        {"<script>alert(1)<script>.keth", "&lt;script&gt;alert(1)&lt;script&gt;.keth"},
        {"plain name.keth", "plain name.keth"},
    };
    for (const auto& c : cases) {
        ScratchDir dir;
        // The temporary stream closes at the end of this statement, so the script is complete on
        // disk before keth starts.
        std::ofstream(dir.file(c.file)) << red_ball;
        const auto run = TESTSUPPORT::run_keth({"-no_op", "-wgl", c.file}, dir.path());
        EXPECT_EQ(run.exit_status, 0) << run.output;
        std::string page_name = c.file;
        // Both endings are five characters long. The page keeps the script's raw name, and just
        // the title inside it is escaped.
        page_name.replace(page_name.size() - 5, 5, ".html");
        const std::string page = EXPORT_TEST::read_file(dir.file(page_name));
        EXPECT_EQ(title_of(page), c.title);
        // Searches the whole page, so an unescaped copy of the name outside the title fails too.
        EXPECT_EQ(page.find("<script>alert"), std::string::npos);
    }
}

// Without the normals option the page still gets normals, computed from the
// triangles, instead of no page at all.
TEST(WebglPageRun, PageWithoutTheNormalsOption) {
    ScratchDir dir;
    std::ofstream(dir.file("m.keth")) << red_ball;
    const auto run = TESTSUPPORT::run_keth({"-no_op", "-wgl", "m"}, dir.path());
    EXPECT_EQ(run.exit_status, 0) << run.output;
    const std::string page = EXPORT_TEST::read_file(dir.file("m.html"));
    EXPECT_TRUE(page.ends_with("</html>\n"));
    EXPECT_NE(page.find("const E_DEC=["), std::string::npos);
    // This is how a single chunk with no normals would be written.
    EXPECT_EQ(page.find("E_N=[B642AB(\"\")]"), std::string::npos);
}

TEST(WebglPageRun, UnwritablePageFailsTheScript) {
    ScratchDir dir;
    std::ofstream(dir.file("m.keth")) << red_ball;
    // The directory "missing" is never created, so opening the page for writing fails and the
    // script's exit status has to show it.
    const auto run = TESTSUPPORT::run_keth({"-no_op", "-wgl", "-d", "missing/", "m"}, dir.path());
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_NE(run.output.find("%    > ERROR : [ could not write file 'missing/m.html' ]\n"), std::string::npos)
        << run.output;
}

}  // namespace
