// The post stages and the marker files seen from the command line: the
// built keth on the scripts of tests/fixtures/post_stages.
#include <gtest/gtest.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/mesh_checks.h"
#include "support/obj_file.h"
#include "support/run_program.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

// A scratch directory into which the fixtures of this area are copied.
struct ScratchDir : TESTSUPPORT::ScratchDir {
    ScratchDir() : TESTSUPPORT::ScratchDir("keth_post_stages", "post_stages") {}
};

// Binary mode keeps the line ends as written, which the exact texts and byte sizes below depend
// on. A file that cannot be opened reads as an empty string.
std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

using TESTSUPPORT::signed_volume;

// Works on vertex indices alone, so it suits files whose faces share vertices. Where each face has
// corners of its own, the faces must first go through faces_by_position.
bool closed_and_oriented(const TESTSUPPORT::ObjFile& obj) { return TESTSUPPORT::closed_and_oriented(obj.faces); }

TEST(PostStagesCli, DirectivesChangeTheWrittenMeshes) {
    struct Case {
        std::string fixture;
        std::size_t vertices;
        double extent;
        double volume;
    };
    // A cube with 8 vertices shares its corners, while one with 24 has four for each of six faces.
    // In the centimetre case a side of 0.01 gives a volume of 0.01 * 0.01 * 0.01 = 1e-6. The
    // mirrored cube must keep a positive volume, which shows that its faces still point outward.
    const std::vector<Case> cases = {
        {"mmv_cube.keth", 8, 1.0, 1.0},   {"ssv_mcube.keth", 24, 1.0, 1.0},   {"qsds_too_many.keth", 8, 1.0, 1.0},
        {"unit_cm.keth", 24, 0.01, 1e-6}, {"unit_mirror.keth", 24, 1.0, 1.0},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        const std::string script = dir.copy_fixture(c.fixture);
        const auto run = TESTSUPPORT::run_keth({"-no_op", "-obj", "-p", "-t", script});
        EXPECT_EQ(run.exit_status, 0) << c.fixture << run.output;
        // Drops the five characters of ".keth"; the output files lie beside the script under the
        // same stem.
        const std::string stem = script.substr(0, script.size() - 5);
        const auto polygons = TESTSUPPORT::read_obj_file(stem + "_NGON.obj");
        const auto triangles = TESTSUPPORT::read_obj_file(stem + "_TESS.obj");
        EXPECT_EQ(polygons.coordinates.size(), 3 * c.vertices) << c.fixture;
        // Only the x coordinates are measured. The start values lie far outside any model here, so
        // the first vertex replaces both, and a file without vertices gives a hugely negative
        // extent that fails the check.
        double low = 1e300;
        double high = -1e300;
        for (std::size_t i = 0; i < polygons.coordinates.size(); i += 3) {
            low = std::min(low, polygons.coordinates[i]);
            high = std::max(high, polygons.coordinates[i]);
        }
        EXPECT_NEAR(high - low, c.extent, 1e-12) << c.fixture;
        EXPECT_NEAR(signed_volume(triangles), c.volume, 1e-9) << c.fixture;
        EXPECT_NEAR(signed_volume(polygons), c.volume, 1e-9) << c.fixture;
        // Faces with separate corners have no edges in common by index, so closedness can be
        // checked this way only for the cubes with 8 shared vertices.
        if (c.vertices == 8) {
            EXPECT_TRUE(closed_and_oriented(triangles)) << c.fixture;
        }
    }
}

