// Details of the bevelled and rounded solids: where the bevels and fillets
// of the rotational solids start and end, the chamfer's insets, strips and
// vertex polygons, the pyramid and diamond, and the refused arguments.

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>

#include "primitives/mesh_checks.h"
#include "primitives/prim.h"

namespace {

// True when some vertex lies at this distance from the y axis and height.
bool has_ring_point(const MSH& m, double radial, double y) {
    // Only the distance from the axis and the height are compared, so the angle of the vertex
    // around the axis does not matter and one match stands for the whole ring.
    for (std::size_t i = 0; i + 2 < m.V.size(); i += 3) {
        if (std::fabs(std::hypot(m.V[i], m.V[i + 2]) - radial) < 1e-12 && std::fabs(m.V[i + 1] - y) < 1e-12)
            return true;
    }
    return false;
}

// A point of the profile half-plane: x is the signed distance from the axis, negative in the
// profiles below, and y is the height.
struct P2 {
    double x, y;
};
// Walks the given distance from one point along the straight line to another. The points must
// differ, since their distance is the divisor. From (-0.5, -0.5) towards (0, -0.5) by 0.125 gives
// (-0.375, -0.5).
P2 toward(P2 from, P2 to, double distance) {
    const double l = std::hypot(to.x - from.x, to.y - from.y);
    return {from.x + (to.x - from.x) * distance / l, from.y + (to.y - from.y) * distance / l};
}

TEST(RotationalBevels, BevelPointsAreWhereFilletsEnd) {
    // Cone: Q2 is 0.125 up the slant from the rim; the fillet ends there and
    // its middle point is (A + 2V + B) / 4.
    const P2 rim{-0.5, -0.5};
    // A lies on the base disc at (-0.375, -0.5), and B lies on the slant at about (-0.4441,
    // -0.3882). Both are 0.125 from the rim, measured along their own line and not along an axis.
    const P2 A = toward(rim, {0, -0.5}, 0.125);
    const P2 B = toward(rim, {0, 0.5}, 0.125);
    MSH bevelled, rounded;
    PRIM::make_bevelled_cone(bevelled, 32, 0, 0.5, 1, 0.125);
    PRIM::make_rounded_cone(rounded, 32, 8, 0, 0.5, 1, 0.125);
    // Profile points have negative x while has_ring_point takes a radius, hence the minus sign
    // here and below.
    EXPECT_TRUE(has_ring_point(bevelled, -B.x, B.y));
    EXPECT_TRUE(has_ring_point(rounded, -B.x, B.y));
    // This is the point at t = 1/2 of the quadratic curve from A to B with the rim as control
    // point, about radius 0.4548 at height -0.4721. Eight segments put a vertex exactly there; an
    // odd segment count would not.
    EXPECT_TRUE(has_ring_point(rounded, -(A.x + 2 * rim.x + B.x) / 4, (A.y + 2 * rim.y + B.y) / 4));
    // Groups are numbered from 0 by profile, so a last group of 2 means three profiles: base disc,
    // bevel and slant. The rounded cone is one smooth profile and carries no groups.
    EXPECT_EQ(bevelled.G.back(), 2);
    EXPECT_TRUE(rounded.G.empty());

    // Cylicone: Q2 and Q3 are the fillet ends of the rounded cylicone.
    MSH bc, rc;
    PRIM::make_bevelled_cylicone(bc, 32, 0, 0.5, 0.25, 1, 0.125);
    PRIM::make_rounded_cylicone(rc, 32, 8, 0, 0.5, 0.25, 1, 0.125);
    // The two points are found from opposite ends of the same slant: q2 goes up from the bottom
    // rim to about (-0.4697, -0.3787), and q3 comes down from the top rim.
    const P2 q2 = toward({-0.5, -0.5}, {-0.25, 0.5}, 0.125);
    const P2 q3 = toward({-0.25, 0.5}, {-0.5, -0.5}, 0.125);
    for (const MSH* m : {&bc, &rc}) {
        EXPECT_TRUE(has_ring_point(*m, -q2.x, q2.y));
        EXPECT_TRUE(has_ring_point(*m, -q3.x, q3.y));
    }
    // The other fillet ends lie on the discs, one bevel inside each rim: 0.5 - 0.125 = 0.375 at
    // the bottom and 0.25 - 0.125 = 0.125 at the top.
    EXPECT_TRUE(has_ring_point(rc, 0.375, -0.5));
    EXPECT_TRUE(has_ring_point(rc, 0.125, 0.5));

    // Cylinder: an exact quarter circle; its middle point.
    MSH cylinder;
    PRIM::make_rounded_cylinder(cylinder, 32, 8, 0, 0.5, 1, 0.125);
    // The arc's centre is at radius 0.375 and height 0.375 or -0.375, and its middle point lies at
    // 45 degrees from there, at about 0.4634. One number serves as radius and as height only
    // because the radius equals half the height.
    const double middle = 0.375 + 0.125 * std::sqrt(2.0) / 2;
    EXPECT_TRUE(has_ring_point(cylinder, middle, -middle));
    EXPECT_TRUE(has_ring_point(cylinder, middle, middle));
}

TEST(RotationalBevels, OneCornerSegmentIsStillOneProfile) {
    MSH rounded, bevelled;
    PRIM::make_rounded_cylinder(rounded, 16, 1, 0, 0.5, 1, 0.125);
    PRIM::make_bevelled_cylinder(bevelled, 16, 0, 0.5, 1, 0.125);
    // Same outline; the bevelled one has crease rings of its own.
    EXPECT_NEAR(MESH_CHECKS::signed_volume(rounded), MESH_CHECKS::signed_volume(bevelled), 1e-12);
    // A single segment turns each fillet into the straight line between its ends. The rounded form
    // then has 4 rings of 16 and two poles, 66 vertices. The bevelled form repeats the ring at
    // each of its four creases, which gives 8 rings and 130 vertices.
    EXPECT_EQ(MESH_CHECKS::vertex_count(rounded), 4 * 16 + 2);
    EXPECT_EQ(MESH_CHECKS::vertex_count(bevelled), 8 * 16 + 2);
    EXPECT_EQ(MESH_CHECKS::closed_manifold_problem(rounded), "");
}

TEST(RotationalBevels, RefusedArguments) {
    const auto empty = [](auto build) {
        MSH m;
        build(m);
        return MESH_CHECKS::is_empty_mesh(m);
    };
    // Three segments around the axis are the least that enclose a volume, so 2 is refused and 3 is
    // built.
    EXPECT_TRUE(empty([](MSH& m) { PRIM::make_bevelled_cone(m, 2, 0, 0.5, 1, 0.1); }));
    EXPECT_FALSE(empty([](MSH& m) { PRIM::make_bevelled_cone(m, 3, 0, 0.5, 1, 0.1); }));
    EXPECT_TRUE(empty([](MSH& m) { PRIM::make_rounded_cone(m, 32, 0, 0, 0.5, 1, 0.1); }));
    EXPECT_TRUE(empty([](MSH& m) { PRIM::make_rounded_cylinder(m, 32, 8, 0, 0, 1, 0.1); }));
    // This line and the next pin the smallest accepted bevel: 1e-11 itself is still built, and
    // anything just under it is refused.
    EXPECT_TRUE(empty([](MSH& m) { PRIM::make_rounded_cylinder(m, 32, 8, 0, 0.5, 1, 0.99e-11); }));
    EXPECT_FALSE(empty([](MSH& m) { PRIM::make_rounded_cylinder(m, 32, 8, 0, 0.5, 1, 1e-11); }));
    EXPECT_TRUE(empty([](MSH& m) { PRIM::make_bevelled_cylicone(m, 32, 0, 0.5, 0, 1, 0.1); }));
    // NaN compares false with everything, so a plain "height <= 0" test would let it through; the
    // builder has to refuse it all the same.
    EXPECT_TRUE(empty([](MSH& m) { PRIM::make_rounded_cylicone(m, 32, 8, 0, 0.5, 0.25, NAN, 0.1); }));
    // Two thousand million still fits in a 32-bit integer, but the vertex total, many rings times
    // that count, does not. The builder must refuse before it allocates or multiplies in 32 bits.
    EXPECT_TRUE(empty([](MSH& m) { PRIM::make_rounded_cylinder(m, 2000000000, 8, 0, 0.5, 1, 0.1); }));
    EXPECT_TRUE(empty([](MSH& m) { PRIM::make_rounded_cylinder(m, 32, 2000000000, 0, 0.5, 1, 0.1); }));
    // A bevel equal to the radius puts the disc rings on the axis; still built.
    MSH full;
    PRIM::make_bevelled_cylinder(full, 8, 0, 0.5, 1, 0.5);
    EXPECT_EQ(MESH_CHECKS::vertex_count(full), 8 * 8 + 2);
}

// Distance from point p to the line through a and b.
double line_distance(const std::vector<double>& p, const std::vector<double>& a, const std::vector<double>& b) {
    const double d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const double w[3] = {p[0] - a[0], p[1] - a[1], p[2] - a[2]};
    // The cross product of the line's direction and the vector from a to p has the length of the
    // direction times the distance sought, so dividing by the direction's length leaves the
    // distance. The points a and b must differ.
    const double c[3] = {d[1] * w[2] - d[2] * w[1], d[2] * w[0] - d[0] * w[2], d[0] * w[1] - d[1] * w[0]};
    return std::hypot(c[0], c[1], c[2]) / std::hypot(d[0], d[1], d[2]);
}

TEST(Chamfer, InsetEdgesLieTheBevelFromTheirEdges) {
    // The tolerance is relative to the bevel: with a bevel of 0.1, 3e-8 allows an error of 3e-9.
    struct Kind {
        PRIM::PolyhedronKind kind;
        double tolerance;
    };
    for (const Kind k : {Kind{PRIM::PolyhedronKind::tetrahedron, 1e-12}, Kind{PRIM::PolyhedronKind::hexahedron, 1e-12},
                         Kind{PRIM::PolyhedronKind::dodecahedron, 3e-8}}) {
        const auto& table = PRIM::polyhedron_table(k.kind);
        MSH m;
        PRIM::bevel_polyhedron(m, table.vertices, table.faces, 0.1);
        // The face list holds the number of faces, then one size per face, then the corners of all
        // faces in a row. The size of the first face stands for all, which holds for these three
        // solids because their faces are uniform.
        const std::int32_t nF = table.faces[0];
        const std::int32_t n = table.faces[1];
        const auto input = [&](std::int32_t c) {
            // Skips the face count and the nF sizes to reach corner c: with 4 faces, corner 0 is
            // entry 5.
            const auto v = static_cast<std::size_t>(table.faces[1 + static_cast<std::size_t>(nF + c)]);
            return std::vector<double>{table.vertices[3 * v], table.vertices[3 * v + 1], table.vertices[3 * v + 2]};
        };
        for (std::int32_t c = 0; c < n * nF; ++c) {
            // The last corner of a face wraps to its first: with n = 3, corner 4 is followed by 5,
            // and corner 5 by 3.
            const std::int32_t next = c % n + 1 == n ? c + 1 - n : c + 1;
            // The inset corners come first in the output and in the order of the input corners, so
            // the same c indexes both.
            const auto inset = MESH_CHECKS::vertex(m, static_cast<std::size_t>(c));
            EXPECT_NEAR(line_distance(inset, input(c), input(next)), 0.1, 0.1 * k.tolerance);
        }
    }
}

TEST(Chamfer, StripsAndVertexPolygons) {
    MSH tetra;
    PRIM::make_bevelled_tetrahedron(tetra, 0.125);
    // First strip: face 0's inset edge from corner 1 to corner 0, then face
    // 1's inset corners at the same two vertices.
    EXPECT_EQ(MESH_CHECKS::vertex(tetra, 12), MESH_CHECKS::vertex(tetra, 1));
    EXPECT_EQ(MESH_CHECKS::vertex(tetra, 13), MESH_CHECKS::vertex(tetra, 0));
    // The 12 inset corners come first and each strip adds four copies of its own, so 12 to 15 are
    // the first strip. Its far side may list face 1's corners, 3 to 5, in either order.
    for (const std::size_t v : {14u, 15u}) {
        bool in_face_1 = false;
        for (std::size_t c = 3; c < 6; ++c)
            in_face_1 = in_face_1 || MESH_CHECKS::vertex(tetra, v) == MESH_CHECKS::vertex(tetra, c);
        EXPECT_TRUE(in_face_1) << v;
    }
    // Each face is its own group, so the list counts up through 4 faces, 6 edge strips and 4
    // vertex polygons.
    EXPECT_EQ(tetra.G, [] {
        std::vector<std::int32_t> g(14);
        for (std::size_t i = 0; i < 14; ++i) g[i] = static_cast<std::int32_t>(i);
        return g;
    }());

    // The hexahedron has 6*4 = 24 inset corners and 12*4 = 48 strip corners, so its vertex
    // polygons start at vertex 72.
    MSH hexa;
    PRIM::make_bevelled_hexahedron(hexa, 0.125);
    // Vertex polygon 0 is the triangle of inset corners 3, 8, 23.
    EXPECT_EQ(MESH_CHECKS::vertex(hexa, 72), MESH_CHECKS::vertex(hexa, 3));
    EXPECT_EQ(MESH_CHECKS::vertex(hexa, 73), MESH_CHECKS::vertex(hexa, 8));
    EXPECT_EQ(MESH_CHECKS::vertex(hexa, 74), MESH_CHECKS::vertex(hexa, 23));

    // Bevel 0: the counts stay.
    MSH zero;
    // A zero bevel is not refused. The strips and vertex polygons collapse to no area but are
    // still emitted: 20 + 30 + 12 = 62 faces.
    PRIM::make_bevelled_icosahedron(zero, 0);
    EXPECT_EQ(MESH_CHECKS::vertex_count(zero), 240);
    EXPECT_EQ(MESH_CHECKS::face_count(zero), 62);
}

TEST(Chamfer, MixedFaceSizesAreRefused) {
    const std::vector<double> vertices = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0.5, 0.5, 1};
    // A square pyramid: five faces of sizes 4, 3, 3, 3 and 3. Its valences differ as well, since
    // the apex meets four faces and each base corner three.
    const std::vector<std::int32_t> faces = {5, 4, 3, 3, 3, 3, 3, 2, 1, 0, 0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0, 4};
    // Both output lists start with a marker value, so the checks at the end can show that a
    // refused call leaves them alone.
    std::vector<std::int32_t> opposite = {7};
    std::vector<std::vector<std::int32_t>> rings = {{7}};
    MSH m;
    testing::internal::CaptureStdout();
    PRIM::chamfer_uniform_polyhedron(m, vertices, faces, 1, opposite, true, 0.1, rings);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ERROR -> NON-UNIFORM-VERTEX-VALENCE\n");
    EXPECT_TRUE(MESH_CHECKS::is_empty_mesh(m));
    EXPECT_EQ(opposite, std::vector<std::int32_t>{7});
    EXPECT_EQ(rings.size(), 1u);
}

