// Whether a boolean result stays closed once it is written: the engine asks
// this of results it mended by filling gaps, before it keeps one.
#pragma once

#include "core/msh.h"

namespace DRIVER {

// The mesh's triangles after the planar-set optimisation of the current mesh
// mode, T-junction resolution and the manifold vertex merge bound a closed,
// consistently oriented surface, vertices identified by exact position (an
// edge used more than once each way only along a side that the mesh itself
// uses as often each way, where solids touch along a line, or, given the
// mesh as computed near the origin, along an edge that mesh is written with
// as often each way), and of the mesh's volume but for roundings; cases the
// stages report on the way do not count. The stages print nothing meanwhile.
// Folded needles are repaired only where CSG::written_check_repairs_needles
// is on.
bool stays_closed_when_written(const MSH& mesh, const MSH* as_computed = nullptr);

}  // namespace DRIVER
