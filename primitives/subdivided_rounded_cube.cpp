// The subdivided rounded box (S-R-CUBE, R-O-CUBE): six face grids inset by
// the radius, twelve quarter-cylinder patches along the edges and eight
// eighth-sphere patches at the corners. Patches share no vertices; the
// counted face list holds the quads of faces and edges, then the corner
// quads, then the corner cap triangles, and F numbers the faces.

#include <array>
#include <cmath>

#include "primitives/generator_support.h"
#include "primitives/prim.h"
#include "primitives/subdivided_solids.h"

namespace PRIM {

using detail::pi;

// Sweeps an arc along a straight edge: m + 1 rows along L, each of n + 1 points from theta0 to
// theta1. A lies on the centre line of the arc, and the radius comes from the lengths of the
// cosine axis (0, cy, cz) and the sine axis (sx, 0, sz). A count below 1 yields an empty patch.
std::vector<double> build_rounded_edge_patch(std::int32_t n, std::int32_t m, const double A[3], const double L[3],
                                             double cy, double cz, double sx, double sz, double theta0, double theta1) {
    std::vector<double> patch;
    if (n < 1 || m < 1) return patch;
    // The angles are the same in each row, so their cosines and sines are worked out once.
    std::vector<double> cosines(static_cast<std::size_t>(n) + 1);
    std::vector<double> sines(static_cast<std::size_t>(n) + 1);
    for (std::int32_t k = 0; k <= n; ++k) {
        const double theta = theta0 + (static_cast<double>(k) / static_cast<double>(n)) * (theta1 - theta0);
        cosines[static_cast<std::size_t>(k)] = std::cos(theta);
        sines[static_cast<std::size_t>(k)] = std::sin(theta);
    }
    patch.reserve(3 * (static_cast<std::size_t>(n) + 1) * (static_cast<std::size_t>(m) + 1));
    for (std::int32_t j = 0; j <= m; ++j) {
        const double t = static_cast<double>(j) / static_cast<double>(m);
        for (std::size_t k = 0; k <= static_cast<std::size_t>(n); ++k) {
            const double c = cosines[k];
            const double s = sines[k];
            patch.push_back(A[0] + t * L[0] + c * 0.0 + s * sx);
            patch.push_back(A[1] + t * L[1] + c * cy + s * 0.0);
            patch.push_back(A[2] + t * L[2] + c * cz + s * sz);
        }
    }
    return patch;
}

// Appends faces, then edges, then corners to one vertex list, and each stage takes its index
// offset from the current length of that list. The edge lengths such as w - 2 * r presuppose that
// r is at most half of each side.
MSH& make_subdivided_rounded_cube(MSH& out, std::int32_t n, std::int32_t nx, std::int32_t ny, std::int32_t nz,
                                  double x0, double y0, double z0, double w, double h, double d, double r) {
    // Counts below 1 have no grid (division by zero, negative list sizes);
    // a count beyond the vertex budget alone is too large, and checking it
    // first keeps the products below within 64 bits.
    for (const std::int32_t c : {n, nx, ny, nz}) {
        if (c < 1 || c > max_generated_vertices) {
            detail::make_empty(out);
            return out;
        }
    }
    const std::int64_t X = nx, Y = ny, Z = nz, S = n;
    // A corner has one pole and S + 1 rows of S vertices: S = 2 gives 7.
    const std::int64_t corner_vertices = S * (S + 1) + 1;
    const std::int64_t vertices = 2 * (X + 1) * (Y + 1) + 2 * (Y + 1) * (Z + 1) + 2 * (X + 1) * (Z + 1) +
                                  4 * (S + 1) * (X + Y + Z + 3) + 8 * corner_vertices;
    // Together with the 8 * S triangles this must match what is emitted below. With all counts 1
    // there are 6 face quads, 12 edge quads and 8 triangles, on 24 + 48 + 24 = 96 vertices.
    const std::int64_t quads = 2 * (X * Y + Y * Z + X * Z) + 4 * S * (X + Y + Z) + 8 * S * (S - 1);
    const std::int64_t triangles = 8 * S;
    // The list holds one leading count, five entries per quad (its size and four indices) and four
    // per triangle.
    if (!within_budget(vertices, 1 + 5 * quads + 4 * triangles)) {
        detail::make_empty(out);
        return out;
    }

    std::vector<double> V;
    V.reserve(static_cast<std::size_t>(3 * vertices));
    std::vector<std::int32_t> quad_indices;
    quad_indices.reserve(static_cast<std::size_t>(4 * quads));
    detail::append_inset_face_grids(V, quad_indices, nx, ny, nz, x0, y0, z0, w, h, d, r);

    // Edge patches: start point, edge vector, cosine axis (y, z), sine axis
    // (x, z), the quarter of the turn, cells along the edge and flag.
    const double half = pi * 0.5;
    // Five bounds for four quarters, so that quarter + 1 is a valid index for quarter 3 as well.
    const std::array<double, 5> angle = {0, half, pi, pi * 1.5, pi + pi};
    struct Edge {
        std::array<double, 3> start;
        std::array<double, 3> along;
        double cy, cz, sx, sz;
        std::size_t quarter;
        std::int32_t cells;
        std::int32_t flag;
    };
    // Four edges along x, four along z, four along y. The first starts at angle 0 on the face y0 +
    // h and turns to the face z0 at a quarter turn. The flag differs for the x edges because their
    // arc turns the other way relative to the edge direction; with it, the quads run
    // counterclockwise seen from outside.
    const std::array<Edge, 12> edges = {{
        {{x0 + r, y0 + h - r, z0 + r}, {w - 2 * r, 0, 0}, r, 0, 0, -r, 0, nx, 1},
        {{x0 + r, y0 + r, z0 + r}, {w - 2 * r, 0, 0}, r, 0, 0, -r, 1, nx, 1},
        {{x0 + r, y0 + r, z0 + d - r}, {w - 2 * r, 0, 0}, r, 0, 0, -r, 2, nx, 1},
        {{x0 + r, y0 + h - r, z0 + d - r}, {w - 2 * r, 0, 0}, r, 0, 0, -r, 3, nx, 1},
        {{x0 + r, y0 + h - r, z0 + r}, {0, 0, d - 2 * r}, r, 0, -r, 0, 0, nz, 0},
        {{x0 + r, y0 + r, z0 + r}, {0, 0, d - 2 * r}, r, 0, -r, 0, 1, nz, 0},
        {{x0 + w - r, y0 + r, z0 + r}, {0, 0, d - 2 * r}, r, 0, -r, 0, 2, nz, 0},
        {{x0 + w - r, y0 + h - r, z0 + r}, {0, 0, d - 2 * r}, r, 0, -r, 0, 3, nz, 0},
        {{x0 + r, y0 + r, z0 + r}, {0, h - 2 * r, 0}, 0, -r, -r, 0, 0, ny, 0},
        {{x0 + r, y0 + r, z0 + d - r}, {0, h - 2 * r, 0}, 0, -r, -r, 0, 1, ny, 0},
        {{x0 + w - r, y0 + r, z0 + d - r}, {0, h - 2 * r, 0}, 0, -r, -r, 0, 2, ny, 0},
        {{x0 + w - r, y0 + r, z0 + r}, {0, h - 2 * r, 0}, 0, -r, -r, 0, 3, ny, 0},
    }};
    for (const Edge& edge : edges) {
        // Must be read before the patch is appended, as it is the index of the patch's first
        // vertex.
        const auto offset = static_cast<std::int32_t>(V.size() / 3);
        const std::vector<double> patch =
            build_rounded_edge_patch(n, edge.cells, edge.start.data(), edge.along.data(), edge.cy, edge.cz, edge.sx,
                                     edge.sz, angle[edge.quarter], angle[edge.quarter + 1]);
        V.insert(V.end(), patch.begin(), patch.end());
        // The arc count n is the column count here, because the patch stores n + 1 points per row.
        const std::vector<std::int32_t> q = build_grid_quads(edge.flag, n, edge.cells, offset);
        quad_indices.insert(quad_indices.end(), q.begin(), q.end());
    }

    // Corner block: eight eighth spheres round the corners of the inset box.
    std::vector<double> C(static_cast<std::size_t>(n) + 1);
    std::vector<double> Sn(static_cast<std::size_t>(n) + 1);
    // One table of the quarter turn from 0 to pi / 2 serves both angles of the corner spheres.
    for (std::int32_t k = 0; k <= n; ++k) {
        const double f = static_cast<double>(k) / static_cast<double>(n);
        C[static_cast<std::size_t>(k)] = std::cos(pi * f * 0.5);
        Sn[static_cast<std::size_t>(k)] = std::sin(f * pi * 0.5);
    }
    const auto first_corner = static_cast<std::int32_t>(V.size() / 3);
    const auto corner_size = static_cast<std::int32_t>(corner_vertices);
    // Triangles are gathered apart from the quads, since the final list places them after the last
    // corner's quads.
    std::vector<std::int32_t> triangle_indices;
    triangle_indices.reserve(static_cast<std::size_t>(3 * triangles));
    for (std::int32_t c = 0; c < 8; ++c) {
        // The bits of c choose the corner: 4 for x, 2 for y, 1 for z. So c = 5 is the corner at
        // high x, low y and high z, with its sphere centre r inside each of those faces.
        const double sx = c >= 4 ? 1.0 : -1.0;
        const double sy = (c & 2) != 0 ? 1.0 : -1.0;
        const double sz = (c & 1) != 0 ? 1.0 : -1.0;
        const double kx = x0 + w / 2 + sx * (w / 2 - r);
        const double ky = y0 + h / 2 + sy * (h / 2 - r);
        const double kz = z0 + d / 2 + sz * (d / 2 - r);
        // The pole, on the top or bottom face, is stored once as vertex o. The rows below
        // therefore start at k2 = 1, since k2 = 0 would repeat it for each k1, and point (k1, k2)
        // has index o + k1 * n + k2.
        V.insert(V.end(), {kx + 0.0, ky + sy * r, kz + 0.0});
        for (std::size_t k1 = 0; k1 <= static_cast<std::size_t>(n); ++k1) {
            for (std::size_t k2 = 1; k2 <= static_cast<std::size_t>(n); ++k2) {
                V.push_back(kx + r * (sx * Sn[k2] * C[k1]));
                V.push_back(ky + r * (sy * C[k2]));
                V.push_back(kz + r * (sz * Sn[k2] * Sn[k1]));
            }
        }
        const std::int32_t o = first_corner + c * corner_size;
        // Odd number of positive signs: the other winding.
        const bool flipped = ((c >> 2) + ((c >> 1) & 1) + (c & 1)) % 2 == 1;
        for (std::int32_t k1 = 0; k1 < n; ++k1) {
            const std::int32_t R0 = o + k1 * n;
            const std::int32_t R1 = o + (k1 + 1) * n;
            // A row of n vertices gives n - 1 quads, so none when n = 1. With n = 2 the first
            // unflipped quad is {o + 1, o + 2, o + 4, o + 3}.
            for (std::int32_t q = 0; q + 1 < n; ++q) {
                if (flipped) {
                    quad_indices.insert(quad_indices.end(), {R0 + 1 + q, R1 + 1 + q, R1 + 2 + q, R0 + 2 + q});
                } else {
                    quad_indices.insert(quad_indices.end(), {R0 + 1 + q, R0 + 2 + q, R1 + 2 + q, R1 + 1 + q});
                }
            }
        }
        // Closes the gap round the pole with n triangles, each joining it to the first vertices of
        // two neighbouring rows: for n = 2, {o, o + 1, o + 3} and {o, o + 3, o + 5} when not
        // flipped.
        for (std::int32_t a = 0; a < n; ++a) {
            const std::int32_t v = o + 1 + a * n;
            if (flipped) {
                triangle_indices.insert(triangle_indices.end(), {o, v + n, v});
            } else {
                triangle_indices.insert(triangle_indices.end(), {o, v, v + n});
            }
        }
    }

    detail::make_patch_mesh(out, std::move(V), quad_indices, triangle_indices);
    // The length comes from the formulas used for the budget, so a change to the loops above must
    // be carried over to them.
    out.F = detail::sequential_groups(static_cast<std::int32_t>(quads + triangles));
    return out;
}

}  // namespace PRIM
