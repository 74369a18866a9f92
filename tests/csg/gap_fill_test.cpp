// Filling the sliver gaps left open in boolean results: loops of open edges
// no wider than the fill width get one polygon each, the rest stays as it was.
#include "csg/gap_fill.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "core/msh.h"
#include "csg/closed_surface.h"
#include "csg/ibsp.h"
#include "csg_fixtures.h"

namespace {

constexpr double tolerance = 1e-11;
constexpr double radius = 1e-9;
constexpr double width = 1e-5;

using CSGTEST::cube_points;
using CSGTEST::polygons;

const std::vector<std::int32_t> bottom = {0, 3, 2, 1}, top = {4, 5, 6, 7}, back = {2, 3, 7, 6}, right = {1, 2, 6, 5},
                                left = {3, 0, 4, 7};

// The unit cube with its front face in a lower and an upper piece, a gap
// `gap` high between them (points 8 and 9 end the lower piece at half
// height, 10 and 11 start the upper one); the side faces run past the gap.
MSH cube_with_gap(double gap) {
    const std::vector<double> extra = {0, 0, 0.5, 1, 0, 0.5, 0, 0, 0.5 + gap, 1, 0, 0.5 + gap};
    return polygons(cube_points(extra), {bottom, top, {0, 1, 9, 8}, {10, 11, 5, 4}, back, right, left});
}

// The same cube with the cut bent down to a point 12 (and 13, `gap` above
// it) in the middle of the front face: the gap runs along two lines.
MSH cube_with_bent_gap(double gap) {
    const std::vector<double> extra = {0, 0, 0.5,       1,   0, 0.5, 0,   0, 0.5 + gap,
                                       1, 0, 0.5 + gap, 0.5, 0, 0.3, 0.5, 0, 0.3 + gap};
    return polygons(cube_points(extra), {bottom, top, {0, 1, 9, 12, 8}, {10, 13, 11, 5, 4}, back, right, left});
}

IBSP store_of(const MSH& m) {
    IBSP s;
    IBSP::build_from_mesh(s, m);
    return s;
}

bool refuse_every_mesh(const MSH&, const MSH*) { return false; }

TEST(GapFill, ClosesSliversNoWiderThanTheWidthAndNothingElse) {
    struct Case {
        std::string name;
        double gap;
        bool bent;                  // the gap bends in the middle of the face
        bool refused_when_written;  // the written mesh check refuses the result
        bool fills;
        std::size_t patches;  // polygons added where it fills
    };
    const std::vector<Case> cases = {
        {"gap of 1e-7", 1e-7, false, false, true, 1},
        {"gap of 1e-5", 1e-5, false, false, true, 1},
        {"gap wider than the fill width", 1e-4, false, false, false, 0},
        {"filled mesh refused by the written mesh check", 1e-7, false, true, false, 0},
        // Far from the line through its ends, but a hair's breadth across:
        // closed with four thin triangles.
        {"bent gap of 1e-7", 1e-7, true, false, true, 4},
        {"bent gap wider than the fill width", 1e-4, true, false, false, 0},
    };
    for (const Case& c : cases) {
        IBSP s = store_of(c.bent ? cube_with_bent_gap(c.gap) : cube_with_gap(c.gap));
        ASSERT_FALSE(CSG::closed_surface(s, tolerance)) << c.name;
        const std::vector<double> positions = s.positions;
        const std::vector<std::int32_t> counts = s.vertex_counts;
        CSG::set_written_mesh_check(c.refused_when_written ? refuse_every_mesh : nullptr);
        EXPECT_EQ(CSG::fill_small_gaps(s, radius, width, tolerance), c.fills) << c.name;
        CSG::set_written_mesh_check(nullptr);
        if (c.fills) {
            EXPECT_TRUE(CSG::closed_surface(s, tolerance)) << c.name;
            MSH filled;
            IBSP::convert_to_mesh(filled, s);
            EXPECT_EQ(CSGTEST::closed_and_oriented(filled), "") << c.name;
            // The gap lies in the front face's plane: the patch adds no volume.
            EXPECT_NEAR(CSGTEST::volume(filled), 1.0, 1e-12) << c.name;
            EXPECT_EQ(s.vertex_counts.size(), counts.size() + c.patches) << c.name;
        } else {
            EXPECT_EQ(s.positions, positions) << c.name;
            EXPECT_EQ(s.vertex_counts, counts) << c.name;
        }
        IBSP::destroy(s);
    }
}

// The written mesh of a gap filled with a polygon whose corners lie a
// hair's breadth apart may be open after all; the filled result is then
// welded, and kept where the weld moves the surface by no more than the
// budget.
bool refuse_close_points(const MSH& mesh, const MSH*) {
    const std::size_t count = mesh.V.size() / 3;
    for (std::size_t v = 0; v < count; ++v) {
        for (std::size_t w = v + 1; w < count; ++w) {
            const double dx = mesh.V[3 * w] - mesh.V[3 * v], dy = mesh.V[3 * w + 1] - mesh.V[3 * v + 1],
                         dz = mesh.V[3 * w + 2] - mesh.V[3 * v + 2];
            const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
            if (d > 0 && d < 1e-6) return false;
        }
    }
    return true;
}

TEST(GapFill, FilledResultsWhoseWrittenMeshIsOpenAreWeldedWithinTheBudget) {
    struct Case {
        std::string name;
        CSG::WrittenMeshCheck check;
        double budget;
        bool fills;
    };
    const std::vector<Case> cases = {
        // The weld moves the gap's points within the planes of their faces.
        {"weld within the budget", refuse_close_points, 1e-10, true},
        {"no budget", refuse_close_points, 0, false},
        {"refused however welded", refuse_every_mesh, 1e-10, false},
    };
    for (const Case& c : cases) {
        IBSP s = store_of(cube_with_gap(1e-7));
        const std::vector<double> positions = s.positions;
        CSG::set_written_mesh_check(c.check);
        EXPECT_EQ(CSG::fill_small_gaps(s, radius, width, tolerance, c.budget), c.fills) << c.name;
        CSG::set_written_mesh_check(nullptr);
        MSH result;
        IBSP::convert_to_mesh(result, s);
        if (c.fills) {
            EXPECT_EQ(CSGTEST::closed_and_oriented(result), "") << c.name;
            EXPECT_TRUE(refuse_close_points(result, nullptr)) << c.name;
            EXPECT_NEAR(CSGTEST::volume(result), 1.0, 1e-12) << c.name;
        } else {
            EXPECT_EQ(s.positions, positions) << c.name;
        }
        IBSP::destroy(s);
    }
}

}  // namespace
