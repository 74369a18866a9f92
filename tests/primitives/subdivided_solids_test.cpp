// Subdivided rotational solids and the subdivided bevelled and rounded
// boxes: outline points, equivalence with the undivided solids when every
// step count is 1, patch layout, closed outward surfaces, volumes and the
// calls that are refused.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "primitives/mesh_checks.h"
#include "primitives/prim.h"
#include "primitives/subdivided_solids.h"

namespace {

using MESH_CHECKS::closed_manifold_problem;
using MESH_CHECKS::faces_of;
using MESH_CHECKS::is_empty_mesh;
using MESH_CHECKS::signed_volume;
using MESH_CHECKS::vertex_count;

struct Point {
    double x, y;
};

// The outline point of every ring of a lathe result in N segments: ring r
// starts at vertex 1 + r N, at angle -pi, where z = -x of the outline.
std::vector<Point> ring_points(const MSH& mesh, std::int32_t N) {
    std::vector<Point> points;
    // The first and last vertices are the poles and belong to no ring. For an outline without
    // creases, ring r is therefore outline point r + 1, which is why ring indices in the tests
    // below are one less than the outline's.
    const std::int64_t rings = (vertex_count(mesh) - 2) / N;
    for (std::int64_t r = 0; r < rings; ++r) {
        const auto at = static_cast<std::size_t>(3 * (1 + r * N));
        points.push_back({-mesh.V[at + 2], mesh.V[at + 1]});
    }
    return points;
}

void expect_point(const Point& p, double x, double y, const std::string& what, double tolerance = 1e-15) {
    EXPECT_NEAR(p.x, x, tolerance) << what;
    EXPECT_NEAR(p.y, y, tolerance) << what;
}

std::vector<Point> as_points(const std::vector<double>& flat) {
    std::vector<Point> points;
    for (std::size_t i = 0; i + 1 < flat.size(); i += 2) points.push_back({flat[i], flat[i + 1]});
    return points;
}

TEST(SubdividedRotational, RoundedCyliconeOutline) {
    std::vector<double> out;
    // Steps are given edge by edge along the outline: 4 on the bottom disc, 8 on the side, 2 on
    // the top disc. With 8 segments in each of the two fillets that is 4 + 8 + 8 + 8 + 2 = 30
    // steps, so 31 points.
    PRIM::round_profile_corners(out, {0, -0.5, -0.5, -0.5, -0.25, 0.5, 0, 0.5}, 8, {4, 8, 2}, 0.125);
    const auto p = as_points(out);
    ASSERT_EQ(p.size(), 31u);
    // The disc's steps divide only what the fillet leaves, from 0 to -0.5 + 0.125 = -0.375, so
    // each is 3/32 long.
    const double disc[4] = {0, -3.0 / 32, -0.1875, -9.0 / 32};
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(p[k].x, disc[k]);
        EXPECT_EQ(p[k].y, -0.5);
    }
    // Unit direction of the slant from the bottom rim to the top rim.
    const double len = std::sqrt(0.25 * 0.25 + 1.0);
    const double ux = 0.25 / len, uy = 1 / len;
    // A fillet starts and ends 0.125 from the corner, measured along each edge. On the slant that
    // distance has to be split by the unit direction; using it as a height would put the point too
    // far along.
    const Point b1 = {-0.5 + 0.125 * ux, -0.5 + 0.125 * uy};
    const Point a2 = {-0.25 - 0.125 * ux, 0.5 - 0.125 * uy};
    expect_point(p[4], -0.375, -0.5, "bottom fillet start");
    // The weights 1/4, 1/2, 1/4 are those of a quadratic Bezier at its middle, with the sharp
    // corner (-0.5, -0.5) as control point. The fillet passes through this point, not through that
    // of a circular arc.
    expect_point(p[8], 0.25 * -0.375 + 0.5 * -0.5 + 0.25 * b1.x, 0.25 * -0.5 + 0.5 * -0.5 + 0.25 * b1.y,
                 "bottom fillet middle");
    expect_point(p[12], b1.x, b1.y, "bottom fillet end");
    for (std::size_t k = 1; k <= 7; ++k) {
        const double t = static_cast<double>(k) / 8;
        // Points 12 and 20 are shared with the fillets, so only the 7 points between them are
        // checked here.
        expect_point(p[12 + k], b1.x + t * (a2.x - b1.x), b1.y + t * (a2.y - b1.y), "side " + std::to_string(k));
    }
    expect_point(p[20], a2.x, a2.y, "top fillet start");
    expect_point(p[28], -0.125, 0.5, "top fillet end");
    EXPECT_EQ(p[29].x, -1.0 / 16);
    EXPECT_EQ(p[30].x, 0);
    EXPECT_EQ(p[30].y, 0.5);

