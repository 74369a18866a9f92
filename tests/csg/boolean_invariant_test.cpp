// Invariants of the mesh booleans on pairs of solids: every result is closed
// and outward, and the volumes satisfy the inclusion-exclusion identities.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "csg/engine_settings.h"
#include "csg/ibsp.h"
#include "csg/work_state.h"
#include "tests/csg/csg_fixtures.h"

namespace {

using CSGTEST::box;
using CSGTEST::closed_and_oriented;
using CSGTEST::cylinder;
using CSGTEST::sphere;
using CSGTEST::torus;
using CSGTEST::volume;

// The operands are held as factories, not meshes, so each pass of a test builds its own pair and
// the table stores no geometry.
struct Pair {
    // Becomes the suffix of the test's name, so it must be unique in the table and use only
    // letters, digits and underscores, as googletest requires.
    std::string name;
    std::function<MSH()> a;
    std::function<MSH()> b;
};

// Works on its own copy and clears only the flag. The geometry stays as it was, so a box can be
// handed to the engine without being marked convex.
MSH not_convex(MSH m) {
    m.convex = 0;
    return m;
}

const std::vector<Pair>& pairs() {
    // Built on the first call and constant afterwards, so an index means the same row to the test
    // body and to the name generator.
    static const std::vector<Pair> table = {
        {"OverlappingBoxes", [] { return box(0, 0, 0, 2, 2, 2); }, [] { return box(1, 1, 1, 3, 3, 3); }},
        {"BoxesSharingFacePlanes", [] { return box(0, 0, 0, 2, 2, 2); }, [] { return box(1, 0, 0, 3, 2, 2); }},
        {"TouchingBoxes", [] { return box(0, 0, 0, 1, 1, 1); }, [] { return box(1, 0, 0, 2, 1, 1); }},
        {"DisjointBoxes", [] { return box(0, 0, 0, 1, 1, 1); }, [] { return box(3, 0, 0, 4, 1, 1); }},
        {"NestedBoxes", [] { return box(0, 0, 0, 4, 4, 4); }, [] { return box(1, 1, 1, 2, 2, 2); }},
        {"NestedBoxesInner", [] { return box(1, 1, 1, 2, 2, 2); }, [] { return box(0, 0, 0, 4, 4, 4); }},
        {"NestedNotConvex", [] { return not_convex(box(0, 0, 0, 4, 4, 4)); }, [] { return box(1, 1, 1, 2, 2, 2); }},
        {"EqualBoxes", [] { return box(0, 0, 0, 1, 1, 1); }, [] { return box(0, 0, 0, 1, 1, 1); }},
        {"BoxThroughBox", [] { return box(0, 0, 0, 3, 3, 1); }, [] { return not_convex(box(1, 1, -1, 2, 2, 2)); }},
        {"Spheres", [] { return sphere(0, 0, 0, 1, 16, 9); }, [] { return sphere(0.5, 0, 0, 1, 16, 9); }},
        {"SpheresNotConvex", [] { return not_convex(sphere(0, 0, 0, 1, 12, 7)); },
         [] { return not_convex(sphere(0.3, 0.2, 0.1, 1, 12, 7)); }},
        {"SphereInBox", [] { return box(-2, -2, -2, 2, 2, 2); }, [] { return sphere(0.1, 0, 0, 1, 12, 7); }},
        {"BoxCutsSphere", [] { return sphere(0, 0, 0, 1, 16, 9); }, [] { return box(0, -2, -2, 2, 2, 2); }},
        {"CylinderThroughBox", [] { return box(0, 0, 0, 2, 2, 2); }, [] { return cylinder(1, 1, 0.5, -1, 3, 12); }},
        {"CylinderOnBoxFace", [] { return box(0, 0, 0, 2, 2, 2); }, [] { return cylinder(1, 1, 0.5, 2, 3, 10); }},
        {"CylinderFlushWithBox", [] { return box(0, 0, 0, 2, 2, 2); }, [] { return cylinder(1, 1, 0.5, 0, 2, 10); }},
        {"TorusAndBox", [] { return torus(0, 0, 0, 2, 0.5, 16, 8); }, [] { return box(0, -3, -1, 3, 3, 1); }},
        {"TorusAndSphere", [] { return torus(0, 0, 0, 2, 0.6, 14, 8); }, [] { return sphere(2, 0, 0, 0.8, 10, 7); }},
        {"TorusAndCylinder", [] { return torus(0, 0, 0, 2, 0.5, 12, 8); },
         [] { return cylinder(0, 0, 1.9, -1, 1, 16); }},
    };
    return table;
}

class BooleanInvariants : public testing::TestWithParam<std::size_t> {
protected:
    // Runs after each parameter's test, also when an expectation in the body has failed.
    void TearDown() override {
        // Nothing of the engine survives an operation.
        EXPECT_EQ(current_store, nullptr);
        EXPECT_EQ(csg_abort_flag, 0);
        EXPECT_TRUE(index_pool_blocks.empty());
        // A list that grew during an operation must be back at a capacity of 20 by now.
        EXPECT_EQ(clip_front_list.capacity, 20);
        EXPECT_EQ(clip_output_list.capacity, 20);
    }
};

// An empty mesh is accepted, as when disjoint boxes are intersected: only the attribute checks are
// skipped. The 1 added in the volume tolerance keeps it above zero for such a result.
void expect_solid(const MSH& m, const std::string& what) {
    EXPECT_EQ(closed_and_oriented(m), "") << what;
    // A closed surface gives the same volume about any origin.
    EXPECT_NEAR(volume(m), volume(m, 10.0, -7.0, 3.0), 1e-9 * (1 + std::fabs(volume(m)))) << what;
    if (!m.V.empty()) {
        EXPECT_EQ(m.T, 0) << what;
        EXPECT_EQ(m.D, 3) << what;
        // V holds three numbers per vertex and C four, so 8 vertices give 24 and 32.
        EXPECT_EQ(m.C.size(), m.V.size() / 3 * 4) << what;
    }
}

TEST_P(BooleanInvariants, ClosedOutwardAndVolumesAddUp) {
    const Pair& p = pairs()[GetParam()];
    for (const std::uint8_t accelerate : {0, 1}) {
        // These settings are global and are read by the operations below, so they are set before
        // the first one.
        kernel_settings.accelerate_operand_swap = accelerate;
        kernel_settings.accelerate_chain_build = accelerate;
        const MSH a = p.a();
        const MSH b = p.b();
        MSH u, d, i, x;
        IBSP::UNION(u, a, b, 0);
        IBSP::DIFFERENCE(d, a, b, 0);
        IBSP::INTERSECT(i, a, b, 0);
        // Only the exclusive disjunction's output is captured, and it is discarded. The capture
        // must end before the next pass starts one, since googletest allows one stdout capture at
        // a time.
        testing::internal::CaptureStdout();
        IBSP::EXCLUSIVE_DISJUNCT(x, a, b, 0);
        testing::internal::GetCapturedStdout();
        const std::string tag = p.name + (accelerate ? " accelerated" : "");
        expect_solid(u, tag + " union");
        expect_solid(d, tag + " difference");
        expect_solid(i, tag + " intersection");
        expect_solid(x, tag + " xor");
        const double va = volume(a), vb = volume(b);
        // Scaled by the operands, not the result, so an intersection of volume zero still leaves
        // room for rounding.
        const double tol = 1e-9 * (va + vb);
        // For OverlappingBoxes va and vb are 8 and the shared unit cube is 1, so the union is 15,
        // the difference 7 and the exclusive disjunction 14.
        EXPECT_NEAR(volume(u), va + vb - volume(i), tol) << tag;
        EXPECT_NEAR(volume(d), va - volume(i), tol) << tag;
        EXPECT_NEAR(volume(x), volume(u) - volume(i), tol) << tag;
    }
    // Failed EXPECT checks don't leave the function, so later tests in the process still find both
    // settings at 0.
    kernel_settings.accelerate_operand_swap = 0;
    kernel_settings.accelerate_chain_build = 0;
}

// The range excludes its end, so the indices run from 0 to size() - 1 and a new row in the table
// becomes a test by itself.
INSTANTIATE_TEST_SUITE_P(Pairs, BooleanInvariants, testing::Range<std::size_t>(0, pairs().size()),
                         [](const testing::TestParamInfo<std::size_t>& info) { return pairs()[info.param].name; });

}  // namespace
