// Extrusions of closed profiles: vertex layouts, face lists, per-face lists,
// orientation of the solid, the entries' dispatch and the polygon outline.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "primitives/mesh_checks.h"
#include "shapes/extrusions.h"
#include "shapes/shapes_2d.h"

namespace {

using namespace GC::internal_GC;
using Ints = std::vector<std::int32_t>;

// Checks how a flat profile and a frame become a solid. A frame holds the start point, the end
// point, and the world directions of the profile's x and y. The axis entries build such a frame
// from two positions and pass on the shape's closed, convex, group and contour data, while other
// tests call the internal builders directly. Small cases fix exact indices and per-face lists; a
// sweep over profiles and frames then checks closedness and volume.
const GC::ExtrusionFrame unit_z = {0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 1, 0};
const std::vector<double> square_ccw = {0, 0, 1, 0, 1, 1, 0, 1};
const std::vector<double> square_cw = {0, 0, 0, 1, 1, 1, 1, 0};
const std::vector<double> l_profile = {0, 0, 2, 0, 2, 1, 1, 1, 1, 2, 0, 2};
const std::vector<double> touching_squares = {0, 0, 1, 0, 1, 1, 2, 1, 2, 2, 1, 2, 1, 1, 0, 1};

// The corners of face f of a counted face list.
Ints face(const MSH& m, std::size_t f) { return MESH_CHECKS::faces_of(m).at(f); }

// The face sizes of a counted face list.
Ints sizes(const MSH& m) { return Ints(m.I.begin() + 1, m.I.begin() + 1 + m.I[0]); }

// Shoelace sum, positive for counter-clockwise outlines: 1 for square_ccw, -1 for square_cw. The
// modulo joins the last point to the first.
double area(const std::vector<double>& p) {
    double s = 0;
    const std::size_t n = p.size() / 2;
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t j = (i + 1) % n;
        s += p[2 * i] * p[2 * j + 1] - p[2 * j] * p[2 * i + 1];
    }
    return 0.5 * s;
}

TEST(Extrusion, ConvexSquareThroughTheZEntry) {
    MSH m;
    GC::ExtrusionZ(m, SHP::init(square_ccw, 2, 1, 1), 0, 1);
    // Four rings of four points: bottom cap, lower and upper side ring, top cap. Caps and sides
    // share no vertices, so the top cap starts at 3n = 12.
    EXPECT_EQ(MESH_CHECKS::vertex_count(m), 16);
    EXPECT_EQ(sizes(m), (Ints{4, 4, 4, 4, 4, 4}));
    EXPECT_EQ(face(m, 0), (Ints{3, 2, 1, 0}));  // flipped: the bottom cap looked towards the end
    EXPECT_EQ(face(m, 5), (Ints{12, 13, 14, 15}));
    EXPECT_EQ(m.G, (Ints{0, 1, 1, 1, 1, 2}));
    EXPECT_TRUE(m.F.empty());
    EXPECT_EQ(m.T, 0);
    EXPECT_EQ(m.D, 3);
    EXPECT_EQ(m.convex, 0);
    EXPECT_EQ(MESH_CHECKS::closed_manifold_problem(m), "");
    EXPECT_NEAR(MESH_CHECKS::signed_volume(m), 1, 1e-12);
}

// The bottom cap already facing away from the end is kept as built.
TEST(Extrusion, FlipOnlyWhenTheBottomCapFacesTheEnd) {
    MSH clockwise;
    // The clockwise square already faces -z, away from the end at z = 1, so its order 0, 1, 2, 3
    // stays.
    SimplexExtrusion(clockwise, square_cw, 2, true, true, unit_z);
    EXPECT_EQ(face(clockwise, 0), (Ints{0, 1, 2, 3}));
    EXPECT_NEAR(MESH_CHECKS::signed_volume(clockwise), 1, 1e-12);

    MSH downwards;
    // The start is now z = 1 and the end z = 0. The counter-clockwise square faces +z, again away
    // from the end, so nothing is flipped.
    SimplexExtrusion(downwards, square_ccw, 2, true, true, {0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0});
    EXPECT_EQ(face(downwards, 0), (Ints{0, 1, 2, 3}));
    EXPECT_NEAR(MESH_CHECKS::vertex(downwards, 0)[2], 1, 0);
    EXPECT_NEAR(MESH_CHECKS::signed_volume(downwards), 1, 1e-12);
}

