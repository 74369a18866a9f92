// Manual rectification of a planar set: local repairs of faces that run along
// a directed edge used more than once, with manifold rectification as fallback,
// and the report of vertices with an odd number of edge ends.
#pragma once

#include <string>

#include "core/msh.h"

namespace POST {

// Repairs the faces of a count-prefixed planar set one by one; when a rule does
// not apply or the repaired set still uses a directed edge twice, the result is
// rectify_manifold of the set as given. Ends with report_uneven_valence.
MSH manually_rectify_planar_set(const MSH& planar_set);

// Prints every vertex with an odd number of edge ends and a summary line naming
// the stage label; changes nothing.
void report_uneven_valence(const MSH& planar_set, const std::string& stage_label);

}  // namespace POST
