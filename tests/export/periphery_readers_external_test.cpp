// Third-party readers over the COLLADA, 3MF, AMF and JSON files: assimp reads
// the meshes with our counts, xmllint accepts every XML document and node's
// JSON parser every JSON file, also when the script's name needs escaping.
// A missing tool skips its test, or fails it when KETH_REQUIRE_EXTERNAL=1.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "export/amf_writer.h"
#include "export/collada_writer.h"
#include "export/colour_weld.h"
#include "export/json_writer.h"
#include "export/threemf_writer.h"
#include "export_test_support.h"
#include "external_reader_support.h"
#include "stored_zip.h"
#include "support/external_tools.h"
#include "support/run_program.h"

namespace {

namespace fs = std::filesystem;

using EXPORT_TEST::count_after;
using EXPORT_TEST::read_file;
using EXPORT_TEST::TestMesh;
using TESTSUPPORT::find_tool;
using TESTSUPPORT::ScratchDir;

// Empty part lists, for writing a mesh to COLLADA without dividing it into parts.
const std::vector<std::string> no_names;
const std::vector<std::int32_t> no_counts;

// A UV sphere of slices x bands: two poles and slices * (bands - 1) ring
// vertices, 2 * slices * (bands - 1) triangles, coloured in four latitude bands.
TestMesh uv_sphere(int slices, int bands) {
    TestMesh m;
    const double pi = 3.141592653589793;
    // Appends position, normal and colour together, so the three arrays stay in step and a
    // vertex's index is simply the order of the calls. The sphere is centred with radius 1, so a
    // position is also its own normal.
    auto add_vertex = [&](double x, double y, double z) {
        m.positions.insert(m.positions.end(), {x, y, z});
        m.normals.insert(m.normals.end(), {x, y, z});
        // Maps z from -1..1 to a band number: z = -0.3 gives 1.4, cut to 1. The north pole alone
        // gives 4, which gets the same colour as band 2, so there are still only four distinct
        // colours.
        const int band = static_cast<int>((z + 1.0) * 2.0);
        m.colours.insert(m.colours.end(), {band % 2 == 0 ? 1.0 : 0.0, band >= 2 ? 1.0 : 0.0, 0.5, 1.0});
    };
    // The pole must be added first and the rings next, from north to south, because the index
    // formulas below assume this order.
    add_vertex(0, 0, 1);
    // Starts at 1 and stops before bands, since the angles 0 and pi would collapse a ring onto a
    // pole.
    for (int b = 1; b < bands; ++b) {
        const double theta = pi * b / bands;
        for (int s = 0; s < slices; ++s) {
            const double phi = 2 * pi * s / slices;
            add_vertex(std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi), std::cos(theta));
        }
    }
    add_vertex(0, 0, -1);
    // The south pole follows the north pole and all rings: with 250 slices and 201 bands its index
    // is 1 + 250 * 200 = 50001.
    const int south = 1 + slices * (bands - 1);
    // The modulo joins the last slice to the first, so no seam vertices are duplicated: with 250
    // slices, ring(1, 250) is ring(1, 0), index 1, and ring(2, 0) is 251.
    auto ring = [&](int b, int s) { return 1 + (b - 1) * slices + (s % slices); };
    for (int s = 0; s < slices; ++s) {
        // The two caps list their ring vertices in opposite order so that both face outwards.
        m.triangles.insert(m.triangles.end(), {0, ring(1, s), ring(1, s + 1)});
        m.triangles.insert(m.triangles.end(), {south, ring(bands - 1, s + 1), ring(bands - 1, s)});
    }
    // Fills the gaps between neighbouring rings, of which there are bands - 2. Each quad is split
    // along a to d, and both halves keep the outward winding of the caps.
    for (int b = 1; b + 1 < bands; ++b) {
        for (int s = 0; s < slices; ++s) {
            const int a = ring(b, s), c = ring(b + 1, s), d = ring(b + 1, s + 1), e = ring(b, s + 1);
            m.triangles.insert(m.triangles.end(), {a, c, d, a, d, e});
        }
    }
    return m;
}

