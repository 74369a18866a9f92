// T-junction resolution: inserts the corners that lie in the middle of open
// polygon edges into those edges, in the polygon mesh and in its triangulation.
#pragma once

#include "core/msh.h"

namespace POST {

// Works on a mesh pair in place (polygon mesh count-prefixed with per-face G and
// O, triangle mesh with its per-triangle source list in triangle_faces).
// Prints "NOTHING-TO-DO! -> RETURNING..." when there is no open polygon edge.
void resolve_t_junctions(MSH& polygons, MSH& triangles);

}  // namespace POST
