// Bevelled and rounded prisms: the profile helpers, face order, per-face
// lists and vertex positions of the triangle and L profiles.

#include <gtest/gtest.h>

#include <cmath>

#include "primitives/mesh_checks.h"
#include "primitives/prim.h"

namespace {

// Profiles are flat x, y pairs. The shoelace sum of this one is negative (signed area -0.5), so it
// runs clockwise; its long edge lies on x + y = 0.
const PRIM::Profile clockwise_triangle = {-0.5, -0.5, -0.5, 0.5, 0.5, -0.5};
// Also clockwise, with a reflex corner at (0, 0). That corner makes the profile non-convex, so the
// caps are split into triangles unless the caller passes the convex flag.
const PRIM::Profile l_profile = {-0.5, -0.5, -0.5, 0.5, 0, 0.5, 0, 0, 0.5, 0, 0.5, -0.5};

// Both ends are included: range(2, 37) has 36 entries.
std::vector<std::int32_t> range(std::int32_t from, std::int32_t to) {
    std::vector<std::int32_t> r;
    for (std::int32_t i = from; i <= to; ++i) r.push_back(i);
    return r;
}

// Corners are compared in order, so a face that starts at another corner or runs the other way
// fails. A size mismatch ends only this helper, and the calling test goes on.
void expect_points(const MSH& m, const std::vector<std::int32_t>& face,
                   const std::vector<std::vector<double>>& points) {
    ASSERT_EQ(face.size(), points.size());
    for (std::size_t c = 0; c < face.size(); ++c) {
        const auto p = MESH_CHECKS::vertex(m, static_cast<std::size_t>(face[c]));
        for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(p[k], points[c][k], 1e-15) << "corner " << c;
    }
}

TEST(ProfileHelpers, OrientationAndOffset) {
    EXPECT_EQ(PRIM::orient_profile_ccw(clockwise_triangle), (PRIM::Profile{0.5, -0.5, -0.5, 0.5, -0.5, -0.5}));
    const PRIM::Profile ccw = {0.5, -0.5, -0.5, 0.5, -0.5, -0.5};
    EXPECT_EQ(PRIM::orient_profile_ccw(ccw), ccw);
    // Three points on a line enclose no area, so there is no orientation to correct and the order
    // must stay.
    const PRIM::Profile flat = {0, 0, 1, 0, 2, 0};
    EXPECT_EQ(PRIM::orient_profile_ccw(flat), flat);

    // Moving the long edge inward by 0.125 puts it on x + y = -0.125 sqrt(2). At y = -0.375 this
    // gives x = 0.375 - 0.125 sqrt(2), about 0.198.
    const double c = 0.375 - 0.125 * std::sqrt(2.0);
    const auto inset = PRIM::offset_profile(clockwise_triangle, 0.125);
    const double expected[] = {-0.375, -0.375, -0.375, c, c, -0.375};
    for (std::size_t i = 0; i < 6; ++i) EXPECT_NEAR(inset[i], expected[i], 1e-15) << i;
    // The counter-clockwise triangle grows instead.
    const auto grown = PRIM::offset_profile(ccw, 0.125);
    // Entries 4 and 5 are the right-angled corner (-0.5, -0.5); both of its sides move outward by
    // 0.125, giving -0.625 twice.
    EXPECT_NEAR(grown[4], -0.625, 1e-15);
    EXPECT_NEAR(grown[5], -0.625, 1e-15);
}

TEST(BevelledPrism, ConvexTriangle) {
    MSH m;
    PRIM::make_bevelled_prism(m, clockwise_triangle, 1, 0.125);
    // Nothing is shared between faces: 9 edge chamfers and 3 sides with 4 corners each, 6 corner
    // triangles and 2 caps with 3 each make 48 + 18 + 6 = 72 vertices on 20 faces.
    EXPECT_EQ(MESH_CHECKS::vertex_count(m), 72);
    const auto faces = MESH_CHECKS::faces_of(m);
    ASSERT_EQ(faces.size(), 20u);
    EXPECT_EQ(m.G, range(0, 19));
    EXPECT_TRUE(m.F.empty());
    expect_points(m, faces.front(),
                  {{-0.375, -0.5, -0.375}, {-0.375, -0.5, 0.375}, {-0.5, -0.375, 0.375}, {-0.5, -0.375, -0.375}});
    const double c = 0.375 - 0.125 * std::sqrt(2.0);
    expect_points(m, faces.back(), {{c, -0.375, 0.5}, {-0.375, c, 0.5}, {-0.375, -0.375, 0.5}});
    // The chamfer points on the long edge.
    const double e = 0.125 / std::sqrt(2.0);
    expect_points(m, faces[5],
                  {{-0.5 + e, 0.5 - e, -0.375},
                   {-0.5 + e, 0.5 - e, 0.375},
                   {0.5 - e, -0.5 + e, 0.375},
                   {0.5 - e, -0.5 + e, -0.375}});
    EXPECT_EQ(MESH_CHECKS::closed_manifold_problem(m), "");
}

TEST(BevelledPrism, LProfile) {
    MSH m;
    PRIM::make_bevelled_prism(m, l_profile, 0, 0.125);
    // The 18 chamfers and 6 sides use 96 vertices and the 12 corner triangles 36. Each cap adds
    // only 6, because its 4 triangles share them: 96 + 36 + 12 = 144.
    EXPECT_EQ(MESH_CHECKS::vertex_count(m), 144);
    const auto faces = MESH_CHECKS::faces_of(m);
    ASSERT_EQ(faces.size(), 44u);
    for (std::size_t f = 0; f < 24; ++f) EXPECT_EQ(faces[f].size(), 4u);
    for (std::size_t f = 24; f < 44; ++f) EXPECT_EQ(faces[f].size(), 3u);
    // The first 36 faces are numbered from 2 because 0 and 1 are kept for the caps, whose four
    // triangles each repeat one number.
    auto lists = range(2, 37);
    lists.insert(lists.end(), {0, 0, 0, 0, 1, 1, 1, 1});
    EXPECT_EQ(m.G, lists);
    EXPECT_EQ(m.F, lists);
    // Top cap first (z = .5), then the bottom cap.
    EXPECT_EQ(MESH_CHECKS::vertex(m, static_cast<std::size_t>(faces[36][0]))[2], 0.5);
    EXPECT_EQ(MESH_CHECKS::vertex(m, static_cast<std::size_t>(faces[40][0]))[2], -0.5);
    EXPECT_EQ(MESH_CHECKS::closed_manifold_problem(m), "");

    MSH convex;
    PRIM::make_bevelled_prism(convex, l_profile, 1, 0.125);
    const auto convex_faces = MESH_CHECKS::faces_of(convex);
    // With the convex flag each cap is a single six-cornered face, so 36 + 2 faces remain even for
    // this non-convex profile.
    ASSERT_EQ(convex_faces.size(), 38u);
    EXPECT_EQ(convex_faces[36].size(), 6u);
    EXPECT_EQ(convex_faces[37].size(), 6u);
}

TEST(RoundedPrism, TriangleRings) {
    // Each entry is segments, then vertices and faces. With s segments there are 2s rings of 3(s +
    // 1) points plus 3 points per cap: s = 2 gives 4 * 9 + 6 = 42. Faces are (2s + 1) * 3(s + 1) +
    // 2, here 5 * 9 + 2 = 47.
    const std::pair<std::int32_t, std::pair<std::int64_t, std::int64_t>> counts[] = {
        {1, {18, 20}}, {2, {42, 47}}, {8, {438, 461}}};
    for (const auto& [s, expected] : counts) {
        MSH m;
        PRIM::make_rounded_prism(m, clockwise_triangle, s, 1, 0.125);
        EXPECT_EQ(MESH_CHECKS::vertex_count(m), expected.first) << s;
        EXPECT_EQ(MESH_CHECKS::face_count(m), expected.second) << s;
        EXPECT_EQ(MESH_CHECKS::closed_manifold_problem(m), "") << s;
        EXPECT_TRUE(m.G.empty());
        EXPECT_TRUE(m.F.empty());
    }
    MSH m;
    PRIM::make_rounded_prism(m, clockwise_triangle, 2, 1, 0.125);
    // Rings of 9 points at z = -15/32, -.375, .375, 15/32 after the 3 bottom cap points.
    const double heights[] = {-15.0 / 32, -0.375, 0.375, 15.0 / 32};
    for (std::size_t q = 0; q < 4; ++q) EXPECT_DOUBLE_EQ(MESH_CHECKS::vertex(m, 3 + 9 * q)[2], heights[q]) << q;
    EXPECT_EQ(MESH_CHECKS::vertex(m, 3), (std::vector<double>{-0.375, -15.0 / 32, -15.0 / 32}));
}

TEST(RoundedPrism, LProfileLists) {
    MSH m;
    PRIM::make_rounded_prism(m, l_profile, 1, 0, 0.125);
    EXPECT_EQ(MESH_CHECKS::vertex_count(m), 36);
    EXPECT_EQ(MESH_CHECKS::face_count(m), 44);
    // One cap's triangles open the list and the other's close it, unlike the bevelled prism, where
    // both caps come last. The numbers go to F only.
    std::vector<std::int32_t> lists = {0, 0, 0, 0};
    const auto between = range(2, 37);
    lists.insert(lists.end(), between.begin(), between.end());
    lists.insert(lists.end(), {1, 1, 1, 1});
    EXPECT_EQ(m.F, lists);
    EXPECT_TRUE(m.G.empty());
    EXPECT_EQ(MESH_CHECKS::closed_manifold_problem(m), "");
}

// Arguments the ring construction cannot hold give the empty mesh.
TEST(RoundedPrism, UnusableArguments) {
    const struct {
        std::int32_t segments;
        double radius;
    } cases[] = {{0, 0.2}, {-1, 0.2}, {8, 1e-12}, {8, 0.3}, {8, NAN}, {100000, 0.1}};
    // The arms of the L are 0.5 wide, so a radius of 0.25 would make opposite insets meet and 0.3
    // is too large. With 100000 segments the rings would need about 1.2e11 points, far beyond
    // 32-bit indices.
    for (const auto& c : cases) {
        MSH m;
        PRIM::make_rounded_prism(m, l_profile, c.segments, 0, c.radius);
        EXPECT_TRUE(MESH_CHECKS::is_empty_mesh(m)) << c.segments << " " << c.radius;
    }
    MSH just;
    // Just under the 0.25 limit the inset arms are still 0.0002 wide, and the surface must still
    // close.
    PRIM::make_rounded_prism(just, l_profile, 2, 0, 0.2499);
    EXPECT_EQ(MESH_CHECKS::closed_manifold_problem(just), "");
}

}  // namespace
