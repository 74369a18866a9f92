// The three-dimensional hull builder: the cube and tetrahedron table, the
// degenerate inputs, the tie rules, the registries, and invariants on large
// clouds checked against the input and against a brute-force hull.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "builtins/members/convex_hull_3d.h"
#include "support/mesh_checks.h"

namespace {

using Faces = std::vector<std::vector<std::int32_t>>;

// Flat xyz triples, with corner i at entries 3i to 3i+2. Corners 0 to 3 go round the bottom square
// and 4 to 7 round the top, so corner i + 4 sits above corner i; corner 7 is (0, 1, 1). The
// coordinates are exactly 0 or 1, which is why these tests can compare positions with == instead
// of a tolerance.
const std::vector<double> cube_corners = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1};

// Passes an empty index list, so the input is a bare point set. D defaults to 3; only the
// "dimension 2" case overrides it.
MSH cloud(std::vector<double> points, std::int32_t D = 3) { return MSH::init(std::move(points), {}, -1, D); }

// The corner lists of a count-prefixed polygon list.
Faces faces_of(const MSH& m) {
    Faces faces;
    if (m.I.empty()) return faces;
    const std::size_t n = static_cast<std::size_t>(m.I[0]);
    // The index list is the face count n, then n corner counts, then the corners of the faces back
    // to back. For the cube that is 6, six 4s, and corners from entry 7 on, 31 entries in all. An
    // empty list has no count to read, hence the early return above.
    std::size_t at = 1 + n;
    for (std::size_t f = 0; f < n; ++f) {
        const std::size_t c = static_cast<std::size_t>(m.I[1 + f]);
        faces.emplace_back(m.I.begin() + static_cast<std::ptrdiff_t>(at),
                           m.I.begin() + static_cast<std::ptrdiff_t>(at + c));
        at += c;
    }
    return faces;
}

// i is a vertex number, not an offset into V, so it must be scaled by 3. It works on raw input
// clouds and on a mesh's V alike, and does no bounds check.
std::vector<double> point(const std::vector<double>& V, std::int32_t i) {
    return {V[3 * static_cast<std::size_t>(i)], V[3 * static_cast<std::size_t>(i) + 1],
            V[3 * static_cast<std::size_t>(i) + 2]};
}

// Every face's corners as a sorted set of positions, for comparing face sets.
std::set<std::set<std::vector<double>>> face_positions(const MSH& m) {
    // Positions rather than vertex numbers make flat and smooth meshes comparable, since the flat
    // one repeats a corner under several numbers. The sets discard winding and repeated corners,
    // so callers check orientation separately through the signed volume or the edge check.
    std::set<std::set<std::vector<double>>> out;
    for (const auto& f : faces_of(m)) {
        std::set<std::vector<double>> corners;
        for (std::int32_t c : f) corners.insert(point(m.V, c));
        out.insert(corners);
    }
    return out;
}

// Builds the expected faces by selection: a face is the corners whose coordinate on one axis
// equals one side. Axis 0 with side 0 picks corners 0, 3, 4 and 7. The exact comparison holds
// because the corner coordinates are literal zeros and ones.
std::set<std::set<std::vector<double>>> unit_cube_faces() {
    std::set<std::set<std::vector<double>>> out;
    for (int axis = 0; axis < 3; ++axis) {
        for (double side : {0.0, 1.0}) {
            std::set<std::vector<double>> corners;
            for (int i = 0; i < 8; ++i) {
                const std::vector<double> p = point(cube_corners, i);
                if (p[static_cast<std::size_t>(axis)] == side) corners.insert(p);
            }
            out.insert(corners);
        }
    }
    return out;
}

// Requires zero capacity as well as zero records, so storage that was emptied but kept allocated
// also counts as a leak between builds.
bool registries_empty() {
    const GEOM::HullRegistryState s = GEOM::hull_registry_state();
    return s.records == 0 && s.capacity == 0;
}

