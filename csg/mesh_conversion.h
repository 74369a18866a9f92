// Mesh-side steps of the conversions between meshes and polygon stores.
#pragma once

#include "core/msh.h"

namespace CSG {

// Removes repeated corners and degenerate faces and splits non-planar faces
// into fan triangles. Returns the mesh unchanged when no face is dropped or
// split. A fixed-size mesh whose faces change size becomes count-prefixed.
MSH clean_polygons(MSH mesh);

// The mesh without the vertices that no face uses (count-prefixed or fixed
// topology, three coordinates per vertex); N, per-face lists, T and D stay.
MSH drop_unused_vertices(MSH mesh);

// Whether the face list of the mesh is well formed for its topology and every
// corner names one of its vertices (three coordinates per vertex).
bool well_formed_faces(const MSH& mesh);

}  // namespace CSG