TEST(BoxBevels, CubeAndHexahedronAreOneSurface) {
    MSH cube, hexa, rounded;
    PRIM::make_bevelled_cube(cube, -0.5, -0.5, -0.5, 1, 1, 1, 0.125);
    PRIM::make_bevelled_hexahedron(hexa, 0.125);
    PRIM::make_rounded_cube(rounded, 1, -0.5, -0.5, -0.5, 1, 1, 1, 0.125);
    // The volume adds up from an inner cube 0.75^3, six slabs of 0.75^2 * 0.125, twelve prisms of
    // 0.75 * 0.125^2 / 2 and eight corner tetrahedra of 0.125^3 / 6, which makes 11/12.
    EXPECT_NEAR(MESH_CHECKS::signed_volume(cube), 11.0 / 12, 1e-12);
    EXPECT_NEAR(MESH_CHECKS::signed_volume(hexa), 11.0 / 12, 1e-12);
    EXPECT_NEAR(MESH_CHECKS::signed_volume(rounded), 11.0 / 12, 1e-12);
    // The two builders list their vertices in different orders and repeat them per face, so the
    // comparison is between sets of positions. Sorting has to come first because std::unique
    // removes only neighbouring duplicates.
    auto sorted = [](const MSH& m) {
        std::vector<std::vector<double>> points;
        for (std::size_t i = 0; i < m.V.size() / 3; ++i) points.push_back(MESH_CHECKS::vertex(m, i));
        std::sort(points.begin(), points.end());
        points.erase(std::unique(points.begin(), points.end()), points.end());
        return points;
    };
    const auto a = sorted(cube);
    const auto b = sorted(hexa);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i)
        for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(a[i][k], b[i][k], 1e-15);
}

