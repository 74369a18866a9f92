// Analytic colouring: word selection, each measure's ramp in the three
// colour modes, the uniform grey of measures without spread, and the
// per-face lists by rank and palette.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "builtins/utilities/analytic_colour.h"
#include "constructors_support.h"
#include "vocabulary/globals.h"

namespace {

using CTOR_TEST::console_lines;
using Colour = std::array<double, 4>;

Colour colour_of(const MSH& mesh, std::size_t v) {
    return {mesh.C[4 * v], mesh.C[4 * v + 1], mesh.C[4 * v + 2], mesh.C[4 * v + 3]};
}

void expect_colour(const MSH& mesh, std::size_t v, const Colour& want) {
    ASSERT_GE(mesh.C.size(), 4 * v + 4);
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_NEAR(mesh.C[4 * v + k], want[k], 1e-12) << "vertex " << v << " component " << k;
    }
}

constexpr Colour grey = {0.25, 0.25, 0.25, 1.0};

// Axis-aligned box from (0, 0, 0) to (1, 1, height) as six quads.
MSH box(double height) {
    return MSH::init({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, height, 1, 0, height, 1, 1, height, 0, 1, height},
                     {0, 3, 2, 1, 4, 5, 6, 7, 0, 1, 5, 4, 1, 2, 6, 5, 2, 3, 7, 6, 3, 0, 4, 7}, 4, 3);
}

// The unit square as the triangles (0, 1, 2) and (0, 2, 3).
MSH unit_square() { return MSH::init({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}, {0, 1, 2, 0, 2, 3}, 3, 3); }

// Four separate triangles (twelve vertices), for the per-face lists.
MSH four_triangles() {
    std::vector<double> V;
    std::vector<std::int32_t> I;
    for (int f = 0; f < 4; ++f) {
        const double x = 2.0 * f;
        V.insert(V.end(), {x, 0, 0, x + 1, 0, 0, x, 1, 0});
        I.insert(I.end(), {3 * f, 3 * f + 1, 3 * f + 2});
    }
    return MSH::init(V, I, 3, 3);
}

TEST(AnalyticColour, WordsKeepOnlyTheirLettersAndUnknownWordsChangeNothing) {
    for (const std::string word : {"depth", "Depth-2", "D E P T H", "_dEpTh_"}) {
        MSH mesh = box(2.0);
        EXPECT_TRUE(console_lines([&] { MISC::apply_analytic_colourisation(mesh, word, 0); }).empty()) << word;
        expect_colour(mesh, 0, {0, 0, 0, 1});
        expect_colour(mesh, 4, {1, 1, 1, 1});
    }
    MSH mesh = box(2.0);
    mesh.C = {0.5};
    EXPECT_EQ(console_lines([&] { MISC::apply_analytic_colourisation(mesh, "NORMALS", 2); }),
              std::vector<std::string>{"UN-SUPPORTED ANALYTIC-COLOURISATION-FUNCTION : 'NORMALS'"});
    EXPECT_EQ(mesh.C, std::vector<double>{0.5});
    EXPECT_EQ(console_lines([&] { MISC::apply_analytic_colourisation(mesh, "de pth 3!", 2); }),
              std::vector<std::string>{});
}

TEST(AnalyticColour, DepthRunsBlackToWhiteRedToVioletAndBlueToWhite) {
    struct Case {
        std::int32_t mode;
        Colour bottom;
        Colour top;
    };
    for (const Case& c : {Case{0, {0, 0, 0, 1}, {1, 1, 1, 1}}, Case{1, {1, 0, 0, 1}, {0.5, 0, 1, 1}},
                          Case{2, {0, 0.5, 1, 1}, {1, 1, 1, 1}}}) {
        MSH mesh = box(2.0);
        MISC::apply_analytic_colourisation(mesh, "DEPTH", c.mode);
        ASSERT_EQ(mesh.C.size(), 32u);
        for (std::size_t v = 0; v < 8; ++v) expect_colour(mesh, v, v < 4 ? c.bottom : c.top);
    }
    // Elevation reads y: the box's y runs 0 to 1 too.
    MSH mesh = box(2.0);
    MISC::colourise_elevation(mesh, 0);
    expect_colour(mesh, 0, {0, 0, 0, 1});
    expect_colour(mesh, 2, {1, 1, 1, 1});
}

TEST(AnalyticColour, MeasuresWithoutSpreadGiveTheUniformGrey) {
    // A flat square has a constant z; a box of quads has three corners at
    // every vertex, and six edge ends of length 1 (each edge is counted once
    // per face).
    for (std::int32_t mode : {0, 1, 2}) {
        MSH flat = unit_square();
        MISC::colourise_depth(flat, mode);
        for (std::size_t v = 0; v < 4; ++v) expect_colour(flat, v, grey);
        MSH cube = box(1.0);
        MISC::colourise_valence(cube, mode);
        for (std::size_t v = 0; v < 8; ++v) expect_colour(cube, v, grey);
        MSH edges = box(1.0);
        MISC::colourise_length(edges, mode);
        for (std::size_t v = 0; v < 8; ++v) expect_colour(edges, v, grey);
    }
}