// The quad rebuilds and subdivision directives: closed, outward quad meshes
// whose volume shrinks below the model's (subdivision) or keeps it (#OQ).
TEST(PostStagesCli, QuadRebuildsAndSubdivisionsWriteClosedQuads) {
    struct Case {
        std::string fixture;
        std::size_t quads;
        double min_volume;
        double max_volume;
    };
    // One subdivision step turns a quad into four, so the ten quads of the first case become 40 in
    // the second. The bounds are exclusive: the first row allows 2 only within rounding, while the
    // upper bounds of the others demand a loss of at least 0.001, so a mesh left unsubdivided
    // would fail.
    const std::vector<Case> cases = {
        {"oq_two_cubes.keth", 10, 2.0 - 1e-12, 2.0 + 1e-12},
        {"osds_two_cubes.keth", 40, 0.5, 2.0 - 1e-3},
        {"qsds_mcube.keth", 24, 0.25, 1.0 - 1e-3},
        {"tsds_cube.keth", 36, 0.25, 1.0 - 1e-3},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        const std::string script = dir.copy_fixture(c.fixture);
        const auto run = TESTSUPPORT::run_keth({"-obj", "-p", "-t", script});
        EXPECT_EQ(run.exit_status, 0) << c.fixture << run.output;
        // A post stage that fails prints a line but leaves the exit status at 0, so the output has
        // to be searched as well.
        EXPECT_EQ(run.output.find("UNIMPLEMENTED-FEATURE"), std::string::npos) << c.fixture << run.output;
        EXPECT_EQ(run.output.find("-FAILURE!"), std::string::npos) << c.fixture << run.output;
        const std::string stem = script.substr(0, script.size() - 5);
        const auto polygons = TESTSUPPORT::read_obj_file(stem + "_NGON.obj");
        EXPECT_EQ(polygons.faces.size(), c.quads) << c.fixture;
        EXPECT_TRUE(std::all_of(polygons.faces.begin(), polygons.faces.end(), [](const std::vector<std::int32_t>& f) {
            return f.size() == 4;
        })) << c.fixture;
        // The rebuilt meshes carry a vertex per quad corner: closed by position.
        EXPECT_TRUE(TESTSUPPORT::closed_and_oriented(TESTSUPPORT::faces_by_position(polygons))) << c.fixture;
        const double volume = signed_volume(polygons);
        EXPECT_GT(volume, c.min_volume) << c.fixture;
        EXPECT_LT(volume, c.max_volume) << c.fixture;
    }
}

TEST(PostStagesCli, QsdsBeyondTheBudgetFailsAtOnce) {
    ScratchDir dir;
    const auto run = TESTSUPPORT::run_keth({"-no_op", "-obj", "-p", dir.copy_fixture("qsds_too_many.keth")});
    // The newline in front requires the message to stand on a line of its own. The run still ends
    // with status 0, and the table of DirectivesChangeTheWrittenMeshes expects the plain cube with
    // 8 vertices from this same fixture.
    EXPECT_NE(run.output.find("\nQSDS-FAILURE!\n"), std::string::npos) << run.output;
    EXPECT_EQ(run.exit_status, 0);
}

TEST(PostStagesCli, MarkerFilesHoldTheirFixedTexts) {
    ScratchDir dir;
    // The slash at the end matters for the checks, which append the file names directly to this
    // string.
    const std::string out = dir.path() + "/out/";
    fs::create_directories(out);
    const std::string script = dir.copy_fixture("cube.keth");
    // The script is named twice on purpose: the marker files must still hold their text once, not
    // one copy after another.
    const auto run = TESTSUPPORT::run_keth({"-ppd", "-g", "-l", "-d", out, script, script});
    EXPECT_EQ(run.exit_status, 0) << run.output;
    EXPECT_EQ(read_file(out + "cube_PPD.txt"), "KETH:PPD\n");
    EXPECT_EQ(read_file(out + "cube_DBG.txt"), "KETH:DBG\n");
    EXPECT_EQ(read_file(out + "cube_LOG.txt"), "KETH -> Assembly-Log ['?'] {\n\n};\n");
    // The sizes pin down the line ends too: "KETH:PPD" is 8 characters plus one newline, and the
    // log text is 28 characters, two newlines, "};" and a last newline, 33 in all.
    EXPECT_EQ(fs::file_size(out + "cube_LOG.txt"), 33u);
    EXPECT_EQ(fs::file_size(out + "cube_PPD.txt"), 9u);
    // With -d the files go to the named directory and not beside the script.
    EXPECT_FALSE(fs::exists(dir.path() + "/cube_LOG.txt"));
}

