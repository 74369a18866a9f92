#pragma once
// Extrusions: a closed 2-D profile placed at a start and at an end point of
// a frame, the two copies joined by one quad per profile edge. The results
// are counted polygon meshes (topology 0, dimension 3) without normals or
// colours, faces pointing out of the solid; the empty MSH stands for nothing
// built.
//
// Frame: twelve doubles S (x, y, z), E (x, y, z), U (x, y, z), V (x, y, z);
// profile point (x, y) goes to S + xU + yV on the bottom cap and to
// E + xU + yV on the top cap.
//
// Implemented in extrusions.cpp.

#include <array>
#include <cstdint>
#include <vector>

#include "core/msh.h"
#include "core/shp.h"

namespace GC {

using ExtrusionFrame = std::array<double, 12>;

namespace internal_GC {

// One contour without edge groups. shared_side_vertices: one vertex per
// profile point on each side ring (smooth sides), else two (sharp sides).
// convex: single-polygon caps, else ear-clipped caps (face count and lists
// follow the triangles the clipping returns). Fewer than three points give
// the empty MSH.
void SimplexExtrusion(MSH& out, const std::vector<double>& points, std::int32_t stride, bool shared_side_vertices,
                      bool convex, const ExtrusionFrame& frame);
// One contour with a group number per edge: neighbouring sides of one group
// share their vertices; unused vertices are dropped.
void GroupedSimplexExtrusion(MSH& out, const std::vector<double>& points, std::int32_t stride,
                             const std::vector<std::int32_t>& groups, bool convex, const ExtrusionFrame& frame);
// Every contour of a contour list extruded by itself, the solids numbered as
// operands and merged.
void CompoundExtrusion(MSH& out, const std::vector<double>& points, const std::vector<std::int32_t>& contours,
                       std::int32_t stride, const std::vector<std::int32_t>& groups, const ExtrusionFrame& frame);
// Contours with per-face lists: not available; prints a notice, empty MSH.
void ComplexExtrusion(MSH& out);

}  // namespace internal_GC

// Entries of the extrusion keywords; each writes out and returns it.
MSH& ExtrusionZ(MSH& out, const SHP& shape, double z0, double z1);
MSH& ExtrusionX(MSH& out, const SHP& shape, double x0, double x1);
MSH& ExtrusionY(MSH& out, const SHP& shape, double y0, double y1);
MSH& ExtrusionXYZ(MSH& out, const SHP& shape, double sx, double sy, double sz, double ex, double ey, double ez,
                  double ux, double uy, double uz, double vx, double vy, double vz);

}  // namespace GC
