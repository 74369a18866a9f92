// Manifold rectification of a planar set: keeps the faces whose directed edges
// are all unique, drops the others and fills the hole with polygons traced
// along the border between kept and dropped faces, bridging broken borders
// with edges of the dropped faces.
#pragma once

#include <cstdint>
#include <vector>

#include "core/msh.h"

// Set when a rectification ends in a critical failure (inconsistent border
// ends, a failed traversal, unresolved degeneracies): its polygons would not
// cover the set. Cleared by the optimisation driver before each planar set.
extern bool planar_set_rectify_failed;

namespace POST {

// Returns a duplicate of the count-prefixed mesh whose faces are its sound faces
// followed by the polygons traced to replace its degenerate ones; narrates the
// work on standard output. Never fails; the input is only read.
MSH rectify_manifold(const MSH& mesh);

// Shortest path of vertex ids [x, ..., y] over the directed edges A[i] -> B[i],
// each edge used at most once (the first of equal length wins); [x] alone when
// no path exists.
std::vector<std::int32_t> shortest_edge_path(std::int32_t x, std::int32_t y, const std::vector<std::int32_t>& A,
                                             const std::vector<std::int32_t>& B);

}  // namespace POST