TEST(PostStagesCli, NoMarkerFileForAFailedScriptAndAnUnwritableOneFails) {
    ScratchDir dir;
    const std::string failing = dir.copy_fixture("no_return.keth");
    const auto failed = TESTSUPPORT::run_keth({"-l", failing});
    EXPECT_EQ(failed.exit_status, 1);
    // The script has no RETURN, so its build fails, and a failed build must not leave a log
    // behind.
    EXPECT_FALSE(fs::exists(dir.path() + "/no_return_LOG.txt"));

    const std::string script = dir.copy_fixture("cube.keth");
    // This directory is deliberately not created, so the script itself builds but its log cannot
    // be written.
    const std::string missing = dir.path() + "/missing/";
    const auto run = TESTSUPPORT::run_keth({"-l", "-d", missing, script});
    EXPECT_EQ(run.exit_status, 1) << run.output;
    EXPECT_NE(run.output.find("%    > ERROR : [ could not write file '" + missing + "cube_LOG.txt' ]"),
              std::string::npos)
        << run.output;
    // A marker file that cannot be written counts as a failure of the script, so the closing DONE
    // line must not appear either.
    EXPECT_EQ(run.output.find("%    DONE: "), std::string::npos);
}

}  // namespace

namespace {

// The console lines between "BUILD: parsing and assembling..." and the core
// timing line of a verbose run: what the stages printed.
std::string stage_lines(const std::string& output) {
    const std::string from = "%    BUILD: parsing and assembling...\n";
    const std::size_t start = output.find(from);
    const std::size_t end = output.find("%    > core: ");
    // The order check keeps the length below from wrapping around when a core line stands before
    // the build line. If either line is absent, the whole output is returned behind a marker for
    // the failure message.
    if (start == std::string::npos || end == std::string::npos || end < start) return "<missing>\n" + output;
    return output.substr(start + from.size(), end - start - from.size());
}

std::size_t obj_vertex_count(const std::string& path) {
    return TESTSUPPORT::read_obj_file(path).coordinates.size() / 3;
}

TEST(PostOperationCli, RefusalsAndFailuresPrintTheirLinesAndLeaveThePair) {
    for (const std::string name : {"post_refusals", "post_two_names"}) {
        ScratchDir dir;
        const std::string script = dir.copy_fixture(name + ".keth");
        const auto run = TESTSUPPORT::run_keth({"-v", "-obj", "-p", script});
        EXPECT_EQ(run.exit_status, 0) << run.output;
        // The whole stage text is compared with the recorded transcript, so an extra, missing or
        // reordered line fails. The run needs -v, because the transcript holds the verbose lines.
        EXPECT_EQ(stage_lines(run.output),
                  read_file(std::string(KETH_FIXTURES) + "/post_stages/" + name + ".transcript"))
            << name;
        // Neither the doubling body after the refused name nor m - m changed the cube.
        const auto obj = TESTSUPPORT::read_obj_file(script.substr(0, script.size() - 5) + "_NGON.obj");
        // 72 numbers are 24 vertices of 3 coordinates. Stopping here on a mismatch also keeps
        // max_element below from being read on an empty list.
        ASSERT_EQ(obj.coordinates.size(), 72u) << name;
        EXPECT_EQ(*std::max_element(obj.coordinates.begin(), obj.coordinates.end()), 1.0) << name;
    }
}

TEST(PostOperationCli, BodiesReplaceThePair) {
    ScratchDir dir;
    // m.S(2.0) doubles the cube; both files follow.
    const std::string scaled = dir.copy_fixture("post_scale.keth");
    EXPECT_EQ(TESTSUPPORT::run_keth({"-obj", "-p", "-t", scaled}).exit_status, 0);
    for (const std::string suffix : {"_NGON.obj", "_TESS.obj"}) {
        const auto obj = TESTSUPPORT::read_obj_file(dir.path() + "/post_scale" + suffix);
        ASSERT_FALSE(obj.coordinates.empty()) << suffix;
        EXPECT_EQ(*std::max_element(obj.coordinates.begin(), obj.coordinates.end()), 2.0) << suffix;
        // Doubling each side multiplies the volume by 2 * 2 * 2 = 8. Checking both files shows
        // that the body's result replaced the polygon and the triangle mesh alike.
        EXPECT_NEAR(signed_volume(obj), 8.0, 1e-9) << suffix;
    }

    // A fresh cube has no cached triangles: they are made, so the STL holds 12.
    const std::string fresh = dir.copy_fixture("post_fresh_cube.keth");
    EXPECT_EQ(TESTSUPPORT::run_keth({"-stl", "-obj", "-t", fresh}).exit_status, 0);
    const std::string stl = read_file(dir.path() + "/post_fresh_cube.stl");
    std::size_t facets = 0;
    // Each facet of the text STL opens with "facet normal", so counting those words counts the
    // triangles. The search resumes one character further on, so no match is counted twice.
    for (std::size_t at = stl.find("facet normal"); at != std::string::npos; at = stl.find("facet normal", at + 1)) {
        ++facets;
    }
    EXPECT_EQ(facets, 12u);
    const auto tess = TESTSUPPORT::read_obj_file(dir.path() + "/post_fresh_cube_TESS.obj");
    // The volume of 27 is that of a cube with side 3, so the file holds the mesh made in the body
    // and not the one the script returned.
    EXPECT_NEAR(signed_volume(tess), 27.0, 1e-9);

    // A difference in the body runs in the UNION mode: the left operand, unchanged.
    const std::string difference = dir.copy_fixture("post_difference.keth");
    const auto run = TESTSUPPORT::run_keth({"-obj", "-p", difference});
    EXPECT_NE(run.output.find("POST-PRAM[DBL size = 0.5;];\n"), std::string::npos) << run.output;
    // 24 vertices are those of an uncut cube; a real cut would have changed the count.
    EXPECT_EQ(obj_vertex_count(dir.path() + "/post_difference_NGON.obj"), 24u);
}

}  // namespace