// The model document placed in the smallest 3MF package readers accept.
std::string package_3mf(const std::string& model_path) {
    // The package gets a name of its own, so the plain model document stays in place, and it still
    // ends in .3mf for readers that choose a format by extension.
    const std::string package = model_path + ".zip.3mf";
    // A 3MF reader finds the model through the relationship entry, so its Target has to agree with
    // the name under which the model is stored.
    const bool written = EXPORT_TEST::write_stored_zip(
        package,
        {{"[Content_Types].xml",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
          "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
          "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
          "<Default Extension=\"model\" ContentType=\"application/vnd.ms-package.3dmanufacturing-3dmodel+xml\"/>"
          "</Types>\n"},
         {"_rels/.rels",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
          "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
          "<Relationship Target=\"/3D/3dmodel.model\" Id=\"rel0\" "
          "Type=\"http://schemas.microsoft.com/3dmanufacturing/2013/01/3dmodel\"/></Relationships>\n"},
         {"3D/3dmodel.model", read_file(model_path)}});
    return written ? package : std::string();
}

struct AssimpCounts {
    // -1 marks a count that was never read, which keeps a failed run apart from a file reported as
    // empty.
    long long meshes = -1, vertices = -1, faces = -1;
    std::string output;
};

AssimpCounts assimp_counts(const std::string& assimp, const std::string& file) {
    const auto run = TESTSUPPORT::run_program(assimp, {"info", file, "-raw"});
    AssimpCounts counts;
    counts.output = run.output;
    // The output is searched for counts only after a successful exit. It is kept in either case,
    // so a failing expectation can show what the tool said.
    if (run.exit_status == 0) {
        counts.meshes = count_after(run.output, "Meshes:");
        counts.vertices = count_after(run.output, "Vertices:");
        counts.faces = count_after(run.output, "Faces:");
    }
    return counts;
}

// Writes the DAE, AMF and 3MF files of a mesh (colours welded for DAE and 3MF)
// and returns their paths (the 3MF document packaged).
std::vector<std::string> write_print_files(const ScratchDir& dir, const std::string& stem, const TestMesh& m) {
    std::vector<double> distinct;
    std::vector<std::int32_t> numbers;
    // Turns one colour per vertex into a list of distinct colours and a number per vertex pointing
    // into it. The AMF writer below takes the original per-vertex colours instead.
    EXPORT::weld_by_text_key(m.colours, distinct, numbers);
    const std::string dae = dir.file(stem + ".dae"), amf = dir.file(stem + ".amf"), model = dir.file(stem + ".3mf");
    // These are EXPECT checks because the fatal ASSERT forms can be used only in functions
    // returning void.
    EXPECT_TRUE(
        EXPORT::write_dae(dae, no_names, no_counts, no_counts, m.positions, m.triangles, m.normals, distinct, numbers));
    EXPECT_TRUE(EXPORT::write_amf(amf, m.positions, m.triangles, m.colours));
    EXPECT_TRUE(EXPORT::write_3mf_model(model, m.positions, m.triangles, distinct, numbers));
    return {dae, amf, package_3mf(model)};
}

