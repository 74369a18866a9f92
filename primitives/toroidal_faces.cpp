/*
 * Builds the index list in one pass, sizes first and corners after, with vertices numbered ring by
 * ring.
 */
#include "primitives/toroidal_faces.h"

namespace GEOM {

void build_toroidal_quad_faces(std::vector<std::int32_t>& out, std::int32_t c, std::int32_t r) {
    out.clear();
    if (c <= 0 || r <= 0) {
        out.push_back(0);
        return;
    }
    const std::int64_t quads = std::int64_t{c} * r;
    out.reserve(static_cast<std::size_t>(1 + 5 * quads));
    out.push_back(static_cast<std::int32_t>(quads));
    out.insert(out.end(), static_cast<std::size_t>(quads), 4);
    for (std::int32_t i = 0; i < r; ++i) {
        const std::int32_t i_next = (i + 1 == r) ? 0 : i + 1;
        for (std::int32_t j = 0; j < c; ++j) {
            const std::int32_t j_next = (j + 1 == c) ? 0 : j + 1;
            // With c = 3 and r = 2 the last quad (i = 1, j = 2) is 5, 2, 0, 3.
            out.insert(out.end(), {i * c + j, i_next * c + j, i_next * c + j_next, i * c + j_next});
        }
    }
}

}  // namespace GEOM
