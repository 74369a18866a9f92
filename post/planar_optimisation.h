// Planar-set optimisation of an evaluated mesh: the work of the optimise step
// in the OPTIMAL mesh mode. Every planar set (a run of faces of one operand
// with one planar-set number) is merged back into whole polygons and
// triangulated; the sets are regrouped by group number and welded; the result
// is the MeshPair of the merged polygons and their triangles.
#pragma once

#include <vector>

#include "core/msh.h"

namespace POST {

// [NGON mesh, TESS mesh] of a count-prefixed mesh whose O, F, G and K lists
// hold one entry per face. The TESS mesh shares the NGON mesh's vertices, holds
// the triangles (topology 3) with, for each triangle, the NGON polygon it
// belongs to, and keeps the NGON mesh's per-face lists; the NGON mesh keeps no
// cached triangles. Uses and leaves filled the weld grid and the planar-set
// work lists (the optimise step restores them).
// (The pair is the kernel's MeshPair, a vector of exactly two meshes.)
std::vector<MSH> optimise_planar_sets(const MSH& mesh);

// Last resort for a planar set with vertices but no triangles: its face edges
// are split at the used vertices lying on them and the set is triangulated
// again. A copy of the set as given when that still gives no triangle.
MSH retriangulate_groups(const MSH& planar_set);

}  // namespace POST
