/*
 * Checks the USD text written for small meshes, comparing whole documents or searching for
 * fragments with their exact tabs. The write helper runs the writer on a scratch file and returns
 * its text, so a test is mostly arguments and expected output. Two choices shape that output: part
 * names split the mesh into nested prims, and colours given together with the out-of-order flag
 * split it into one mesh and material per colour. Without the colour split a single grey material
 * is used. Whole documents are built from stage_header and write_usd_material, whose own text is
 * pinned in a separate test.
 */
#include "export/usd_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "export_test_support.h"

namespace {

using EXPORT_TEST::read_file;
using TESTSUPPORT::ScratchDir;

// Empty names and counts select the form without parts.
const std::vector<std::string> no_names;
const std::vector<std::int32_t> no_counts;
const std::vector<double> none;

// The opening of the stage, used where a whole document is compared; the fragment searches leave
// it out.
const std::string stage_header =
    "#usda 1.0\n(\n\tdoc = \"KETH:V0|64-bit|Mac-OSX|0.2.5\"\n\tmetersPerUnit = 1\n\tupAxis = \"Y\"\n)\n\n";
// The identity transform on the outer prim. It is expected in the whole-mesh form and in both
// forms with parts, but not in the per-colour form without parts.
const std::string transform_lines =
    "\tmatrix4d xformOp:transform = ( (1,0,0,0), (0,1,0,0), (0,0,1,0), (0,0,0,1) )\n"
    "\tuniform token[] xformOpOrder = [\"xformOp:transform\"]\n";

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The file name gets a suffix that is not in name, so the prim names can be seen to come from the
// name argument and not from the path. T is the number of corners per face, or 0 when faces
// carries its own counts. positions and normals have three values per vertex, colours four.
std::string write(const std::string& name, const std::vector<std::string>& parts,
                  const std::vector<std::int32_t>& vertex_counts, const std::vector<std::int32_t>& face_counts,
                  const std::vector<double>& positions, const std::vector<std::int32_t>& faces, std::int32_t T,
                  const std::vector<double>& normals, const std::vector<double>& colours, bool out_of_order) {
    ScratchDir dir;
    const std::string path = dir.file(name + "_NGON.usd");
    const auto result = EXPORT::write_usda(path, name, parts, vertex_counts, face_counts, positions, faces, T, 3,
                                           normals, colours, out_of_order);
    // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function that
    // returns void. On failure the text is still read and returned, so the caller's comparison
    // reports as well.
    EXPECT_TRUE(result.written) << result.error;
    return read_file(path);
}

TEST(WriteUsdMaterial, PreviewSurfaceOfTheColour) {
    // The second argument is the material's path without its leading slash; the slash and the
    // shader name are added for the connection. The first three numbers become the diffuse colour
    // and the fourth the opacity.
    EXPECT_EQ(EXPORT::write_usd_material("m_0_material", "_materials/m_0_material", 1, 0, 0, 0.5),
              "\tdef Material \"m_0_material\"\n"
              "\t{\n"
              "\t\ttoken outputs:surface.connect = </_materials/m_0_material/Principled_BSDF.outputs:surface>\n"
              "\t\tdef Shader \"Principled_BSDF\"\n"
              "\t\t{\n"
              "\t\t\tuniform token info:id = \"UsdPreviewSurface\"\n"
              "\t\t\tfloat inputs:clearcoat = 0\n"
              "\t\t\tfloat inputs:clearcoatRoughness = 0.05\n"
              "\t\t\tfloat3 inputs:diffuseColor = (1, 0, 0)\n"
              "\t\t\tfloat inputs:ior = 1.0\n"
              "\t\t\tfloat inputs:metallic = 0\n"
              "\t\t\tfloat inputs:opacity = 0.5\n"
              "\t\t\tfloat inputs:roughness = 0.5\n"
              "\t\t\tfloat inputs:specular = 0.5\n"
              "\t\t\ttoken outputs:surface\n"
              "\t\t}\n"
              "\t}\n");
}

// A triangle mesh without parts: the whole-mesh form and the grey material.
// Colours without the out-of-order flag, and the flag without colours, keep it.
TEST(WriteUsda, WholeMesh) {
    const std::vector<double> positions{0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0};
    const std::vector<std::int32_t> faces{0, 1, 2, 2, 1, 3};
    // Points and indices keep their input order, and the two triangles give two counts of 3. The
    // default material is spelled out with its grey 0.75 and full opacity.
    const std::string expected = stage_header + "def Xform \"model\"\n{\n" + transform_lines +
                                 "\t\n"
                                 "\tdef Mesh \"model\"\n"
                                 "\t{\n"
                                 "\t\tuniform bool doubleSided = 0\n"
                                 "\t\tint[] faceVertexCounts = [3,3]\n"
                                 "\t\tint[] faceVertexIndices = [0,1,2,2,1,3]\n"
                                 "\t\trel material:binding = </_materials/material>\n"
                                 "\t\tpoint3f[] points = [(0,0,0),(1,0,0),(0,1,0),(1,1,0)]\n"
                                 "\t\tuniform token subdivisionScheme = \"none\"\n"
                                 "\t}\n"
                                 "}\n"
                                 "\n"
                                 "def \"_materials\"\n{\n" +
                                 EXPORT::write_usd_material("material", "_materials/material", 0.75, 0.75, 0.75, 1) +
                                 "}\n";
    // Four vertices with four channels each, so the colours are valid and only the missing flag
    // keeps them out of the output.
    const std::vector<double> colours(16, 0.5);
    EXPECT_EQ(write("model", no_names, no_counts, no_counts, positions, faces, 3, none, none, false), expected);
    EXPECT_EQ(write("model", no_names, no_counts, no_counts, positions, faces, 3, none, colours, false), expected);
    EXPECT_EQ(write("model", no_names, no_counts, no_counts, positions, faces, 3, none, none, true), expected);
}

// Two quad parts: part-local indices (the second counted from 0 again) and
// one normal per point.
TEST(WriteUsda, PerPartQuadsWithNormals) {
    // Vertices 0 to 3 belong to left and 4 to 7 to right, following the vertex counts {4, 4}; the
    // face counts {1, 1} give each part one quad.
    const std::vector<double> positions{0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 5, 0, 0, 6, 0, 0, 6, 1, 0, 5, 1, 0};
    std::vector<double> normals;
    for (int i = 0; i < 8; ++i) normals.insert(normals.end(), {0, 0, 1});
    const std::string text =
        write("m", {"left", "right"}, {4, 4}, {1, 1}, positions, {0, 1, 2, 3, 4, 5, 6, 7}, 4, normals, none, false);
    // Each part is an Xform around a Mesh of the same name, one level deeper than the mesh of the
    // whole-mesh form.
    EXPECT_TRUE(contains(text, "def Xform \"m\"\n{\n" + transform_lines +
                                   "\t\n"
                                   "\tdef Xform \"left\"\n"
                                   "\t{\n"
                                   "\t\tdef Mesh \"left\"\n"
                                   "\t\t{\n"
                                   "\t\t\tuniform bool doubleSided = 0\n"
                                   "\t\t\tint[] faceVertexCounts = [4]\n"
                                   "\t\t\tint[] faceVertexIndices = [0,1,2,3]\n"
                                   "\t\t\trel material:binding = </_materials/material>\n"
                                   "\t\t\tnormal3f[] normals = [(0,0,1),(0,0,1),(0,0,1),(0,0,1)](\n"
                                   "\t\t\t\tinterpolation = \"vertex\"\n"
                                   "\t\t\t)\n"
                                   "\t\t\tpoint3f[] points = [(0,0,0),(1,0,0),(1,1,0),(0,1,0)]\n"
                                   "\t\t\tuniform token subdivisionScheme = \"none\"\n"
                                   "\t\t}\n"
                                   "\t}\n"
                                   "\t\n"
                                   "\tdef Xform \"right\"\n"))
        << text;
    // The corners 4 to 7 less the 4 vertices of left give 0 to 3. That index line is the same as
    // in left, so the points from x = 5 are what tie this fragment to right.
    EXPECT_TRUE(contains(text,
                         "\t\t\tint[] faceVertexIndices = [0,1,2,3]\n\t\t\trel material:binding = "
                         "</_materials/material>\n\t\t\tnormal3f[] normals = [(0,0,1),(0,0,1),(0,0,1),(0,0,1)](\n"
                         "\t\t\t\tinterpolation = \"vertex\"\n\t\t\t)\n\t\t\tpoint3f[] points = "
                         "[(5,0,0),(6,0,0),(6,1,0),(5,1,0)]\n"))
        << text;
    // Both parts bind the one shared material, and a blank line separates the outer prim from the
    // materials.
    EXPECT_TRUE(contains(text, "\t}\n}\n\ndef \"_materials\"\n{\n\tdef Material \"material\"\n")) << text;
}

// Per colour without parts: groups by the colour of each face's first vertex;
// a mixed face's other vertices join its group, renumbered in ascending order.
TEST(WriteUsda, PerColourWholeMesh) {
    // Vertices 0..4; colours red-half-alpha for 0, 1, 4 and blue for 2, 3.
    const std::vector<double> positions{0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 2, 2, 0};
    // Alpha is part of the colour: red's 0.5 must reach the opacity of its material.
    const std::vector<double> red{1, 0, 0, 0.5}, blue{0, 0, 1, 1};
    std::vector<double> colours;
    for (const auto* c : {&red, &red, &blue, &blue, &red}) colours.insert(colours.end(), c->begin(), c->end());
    // Faces: (4,1,2) red, (2,3,0) blue, (0,1,3) red.
    const std::string text =
        write("model", no_names, no_counts, no_counts, positions, {4, 1, 2, 2, 3, 0, 0, 1, 3}, 3, none, colours, true);
    // Group 0 takes the first and third faces in input order. Together they use all five vertices,
    // so the indices stay 4,1,2,0,1,3. Group 1 has the face (2,3,0), whose vertices in ascending
    // order are 0, 2, 3; these become 0, 1, 2, and the face is written as 1,2,0. Vertices 0, 2 and
    // 3 therefore appear in both meshes. This form has no transform lines and no blank line before
    // the materials.
    const std::string expected =
        stage_header +
        "def Xform \"model\"\n"
        "{\n"
        "\tdef Xform \"model_0\"\n"
        "\t{\n"
        "\t\tdef Mesh \"model_0\"\n"
        "\t\t{\n"
        "\t\t\tuniform bool doubleSided = 0\n"
        "\t\t\tint[] faceVertexCounts = [3,3]\n"
        "\t\t\tint[] faceVertexIndices = [4,1,2,0,1,3]\n"
        "\t\t\trel material:binding = </_materials/model_0_material>\n"
        "\t\t\tpoint3f[] points = [(0,0,0),(1,0,0),(1,1,0),(0,1,0),(2,2,0)]\n"
        "\t\t\tuniform token subdivisionScheme = \"none\"\n"
        "\t\t}\n"
        "\t}\n"
        "\tdef Xform \"model_1\"\n"
        "\t{\n"
        "\t\tdef Mesh \"model_1\"\n"
        "\t\t{\n"
        "\t\t\tuniform bool doubleSided = 0\n"
        "\t\t\tint[] faceVertexCounts = [3]\n"
        "\t\t\tint[] faceVertexIndices = [1,2,0]\n"
        "\t\t\trel material:binding = </_materials/model_1_material>\n"
        "\t\t\tpoint3f[] points = [(0,0,0),(1,1,0),(0,1,0)]\n"
        "\t\t\tuniform token subdivisionScheme = \"none\"\n"
        "\t\t}\n"
        "\t}\n"
        "}\n"
        "def \"_materials\"\n{\n" +
        EXPORT::write_usd_material("model_0_material", "_materials/model_0_material", 1, 0, 0, 0.5) +
        EXPORT::write_usd_material("model_1_material", "_materials/model_1_material", 0, 0, 1, 1) + "}\n";
    EXPECT_EQ(text, expected);
}

// Per colour with two parts: the outer prim, the part indent, and a colour
// that no face starts with makes no prim and no material.
TEST(WriteUsda, PerColourParts) {
    const std::vector<double> positions{0, 0, 0, 1, 0, 0, 0, 1, 0, 5, 0, 0, 6, 0, 0, 5, 1, 0};
    // Part a: one face of vertices 0,1,2 coloured red, green, green: one group (0).
    // Part b: one face (3,4,5), all blue.
    const std::vector<double> colours{1, 0, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1};
    const std::string text =
        write("m", {"a", "b"}, {3, 3}, {1, 1}, positions, {0, 1, 2, 3, 4, 5}, 3, none, colours, true);
    // The nesting is outer prim, part, colour group, mesh, so the mesh body is indented one tab
    // more than in the per-colour form without parts.
    EXPECT_TRUE(contains(text, "def Xform \"m\"\n{\n" + transform_lines +
                                   "\t\n"
                                   "\tdef Xform \"a\"\n"
                                   "\t{\n"
                                   "\t\tdef Xform \"a_0\"\n"
                                   "\t\t{\n"
                                   "\t\t\tdef Mesh \"a_0\"\n"
                                   "\t\t\t{\n"
                                   "\t\t\t\tuniform bool doubleSided = 0\n"))
        << text;
    // Part b numbers its groups from 0 again, and the line holding a single tab is repeated before
    // it.
    EXPECT_TRUE(contains(text, "\t\t}\n\t}\n\t\n\tdef Xform \"b\"\n\t{\n\t\tdef Xform \"b_0\"\n")) << text;
    // The corners 3, 4, 5 become 0, 1, 2 here, and the points are those of b alone.
    EXPECT_TRUE(contains(text,
                         "\t\t\t\tint[] faceVertexIndices = [0,1,2]\n"
                         "\t\t\t\trel material:binding = </_materials/b_0_material>\n"
                         "\t\t\t\tpoint3f[] points = [(5,0,0),(6,0,0),(5,1,0)]\n"))
        << text;
    // Material names carry the part name before the group number, which keeps a_0 and b_0 apart in
    // the one shared materials scope.
    EXPECT_TRUE(contains(text, "\t\t}\n\t}\n}\n\ndef \"_materials\"\n{\n\tdef Material \"a_0_material\"\n")) << text;
    EXPECT_TRUE(contains(text, "\tdef Material \"b_0_material\"\n")) << text;
    // The search covers the whole text, so it rules out a prim, a binding and a material at once.
    EXPECT_FALSE(contains(text, "a_1")) << text;
}

// Count-prefixed faces split by colour are count-prefixed again per group.
TEST(WriteUsda, PerColourPolygons) {
    // Vertex 4 alone is green. The face list passed below reads as 2 faces, their counts 4 and 3,
    // then the corners 0 1 2 3 and 4 1 2.
    const std::vector<double> positions{0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 2, 0, 0};
    const std::vector<double> colours{1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 0, 1, 0, 1};
    const std::string text =
        write("p", no_names, no_counts, no_counts, positions, {2, 4, 3, 0, 1, 2, 3, 4, 1, 2}, 0, none, colours, true);
    // The counts and corners of a group go to separate arrays, so neither the number of faces nor
    // the counts show up among the indices.
    EXPECT_TRUE(contains(text, "\t\t\tint[] faceVertexCounts = [4]\n\t\t\tint[] faceVertexIndices = [0,1,2,3]\n"))
        << text;
    // The face (4,1,2) starts at the green vertex, so it forms group 1 although vertices 1 and 2
    // are red. Its vertices in ascending order, 1, 2, 4, become 0, 1, 2, and the face reads 2,0,1.
    EXPECT_TRUE(contains(text,
                         "\t\t\tint[] faceVertexCounts = [3]\n\t\t\tint[] faceVertexIndices = [2,0,1]\n"
                         "\t\t\trel material:binding = </_materials/p_1_material>\n"
                         "\t\t\tpoint3f[] points = [(1,0,0),(1,1,0),(2,0,0)]\n"))
        << text;
}

// Names become identifiers, in the prims and in the material paths alike.
TEST(WriteUsda, NamesBecomeIdentifiers) {
    const std::vector<double> positions{0, 0, 0, 1, 0, 0, 0, 1, 0};
    const std::vector<double> colours{1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1};
    // The ampersand, the quote and the hyphen each become one underscore, so the first two give
    // the double one. The raw name is also used in the file name, so the file system has to accept
    // it.
    const std::string whole =
        write("a&\"b-1", no_names, no_counts, no_counts, positions, {0, 1, 2}, 3, none, colours, true);
    EXPECT_TRUE(contains(whole, "def Xform \"a__b_1\"\n")) << whole;
    // The group number follows the converted name. The binding checked next must spell the path
    // just as the material's definition does, or it would point at nothing.
    EXPECT_TRUE(contains(whole, "def Mesh \"a__b_1_0\"\n")) << whole;
    EXPECT_TRUE(contains(whole, "rel material:binding = </_materials/a__b_1_0_material>\n")) << whole;
    EXPECT_TRUE(contains(whole,
                         "\tdef Material \"a__b_1_0_material\"\n\t{\n\t\ttoken outputs:surface.connect = "
                         "</_materials/a__b_1_0_material/Principled_BSDF.outputs:surface>\n"))
        << whole;
    // An identifier cannot begin with a digit, so the first name gets a leading underscore besides
    // the one that replaces its space. An empty name becomes a single underscore. That second part
    // has no vertices and no faces, and its prims are still written.
    const std::string parts = write("m", {"1st part", ""}, {3, 0}, {1, 0}, positions, {0, 1, 2}, 3, none, none, false);
    EXPECT_TRUE(contains(parts, "\tdef Xform \"_1st_part\"\n\t{\n\t\tdef Mesh \"_1st_part\"\n")) << parts;
    EXPECT_TRUE(contains(parts, "\tdef Xform \"_\"\n\t{\n\t\tdef Mesh \"_\"\n")) << parts;
}

}  // namespace