// Output point k is input point order[k], so order lists sources, not destinations. The order {7,
// 6, ...} puts corner 7 first.
std::vector<double> permuted(const std::vector<double>& points, const std::vector<int>& order) {
    std::vector<double> out;
    for (int i : order) {
        const std::vector<double> p = point(points, i);
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

TEST(ConvexHull3D, CubeCornersInAnyOrderGiveSixQuads) {
    const std::vector<std::vector<int>> orders = {
        {0, 1, 2, 3, 4, 5, 6, 7}, {7, 6, 5, 4, 3, 2, 1, 0}, {3, 5, 0, 6, 2, 7, 4, 1}, {6, 0, 4, 2, 1, 7, 3, 5}};
    for (const auto& order : orders) {
        const std::vector<double> points = permuted(cube_corners, order);
        SCOPED_TRACE(::testing::PrintToString(order));

        const MSH flat = GEOM::convex_hull_mesh(cloud(points), false);
        EXPECT_EQ(flat.T, 0);
        EXPECT_EQ(flat.D, 3);
        // A flat hull shares no vertices between faces: 6 faces of 4 corners give 24 vertices,
        // where the smooth hull has 8.
        EXPECT_EQ(flat.V.size(), 24u * 3);
        const Faces ff = faces_of(flat);
        ASSERT_EQ(ff.size(), 6u);
        std::vector<std::int32_t> entries;
        for (const auto& f : ff) {
            EXPECT_EQ(f.size(), 4u);
            entries.insert(entries.end(), f.begin(), f.end());
        }
        // Faces own consecutive runs of vertices, so reading the corner lists in face order must
        // give 0, 1, 2 up to 23 without gaps.
        std::vector<std::int32_t> expected(24);
        for (std::int32_t k = 0; k < 24; ++k) expected[static_cast<std::size_t>(k)] = k;
        EXPECT_EQ(entries, expected);
        EXPECT_EQ(flat.G, (std::vector<std::int32_t>{0, 1, 2, 3, 4, 5}));
        EXPECT_EQ(face_positions(flat), unit_cube_faces());
        // The position sets above ignore winding, so the sign of the volume is what shows that the
        // faces point outward; an inside-out cube would give -1.
        EXPECT_NEAR(TESTSUPPORT::signed_volume(flat.V, ff), 1.0, 1e-12);

        const MSH smooth = GEOM::convex_hull_mesh(cloud(points), true);
        EXPECT_EQ(smooth.V, points);  // the 8 corners in input order
        EXPECT_TRUE(smooth.G.empty());
        const Faces sf = faces_of(smooth);
        // Checked on the smooth mesh only. Neighbouring faces there use the same vertex numbers
        // along a common edge, while in the flat mesh no two faces share a number.
        EXPECT_TRUE(TESTSUPPORT::closed_and_oriented(sf));
        EXPECT_EQ(face_positions(smooth), unit_cube_faces());
        EXPECT_NEAR(TESTSUPPORT::signed_volume(smooth.V, sf), 1.0, 1e-12);
        EXPECT_TRUE(registries_empty());
    }
}

TEST(ConvexHull3D, TetrahedronFacesAreCounterClockwiseFromOutside) {
    const std::vector<std::vector<double>> tetrahedra = {{0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1},
                                                         {0, 0, 1, 0, 1, 0, 1, 0, 0, 0, 0, 0},
                                                         {2, -1, 5, -3, 0.5, 1, 0, 4, 2, 1, 1, -2}};
    for (const auto& t : tetrahedra) {
        const MSH m = GEOM::convex_hull_mesh(cloud(t), true);
        const Faces faces = faces_of(m);
        ASSERT_EQ(faces.size(), 4u);
        for (const auto& f : faces) {
            ASSERT_EQ(f.size(), 3u);
            // Finds the one vertex the face does not use: for a face on 0, 1 and 3 the search
            // stops at 2. It ends by 3 at the latest, because a face of three corners cannot hold
            // all of 0 to 3.
            int fourth = 0;
            while (std::find(f.begin(), f.end(), fourth) != f.end()) ++fourth;
            const auto a = point(m.V, f[0]), b = point(m.V, f[1]), c = point(m.V, f[2]), d = point(m.V, fourth);
            const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
            const double v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
            const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
            // n is the cross product of two edges leaving the first corner, and it points to the
            // side from which the corners run counter-clockwise. The unused vertex must lie behind
            // it. For the face (0,0,0), (0,1,0), (1,0,0) n is (0, 0, -1), and with (0,0,1) as the
            // fourth vertex the product is -1.
            EXPECT_LT(n[0] * (d[0] - a[0]) + n[1] * (d[1] - a[1]) + n[2] * (d[2] - a[2]), 0.0);
        }
        EXPECT_TRUE(TESTSUPPORT::closed_and_oriented(faces));
    }
}

TEST(ConvexHull3D, InteriorAndFacePointsAreDropped) {
    std::vector<double> points = cube_corners;
    // Adds the cube's centre and the centre of its top face. The second lies exactly in a face
    // plane, so keeping it would split the top quad or leave an extra vertex behind.
    points.insert(points.end(), {0.5, 0.5, 0.5, 0.5, 0.5, 1.0});
    const MSH smooth = GEOM::convex_hull_mesh(cloud(points), true);
    EXPECT_EQ(smooth.V, cube_corners);
    EXPECT_EQ(face_positions(smooth), unit_cube_faces());
    const MSH flat = GEOM::convex_hull_mesh(cloud(points), false);
    EXPECT_EQ(flat.V.size(), 24u * 3);
    EXPECT_EQ(face_positions(flat), unit_cube_faces());
}

TEST(ConvexHull3D, PointOutsideByLessThanTheToleranceIsDropped) {
    // Tolerance here is 3 * 2^-52 * 3; the point lies 2^-51 above the top face.
    std::vector<double> points = cube_corners;
    // The height 2^-51 is two units in the last place above 1.0, so it is stored exactly and the
    // point really is outside. The tolerance of 9 * 2^-52 is 4.5 times as large, so the builder
    // must still treat the point as lying on the face.
    points.insert(points.end(), {0.5, 0.5, 1.0 + std::ldexp(1.0, -51)});
    const MSH smooth = GEOM::convex_hull_mesh(cloud(points), true);
    EXPECT_EQ(smooth.V, cube_corners);
    EXPECT_EQ(faces_of(smooth).size(), 6u);
    // Well above the tolerance the point becomes a corner (a pyramid on the top).
    points.back() = 1.0 + 1e-6;
    // Eight cube corners plus the raised point make 9 vertices; the top corners stay because the
    // apex stands inside the top square's outline.
    EXPECT_EQ(GEOM::convex_hull_mesh(cloud(points), true).V.size(), 9u * 3);
}

TEST(ConvexHull3D, DegenerateInputGivesTheEmptyMesh) {
    const std::vector<std::pair<const char*, MSH>> cases = {
        {"no vertices", cloud({})},
        {"four coplanar points", cloud({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0})},
        {"three points", cloud({0, 0, 0, 1, 0, 0, 0, 1, 0})},
        {"two points", cloud({0, 0, 0, 1, 2, 3})},
        {"collinear points", cloud({0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, -1, -1, -1})},
        {"one repeated point", cloud({2, 3, 4, 2, 3, 4, 2, 3, 4, 2, 3, 4, 2, 3, 4})},
        {"dimension 2", cloud({0, 0, 1, 0, 1, 1, 0, 1, 0.5, 0.5}, 2)},
        {"coplanar grid", cloud({0, 0, 1, 1, 0, 1, 2, 0, 1, 0, 1, 1, 1, 1, 1, 2, 2, 1, 0, 2, 1})},
    };
    for (const auto& [name, input] : cases) {
        SCOPED_TRACE(name);
        for (bool smooth : {false, true}) {
            const MSH m = GEOM::convex_hull_mesh(input, smooth);
            EXPECT_TRUE(m.V.empty());
            EXPECT_TRUE(m.I.empty());
            // T and D of -1 tell the empty mesh apart from a real hull, which has D 3 and, when
            // flat, T 0.
            EXPECT_EQ(m.T, -1);
            EXPECT_EQ(m.D, -1);
            EXPECT_TRUE(m.G.empty());
            EXPECT_TRUE(registries_empty());
        }
    }
    // A build after a failed one starts afresh.
    EXPECT_EQ(faces_of(GEOM::convex_hull_mesh(cloud(cube_corners), true)).size(), 6u);
    EXPECT_TRUE(registries_empty());
}

TEST(ConvexHull3D, LaterCopyOfACornerCanBeTheCornerUsed) {
    std::vector<double> points = cube_corners;
    points.insert(points.end(), {0, 1, 1});  // second copy of corner 7
    // Drives the builder by hand because the finished mesh holds only positions, and two copies of
    // a corner have the same position. The steps depend on their order: initialise, load slots for
    // the points, fill in coordinates and indices, build, read the faces, clear the registries,
    // release.
    HullBuilder b;
    HullBuilder::init(b);
    // Only the count is passed here, so the loop below has to write the coordinates and the index
    // of all nine points before the build.
    GEOM::hull_load_points(b, 9);
    for (int i = 0; i < 9; ++i) {
        HullVertex* v = b.points[static_cast<std::size_t>(i)];
        *v->point = {points[3 * static_cast<std::size_t>(i)], points[3 * static_cast<std::size_t>(i) + 1],
                     points[3 * static_cast<std::size_t>(i) + 2]};
        v->index = i;
    }
    GEOM::build_convex_hull(b);
    ASSERT_TRUE(b.ok);
    std::set<int> used;
    for (const auto& f : GEOM::hull_face_index_lists(b)) used.insert(f.begin(), f.end());
    // Points 7 and 8 are both (0, 1, 1). The expected set has 8 and lacks 7, which pins down which
    // copy wins the tie; the counts below confirm that the other copy adds neither a vertex nor a
    // face.
    EXPECT_EQ(used, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 8}));
    EXPECT_EQ(b.face_count, 6);
    EXPECT_EQ(b.vertex_count, 8);
    // After a build by hand the registries still hold records, and they become empty only through
    // the explicit clear that follows. In the other tests convex_hull_mesh has left them empty by
    // the time it returns.
    EXPECT_GT(GEOM::hull_registry_state().records, 0u);
    GEOM::hull_clear_registries();
    HullBuilder::release(b);
    EXPECT_TRUE(registries_empty());
}

