// Test-only mesh generators and mesh invariants for the boolean engine tests:
// boxes, UV spheres, cylinders and tori as outward count-prefixed or triangle
// meshes, signed volume, and a closed-and-oriented check that welds
// coincident vertices and splits edges at T-junctions.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <numbers>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/msh.h"
#include "csg/ibsp.h"
#include "support/msh_faces.h"

namespace CSGTEST {

inline MSH make_mesh(std::vector<double> V, std::vector<std::int32_t> I, std::int32_t T, std::uint8_t convex) {
    MSH m = MSH::init(std::move(V), std::move(I), T, 3);
    m.convex = convex;
    return m;
}

// Axis-aligned box as six outward quads (count-prefixed).
inline MSH box(double x0, double y0, double z0, double x1, double y1, double z1) {
    std::vector<double> V = {x0, y0, z0, x1, y0, z0, x1, y1, z0, x0, y1, z0,
                             x0, y0, z1, x1, y0, z1, x1, y1, z1, x0, y1, z1};
    std::vector<std::int32_t> I = {6, 4, 4, 4, 4, 4, 4, 0, 3, 2, 1,  // z0, facing -z
                                   4, 5, 6, 7,                       // z1, facing +z
                                   0, 1, 5, 4,                       // y0
                                   2, 3, 7, 6,                       // y1
                                   1, 2, 6, 5,                       // x1
                                   3, 0, 4, 7};                      // x0
    return make_mesh(std::move(V), std::move(I), 0, 1);
}

// UV sphere of triangles: 2 * segments * (rings - 1) triangles.
inline MSH sphere(double cx, double cy, double cz, double r, int segments, int rings) {
    std::vector<double> V;
    std::vector<std::int32_t> I;
    V.insert(V.end(), {cx, cy, cz + r});
    for (int i = 1; i < rings; ++i) {
        const double theta = std::numbers::pi * i / rings;
        for (int j = 0; j < segments; ++j) {
            const double phi = 2 * std::numbers::pi * j / segments;
            V.insert(V.end(), {cx + r * std::sin(theta) * std::cos(phi), cy + r * std::sin(theta) * std::sin(phi),
                               cz + r * std::cos(theta)});
        }
    }
    V.insert(V.end(), {cx, cy, cz - r});
    const auto ring = [&](int i, int j) { return 1 + (i - 1) * segments + ((j % segments + segments) % segments); };
    const std::int32_t south = 1 + (rings - 1) * segments;
    for (int j = 0; j < segments; ++j) I.insert(I.end(), {0, ring(1, j), ring(1, j + 1)});
    for (int i = 1; i + 1 < rings; ++i) {
        for (int j = 0; j < segments; ++j) {
            const int a = ring(i, j), b = ring(i + 1, j), c = ring(i + 1, j + 1), d = ring(i, j + 1);
            I.insert(I.end(), {a, b, c, a, c, d});
        }
    }
    for (int j = 0; j < segments; ++j) I.insert(I.end(), {south, ring(rings - 1, j + 1), ring(rings - 1, j)});
    return make_mesh(std::move(V), std::move(I), 3, 1);
}

// Cylinder along z with quad sides and two polygon caps.
inline MSH cylinder(double cx, double cy, double r, double z0, double z1, int segments) {
    std::vector<double> V;
    for (int k = 0; k < 2; ++k) {
        for (int j = 0; j < segments; ++j) {
            const double phi = 2 * std::numbers::pi * j / segments;
            V.insert(V.end(), {cx + r * std::cos(phi), cy + r * std::sin(phi), k == 0 ? z0 : z1});
        }
    }
    std::vector<std::int32_t> sizes;
    std::vector<std::int32_t> corners;
    for (int j = 0; j < segments; ++j) {
        const int n = (j + 1) % segments;
        sizes.push_back(4);
        corners.insert(corners.end(), {j, n, segments + n, segments + j});
    }
    sizes.push_back(segments);
    for (int j = segments - 1; j >= 0; --j) corners.push_back(j);
    sizes.push_back(segments);
    for (int j = 0; j < segments; ++j) corners.push_back(segments + j);
    std::vector<std::int32_t> I = {static_cast<std::int32_t>(sizes.size())};
    I.insert(I.end(), sizes.begin(), sizes.end());
    I.insert(I.end(), corners.begin(), corners.end());
    return make_mesh(std::move(V), std::move(I), 0, 1);
}

// Torus about the z axis, triangles; not convex.
inline MSH torus(double cx, double cy, double cz, double R, double r, int nu, int nv) {
    std::vector<double> V;
    std::vector<std::int32_t> I;
    for (int i = 0; i < nu; ++i) {
        const double u = 2 * std::numbers::pi * i / nu;
        for (int j = 0; j < nv; ++j) {
            const double v = 2 * std::numbers::pi * j / nv;
            V.insert(V.end(), {cx + (R + r * std::cos(v)) * std::cos(u), cy + (R + r * std::cos(v)) * std::sin(u),
                               cz + r * std::sin(v)});
        }
    }
    const auto id = [&](int i, int j) { return ((i + nu) % nu) * nv + ((j + nv) % nv); };
    for (int i = 0; i < nu; ++i) {
        for (int j = 0; j < nv; ++j) {
            const int a = id(i, j), b = id(i + 1, j), c = id(i + 1, j + 1), d = id(i, j + 1);
            I.insert(I.end(), {a, b, c, a, c, d});
        }
    }
    return make_mesh(std::move(V), std::move(I), 3, 0);
}

inline void translate(MSH& m, double dx, double dy, double dz) {
    for (std::size_t i = 0; i + 2 < m.V.size(); i += 3) {
        m.V[i] += dx;
        m.V[i + 1] += dy;
        m.V[i + 2] += dz;
    }
}

// The mesh turned about the x axis by `degrees`.
inline MSH turned(MSH m, double degrees) {
    const double a = degrees * 3.14159265358979323846 / 180.0;
    const double c = std::cos(a);
    const double s = std::sin(a);
    for (std::size_t i = 0; i + 2 < m.V.size(); i += 3) {
        const double y = m.V[i + 1];
        const double z = m.V[i + 2];
        m.V[i + 1] = c * y - s * z;
        m.V[i + 2] = s * y + c * z;
    }
    return m;
}

using TESTSUPPORT::faces_of;

// Signed volume (positive for an outward closed surface), fans from each face's first corner.
inline double volume(const MSH& m, double ox = 0, double oy = 0, double oz = 0) {
    long double sum = 0;
    for (const auto& f : faces_of(m)) {
        for (std::size_t k = 1; k + 1 < f.size(); ++k) {
            const double* a = &m.V[3 * static_cast<std::size_t>(f[0])];
            const double* b = &m.V[3 * static_cast<std::size_t>(f[k])];
            const double* c = &m.V[3 * static_cast<std::size_t>(f[k + 1])];
            const long double ax = a[0] - ox, ay = a[1] - oy, az = a[2] - oz;
            const long double bx = b[0] - ox, by = b[1] - oy, bz = b[2] - oz;
            const long double cx = c[0] - ox, cy = c[1] - oy, cz = c[2] - oz;
            sum += ax * (by * cz - bz * cy) - ay * (bx * cz - bz * cx) + az * (bx * cy - by * cx);
        }
    }
    return static_cast<double>(sum / 6);
}

// Result of the closed-surface check of a boolean result: a text naming the
// first fault, or empty. Vertices within `weld` are one, T-junctions close,
// and an edge may be used as often as its reverse. A result without faces is
// the empty solid, closed as it is.
inline std::string closed_and_oriented(const MSH& m, double weld = 1e-9) {
    if (m.I.empty() || (m.T == 0 && m.I.size() == 1 && m.I[0] == 0)) return {};
    return TESTSUPPORT::closed_mesh_problem(m, {.weld = weld, .split_at_vertices = true, .manifold = false});
}

// Unit cube corners 0..7 (as CSGTEST::box) followed by extra points.
inline std::vector<double> cube_points(const std::vector<double>& extra) {
    std::vector<double> V = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1};
    V.insert(V.end(), extra.begin(), extra.end());
    return V;
}