TEST(AnalyticColour, ValenceRampsFromTheSmallestToTheLargestCornerCount) {
    MSH mesh = unit_square();  // counts 2, 1, 2, 1
    MISC::colourise_valence(mesh, 0);
    expect_colour(mesh, 0, {1, 1, 1, 1});
    expect_colour(mesh, 1, {0.25, 0.25, 0.25, 1});
    MISC::colourise_valence(mesh, 2);
    expect_colour(mesh, 0, {1, 1, 1, 1});
    expect_colour(mesh, 1, {0, 0.5, 1, 1});
}

TEST(AnalyticColour, NormalAndVerticalityReadRecomputedNormals) {
    // A square in the plane x = 1 facing +x.
    const MSH facing_x = MSH::init({1, 0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1}, {0, 1, 2, 0, 2, 3}, 3, 3);
    MSH mesh = facing_x;
    MISC::apply_analytic_colourisation(mesh, "NORMAL", 2);
    ASSERT_EQ(mesh.N.size(), 12u);
    for (std::size_t v = 0; v < 4; ++v) expect_colour(mesh, v, {1, 0.5, 0.5, 1});
    MISC::apply_analytic_colourisation(mesh, "NORMAL", 0);
    const double luma = 0.2126 + 0.7152 * 0.5 + 0.0722 * 0.5;
    expect_colour(mesh, 0, {luma, luma, luma, 1});
    // A wall is fully vertical; a floor in the plane y = 0 is level (y is up).
    MISC::apply_analytic_colourisation(mesh, "VERTICALITY", 0);
    expect_colour(mesh, 0, {1, 1, 1, 1});
    MSH floor = MSH::init({0, 0, 0, 0, 0, 1, 1, 0, 1, 1, 0, 0}, {0, 1, 2, 0, 2, 3}, 3, 3);
    MISC::apply_analytic_colourisation(floor, "VERTICALITY", 2);
    expect_colour(floor, 0, {0, 0.5, 1, 1});
}

TEST(AnalyticColour, AreaSumsTheTrianglesAtEachVertex) {
    MSH mesh = unit_square();
    MISC::apply_analytic_colourisation(mesh, "AREA", 0);
    expect_colour(mesh, 0, {1, 1, 1, 1});
    expect_colour(mesh, 1, {0, 0, 0, 1});
    expect_colour(mesh, 2, {1, 1, 1, 1});
    expect_colour(mesh, 3, {0, 0, 0, 1});
}

TEST(AnalyticColour, QualityGivesAnEquilateralTriangleOne) {
    // An equilateral triangle (quality 1) beside a thin one (1 / 4 of its
    // longest edge): the equilateral corners are white, the thin ones black.
    const double h = std::sqrt(3.0) / 2.0;
    MSH mesh = MSH::init({0, 0, 0, 1, 0, 0, 0.5, h, 0, 5, 0, 0, 9, 0, 0, 5, 1, 0}, {0, 1, 2, 3, 4, 5}, 3, 3);
    MISC::colourise_quality(mesh, 0);
    for (std::size_t v = 0; v < 3; ++v) expect_colour(mesh, v, {1, 1, 1, 1});
    for (std::size_t v = 3; v < 6; ++v) expect_colour(mesh, v, {0, 0, 0, 1});
    // A triangle with all corners at one point has the ratio 0, not a NaN.
    MSH degenerate = MSH::init({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, 2, 3, 4, 5}, 3, 3);
    MISC::colourise_quality(degenerate, 0);
    expect_colour(degenerate, 0, {0, 0, 0, 1});
    expect_colour(degenerate, 3, {1, 1, 1, 1});
}

TEST(AnalyticColour, CurvatureIsZeroOnAPlaneAndPlanarityInvertsIt) {
    MSH flat = unit_square();
    MISC::apply_analytic_colourisation(flat, "CURVATURE", 0);
    ASSERT_EQ(flat.N.size(), 12u);
    for (std::size_t v = 0; v < 4; ++v) expect_colour(flat, v, grey);  // no bend anywhere
    // A folded strip: the fold vertices differ from the outer ones.
    MSH fold =
        MSH::init({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 2, 0, 1, 2, 1, 1}, {0, 1, 2, 0, 2, 3, 1, 4, 5, 1, 5, 2}, 3, 3);
    MISC::apply_analytic_colourisation(fold, "CURVATURE", 0);
    const Colour outer = colour_of(fold, 0);
    const Colour crease = colour_of(fold, 1);
    EXPECT_LT(outer[0], crease[0]);
    MISC::apply_analytic_colourisation(fold, "PLANARITY", 0);
    EXPECT_GT(colour_of(fold, 0)[0], colour_of(fold, 1)[0]);
}