namespace {

// The shipped examples of the post stages and of a parallel assembly build
// and write what they describe.
TEST(PostStagesCli, ShippedExamplesBuild) {
    ScratchDir dir;
    const std::string examples = std::string(KETH_SOURCE_DIR) + "/examples/";
    // The output directory is given with -d, so the files of all three examples land in the
    // scratch directory and the source tree stays untouched.
    const auto run =
        TESTSUPPORT::run_keth({"-obj", "-p", "-mod", "-ccpp", "-d", dir.path() + "/", examples + "finishing.keth",
                               examples + "parallel_rack.keth", examples + "subdivision.keth"});
    EXPECT_EQ(run.exit_status, 0) << run.output;

    const auto finished = TESTSUPPORT::read_obj_file(dir.path() + "/finishing_NGON.obj");
    ASSERT_EQ(finished.coordinates.size(), 8u * 3);  // seams closed
    // The longest side is 0.08, so the 0.04 by 0.04 by 0.08 block has a volume of 0.000128. The
    // tolerances are absolute and so small because the model itself is tiny.
    EXPECT_NEAR(*std::max_element(finished.coordinates.begin(), finished.coordinates.end()), 0.08, 1e-15);
    EXPECT_NEAR(signed_volume(finished), 0.04 * 0.04 * 0.08, 1e-15);

    const auto rack = TESTSUPPORT::read_obj_file(dir.path() + "/parallel_rack_NGON.obj");
    EXPECT_EQ(rack.faces.size(), 18u);
    // Two posts of 4 * 0.25 * 0.25 give 0.5 and a shelf of 0.25 * 2 * 1 gives another 0.5, so the
    // rack holds 1.0. The 18 faces fit three boxes of six.
    EXPECT_NEAR(signed_volume(rack), 2 * 4 * 0.25 * 0.25 + 0.25 * 2 * 1, 1e-12);

    // Two subdivision steps of the ten quads of the block.
    const auto rounded = TESTSUPPORT::read_obj_file(dir.path() + "/subdivision_NGON.obj");
    // Each step turns one quad into four: 10 becomes 40, then 160.
    EXPECT_EQ(rounded.faces.size(), 160u);
    EXPECT_TRUE(TESTSUPPORT::closed_and_oriented(TESTSUPPORT::faces_by_position(rounded)));
}

}  // namespace
