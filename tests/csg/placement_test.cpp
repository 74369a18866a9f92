// Booleans far from the origin: identical operands at +1e6 give what they give
// at the origin (A - A empty, A + A and A & A equal to A), and two overlapping
// spheres at +1e5 keep the volumes and the inclusion-exclusion identity they
// have at the origin. Models moved far away and back carry the rounding of
// where they were, and are computed with the tolerances of that place.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "csg/ibsp.h"
#include "csg/placement.h"
#include "tests/csg/csg_fixtures.h"

namespace {

std::int32_t face_count(const MSH& m) { return m.I.empty() ? 0 : m.I[0]; }

// A box rotated by 30 degrees about x and then about y.
MSH rotated_box() {
    MSH m = CSGTEST::box(-0.5, -0.4, -0.3, 0.5, 0.4, 0.3);
    const double c = std::cos(M_PI / 6);
    const double s = std::sin(M_PI / 6);
    for (std::size_t i = 0; i + 2 < m.V.size(); i += 3) {
        const double x = m.V[i], y = m.V[i + 1], z = m.V[i + 2];
        const double y1 = c * y - s * z, z1 = s * y + c * z;
        m.V[i] = c * x + s * z1;
        m.V[i + 1] = y1;
        m.V[i + 2] = -s * x + c * z1;
    }
    return m;
}

// A UV sphere of quads between its rings and triangles at its poles; translated
// far away, the quads' corners carry the rounding of the offset.
MSH quad_sphere(double cx, int segments, int rings) {
    std::vector<double> V = {cx, 0, 1};
    for (int i = 1; i < rings; ++i) {
        const double theta = M_PI * i / rings;
        for (int j = 0; j < segments; ++j) {
            const double phi = 2 * M_PI * j / segments;
            V.insert(V.end(), {cx + std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi), std::cos(theta)});
        }
    }
    V.insert(V.end(), {cx, 0, -1});
    const auto ring = [&](int i, int j) { return 1 + (i - 1) * segments + j % segments; };
    const int south = 1 + (rings - 1) * segments;
    std::vector<std::int32_t> sizes;
    std::vector<std::int32_t> corners;
    for (int j = 0; j < segments; ++j) {
        sizes.push_back(3);
        corners.insert(corners.end(), {0, ring(1, j), ring(1, j + 1)});
        sizes.push_back(3);
        corners.insert(corners.end(), {south, ring(rings - 1, j + 1), ring(rings - 1, j)});
    }
    for (int i = 1; i + 1 < rings; ++i) {
        for (int j = 0; j < segments; ++j) {
            sizes.push_back(4);
            corners.insert(corners.end(), {ring(i, j), ring(i + 1, j), ring(i + 1, j + 1), ring(i, j + 1)});
        }
    }
    std::vector<std::int32_t> I = {static_cast<std::int32_t>(sizes.size())};
    I.insert(I.end(), sizes.begin(), sizes.end());
    I.insert(I.end(), corners.begin(), corners.end());
    return CSGTEST::make_mesh(std::move(V), std::move(I), 0, 1);
}

struct Shape {
    const char* name;
    MSH mesh;
};

TEST(Placement, IdenticalOperandsFarAwayGiveTheirOriginResults) {
    const std::vector<Shape> shapes = {
        {"sphere", CSGTEST::sphere(0, 0, 0, 1, 32, 16)},
        {"torus", CSGTEST::torus(0, 0, 0, 1, 0.3, 32, 16)},
        {"cylinder", CSGTEST::cylinder(0, 0, 0.5, -0.5, 0.5, 32)},
        {"rotated box", rotated_box()},
    };
    const double offset = 1e6;
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        MSH far = MSH::copy(shape.mesh);
        CSGTEST::translate(far, offset, offset, offset);
        MSH near_union, far_union, near_common, far_common, far_difference;
        IBSP::UNION(near_union, shape.mesh, shape.mesh, 0);
        IBSP::UNION(far_union, far, far, 0);
        IBSP::INTERSECT(near_common, shape.mesh, shape.mesh, 0);
        IBSP::INTERSECT(far_common, far, far, 0);
        IBSP::DIFFERENCE(far_difference, far, far, 0);
        EXPECT_EQ(face_count(far_difference), 0);
        const double expected = CSGTEST::volume(shape.mesh);
        for (const auto& [near_result, far_result] :
             {std::pair{&near_union, &far_union}, {&near_common, &far_common}}) {
            EXPECT_EQ(face_count(*far_result), face_count(*near_result));
            EXPECT_EQ(CSGTEST::closed_and_oriented(*far_result, 1e-6), "");
            for (const double v : far_result->V) ASSERT_TRUE(std::isfinite(v));
            // Within the rounding of the far-away input (ulp(1e6) is about 1e-10).
            EXPECT_NEAR(CSGTEST::volume(*far_result, offset, offset, offset), expected, 1e-8 * expected);
        }
    }
}