TEST(AssimpReadsPrintFormats, SphereOfOneHundredThousandTriangles) {
    const std::string assimp = find_tool("assimp");
    REQUIRE_TOOL(!assimp.empty(), "assimp (Debian package assimp-utils)");
    ScratchDir dir;
    // Gives 2 * 250 * 200 = 100000 triangles on 50002 vertices. The next line confirms this before
    // any file is written, so a later mismatch points at a writer or reader.
    const TestMesh sphere = uv_sphere(250, 201);
    ASSERT_EQ(sphere.triangle_count(), 100000u);
    for (const std::string& file : write_print_files(dir, "sphere", sphere)) {
        const AssimpCounts counts = assimp_counts(assimp, file);
        EXPECT_EQ(counts.meshes, 1) << file << "\n" << counts.output;
        EXPECT_EQ(counts.faces, 100000) << file << "\n" << counts.output;
        // Vertices are compared here because the sphere has no coincident ones, so joining equal
        // positions would not change the number.
        EXPECT_EQ(counts.vertices, static_cast<long long>(sphere.vertices())) << file << "\n" << counts.output;
    }
}

// The two-colour union of two cubes, built and written by keth.
TEST(AssimpReadsPrintFormats, TwoColourUnionOfTwoCubes) {
    const std::string assimp = find_tool("assimp");
    REQUIRE_TOOL(!assimp.empty(), "assimp (Debian package assimp-utils)");
    ScratchDir dir;
    fs::copy_file(fs::path(KETH_FIXTURES) / "export" / "two_cubes.keth", dir.file("two_cubes.keth"));
    // The OBJ file is requested only as the source of the face count that the other formats are
    // compared with.
    const auto run =
        TESTSUPPORT::run_keth({"-t", "-c", "-n", "-obj", "-dae", "-amf", "-3mf", "two_cubes.keth"}, dir.path());
    ASSERT_EQ(run.exit_status, 0) << run.output;
    // Our own count of the triangulated union, from the OBJ header. (Vertices
    // are not compared: some readers join the union's coincident vertices.)
    const long long faces = count_after(read_file(dir.file("two_cubes_TESS.obj")), "#   - faces : ");
    // One cube alone has 12 triangles, so the union must have more. This also rejects a count too
    // small to come from both cubes before it is used as the reference.
    ASSERT_GT(faces, 12);
    EXPECT_NE(read_file(dir.file("two_cubes.3mf")).find("<m:color color=\"#0000FFFF\"/>"), std::string::npos);
    // keth's own .3mf output is the bare model document, so it is packaged before assimp sees it,
    // while the other two are read as written.
    for (const std::string& file :
         {dir.file("two_cubes.dae"), dir.file("two_cubes.amf"), package_3mf(dir.file("two_cubes.3mf"))}) {
        const AssimpCounts counts = assimp_counts(assimp, file);
        EXPECT_EQ(counts.meshes, 1) << file << "\n" << counts.output;
        EXPECT_EQ(counts.faces, faces) << file << "\n" << counts.output;
    }
}

// A COLLADA document with parts is read as one mesh per part.
TEST(AssimpReadsPrintFormats, ColladaPartsAreSeparateMeshes) {
    const std::string assimp = find_tool("assimp");
    REQUIRE_TOOL(!assimp.empty(), "assimp (Debian package assimp-utils)");
    ScratchDir dir;
    TestMesh two = EXPORT_TEST::unit_cube();
    const TestMesh second = EXPORT_TEST::unit_cube(2.0);
    // The second cube's vertices come after the first one's eight, so its indices move up by 8:
    // its vertex 0 becomes 8.
    for (const std::int32_t v : second.triangles) two.triangles.push_back(v + 8);
    two.positions.insert(two.positions.end(), second.positions.begin(), second.positions.end());
    two.normals.insert(two.normals.end(), second.normals.begin(), second.normals.end());
    // Two RGBA colours, red and blue. The first eight vertices keep number 0 and the last eight
    // get 1, so each part has one colour.
    std::vector<double> distinct{1, 0, 0, 1, 0, 0, 1, 1};
    std::vector<std::int32_t> numbers(16, 0);
    std::fill(numbers.begin() + 8, numbers.end(), 1);
    const std::string path = dir.file("parts.dae");
    // The two count lists give vertices and triangles per part, in the order of the names. They
    // add up to the 16 vertices and 24 triangles of the joined mesh.
    ASSERT_TRUE(EXPORT::write_dae(path, {"left", "right"}, {8, 8}, {12, 12}, two.positions, two.triangles, two.normals,
                                  distinct, numbers));
    const AssimpCounts counts = assimp_counts(assimp, path);
    EXPECT_EQ(counts.meshes, 2) << counts.output;
    EXPECT_EQ(counts.faces, 24) << counts.output;
    // Looks at each part by name, since a total of 24 faces could also come from an uneven split.
    EXPECT_NE(counts.output.find("(left): [8 / 0 / 12"), std::string::npos) << counts.output;
    EXPECT_NE(counts.output.find("(right): [8 / 0 / 12"), std::string::npos) << counts.output;
}

