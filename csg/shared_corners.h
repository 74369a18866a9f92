// Shared corners: a mode of polygon splitting for operands whose faces nearly
// coincide, tried once more before such an operation is refused.
//
// Normally every cut computes its own crossing point from the edge it cuts.
// A corner where three planes meet is then computed once per path that
// reaches it: from an edge of one operand cut by a plane of the other, and
// again from a cut edge of the other operand cut by a plane of the first.
// Where a plane is nearly parallel to the edge, the two copies land apart
// along the edge and leave slivers. In this mode:
//  - every vertex carries the planes it lies on by construction (the planes
//    of the faces that use it, and for a cut vertex the planes of its edge and
//    the cutting plane);
//  - a vertex's side of a plane is decided once per (vertex, plane) and
//    reused; a vertex that lies on the plane by construction is on it; one
//    that lies on it only by measurement is decided with a tighter
//    tolerance, so that a facet nearly coincident with a facet of the other
//    operand is cut where its neighbours are, not kept whole beside them;
//  - a cut is identified by the set of planes its corner lies on (the planes
//    shared by the edge's ends and the cutting plane), and by the edge's end
//    rows and the cutting plane: a corner met again by another path is reused,
//    as is a vertex already cut on the same edge within the plane tolerance;
//  - a new corner of three planes is placed at their intersection, so that
//    its position does not depend on the path;
//  - a corner on two nearly parallel planes is placed where its third plane
//    crosses their line, which is computed once for the pair: the line itself
//    is poorly determined across, and corners computed each on its own would
//    not lie on one line.
// A result of the mode that is still open is filled where its gaps are
// slivers (csg/gap_fill.h); one whose written mesh would be open is welded
// within a few plane tolerances first (weld_shared_result). It is kept only
// where it passes the same checks as every other retry's.
#pragma once

#include <array>
#include <cstdint>

struct IBSP;
struct MSH;

namespace CSG {

// Whether the mode is on; off except during the one attempt that uses it.
extern bool shared_corners_mode;

// The side class (0 on, 1 front, 2 back) of vertex `v` of `store` against
// the plane, given `computed`, its class from the plane function with
// `tolerance`: the first decision for the pair, or on where the vertex lies
// on the plane by construction. A vertex on the plane only by measurement is
// decided with a tenth of the tolerance.
std::int32_t shared_side(const IBSP& store, std::int32_t v, double nx, double ny, double nz, double d,
                         std::int32_t computed, double tolerance);

// The corner where the edge from row `p` to row `q` of a polygon of `store`
// lying in `polygon_plane` (nx, ny, nz, d) crosses the cutting plane; `t` is
// the crossing's parameter along the edge computed as usual. Reuses a corner
// made before on the same planes or on the same edge, otherwise adds one
// (colour interpolated at its parameter). Returns its row.
std::int32_t shared_cut(IBSP& store, const double* polygon_plane, std::int32_t p, std::int32_t q, double nx, double ny,
                        double nz, double d, double t, double tolerance);

// Radii, as multiples of the plane tolerance, of the welds tried on a result
// of the mode whose written mesh would be open (see weld_shared_result).
inline constexpr std::array<double, 8> shared_weld_multiples = {1.0, 2.0, 3.0, 5.0, 7.0, 10.0, 20.0, 50.0};

// A result of the mode holds corners a few plane tolerances apart that stand
// for one point, each computed along its own path, and polygons between them
// no wider than that. The post-processing of the written mesh joins corners
// within the plane tolerance and drops what that flattens, one planar set at
// a time, and can lay such a polygon onto its neighbours or leave a side used
// once. Here the result is welded within each of shared_weld_multiples of
// `tolerance` in turn (where that joins anything), in the engine, where the
// polygons a weld flattens are dropped throughout. A weld is kept, with the
// mesh it converts to in `out`, where it sweeps and changes the volume by no
// more than `volume_budget`, and the welded result is closed at `closure`
// without parts laid onto each other, or is closed by filling its sliver
// gaps (fill_small_gaps with `fill_radius` and `fill_width`), and its mesh
// stays closed when written. Returns whether one was kept.
bool weld_shared_result(const IBSP& result, MSH& out, double tolerance, double closure, double fill_radius,
                        double fill_width, double volume_budget);

// Forgets everything recorded about the store being cut (called when an
// operation starts).
void forget_shared_corners();

}  // namespace CSG