    // The generator turns exactly this outline.
    MSH m;
    // The counts come in another order than in the list above: bottom 4, top 2, then side 8.
    // Swapping the last two would still compile and give a different solid.
    PRIM::make_subdivided_rounded_cylicone(m, 32, 8, 4, 2, 8, 0.5, 0.25, 1, 0.125, 0);
    const auto rings = ring_points(m, 32);
    ASSERT_EQ(rings.size(), 29u);
    // 31 outline points less the two poles leave 29 rings, hence the shift by one.
    for (std::size_t r = 0; r < rings.size(); ++r) expect_point(rings[r], p[r + 1].x, p[r + 1].y, "ring", 1e-15);
    EXPECT_TRUE(m.G.empty());
}

TEST(SubdividedRotational, RoundedCylinderAndConeOutlines) {
    MSH cylinder;
    PRIM::make_subdivided_rounded_cylinder(cylinder, 32, 8, 4, 8, 0, 0.5, 1, 0.125);
    const auto p = ring_points(cylinder, 32);
    // 4 + 8 + 8 + 8 + 4 = 32 steps. The outline indices 4, 12, 20 and 28, where discs, arcs and
    // side meet, appear below as rings 3, 11, 19 and 27.
    ASSERT_EQ(p.size(), 31u);  // 33 outline points, the two ends are the poles
    expect_point(p[0], -3.0 / 32, -0.5, "disc");
    expect_point(p[2], -9.0 / 32, -0.5, "disc");
    expect_point(p[3], -0.375, -0.5, "arc start");
    expect_point(p[11], -0.5, -0.375, "arc end");
    // The side between the arcs is 1 - 2 * 0.125 = 0.75 high, so its 8 steps are 3/32 each.
    for (int j = 1; j <= 7; ++j) expect_point(p[static_cast<std::size_t>(11 + j)], -0.5, -0.375 + j * 3.0 / 32, "side");
    expect_point(p[19], -0.5, 0.375, "top arc start");
    expect_point(p[27], -0.375, 0.5, "top arc end");
    expect_point(p[30], -3.0 / 32, 0.5, "top disc");
    // The second number from the end of V is the y of the last vertex, the top pole.
    EXPECT_EQ(cylinder.V[cylinder.V.size() - 2], 0.5);

    // ns = 1: the arcs are joined by a single band.
    MSH single;
    PRIM::make_subdivided_rounded_cylinder(single, 32, 8, 4, 1, 0, 0.5, 1, 0.125);
    const auto q = ring_points(single, 32);
    // The arc ends are now neighbours in the outline: 4 + 8 + 1 + 8 + 4 = 25 steps make 26 points,
    // 24 of them rings.
    ASSERT_EQ(q.size(), 24u);
    expect_point(q[11], -0.5, -0.375, "bottom arc end");
    expect_point(q[12], -0.5, 0.375, "top arc start");

    MSH cone;
    PRIM::make_subdivided_rounded_cone(cone, 32, 8, 4, 8, 0, 0.5, 1, 0.125);
    const auto c = ring_points(cone, 32);
    // Only the bottom rim is rounded: 4 + 8 + 8 = 20 steps. The slant runs on to a sharp apex,
    // which is a pole and so has no ring.
    ASSERT_EQ(c.size(), 19u);  // 21 outline points
    const double len = std::sqrt(0.25 + 1.0);
    const Point b = {-0.5 + 0.125 * 0.5 / len, -0.5 + 0.125 / len};
    expect_point(c[11], b.x, b.y, "fillet end");
    for (std::size_t k = 1; k <= 7; ++k) {
        const double t = static_cast<double>(k) / 8;
        // The steps divide the slant from the fillet end b to the apex (0, 0.5), not the whole
        // edge from the sharp corner.
        expect_point(c[11 + k], b.x + t * (0 - b.x), b.y + t * (0.5 - b.y), "slant", 1e-15);
    }
    EXPECT_EQ(cone.V[cone.V.size() - 2], 0.5);  // the apex
}

