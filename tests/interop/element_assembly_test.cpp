// The DONE block of the assembly log and the failure placeholder.
#include <gtest/gtest.h>

#include <string>

#include "core/msh_orient.h"
#include "interop/element_assembly.h"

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

    // The reversed sign swaps the two capsules: the same cross, the other order.
    const std::int32_t sign = rotation_sign_z;
    rotation_sign_z = -sign;
    MSH reversed, reversed_triangles;
    INTEROP::make_failure_placeholder(reversed, reversed_triangles);
    rotation_sign_z = sign;
    ASSERT_EQ(reversed.V.size(), polygons.V.size());
    const std::size_t half = polygons.V.size() / 2;
    for (std::size_t k = 0; k < half; ++k) {
        EXPECT_NEAR(reversed.V[k], polygons.V[half + k], 1e-12);
        EXPECT_NEAR(reversed.V[half + k], polygons.V[k], 1e-12);
    }
}

}  // namespace
