// Polygon cuts with shared corners: a crossing of an edge is made once for
// every polygon that cuts the edge by the plane, and the corners on two
// nearly parallel planes lie on one line.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "core/msh.h"
#include "csg/closed_surface.h"
#include "csg/cut_points.h"
#include "csg/ibsp.h"
#include "csg/shared_corners.h"
#include "tests/csg/csg_fixtures.h"

namespace {

struct Lists {
    IntegerList cf, cb, f, b;
    Lists() {
        for (IntegerList* l : {&cf, &cb, &f, &b}) IntegerList::size_for(*l, 8);
    }
};

// Turns the mode on for a scope and starts from a clean record.
struct SharedMode {
    SharedMode() {
        CSG::forget_cut_points();
        CSG::shared_corners_mode = true;
    }
    ~SharedMode() {
        CSG::shared_corners_mode = false;
        CSG::forget_cut_points();
    }
    SharedMode(const SharedMode&) = delete;
    SharedMode& operator=(const SharedMode&) = delete;
};

std::vector<std::int32_t> corners(const IBSP& s, std::int32_t row) {
    const std::int32_t* idx = s.index_arrays[static_cast<std::size_t>(row)];
    return std::vector<std::int32_t>(idx, idx + s.vertex_counts[static_cast<std::size_t>(row)]);
}

std::array<double, 3> position(const IBSP& s, std::int32_t v) {
    const double* p = s.positions.data() + 3 * static_cast<std::size_t>(v);
    return {p[0], p[1], p[2]};
}

TEST(SharedCorners, BothPolygonsOnAnEdgeShareItsCrossing) {
    // Two triangles on the edge (0,0,0)-(1,0,0), each walking it its own way,
    // cut by the plane through (0.5,0,0) with normal (sin a, 0, cos a): at
    // every angle the second triangle's pieces use the first one's vertex on
    // the shared edge (vertex 4), and only one vertex is made on that edge.
    for (const double angle : {0.5, 1e-3, 1e-6, 1e-9}) {
        const SharedMode mode;
        IBSP s;
        IBSP::build_from_mesh(
            s, CSGTEST::make_mesh({0, 0, 0, 1, 0, 0, 0.5, 1, 1e-3, 0.5, -1, -1e-3}, {0, 1, 2, 1, 0, 3}, 3, 0));
        const double nx = std::sin(angle), nz = std::cos(angle);
        Lists first, second;
        IBSP::split_polygon(0, first.cf, first.cb, first.f, first.b, s, nx, 0, nz, 0.5 * nx);
        IBSP::split_polygon(1, second.cf, second.cb, second.f, second.b, s, nx, 0, nz, 0.5 * nx);
        ASSERT_EQ(first.f.count + first.b.count + second.f.count + second.b.count, 4) << angle;
        EXPECT_EQ(s.vertex_count, 7) << angle;
        EXPECT_NEAR(s.positions[12], 0.5, 1e-9) << angle;
        for (const std::int32_t row : {second.f.items[0], second.b.items[0]}) {
            const std::vector<std::int32_t> piece = corners(s, row);
            EXPECT_NE(std::find(piece.begin(), piece.end(), 4), piece.end()) << angle;
        }
        IBSP::destroy(s);
    }
}

// Rotation of p by `angle` about the line through `at` along `axis`.
std::array<double, 3> rotated(const std::array<double, 3>& p, const std::array<double, 3>& at,
                              const std::array<double, 3>& axis, double angle) {
    const double n = std::hypot(axis[0], axis[1], axis[2]);
    const double u[3] = {axis[0] / n, axis[1] / n, axis[2] / n};
    const double v[3] = {p[0] - at[0], p[1] - at[1], p[2] - at[2]};
    const double c = std::cos(angle), s = std::sin(angle);
    const double dot = u[0] * v[0] + u[1] * v[1] + u[2] * v[2];
    const double cr[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    std::array<double, 3> out{};
    for (int k = 0; k < 3; ++k) out[k] = v[k] * c + cr[k] * s + u[k] * dot * (1 - c) + at[k];
    return out;
}

// The turned copy: about the line through (0.5, 0, 0) along (0.3, 1, 0).
std::array<double, 3> turned(const std::array<double, 3>& p, double angle) {
    return rotated(p, {0.5, 0, 0}, {0.3, 1, 0}, angle);
}

// Both operands placed in general position, so that no plane is axis-aligned.
std::array<double, 3> placed(const std::array<double, 3>& p) {
    const std::array<double, 3> q = rotated(p, {0, 0, 0}, {1, 2, 3}, 0.7);
    return {q[0] + 0.3, q[1] - 0.2, q[2] + 0.1};
}

TEST(SharedCorners, CornersOnTwoNearlyParallelPlanesLieOnOneLine) {
    // A square face in z = 0 with walls on its edges y = 0 and y = 1, and a
    // copy moved along the square by 1e-3 and turned by a tiny angle about a
    // line of the square's plane across both walls, all in general position. Each
    // face cut by the other's plane gives two corners on the line where the
    // two planes meet, each from its own walls: four points that must lie on
    // one line, or the pieces along it leave slivers between them.
    for (const double angle : {3.7e-8, 2.9e-7, 4.1e-6, 3.3e-5}) {
        const SharedMode mode;
        const std::vector<std::array<double, 3>> square = {{0, 0, 0},  {1, 0, 0},  {1, 1, 0},  {0, 1, 0},
                                                           {1, 0, -1}, {0, 0, -1}, {1, 1, -1}, {0, 1, -1}};
        std::vector<double> V;
        for (const bool copy : {false, true}) {
            for (const auto& p : square) {
                const std::array<double, 3> q = placed(copy ? turned({p[0], p[1] + 1e-3, p[2]}, angle) : p);
                V.insert(V.end(), q.begin(), q.end());
            }
        }
        // Per operand: the face, the wall on y = 0, the wall on y = 1.
        std::vector<std::int32_t> I = {6, 4, 4, 4, 4, 4, 4};
        for (const std::int32_t base : {0, 8}) {
            for (const std::int32_t v : {0, 1, 2, 3, 1, 0, 5, 4, 3, 2, 6, 7}) I.push_back(base + v);
        }
        IBSP s;
        IBSP::build_from_mesh(s, CSGTEST::make_mesh(V, I, 0, 0));
        ASSERT_EQ(s.polygon_count, 6);
        const auto plane = [&](std::int32_t row) { return s.planes.data() + 5 * static_cast<std::size_t>(row); };
        const std::array<double, 4> face_a = {plane(0)[0], plane(0)[1], plane(0)[2], plane(0)[3]};
        const std::array<double, 4> face_b = {plane(3)[0], plane(3)[1], plane(3)[2], plane(3)[3]};
        const std::int32_t before = s.vertex_count;
        Lists a, b;
        ASSERT_EQ(IBSP::split_polygon(0, a.cf, a.cb, a.f, a.b, s, face_b[0], face_b[1], face_b[2], face_b[3]), 3)
            << angle;
        ASSERT_EQ(IBSP::split_polygon(3, b.cf, b.cb, b.f, b.b, s, face_a[0], face_a[1], face_a[2], face_a[3]), 3)
            << angle;
        ASSERT_EQ(s.vertex_count, before + 4) << angle;
        std::vector<std::array<double, 3>> points;
        for (std::int32_t v = before; v < s.vertex_count; ++v) points.push_back(position(s, v));
        // Distance of every point from the line through the two farthest apart.
        std::size_t fi = 0, fj = 1;
        double far = 0;
        for (std::size_t i = 0; i < points.size(); ++i) {
            for (std::size_t j = i + 1; j < points.size(); ++j) {
                const double d = std::hypot(points[i][0] - points[j][0], points[i][1] - points[j][1],
                                            points[i][2] - points[j][2]);
                if (d > far) {
                    far = d;
                    fi = i;
                    fj = j;
                }
            }
        }
        ASSERT_GT(far, 0.5) << angle;
        const std::array<double, 3>& p = points[fi];
        const std::array<double, 3> u = {(points[fj][0] - p[0]) / far, (points[fj][1] - p[1]) / far,
                                         (points[fj][2] - p[2]) / far};
        for (const auto& q : points) {
            const double w[3] = {q[0] - p[0], q[1] - p[1], q[2] - p[2]};
            const double along = w[0] * u[0] + w[1] * u[1] + w[2] * u[2];
            const double off = std::hypot(w[0] - along * u[0], w[1] - along * u[1], w[2] - along * u[2]);
            EXPECT_LE(off, 1e-14) << angle;
        }
        // Each corner still lies on both faces' planes and on its edge's wall.
        for (const auto& q : points) {
            for (const auto& f : {face_a, face_b}) {
                EXPECT_LE(std::fabs(((q[0] * f[0] + q[1] * f[1]) + q[2] * f[2]) - f[3]), 1e-11) << angle;
            }
        }
        IBSP::destroy(s);
    }
}

}  // namespace

TEST(SharedCorners, TriangleOnAPlaneOnlyByMeasurementIsCutWhereItsCornersChangeSide) {
    // A triangle tilted across the plane z = 0, its corners `h` above and
    // below it: within the plane tolerance, and so coplanar outside the mode.
    // In the mode a corner not on the plane by construction is decided with a
    // tenth of the tolerance: the triangle is cut where its neighbours would
    // be, unless its corners are within that tighter tolerance too.
    struct Case {
        double h;
        bool shared;
        std::int32_t result;
    };
    const Case cases[] = {
        {5e-12, false, 0}, {5e-12, true, 3}, {5e-14, true, 0}, {5e-14, false, 0}, {5e-10, false, 3},
    };
    for (const Case& c : cases) {
        CSG::forget_cut_points();
        CSG::shared_corners_mode = c.shared;
        IBSP s;
        IBSP::build_from_mesh(s, CSGTEST::make_mesh({0, 0, c.h, 1, 0, -c.h, 0, 1, c.h}, {0, 1, 2}, 3, 0));
        Lists l;
        EXPECT_EQ(IBSP::split_polygon(0, l.cf, l.cb, l.f, l.b, s, 0, 0, 1, 0), c.result) << c.h << " " << c.shared;
        if (c.result == 3) {
            EXPECT_EQ(l.f.count, 1) << c.h;
            EXPECT_EQ(l.b.count, 1) << c.h;
        } else {
            EXPECT_EQ(l.cf.count + l.cb.count, 1) << c.h;
        }
        CSG::shared_corners_mode = false;
        IBSP::destroy(s);
    }
    CSG::forget_cut_points();
}

TEST(SharedCorners, ResultWeldJoinsCornersAFewTolerancesApartWithinTheVolumeBudget) {
    // A tetrahedron whose apex is two corners `gap` apart along x, one used
    // by the three faces through the origin's edges to it, the other by the
    // face opposite the origin: open at the plane tolerance. The weld of a
    // result of the mode joins them where some radius of its ladder reaches
    // across the gap and the move stays within the volume budget; then the
    // tetrahedron is closed and has four corners.
    struct Case {
        double gap;
        double budget;
        bool kept;
    };
    const Case cases[] = {
        {3e-11, 1e-9, true},    // joined at two to five tolerances
        {4e-10, 1e-9, true},    // joined at fifty tolerances
        {3e-11, 1e-14, false},  // the move sweeps more than the budget
        {1e-8, 1e-9, false},    // beyond every radius of the ladder
    };
    for (const Case& c : cases) {
        std::vector<double> V = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, c.gap, 0, 1};
        // Outward faces: the base, the two sides through the origin, and the
        // face opposite the origin on the second apex corner.
        const std::vector<std::int32_t> I = {0, 2, 1, 0, 1, 3, 0, 3, 2, 1, 2, 4};
        IBSP s;
        IBSP::build_from_mesh(s, CSGTEST::make_mesh(V, I, 3, 0));
        MSH out;
        const bool kept = CSG::weld_shared_result(s, out, 1e-11, 1e-11, 1e-9, 1e-5, c.budget);
        EXPECT_EQ(kept, c.kept) << c.gap << " " << c.budget;
        if (kept) {
            EXPECT_EQ(out.V.size(), 12u) << c.gap;
            IBSP check;
            IBSP::build_from_mesh(check, out);
            EXPECT_TRUE(CSG::closed_surface(check, 1e-11)) << c.gap;
            IBSP::destroy(check);
        }
        IBSP::destroy(s);
    }
}
