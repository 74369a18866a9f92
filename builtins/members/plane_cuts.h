// Cuts and slices of meshes by planes, made of the plane clips.
#pragma once

#include <vector>

#include "core/msh.h"

namespace MEMBERS {

// The two halves of the mesh at a plane, the '+' half first, each closed
// by its own cap; in MESH_MODE_UNION two copies of the mesh.
std::vector<MSH> cut_at_x(const MSH& mesh, double c);
std::vector<MSH> cut_at_y(const MSH& mesh, double c);
std::vector<MSH> cut_at_z(const MSH& mesh, double c);
std::vector<MSH> cut_by_plane(const MSH& mesh, double nx, double ny, double nz, double px, double py, double pz);

// Mode '+' or '-' keeps that side of the plane (axis 'X', 'Y' or 'Z');
// 'U' cuts the mesh into its halves and unites them again; any other
// mode gives a copy of the mesh.
MSH slice_by_axis_plane(const MSH& mesh, char mode, char axis, double c);
MSH slice_by_plane(const MSH& mesh, char mode, double nx, double ny, double nz, double px, double py, double pz);

// The faces of the cut of a polygon mesh with the plane y = 0 (facing
// -y), through a fragment view of the clipped part (prints the fragment
// trace lines of duplicate).
MSH section_at_y_zero(const MSH& mesh);

}  // namespace MEMBERS