TEST(Extrusion, NonConvexProfileGetsClippedCaps) {
    MSH m;
    GC::ExtrusionZ(m, SHP::init(l_profile, 2, 1, 0), 0, 3);
    EXPECT_EQ(MESH_CHECKS::vertex_count(m), 24);
    // Six points give 6 - 2 = 4 triangles per cap and one quad per edge, 14 faces in all. F gives
    // the triangles of one cap the same number, so they still count as one face: 0 for the bottom,
    // 1 for the top, and 2 onwards for the sides.
    EXPECT_EQ(sizes(m), (Ints{3, 3, 3, 3, 4, 4, 4, 4, 4, 4, 3, 3, 3, 3}));
    EXPECT_EQ(m.F, (Ints{0, 0, 0, 0, 2, 3, 4, 5, 6, 7, 1, 1, 1, 1}));
    EXPECT_EQ(m.G, (Ints{0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2}));
    // Top triangles: the bottom list read backwards, on the top ring (3n = 18).
    const Ints first = face(m, 0);
    const Ints last = face(m, 13);
    EXPECT_EQ(last, (Ints{first[2] + 18, first[1] + 18, first[0] + 18}));
    EXPECT_EQ(MESH_CHECKS::closed_manifold_problem(m), "");
    EXPECT_NEAR(MESH_CHECKS::signed_volume(m), 9, 1e-12);
}