// With every count but N and a equal to 1 the outlines are those of the
// undivided solids.
TEST(SubdividedRotational, SingleStepsGiveTheUndividedSolids) {
    struct Pair {
        std::string name;
        std::function<void(MSH&)> subdivided;
        std::function<void(MSH&)> plain;
        // A tolerance of 0 demands equal bits. The bevelled and rounded solids get 1e-15, because
        // their corner points may be reached through differently rounded sums.
        double tolerance;  // 0: identical
    };
    using namespace PRIM;
    // The position of the flag differs between generators: the bevelled and rounded cylicones take
    // it last when subdivided, but before the radii when plain. Both calls of a row must pass the
    // same flag, or the faces differ.
    const Pair pairs[] = {
        {"CONE", [](MSH& m) { make_subdivided_cone(m, 32, 1, 1, 0, 0.5, 1); },
         [](MSH& m) { make_cone(m, 32, 0, 0.5, 1); }, 0},
        {"CYLINDER", [](MSH& m) { make_subdivided_cylinder(m, 32, 1, 1, 1, 0.5, 1); },
         [](MSH& m) { make_cylinder(m, 32, 1, 0.5, 1); }, 0},
        {"CYLICONE", [](MSH& m) { make_subdivided_cylicone(m, 32, 1, 1, 1, 0, 0.5, 0.25, 1); },
         [](MSH& m) { make_cylicone(m, 32, 0, 0.5, 0.25, 1); }, 0},
        {"CAPSULE", [](MSH& m) { make_subdivided_capsule(m, 32, 16, 1, 1, 0.25, 0.5); },
         [](MSH& m) { make_capsule(m, 32, 16, 1, 0.25, 0.5); }, 0},
        {"B-CYLINDER", [](MSH& m) { make_subdivided_bevelled_cylinder(m, 32, 1, 1, 1, 0, 0.5, 1, 0.125); },
         [](MSH& m) { make_bevelled_cylinder(m, 32, 0, 0.5, 1, 0.125); }, 0},
        {"B-CONE", [](MSH& m) { make_subdivided_bevelled_cone(m, 32, 1, 1, 1, 1, 0.5, 1, 0.125); },
         [](MSH& m) { make_bevelled_cone(m, 32, 1, 0.5, 1, 0.125); }, 1e-15},
        {"B-CYLICONE", [](MSH& m) { make_subdivided_bevelled_cylicone(m, 32, 1, 1, 1, 1, 0.5, 0.25, 1, 0.125, 0); },
         [](MSH& m) { make_bevelled_cylicone(m, 32, 0, 0.5, 0.25, 1, 0.125); }, 1e-15},
        {"R-CONE", [](MSH& m) { make_subdivided_rounded_cone(m, 32, 8, 1, 1, 0, 0.5, 1, 0.125); },
         [](MSH& m) { make_rounded_cone(m, 32, 8, 0, 0.5, 1, 0.125); }, 1e-15},
        {"R-CYLINDER", [](MSH& m) { make_subdivided_rounded_cylinder(m, 32, 8, 1, 1, 0, 0.5, 1, 0.125); },
         [](MSH& m) { make_rounded_cylinder(m, 32, 8, 0, 0.5, 1, 0.125); }, 1e-15},
        {"R-CYLICONE", [](MSH& m) { make_subdivided_rounded_cylicone(m, 32, 8, 1, 1, 1, 0.5, 0.25, 1, 0.125, 1); },
         [](MSH& m) { make_rounded_cylicone(m, 32, 8, 1, 0.5, 0.25, 1, 0.125); }, 1e-15},
    };
    for (const Pair& pair : pairs) {
        MSH s, p;
        pair.subdivided(s);
        pair.plain(p);
        EXPECT_EQ(s.I, p.I) << pair.name;
        EXPECT_EQ(s.G, p.G) << pair.name;
        // The sizes must agree before the loop indexes both lists. A failed ASSERT leaves the
        // whole test, so later pairs are then not compared.
        ASSERT_EQ(s.V.size(), p.V.size()) << pair.name;
        for (std::size_t i = 0; i < s.V.size(); ++i) {
            if (pair.tolerance == 0) {
                ASSERT_EQ(s.V[i], p.V[i]) << pair.name << " at " << i;
            } else {
                ASSERT_NEAR(s.V[i], p.V[i], pair.tolerance) << pair.name << " at " << i;
            }
        }
    }
}

