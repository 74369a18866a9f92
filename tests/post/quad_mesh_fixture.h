// Closed quad meshes (cubes, boxes of quads, tori) as MeshData and MSH, and
// the invariants that subdivision and quad rebuilding must keep: every edge
// used once in each direction, and the signed volume.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "core/msh.h"
#include "post/mesh_data.h"
#include "support/mesh_checks.h"

namespace QUAD_FIXTURE {

using Ints = std::vector<std::int32_t>;
using Doubles = std::vector<double>;

// The unit cube [0, 1]^3: vertex v at (v & 1, v >> 1 & 1, v >> 2 & 1); six
// outward quads in the order -z, +z, -y, +y, -x, +x.
inline const Ints cube_quads = {0, 2, 3, 1, 4, 5, 7, 6, 0, 1, 5, 4, 2, 6, 7, 3, 0, 4, 6, 2, 1, 3, 7, 5};
inline const std::array<std::array<double, 3>, 6> cube_face_normals = {
    {{0, 0, -1}, {0, 0, 1}, {0, -1, 0}, {0, 1, 0}, {-1, 0, 0}, {1, 0, 0}}};

inline Doubles cube_positions(double x0 = 0, double y0 = 0, double z0 = 0, double size = 1) {
    Doubles p;
    for (int v = 0; v < 8; ++v) {
        p.insert(p.end(), {x0 + size * (v & 1), y0 + size * ((v >> 1) & 1), z0 + size * ((v >> 2) & 1)});
    }
    return p;
}

// A quad MeshData of the cube with per-face lists O = 0, G = 0, F = K =
// source_face = face number.
inline MeshData cube_data(double x0 = 0, double y0 = 0, double z0 = 0, double size = 1) {
    Doubles p = cube_positions(x0, y0, z0, size);
    MeshData data = MeshData::from_arrays(p, Doubles(24, 0.0), Doubles(32, 1.0), cube_quads, 4, 3);
    data.O.assign(6, 0);
    data.G.assign(6, 0);
    data.F = {0, 1, 2, 3, 4, 5};
    data.K = {0, 1, 2, 3, 4, 5};
    data.source_face = {0, 1, 2, 3, 4, 5};
    return data;
}

// The cube as a count-prefixed MSH of six quads with a vertex per corner
// (24 vertices), each carrying its face's axis normal and `colour_of(face)`.
template <typename Colour>
MSH cube_mesh(double x0, double y0, double z0, double size, Colour colour_of) {
    const Doubles corners = cube_positions(x0, y0, z0, size);
    Doubles V;
    Doubles N;
    Doubles C;
    Ints I{6, 4, 4, 4, 4, 4, 4};
    for (int f = 0; f < 6; ++f) {
        const std::array<double, 4> colour = colour_of(f);
        for (int k = 0; k < 4; ++k) {
            const auto v = static_cast<std::size_t>(cube_quads[static_cast<std::size_t>(4 * f + k)]);
            V.insert(V.end(), corners.begin() + static_cast<std::ptrdiff_t>(3 * v),
                     corners.begin() + static_cast<std::ptrdiff_t>(3 * v + 3));
            const auto& n = cube_face_normals[static_cast<std::size_t>(f)];
            N.insert(N.end(), n.begin(), n.end());
            C.insert(C.end(), colour.begin(), colour.end());
            I.push_back(4 * f + k);
        }
    }
    MSH mesh = MSH::init(V, I, 0, 3);
    mesh.N = N;
    mesh.C = C;
    mesh.O.assign(6, 0);
    mesh.G.assign(6, 0);
    mesh.K.assign(6, 0);
    mesh.F = {0, 1, 2, 3, 4, 5};
    return mesh;
}

inline MSH cube_mesh(double x0 = 0, double y0 = 0, double z0 = 0, double size = 1) {
    return cube_mesh(x0, y0, z0, size, [](int) { return std::array<double, 4>{0.75, 0.75, 0.75, 1}; });
}

// Joins count-prefixed meshes into one (vertices appended, per-face lists joined).
inline MSH join(const std::vector<MSH>& meshes) {
    MSH out = MSH::init({}, {0}, 0, 3);
    Ints sizes;
    Ints indices;
    for (const MSH& m : meshes) {
        const auto base = static_cast<std::int32_t>(out.V.size() / 3);
        const std::int32_t n = m.I[0];
        for (std::int32_t f = 0; f < n; ++f) sizes.push_back(m.I[static_cast<std::size_t>(1 + f)]);
        for (std::size_t k = static_cast<std::size_t>(n) + 1; k < m.I.size(); ++k) indices.push_back(m.I[k] + base);
        out.V.insert(out.V.end(), m.V.begin(), m.V.end());
        out.N.insert(out.N.end(), m.N.begin(), m.N.end());
        out.C.insert(out.C.end(), m.C.begin(), m.C.end());
        out.O.insert(out.O.end(), m.O.begin(), m.O.end());
        out.G.insert(out.G.end(), m.G.begin(), m.G.end());
        out.K.insert(out.K.end(), m.K.begin(), m.K.end());
        out.F.insert(out.F.end(), m.F.begin(), m.F.end());
    }
    out.I = {static_cast<std::int32_t>(sizes.size())};
    out.I.insert(out.I.end(), sizes.begin(), sizes.end());
    out.I.insert(out.I.end(), indices.begin(), indices.end());
    return out;
}

// A closed box [0, nx] x [0, ny] x [0, nz] of unit quads with shared
// vertices, outward, every per-face list 0 and source_face the quad number.
inline MeshData grid_box(int nx, int ny, int nz) {
    Doubles p;
    Ints faces;
    const int n[3] = {nx, ny, nz};
    for (int axis = 0; axis < 3; ++axis) {
        const int u = (axis + 1) % 3;
        const int v = (axis + 2) % 3;
        for (int side = 0; side < 2; ++side) {
            const auto base = static_cast<std::int32_t>(p.size() / 3);
            for (int j = 0; j <= n[v]; ++j) {
                for (int i = 0; i <= n[u]; ++i) {
                    double q[3];
                    q[axis] = side * n[axis];
                    q[u] = i;
                    q[v] = j;
                    p.insert(p.end(), {q[0], q[1], q[2]});
                }
            }
            const int row = n[u] + 1;
            for (int j = 0; j < n[v]; ++j) {
                for (int i = 0; i < n[u]; ++i) {
                    const std::int32_t a = base + j * row + i;
                    // (u, v) is right-handed about +axis: counter-clockwise seen from outside on side 1.
                    if (side == 1) {
                        faces.insert(faces.end(), {a, a + 1, a + row + 1, a + row});
                    } else {
                        faces.insert(faces.end(), {a, a + row, a + row + 1, a + 1});
                    }
                }
            }
        }
    }
    MeshData data = MeshData::from_arrays(p, Doubles(p.size(), 0.0), Doubles(p.size() / 3 * 4, 1.0), faces, 4, 3);
    MeshData::weld_vertices(data);
    const std::size_t quads = data.faces.size() / 4;
    data.O.assign(quads, 0);
    data.G.assign(quads, 0);
    data.F.assign(quads, 0);
    data.K.assign(quads, 0);
    data.source_face.resize(quads);
    for (std::size_t q = 0; q < quads; ++q) data.source_face[q] = static_cast<std::int32_t>(q);
    return data;
}

// A torus of n x m quads about the z axis (radii R > r), outward.
inline MeshData torus(int n, int m, double R, double r) {
    Doubles p;
    Ints faces;
    const double pi = std::acos(-1.0);
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < m; ++j) {
            const double u = 2 * pi * i / n;
            const double v = 2 * pi * j / m;
            p.insert(p.end(),
                     {(R + r * std::cos(v)) * std::cos(u), (R + r * std::cos(v)) * std::sin(u), r * std::sin(v)});
        }
    }
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < m; ++j) {
            auto at = [&](int a, int b) { return static_cast<std::int32_t>(((a % n) * m) + (b % m)); };
            faces.insert(faces.end(), {at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)});
        }
    }
    MeshData data = MeshData::from_arrays(p, Doubles(p.size(), 0.0), Doubles(p.size() / 3 * 4, 1.0), faces, 4, 3);
    const std::size_t quads = faces.size() / 4;
    for (auto* list : {&data.O, &data.G, &data.F, &data.K}) list->assign(quads, 0);
    data.source_face.assign(quads, 0);
    return data;
}

// True when every directed edge of the quads occurs once and its reverse once.
inline bool closed_and_oriented(const Ints& quads) {
    std::vector<std::vector<std::int32_t>> faces;
    for (std::size_t q = 0; q + 3 < quads.size(); q += 4) faces.emplace_back(quads.begin() + q, quads.begin() + q + 4);
    return TESTSUPPORT::closed_and_oriented(faces);
}

// Signed volume enclosed by the quads, each split into (a, b, c), (a, c, d).
inline double signed_volume(const Doubles& p, const Ints& quads) {
    auto at = [&](std::int32_t v) { return &p[3 * static_cast<std::size_t>(v)]; };
    auto tet = [&](const double* a, const double* b, const double* c) {
        return (a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
                a[2] * (b[0] * c[1] - b[1] * c[0])) /
               6.0;
    };
    double volume = 0;
    for (std::size_t q = 0; q + 3 < quads.size(); q += 4) {
        volume += tet(at(quads[q]), at(quads[q + 1]), at(quads[q + 2]));
        volume += tet(at(quads[q]), at(quads[q + 2]), at(quads[q + 3]));
    }
    return volume;
}

}  // namespace QUAD_FIXTURE
