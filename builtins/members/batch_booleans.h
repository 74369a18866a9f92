// The 3-D booleans of one mesh against a list of meshes, the union that
// becomes a plain merge when booleans are switched off (the UNION mesh mode),
// and the join of two open 2-D paths. Used by the boolean members, the infix
// operators and the repeats. None of them changes its inputs.
#pragma once

#include <vector>

#include "core/msh.h"
#include "core/shp.h"

namespace CSG {

// The boolean union of A and B; in the UNION mesh mode both meshes merged
// unclipped, A's faces as operand 0 and B's after it.
MSH union_or_merge(const MSH& a, const MSH& b);

// A combined with every operand in list order, one running result. Polygon
// planes travel between the steps (keep_polygon_planes is set for the batch
// and cleared after it); the result's normals are emptied. In the UNION mesh
// mode the union merges and the other three keep A.
MSH BATCH_UNION(const MSH& a, const std::vector<MSH>& operands);
MSH BATCH_DIFFERENCE(const MSH& a, const std::vector<MSH>& operands);
MSH BATCH_INTERSECT(const MSH& a, const std::vector<MSH>& operands);
MSH BATCH_EXCLUSIVE_DISJUNCT(const MSH& a, const std::vector<MSH>& operands);

// Binary step of the batches other than union: the engine's operation, or a
// copy of A in the UNION mesh mode.
enum class BatchStep { DIFFERENCE, INTERSECT, EXCLUSIVE_DISJUNCT };
MSH boolean_step(BatchStep step, const MSH& a, const MSH& b);

}  // namespace CSG

namespace CAG {

// Q appended to P as one open path, a shared end point kept once, with one
// edge group per point. Closed operands or differing dimensions give a copy
// of P. Prints the end-point test when both paths have points.
SHP join_paths(const SHP& p, const SHP& q);

}  // namespace CAG
