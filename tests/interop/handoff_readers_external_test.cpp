// The files written from a hand-off file, read by assimp: two boxes merged
// (vertex offsets applied) give 24 triangles in every triangle format.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "handoff_writer.h"
#include "support/external_tools.h"
#include "support/run_program.h"
#include "support/scratch_dir.h"

namespace {

// Writes one hand-off file holding two boxes, has keth export it in every listed format, and runs
// assimp's info command on the results. A helper then picks the face count out of the printed
// report, which must be 24: twelve triangles per box. Without assimp the test is skipped, or fails
// when external tools are required.
long long count_after(const std::string& text, const std::string& label) {
    const std::size_t at = text.find("\n" + label);
    // The label matches only right after a newline, and at + 1 steps over that newline. A missing
    // label gives -1, which cannot pass for a face count.
    return at == std::string::npos ? -1 : std::atoll(text.c_str() + at + 1 + label.size());
}

TEST(HandoffReadersExternal, AssimpReadsEveryExportedFile) {
    const std::string assimp = TESTSUPPORT::find_tool("assimp");
    if (assimp.empty()) {
        if (TESTSUPPORT::external_tools_required()) FAIL() << "assimp is not installed (KETH_REQUIRE_EXTERNAL=1)";
        GTEST_SKIP() << "assimp (Debian package assimp-utils) is not installed";
    }
    TESTSUPPORT::ScratchDir dir("keth_handoff_readers");
    const std::string handoff = dir.file("handoff.bin");
    HANDOFF::write(handoff, HANDOFF::handoff_bytes({HANDOFF::box("a", 1, 1, 1), HANDOFF::box("b", 2, 1, 1)},
                                                   "T N MOD OBJ OFF PLY STL GLB DAE AMF", "part", dir.path() + "/"));
    const auto run = TESTSUPPORT::run_keth({"-export", handoff, "x"});
    // Stops here on failure, since the loop below reads what this run exports.
    ASSERT_EQ(run.exit_status, 0) << run.output;
    for (const std::string file :
         {"part_TESS.obj", "part_TESS.off", "part_TESS.ply", "part.stl", "part.glb", "part.dae", "part.amf"}) {
        const auto info = TESTSUPPORT::run_program(assimp, {"info", dir.file(file), "-raw"});
        EXPECT_EQ(info.exit_status, 0) << file << "\n" << info.output;
        EXPECT_EQ(count_after(info.output, "Faces:"), 24) << file << "\n" << info.output;
    }
}

}  // namespace