TEST(SubdividedRotational, CreasesGroupsAndEqualRadii) {
    MSH cylinder;
    PRIM::make_subdivided_cylinder(cylinder, 32, 4, 8, 0, 0.5, 1);
    const auto rings = ring_points(cylinder, 32);
    // Profiles of 5, 9 and 5 points: the rims are two coincident rings each.
    ASSERT_EQ(rings.size(), 17u);
    expect_point(rings[3], -0.5, -0.5, "bottom rim");
    expect_point(rings[4], -0.5, -0.5, "bottom rim again");
    expect_point(rings[12], -0.5, 0.5, "top rim");
    expect_point(rings[13], -0.5, 0.5, "top rim again");
    // Faces run from bottom to top: one cap polygon, 3 * 32 quads, 8 * 32 on the side, 3 * 32
    // quads and the top cap, 450 in all. The first side face is therefore number 1 + 3 * 32 = 97.
    // The poles are stored although the caps are single polygons.
    ASSERT_EQ(cylinder.G.size(), 450u);
    EXPECT_EQ(cylinder.G.front(), 0);
    EXPECT_EQ(cylinder.G[1 + 3 * 32], 1);
    EXPECT_EQ(cylinder.G.back(), 2);

    // Equal radii: the bevelled cylicone has the bevelled cylinder's points.
    MSH cylicone, same;
    // With equal radii the slant is vertical, so its unit direction is (0, 1) and the bevels fall
    // where the cylinder has them. The disc count 3 is passed twice here, for bottom and top, and
    // once for the cylinder.
    PRIM::make_subdivided_bevelled_cylicone(cylicone, 32, 2, 3, 3, 5, 0.5, 0.5, 1, 0.125, 0);
    PRIM::make_subdivided_bevelled_cylinder(same, 32, 2, 3, 5, 0, 0.5, 1, 0.125);
    ASSERT_EQ(cylicone.V.size(), same.V.size());
    for (std::size_t i = 0; i < same.V.size(); ++i) ASSERT_NEAR(cylicone.V[i], same.V[i], 1e-15) << i;
    EXPECT_EQ(cylicone.I, same.I);
}

