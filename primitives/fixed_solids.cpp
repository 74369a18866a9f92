// Solids built from fixed tables (pyramid, wedge, gable, diamond, bracket)
// and the torus.

#include <cmath>

#include "primitives/fixed_solid_tables.h"
#include "primitives/generator_support.h"
#include "primitives/prim.h"
#include "primitives/toroidal_faces.h"

namespace PRIM {
namespace {

// The tables are copied, so changing the mesh leaves them intact. Groups must be set last, because
// make_counted_mesh replaces the whole of out.
MSH& from_tables(MSH& out, const std::vector<double>& vertices, const std::vector<std::int32_t>& faces,
                 const std::vector<std::int32_t>& groups) {
    detail::make_counted_mesh(out, vertices, faces);
    out.G = groups;
    return out;
}

}  // namespace

MSH& make_pyramid(MSH& out) {
    return from_tables(out, detail::pyramid_vertices, detail::pyramid_faces, detail::pyramid_groups);
}

MSH& make_wedge(MSH& out) {
    return from_tables(out, detail::wedge_vertices, detail::wedge_faces, detail::wedge_groups);
}

MSH& make_gable(MSH& out) {
    return from_tables(out, detail::gable_vertices, detail::gable_faces, detail::gable_groups);
}

MSH& make_diamond(MSH& out) {
    return from_tables(out, detail::diamond_vertices, detail::diamond_faces, detail::diamond_groups);
}

MSH& make_bracket(MSH& out) {
    return from_tables(out, detail::bracket_vertices, detail::bracket_faces, detail::bracket_groups);
}

// Writes M rings of N vertices, with vertex l of ring j at index j*N + l.
MSH& make_torus(MSH& out, std::int32_t N, std::int32_t M, double R, double r) {
    // A negative count has no torus; N or M of 0 gives the mesh without
    // vertices whose face list is [0].
    const std::int64_t cells = std::int64_t{N} * M;  // at most 2^62: no overflow
    // Each quad takes one size entry and four corners, plus one header for the list: N=4, M=3
    // gives 12 vertices and 61 entries. Checking here keeps the casts to size_t below from seeing
    // a negative count.
    if (N < 0 || M < 0 || cells > max_generated_vertices || !within_budget(cells, 1 + 5 * cells)) {
        detail::make_empty(out);
        return out;
    }
    using detail::pi;
    using detail::two_pi;
    // The angles around the y axis are the same for each ring, so their sines and cosines are
    // computed once. With N of 0 the loop is skipped and nothing is divided by zero.
    std::vector<double> sin_theta(static_cast<std::size_t>(N)), cos_theta(static_cast<std::size_t>(N));
    for (std::int32_t l = 0; l < N; ++l) {
        const double theta = static_cast<double>(l) * two_pi / static_cast<double>(N) - pi;
        sin_theta[static_cast<std::size_t>(l)] = std::sin(theta);
        cos_theta[static_cast<std::size_t>(l)] = std::cos(theta);
    }
    std::vector<double> V;
    V.reserve(static_cast<std::size_t>(cells) * 3);
    for (std::int32_t j = 0; j < M; ++j) {
        const double phi = static_cast<double>(j) * two_pi / static_cast<double>(M) - pi;
        // phi starts at -pi, so ring 0 lies at the bottom, with y = -r and rho = R. For M=4 the
        // next rings are the outer one (rho = R + r), the top and the inner one (rho = R - r).
        const double rho = R - r * std::sin(phi);
        const double y = r * std::cos(phi);
        for (std::size_t l = 0; l < static_cast<std::size_t>(N); ++l) {
            V.insert(V.end(), {rho * sin_theta[l], y, -rho * cos_theta[l]});
        }
    }
    std::vector<std::int32_t> faces;
    GEOM::build_toroidal_quad_faces(faces, N, M);
    detail::make_counted_mesh(out, std::move(V), std::move(faces));
    return out;
}

}  // namespace PRIM
