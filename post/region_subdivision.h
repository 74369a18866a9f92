// The "#OSDS" post directive (an axis-aligned mesh rebuilt as quads region by
// region, then smoothed by Catmull-Clark steps) and the normal matching that
// the subdivision and quad-rebuild directives run before they read normals.
#pragma once

#include <cstdint>
#include <vector>

#include "core/msh.h"

namespace POST {

// The "#OSDS(steps)" directive on a polygon mesh (faces read by layout, T 3,
// 4 or 0): the quad rebuild by region, `steps` subdivision steps (none for 0
// or less) with fresh normals after each, the parts joined by operand and
// coloured from their source faces; result (extended to two meshes) receives
// the quads and their triangles. False, result untouched, when the mesh is
// not axis-aligned or malformed, when the quads after the steps would exceed
// 2^27 face-list entries or a step 2^24 vertices, or when nothing is left.
bool apply_osds(const MSH& mesh, std::int32_t steps, std::vector<MSH>& result);

// When either mesh of a pair lacks one normal per coordinate, both get fresh
// vertex normals: the polygon mesh its own, the triangle mesh the polygon
// mesh's, each turned to agree with the triangle mesh's own normal there.
void match_normals(MSH& polygons, MSH& triangles);

}  // namespace POST
