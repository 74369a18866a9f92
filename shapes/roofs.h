#pragma once
// Straight-line skeleton roofs: a closed plane outline on the ground (its x
// and y become the solid's x and z) under roof faces that rise inwards at 45
// degrees along +y until they meet. Counted polygon meshes (topology 0,
// dimension 3): the base first, then one face per roof polygon; F holds 0
// on the base and i + 1 on the roof faces of edge i, G the edge's group + 1.
//
// Implemented in skeleton_roofs.cpp (the faces come from compute_inset_rings).

#include "core/msh.h"
#include "core/shp.h"

namespace GEOM {

// The roof solid; the empty MSH for an empty, open or non-plane outline, for
// fewer than three points and for an outline without extent.
MSH straight_line_skeleton_roof(const SHP& shape);

// The roof scaled along y so that its highest point is at height h (faces
// reversed when h < 0); a roof without height stays as it is.
MSH straight_line_skeleton_roof_to_height(const SHP& shape, double h);

// The roof scaled and lifted so that the base is at height a and the highest
// point at height b (faces reversed when b < a); a roof without height is
// only lifted.
MSH straight_line_skeleton_roof_between(const SHP& shape, double a, double b);

}  // namespace GEOM
