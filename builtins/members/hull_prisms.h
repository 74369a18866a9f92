// Hull prisms of meshes and the convex hull outline of a shape.
#pragma once

#include "core/msh.h"
#include "core/shp.h"

namespace MEMBERS {

// The convex hull of the vertices projected onto a coordinate plane,
// extruded between the smallest and largest coordinate along the third
// axis: z over (x, y), y over (x, z), x over (z, y). smooth shares the side
// vertices. Empty MSH for fewer than three vertices, a dimension below 3
// or a projected hull of fewer than three corners.
MSH hull_prism_z(const MSH& mesh, bool smooth);
MSH hull_prism_y(const MSH& mesh, bool smooth);
MSH hull_prism_x(const MSH& mesh, bool smooth);

// The closed convex plane outline of the points' (x, y); smooth false
// gives one edge group per edge, smooth true none.
SHP convex_hull(const SHP& shape, bool smooth);

}  // namespace MEMBERS