TEST(Placement, FlatFacesFarAwayAreNotCutIntoTriangles) {
    // The rounding of the far-away corners bends each quad by far less than
    // the tolerances scaled for that offset: the quads stay whole, so the
    // union costs what it costs at the origin and has as many faces.
    const MSH a = quad_sphere(0, 64, 32);
    const MSH b = quad_sphere(0.7, 64, 32);
    MSH near_union;
    IBSP::UNION(near_union, a, b, 0);
    for (const double offset : {1e4, 1e6}) {
        SCOPED_TRACE(offset);
        MSH fa = MSH::copy(a);
        MSH fb = MSH::copy(b);
        CSGTEST::translate(fa, offset, offset, offset);
        CSGTEST::translate(fb, offset, offset, offset);
        MSH far_union;
        IBSP::UNION(far_union, fa, fb, 0);
        EXPECT_EQ(face_count(far_union), face_count(near_union));
        EXPECT_NEAR(CSGTEST::volume(far_union, offset, offset, offset), CSGTEST::volume(near_union),
                    1e-9 * CSGTEST::volume(near_union));
    }
}

TEST(Placement, OverlappingSpheresFarAwayKeepTheirVolumes) {
    const MSH a = CSGTEST::sphere(0, 0, 0, 1, 32, 16);
    const MSH b = CSGTEST::sphere(0.7, 0, 0, 1, 32, 16);
    const double offset = 1e5;
    MSH fa = MSH::copy(a);
    MSH fb = MSH::copy(b);
    CSGTEST::translate(fa, offset, offset, offset);
    CSGTEST::translate(fb, offset, offset, offset);
    MSH near_union, far_union, near_common, far_common;
    IBSP::UNION(near_union, a, b, 0);
    IBSP::UNION(far_union, fa, fb, 0);
    IBSP::INTERSECT(near_common, a, b, 0);
    IBSP::INTERSECT(far_common, fa, fb, 0);
    const double vu = CSGTEST::volume(far_union, offset, offset, offset);
    const double vi = CSGTEST::volume(far_common, offset, offset, offset);
    EXPECT_NEAR(vu, CSGTEST::volume(near_union), 1e-9);
    EXPECT_NEAR(vi, CSGTEST::volume(near_common), 1e-9);
    EXPECT_NEAR(vu + vi, CSGTEST::volume(fa, offset, offset, offset) + CSGTEST::volume(fb, offset, offset, offset),
                1e-9);
    EXPECT_EQ(CSGTEST::closed_and_oriented(far_union, 1e-6), "");
    EXPECT_EQ(CSGTEST::closed_and_oriented(far_common, 1e-6), "");
}

// The mesh moved by `offset` along every axis and back: its coordinates keep
// the spacing of doubles where it was.
MSH moved_and_back(const MSH& m, double offset) {
    MSH c = MSH::copy(m);
    CSGTEST::translate(c, offset, offset, offset);
    CSGTEST::translate(c, -offset, -offset, -offset);
    return c;
}

// Points at `at` plus odd multiples of 1/32 (each coordinate 25 significant
// bits or more at 1e6, its lowest set bit 2^-5).
MSH short_fractions_at(double at) {
    MSH mesh;
    mesh.D = 3;
    mesh.T = 3;
    for (int k = 0; k < 16; ++k) {
        const double f = (2.0 * k + 1.0) / 32.0;
        for (const double value : {at + f, at - f, at + f}) mesh.V.push_back(value);
    }
    return mesh;
}