TEST(SubdividedRotational, RefusedArgumentsGiveTheEmptyMesh) {
    using namespace PRIM;
    // The small cases each put one argument out of range and keep the others valid, so a row
    // points at the missing check. In the last row even the sum of the steps exceeds int32, so the
    // size has to be worked out in a wider type.
    const std::vector<std::pair<std::string, std::function<void(MSH&)>>> refused = {
        {"cone N 2", [](MSH& m) { make_subdivided_cone(m, 2, 4, 8, 0, 0.5, 1); }},
        {"cone nb 0", [](MSH& m) { make_subdivided_cone(m, 32, 0, 8, 0, 0.5, 1); }},
        {"cylinder ns -1", [](MSH& m) { make_subdivided_cylinder(m, 32, 4, -1, 0, 0.5, 1); }},
        {"cylinder tiny r", [](MSH& m) { make_subdivided_cylinder(m, 32, 4, 8, 0, 9e-12, 1); }},
        {"cylicone nt 0", [](MSH& m) { make_subdivided_cylicone(m, 32, 4, 0, 8, 0, 0.5, 0.25, 1); }},
        {"cylicone rt 0", [](MSH& m) { make_subdivided_cylicone(m, 32, 4, 2, 8, 0, 0.5, 0, 1); }},
        {"capsule h 0", [](MSH& m) { make_subdivided_capsule(m, 32, 16, 8, 1, 0.25, 0); }},
        {"capsule m 0", [](MSH& m) { make_subdivided_capsule(m, 32, 0, 8, 1, 0.25, 0.5); }},
        {"b-cone nv 0", [](MSH& m) { make_subdivided_bevelled_cone(m, 32, 0, 4, 8, 0, 0.5, 1, 0.125); }},
        {"b-cylinder e 0", [](MSH& m) { make_subdivided_bevelled_cylinder(m, 32, 1, 4, 8, 0, 0.5, 1, 0); }},
        {"b-cylicone h NaN",
         [](MSH& m) { make_subdivided_bevelled_cylicone(m, 32, 1, 4, 2, 8, 0.5, 0.25, NAN, 0.125, 0); }},
        {"r-cone a 0", [](MSH& m) { make_subdivided_rounded_cone(m, 32, 0, 4, 8, 0, 0.5, 1, 0.125); }},
        {"r-cylinder q 0", [](MSH& m) { make_subdivided_rounded_cylinder(m, 32, 8, 4, 8, 0, 0.5, 1, 0); }},
        {"r-cylicone ns 0",
         [](MSH& m) { make_subdivided_rounded_cylicone(m, 32, 8, 4, 2, 0, 0.5, 0.25, 1, 0.125, 0); }},
        // Beyond the size budget, refused before any outline is allocated.
        {"cylinder N huge", [](MSH& m) { make_subdivided_cylinder(m, 2000000000, 4, 8, 0, 0.5, 1); }},
        {"cylinder nc huge", [](MSH& m) { make_subdivided_cylinder(m, 32, 2000000000, 8, 0, 0.5, 1); }},
        {"r-cylicone all huge",
         [](MSH& m) {
             make_subdivided_rounded_cylicone(m, 32, 2147483647, 2147483647, 2147483647, 2147483647, 0.5, 0.25, 1,
                                              0.125, 0);
         }},
    };
    for (const auto& [name, build] : refused) {
        MSH m;
        build(m);
        EXPECT_TRUE(is_empty_mesh(m)) << name;
    }
    // The smallest accepted counts: three segments, one arc segment, capped.
    MSH smallest;
    PRIM::make_subdivided_capsule(smallest, 3, 1, 1, 0, 0.25, 0.5);
    // Two poles and two rings of 3, one at each end of the straight part.
    EXPECT_EQ(vertex_count(smallest), 8);
    EXPECT_EQ(closed_manifold_problem(smallest), "");
}

TEST(RoundProfileCorners, CountsThatCannotBeBuiltGiveAnEmptyList) {
    // The list starts filled, so the first refusal must clear it and not just return.
    std::vector<double> out = {1, 2};
    const std::vector<double> corners = {0, 0, -1, 0, 0, 1};
    PRIM::round_profile_corners(out, corners, 0, {1, 1}, 0.1);
    EXPECT_TRUE(out.empty());
    PRIM::round_profile_corners(out, corners, 2, {1, 0}, 0.1);
    EXPECT_TRUE(out.empty());
    // Three corners make two edges, and each needs its own step count; a list of another length is
    // refused.
    PRIM::round_profile_corners(out, corners, 2, {1}, 0.1);
    EXPECT_TRUE(out.empty());
    // Two points have no corner between them to round, so even a matching step list gives nothing.
    PRIM::round_profile_corners(out, {0, 0, 1, 1}, 2, {1}, 0.1);
    EXPECT_TRUE(out.empty());
    PRIM::round_profile_corners(out, corners, 2, {1, 1}, 0.1);
    // One step, an arc of two segments and one step: 4 steps, 5 points.
    EXPECT_EQ(out.size(), 2u * 5);
}

// ---- subdivided bevelled and rounded boxes ---------------------------------

struct CubeCounts {
    std::int64_t vertices, quads, triangles;
};

CubeCounts counts_of(const MSH& m) {
    CubeCounts c{vertex_count(m), 0, 0};
    for (const auto& f : faces_of(m)) {
        // Faces of other sizes are not counted, so a stray polygon would show up as a shortfall in
        // both numbers.
        if (f.size() == 4) ++c.quads;
        if (f.size() == 3) ++c.triangles;
    }
    return c;
}

