// Whether the polygons of a store bound a closed, consistently oriented
// surface. Boolean pieces meet with T-junctions (a piece's corner on the
// middle of its neighbour's edge), so edges are not compared whole: every edge
// is cut at the corners lying on it, and each resulting sub-edge must be
// matched by as many sub-edges running the other way. Corners closer than the
// tolerance count as one point, and a corner within the tolerance of an edge
// lies on it.
#pragma once

struct IBSP;

namespace CSG {

bool closed_surface(const IBSP& store, double tolerance);

}  // namespace CSG
