// The DONE block of the assembly log and the failure placeholder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/msh_orient.h"
#include "interop/element_assembly.h"
#include "primitives/prim.h"
#include "shapes/text_2d.h"

namespace {

TEST(AssemblyLog, DoneBlockInWholeMillisecondsAndTruncatedPercentages) {
    struct DoneCase {
        std::int64_t total, assemble, optimise, interop;
        std::string text;
    };
    const std::string a = "\xE2\x86\x92 ";
    const DoneCase cases[] = {
        {40'999'000, 31'500'000, 8'900'000, 400'000,
         "ASSEMBLE:\nDONE (40 ms) {\n" + a + "assemble: 31 ms (77%)\n" + a + "optimise: 8 ms (20%)\n" + a +
             "interop: 0 ms (0%)\n};"},
        {999'000, 999'000, 0, 0,  // under a millisecond: no quotient, every percentage 0
         "ASSEMBLE:\nDONE (0 ms) {\n" + a + "assemble: 0 ms (0%)\n" + a + "optimise: 0 ms (0%)\n" + a +
             "interop: 0 ms (0%)\n};"},
        {3'000'000, 3'000'000, 1'000'000, 1'000'000,
         "ASSEMBLE:\nDONE (3 ms) {\n" + a + "assemble: 3 ms (100%)\n" + a + "optimise: 1 ms (33%)\n" + a +
             "interop: 1 ms (33%)\n};"},
    };
    for (const DoneCase& c : cases) {
        EXPECT_EQ(INTEROP::done_block(c.total, c.assemble, c.optimise, c.interop), c.text);
    }
}

// The red capsules come first, the grey word "ERROR" after them.
TEST(FailurePlaceholder, RedCrossWhateverTheRotationSign) {
    MSH polygons, triangles;
    INTEROP::make_failure_placeholder(polygons, triangles);
    ASSERT_FALSE(polygons.V.empty());
    EXPECT_EQ(polygons.V, triangles.V);
    EXPECT_EQ(triangles.T, 3);
    ASSERT_EQ(polygons.C.size(), polygons.V.size() / 3 * 4);
    EXPECT_EQ(polygons.C[0], 1.0);
    EXPECT_EQ(polygons.C[1], 0.25);
    EXPECT_EQ(polygons.N.size(), polygons.V.size());
    MSH capsule;
    PRIM::make_capsule(capsule, 16, 8, 1, 0.05, 0.5);
    const std::size_t cross = 2 * capsule.V.size();
    ASSERT_LT(cross, polygons.V.size());

    // The reversed sign swaps the two capsules: the same cross, the other
    // order; the word stays where it is.
    const std::int32_t sign = kernel_settings.rotation_sign_z;
    kernel_settings.rotation_sign_z = -sign;
    MSH reversed, reversed_triangles;
    INTEROP::make_failure_placeholder(reversed, reversed_triangles);
    kernel_settings.rotation_sign_z = sign;
    ASSERT_EQ(reversed.V.size(), polygons.V.size());
    const std::size_t half = cross / 2;
    for (std::size_t k = 0; k < half; ++k) {
        EXPECT_NEAR(reversed.V[k], polygons.V[half + k], 1e-12);
        EXPECT_NEAR(reversed.V[half + k], polygons.V[k], 1e-12);
    }
    EXPECT_EQ(std::vector<double>(reversed.V.begin() + static_cast<long>(cross), reversed.V.end()),
              std::vector<double>(polygons.V.begin() + static_cast<long>(cross), polygons.V.end()));
}

// Under the cross: the text solid of "ERROR" at a tenth of its size, centred
// along x, half a unit lower, grey.
TEST(FailurePlaceholder, GreyErrorWordUnderTheCross) {
    MSH polygons, triangles;
    INTEROP::make_failure_placeholder(polygons, triangles);
    MSH word;
    PRIM::make_text_3d(word, "ERROR");
    MSH capsule;
    PRIM::make_capsule(capsule, 16, 8, 1, 0.05, 0.5);
    const std::size_t cross = 2 * capsule.V.size() / 3;
    ASSERT_EQ(polygons.V.size() / 3, cross + word.V.size() / 3);

    double lo[3] = {INFINITY, INFINITY, INFINITY}, hi[3] = {-INFINITY, -INFINITY, -INFINITY};
    for (std::size_t v = 0; v < polygons.V.size() / 3; ++v) {
        const std::vector<double> colour(polygons.C.begin() + static_cast<long>(4 * v),
                                         polygons.C.begin() + static_cast<long>(4 * v + 4));
        EXPECT_EQ(colour, v < cross ? (std::vector<double>{1, 0.25, 0.25, 1}) : (std::vector<double>{0.5, 0.5, 0.5, 1}))
            << v;
        if (v < cross) continue;
        for (std::size_t a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], polygons.V[3 * v + a]);
            hi[a] = std::max(hi[a], polygons.V[3 * v + a]);
        }
    }
    // "ERROR" spans x -0.375..4.375 and y -0.5..0.5 before it is placed.
    const double expected_lo[3] = {-0.2375, -0.55, -0.0125}, expected_hi[3] = {0.2375, -0.45, 0.0125};
    for (std::size_t a = 0; a < 3; ++a) {
        EXPECT_NEAR(lo[a], expected_lo[a], 1e-12) << a;
        EXPECT_NEAR(hi[a], expected_hi[a], 1e-12) << a;
    }
}

}  // namespace