// ---- invariants on clouds ----

enum class Cloud { BALL, SPHERE, CUBE_SURFACE, GRID };

// Returns exactly n points as 3n values. The same seed repeats the same cloud with one standard
// library, but the standard does not fix the output of the distributions, so the points can differ
// between libraries.
std::vector<double> make_cloud(Cloud kind, std::size_t n, std::uint32_t seed) {
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::normal_distribution<double> normal;
    std::uniform_int_distribution<int> grid(0, 10), face(0, 5);
    std::vector<double> out;
    out.reserve(3 * n);
    while (out.size() < 3 * n) {
        double p[3] = {0, 0, 0};
        switch (kind) {
            case Cloud::BALL:
                for (double& c : p) c = unit(rng);
                // Inside the switch, continue acts on the while loop, so a point outside the unit
                // ball is dropped and drawn again without being appended. About half of the draws
                // survive.
                if (p[0] * p[0] + p[1] * p[1] + p[2] * p[2] > 1.0) continue;
                break;
            case Cloud::SPHERE: {
                for (double& c : p) c = normal(rng);
                const double len = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
                if (len == 0.0) continue;
                // Scales a normally distributed vector to radius 3, which spreads directions
                // evenly over the sphere. The test above keeps a zero vector from being divided by
                // its length.
                for (double& c : p) c = 3.0 * c / len;
                break;
            }
            case Cloud::CUBE_SURFACE: {
                for (double& c : p) c = unit(rng);
                const int f = face(rng);
                // f picks one of six faces: f / 2 is the axis and f % 2 the side. f = 5 pins z to
                // 1, and f = 2 pins y to -1.
                p[f / 2] = f % 2 == 0 ? -1.0 : 1.0;
                break;
            }
            case Cloud::GRID:
                // Whole coordinates from 0 to 10 allow only 11 * 11 * 11 = 1331 positions, so
                // 100000 points must contain many duplicates, besides long collinear and coplanar
                // runs.
                for (double& c : p) c = grid(rng);
                break;
        }
        out.insert(out.end(), p, p + 3);
    }
    return out;
}

