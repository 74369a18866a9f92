// The viewer page: its data block, chunking, forms of every array, decoder
// texts, title and the file itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../export_test_support.h"
#include "export/webgl/page_writer.h"
#include "export/webgl/viewer_texts.h"

namespace {

using TESTSUPPORT::ScratchDir;

// Builds small meshes, turns them into viewer pages with webgl_page_text or write_webgl_page, and
// compares pieces of the resulting text. The helpers cut out the data block and the bound of the
// draw loop, so a test can check the encoded arrays and the number of chunks without repeating the
// fixed scripts. Further tests cover the order of those scripts, the limits at which an array
// changes its form, title escaping, and the meshes for which no file is written.
struct PageMesh {
    std::vector<double> vertices;
    std::vector<std::int32_t> indices;
    std::vector<double> normals;
    // Four numbers per colour: red, green, blue and alpha. The default is one opaque grey, so a
    // colour map of zeros fits it.
    std::vector<double> palette = {0.75, 0.75, 0.75, 1};
    // One palette entry number per vertex, not per triangle.
    std::vector<std::int32_t> colour_map;
};

// A strip of n vertices and n - 2 triangles (i, i+1, i+2), alternately wound.
PageMesh strip(std::size_t n) {
    PageMesh m;
    for (std::size_t i = 0; i < n; ++i) {
        // The growing x keeps the vertices distinct, while y alternates between 0 and 1 to give
        // the strip its width.
        m.vertices.insert(m.vertices.end(), {0.001 * double(i), double(i % 2), 0.0});
        m.normals.insert(m.normals.end(), {0.0, 0.0, 1.0});
        m.colour_map.push_back(0);
    }
    // Written as i + 2 < n because n - 2 would wrap round to a huge unsigned number for n below 2.
    for (std::size_t i = 0; i + 2 < n; ++i) {
        const auto a = static_cast<std::int32_t>(i);
        if (i % 2 == 0) {
            m.indices.insert(m.indices.end(), {a, a + 1, a + 2});
        } else {
            // Odd triangles swap their first two vertices so that the whole strip winds the same
            // way: (0,1,2) is followed by (2,1,3).
            m.indices.insert(m.indices.end(), {a + 1, a, a + 2});
        }
    }
    return m;
}

std::string page(const PageMesh& m, bool compress, const std::string& title = "t.keth") {
    return EXPORT::webgl_page_text(title, m.vertices, m.indices, m.normals, m.palette, m.colour_map, compress);
}

// Gives an empty string when the data or the loader script is not found, so a comparison with a
// written-out block fails instead of reading at a wrong place.
std::string data_block(const std::string& text) {
    const std::size_t from = text.find("const E_DEC=[");
    const std::size_t to = text.find(std::string(EXPORT::viewer_loader_script), from);
    // Up to the bracket that the loader's "];" puts after the last list.
    return from == std::string::npos || to == std::string::npos ? "" : text.substr(from, to + 1 - from);
}

// Takes the first loop with this head. UPCD in viewer_script_events has one as well, running to
// m.length, so the result is the chunk count only while the draw script comes earlier in the page.
std::string draw_bound(const std::string& text) {
    const std::string head = "for(s=0;s<";
    const std::size_t at = text.find(head);
    const std::size_t end = text.find(";s++)", at);
    return at == std::string::npos ? "" : text.substr(at + head.size(), end - at - head.size());
}

// Shared by several tests and therefore const; a test that needs a variation passes its own lists
// in place of these members.
const PageMesh grey_triangle = [] {
    PageMesh m;
    m.vertices = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    m.indices = {0, 1, 2};
    m.normals = {0, 0, 1, 0, 0, 1, 0, 0, 1};
    m.colour_map = {0, 0, 0};
    return m;
}();

TEST(WebglPage, PlainTriangleDataBlock) {
    const std::string text = page(grey_triangle, false);
    // E_DEC holds the index count of each chunk. Nine coordinates of four bytes make 48 base64
    // characters, the map "AAAA" is three zero bytes, and "AAABAAIA" is 0, 1, 2 as 16-bit numbers,
    // low byte first.
    EXPECT_EQ(data_block(text),
              "const E_DEC=[3],E_V=[B642AB(\"AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAA\")],E_N=[B642AB(\""
              "AAAAAAAAAAAAAIA/AAAAAAAAAAAAAIA/AAAAAAAAAAAAAIA/\")],E_CP=[0.75,0.75,0.75,1],E_CM=[new "
              "Uint8Array(B642AB(\"AAAA\"))];const E_C=UPCD(E_CP,E_CM),E_T=[B642AB(\"AAABAAIA\")]");
    // The page creates one set of buffers per chunk, so this list and the draw bound have to
    // agree.
    EXPECT_NE(text.find("function init_b(gl){return[init_sb(gl,0)];}"), std::string::npos);
    EXPECT_EQ(draw_bound(text), "1");
    // With compress a mesh this small stays plain.
    EXPECT_EQ(data_block(page(grey_triangle, true)), data_block(text));
}

// A mesh without vertices still gives one chunk with an index count of 0, so the draw loop runs
// once and draws nothing. ChunkLimits shows the other empty outcome, where no chunk is written.
TEST(WebglPage, EmptyMeshIsOneEmptyChunk) {
    const std::string text = page(PageMesh{{}, {}, {}, {}, {}}, false);
    EXPECT_EQ(data_block(text),
              "const E_DEC=[0],E_V=[B642AB(\"\")],E_N=[B642AB(\"\")],E_CP=[],E_CM=[new Uint8Array(B642AB(\"\"))];"
              "const E_C=UPCD(E_CP,E_CM),E_T=[B642AB(\"\")]");
    EXPECT_EQ(draw_bound(text), "1");
}

// Page structure: the fixed texts in their order around the data.
TEST(WebglPage, PageLayout) {
    const std::string text = page(grey_triangle, false, "x.keth");
    EXPECT_TRUE(
        text.starts_with("<!DOCTYPE html>\n<html lang=\"en-GB\">\n<head>\n<title>x.keth</title>\n"
                         "<meta charset=\"UTF-8\">\n"));
    EXPECT_NE(text.find("<style>" + viewer_style_sheet +
                        "</style>\n</head>\n<body oncontextmenu=\"event."
                        "preventDefault();return false;\">\n" +
                        EXPORT::viewer_page_body() + "<script>" + viewer_matrix_script +
                        std::string(EXPORT::viewer_script_head)),
              std::string::npos);
    EXPECT_TRUE(text.ends_with(std::string(EXPORT::viewer_loader_script) + "</script>\n</body>\n</html>\n"));
    // The script head stops inside the array of init_b so that the writer can insert one init_sb
    // call per chunk; the draw script then starts by closing that array.
    EXPECT_TRUE(EXPORT::viewer_script_head.ends_with("function init_b(gl){return["));
    EXPECT_TRUE(EXPORT::viewer_script_draw.starts_with("];}"));
    EXPECT_TRUE(EXPORT::viewer_script_draw.ends_with("for(s=0;s<"));
    EXPECT_TRUE(EXPORT::viewer_loader_script.starts_with("];"));
    // The draw call reads 16-bit indices, which is why a chunk can hold no more than 65536
    // vertices, and takes its index count from E_DEC.
    EXPECT_EQ(EXPORT::viewer_script_draw_tail,
              ";s++){bind(g,AB,b[s].V,p.AL.VP,3);bind(g,AB,b[s].N,p.AL.VN,3);bind(g,AB,b[s].C,p.AL.VC,4);g.bindBuffer("
              "EAB,b[s].I);g.drawElements(g.TRIANGLES,E_DEC[s],g.UNSIGNED_SHORT,0);}}");
    // UPCD turns the colour map into four floats per vertex: map entry 2 copies palette numbers 8
    // to 11. This matches the 4 components bound for C in the draw loop.
    EXPECT_TRUE(EXPORT::viewer_script_events.ends_with(
        "function UPCD(p,m){var CD=new Array(m.length),s;for(s=0;s<m.length;s++){var ms=m[s];var "
        "k=0,mi4,i,ml=ms.length,r=F32A(ml*4);for(i=0;i<ml;i++){mi4=ms[i]*4;r[k++]=p[mi4+0];r[k++]=p[mi4+1];r[k++]="
        "p[mi4+2];r[k++]=p[mi4+3];}CD[s]=r;}return CD;}"));
    // Every text is one line; the body alone ends with its line feed.
    for (const std::string_view t :
         {EXPORT::viewer_script_head, EXPORT::viewer_script_draw, EXPORT::viewer_script_events,
          EXPORT::viewer_loader_script, std::string_view(viewer_matrix_script), std::string_view(viewer_style_sheet)}) {
        EXPECT_EQ(t.find('\n'), std::string_view::npos);
    }
    EXPECT_EQ(EXPORT::viewer_page_body().find('\n'), EXPORT::viewer_page_body().size() - 1);
    // A plain page carries only the decoders every page has.
    EXPECT_EQ(text.find("function DCDA"), std::string::npos);
    EXPECT_EQ(text.find("K90M"), std::string::npos);
    EXPECT_NE(text.find("function UI8A(a){return new Uint8Array(a);}"), std::string::npos);
}

TEST(WebglPage, CompactFormsFromSixtyFiveVertices) {
    // 64 vertices are still written plainly although compress is on, and the page leaves out the
    // compact decoders as well.
    const std::string small = page(strip(64), true);
    EXPECT_NE(small.find("E_V=[B642AB(\""), std::string::npos);
    EXPECT_NE(small.find("E_CM=[new Uint8Array(B642AB(\""), std::string::npos);
    EXPECT_EQ(small.find("function DTFUI16A"), std::string::npos);
    EXPECT_EQ(small.find("const K90M"), std::string::npos);

    const std::string text = page(strip(65), true);
    const std::string block = data_block(text);
    EXPECT_EQ(block.find("B642AB(\"\")"), std::string::npos);
    // 65 vertices make 63 triangles, hence 189 indices.
    EXPECT_NE(block.find("E_T=[DTFUI16A(189,"), std::string::npos) << block;
    // Run-length pairs of value and count: colour 0 for 65 vertices.
    EXPECT_NE(block.find("E_CM=[RLSUI8([0,65])]"), std::string::npos) << block;
    // The decoder texts in their fixed order, each only once.
    const char* order[] = {"function DCDA(",      "function KDCDA(",      "function RLSUI8(",  "function UI8A(",
                           "function EDCDA(",     "function KEDCDA(",     "const K90M={",      "function K902UI8A(",
                           "function K902UI16A(", "function K902ULF32A(", "function DTFUI16A("};
    std::size_t last = 0;
    for (const char* name : order) {
        const std::size_t at = text.find(name);
        // Has to stop the test here: with npos, at + 1 would wrap to 0 and the next search would
        // start from the top of the page.
        ASSERT_NE(at, std::string::npos) << name;
        EXPECT_GT(at, last) << name;
        EXPECT_EQ(text.find(name, at + 1), std::string::npos) << name;
        last = at;
    }
    // The data calls the decoders as soon as it is evaluated, and K90M is a const, which
    // JavaScript cannot read before its own statement has run.
    EXPECT_LT(last, text.find("const E_DEC=["));
}

TEST(WebglPage, ChunkLimits) {
    const struct {
        std::size_t n;
        bool compress;
        std::size_t chunks;
    } cases[] = {{8100, true, 1}, {8101, true, 2}, {65536, false, 1}, {65537, false, 2}};
    for (const auto& c : cases) {
        const std::string text = page(strip(c.n), c.compress);
        EXPECT_EQ(draw_bound(text), std::to_string(c.chunks)) << c.n;
        std::string buffers = "init_sb(gl,0)";
        for (std::size_t s = 1; s < c.chunks; ++s) buffers += ",init_sb(gl," + std::to_string(s) + ")";
        EXPECT_NE(text.find("return[" + buffers + "];}"), std::string::npos) << c.n;
        const std::string block = data_block(text);
        if (c.chunks == 2) {
            // A second entry directly after the first shows that the data was split too, not just
            // the buffer calls.
            EXPECT_NE(block.find(c.compress ? "),DTFUI16A(" : "\"),B642AB(\""), std::string::npos) << c.n;
        }
    }
    // More vertices than a chunk holds and no triangle: no chunk at all.
    PageMesh loose = strip(65537);
    loose.indices.clear();
    const std::string text = page(loose, false);
    EXPECT_EQ(data_block(text),
              "const E_DEC=[],E_V=[],E_N=[],E_CP=[0.75,0.75,0.75,1],E_CM=[];const "
              "E_C=UPCD(E_CP,E_CM),E_T=[]");
    EXPECT_EQ(draw_bound(text), "0");
    EXPECT_NE(text.find("return[];}"), std::string::npos);
}

TEST(WebglPage, ColourMapForms) {
    // The colours are identical and the map holds zeros, so the form can follow only from the
    // number of palette entries, not from distinct colours or the largest number in use.
    const auto with_palette = [](std::size_t n, std::size_t colours) {
        PageMesh m = strip(n);
        m.palette.clear();
        for (std::size_t k = 0; k < colours; ++k) m.palette.insert(m.palette.end(), {1.0, 0.0, 0.0, 1.0});
        return m;
    };
    const struct {
        std::size_t n, colours;
        bool compress;
        const char* entry;
    } cases[] = {
        {3, 255, false, "E_CM=[new Uint8Array(B642AB(\"AAAA\"))]"},
        {3, 256, false, "E_CM=[new Uint16Array(B642AB(\"AAAAAAAA\"))]"},
        {65, 256, true, "E_CM=[RLSUI8([0,65])]"},
        {65, 257, true, "E_CM=[RLSUI16([0,65])]"},
    };
    for (const auto& c : cases) {
        EXPECT_NE(page(with_palette(c.n, c.colours), c.compress).find(c.entry), std::string::npos) << c.entry;
    }
    PageMesh runs = strip(65);
    runs.palette = {1, 0, 0, 1, 0, 1, 0, 1, 0, 0, 1, 1};
    runs.colour_map[0] = runs.colour_map[1] = runs.colour_map[2] = 0;
    // Vertices 3 and 4 get colour 2 and the 60 from 5 to 64 get colour 1, so the runs 3, 2 and 60
    // add up to 65.
    for (std::size_t v = 3; v < 65; ++v) runs.colour_map[v] = v < 5 ? 2 : 1;
    EXPECT_NE(page(runs, true).find("E_CM=[RLSUI8([0,3,2,2,1,60])]"), std::string::npos);
}

// A vertex of alpha 0.999 is transparent and keeps its triangles out of fans.
TEST(WebglPage, TransparentVerticesStayOutOfFans) {
    // Just vertices 0 to 4 are used by triangles; the 70 are there to pass the limit of 64 for
    // compact forms.
    PageMesh m = strip(70);
    m.indices = {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 1};  // a closed fan round vertex 0
    m.palette = {0.5, 0.5, 0.5, 1.0, 0.5, 0.5, 0.5, 0.999};
    m.colour_map[1] = 1;
    // Vertex 1 belongs to two of the four triangles. Those become singles with 6 numbers, and the
    // other two form an open fan with 5.
    EXPECT_NE(page(m, true).find("E_T=[DTFUI16A(12,1,0,2,5,0,6,"), std::string::npos);
    // Entry 7 is the alpha of the second colour. Just above 0.999 it counts as opaque, and the
    // closed fan returns.
    m.palette[7] = 0.9991;
    EXPECT_NE(page(m, true).find("E_T=[DTFUI16A(12,0,1,0,0,6,0,"), std::string::npos);
}

TEST(WebglPage, TitleIsEscaped) {
    EXPECT_EQ(EXPORT::escape_title("a&b<c>.keth"), "a&amp;b&lt;c&gt;.keth");
    EXPECT_EQ(EXPORT::escape_title("x</title><script>y</script>.keth"),
              "x&lt;/title&gt;&lt;script&gt;y&lt;/script&gt;.keth");
    // An ampersand is escaped even where it already begins an entity, so the browser shows the
    // name as typed. Quotes and non-ASCII letters pass unchanged.
    EXPECT_EQ(EXPORT::escape_title("&amp;\"'é.keth"), "&amp;amp;\"'é.keth");
    EXPECT_NE(page(grey_triangle, false, "a&b<c>.keth").find("<title>a&amp;b&lt;c&gt;.keth</title>"),
              std::string::npos);
}

TEST(WebglPage, WritesTheFile) {
    ScratchDir dir;
    const std::string path = dir.file("m.html");
    const PageMesh& m = grey_triangle;
    {
        std::ofstream old(path);
        old << "old contents";
    }
    const EXPORT::WriteResult result = EXPORT::write_webgl_page(path, "m.keth", m.vertices, m.indices, 3, 3, m.normals,
                                                                m.palette, m.colour_map, false);
    EXPECT_TRUE(result.written) << result.error;
    EXPECT_EQ(EXPORT_TEST::read_file(path), page(m, false, "m.keth"));

    // Without normals the page takes the triangles' own.
    const std::string bare = dir.file("bare.html");
    // The triangle lies in the plane z = 0 and runs anticlockwise, so its computed normal is (0,
    // 0, 1), the same as the given ones, and the two files must be equal.
    EXPECT_TRUE(
        EXPORT::write_webgl_page(bare, "m.keth", m.vertices, m.indices, 3, 3, {}, m.palette, m.colour_map, false)
            .written);
    EXPECT_EQ(EXPORT_TEST::read_file(bare), EXPORT_TEST::read_file(path));

    EXPECT_FALSE(EXPORT::write_webgl_page(dir.file("none/m.html"), "m.keth", m.vertices, m.indices, 3, 3, m.normals,
                                          m.palette, m.colour_map, false)
                     .written);
}

TEST(WebglPage, MeshesWithoutAPage) {
    ScratchDir dir;
    const PageMesh& m = grey_triangle;
    const std::string path = dir.file("m.html");
    // Each case changes one thing in a mesh that is otherwise accepted, so the refusal can come
    // from nothing else. An empty normals list is accepted, but one of the wrong length is not.
    const struct {
        const char* what;
        std::int32_t topology, dimension;
        std::vector<double> normals;
        std::vector<std::int32_t> colour_map;
    } cases[] = {
        {"quads", 4, 3, m.normals, m.colour_map},
        {"two dimensions", 3, 2, m.normals, m.colour_map},
        {"normals of another length", 3, 3, {0, 0, 1}, m.colour_map},
        {"colour map of another length", 3, 3, m.normals, {0, 0}},
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStdout();
        const EXPORT::WriteResult result = EXPORT::write_webgl_page(
            path, "m", m.vertices, m.indices, c.topology, c.dimension, c.normals, m.palette, c.colour_map, false);
        // These refusals print nothing; the caller learns of them through the result alone.
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << c.what;
        EXPECT_FALSE(result.written) << c.what;
        EXPECT_FALSE(EXPORT_TEST::file_exists(path)) << c.what;
    }
    // Numbers pointing past their lists would be read out of bounds: refused with the error line.
    testing::internal::CaptureStdout();
    // Index 3 has no vertex among 0 to 2, and in the next call colour 1 has no entry in a palette
    // of one.
    EXPECT_FALSE(
        EXPORT::write_webgl_page(path, "m", m.vertices, {0, 1, 3}, 3, 3, m.normals, m.palette, m.colour_map, false)
            .written);
    EXPECT_FALSE(
        EXPORT::write_webgl_page(path, "m", m.vertices, m.indices, 3, 3, m.normals, m.palette, {0, 0, 1}, false)
            .written);
    // One capture spans both calls, so the same error line is expected twice.
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "%    > ERROR : [ Mesh Export : Inconsistent Mesh Arrays, File Not Written : '" + path +
                       "' ]\n%    > ERROR : [ Mesh Export : Inconsistent Mesh Arrays, File Not Written : '" + path +
                       "' ]\n");
    EXPECT_FALSE(EXPORT_TEST::file_exists(path));
}

}  // namespace
