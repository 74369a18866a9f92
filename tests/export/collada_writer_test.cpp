/*
 * Checks the COLLADA text that write_dae produces by writing small meshes into scratch
 * directories, reading the files back and comparing them in whole or in part. The source element
 * is tested first on its own, and the whole-document test then uses write_collada_source to build
 * part of its expected text. The remaining cases vary one thing at a time: normals and colours,
 * several parts, empty input, escaping, and colour numbers that do not fit. Arguments a case does
 * not need are passed as the shared empty vectors.
 */
#include "export/collada_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "export_test_support.h"

namespace {

using EXPORT_TEST::read_file;
using TESTSUPPORT::ScratchDir;

// Named empties for the optional arguments of write_dae. With no names and no counts the mesh is
// written as a single geometry named after the file; an empty normal or colour array leaves out
// that source.
const std::vector<std::string> no_names;
const std::vector<std::int32_t> no_counts;
const std::vector<double> none;

const std::vector<double> triangle_positions{0, 0, 0, 1, 0, 0, 0, 1, 0};

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(WriteColladaSource, FormatsTheRangeWithItsAccessor) {
    // The range starts at index 1 and takes six values, so the 9 at either end must not appear.
    // Six values with stride 3 give an accessor count of 2. Numbers carry six significant digits,
    // which turns 1234567 into 1.23457e+06 but leaves 100000 as it is.
    const std::vector<double> values{9, 1, 0.5, 2, 1234567, 100000, 3, 9};
    EXPECT_EQ(EXPORT::write_collada_source("E1P", "E1P", 1, 6, values, 3, {"X", "Y", "Z"}),
              "\t\t\t\t<source id=\"E1P\" name=\"E1P\">\n"
              "\t\t\t\t\t<float_array id=\"E1PA\" count=\"6\">1 0.5 2 1.23457e+06 100000 3</float_array>\n"
              "\t\t\t\t\t<technique_common>\n"
              "\t\t\t\t\t\t<accessor count=\"2\" source=\"#E1PA\" stride=\"3\">\n"
              "\t\t\t\t\t\t\t<param name=\"X\" type=\"float\"/>\n"
              "\t\t\t\t\t\t\t<param name=\"Y\" type=\"float\"/>\n"
              "\t\t\t\t\t\t\t<param name=\"Z\" type=\"float\"/>\n"
              "\t\t\t\t\t\t</accessor>\n"
              "\t\t\t\t\t</technique_common>\n"
              "\t\t\t\t</source>\n");
}

// The whole document of one triangle without normals and colours.
TEST(WriteDae, SingleGeometryNamedAfterTheStem) {
    ScratchDir dir;
    // The subdirectory shows that only the stem of the path becomes the geometry and node name:
    // out/model.dae gives "model".
    std::filesystem::create_directory(dir.file("out"));
    const std::string path = dir.file("out/model.dae");
    ASSERT_TRUE(EXPORT::write_dae(path, no_names, no_counts, no_counts, triangle_positions, {0, 1, 2}, none, none, {}));
    // Compares the whole file, so any change in order, indentation or ids shows up here. The ids
    // are the bare P and V, without the E0 prefix that parts get.
    EXPECT_EQ(read_file(path),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" version=\"1.4.1\">\n"
              "\t<asset>\n"
              "\t\t<contributor>\n"
              "\t\t\t<author>KETH-User</author>\n"
              "\t\t\t<authoring_tool>KETH:V0|64-bit|Mac-OSX|0.2.5</authoring_tool>\n"
              "\t\t</contributor>\n"
              "\t\t<unit name=\"meter\" meter=\"1\"/>\n"
              "\t\t<up_axis>Y_UP</up_axis>\n"
              "\t</asset>\n"
              "\t<library_geometries>\n"
              "\t\t<geometry id=\"model\" name=\"model\">\n"
              "\t\t\t<mesh>\n" +
                  EXPORT::write_collada_source("P", "P", 0, 9, triangle_positions, 3, {"X", "Y", "Z"}) +
                  "\t\t\t\t<vertices id=\"V\">\n"
                  "\t\t\t\t\t<input semantic=\"POSITION\" source=\"#P\"/>\n"
                  "\t\t\t\t</vertices>\n"
                  "\t\t\t\t<triangles count=\"1\">\n"
                  "\t\t\t\t\t<input offset=\"0\" semantic=\"VERTEX\" source=\"#V\"/>\n"
                  "\t\t\t\t\t<p>0 1 2</p>\n"
                  "\t\t\t\t</triangles>\n"
                  "\t\t\t</mesh>\n"
                  "\t\t</geometry>\n"
                  "\t</library_geometries>\n"
                  "\t<library_visual_scenes>\n"
                  "\t\t<visual_scene id=\"Scene\" name=\"Scene\">\n"
                  "\t\t\t<node id=\"node\" name=\"model\">\n"
                  "\t\t\t\t<instance_geometry url=\"#model\"/>\n"
                  "\t\t\t</node>\n"
                  "\t\t</visual_scene>\n"
                  "\t</library_visual_scenes>\n"
                  "\t<scene>\n"
                  "\t\t<instance_visual_scene url=\"#Scene\"/>\n"
                  "\t</scene>\n"
                  "</COLLADA>\n");
}

// The four corner layouts by normals and colours.
TEST(WriteDae, CornerLayouts) {
    // `inputs` holds the extra input elements in the order of their offsets, and `p` the index
    // list that must follow them.
    struct Case {
        bool normals;
        bool colours;
        std::vector<std::string> inputs;
        const char* p;
    };
    // Each corner writes its vertex, then its normal, then its colour number, as far as they are
    // present. A normal shares the vertex index. With both, corner 0 gives 0 0 1, corner 1 gives 1
    // 1 0 and corner 2 gives 2 2 1. Colour has offset 1 without normals and 2 with them.
    const Case cases[] = {
        {false, false, {}, "<p>0 1 2</p>"},
        {true, false, {"<input offset=\"1\" semantic=\"NORMAL\" source=\"#N\"/>"}, "<p>0 0 1 1 2 2</p>"},
        {false, true, {"<input offset=\"1\" semantic=\"COLOR\" source=\"#C\"/>"}, "<p>0 1 1 0 2 1</p>"},
        {true,
         true,
         {"<input offset=\"1\" semantic=\"NORMAL\" source=\"#N\"/>",
          "<input offset=\"2\" semantic=\"COLOR\" source=\"#C\"/>"},
         "<p>0 0 1 1 1 0 2 2 1</p>"},
    };
    const std::vector<double> normals{0, 0, 1, 0, 0, 1, 0, 0, 1};
    // Eight values are two colours of four components. The numbers below pick the second, the
    // first and again the second for the three corners.
    const std::vector<double> distinct{1, 0, 0, 1, 0, 0, 1, 1};
    const std::vector<std::int32_t> numbers{1, 0, 1};
    for (const Case& c : cases) {
        ScratchDir dir;
        const std::string path = dir.file("m.dae");
        ASSERT_TRUE(EXPORT::write_dae(path, no_names, no_counts, no_counts, triangle_positions, {0, 1, 2},
                                      c.normals ? normals : none, c.colours ? distinct : none,
                                      c.colours ? numbers : std::vector<std::int32_t>{}));
        const std::string text = read_file(path);
        // The pieces are joined into one string so that the check also proves that the inputs
        // stand next to each other in this order, directly before the index list.
        std::string expected = "\t\t\t\t\t<input offset=\"0\" semantic=\"VERTEX\" source=\"#V\"/>\n";
        for (const std::string& input : c.inputs) {
            expected += "\t\t\t\t\t" + input + "\n";
        }
        expected += std::string("\t\t\t\t\t") + c.p + "\n";
        EXPECT_TRUE(contains(text, expected)) << c.normals << c.colours << "\n" << text;
        // Comparing with the flag also tests the opposite case: a source for normals or colours
        // must be absent when none were passed.
        EXPECT_EQ(contains(text, "<source id=\"N\" name=\"N\">"), c.normals);
        EXPECT_EQ(contains(text, "<float_array id=\"CA\" count=\"8\">1 0 0 1 0 0 1 1</float_array>"), c.colours);
    }
}

// Two parts named left and right: own sources and vertices, indices counted
// from 0 again, the whole colour table in each, one node per part.
TEST(WriteDae, PartsLeftAndRight) {
    ScratchDir dir;
    const std::string path = dir.file("two.dae");
    // Both parts share one flat array: the first three vertices belong to left, the other three to
    // right, and the triangle of right refers to them as 3, 4 and 5.
    const std::vector<double> positions{0, 0, 0, 1, 0, 0, 0, 1, 0, 5, 0, 0, 6, 0, 0, 5, 1, 0};
    const std::vector<double> distinct{1, 0, 0, 1, 0, 0, 1, 1};
    ASSERT_TRUE(EXPORT::write_dae(path, {"left", "right"}, {3, 3}, {1, 1}, positions, {0, 1, 2, 3, 4, 5}, none,
                                  distinct, {0, 0, 0, 1, 1, 1}));
    const std::string text = read_file(path);
    EXPECT_TRUE(contains(text, "\t\t<geometry id=\"left\" name=\"left\">\n"));
    EXPECT_TRUE(contains(text, "\t\t<geometry id=\"right\" name=\"right\">\n"));
    EXPECT_TRUE(contains(text, "<float_array id=\"E0PA\" count=\"9\">0 0 0 1 0 0 0 1 0</float_array>"));
    EXPECT_TRUE(contains(text, "<float_array id=\"E1PA\" count=\"9\">5 0 0 6 0 0 5 1 0</float_array>"));
    // Colour numbers are not shifted from part to part, so each part needs the full table for its
    // numbers to stay valid.
    EXPECT_TRUE(contains(text, "<float_array id=\"E0CA\" count=\"8\">1 0 0 1 0 0 1 1</float_array>"));
    EXPECT_TRUE(contains(text, "<float_array id=\"E1CA\" count=\"8\">1 0 0 1 0 0 1 1</float_array>"));
    EXPECT_TRUE(contains(text, "<vertices id=\"E0V\">\n\t\t\t\t\t<input semantic=\"POSITION\" source=\"#E0P\"/>"));
    EXPECT_TRUE(contains(text, "<vertices id=\"E1V\">\n\t\t\t\t\t<input semantic=\"POSITION\" source=\"#E1P\"/>"));
    EXPECT_TRUE(contains(text, "\t\t\t\t\t<p>0 0 1 0 2 0</p>\n"));
    // Vertices 3, 4 and 5 become 0, 1 and 2 after taking off the three vertices of left, and each
    // is followed by the unshifted colour number 1.
    EXPECT_TRUE(contains(text, "\t\t\t\t\t<p>0 1 1 1 2 1</p>\n"));
    // The outer node takes the stem of the file. Each inner node has an E id of its own, while its
    // url refers to the geometry by the part's name.
    EXPECT_TRUE(contains(text,
                         "\t\t\t<node id=\"node\" name=\"two\">\n"
                         "\t\t\t\t<node id=\"E0\" name=\"left\"><instance_geometry url=\"#left\"/></node>\n"
                         "\t\t\t\t<node id=\"E1\" name=\"right\"><instance_geometry url=\"#right\"/></node>\n"
                         "\t\t\t</node>\n"))
        << text;
}

TEST(WriteDae, EmptyMeshAndNumberText) {
    ScratchDir dir;
    const std::string empty = dir.file("e.dae");
    // An empty mesh is not an error: the file is written with its elements in place, counts of 0
    // and empty lists.
    ASSERT_TRUE(EXPORT::write_dae(empty, no_names, no_counts, no_counts, none, {}, none, none, {}));
    const std::string text = read_file(empty);
    EXPECT_TRUE(contains(text, "<float_array id=\"PA\" count=\"0\"></float_array>"));
    EXPECT_TRUE(contains(text, "<accessor count=\"0\" source=\"#PA\" stride=\"3\">"));
    EXPECT_TRUE(contains(text, "<triangles count=\"0\">"));
    EXPECT_TRUE(contains(text, "\t\t\t\t\t<p></p>\n"));

    // One vertex without triangles is enough to see how positions are printed: 1000000 needs seven
    // digits and switches to 1e+06.
    const std::string big = dir.file("b.dae");
    ASSERT_TRUE(
        EXPORT::write_dae(big, no_names, no_counts, no_counts, {100000, 1000000, 1234567.5}, {}, none, none, {}));
    EXPECT_TRUE(contains(read_file(big), ">100000 1e+06 1.23457e+06</float_array>"));
}

TEST(WriteDae, NamesAreEscapedInAttributes) {
    ScratchDir dir;
    // The stem runs up to the last dot, so the name is a&"b-1, and both special characters must be
    // escaped inside the quoted attribute.
    const std::string path = dir.file("a&\"b-1.dae");
    ASSERT_TRUE(EXPORT::write_dae(path, {"<x>"}, {3}, {1}, triangle_positions, {0, 1, 2}, none, none, {}));
    const std::string text = read_file(path);
    EXPECT_TRUE(contains(text, "<node id=\"node\" name=\"a&amp;&quot;b-1\">"));
    EXPECT_TRUE(contains(text, "<geometry id=\"&lt;x&gt;\" name=\"&lt;x&gt;\">"));
    // The url must be escaped in the same way as the id, or the reference would no longer match
    // the geometry.
    EXPECT_TRUE(contains(text, "<instance_geometry url=\"#&lt;x&gt;\"/>"));
}

TEST(WriteDae, InconsistentColourNumbersAreRefused) {
    const std::vector<double> distinct{1, 0, 0, 1};
    // The table holds one colour, so 0 is the only valid number, and the triangle needs three of
    // them. The lists are too short, past the end of the table, negative, and missing although
    // colours were passed.
    const std::vector<std::vector<std::int32_t>> bad_numbers{{0, 0}, {0, 0, 1}, {0, -1, 0}, {}};
    for (const auto& numbers : bad_numbers) {
        ScratchDir dir;
        const std::string path = dir.file("m.dae");
        testing::internal::CaptureStdout();
        const auto result = EXPORT::write_dae(path, no_names, no_counts, no_counts, triangle_positions, {0, 1, 2}, none,
                                              distinct, numbers);
        // The capture ends before the checks so that their own failure messages are not swallowed.
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_FALSE(result.written) << numbers.size();
        // A refusal must leave no file behind, not even an empty one.
        EXPECT_FALSE(EXPORT_TEST::file_exists(path));
        EXPECT_TRUE(contains(printed, "Inconsistent Mesh Arrays, File Not Written"));
    }
}

}  // namespace
