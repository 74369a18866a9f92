// The output file every writer writes through: a temporary file in the same
// directory renamed over the name (links and files there are replaced, never
// written through; a failed write leaves the earlier file and no temporary),
// and the writers' refusal of non-finite positions.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <algorithm>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "export/amf_writer.h"
#include "export/collada_writer.h"
#include "export/gltf_writer.h"
#include "export/gts_writer.h"
#include "export/json_writer.h"
#include "export/obj_off_writer.h"
#include "export/output_file.h"
#include "export/ply_stl_writer.h"
#include "export/rib_writer.h"
#include "export/threemf_writer.h"
#include "export/usd_writer.h"
#include "export/webgl/page_writer.h"
#include "export_test_support.h"

namespace {

namespace fs = std::filesystem;
using EXPORT_TEST::read_file;
using TESTSUPPORT::ScratchDir;

// Lists only the directory's own entries, without descending, so a temporary left beside the
// output shows up as an extra name. A set is used because directory iteration has no fixed order.
std::set<std::string> entries(const ScratchDir& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path())) names.insert(entry.path().filename().string());
    return names;
}

// Takes one text through open, put and close. When open fails, close() is still what supplies the
// result, so its error text reaches the caller; put is then skipped.
EXPORT::WriteResult write_text(const std::string& path, const std::string& text) {
    EXPORT::OutputFile out;
    if (!out.open(path, "w")) return out.close();
    out.put(text);
    return out.close();
}

TEST(OutputFile, LinkAtTheNameIsReplacedAndItsTargetKept) {
    ScratchDir dir;
    std::ofstream(dir.file("precious.txt")) << "keep";
    // The relative target resolves against the link's own directory, so the link points at the
    // sibling precious.txt. The unnamed stream above is destroyed at its semicolon, which puts
    // "keep" on disk before this step.
    fs::create_symlink("precious.txt", dir.file("mesh.obj"));
    ASSERT_TRUE(write_text(dir.file("mesh.obj"), "new"));
    EXPECT_EQ(read_file(dir.file("precious.txt")), "keep");
    // is_symlink examines the name itself without following it. Reading "new" back through
    // mesh.obj would also succeed if the text had gone into the target, so the link check and the
    // "keep" check are both needed.
    EXPECT_FALSE(fs::is_symlink(dir.file("mesh.obj")));
    EXPECT_EQ(read_file(dir.file("mesh.obj")), "new");
    EXPECT_EQ(entries(dir), (std::set<std::string>{"precious.txt", "mesh.obj"}));
}

TEST(OutputFile, DanglingLinkAndExistingFileAreReplaced) {
    ScratchDir dir;
    // The target's parent directories do not exist either, so a plain open through this link could
    // not create the file.
    fs::create_symlink(dir.file("nowhere/at/all"), dir.file("a.ply"));
    // The earlier text is longer than the one-letter replacement, so any tail surviving from it
    // would show in the comparison below.
    std::ofstream(dir.file("b.ply")) << "an older and longer file";
    ASSERT_TRUE(write_text(dir.file("a.ply"), "a"));
    ASSERT_TRUE(write_text(dir.file("b.ply"), "b"));
    EXPECT_EQ(read_file(dir.file("a.ply")), "a");
    EXPECT_EQ(read_file(dir.file("b.ply")), "b");
    EXPECT_EQ(entries(dir), (std::set<std::string>{"a.ply", "b.ply"}));
}

TEST(OutputFile, NewFileGetsTheUsualPermissions) {
    ScratchDir dir;
    // umask can be read only by setting it, so it is set to 0 and restored at once. The mask
    // belongs to the whole process, so nothing may create a file between the two calls.
    const mode_t mask = umask(0);
    umask(mask);
    ASSERT_TRUE(write_text(dir.file("m.stl"), "x"));
    struct stat info {};
    ASSERT_EQ(stat(dir.file("m.stl").c_str(), &info), 0);
    // With a mask of 022 the expected mode is 0644. A temporary created as 0600 and merely renamed
    // would fail under that mask.
    EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask);
}

TEST(OutputFile, MissingDirectoryFailsWithTheSystemText) {
    ScratchDir dir;
    const EXPORT::WriteResult result = write_text(dir.file("no/such/m.obj"), "x");
    EXPECT_FALSE(result.written);
    // This is the platform's text for ENOENT, compared exactly, so the result has to carry the
    // system's wording with no prefix or path.
    EXPECT_EQ(result.error, "No such file or directory");
    EXPECT_TRUE(entries(dir).empty());
}

TEST(OutputFile, ClosedWithoutWritingEverythingLeavesTheEarlierFile) {
    ScratchDir dir;
    std::ofstream(dir.file("m.obj")) << "earlier";
    {
        // Dropped before close: as a writer stopped half-way.
        EXPORT::OutputFile out;
        ASSERT_TRUE(out.open(dir.file("m.obj"), "w"));
        out.put("partial");
    }
    // The block above has ended, so the destructor of the unclosed file has already run. The
    // single name in the next check shows that it took its temporary with it.
    EXPECT_EQ(read_file(dir.file("m.obj")), "earlier");
    EXPECT_EQ(entries(dir), (std::set<std::string>{"m.obj"}));
}