// Separate sides without groups: every quad on its own vertices.
TEST(Extrusion, SeparateSidesNumberEverySide) {
    MSH m;
    SimplexExtrusion(m, square_ccw, 2, false, true, unit_z);
    // The caps use 2 x 4 vertices and each side quad has four of its own, 8 + 16 = 24.
    EXPECT_EQ(MESH_CHECKS::vertex_count(m), 24);
    EXPECT_EQ(m.G, (Ints{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(face(m, 1), (Ints{6, 14, 13, 5}));  // (n+1, 3n+1, 3n+2, n+2) reversed by the flip
    EXPECT_EQ(MESH_CHECKS::closed_manifold_problem(m), "");
    EXPECT_NEAR(MESH_CHECKS::signed_volume(m), 1, 1e-12);

    MSH concave;
    SimplexExtrusion(concave, l_profile, 2, false, false, unit_z);
    // The two lists number differently: G runs from the bottom through the sides to the top, 0 to
    // 7, while F gives both caps their numbers before the sides.
    EXPECT_EQ(concave.G, (Ints{0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 7, 7, 7}));
    EXPECT_EQ(concave.F, (Ints{0, 0, 0, 0, 2, 3, 4, 5, 6, 7, 1, 1, 1, 1}));
}

TEST(Extrusion, GroupedSidesShareVerticesWithinAGroup) {
    MSH m;
    GC::ExtrusionZ(m, SHP::init_with_indices(square_ccw, {0, 0, 1, 1}, 2, 1, 1), 0, 1);
    // Each group of two edges touches three points, on two rings, so 6 vertices; two groups and
    // the two caps give 12 + 8 = 20.
    EXPECT_EQ(MESH_CHECKS::vertex_count(m), 20);
    // The caps take groups 0 and 1, so the side groups 0 and 1 of the profile move up to 2 and 3.
    EXPECT_EQ(m.G, (Ints{0, 2, 2, 3, 3, 1}));
    EXPECT_TRUE(m.F.empty());
    for (std::int32_t index : Ints(m.I.begin() + 1 + m.I[0], m.I.end())) EXPECT_LT(index, 20);
    EXPECT_EQ(MESH_CHECKS::closed_manifold_problem(m), "");
    EXPECT_NEAR(MESH_CHECKS::signed_volume(m), 1, 1e-12);
    // Edges 0 and 1 meet at point 1 on one shared pair of side vertices.
    EXPECT_EQ(face(m, 1)[0], face(m, 2)[3]);
    EXPECT_EQ(face(m, 1)[1], face(m, 2)[2]);
}

TEST(Extrusion, ContoursBecomeSeparateOperands) {
    const std::vector<double> points = {0, 0, 4, 0, 4, 4, 0, 4, 1, 1, 2, 1, 2, 2, 1, 2};
    const SHP two = SHP::init_with_contours(points, {2, 4, 4, 0, 1, 2, 3, 4, 5, 6, 7}, 2, 1);
    MSH m;
    GC::ExtrusionZ(m, two, 0, 1);
    // Each contour is built alone, with 4 side quads and 2 + 2 cap triangles. O holds the contour
    // number of each face, and the volumes add up as 16 + 1.
    EXPECT_EQ(MESH_CHECKS::face_count(m), 16);
    EXPECT_EQ(m.O, (Ints{0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1}));
    EXPECT_NEAR(MESH_CHECKS::signed_volume(m), 17, 1e-12);  // overlapping: nothing subtracted

    // With a per-face list, and through the free frame, the contours are not extruded.
    SHP with_faces = two;
    with_faces.F = {0};
    const std::string notice = "TODO : GC::internal_GC::ComplexExtrusion(...) FUNCTION IS UNIMPLEMENTED!\n";
    for (int entry = 0; entry < 2; ++entry) {
        MSH none;
        testing::internal::CaptureStdout();
        if (entry == 0) {
            GC::ExtrusionZ(none, with_faces, 0, 1);
        } else {
            GC::ExtrusionXYZ(none, two, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 1, 0);
        }
        EXPECT_EQ(testing::internal::GetCapturedStdout(), notice);
        EXPECT_TRUE(MESH_CHECKS::is_empty_mesh(none));
    }
}

TEST(Extrusion, EntriesRefuseEmptyAndOpenShapes) {
    MSH m;
    testing::internal::CaptureStdout();
    GC::ExtrusionZ(m, SHP{}, 0, 1);
    EXPECT_TRUE(MESH_CHECKS::is_empty_mesh(m));
    GC::ExtrusionX(m, SHP::init(square_ccw, 2, 0, 0), 0, 1);
    EXPECT_TRUE(MESH_CHECKS::is_empty_mesh(m));
    // Two points enclose no area, so the builder itself must refuse them, without printing
    // anything.
    SimplexExtrusion(m, {0, 0, 1, 0}, 2, true, false, unit_z);
    EXPECT_TRUE(MESH_CHECKS::is_empty_mesh(m));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// A self-touching outline clips fewer triangles than n - 2: the faces and
// per-face lists follow the triangles that came out.
TEST(Extrusion, SelfTouchingProfileKeepsAConsistentFaceList) {
    MSH m;
    GC::ExtrusionZ(m, SHP::init(touching_squares, 2, 1, 0), 0, 1);
    ASSERT_EQ(m.I[0], 2 + 8 + 2);
    EXPECT_EQ(MESH_CHECKS::face_count(m), 12);
    EXPECT_EQ(m.F.size(), 12u);
    EXPECT_EQ(m.G.size(), 12u);
    std::size_t corners = 0;
    for (std::int32_t s : sizes(m)) corners += static_cast<std::size_t>(s);
    // The list is one count, 12 sizes and then the corners: 4 triangles and 8 quads make 12 + 32 =
    // 44, so 57 entries. A size left over from a full set of cap triangles would break this sum.
    EXPECT_EQ(m.I.size(), 1 + 12 + corners);
    for (std::int32_t index : Ints(m.I.begin() + 13, m.I.end())) EXPECT_LT(index, MESH_CHECKS::vertex_count(m));
}

// Every simple profile gives a closed, outward solid of volume |area| x |length|
// (times the frame's determinant for a free frame).
TEST(Extrusion, SimpleProfilesGiveClosedOutwardSolids) {
    const std::vector<std::vector<double>> profiles = {
        square_ccw, square_cw, l_profile, {0, 0, 3, 0, 3, 3, 2, 3, 2, 1, 1, 1, 1, 3, 0, 3}};
    const std::vector<GC::ExtrusionFrame> frames = {
        {0, 0, 0, 0, 0, 2, 1, 0, 0, 0, 1, 0},          // Z
        {0, 0, 1, 0, 0, -2, 1, 0, 0, 0, 1, 0},         // Z downwards
        {1, 0, 0, -1, 0, 0, 0, 0, 1, 0, 1, 0},         // X
        {0, 0, 0, 0, 2, 0, 1, 0, 0, 0, 0, 1},          // Y
        {0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 1, 0},          // sheared
        {1, 2, 3, 0, 0, 0, 0.5, 0.5, 0, -1, 1, 0.25},  // free, not orthogonal
    };
    for (std::size_t p = 0; p < profiles.size(); ++p) {
        const std::vector<double>& profile = profiles[p];
        const bool convex = p < 2;
        const std::size_t n = profile.size() / 2;
        for (std::size_t fi = 0; fi < frames.size(); ++fi) {
            const GC::ExtrusionFrame& f = frames[fi];
            // The determinant of the two profile directions and the start-to-end vector is the
            // factor by which the frame scales volume. For the free frame it is -2.875, so the L
            // profile of area 3 gives 8.625. The absolute value is taken because mirrored frames
            // and clockwise profiles must still produce outward solids.
            const double dx = f[3] - f[0], dy = f[4] - f[1], dz = f[5] - f[2];
            const double det =
                f[6] * (f[10] * dz - f[11] * dy) - f[7] * (f[9] * dz - f[11] * dx) + f[8] * (f[9] * dy - f[10] * dx);
            const double expected = std::fabs(area(profile) * det);
            for (int variant = 0; variant < 4; ++variant) {
                MSH m;
                Ints groups(n);
                // Consecutive edges are grouped in pairs, so six edges get 0, 0, 1, 1, 2, 2.
                for (std::size_t i = 0; i < n; ++i) groups[i] = static_cast<std::int32_t>(i / 2);
                if (variant == 0) SimplexExtrusion(m, profile, 2, true, convex, f);
                if (variant == 1) SimplexExtrusion(m, profile, 2, false, convex, f);
                if (variant == 2) GroupedSimplexExtrusion(m, profile, 2, groups, convex, f);
                // Passing false for convex sends even the squares through cap clipping, which must
                // give the same volume as their plain caps.
                if (variant == 3) SimplexExtrusion(m, profile, 2, true, false, f);
                const std::string name = "profile " + std::to_string(p) + " frame " + std::to_string(fi) + " variant " +
                                         std::to_string(variant);
                EXPECT_EQ(MESH_CHECKS::closed_manifold_problem(m), "") << name;
                EXPECT_NEAR(MESH_CHECKS::signed_volume(m), expected, 1e-9) << name;
            }
        }
    }
}

TEST(Extrusion, FramesOfTheAxisEntries) {
    const SHP shape = SHP::init({0, 0, 2, 0, 2, 1, 0, 1}, 2, 1, 1);
    MSH x, y, xyz;
    GC::ExtrusionX(x, shape, -1, 1);
    EXPECT_EQ(MESH_CHECKS::span(x, 0), (std::pair<double, double>{-1, 1}));
    EXPECT_EQ(MESH_CHECKS::span(x, 2), (std::pair<double, double>{0, 2}));  // profile x on world z
    EXPECT_EQ(MESH_CHECKS::span(x, 1), (std::pair<double, double>{0, 1}));
    GC::ExtrusionY(y, shape, 0, 3);
    EXPECT_EQ(MESH_CHECKS::span(y, 0), (std::pair<double, double>{0, 2}));
    EXPECT_EQ(MESH_CHECKS::span(y, 1), (std::pair<double, double>{0, 3}));
    EXPECT_EQ(MESH_CHECKS::span(y, 2), (std::pair<double, double>{0, 1}));  // profile y on world z
    GC::ExtrusionXYZ(xyz, shape, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 1, 0);
    // The profile is 2 wide in x and the end is shifted by 1, so the span reaches 3. Shearing
    // leaves the volume at area 2 x height 1.
    EXPECT_EQ(MESH_CHECKS::span(xyz, 0), (std::pair<double, double>{0, 3}));
    EXPECT_EQ(MESH_CHECKS::span(xyz, 2), (std::pair<double, double>{0, 1}));
    EXPECT_NEAR(MESH_CHECKS::signed_volume(x), 4, 1e-12);
    EXPECT_NEAR(MESH_CHECKS::signed_volume(y), 6, 1e-12);
    EXPECT_NEAR(MESH_CHECKS::signed_volume(xyz), 2, 1e-12);
}

TEST(PolygonOutline, PointsGroupsAndOrientation) {
    SHP s;
    PRIM::make_polygon_2d(s, {0, 0, 1, 0}, 1);
    // Fewer than three points leave the shape empty, with D at -1.
    EXPECT_TRUE(s.V.empty());
    EXPECT_EQ(s.D, -1);

    PRIM::make_polygon_2d(s, {0, 0, 1, 0, 0, 1}, 0);
    EXPECT_EQ(s.G, (Ints{0, 1, 2}));
    EXPECT_EQ(s.closed, 1);
    EXPECT_EQ(s.convex, 0);

    PRIM::make_polygon_2d(s, square_cw, 1);
    // The clockwise points come out in reverse order, which makes the area positive. Groups are
    // numbered along the new order, one per edge.
    EXPECT_EQ(s.V, (std::vector<double>{1, 0, 1, 1, 0, 1, 0, 0}));
    EXPECT_GT(area(s.V), 0);
    EXPECT_EQ(s.G, (Ints{0, 1, 2, 3}));
    EXPECT_EQ(s.convex, 1);
    EXPECT_EQ(s.D, 2);
}

}  // namespace
