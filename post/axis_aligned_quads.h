// The axis-aligned quad rebuild behind the "#OQ" and "#OSDS" post directives:
// a mesh of axis-aligned faces is remeshed as the cells of the grid of its
// distinct coordinate values, cells produced an even number of times cancel,
// and the result is rebuilt region by region.
#pragma once

#include <cstdint>
#include <vector>

#include "core/msh.h"
#include "post/mesh_data.h"

namespace POST {

// True when every face corner's normal is a unit axis vector (two components
// inside (-1e-7, 1e-7), the third beyond +-0.9999999). No faces: true. The
// face list is read by its layout (T 3, 4 or 0); a malformed list, an index
// outside the vertices or a missing normal gives false.
bool normals_axis_aligned(const MSH& mesh);

// True when every face edge runs along an axis or along a 45-degree diagonal
// of an axis plane (within 1e-7); a zero-length edge fails. No faces: true.
// Read by layout as above; a malformed list or D other than 3 gives false.
bool edges_axis_aligned(const MSH& mesh);

// The quads (face size 4, stride 3) of the grid cells inside the faces of a
// count-prefixed record, each cell once when produced an odd number of times,
// with the snapped face normals and each face's per-face values. Prints
// "ERROR:" and the point counts along x, y, z (no line end) for each face that
// is a line or a point in the grid. An empty MeshData when the source's face
// size is not 0, the record is malformed (bad face list, stride other than 3,
// a position that is not finite) or the grids would exceed the budget of
// 2^24 points and 2^27 face-list entries. The source is not changed.
MeshData rebuild_axis_aligned_quads(const MeshData& source);

// The "#OQ" directive: result (extended to two meshes) receives the polygon
// mesh of quads and its triangles. False, result untouched, when the mesh is
// not axis-aligned, malformed (faces read by layout, T 3, 4 or 0) or nothing
// is left to convert.
bool apply_oq(const MSH& mesh, std::vector<MSH>& result);

// The front end shared with "#OSDS": the axis-aligned tests, the conversion
// `converted` of the mesh, the whole rebuild and its connected regions, and
// the rebuild of each region, welded and joined into `rebuilt`. False when
// the mesh fails the tests or is malformed.
bool rebuild_by_region(const MSH& mesh, MeshData& converted, MeshData& rebuilt);

// Every vertex used by a quad of `m` gets the palette colour of the first
// corner of the `converted` face its quad descends from (source_face); the
// last quad in face-list order wins. Without a complete colour palette in
// `converted`, m's colours are emptied.
void colour_by_source_face(MeshData& m, const MeshData& converted);

}  // namespace POST