TEST(BoxBevels, PyramidAndDiamondKeepTheirTipsSharp) {
    MSH pyramid, diamond;
    PRIM::make_bevelled_pyramid(pyramid, 0.125);
    PRIM::make_bevelled_diamond(diamond, 0.125);
    // The four side triangles come first with three vertices each, so every third vertex from 0 is
    // the apex. In the diamond the lower four triangles are the last twelve of 40 vertices, so the
    // bottom tip is at 28, 31, 34 and 37.
    for (const std::size_t apex : {0u, 3u, 6u, 9u})
        EXPECT_EQ(MESH_CHECKS::vertex(pyramid, apex), (std::vector<double>{0, 0.5, 0}));
    for (const std::size_t tip : {28u, 31u, 34u, 37u})
        EXPECT_EQ(MESH_CHECKS::vertex(diamond, tip), (std::vector<double>{0, -0.5, 0}));

    // The rounded forms with one segment have the volumes of the bevelled ones.
    MSH rp, rd;
    PRIM::make_rounded_pyramid(rp, 1, 0.125);
    PRIM::make_rounded_diamond(rd, 1, 0.125);
    EXPECT_NEAR(MESH_CHECKS::signed_volume(rp), MESH_CHECKS::signed_volume(pyramid), 1e-12);
    EXPECT_NEAR(MESH_CHECKS::signed_volume(rd), MESH_CHECKS::signed_volume(diamond), 1e-12);

    // One mesh is used for both solids in turn, so the second build must replace the groups of the
    // first and not add to them.
    MSH r8;
    PRIM::make_rounded_pyramid(r8, 8, 0.125);
    EXPECT_EQ(r8.G.front(), 0);
    EXPECT_EQ(MESH_CHECKS::faces_of(r8).front().size(), 4u);
    PRIM::make_rounded_diamond(r8, 8, 0.125);
    EXPECT_EQ(r8.G, (std::vector<std::int32_t>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
                                               2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3}));
    // A segment count of zero or below gives the empty mesh, as it does for the solids of
    // revolution.
    for (const std::int32_t a : {0, -3}) {
        MSH none;
        PRIM::make_rounded_pyramid(none, a, 0.2);
        EXPECT_TRUE(MESH_CHECKS::is_empty_mesh(none));
        PRIM::make_rounded_diamond(none, a, 0.2);
        EXPECT_TRUE(MESH_CHECKS::is_empty_mesh(none));
    }
}

}  // namespace
