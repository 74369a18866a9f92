// The unit cube with normals and colours in every format, byte for byte against
// tests/fixtures/export/cube.*. The fixtures were checked with the external
// readers (assimp, admesh: volume 1 and no disconnected facets, gltf-validator:
// no issues; xmllint and a JSON parser for the XML and JSON files). After an intended change of a format, rewrite them by running this
// test with KETH_UPDATE_GOLDEN=1, and check them with the readers again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/msh.h"
#include "export/amf_writer.h"
#include "export/collada_writer.h"
#include "export/colour_weld.h"
#include "export/gltf_writer.h"
#include "export/gts_writer.h"
#include "export/json_writer.h"
#include "export/obj_off_writer.h"
#include "export/ply_stl_writer.h"
#include "export/rib_writer.h"
#include "export/threemf_writer.h"
#include "export/usd_writer.h"
#include "export_test_support.h"

namespace {

using EXPORT_TEST::TestMesh;

const std::vector<std::string> no_names;
const std::vector<std::int32_t> no_counts;

// The cube's colours as a table of distinct colours and per-vertex numbers.
struct WeldedColours {
    std::vector<double> distinct;
    std::vector<std::int32_t> numbers;
};

WeldedColours welded(const TestMesh& c) {
    WeldedColours w;
    // The returned count is not needed here, as it is also distinct.size() / 4. The cube's eight
    // corner colours all differ, so the table has eight entries and the numbers run from 0 to 7.
    EXPORT::weld_by_text_key(c.colours, w.distinct, w.numbers);
    return w;
}

// Gives writers with different parameters one common signature, so that a single test body can run
// them all. The file name serves both as the name of the output and as that of the fixture, and
// each function reduces the writer's result to its written flag.
struct GoldenCase {
    const char* file;
    std::function<bool(const std::string&, const TestMesh&)> write;
};

// A new format needs one entry here and a fixture of the same name. The entries without parts pass
// empty name and count lists, so the cube is written as a single object.
const GoldenCase golden_cases[] = {
    {"cube.obj",
     [](const std::string& p, const TestMesh& c) {
         return EXPORT::write_obj(p, "cube", no_names, no_counts, c.positions, c.triangles, 3, 3, c.normals, c.colours)
             .written;
     }},
    {"cube.off",
     [](const std::string& p, const TestMesh& c) {
         return EXPORT::write_off(p, c.positions, c.triangles, 3, 3, c.normals, c.colours).written;
     }},
    {"cube.ply",
     [](const std::string& p, const TestMesh& c) {
         return EXPORT::write_ply(p, c.positions, c.triangles, 3, 3, c.normals, c.colours, true).written;
     }},
    {"cube.stl", [](const std::string& p,
                    const TestMesh& c) { return EXPORT::write_stl(p, c.positions, c.triangles, true).written; }},
    {"cube.glb",
     [](const std::string& p, const TestMesh& c) {
         return EXPORT::write_glb(p, "cube", no_names, no_counts, no_counts, c.positions, c.triangles, 3, c.normals,
                                  c.colours)
             .written;
     }},
    {"cube.gltf",
     [](const std::string& p, const TestMesh& c) {
         return EXPORT::write_gltf(p, "cube", no_names, no_counts, no_counts, c.positions, c.triangles, 3, c.normals,
                                   c.colours)
             .written;
     }},
    {"cube.json",
     [](const std::string& p, const TestMesh& c) {
         return EXPORT::write_json(p, no_names, no_counts, no_counts, c.positions, c.triangles, 3, 3, c.normals,
                                   c.colours)
             .written;
     }},
    {"cube.gts",
     [](const std::string& p, const TestMesh& c) {
         // This format is given edges as well as triangles. The cube is closed, so each edge
         // belongs to two triangles: the 36 triangle sides stand for 18 distinct edges.
         return EXPORT::write_gts(p, c.positions, c.triangles, GEOM::distinct_edges(GEOM::triangle_edges(c.triangles)))
             .written;
     }},
    {"cube.dae",
     [](const std::string& p, const TestMesh& c) {
         // This writer takes a colour table with one number per vertex instead of a colour per
         // vertex, so the colours are welded first.
         const WeldedColours w = welded(c);
         return EXPORT::write_dae(p, no_names, no_counts, no_counts, c.positions, c.triangles, c.normals, w.distinct,
                                  w.numbers)
             .written;
     }},
    {"cube.3mf",
     [](const std::string& p, const TestMesh& c) {
         const WeldedColours w = welded(c);
         return EXPORT::write_3mf_model(p, c.positions, c.triangles, w.distinct, w.numbers).written;
     }},
    {"cube.amf", [](const std::string& p,
                    const TestMesh& c) { return EXPORT::write_amf(p, c.positions, c.triangles, c.colours).written; }},
    {"cube.rib",
     [](const std::string& p, const TestMesh& c) {
         return EXPORT::write_rib(p, no_names, c.positions, c.triangles, 3, 3, c.normals, c.colours).written;
     }},
    {"cube.usd",
     [](const std::string& p, const TestMesh& c) {
         return EXPORT::write_usda(p, "cube", no_names, no_counts, no_counts, c.positions, c.triangles, 3, 3, c.normals,
                                   c.colours, true)
             .written;
     }},
};

class GoldenFiles : public testing::TestWithParam<GoldenCase> {};

TEST_P(GoldenFiles, UnitCubeMatchesTheCheckedFixture) {
    const GoldenCase& c = GetParam();
    TESTSUPPORT::ScratchDir dir;
    const std::string path = dir.file(c.file);  // same file name: the text headers carry it
    // The check is fatal, so a failed write ends the test before the copy below could replace a
    // good fixture with a broken file.
    ASSERT_TRUE(c.write(path, EXPORT_TEST::unit_cube()));
    const std::string fixture = std::string(KETH_FIXTURES) + "/export/" + c.file;
    // Only the exact value "1" switches to rewriting; an unset variable or another value leaves
    // the fixtures alone.
    const char* update = std::getenv("KETH_UPDATE_GOLDEN");
    if (update != nullptr && std::string(update) == "1") {
        // Without overwrite_existing the copy would fail on a fixture that is already there. After
        // the copy the comparison below reads the same bytes twice, so a run in this mode says
        // nothing about whether the format has changed.
        std::filesystem::copy_file(path, fixture, std::filesystem::copy_options::overwrite_existing);
    }
    // read_file returns an empty string for a file it can't open, so the emptiness check reports a
    // missing fixture by name instead of as a difference.
    const std::string expected = EXPORT_TEST::read_file(fixture);
    ASSERT_FALSE(expected.empty()) << "missing fixture " << fixture;
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing both files, some of which are
    // binary.
    EXPECT_TRUE(EXPORT_TEST::read_file(path) == expected) << c.file << " differs from " << fixture;
}

std::string golden_name(const testing::TestParamInfo<GoldenCase>& info) {
    std::string name = info.param.file;
    // GoogleTest accepts only letters, digits and underscores in these names, so "cube.glb"
    // becomes "cube_glb". The file name must contain a dot, and just one, as those in the table
    // do; the extension keeps the names unique.
    name[name.find('.')] = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Formats, GoldenFiles, testing::ValuesIn(golden_cases), golden_name);

}  // namespace
