// Real readers over the files the writers produce: assimp for every format,
// admesh for binary STL, the npm gltf-validator for glTF and GLB. A missing
// tool skips its test, or fails it when KETH_REQUIRE_EXTERNAL=1.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "export/gltf_writer.h"
#include "export/obj_off_writer.h"
#include "export/ply_stl_writer.h"
#include "export_test_support.h"
#include "external_reader_support.h"
#include "support/external_tools.h"
#include "support/run_program.h"

namespace {

using TESTSUPPORT::find_tool;

using EXPORT_TEST::TestMesh;
using TESTSUPPORT::ScratchDir;

// Empty lists passed where a mesh has no parts, normals or colours.
const std::vector<std::string> no_names;
const std::vector<std::int32_t> no_counts;
const std::vector<double> none;

using EXPORT_TEST::count_after;

struct ReaderCase {
    // Used as the file name in the scratch directory and, through case_name, as the test's name,
    // so it must differ between cases.
    const char* file;
    // Writes the mesh to the path; returns whether it was written.
    std::function<bool(const std::string&, const TestMesh&)> write;
    bool soup;  // triangles without shared vertices (STL): the reader's vertex count depends on its own welding
};

std::string case_name(const testing::TestParamInfo<ReaderCase>& info) {
    std::string name = info.param.file;
    for (char& c : name) {
        if (c == '.') {
            c = '_';
        }
    }
    return name;
}

// The writers take different arguments, so each lambda adapts one of them to the common signature
// and reduces its result to the written flag. A new format needs just a new entry here, with soup
// set if the format repeats the corners of each triangle.
const ReaderCase reader_cases[] = {
    {"plain.obj",
     [](const std::string& p, const TestMesh& m) {
         return EXPORT::write_obj(p, "m", no_names, no_counts, m.positions, m.triangles, 3, 3, none, none).written;
     },
     false},
    {"normals.obj",
     [](const std::string& p, const TestMesh& m) {
         // One part named a that covers all triangles, so the part path of the OBJ writer is read
         // back together with normals.
         return EXPORT::write_obj(p, "m", {"a"}, {static_cast<std::int32_t>(m.triangle_count())}, m.positions,
                                  m.triangles, 3, 3, m.normals, none)
             .written;
     },
     false},
    {"all.off",
     [](const std::string& p, const TestMesh& m) {
         return EXPORT::write_off(p, m.positions, m.triangles, 3, 3, m.normals, m.colours).written;
     },
     false},
    {"text.ply",
     [](const std::string& p, const TestMesh& m) {
         return EXPORT::write_ply(p, m.positions, m.triangles, 3, 3, m.normals, m.colours, false).written;
     },
     false},
    {"binary.ply",
     [](const std::string& p, const TestMesh& m) {
         return EXPORT::write_ply(p, m.positions, m.triangles, 3, 3, m.normals, m.colours, true).written;
     },
     false},
    {"text.stl",
     [](const std::string& p, const TestMesh& m) {
         return EXPORT::write_stl(p, m.positions, m.triangles, false).written;
     },
     true},
    {"binary.stl",
     [](const std::string& p, const TestMesh& m) {
         return EXPORT::write_stl(p, m.positions, m.triangles, true).written;
     },
     true},
    {"mesh.glb",
     [](const std::string& p, const TestMesh& m) {
         return EXPORT::write_glb(p, "m", no_names, no_counts, no_counts, m.positions, m.triangles, 3, m.normals,
                                  m.colours)
             .written;
     },
     false},
    {"mesh.gltf",
     [](const std::string& p, const TestMesh& m) {
         return EXPORT::write_gltf(p, "m", no_names, no_counts, no_counts, m.positions, m.triangles, 3, m.normals,
                                   m.colours)
             .written;
     },
     false},
};

// Holds no state of its own; it only gives the test its ReaderCase parameter.
class AssimpReads : public testing::TestWithParam<ReaderCase> {};

TEST_P(AssimpReads, VertexAndFaceCounts) {
    // The tool is looked up before anything is written, so a machine without assimp does no work
    // here.
    const std::string assimp = find_tool("assimp");
    REQUIRE_TOOL(!assimp.empty(), "assimp (Debian package assimp-utils)");
    const ReaderCase& c = GetParam();
    ScratchDir dir;
    const TestMesh mesh = EXPORT_TEST::torus(12, 8, true);
    const std::string path = dir.file(c.file);
    ASSERT_TRUE(c.write(path, mesh));
    const auto run = TESTSUPPORT::run_program(assimp, {"info", path, "-raw"});
    // The counts below are parsed from the output, so there is no point in going on after a failed
    // run.
    ASSERT_EQ(run.exit_status, 0) << run.output;
    const auto faces = static_cast<long long>(mesh.triangle_count());
    EXPECT_EQ(count_after(run.output, "Faces:"), faces) << run.output;
    const long long vertices = count_after(run.output, "Vertices:");
    // STL stores three corners per triangle and no sharing. A reader that welds equal corners
    // fully gets down to the mesh's own vertex count, and one that welds nothing reports 3 per
    // face, so any count between the two is accepted.
    if (c.soup) {
        EXPECT_GE(vertices, static_cast<long long>(mesh.vertices())) << run.output;
        EXPECT_LE(vertices, 3 * faces) << run.output;
    } else {
        // The other formats store shared vertices once, so the count must survive exactly.
        EXPECT_EQ(vertices, static_cast<long long>(mesh.vertices())) << run.output;
    }
}

// Makes one test per table entry, named like Formats/AssimpReads.VertexAndFaceCounts/plain_obj.
INSTANTIATE_TEST_SUITE_P(Formats, AssimpReads, testing::ValuesIn(reader_cases), case_name);

// admesh rebuilds the neighbours of each facet from the corner coordinates alone, so corners that
// should coincide must be written with equal values or edges will not match up.
TEST(Admesh, ReadsTheBinaryStlOfAClosedSolidWithoutDisconnectedFacets) {
    const std::string admesh = find_tool("admesh");
    REQUIRE_TOOL(!admesh.empty(), "admesh (Debian package admesh)");
    ScratchDir dir;
    const TestMesh mesh = EXPORT_TEST::torus(24, 12, false);
    const std::string path = dir.file("torus.stl");
    ASSERT_TRUE(EXPORT::write_stl(path, mesh.positions, mesh.triangles, true));
    const auto run = TESTSUPPORT::run_program(admesh, {path});
    ASSERT_EQ(run.exit_status, 0) << run.output;
    // The checks below search the printed report literally, column spacing included, so they
    // depend on admesh's report layout.
    EXPECT_NE(run.output.find("Binary STL file"), std::string::npos) << run.output;
    const std::string facets = std::to_string(mesh.triangle_count());
    // The spaces before the number are column padding; a mesh whose facet count has another number
    // of digits may need different spacing.
    EXPECT_NE(run.output.find("Number of facets                 :   " + facets), std::string::npos) << run.output;
    // The two zeros are the columns before and after admesh's own repairs, so the solid was closed
    // as written and not just after fixing.
    EXPECT_NE(run.output.find("Total disconnected facets        :     0                   0"), std::string::npos)
        << run.output;
    // No backwards edges means that neighbouring triangles wind the same way, and no fixed normals
    // that the stored normals agree with that winding.
    EXPECT_NE(run.output.find("Backwards edges       :     0"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Normals fixed         :     0"), std::string::npos) << run.output;
}

// Runs the validator script; "" when node or the validator package is missing.
std::string validate_gltf(const std::string& node, const std::string& file, int& status) {
    // The script is located through KETH_SOURCE_DIR, which the build has to define as a string.
    // Its output is returned unchanged and the exit status goes out through the reference.
    const auto run =
        TESTSUPPORT::run_program(node, {std::string(KETH_SOURCE_DIR) + "/tests/support/gltf_validate.js", file});
    status = run.exit_status;
    return run.output;
}

// The three part lists run in parallel, one entry per part, and are empty for a mesh written as a
// whole.
struct ValidatorCase {
    const char* name;
    TestMesh mesh;
    std::vector<std::string> parts;
    std::vector<std::int32_t> part_vertices, part_triangles;
};

TEST(GltfValidator, ReportsNoErrorsForOurGltfAndGlbFiles) {
    const std::string node = find_tool("node");
    REQUIRE_TOOL(!node.empty(), "node (nodejs)");
    ScratchDir dir;

    TestMesh two = EXPORT_TEST::unit_cube();
    const TestMesh second = EXPORT_TEST::unit_cube(2.0);
    for (const std::int32_t v : second.triangles) {
        // The first cube has 8 vertices, so the second cube's vertex 0 becomes 8 in the joined
        // mesh. This must match the first entry of the part vertex counts below.
        two.triangles.push_back(v + 8);
    }
    // Normals and colours are joined in the same order as positions, so that they stay lined up
    // with their vertices.
    two.positions.insert(two.positions.end(), second.positions.begin(), second.positions.end());
    two.normals.insert(two.normals.end(), second.normals.begin(), second.normals.end());
    two.colours.insert(two.colours.end(), second.colours.begin(), second.colours.end());

    // In the last case the part counts add up to the joined mesh: 8 + 8 vertices and 12 + 12
    // triangles.
    const ValidatorCase cases[] = {
        {"cube", EXPORT_TEST::unit_cube(), {}, {}, {}},
        {"torus100k", EXPORT_TEST::torus(500, 100, true), {}, {}, {}},
        {"torus32bit", EXPORT_TEST::torus(400, 200, true), {}, {}, {}},
        {"two_parts", two, {"left", "right"}, {8, 8}, {12, 12}},
    };
    for (const ValidatorCase& c : cases) {
        for (const char* suffix : {".glb", ".gltf"}) {
            const std::string path = dir.file(std::string(c.name) + suffix);
            const TestMesh& m = c.mesh;
            // Both writers take the same arguments; the suffix alone picks one.
            const auto written = std::string(suffix) == ".glb"
                                     ? EXPORT::write_glb(path, c.name, c.parts, c.part_vertices, c.part_triangles,
                                                         m.positions, m.triangles, 3, m.normals, m.colours)
                                     : EXPORT::write_gltf(path, c.name, c.parts, c.part_vertices, c.part_triangles,
                                                          m.positions, m.triangles, 3, m.normals, m.colours);
            ASSERT_TRUE(written.written) << written.error;
            // Starts at a value that fails the check below until the validator run replaces it.
            int status = -1;
            const std::string report = validate_gltf(node, path, status);
            // Whether the npm package is installed shows only once the script has run, so this
            // check follows the run, unlike the one for node. Searching backwards from position 0
            // can match only at the start, which makes it a prefix test.
            REQUIRE_TOOL(report.rfind("gltf-validator not found", 0) != 0, "npm package gltf-validator");
            EXPECT_EQ(status, 0) << path << "\n" << report;
            // The report has to open with this line, so warnings fail the test as well as errors.
            EXPECT_EQ(report.rfind("errors 0 warnings 0", 0), 0u) << path << "\n" << report;
        }
    }
}

}  // namespace
