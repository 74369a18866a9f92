// Vertex merging: closes the open seams of a mesh pair by merging coincident
// vertices that lie on open edges of the triangle mesh.
#pragma once

#include "core/msh.h"

namespace POST {

// Which open vertex the open vertices at nearly equal positions stand for.
enum class MergeTarget {
    lowest_number,   // the lowest-numbered of them
    least_position,  // the one at the least position (x, then y, then z; at
                     // equal positions the lowest-numbered), whatever the
                     // numbers of the others
};

// Renumbers the corners of both meshes (polygon mesh count-prefixed, triangle
// mesh a plain triangle list, one shared vertex numbering) so that every open
// vertex stands for an open vertex at its position, chosen by `target`. With
// `compact`, vertices that no face uses are then dropped from the coordinates,
// normals and colours and the corners renumbered again. Uses and clears the
// weld grid; prints nothing.
void merge_vertices(MSH& polygons, MSH& triangles, bool compact, MergeTarget target = MergeTarget::lowest_number);

}  // namespace POST
