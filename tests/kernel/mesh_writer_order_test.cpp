// The order in which keth writes the mesh files of one script: every format
// at once, sent to a directory that does not exist, names each file in one
// error line, in writing order.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/scratch_dir.h"

namespace {

std::vector<std::string> failed_files(const std::string& output) {
    const std::string head = "%    > ERROR : [ could not write file 'missing/";
    std::vector<std::string> files;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(head, 0) == 0) files.push_back(line.substr(head.size(), line.size() - head.size() - 3));
    }
    return files;
}

TEST(MeshWriterOrder, EveryFormatOnceInWritingOrder) {
    const std::vector<std::string> every = {"-p",   "-t",   "-n",   "-c",   "-obj", "-off", "-ply",  "-jsn", "-rib",
                                            "-usd", "-stl", "-gts", "-amf", "-3mf", "-dae", "-gltf", "-wgl", "-xgl"};
    const std::vector<std::string> variants = {
        "cube_NGON.obj", "cube_NGON.off", "cube_NGON.ply", "cube_NGON.json", "cube_NGON.rib", "cube_NGON.usd",
        "cube_TESS.obj", "cube_TESS.off", "cube_TESS.ply", "cube_TESS.json", "cube_TESS.rib", "cube_TESS.usd",
        "cube.stl",      "cube.gts",      "cube.amf",      "cube.3mf",       "cube.dae"};
    const std::vector<std::string> pages = {"cube.html", "cube_EXPLORER.html"};
    struct Case {
        std::vector<std::string> extra;
        std::vector<std::string> glTF;  // the glTF files between the DAE file and the pages
    };
    const Case cases[] = {
        {{}, {"cube.gltf"}},
        {{"-b"}, {"cube.glb"}},  // the binary form replaces the text form
        {{"-b", "-glb"}, {"cube.gltf", "cube.glb"}},
        {{"-glb"}, {"cube.gltf", "cube.glb"}},
    };
    for (const Case& c : cases) {
        TESTSUPPORT::ScratchDir dir("keth_writer_order", "driver");
        ASSERT_FALSE(dir.path().empty());
        dir.copy_fixture("cube.keth");
        std::vector<std::string> words = every;
        words.insert(words.end(), c.extra.begin(), c.extra.end());
        words.insert(words.end(), {"-d", "missing", "cube.keth"});
        const auto run = TESTSUPPORT::run_keth(words, dir.path());
        EXPECT_EQ(run.exit_status, 1) << run.output;

        std::vector<std::string> expected = variants;
        expected.insert(expected.end(), c.glTF.begin(), c.glTF.end());
        expected.insert(expected.end(), pages.begin(), pages.end());
        EXPECT_EQ(failed_files(run.output), expected) << ::testing::PrintToString(c.extra) << run.output;
    }
}

}  // namespace
