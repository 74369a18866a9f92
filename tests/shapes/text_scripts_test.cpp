// Glyph and text solids through keth, read back from the OBJ files it
// writes: the text and character keywords called and bare, and the font
// example that sets every glyph.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "shapes/glyph_table.h"
#include "support/mesh_checks.h"
#include "support/obj_file.h"
#include "support/run_program.h"
#include "support/scratch_dir.h"

namespace {

using TESTSUPPORT::ObjFile;

struct Span {
    double lo = INFINITY, hi = -INFINITY;
};

Span span(const ObjFile& obj, std::size_t axis) {
    Span s;
    for (std::size_t i = axis; i < obj.coordinates.size(); i += 3) {
        s.lo = std::min(s.lo, obj.coordinates[i]);
        s.hi = std::max(s.hi, obj.coordinates[i]);
    }
    return s;
}

// Area of the glyph outlines of the given codes, from the font table.
double glyph_area(const std::string& characters) {
    double area = 0;
    for (const char c : characters) {
        for (const auto& contour : PRIM::FONT::contours_of(static_cast<unsigned char>(c))) {
            const auto p = PRIM::FONT::glyph_point_values().subspan(2 * static_cast<std::size_t>(contour.first),
                                                                    2 * static_cast<std::size_t>(contour.points));
            const std::size_t n = p.size() / 2;
            double twice = 0;
            for (std::size_t i = 0; i < n; ++i) {
                const std::size_t j = (i + 1) % n;
                twice += p[2 * i] * p[2 * j + 1] - p[2 * j] * p[2 * i + 1];
            }
            area += 0.5 * std::fabs(twice);
        }
    }
    return area;
}

struct SolidCase {
    std::string name;
    std::string script;
    std::string glyphs;  // the characters drawn
    Span x, y;
};

TEST(TextScripts, TextAndCharacterSolidsAreClosedSlabs) {
    const std::vector<SolidCase> cases = {
        {"keth", "RETURN TEXT_3D(\"KETH\");", "KETH", {-0.375, 3.375}, {-0.5, 0.5}},
        {"bare_text", "RETURN TEXT_3D;", "KETH", {-0.375, 3.375}, {-0.5, 0.5}},
        {"bevelled_text", "RETURN B_TEXT_3D(\"K\\nH\");", "KH", {-0.375, 0.375}, {-2.0, 0.5}},
        {"quote", "RETURN CHARACTER_3D(C(34));", "\"", {-0.3, 0.3}, {0.2, 0.65}},
        {"bare_character", "RETURN R_CHARACTER_3D;", "A", {-0.375, 0.375}, {-0.5, 0.5}},
    };
    TESTSUPPORT::ScratchDir dir("keth_text");
    ASSERT_FALSE(dir.path().empty());
    std::vector<std::string> args = {"-no_op", "-obj", "-p", "-d", dir.path()};
    for (const SolidCase& c : cases) {
        std::ofstream(dir.file(c.name + ".keth")) << c.script << "\n";
        args.push_back(dir.file(c.name + ".keth"));
    }
    const auto run = TESTSUPPORT::run_keth(args);
    EXPECT_EQ(run.exit_status, 0) << run.output;
    EXPECT_EQ(run.output.find("ERROR"), std::string::npos) << run.output;
    for (const SolidCase& c : cases) {
        const ObjFile obj = TESTSUPPORT::read_obj_file(dir.file(c.name + "_NGON.obj"));
        ASSERT_FALSE(obj.faces.empty()) << c.name;
        EXPECT_TRUE(TESTSUPPORT::closed_and_oriented(TESTSUPPORT::faces_by_position(obj))) << c.name;
        EXPECT_NEAR(TESTSUPPORT::signed_volume(obj), 0.25 * glyph_area(c.glyphs), 1e-6) << c.name;
        const Span x = span(obj, 0), y = span(obj, 1), z = span(obj, 2);
        EXPECT_NEAR(x.lo, c.x.lo, 1e-9) << c.name;
        EXPECT_NEAR(x.hi, c.x.hi, 1e-9) << c.name;
        EXPECT_NEAR(y.lo, c.y.lo, 1e-9) << c.name;
        EXPECT_NEAR(y.hi, c.y.hi, 1e-9) << c.name;
        EXPECT_NEAR(z.lo, -0.125, 1e-9) << c.name;
        EXPECT_NEAR(z.hi, 0.125, 1e-9) << c.name;
    }
}

// The example sets all 91 glyphs, each in its own cell: one closed solid
// whose volume is that of the 91 glyph slabs.
TEST(TextScripts, FontExampleSetsEveryGlyph) {
    TESTSUPPORT::ScratchDir dir("keth_text");
    const std::string example = KETH_SOURCE_DIR "/examples/font.keth";
    const auto run = TESTSUPPORT::run_keth({"-no_op", "-obj", "-p", "-d", dir.path(), example});
    EXPECT_EQ(run.exit_status, 0) << run.output;
    EXPECT_EQ(run.output.find("ERROR"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("UNIMPLEMENTED"), std::string::npos) << run.output;
    const ObjFile obj = TESTSUPPORT::read_obj_file(dir.file("font_NGON.obj"));
    ASSERT_FALSE(obj.faces.empty());
    EXPECT_TRUE(TESTSUPPORT::closed_and_oriented(TESTSUPPORT::faces_by_position(obj)));
    std::string all;
    for (int code = 33; code <= 126; ++code) all += static_cast<char>(code);
    // The OBJ file keeps six significant digits, so points beyond x = 10 move
    // by up to 5e-5; a missing glyph would take at least 0.016 away.
    EXPECT_NEAR(TESTSUPPORT::signed_volume(obj), 0.25 * glyph_area(all), 1e-4);
    const Span x = span(obj, 0), y = span(obj, 1);
    EXPECT_NEAR(x.lo, -0.375, 1e-9);
    EXPECT_NEAR(x.hi, 15.375, 1e-9);
    EXPECT_NEAR(y.hi, 0.65, 1e-9);        // the quote marks and brackets of the first row
    EXPECT_NEAR(y.lo, -7.5 - 0.8, 1e-9);  // the descender of y in the sixth row
}

}  // namespace
