// Glyph outlines of single characters, text layout in character cells and
// the extruded text solid.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "primitives/mesh_checks.h"
#include "shapes/text_2d.h"

namespace {

using Ints = std::vector<std::int32_t>;

// What a call prints on standard output.
template <typename Run>
std::string printed(Run run) {
    // Capturing starts before the call and ends right after it, so the result holds only what run
    // wrote. GoogleTest allows one stdout capture at a time, so run must not call printed itself.
    testing::internal::CaptureStdout();
    run();
    return testing::internal::GetCapturedStdout();
}

SHP character(std::int32_t code) {
    SHP out;
    PRIM::make_character_2d(out, code);
    return out;
}

SHP text(const std::string& t) {
    SHP out;
    PRIM::make_text_2d(out, t);
    return out;
}

// Checks the flags and the dimension as well as the lists: a shape without points that still has D
// == 2 or closed == 1 does not count as empty.
bool is_empty_shape(const SHP& s) {
    return s.V.empty() && s.I.empty() && s.G.empty() && s.D == -1 && s.closed == 0 && s.convex == 0;
}

// Twice the signed area of the points first .. first + count - 1.
double doubled_area(const SHP& s, std::size_t first, std::size_t count) {
    double sum = 0;
    for (std::size_t k = 0; k < count; ++k) {
        // V holds x, y pairs, hence the factor 2, and the modulo joins the last point to the first
        // of the same contour. The unit square (0,0), (1,0), (1,1), (0,1) sums to 0 + 1 + 1 + 0 =
        // 2, positive because it runs counter-clockwise.
        const std::size_t i = 2 * (first + k), j = 2 * (first + (k + 1) % count);
        sum += s.V[i] * s.V[j + 1] - s.V[j] * s.V[i + 1];
    }
    return sum;
}

const std::string unimplemented = "SYMBOLIC-CHARACTER-GENERATOR UNIMPLEMENTED : '";

TEST(CharacterOutline, OneContourIsAnOutlineWithEdgeGroups) {
    std::string out;
    SHP a;
    out = printed([&] { a = character('A'); });
    EXPECT_EQ(out, "");
    // Must stop the test on failure, since the checks below step back two values from the end of
    // V.
    ASSERT_EQ(a.V.size(), 32u);
    EXPECT_EQ(a.D, 2);
    EXPECT_EQ(a.closed, 1);
    EXPECT_EQ(a.convex, 0);
    EXPECT_TRUE(a.I.empty());
    Ints groups(16);
    for (std::int32_t k = 0; k < 16; ++k) groups[static_cast<std::size_t>(k)] = k;
    EXPECT_EQ(a.G, groups);
    EXPECT_GT(doubled_area(a, 0, 16), 0);  // stored counter-clockwise
    EXPECT_EQ(std::vector<double>(a.V.end() - 2, a.V.end()), (std::vector<double>{-0.375, -0.5}));

    // Only the low byte counts: 321 and -191 are "A" too.
    for (std::int32_t alias : {321, -191}) {
        // 'A' is 65, and 65 + 256 = 321 while 65 - 256 = -191.
        const SHP again = character(alias);
        EXPECT_EQ(again.V, a.V) << alias;
        EXPECT_EQ(again.G, a.G) << alias;
    }
}

TEST(CharacterOutline, SeveralContoursAreOnePartEachInDrawingOrder) {
    const SHP bang = character('!');
    ASSERT_GE(bang.I.size(), 3u);
    EXPECT_EQ((Ints{bang.I[0], bang.I[1], bang.I[2]}), (Ints{2, 4, 4}));
    EXPECT_EQ(Ints(bang.I.begin() + 3, bang.I.end()), (Ints{0, 1, 2, 3, 4, 5, 6, 7}));
    // Odd positions 1 to 7 are the y values of the first four points, which make up the first
    // part.
    for (std::size_t k = 1; k < 8; k += 2) EXPECT_LE(bang.V[k], -0.2);  // the dot first
    EXPECT_EQ(bang.closed, 1);
    EXPECT_EQ(bang.D, 2);
    EXPECT_GT(doubled_area(bang, 0, 4), 0);
    EXPECT_GT(doubled_area(bang, 4, 4), 0);

    const SHP percent = character('%');
    ASSERT_FALSE(percent.I.empty());
    EXPECT_EQ((Ints{percent.I[0], percent.I[1], percent.I[2], percent.I[3]}), (Ints{3, 8, 4, 4}));
}

TEST(CharacterOutline, BlanksAreEmptyAndSilentOtherCodesWithoutOutlineAreReported) {
    for (std::int32_t code : {'\t', '\n', ' '}) {
        SHP s;
        EXPECT_EQ(printed([&] { s = character(code); }), "") << code;
        EXPECT_TRUE(is_empty_shape(s)) << code;
    }
    struct Unlisted {
        std::int32_t code;
        std::string byte;
    };
    // Each code is paired with the byte expected between the quotes: 200 is 0xc8, and the low byte
    // of -1 is 0xff. Code 0 needs the counted string constructor, because a plain literal would
    // end at its terminator and give an empty string.
    const Unlisted unlisted[] = {{'$', "$"},    {'&', "&"},    {'^', "^"},
                                 {'\r', "\r"},  {127, "\x7f"}, {0, std::string(1, '\0')},
                                 {200, "\xc8"}, {-1, "\xff"}};
    for (const Unlisted& u : unlisted) {
        SHP s;
        EXPECT_EQ(printed([&] { s = character(u.code); }), unimplemented + u.byte + "'\n") << u.code;
        EXPECT_TRUE(is_empty_shape(s)) << u.code;
    }
}

// Each glyph of the text moved by (dx, dy) from where it is drawn alone.
struct Placed {
    char c;
    double dx, dy;
};

// Builds the expected shape from glyphs drawn alone, so the layout test checks placement and
// merging, not the outlines themselves. The order of the list matters, as the merged points are
// compared in sequence.
SHP expected_layout(const std::vector<Placed>& glyphs) {
    std::vector<SHP> moved;
    for (const Placed& p : glyphs) {
        SHP g = character(static_cast<unsigned char>(p.c));
        // Writing k + 1 < size keeps the unsigned arithmetic from wrapping when V is empty.
        for (std::size_t k = 0; k + 1 < g.V.size(); k += 2) {
            g.V[k] += p.dx;
            g.V[k + 1] += p.dy;
        }
        moved.push_back(g);
    }
    return SHP::merge_vector(moved);
}

TEST(TextLayout, GlyphsTakeTheirCells) {
    struct Case {
        std::string text;
        std::vector<Placed> glyphs;
        std::string output;
    };
    const Case cases[] = {
        {"AB", {{'A', 0, 0}, {'B', 1, 0}}, ""},
        {"A\nB", {{'A', 0, 0}, {'B', 0, -1.5}}, ""},
        {"A\tB", {{'A', 0, 0}, {'B', 3, 0}}, ""},
        {" A", {{'A', 1, 0}}, ""},
        {"$A", {{'A', 1, 0}}, unimplemented + "$'\n"},
        {"i!\n\n\tx", {{'i', 0, 0}, {'!', 1, 0}, {'x', 2, -3}}, ""},
        {"$\n$$K", {{'K', 2, -1.5}}, unimplemented + "$'\n" + unimplemented + "$'\n" + unimplemented + "$'\n"},
    };
    for (const Case& c : cases) {
        SHP s;
        EXPECT_EQ(printed([&] { s = text(c.text); }), c.output) << c.text;
        const SHP expected = expected_layout(c.glyphs);
        EXPECT_EQ(s.V, expected.V) << c.text;
        EXPECT_EQ(s.I, expected.I) << c.text;
        EXPECT_EQ(s.G, expected.G) << c.text;
        EXPECT_EQ(s.closed, 1) << c.text;
        EXPECT_EQ(s.D, 2) << c.text;
    }
    for (const std::string blank : {"", "   ", " \t\n\t "}) {
        SHP s;
        EXPECT_EQ(printed([&] { s = text(blank); }), "");
        EXPECT_TRUE(is_empty_shape(s)) << '"' << blank << '"';
    }
}

TEST(TextSolid, SlabOfTheOutline) {
    MSH keth;
    PRIM::make_text_3d(keth, "KETH");
    // The x range runs from -0.375 in cell 0 to 3 + 0.375 in cell 3.
    EXPECT_EQ(MESH_CHECKS::span(keth, 0), (std::pair<double, double>{-0.375, 3.375}));
    EXPECT_EQ(MESH_CHECKS::span(keth, 1), (std::pair<double, double>{-0.5, 0.5}));
    EXPECT_EQ(MESH_CHECKS::span(keth, 2), (std::pair<double, double>{-0.125, 0.125}));
    EXPECT_EQ(MESH_CHECKS::closed_manifold_problem(keth), "");

    // Two lines: the volume is the outline's area times 0.25.
    MSH two;
    const std::string lines = "Tg\n%j";
    PRIM::make_text_3d(two, lines);
    const SHP outline = text(lines);
    double area = 0;
    std::size_t first = 0;
    for (std::int32_t part = 0; part < outline.I[0]; ++part) {
        const auto count = static_cast<std::size_t>(outline.I[1 + static_cast<std::size_t>(part)]);
        area += 0.5 * doubled_area(outline, first, count);
        first += count;
    }
    EXPECT_EQ(MESH_CHECKS::closed_manifold_problem(two), "");
    EXPECT_NEAR(MESH_CHECKS::signed_volume(two), 0.25 * area, 1e-12);
    // The lowest point is -0.65 within its cell, moved down one line of 1.5 to -2.15.
    EXPECT_EQ(MESH_CHECKS::span(two, 1), (std::pair<double, double>{-0.65 - 1.5, 0.5}));  // the hook of j

    for (const std::string nothing : {"", " \n", "$"}) {
        MSH m;
        // The returned output is dropped; capturing just keeps the notice for "$" out of the test
        // log.
        printed([&] { PRIM::make_text_3d(m, nothing); });
        EXPECT_TRUE(m.V.empty()) << nothing;
    }
}

}  // namespace