// A count-prefixed mesh of the listed faces (not marked convex).
inline MSH polygons(std::vector<double> V, const std::vector<std::vector<std::int32_t>>& faces) {
    std::vector<std::int32_t> I = {static_cast<std::int32_t>(faces.size())};
    for (const auto& f : faces) I.push_back(static_cast<std::int32_t>(f.size()));
    for (const auto& f : faces) I.insert(I.end(), f.begin(), f.end());
    return make_mesh(std::move(V), std::move(I), 0, 0);
}

// Spheres of 16 x 8 along x, each 0.5 beyond the last, united left to right:
// a solid that is not convex, whose tree has long runs of nodes.
inline MSH sausage(int n) {
    MSH running = sphere(0, 0, 0, 1, 16, 8);
    for (int i = 1; i < n; ++i) {
        MSH next;
        IBSP::UNION(next, running, sphere(0.5 * i, 0, 0, 1, 16, 8), 0);
        running = std::move(next);
    }
    return running;
}

// The three booleans by name, for tables that run a case under each.
using BooleanOperation = MSH& (*)(MSH&, const MSH&, const MSH&, std::int32_t);
inline std::vector<std::pair<std::string, BooleanOperation>> boolean_operations() {
    return {{"union", IBSP::UNION}, {"difference", IBSP::DIFFERENCE}, {"intersection", IBSP::INTERSECT}};
}

// Expects two meshes equal in every array, naming the case on a mismatch.
inline void expect_same_mesh(const MSH& got, const MSH& want, const std::string& name) {
    EXPECT_EQ(got.V, want.V) << name;
    EXPECT_EQ(got.C, want.C) << name;
    EXPECT_EQ(got.I, want.I) << name;
    EXPECT_EQ(got.O, want.O) << name;
    EXPECT_EQ(got.F, want.F) << name;
    EXPECT_EQ(got.G, want.G) << name;
    EXPECT_EQ(got.K, want.K) << name;
}

// Runs each boolean on a and b with `flag` cleared, then set (and left
// set), and expects the same mesh both ways; a non-empty one except from an
// intersection.
inline void expect_same_either_way(bool& flag, const MSH& a, const MSH& b, const std::string& name) {
    for (const auto& [op_name, op] : boolean_operations()) {
        MSH cleared;
        MSH set;
        flag = false;
        op(cleared, a, b, 0);
        flag = true;
        op(set, a, b, 0);
        EXPECT_FALSE(cleared.I.empty() && op_name != "intersection") << name << " " << op_name;
        expect_same_mesh(set, cleared, name + " " + op_name);
    }
}

}  // namespace CSGTEST