TEST(Placement, CoordinatesMovedBackCarryTheRoundingOfWhereTheyWere) {
    const MSH sphere = CSGTEST::sphere(0, 0, 0, 1, 32, 16);
    MSH far_cylinder = CSGTEST::cylinder(0, 0, 0.5, -0.75, 0.75, 13);
    CSGTEST::translate(far_cylinder, 1e6, 1e6, 1e6);
    struct Case {
        const char* name;
        MSH mesh;
        double magnitude;
        bool carried;
    };
    const std::vector<Case> cases = {
        {"at the origin", MSH::copy(sphere), 1.0, false},
        {"back from 100 (too near to matter)", moved_and_back(sphere, 100), 1.0, false},
        {"back from 1e3", moved_and_back(sphere, 1e3), 1024.0, true},
        {"back from 1e4", moved_and_back(sphere, 1e4), 16384.0, true},
        {"back from 1e6", moved_and_back(sphere, 1e6), 1048576.0, true},
        // Whole numbers are exact at every magnitude and tell nothing.
        {"box on whole numbers back from 1e6", moved_and_back(CSGTEST::box(-1, -1, -1, 1, 1, 1), 1e6), 1.0, false},
        // Far away, not moved back: a few repeated values ending in zero
        // bits by chance do not make it carry more.
        {"cylinder at 1e6", MSH::copy(far_cylinder), 1e6 + 0.75, false},
        // Whole numbers plus short binary fractions are exact at every
        // magnitude, however many bits the whole number takes.
        {"short fractions at 1e6", short_fractions_at(1e6), 1e6 + 0.96875, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CSG::PlacementShift shift = CSG::placement_shift({&c.mesh});
        EXPECT_EQ(shift.carried, c.carried);
        EXPECT_DOUBLE_EQ(shift.magnitude, c.magnitude);
    }
    // Inside an operation with scaled tolerances the coordinates it works on
    // carry the outer rounding, which its factor already covers.
    const MSH back = moved_and_back(sphere, 1e4);
    {
        CSG::PlacementShift outer;
        outer.magnitude = 1e4;
        const CSG::ScaledTolerances scaled(outer);
        const CSG::PlacementShift inner = CSG::placement_shift({&back});
        EXPECT_FALSE(inner.carried);
        EXPECT_DOUBLE_EQ(inner.magnitude, 1.0);
    }
    // The same inside an operation placed at 100, whose factor stays 1: the
    // coordinates it moved near the origin show the rounding of where they
    // lay, which is not carried from afar. The writing stages run outside
    // every operation and read it as they find it.
    CSG::PlacementShift near_outer;
    near_outer.magnitude = 100.0;
    near_outer.active = true;
    const CSG::ScaledTolerances near_scaled(near_outer);
    EXPECT_EQ(CSG::tolerance_scale, 1.0);
    EXPECT_FALSE(CSG::placement_shift({&back}).carried);
    const CSG::OutsidePlacedOperations outside;
    EXPECT_TRUE(CSG::placement_shift({&back}).carried);
}

TEST(Placement, TurnedSpheresMovedBackAreUnitedAsAtTheOrigin) {
    // Two spheres, one turned about two axes, moved far away and back: the
    // rounding in their corners was once decided with the tolerances of the
    // origin, which left the union open and the operation refused. The
    // sanitizer build, many times slower at the repairs these take, runs
    // coarser spheres.
#ifdef KETH_ADDRESS_SANITIZER
    constexpr int segments = 16;
#else
    constexpr int segments = 32;
#endif
    const MSH a = CSGTEST::sphere(0, 0, 0, 1, segments, segments / 2);
    MSH b = CSGTEST::turned(CSGTEST::sphere(0, 0, 0, 1, segments, segments / 2), 37.0);
    for (std::size_t i = 0; i + 2 < b.V.size(); i += 3) {
        const double x = b.V[i], y = b.V[i + 1];
        const double c = std::cos(11.0 * M_PI / 180), s = std::sin(11.0 * M_PI / 180);
        b.V[i] = c * x - s * y;
        b.V[i + 1] = s * x + c * y;
    }
    MSH near_union, near_common;
    IBSP::UNION(near_union, a, b, 0);
    IBSP::INTERSECT(near_common, a, b, 0);
    for (const double offset : {1e4, 1e6}) {
        SCOPED_TRACE(offset);
        const MSH fa = moved_and_back(a, offset);
        const MSH fb = moved_and_back(b, offset);
        MSH back_union, back_common;
        IBSP::UNION(back_union, fa, fb, 0);
        IBSP::INTERSECT(back_common, fa, fb, 0);
        EXPECT_EQ(CSGTEST::closed_and_oriented(back_union, 1e-6), "");
        EXPECT_EQ(CSGTEST::closed_and_oriented(back_common, 1e-6), "");
        EXPECT_NEAR(CSGTEST::volume(back_union), CSGTEST::volume(near_union), 1e-9);
        EXPECT_NEAR(CSGTEST::volume(back_common), CSGTEST::volume(near_common), 1e-9);
    }
}

// The mesh moved by `offset` along every axis by a translation, keeping its
// coordinates from before the move.
MSH translated(const MSH& mesh, double offset) {
    MSH far = MSH::copy(mesh);
    far.near_V = far.V;
    far.near_offset = {offset, offset, offset};
    CSGTEST::translate(far, offset, offset, offset);
    return far;
}

// Operands that a translation moved far away are computed on their
// coordinates from before the move: the union of a sphere of quads and its
// turned copy at 1e4 has the faces of the one at the origin, each corner
// where the origin's lies plus the move (rounded there), and it keeps its
// coordinates as computed for the next operation.
TEST(Placement, TranslatedOperandsAreComputedOnTheirCoordinatesFromBeforeTheMove) {
    const MSH a = quad_sphere(0, 48, 24);
    MSH b = quad_sphere(0, 48, 24);
    for (std::size_t i = 0; i + 2 < b.V.size(); i += 3) {
        const double c = std::cos(0.6), s = std::sin(0.6);
        const double y = b.V[i + 1], z = b.V[i + 2];
        b.V[i + 1] = c * y - s * z + 0.1;
        b.V[i + 2] = s * y + c * z;
    }
    MSH origin;
    IBSP::UNION(origin, a, b, 0);
    ASSERT_GT(face_count(origin), 0);
    const double offset = 1e4;
    MSH far;
    IBSP::UNION(far, translated(a, offset), translated(b, offset), 0);
    ASSERT_EQ(far.I, origin.I);
    ASSERT_EQ(far.V.size(), origin.V.size());
    for (std::size_t k = 0; k < far.V.size(); ++k) ASSERT_EQ(far.V[k], origin.V[k] + offset) << k;
    EXPECT_EQ(far.near_V, origin.V);
    EXPECT_EQ(far.near_offset, (std::array<double, 3>{offset, offset, offset}));

    // The next operation on the result takes it as computed too.
    MSH origin_again;
    MSH far_again;
    IBSP::DIFFERENCE(origin_again, origin, rotated_box(), 0);
    IBSP::DIFFERENCE(far_again, far, translated(rotated_box(), offset), 0);
    ASSERT_EQ(far_again.I, origin_again.I);
    for (std::size_t k = 0; k < far_again.V.size(); ++k) ASSERT_EQ(far_again.V[k], origin_again.V[k] + offset) << k;
}

// Kept coordinates are read only while they match the mesh: within a few
// units in the last place of where each coordinate lies, for the same
// number of values.
TEST(Placement, KeptCoordinatesAreReadOnlyWhileTheyMatchTheMesh) {
    const MSH far = translated(rotated_box(), 1e6);
    MSH near;
    ASSERT_TRUE(CSG::near_form(far, far.near_offset, near));
    EXPECT_TRUE(near.near_V.empty());
    EXPECT_EQ(near.V, rotated_box().V);
    // Relative to another offset, the kept coordinates move by the difference.
    ASSERT_TRUE(CSG::near_form(far, {1e6 + 0.5, 1e6, 1e6}, near));
    EXPECT_EQ(near.V[0], rotated_box().V[0] - 0.5);

    struct Change {
        const char* name;
        std::function<void(MSH&)> apply;
        bool kept;
    };
    const std::vector<Change> changes = {
        {"one unit in the last place", [](MSH& m) { m.V[4] = std::nextafter(m.V[4], 2e6); }, true},
        {"a nanometre", [](MSH& m) { m.V[4] += 1e-9; }, false},
        {"moved without its kept coordinates", [](MSH& m) { CSGTEST::translate(m, 1, 0, 0); }, false},
        {"a vertex more",
         [](MSH& m) {
             m.V.insert(m.V.end(), {1e6, 1e6, 1e6});
         },
         false},
        {"a coordinate not finite", [](MSH& m) { m.near_V[2] = std::nan(""); }, false},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        MSH changed = MSH::copy(far);
        change.apply(changed);
        MSH result;
        EXPECT_EQ(CSG::near_form(changed, changed.near_offset, result), change.kept);
    }

    // A frame is taken only where the spacing of doubles suits the meshes:
    // at 1e7 a unit box is computed on its kept coordinates, at 1e12 (four
    // units in the last place above a millionth of its size) and at 1e308
    // (where it falls together) where it lies.
    for (const auto& [offset, taken] :
         std::vector<std::pair<double, bool>>{{1e7, true}, {1e12, false}, {1e308, false}}) {
        SCOPED_TRACE(offset);
        const MSH box = translated(rotated_box(), offset);
        CSG::PlacementShift frame = CSG::placement_shift({&box});
        CSG::PlacementShift magnitude;
        std::vector<MSH> near_meshes;
        EXPECT_EQ(CSG::near_frame({&box}, near_meshes, frame, magnitude), taken);
    }
}

}  // namespace