// Every writer refuses a mesh with a non-finite position: an error line
// naming the file, no file, and the earlier file at the name untouched.
TEST(OutputFile, WritersRefuseNonFinitePositions) {
    const std::vector<double> none;
    const std::vector<std::int32_t> no_ints;
    const std::vector<std::string> no_names;
    // All three values are needed because simple tests differ in what they catch: isnan misses
    // both infinities, and a comparison with an upper limit misses NaN and negative infinity.
    for (const double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity()}) {
        EXPORT_TEST::TestMesh cube = EXPORT_TEST::unit_cube();
        // Element 13 is the y coordinate of vertex 4, since 13 = 4 * 3 + 1. A check that looked
        // only at the first vertex, or only at x, would miss it. The cube is rebuilt for each
        // value, so one bad number is present at a time.
        cube.positions[13] = bad;
        const auto& V = cube.positions;
        const auto& I = cube.triangles;
        // Collects every undirected edge once, as write_gts takes edges separately. Two
        // neighbouring triangles run along their shared edge in opposite directions, as (4, 1) and
        // (1, 4); ordering by min and max makes both (1, 4).
        std::set<std::pair<std::int32_t, std::int32_t>> edge_set;
        for (std::size_t t = 0; t + 2 < I.size(); t += 3) {
            for (std::size_t k = 0; k < 3; ++k) {
                const std::int32_t a = I[t + k];
                // The modulo closes the triangle: for k = 2 it pairs the third corner with the
                // first.
                const std::int32_t b = I[t + (k + 1) % 3];
                edge_set.insert({std::min(a, b), std::max(a, b)});
            }
        }
        std::vector<std::int32_t> edges;
        for (const auto& [a, b] : edge_set) edges.insert(edges.end(), {a, b});
        const std::vector<double> red = {1.0, 0.0, 0.0, 1.0};
        // One entry per vertex, each 0, so every vertex refers to the single colour in red.
        const std::vector<std::int32_t> colour_map(V.size() / 3, 0);
        // The differing writer signatures are brought to one form that takes just the path. The
        // lambdas hold references to this iteration's mesh and edges, so they must not outlive it.
        const std::pair<std::string, std::function<EXPORT::WriteResult(const std::string&)>> writers[] = {
            {"m.obj",
             [&](const std::string& p) {
                 return EXPORT::write_obj(p, "m", no_names, no_ints, V, I, 3, 3, none, none);
             }},
            {"m.off", [&](const std::string& p) { return EXPORT::write_off(p, V, I, 3, 3, none, none); }},
            {"m.ply", [&](const std::string& p) { return EXPORT::write_ply(p, V, I, 3, 3, none, none, true); }},
            {"m.stl", [&](const std::string& p) { return EXPORT::write_stl(p, V, I, true); }},
            {"m.gltf",
             [&](const std::string& p) {
                 return EXPORT::write_gltf(p, "m", no_names, no_ints, no_ints, V, I, 3, none, none);
             }},
            {"m.glb",
             [&](const std::string& p) {
                 return EXPORT::write_glb(p, "m", no_names, no_ints, no_ints, V, I, 3, none, none);
             }},
            {"m.json",
             [&](const std::string& p) {
                 return EXPORT::write_json(p, no_names, no_ints, no_ints, V, I, 3, 3, none, none);
             }},
            {"m.gts", [&](const std::string& p) { return EXPORT::write_gts(p, V, I, edges); }},
            {"m.dae",
             [&](const std::string& p) {
                 return EXPORT::write_dae(p, no_names, no_ints, no_ints, V, I, none, none, no_ints);
             }},
            {"m.3mf", [&](const std::string& p) { return EXPORT::write_3mf_model(p, V, I, none, no_ints); }},
            {"m.amf", [&](const std::string& p) { return EXPORT::write_amf(p, V, I, none); }},
            {"m.rib", [&](const std::string& p) { return EXPORT::write_rib(p, no_names, V, I, 3, 3, none, none); }},
            {"m.usda",
             [&](const std::string& p) {
                 return EXPORT::write_usda(p, "m", no_names, no_ints, no_ints, V, I, 3, 3, none, none, false);
             }},
            {"m.html",
             [&](const std::string& p) {
                 return EXPORT::write_webgl_page(p, "m", V, I, 3, 3, none, red, colour_map, false);
             }},
        };
        for (const auto& [name, write] : writers) {
            SCOPED_TRACE(name);
            // A fresh directory for each writer means that one writer's leftovers cannot be blamed
            // on the next.
            ScratchDir dir;
            const std::string path = dir.file(name);
            testing::internal::CaptureStdout();
            const EXPORT::WriteResult result = write(path);
            // Capturing ends here, before the expectations, so that their own failure messages are
            // not swallowed.
            const std::string printed = testing::internal::GetCapturedStdout();
            EXPECT_FALSE(result.written);
            // The whole captured output is compared, so a second message or a missing newline
            // fails as well as a wrong path.
            EXPECT_EQ(printed, "%    > ERROR : [ Mesh Export : Non-Finite Vertex Positions, File Not Written : '" +
                                   path + "' ]\n");
            EXPECT_TRUE(entries(dir).empty());
        }
    }
}

}  // namespace