TEST(SubdividedBevelledCube, OctantDefaultLayout) {
    MSH m;
    PRIM::make_subdivided_bevelled_cube(m, 1, 2, 2, 2, -0.5, -0.5, -0.5, 1, 1, 1, 0.125);
    const CubeCounts c = counts_of(m);
    // Six face grids of 9, twelve strips of 3 * 2 and eight corners of 3 add up to 54 + 72 + 24 =
    // 150. No vertices are shared between patches.
    EXPECT_EQ(c.vertices, 150);
    EXPECT_EQ(c.quads, 48);
    EXPECT_EQ(c.triangles, 8);
    // 56 faces: 1 + 56 + 48 * 4 + 8 * 3 = 273.
    EXPECT_EQ(m.I.size(), 273u);
    std::vector<std::int32_t> groups;
    // Groups follow the order in which patches are emitted: 6 faces of 4 quads, 12 edge strips of
    // 2, then 8 corners of one triangle.
    for (std::int32_t g = 0; g < 6; ++g) groups.insert(groups.end(), 4, g);
    for (std::int32_t g = 6; g < 18; ++g) groups.insert(groups.end(), 2, g);
    for (std::int32_t g = 18; g < 26; ++g) groups.push_back(g);
    EXPECT_EQ(m.G, groups);
    // Corner patch 18 is the first after the faces and strips: P0, P1, P2
    // and one triangle wound (o + 2, o + 1, o); patch 19 the other way.
    const std::size_t o = 126;
    // Each of the three points is the sharp corner (-0.5, -0.5, -0.5) moved by the bevel 0.125
    // along two axes, so it lies on one face of the box: P0 on z, P1 on x, P2 on y.
    EXPECT_EQ(MESH_CHECKS::vertex(m, o), (std::vector<double>{-0.375, -0.375, -0.5}));
    EXPECT_EQ(MESH_CHECKS::vertex(m, o + 1), (std::vector<double>{-0.5, -0.375, -0.375}));
    EXPECT_EQ(MESH_CHECKS::vertex(m, o + 2), (std::vector<double>{-0.375, -0.5, -0.375}));
    const auto faces = faces_of(m);
    EXPECT_EQ(faces[48], (std::vector<std::int32_t>{128, 127, 126}));
    EXPECT_EQ(faces[49], (std::vector<std::int32_t>{129, 130, 131}));
}

TEST(SubdividedBevelledCube, CountsClosedAndOutward) {
    // Rows whose expected counts are 0 check only the closed surface and the volume. For s = 2
    // with single cells, each strip has 2 * 3 vertices and each corner 7, so 24 + 72 + 56 = 152,
    // and each corner is a fan of 6 triangles.
    struct Row {
        std::int32_t s, nx, ny, nz;
        double x0, y0, z0, w, h, d, b;
        CubeCounts expected;
    };
    const Row rows[] = {
        {1, 4, 4, 4, -0.5, -0.5, -0.5, 1, 1, 1, 0.125, {294, 144, 8}},
        {2, 1, 1, 1, -0.5, -0.5, -0.5, 1, 1, 1, 0.125, {152, 30, 48}},
        {3, 1, 2, 3, 0, 0, 0, 2, 1, 3, 0.2, {0, 0, 0}},
        {1, 5, 1, 2, 1.5, -2, 0.25, 0.7, 1.3, 2.2, 0.1, {0, 0, 0}},
    };
    for (const Row& r : rows) {
        MSH m;
        PRIM::make_subdivided_bevelled_cube(m, r.s, r.nx, r.ny, r.nz, r.x0, r.y0, r.z0, r.w, r.h, r.d, r.b);
        const std::string what = "s " + std::to_string(r.s) + " cells " + std::to_string(r.nx);
        if (r.expected.vertices != 0) {
            const CubeCounts c = counts_of(m);
            EXPECT_EQ(c.vertices, r.expected.vertices) << what;
            EXPECT_EQ(c.quads, r.expected.quads) << what;
            EXPECT_EQ(c.triangles, r.expected.triangles) << what;
        }
        EXPECT_EQ(closed_manifold_problem(m), "") << what;
        // Box minus twelve edge prisms and eight corner pieces of the chamfer.
        const double b = r.b;
        // Each prism has the cross-section b^2 / 2 and runs between the corner cubes, so the four
        // along w are w - 2b long. Of each corner cube b^3 only a tetrahedron of b^3 / 6 remains,
        // so 5/6 is cut off. The value does not depend on s, since its steps only divide flat
        // patches.
        const double volume = r.w * r.h * r.d - b * b / 2 * 4 * (r.w + r.h + r.d - 6 * b) - 8 * 5.0 / 6 * b * b * b;
        EXPECT_NEAR(signed_volume(m), volume, 1e-12) << what;
    }
    MSH b_cube;
    PRIM::make_bevelled_cube(b_cube, -0.5, -0.5, -0.5, 1, 1, 1, 0.125);
    // For b = 1/8 the prisms take 9/128 and the corners 5/384, together 1/12.
    EXPECT_NEAR(signed_volume(b_cube), 11.0 / 12, 1e-12);
}

