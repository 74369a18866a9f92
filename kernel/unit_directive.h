// The "#UNIT:" directive: scales both meshes of a finished pair by the unit
// factors the script's directives name.
#pragma once

#include <string>
#include <vector>

#include "core/msh.h"

namespace DRIVER {

// Applies CM (0.01), MM (0.001), IN (0.0254), FT (0.3048), KM (1000) and the
// last custom factor ("#UNIT:" followed by a number), each at most once and
// in that fixed order, to both meshes; bounds are recomputed. A negative
// factor of an odd dimension also reverses the faces and cached triangles and
// negates the normals, so a mirrored mesh stays outward. Prints nothing.
void apply_unit_directive(const std::vector<std::string>& directives, MSH& polygons, MSH& triangles);

}  // namespace DRIVER
