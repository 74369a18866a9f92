// Welding the seams of an open boolean result. Where faces of the two
// operands nearly coincide, each operand places the points of their common
// seam from its own planes, and the two placements can lie a little more than
// the plane tolerance apart: the result has slivers and gaps along the seam
// although every piece was decided consistently. Welding moves every vertex
// onto the first earlier vertex within a small radius, drops the corners that
// then repeat and the polygons left with fewer than three corners.
#pragma once

#include "csg/ibsp.h"

namespace CSG {

// Radius of a seam weld, before scaling with the operation's tolerance scale
// (a hundred plane tolerances).
inline constexpr double seam_weld_radius = 1e-9;

// The store with its vertices welded within `radius` (only the vertices still
// used, renumbered in order; rows in order, those left without area dropped).
IBSP weld_vertices(const IBSP& store, double radius);

// Moves every vertex of a result store lying within `radius` of the inside of
// an edge (more than `radius` from its ends) onto the nearest such edge.
void snap_to_edges(IBSP& store, double radius);

// When the store welded within `radius` (and, where that leaves it open, with
// its vertices moved onto the edges within `radius` and welded again) bounds a
// closed surface (within `tolerance`) without laying parts of it onto each
// other, replaces the store with it and returns true; a result thinner than
// the radius whose layers were laid onto each other becomes empty. Otherwise
// leaves the store unchanged and returns false.
bool close_by_welding(IBSP& store, double radius, double tolerance);

}  // namespace CSG
