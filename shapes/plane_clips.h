// Plane clips of meshes: the part of a mesh on one side of a plane, the cut
// closed by a cap.
#pragma once

#include "core/msh.h"

namespace SHAPES {

// The part of the mesh on one side of a plane, the cut closed by a cap:
// side '+' keeps the side the normal (or the axis) points to, '-' the
// other. In MESH_MODE_UNION the result is a copy of the mesh.
MSH& clip_by_plane(MSH& out, const MSH& mesh, char side, double nx, double ny, double nz, double px, double py,
                   double pz);
MSH& clip_by_x_plane(MSH& out, const MSH& mesh, char side, double c);
MSH& clip_by_y_plane(MSH& out, const MSH& mesh, char side, double c);
MSH& clip_by_z_plane(MSH& out, const MSH& mesh, char side, double c);

}  // namespace SHAPES