// Points p with n . p = offset lie on the plane. Since plane_of scales n to length 1, n . p -
// offset is a signed distance, positive on the outer side of an outward face.
struct Plane {
    double n[3];
    double offset;
};

// Newell plane of a face through its centroid.
Plane plane_of(const std::vector<double>& V, const std::vector<std::int32_t>& f) {
    Plane pl{{0, 0, 0}, 0};
    double c[3] = {0, 0, 0};
    for (std::size_t i = 0; i < f.size(); ++i) {
        const auto a = point(V, f[i]);
        const auto b = point(V, f[(i + 1) % f.size()]);
        // Summing over all edges uses the whole polygon, so the result does not hang on three
        // corners that may be nearly collinear. A counter-clockwise unit square in the xy plane
        // gives (0, 0, 2): twice the area, pointing up.
        pl.n[0] += (a[1] - b[1]) * (a[2] + b[2]);
        pl.n[1] += (a[2] - b[2]) * (a[0] + b[0]);
        pl.n[2] += (a[0] - b[0]) * (a[1] + b[1]);
        for (int k = 0; k < 3; ++k) c[k] += a[static_cast<std::size_t>(k)];
    }
    const double len = std::sqrt(pl.n[0] * pl.n[0] + pl.n[1] * pl.n[1] + pl.n[2] * pl.n[2]);
    for (double& x : pl.n) x /= len;
    // c is still the sum of the corners, so dividing by the corner count here turns it into the
    // centroid.
    pl.offset = (pl.n[0] * c[0] + pl.n[1] * c[1] + pl.n[2] * c[2]) / static_cast<double>(f.size());
    return pl;
}

