// Shared cut points of nearly parallel crossings. When an edge crosses a
// plane at a shallow angle, the crossing point is poorly determined along the
// edge: rounding of the plane function moves it by about 1e-16 / sin(angle).
// Two surfaces that nearly coincide are then cut at visibly different points
// along what is one seam, and the pieces leave gaps. Such a crossing reuses a
// vertex of the store that already lies on the edge and on the plane (within
// the plane tolerance), so that every polygon cut along the seam shares it.
#pragma once

#include <cstdint>

struct IBSP;

namespace CSG {

// Sine of the angle between an edge and a plane below which the crossing is
// looked up among the store's vertices before a new vertex is made.
inline constexpr double shallow_crossing_sine = 1e-3;

// A vertex of the store strictly inside the edge from p to q (more than `tolerance`
// from both ends and within `tolerance` of its line) whose plane function
// ((x*nx + y*ny) + z*nz) - d lies within `tolerance`; the one closest to the
// parameter t along the edge; -1 when there is none.
std::int32_t find_cut_point(const IBSP& store, std::int32_t p, std::int32_t q, double nx, double ny, double nz,
                            double d, double t, double tolerance);

// Sine of the shallowest crossing looked up (see find_cut_point) since it was
// last set to 1: an operation sets it before its sequence runs and reads it
// after, to tell whether its operands' surfaces nearly coincide somewhere.
extern double shallowest_crossing;

// Distance from a plane of the nearest polygon that lies wholly on one side
// of it, parallel to it and within near_parallel_distance (scaled), since it
// was last set to infinity: faces of two operands that lie nearly on each
// other without crossing (a copy moved by a micrometre), whose slivers show
// as no shallow crossing.
extern double nearest_parallel_offset;
inline constexpr double near_parallel_distance = 1e-5;

// Crossings shallower than this mark surfaces that nearly coincide (copies
// turned by less than about 1e-4 degree, say), rather than the crossings of
// surfaces that meet at an angle, whose shallowest are near where they touch.
inline constexpr double near_coincident_sine = 2e-6;

// Records that vertex `v` of the store was made where an edge crosses the
// plane (nx, ny, nz, d). Under the tolerances of the origin, find_cut_point
// takes such a vertex for the crossing of another plane only where the two
// planes nearly coincide (one seam of nearly coincident surfaces) or where it
// lies as near the crossing as rounding can move the crossing: not a corner
// where a plane at an angle crosses the edge within the tolerance of the other
// plane, which where that plane meets the edge at a shallow angle can lie far
// along the edge from the crossing.
void note_cut_point(const IBSP& store, std::int32_t v, double nx, double ny, double nz, double d);

// Forgets the index of the store's vertices and the planes of its cuts
// (called when an operation starts).
void forget_cut_points();

// Lookups made by find_cut_point since the program started: an operation
// whose answer may depend on which vertices a store held when it cut can
// tell whether any such lookup happened.
extern std::int64_t cut_point_lookups;

}  // namespace CSG