TEST(AnalyticColour, OrderGreysByPosition) {
    MSH mesh = unit_square();
    MISC::apply_analytic_colourisation(mesh, "ORDER", 0);
    for (std::size_t v = 0; v < 4; ++v) {
        const double g = 0.25 * static_cast<double>(v);
        expect_colour(mesh, v, {g, g, g, 1});
    }
}

TEST(AnalyticColour, FaceListsColourByRankAndTheirWordsReadTheirLists) {
    MSH mesh = four_triangles();
    mesh.G = {7, 3, 7, 9};
    MISC::apply_analytic_colourisation(mesh, "GROUP", 2);
    const std::array<std::size_t, 4> ranks = {1, 0, 1, 2};
    for (std::size_t f = 0; f < 4; ++f) {
        const auto& p = attribute_palette[ranks[f]];
        for (std::size_t c = 0; c < 3; ++c) expect_colour(mesh, 3 * f + c, {p[0], p[1], p[2], 1});
    }
    // Grey by rank over the k distinct values.
    MISC::apply_analytic_colourisation(mesh, "GROUP", 0);
    expect_colour(mesh, 3, {0, 0, 0, 1});
    expect_colour(mesh, 9, {2.0 / 3, 2.0 / 3, 2.0 / 3, 1});

    // ID reads the face numbers F and TYPE the identifier tags K.
    struct Case {
        const char* word;
        std::vector<std::int32_t> MSH::*list;
    };
    for (const Case& c : {Case{"OPERAND", &MSH::O}, Case{"ID", &MSH::F}, Case{"TYPE", &MSH::K}}) {
        MSH tagged = four_triangles();
        tagged.O = tagged.F = tagged.K = {5, 5, 5, 5};
        tagged.*c.list = {0, 1, 0, 0};
        MISC::apply_analytic_colourisation(tagged, c.word, 2);
        expect_colour(tagged, 0, {0.25, 0.5, 1, 1});  // palette entry 0
        expect_colour(tagged, 3, {1, 0.75, 0, 1});    // palette entry 1
    }
    // One value everywhere, or no list: the uniform grey.
    MSH same = four_triangles();
    same.G = {4, 4, 4, 4};
    MISC::apply_analytic_colourisation(same, "GROUP", 1);
    expect_colour(same, 0, grey);
    MSH none = four_triangles();
    MISC::apply_analytic_colourisation(none, "GROUP", 1);
    expect_colour(none, 11, grey);
}

TEST(AnalyticColour, SharedVerticesAverageTheirFacesColours) {
    MSH mesh = unit_square();
    mesh.G = {1, 2};
    MISC::apply_analytic_colourisation(mesh, "GROUP", 0);
    expect_colour(mesh, 1, {0, 0, 0, 1});
    expect_colour(mesh, 3, {0.5, 0.5, 0.5, 1});
    expect_colour(mesh, 0, {0.25, 0.25, 0.25, 1});  // (0 + 0.5) / 2
}

TEST(AnalyticColour, MeshesTheMeasuresCannotReadStayUnchanged) {
    MSH empty;
    MISC::apply_analytic_colourisation(empty, "AREA", 0);
    EXPECT_TRUE(empty.C.empty());
    MSH plane = MSH::init({0, 0, 1, 0, 1, 1}, {0, 1, 2}, 3, 2);  // D = 2: no depth, no area
    for (const char* word : {"DEPTH", "AREA", "NORMAL", "CURVATURE"}) {
        MISC::apply_analytic_colourisation(plane, word, 0);
        EXPECT_TRUE(plane.C.empty()) << word;
    }
    // Corners naming no vertex are skipped rather than read.
    MSH broken = MSH::init({0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, 2, 0, 1, 99}, 3, 3);
    broken.G = {1, 2};
    for (const char* word : {"AREA", "QUALITY", "LENGTH", "CURVATURE", "VALENCE", "GROUP"}) {
        MISC::apply_analytic_colourisation(broken, word, 1);
        EXPECT_EQ(broken.C.size(), 12u) << word;
    }
}

TEST(AnalyticColour, ThePaletteMatchesTheKernelColourPalette) {
    ASSERT_EQ(attribute_palette.size(), 16u);
    for (std::size_t k = 0; k < 16; ++k) {
        for (std::size_t c = 0; c < 4; ++c) EXPECT_EQ(attribute_palette[k][c], colour_palette[4 * k + c]);
    }
}

TEST(AnalyticColour, QuadEdgesCloseEachQuad) {
    EXPECT_EQ(GEOM::quad_edges({0, 1, 2, 3, 4, 5, 6, 7}),
              (std::vector<std::int32_t>{0, 1, 1, 2, 2, 3, 3, 0, 4, 5, 5, 6, 6, 7, 7, 4}));
}

}  // namespace