// Every XML document keth writes is well-formed, and every JSON file parses,
// for a script whose name needs escaping in both.
TEST(StrictParsers, AcceptTheFilesOfAScriptWithAnAwkwardName) {
    const std::string xmllint = find_tool("xmllint");
    REQUIRE_TOOL(!xmllint.empty(), "xmllint (Debian package libxml2-utils)");
    const std::string node = find_tool("node");
    REQUIRE_TOOL(!node.empty(), "node (nodejs)");
    ScratchDir dir;
    // The ampersand needs escaping in XML and the quote in JSON strings, so one script name
    // exercises both.
    const std::string script = "a&\"b-1.keth";
    fs::copy_file(fs::path(KETH_FIXTURES) / "export" / "two_cubes.keth", dir.file(script));
    const auto run =
        TESTSUPPORT::run_keth({"-p", "-t", "-c", "-n", "-json", "-dae", "-3mf", "-amf", script}, dir.path());
    ASSERT_EQ(run.exit_status, 0) << run.output;

    // Element form written directly, with names that need escaping.
    const TestMesh cube = EXPORT_TEST::unit_cube();
    // The first part has zero vertices and triangles and the second holds the whole cube, so an
    // empty part is covered along with the quote, backslash and tab in the names.
    ASSERT_TRUE(EXPORT::write_json(dir.file("elements.json"), {"q\"uote", "back\\slash\t"}, {0, 8}, {0, 12},
                                   cube.positions, cube.triangles, 3, 3, cube.normals, cube.colours));
    ASSERT_TRUE(EXPORT::write_dae(dir.file("parts.dae"), {"<left>", "r&ght"}, {0, 8}, {0, 12}, cube.positions,
                                  cube.triangles, cube.normals, {}, {}));

    int xml_files = 0, json_files = 0;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        const std::string path = entry.path().string();
        const std::string suffix = entry.path().extension().string();
        // These .3mf files are unpackaged documents here, so xmllint can read them directly.
        if (suffix == ".dae" || suffix == ".3mf" || suffix == ".amf") {
            ++xml_files;
            const auto check = TESTSUPPORT::run_program(xmllint, {"--noout", path});
            EXPECT_EQ(check.exit_status, 0) << path << "\n" << check.output;
            // With --noout the document is not echoed, so whatever is printed is a complaint. This
            // catches warnings that leave the exit status at 0.
            EXPECT_TRUE(check.output.empty()) << path << "\n" << check.output;
        } else if (suffix == ".json") {
            ++json_files;
            // With -e there is no script file, so process.argv[1] is the path. A parse error is an
            // uncaught exception, which makes node exit with a non-zero status.
            const auto check = TESTSUPPORT::run_program(
                node, {"-e", "JSON.parse(require('fs').readFileSync(process.argv[1], 'utf8'))", path});
            EXPECT_EQ(check.exit_status, 0) << path << "\n" << check.output;
        }
    }
    // Guards against a loop that passes because it found too little. The XML files are three from
    // keth plus parts.dae; the JSON files are the two variants from -p and -t plus elements.json.
    EXPECT_EQ(xml_files, 4);
    EXPECT_EQ(json_files, 3);
}

}  // namespace
