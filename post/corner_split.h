// Stripping shared vertices from a mesh pair: the polygon mesh gets one vertex
// per polygon corner, the triangle mesh the same vertex list, and every
// triangle is re-pointed at the corners of the polygon it came from.
#pragma once

#include <string_view>

#include "core/msh.h"

namespace POST::SSV_TEXT {

inline constexpr std::string_view missing_map = "MISSING-MAP!";
inline constexpr std::string_view unresolved_index = "CRITICAL-ERROR *** UNABLE-TO-RESOLVE-INDEX-IN-SSV-COMPLEX-CASE!";

}  // namespace POST::SSV_TEXT

namespace POST {

// Rewrites both meshes of a pair in place: corner c of the polygon mesh
// becomes vertex c of both meshes (coordinates, and normals and colours where
// they are per-vertex), and each triangle names the corners of its source
// polygon. Prints "MISSING-MAP!" when the triangle mesh has not one source
// entry a triangle, and the unresolved-index line for a triangle whose vertex
// no corner holds; neither stops the operation.
void transfer_attributes(MSH& polygons, MSH& triangles);

}  // namespace POST
