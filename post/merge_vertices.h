// Vertex merging: closes the open seams of a mesh pair by merging coincident
// vertices that lie on open edges of the triangle mesh.
#pragma once

#include "core/msh.h"

namespace POST {

// Renumbers the corners of both meshes (polygon mesh count-prefixed, triangle
// mesh a plain triangle list, one shared vertex numbering) so that every open
// vertex stands for the lowest-numbered open vertex at its position. With
// `compact`, vertices that no face uses are then dropped from the coordinates,
// normals and colours and the corners renumbered again. Uses and clears the
// weld grid; prints nothing.
void merge_vertices(MSH& polygons, MSH& triangles, bool compact);

}  // namespace POST
