// The subdivided bevelled box (S-B-CUBE, B-O-CUBE) and the inset face grids
// it shares with the subdivided rounded box. The box is built from patches
// that share no vertices: six face grids inset by the bevel, twelve chamfer
// strips along the edges and eight corner patches. The counted face list
// holds all quads (patch by patch) and then all corner triangles.

#include <array>

#include "primitives/generator_support.h"
#include "primitives/prim.h"
#include "primitives/subdivided_solids.h"

namespace PRIM {
namespace detail {

void append_inset_face_grids(std::vector<double>& V, std::vector<std::int32_t>& quads, std::int32_t nx, std::int32_t ny,
                             std::int32_t nz, double x0, double y0, double z0, double w, double h, double d, double e) {
    const std::array<double, 3> corner = {x0, y0, z0};
    const std::array<double, 3> size = {w, h, d};
    const std::array<std::int32_t, 3> cells = {nx, ny, nz};
    const std::array<double, 3> inverse = {1 / static_cast<double>(nx), 1 / static_cast<double>(ny),
                                           1 / static_cast<double>(nz)};
    // Grid coordinate i along an axis, inset by e at both ends.
    const auto grid = [&](std::size_t axis, std::int32_t i) {
        return corner[axis] + e + static_cast<double>(i) * (size[axis] - 2 * e) * inverse[axis];
    };
    struct Face {
        std::size_t fixed_axis;
        bool far_side;
        std::size_t row_axis;
        std::size_t column_axis;
        std::int32_t flag;
    };
    // Order z0, z0+d, x0, x0+w, y0, y0+h; the flag turns each face outwards.
    constexpr std::array<Face, 6> faces = {{
        {2, false, 1, 0, 1},
        {2, true, 1, 0, 0},
        {0, false, 1, 2, 0},
        {0, true, 1, 2, 1},
        {1, false, 2, 0, 0},
        {1, true, 2, 0, 1},
    }};
    for (const Face& face : faces) {
        const double fixed = face.far_side ? corner[face.fixed_axis] + size[face.fixed_axis] : corner[face.fixed_axis];
        const std::int32_t rows = cells[face.row_axis];
        const std::int32_t columns = cells[face.column_axis];
        const auto offset = static_cast<std::int32_t>(V.size() / 3);
        for (std::int32_t j = 0; j <= rows; ++j) {
            for (std::int32_t i = 0; i <= columns; ++i) {
                std::array<double, 3> p{};
                p[face.fixed_axis] = fixed;
                p[face.row_axis] = grid(face.row_axis, j);
                p[face.column_axis] = grid(face.column_axis, i);
                V.insert(V.end(), p.begin(), p.end());
            }
        }
        const std::vector<std::int32_t> q = build_grid_quads(face.flag, columns, rows, offset);
        quads.insert(quads.end(), q.begin(), q.end());
    }
}

void make_patch_mesh(MSH& out, std::vector<double> V, const std::vector<std::int32_t>& quads,
                     const std::vector<std::int32_t>& triangles) {
    const std::size_t quad_count = quads.size() / 4;
    const std::size_t triangle_count = triangles.size() / 3;
    std::vector<std::int32_t> I;
    I.reserve(1 + quad_count + triangle_count + quads.size() + triangles.size());
    I.push_back(static_cast<std::int32_t>(quad_count + triangle_count));
    I.insert(I.end(), quad_count, 4);
    I.insert(I.end(), triangle_count, 3);
    I.insert(I.end(), quads.begin(), quads.end());
    I.insert(I.end(), triangles.begin(), triangles.end());
    make_counted_mesh(out, std::move(V), std::move(I));
}

}  // namespace detail

std::vector<double> build_bevel_patch(std::int32_t s, const double P0[3], const double P1[3], const double P2[3]) {
    if (s == 1) return {P0[0], P0[1], P0[2], P1[0], P1[1], P1[2], P2[0], P2[1], P2[2]};
    std::vector<double> patch;
    if (s < 1) return patch;
    patch.reserve(9 * static_cast<std::size_t>(s) + 3);
    for (std::size_t k = 0; k < 3; ++k) patch.push_back((P0[k] + P1[k] + P2[k]) / 3);
    const double* ring[3] = {P0, P1, P2};
    const double step = 1 / static_cast<double>(s);
    for (std::size_t side = 0; side < 3; ++side) {
        const double* from = ring[side];
        const double* to = ring[(side + 1) % 3];
        for (std::int32_t i = 0; i < s; ++i) {
            const double t = step * static_cast<double>(i);
            for (std::size_t k = 0; k < 3; ++k) patch.push_back(from[k] + t * (to[k] - from[k]));
        }
    }
    return patch;
}

std::vector<std::int32_t> build_corner_triangles(std::int32_t flag, std::int32_t s, std::int32_t o) {
    if (s == 1) {
        if (flag == 1) return {o + 2, o + 1, o};
        return {o, o + 1, o + 2};
    }
    std::vector<std::int32_t> triangles;
    if (s < 1) return triangles;
    const std::int32_t N = 3 * s;
    triangles.reserve(3 * static_cast<std::size_t>(N));
    for (std::int32_t m = 1; m <= N; ++m) {
        if (flag == 1) {
            triangles.insert(triangles.end(), {o, o + (m % N) + 1, o + m});
        } else {
            triangles.insert(triangles.end(), {o, o + m, o + (m % N) + 1});
        }
    }
    return triangles;
}

MSH& make_subdivided_bevelled_cube(MSH& out, std::int32_t s, std::int32_t nx, std::int32_t ny, std::int32_t nz,
                                   double x0, double y0, double z0, double w, double h, double d, double b) {
    // Counts below 1 have no grid (division by zero, negative list sizes);
    // a count beyond the vertex budget alone is too large, and checking it
    // first keeps the products below within 64 bits.
    for (const std::int32_t c : {s, nx, ny, nz}) {
        if (c < 1 || c > max_generated_vertices) {
            detail::make_empty(out);
            return out;
        }
    }
    const std::int64_t X = nx, Y = ny, Z = nz, S = s;
    const std::int64_t corner_vertices = s == 1 ? 3 : 3 * S + 1;
    const std::int64_t vertices = 2 * (X + 1) * (Y + 1) + 2 * (Y + 1) * (Z + 1) + 2 * (X + 1) * (Z + 1) +
                                  4 * (S + 1) * (X + Y + Z + 3) + 8 * corner_vertices;
    const std::int64_t quads = 2 * (X * Y + Y * Z + X * Z) + 4 * S * (X + Y + Z);
    const std::int64_t triangles = s == 1 ? 8 : 24 * S;
    if (!within_budget(vertices, 1 + 5 * quads + 4 * triangles)) {
        detail::make_empty(out);
        return out;
    }

    std::vector<double> V;
    V.reserve(static_cast<std::size_t>(3 * vertices));
    std::vector<std::int32_t> quad_indices;
    quad_indices.reserve(static_cast<std::size_t>(4 * quads));
    std::vector<std::int32_t> groups;
    groups.reserve(static_cast<std::size_t>(quads + triangles));

    detail::append_inset_face_grids(V, quad_indices, nx, ny, nz, x0, y0, z0, w, h, d, b);
    for (std::int32_t patch = 0; patch < 6; ++patch) {
        const std::int64_t cells = patch < 2 ? X * Y : patch < 4 ? Z * Y : X * Z;
        groups.insert(groups.end(), static_cast<std::size_t>(cells), patch);
    }

    // Chamfer strips: the axis they run along, and for the two other axes
    // (in x, y, z order) the value on row 0 and the direction in which the
    // rows move by the bevel.
    const std::array<double, 3> lo = {x0, y0, z0};
    const std::array<double, 3> hi = {x0 + w, y0 + h, z0 + d};
    const std::array<double, 3> lo_in = {x0 + b, y0 + b, z0 + b};
    const std::array<double, 3> hi_in = {x0 + w - b, y0 + h - b, z0 + d - b};
    const std::array<std::int32_t, 3> cells = {nx, ny, nz};
    const std::array<double, 3> inverse = {1 / static_cast<double>(nx), 1 / static_cast<double>(ny),
                                           1 / static_cast<double>(nz)};
    const std::array<double, 3> size = {w, h, d};
    const auto grid = [&](std::size_t axis, std::int32_t i) {
        return lo[axis] + b + static_cast<double>(i) * (size[axis] - 2 * b) * inverse[axis];
    };
    struct Strip {
        std::size_t along;
        // For the first and second of the other axes: row-0 value selector
        // (0 lo, 1 lo + b, 2 hi - b, 3 hi) and the sign of the step.
        int first_base;
        int first_sign;
        int second_base;
        int second_sign;
        std::int32_t flag;
    };
    constexpr std::array<Strip, 12> strips = {{
        {0, 0, +1, 1, -1, 1},  // along x at y0, z0
        {0, 0, +1, 2, +1, 0},  // along x at y0, z0+d
        {0, 3, -1, 1, -1, 0},  // along x at y0+h, z0
        {0, 3, -1, 2, +1, 1},  // along x at y0+h, z0+d
        {2, 1, -1, 0, +1, 0},  // along z at x0, y0
        {2, 1, -1, 3, -1, 1},  // along z at x0, y0+h
        {2, 2, +1, 0, +1, 1},  // along z at x0+w, y0
        {2, 2, +1, 3, -1, 0},  // along z at x0+w, y0+h
        {1, 1, -1, 0, +1, 1},  // along y at x0, z0
        {1, 1, -1, 3, -1, 0},  // along y at x0, z0+d
        {1, 2, +1, 0, +1, 0},  // along y at x0+w, z0
        {1, 2, +1, 3, -1, 1},  // along y at x0+w, z0+d
    }};
    const auto level = [&](std::size_t axis, int selector) {
        switch (selector) {
            case 0:
                return lo[axis];
            case 1:
                return lo_in[axis];
            case 2:
                return hi_in[axis];
            default:
                return hi[axis];
        }
    };
    const double inverse_steps = 1 / static_cast<double>(s);
    for (std::size_t k = 0; k < strips.size(); ++k) {
        const Strip& strip = strips[k];
        const std::size_t first = strip.along == 0 ? 1 : 0;
        const std::size_t second = strip.along == 2 ? 1 : 2;
        const std::int32_t m = cells[strip.along];
        const auto offset = static_cast<std::int32_t>(V.size() / 3);
        for (std::int32_t j = 0; j <= s; ++j) {
            const double up = static_cast<double>(j) * b * inverse_steps;
            const double down = static_cast<double>(j) * (-b) * inverse_steps;
            for (std::int32_t i = 0; i <= m; ++i) {
                std::array<double, 3> p{};
                p[strip.along] = grid(strip.along, i);
                p[first] = level(first, strip.first_base) + (strip.first_sign > 0 ? up : down);
                p[second] = level(second, strip.second_base) + (strip.second_sign > 0 ? up : down);
                V.insert(V.end(), p.begin(), p.end());
            }
        }
        const std::vector<std::int32_t> q = build_grid_quads(strip.flag, m, s, offset);
        quad_indices.insert(quad_indices.end(), q.begin(), q.end());
        groups.insert(groups.end(), q.size() / 4, static_cast<std::int32_t>(6 + k));
    }

    // Corner patches: P0, P1, P2 as selectors per axis, and the winding flag.
    struct Corner {
        std::array<std::array<int, 3>, 3> points;
        std::int32_t flag;
    };
    constexpr std::array<Corner, 8> corners = {{
        {{{{1, 1, 0}, {0, 1, 1}, {1, 0, 1}}}, 1},
        {{{{1, 3, 1}, {1, 2, 0}, {0, 2, 1}}}, 0},
        {{{{2, 1, 0}, {3, 1, 1}, {2, 0, 1}}}, 0},
        {{{{2, 3, 1}, {2, 2, 0}, {3, 2, 1}}}, 1},
        {{{{1, 1, 3}, {0, 1, 2}, {1, 0, 2}}}, 0},
        {{{{1, 3, 2}, {1, 2, 3}, {0, 2, 2}}}, 1},
        {{{{2, 1, 3}, {3, 1, 2}, {2, 0, 2}}}, 1},
        {{{{2, 3, 2}, {2, 2, 3}, {3, 2, 2}}}, 0},
    }};
    std::vector<std::int32_t> triangle_indices;
    triangle_indices.reserve(static_cast<std::size_t>(3 * triangles));
    for (std::size_t c = 0; c < corners.size(); ++c) {
        double P[3][3];
        for (std::size_t p = 0; p < 3; ++p) {
            for (std::size_t axis = 0; axis < 3; ++axis) P[p][axis] = level(axis, corners[c].points[p][axis]);
        }
        const auto offset = static_cast<std::int32_t>(V.size() / 3);
        const std::vector<double> patch = build_bevel_patch(s, P[0], P[1], P[2]);
        V.insert(V.end(), patch.begin(), patch.end());
        const std::vector<std::int32_t> t = build_corner_triangles(corners[c].flag, s, offset);
        triangle_indices.insert(triangle_indices.end(), t.begin(), t.end());
        groups.insert(groups.end(), t.size() / 3, static_cast<std::int32_t>(18 + c));
    }

    detail::make_patch_mesh(out, std::move(V), quad_indices, triangle_indices);
    out.G = std::move(groups);
    return out;
}

}  // namespace PRIM