// Adds up the largest absolute coordinate of the three axes and scales the sum by 3 * 2^-52. The
// unit cube has a sum of 3 and gets about 2.0e-15, the figure used in the tolerance test above.
double hull_tolerance(const std::vector<double>& points) {
    double sum = 0.0;
    for (int a = 0; a < 3; ++a) {
        double m = 0.0;
        for (std::size_t i = static_cast<std::size_t>(a); i < points.size(); i += 3)
            m = std::max(m, std::fabs(points[i]));
        sum += m;
    }
    return 6.661338147750939e-16 * sum;
}

TEST(ConvexHull3D, CloudsGiveClosedOutwardHullsContainingEveryPoint) {
    for (std::size_t n : {std::size_t{1000}, std::size_t{100000}}) {
        for (Cloud kind : {Cloud::BALL, Cloud::SPHERE, Cloud::CUBE_SURFACE, Cloud::GRID}) {
            SCOPED_TRACE(::testing::Message() << "n " << n << " cloud " << static_cast<int>(kind));
            const std::vector<double> points = make_cloud(kind, n, 17u + static_cast<std::uint32_t>(kind));
            const MSH m = GEOM::convex_hull_mesh(cloud(points), true);
            EXPECT_TRUE(registries_empty());
            const Faces faces = faces_of(m);
            ASSERT_GE(faces.size(), 4u);
            EXPECT_TRUE(TESTSUPPORT::closed_and_oriented(faces));
            std::set<std::pair<std::int32_t, std::int32_t>> edges;
            for (const auto& f : faces) {
                for (std::size_t i = 0; i < f.size(); ++i) {
                    const std::int32_t a = f[i], b = f[(i + 1) % f.size()];
                    // Ordering the two ends makes the opposite traversals by two neighbouring
                    // faces land on one entry, so the set counts undirected edges.
                    edges.insert({std::min(a, b), std::max(a, b)});
                }
            }
            const long long V = static_cast<long long>(m.V.size() / 3);
            // Euler's formula for a closed surface without holes; a cube gives 8 - 12 + 6 = 2. A
            // vertex left in V that no face uses would also break it.
            EXPECT_EQ(V - static_cast<long long>(edges.size()) + static_cast<long long>(faces.size()), 2);
            EXPECT_GT(TESTSUPPORT::signed_volume(m.V, faces), 0.0);

            // Every input point inside or within tolerance of every face plane;
            // on large clouds a spread sample of faces and points.
            const double slack = 4.0 * hull_tolerance(points);
            // Limits the quadratic check to roughly 150 to 300 faces: 1000 faces give a step of 6.
            // The lower bound of 1 matters, since fewer than 150 faces would give step 0 and a
            // loop without end.
            const std::size_t face_step = std::max<std::size_t>(1, faces.size() / 150);
            const std::size_t point_step = faces.size() > 2000 ? 7 : 1;
            double worst = -1e300;
            for (std::size_t fi = 0; fi < faces.size(); fi += face_step) {
                const Plane pl = plane_of(m.V, faces[fi]);
                for (std::size_t i = 0; i < n; i += point_step) {
                    const double d =
                        pl.n[0] * points[3 * i] + pl.n[1] * points[3 * i + 1] + pl.n[2] * points[3 * i + 2] - pl.offset;
                    worst = std::max(worst, d);
                }
            }
            EXPECT_LE(worst, slack);
        }
    }
}

