/*
 * Checks the XML text that the 3MF model and AMF writers produce for tiny meshes. Files are
 * written to a scratch directory, read back whole, and either compared in full or searched for
 * fragments with contains. The two formats carry colour differently: 3MF takes a table of distinct
 * colours plus one table index per vertex and writes hex bytes, while AMF takes four values per
 * vertex and writes them as fractions. Further tests cover refused colour input and the escaping
 * of file names.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "export/amf_writer.h"
#include "export/threemf_writer.h"
#include "export_test_support.h"

namespace {

using EXPORT_TEST::read_file;
using TESTSUPPORT::ScratchDir;

// Stands for no colours: an empty colour table for 3MF, an empty per-vertex list for AMF.
const std::vector<double> none;

// Two triangles over four vertices: (0,1,2) and (0,2,3).
const std::vector<double> square_positions{0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
const std::vector<std::int32_t> square_triangles{0, 1, 2, 0, 2, 3};

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Each channel is scaled by 255, truncated and written as two hex digits. 0.0627 gives 15.99 and
// so 0F, and 0.25 gives 63.75 and so 3F; rounding would give 10 and 40. Values outside 0 to 1 stop
// at 00 or FF, and NaN becomes 00.
TEST(ThreemfColourText, ChannelsTruncateAndClamp) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double r, g, b, a;
        const char* text;
    };
    const Case cases[] = {
        {1, 0.5, 0, 1, "FF7F00FF"},
        {0.999, 0.0627, 0.0039, 0.25, "FE0F003F"},
        {1.5, -0.2, nan, 300, "FF0000FF"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EXPORT::threemf_colour_text(c.r, c.g, c.b, c.a), c.text);
    }
}

TEST(Write3mfModel, PlainDocument) {
    ScratchDir dir;
    // The path needs a directory part to show that the name metadata holds only model.3mf.
    std::filesystem::create_directory(dir.file("out"));
    const std::string path = dir.file("out/model.3mf");
    ASSERT_TRUE(EXPORT::write_3mf_model(path, {0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, 2}, none, {}));
    // Without colours there is no colour group and the triangle has no pid. The build item refers
    // to the object through its id 0.
    EXPECT_EQ(read_file(path),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<model unit=\"meter\" xml:lang=\"en-US\" "
              "xmlns=\"http://schemas.microsoft.com/3dmanufacturing/core/2015/02\" "
              "xmlns:m=\"http://schemas.microsoft.com/3dmanufacturing/material/2015/02\">\n"
              "\t<metadata name=\"name\">model.3mf</metadata>\n"
              "\t<metadata type=\"producer\">KETH:V0|64-bit|Mac-OSX|0.2.5</metadata>\n"
              "\t<resources>\n"
              "\t\t<object id=\"0\" type=\"model\">\n"
              "\t\t\t<mesh>\n"
              "\t\t\t\t<vertices>\n"
              "\t\t\t\t\t<vertex x=\"0\" y=\"0\" z=\"0\"/>\n"
              "\t\t\t\t\t<vertex x=\"1\" y=\"0\" z=\"0\"/>\n"
              "\t\t\t\t\t<vertex x=\"0\" y=\"1\" z=\"0\"/>\n"
              "\t\t\t\t</vertices>\n"
              "\t\t\t\t<triangles>\n"
              "\t\t\t\t\t<triangle v1=\"0\" v2=\"1\" v3=\"2\"/>\n"
              "\t\t\t\t</triangles>\n"
              "\t\t\t</mesh>\n"
              "\t\t</object>\n"
              "\t</resources>\n"
              "\t<build>\n"
              "\t\t<item objectid=\"0\"/>\n"
              "\t</build>\n"
              "</model>\n");
}

// The colour attributes are chosen once for the whole document.
TEST(Write3mfModel, ColourAttributes) {
    // distinct holds four channels per colour; numbers holds one index into it for each of the
    // four vertices. first and second are the expected closing parts of the two triangle lines.
    struct Case {
        const char* what;
        std::vector<double> distinct;
        std::vector<std::int32_t> numbers;
        const char* first;
        const char* second;
    };
    const std::vector<double> two{1, 0.5, 0, 1, 0, 0, 1, 1};
    // One p1 suffices while no triangle mixes colours. In the last case vertex 3 has colour 1, so
    // triangle (0,2,3) uses 0, 0, 1, and then the uniform triangle (0,1,2) is also written with
    // p1, p2 and p3.
    const Case cases[] = {
        {"one colour",
         {1, 0.5, 0, 1},
         {0, 0, 0, 0},
         "v1=\"0\" v2=\"1\" v3=\"2\" pid=\"1\" p1=\"0\"/>",
         "v1=\"0\" v2=\"2\" v3=\"3\" pid=\"1\" p1=\"0\"/>"},
        {"one colour per triangle",
         two,
         {1, 1, 1, 1},
         "v3=\"2\" pid=\"1\" p1=\"1\"/>",
         "v3=\"3\" pid=\"1\" p1=\"1\"/>"},
        {"one mixed triangle",
         two,
         {0, 0, 0, 1},
         "v3=\"2\" pid=\"1\" p1=\"0\" p2=\"0\" p3=\"0\"/>",
         "v3=\"3\" pid=\"1\" p1=\"0\" p2=\"0\" p3=\"1\"/>"},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        const std::string path = dir.file("c.3mf");
        ASSERT_TRUE(EXPORT::write_3mf_model(path, square_positions, square_triangles, c.distinct, c.numbers));
        const std::string text = read_file(path);
        // The fragments end with the tag's close and a newline, so a line that goes on with p2 and
        // p3 cannot match one that expects only p1.
        EXPECT_TRUE(contains(text, std::string(c.first) + "\n")) << c.what << "\n" << text;
        EXPECT_TRUE(contains(text, std::string(c.second) + "\n")) << c.what << "\n" << text;
        // The group has id 1, apart from the object's 0, and comes first in the resources, ahead
        // of the triangles that refer to it.
        EXPECT_TRUE(
            contains(text, "\t<resources>\n\t\t<m:colorgroup id=\"1\">\n\t\t\t<m:color color=\"#FF7F00FF\"/>\n"))
            << c.what;
    }
}

TEST(Write3mfModel, InconsistentColoursAreRefused) {
    struct Case {
        std::vector<double> distinct;
        std::vector<std::int32_t> numbers;
    };
    // The mesh has four vertices. In turn: three indices are too few, index 1 is past a table of
    // one colour, three channels are not a whole colour, and indices are given with an empty
    // table.
    const Case cases[] = {
        {{1, 0, 0, 1}, {0, 0, 0}},
        {{1, 0, 0, 1}, {0, 0, 0, 1}},
        {{1, 0, 0}, {0, 0, 0, 0}},
        {{}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        const std::string path = dir.file("c.3mf");
        // Capture starts and ends within each pass, since only one stdout capture can be active at
        // a time.
        testing::internal::CaptureStdout();
        const auto result = EXPORT::write_3mf_model(path, square_positions, square_triangles, c.distinct, c.numbers);
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_FALSE(result.written);
        // A refusal leaves no file behind, not even an empty one.
        EXPECT_FALSE(EXPORT_TEST::file_exists(path));
        EXPECT_TRUE(contains(printed, "Inconsistent Mesh Arrays, File Not Written"));
    }
}

TEST(WriteAmf, DocumentWithColours) {
    ScratchDir dir;
    const std::string path = dir.file("v.amf");
    // Twelve colour values serve three vertices. They are written unscaled beside the coordinates,
    // so the alpha 0.5 stays 0.5; the coordinate 1e6 comes out in the exponent form 1e+06.
    ASSERT_TRUE(
        EXPORT::write_amf(path, {1, 2, 3, 0.5, 0, 0, 0, 1e6, 0}, {0, 1, 2}, {1, 0, 0, 1, 0, 1, 0, 1, 0, 0, 1, 0.5}));
    EXPECT_EQ(read_file(path),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<amf unit=\"meter\" version=\"1.1\">\n"
              "\t<metadata name=\"name\">v.amf</metadata>\n"
              "\t<metadata type=\"producer\">KETH:V0|64-bit|Mac-OSX|0.2.5</metadata>\n"
              "\t<object id=\"0\">\n"
              "\t\t<mesh>\n"
              "\t\t\t<vertices>\n"
              "\t\t\t\t<vertex><coordinates><x>1</x><y>2</y><z>3</z></coordinates>"
              "<color><r>1</r><g>0</g><b>0</b><a>1</a></color></vertex>\n"
              "\t\t\t\t<vertex><coordinates><x>0.5</x><y>0</y><z>0</z></coordinates>"
              "<color><r>0</r><g>1</g><b>0</b><a>1</a></color></vertex>\n"
              "\t\t\t\t<vertex><coordinates><x>0</x><y>1e+06</y><z>0</z></coordinates>"
              "<color><r>0</r><g>0</g><b>1</b><a>0.5</a></color></vertex>\n"
              "\t\t\t</vertices>\n"
              "\t\t\t<volume>\n"
              "\t\t\t\t<triangle><v1>0</v1><v2>1</v2><v3>2</v3></triangle>\n"
              "\t\t\t</volume>\n"
              "\t\t</mesh>\n"
              "\t</object>\n"
              "</amf>\n");
}

TEST(WriteAmf, WithoutColoursVerticesHaveNoColorElement) {
    ScratchDir dir;
    const std::string path = dir.file("v.amf");
    ASSERT_TRUE(EXPORT::write_amf(path, square_positions, square_triangles, none));
    const std::string text = read_file(path);
    // The coordinates must be followed directly by the vertex's closing tag.
    EXPECT_TRUE(contains(text, "\t\t\t\t<vertex><coordinates><x>1</x><y>1</y><z>0</z></coordinates></vertex>\n"));
    EXPECT_FALSE(contains(text, "<color>"));
}

// File names reach the name metadata escaped.
TEST(PrintFormats, FileNamesAreEscaped) {
    ScratchDir dir;
    // Uses the five characters that have predefined XML entities. The ampersand that starts an
    // entity must not be escaped a second time, so the quote becomes one entity. This is also a
    // real file name, so the file system has to accept these characters.
    const std::string amf = dir.file("a&\"b'<1>.amf");
    const std::string model = dir.file("a&\"b'<1>.3mf");
    ASSERT_TRUE(EXPORT::write_amf(amf, square_positions, square_triangles, none));
    ASSERT_TRUE(EXPORT::write_3mf_model(model, square_positions, square_triangles, none, {}));
    EXPECT_TRUE(contains(read_file(amf), "<metadata name=\"name\">a&amp;&quot;b&apos;&lt;1&gt;.amf</metadata>"));
    EXPECT_TRUE(contains(read_file(model), "<metadata name=\"name\">a&amp;&quot;b&apos;&lt;1&gt;.3mf</metadata>"));
}

}  // namespace
