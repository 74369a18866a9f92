// Boxes whose faces are grids of quads: the subdivided cube (S-CUBE) and
// the octant cubes (O-CUBE, M-O-CUBE). Each cube face is one patch of
// (u + 1) x (v + 1) vertices stored row by row; patches never share
// vertices, so an edge of the box is stored once per adjoining face.

#include <array>

#include "primitives/generator_support.h"
#include "primitives/prim.h"

namespace PRIM {

std::vector<std::int32_t> build_grid_quads(std::int32_t flag, std::int32_t u, std::int32_t v, std::int32_t offset) {
    if (u <= 0 || v <= 0) return {};
    std::vector<std::int32_t> quads;
    quads.reserve(static_cast<std::size_t>(4 * std::int64_t{u} * v));
    const std::int32_t c = u + 1;
    for (std::int32_t j = 0; j < v; ++j) {
        for (std::int32_t k = 0; k < u; ++k) {
            const std::int32_t a = j * c + k + offset;
            const std::int32_t b = (j + 1) * c + k + offset;
            if (flag == 1) {
                quads.insert(quads.end(), {a, b, b + 1, a + 1});
            } else {
                quads.insert(quads.end(), {a, a + 1, b + 1, b});
            }
        }
    }
    return quads;
}

namespace {

// Axis of a face grid: 0 x, 1 y, 2 z.
struct FaceGrid {
    int fixed_axis;
    bool far_side;    // the face at the corner plus the size
    int row_axis;     // rows (outer)
    int column_axis;  // columns (inner)
    std::int32_t flag;
};

// Emission order of S-CUBE: z0, z0+d, y0, y0+h, x0, x0+w.
constexpr std::array<FaceGrid, 6> subdivided_cube_faces = {{
    {2, false, 1, 0, 1},
    {2, true, 1, 0, 0},
    {1, false, 2, 0, 0},
    {1, true, 2, 0, 1},
    {0, false, 1, 2, 0},
    {0, true, 1, 2, 1},
}};

}  // namespace

MSH& make_subdivided_cube(MSH& out, std::int32_t nx, std::int32_t ny, std::int32_t nz, double x0, double y0, double z0,
                          double w, double h, double d) {
    // A cell count below 1 has no grid (it would divide by zero or size a
    // list negatively): the empty MSH.
    // A count beyond the vertex budget alone is too large; checking it first
    // keeps the products below within 64 bits.
    if (nx < 1 || ny < 1 || nz < 1 || nx > max_generated_vertices || ny > max_generated_vertices ||
        nz > max_generated_vertices) {
        detail::make_empty(out);
        return out;
    }
    const std::array<std::int64_t, 3> cells = {nx, ny, nz};
    const std::int64_t vertices =
        2 * ((cells[0] + 1) * (cells[1] + 1) + (cells[0] + 1) * (cells[2] + 1) + (cells[1] + 1) * (cells[2] + 1));
    const std::int64_t quads = 2 * (cells[0] * cells[1] + cells[0] * cells[2] + cells[1] * cells[2]);
    if (!within_budget(vertices, 1 + 5 * quads)) {
        detail::make_empty(out);
        return out;
    }
    const std::array<double, 3> corner = {x0, y0, z0};
    const std::array<double, 3> size = {w, h, d};
    // Grid coordinate along an axis: i / n * size + corner, division first.
    const auto grid = [&](int axis, std::int64_t i) {
        return static_cast<double>(i) / static_cast<double>(cells[static_cast<std::size_t>(axis)]) *
                   size[static_cast<std::size_t>(axis)] +
               corner[static_cast<std::size_t>(axis)];
    };

    std::vector<double> V;
    V.reserve(static_cast<std::size_t>(vertices) * 3);
    std::vector<std::int32_t> I;
    I.reserve(static_cast<std::size_t>(1 + 5 * quads));
    I.push_back(static_cast<std::int32_t>(quads));
    I.insert(I.end(), static_cast<std::size_t>(quads), 4);
    std::vector<std::int32_t> groups;
    groups.reserve(static_cast<std::size_t>(quads));

    for (std::size_t f = 0; f < subdivided_cube_faces.size(); ++f) {
        const FaceGrid& face = subdivided_cube_faces[f];
        const auto fa = static_cast<std::size_t>(face.fixed_axis);
        const double fixed = face.far_side ? corner[fa] + size[fa] : corner[fa];
        const std::int64_t rows = cells[static_cast<std::size_t>(face.row_axis)];
        const std::int64_t columns = cells[static_cast<std::size_t>(face.column_axis)];
        const auto offset = static_cast<std::int32_t>(V.size() / 3);
        for (std::int64_t j = 0; j <= rows; ++j) {
            for (std::int64_t i = 0; i <= columns; ++i) {
                std::array<double, 3> p{};
                p[fa] = fixed;
                p[static_cast<std::size_t>(face.row_axis)] = grid(face.row_axis, j);
                p[static_cast<std::size_t>(face.column_axis)] = grid(face.column_axis, i);
                V.insert(V.end(), p.begin(), p.end());
            }
        }
        const std::vector<std::int32_t> face_quads =
            build_grid_quads(face.flag, static_cast<std::int32_t>(columns), static_cast<std::int32_t>(rows), offset);
        I.insert(I.end(), face_quads.begin(), face_quads.end());
        groups.insert(groups.end(), face_quads.size() / 4, static_cast<std::int32_t>(f));
    }
    detail::make_counted_mesh(out, std::move(V), std::move(I));
    out.G = std::move(groups);
    return out;
}

MSH& make_octant_cube(MSH& out) {
    // Per face k: fixed axis and value, the axes driven by row a and column
    // b, and the winding flag; the coordinate of index 0, 1, 2 is -0.5, 0, 0.5.
    struct OctantFace {
        int fixed_axis;
        double fixed;
        int row_axis;
        int column_axis;
        std::int32_t flag;
    };
    constexpr std::array<OctantFace, 6> faces = {{
        {2, -0.5, 0, 1, 0},
        {2, 0.5, 0, 1, 1},
        {0, -0.5, 1, 2, 0},
        {0, 0.5, 1, 2, 1},
        {1, 0.5, 0, 2, 0},
        {1, -0.5, 0, 2, 1},
    }};
    constexpr std::array<double, 3> steps = {-0.5, 0.0, 0.5};
    std::vector<double> V;
    V.reserve(54 * 3);
    std::vector<std::int32_t> I = {24};
    I.insert(I.end(), 24, 4);
    std::vector<std::int32_t> groups;
    for (std::size_t k = 0; k < faces.size(); ++k) {
        const OctantFace& face = faces[k];
        for (std::size_t a = 0; a < 3; ++a) {
            for (std::size_t b = 0; b < 3; ++b) {
                std::array<double, 3> p{};
                p[static_cast<std::size_t>(face.fixed_axis)] = face.fixed;
                p[static_cast<std::size_t>(face.row_axis)] = steps[a];
                p[static_cast<std::size_t>(face.column_axis)] = steps[b];
                V.insert(V.end(), p.begin(), p.end());
            }
        }
        const std::vector<std::int32_t> quads = build_grid_quads(face.flag, 2, 2, static_cast<std::int32_t>(9 * k));
        I.insert(I.end(), quads.begin(), quads.end());
        groups.insert(groups.end(), 4, static_cast<std::int32_t>(k));
    }
    detail::make_counted_mesh(out, std::move(V), std::move(I));
    out.G = std::move(groups);
    return out;
}

MSH& make_manifold_octant_cube(MSH& out) {
    // The lattice {-0.5, 0, 0.5}^3 without its centre, z outermost, then x,
    // then y innermost.
    std::vector<double> V;
    V.reserve(26 * 3);
    for (int iz = 0; iz < 3; ++iz) {
        for (int ix = 0; ix < 3; ++ix) {
            for (int iy = 0; iy < 3; ++iy) {
                if (ix == 1 && iy == 1 && iz == 1) continue;
                V.insert(V.end(), {-0.5 + 0.5 * ix, -0.5 + 0.5 * iy, -0.5 + 0.5 * iz});
            }
        }
    }
    std::vector<std::int32_t> I = {24};
    I.insert(I.end(), 24, 4);
    I.insert(I.end(), {
                          0,  1,  4,  3,  1,  2,  5,  4,  3,  4,  7,  6,  4,  5,  8,  7,   // z = -0.5
                          0,  9,  10, 1,  1,  10, 11, 2,  9,  17, 18, 10, 10, 18, 19, 11,  // x = -0.5
                          0,  3,  12, 9,  3,  6,  14, 12, 9,  12, 20, 17, 12, 14, 23, 20,  // y = -0.5
                          2,  11, 13, 5,  5,  13, 16, 8,  11, 19, 22, 13, 13, 22, 25, 16,  // y = 0.5
                          6,  7,  15, 14, 7,  8,  16, 15, 14, 15, 24, 23, 15, 16, 25, 24,  // x = 0.5
                          17, 20, 21, 18, 18, 21, 22, 19, 20, 23, 24, 21, 21, 24, 25, 22,  // z = 0.5
                      });
    detail::make_counted_mesh(out, std::move(V), std::move(I));
    return out;
}

}  // namespace PRIM