// Volume of the hull of points in general position from all triples: a triple
// whose plane has every other point on one side is a facet, oriented outward.
double brute_force_volume(const std::vector<double>& p) {
    // Tests all triples against all points, which grows with the fourth power of n; 50 points
    // already mean 19600 triples. General position is required because four corners on one face
    // plane would let overlapping triples be counted more than once.
    const std::size_t n = p.size() / 3;
    double volume = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = i + 1; j < n; ++j) {
            for (std::size_t k = j + 1; k < n; ++k) {
                const double u[3] = {p[3 * j] - p[3 * i], p[3 * j + 1] - p[3 * i + 1], p[3 * j + 2] - p[3 * i + 2]};
                const double v[3] = {p[3 * k] - p[3 * i], p[3 * k + 1] - p[3 * i + 1], p[3 * k + 2] - p[3 * i + 2]};
                const double nn[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
                int above = 0, below = 0;
                for (std::size_t q = 0; q < n; ++q) {
                    if (q == i || q == j || q == k) continue;
                    const double d = nn[0] * (p[3 * q] - p[3 * i]) + nn[1] * (p[3 * q + 1] - p[3 * i + 1]) +
                                     nn[2] * (p[3 * q + 2] - p[3 * i + 2]);
                    (d > 0 ? above : below) += 1;
                }
                // With points on both sides the triple's plane cuts through the hull, so the
                // triple is no facet. The three corners were skipped above, since rounding could
                // put them on either side.
                if (above != 0 && below != 0) continue;
                // Outward normal: away from the other points.
                const double sign = above == 0 ? 1.0 : -1.0;
                // det is six times the signed volume of the tetrahedron from the origin to the
                // triple, and over a closed surface these add up to the enclosed volume wherever
                // the origin lies. For (0,0,0), (1,0,0), (0,1,0), (0,0,1) only the slanted facet
                // contributes, with 1/6.
                const double det = p[3 * i] * (p[3 * j + 1] * p[3 * k + 2] - p[3 * j + 2] * p[3 * k + 1]) -
                                   p[3 * i + 1] * (p[3 * j] * p[3 * k + 2] - p[3 * j + 2] * p[3 * k]) +
                                   p[3 * i + 2] * (p[3 * j] * p[3 * k + 1] - p[3 * j + 1] * p[3 * k]);
                volume += sign * det / 6.0;
            }
        }
    }
    return volume;
}

TEST(ConvexHull3D, VolumeMatchesABruteForceHull) {
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        // Odd seeds put all 50 points on the sphere, where they are nearly all corners; even seeds
        // fill the ball, so many points must be discarded.
        const std::vector<double> points = make_cloud(seed % 2 == 0 ? Cloud::BALL : Cloud::SPHERE, 50, seed);
        for (bool smooth : {false, true}) {
            const MSH m = GEOM::convex_hull_mesh(cloud(points), smooth);
            EXPECT_NEAR(TESTSUPPORT::signed_volume(m.V, faces_of(m)), brute_force_volume(points), 1e-9)
                << "seed " << seed;
        }
    }
}

}  // namespace
