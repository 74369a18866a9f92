#pragma once
// Face list of a grid of quads that wraps in both directions (torus,
// toroid sweeps).

#include <cstdint>
#include <vector>

namespace GEOM {

// out becomes the counted list [c*r, c*r sizes 4, then for ring i and step j
// the quad (i*c + j, i'*c + j, i'*c + j', i*c + j')], i' = (i + 1) mod r,
// j' = (j + 1) mod c. When c*r is 0 (or either count is negative) out is [0].
// Callers bound c*r first: the list holds 1 + 5*c*r entries.
void build_toroidal_quad_faces(std::vector<std::int32_t>& out, std::int32_t c, std::int32_t r);

}  // namespace GEOM