TEST(SubdividedRoundedCube, OctantDefaultLayoutAndSingleSegments) {
    MSH m;
    PRIM::make_subdivided_rounded_cube(m, 8, 2, 2, 2, -0.5, -0.5, -0.5, 1, 1, 1, 0.125);
    CubeCounts c = counts_of(m);
    // A corner patch has a pole and 8 rows of 9 points, 73 in all; an edge strip has 3 * 9 = 27.
    // So 54 + 12 * 27 + 8 * 73 = 962.
    EXPECT_EQ(c.vertices, 962);
    // 24 on the faces, 12 * 2 * 8 on the strips and 8 * 7 * 8 on the corners. The 8 triangles per
    // corner fan out from its pole.
    EXPECT_EQ(c.quads, 664);
    EXPECT_EQ(c.triangles, 64);
    ASSERT_EQ(m.F.size(), 728u);
    // F numbers the faces in order, while G stays empty, unlike in the bevelled box.
    for (std::size_t f = 0; f < m.F.size(); ++f) ASSERT_EQ(m.F[f], static_cast<std::int32_t>(f));
    EXPECT_TRUE(m.G.empty());

    MSH one;
    PRIM::make_subdivided_rounded_cube(one, 1, 2, 2, 2, -0.5, -0.5, -0.5, 1, 1, 1, 0.125);
    c = counts_of(one);
    // One arc segment turns each arc into its chord, so the counts are those of the bevelled box
    // with s = 1.
    EXPECT_EQ(c.vertices, 150);
    EXPECT_EQ(c.quads, 48);
    EXPECT_EQ(c.triangles, 8);
    EXPECT_EQ(closed_manifold_problem(one), "");

    // The pole of corner 0 is the first vertex of the face grid y0.
    const std::size_t y0_face = 2 * 9 + 2 * 9;
    // The corners come last, so the first of them starts 8 * 73 vertices before the end, at 378.
    // Four face grids of 9 come before y0, hence 36 above. The two vertices are separate copies of
    // one position.
    const std::size_t pole = 962 - 8 * 73;
    EXPECT_EQ(MESH_CHECKS::vertex(m, pole), (std::vector<double>{-0.375, -0.5, -0.375}));
    EXPECT_EQ(MESH_CHECKS::vertex(m, y0_face), MESH_CHECKS::vertex(m, pole));
}

TEST(SubdividedRoundedCube, ClosedOutwardAndEqualVolumesWhateverTheCells) {
    struct Row {
        std::int32_t n, nx, ny, nz;
        double x0, y0, z0, w, h, d, r;
    };
    const Row rows[] = {
        {8, 4, 4, 4, -0.5, -0.5, -0.5, 1, 1, 1, 0.125}, {8, 2, 2, 2, -0.5, -0.5, -0.5, 1, 1, 1, 0.125},
        {8, 1, 3, 5, -0.5, -0.5, -0.5, 1, 1, 1, 0.125}, {3, 2, 1, 4, 0, 0, 0, 1, 1, 1, 0.2},
        {5, 3, 2, 1, 1, -2, 0.5, 2, 0.5, 1.5, 0.1},
    };
    MSH s_r_cube;
    PRIM::make_subdivided_rounded_cube(s_r_cube, 8, 4, 4, 4, -0.5, -0.5, -0.5, 1, 1, 1, 0.125);
    const CubeCounts c = counts_of(s_r_cube);
    EXPECT_EQ(c.vertices, 1274);
    // 96 on the faces, 12 * 4 * 8 on the strips and 448 on the corners; the cells do not change
    // the corners, so there are still 64 triangles.
    EXPECT_EQ(c.quads, 928);
    EXPECT_EQ(c.triangles, 64);
    const double reference = signed_volume(s_r_cube);
    for (const Row& r : rows) {
        MSH m;
        PRIM::make_subdivided_rounded_cube(m, r.n, r.nx, r.ny, r.nz, r.x0, r.y0, r.z0, r.w, r.h, r.d, r.r);
        const std::string what = "n " + std::to_string(r.n) + " at " + std::to_string(r.x0);
        EXPECT_EQ(closed_manifold_problem(m), "") << what;
        EXPECT_GT(signed_volume(m), 0) << what;
        // The reference holds only for the same arcs and size. Cells divide flat faces and
        // straight edges and so leave the volume alone, but n changes the polygon that stands in
        // for the arc.
        if (r.n == 8 && r.w == 1) {
            EXPECT_NEAR(signed_volume(m), reference, 1e-12) << what;
        }
    }
    // Just inside the exact rounded box: the arcs are inscribed polygons.
    const double r = 0.125, pi = 3.14159265358979;
    // Each of the 12 edges loses a square of side r less a quarter disc, over the length 1 - 2r;
    // each of the 8 corners loses a cube r^3 less an eighth of a ball, pi r^3 / 6.
    const double exact = 1 - 12 * (1 - pi / 4) * r * r * (1 - 2 * r) - 8 * (1 - pi / 6) * r * r * r;
    EXPECT_LT(reference, exact);
    EXPECT_GT(reference, exact - 0.002);
}

TEST(SubdividedCubes, CountsBelowOneOrBeyondTheBudgetGiveTheEmptyMesh) {
    // The first number is s for the bevelled box and n for the rounded one, so one table serves
    // both. In the fifth row 100000 * 100000 cells would already overflow int32.
    const std::int32_t counts[][4] = {
        {0, 1, 1, 1}, {1, 0, 1, 1}, {1, 1, -3, 1}, {1, 1, 1, 0}, {1, 100000, 100000, 1}, {2147483647, 1, 1, 1},
    };
    for (const auto& k : counts) {
        MSH b, r;
        PRIM::make_subdivided_bevelled_cube(b, k[0], k[1], k[2], k[3], -0.5, -0.5, -0.5, 1, 1, 1, 0.1);
        PRIM::make_subdivided_rounded_cube(r, k[0], k[1], k[2], k[3], -0.5, -0.5, -0.5, 1, 1, 1, 0.1);
        EXPECT_TRUE(is_empty_mesh(b)) << k[0] << " " << k[1] << " " << k[2] << " " << k[3];
        EXPECT_TRUE(is_empty_mesh(r)) << k[0] << " " << k[1] << " " << k[2] << " " << k[3];
    }
}

TEST(SubdividedCubes, CornerPatchBuilders) {
    const double P0[3] = {0, 0, 0}, P1[3] = {3, 0, 0}, P2[3] = {0, 3, 0};
    EXPECT_EQ(PRIM::build_bevel_patch(1, P0, P1, P2), (std::vector<double>{0, 0, 0, 3, 0, 0, 0, 3, 0}));
    // From s = 2 on the patch starts with its centroid, here (1, 1, 0), followed by a ring of 3s =
    // 6 points that begins at P0 and ends halfway from P2 back to P0. With s = 1 there is no
    // centroid.
    const auto ring = PRIM::build_bevel_patch(2, P0, P1, P2);
    ASSERT_EQ(ring.size(), 21u);
    EXPECT_EQ(std::vector<double>(ring.begin(), ring.begin() + 9), (std::vector<double>{1, 1, 0, 0, 0, 0, 1.5, 0, 0}));
    EXPECT_EQ(std::vector<double>(ring.end() - 3, ring.end()), (std::vector<double>{0, 1.5, 0}));
    EXPECT_EQ(PRIM::build_corner_triangles(0, 1, 10), (std::vector<std::int32_t>{10, 11, 12}));
    // The first argument flips the winding. It has to alternate with the corners, because mirrored
    // corners would otherwise face inwards.
    EXPECT_EQ(PRIM::build_corner_triangles(1, 1, 10), (std::vector<std::int32_t>{12, 11, 10}));
    EXPECT_EQ(PRIM::build_corner_triangles(0, 1, 0).size(), 3u);
    const auto fan = PRIM::build_corner_triangles(1, 2, 0);
    // Vertex 0 is the centroid and 1 to 6 the ring; the last triangle returns from 6 to 1 and
    // closes the fan.
    EXPECT_EQ(fan, (std::vector<std::int32_t>{0, 2, 1, 0, 3, 2, 0, 4, 3, 0, 5, 4, 0, 6, 5, 0, 1, 6}));
}

}  // namespace
