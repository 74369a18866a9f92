// Welding the seams of an open boolean result. Where faces of the two
// operands nearly coincide, each operand places the points of their common
// seam from its own planes, and the two placements can lie a little more than
// the plane tolerance apart: the result has slivers and gaps along the seam
// although every piece was decided consistently. Welding moves every vertex
// onto the first earlier vertex within a small radius, drops the corners that
// then repeat and the polygons left with fewer than three corners.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "csg/ibsp.h"

namespace CSG {

// Rows in use: a working store counts them, a result store is as long as
// its vectors; the corners of a row (0 for a row without an index array).
std::size_t vertex_rows_of(const IBSP& store);
std::size_t polygon_rows_of(const IBSP& store);
std::int32_t corner_count(const IBSP& store, std::size_t row);

// Radius of a seam weld, before scaling with the operation's tolerance scale
// (a hundred plane tolerances).
inline constexpr double seam_weld_radius = 1e-9;

// The store with its vertices welded within `radius` (only the vertices still
// used, renumbered in order; rows in order, those left without area dropped).
// Where `joined` is given it receives, for every vertex row of `store`, the
// row it was welded onto (itself where kept, -1 where unused).
IBSP weld_vertices(const IBSP& store, double radius, std::vector<std::int32_t>* joined = nullptr);

// The store with every vertex row v that `joined` lists (joined[v] >= 0)
// replaced by the row joined[v], which must list itself or nothing, and
// compacted as weld_vertices compacts it.
IBSP join_vertices(const IBSP& store, const std::vector<std::int32_t>& joined);

// Moves every vertex of a result store lying within `radius` of the inside of
// an edge (more than `radius` from its ends) onto the nearest such edge; with
// `only`, just the listed vertex rows.
void snap_to_edges(IBSP& store, double radius, const std::vector<std::int32_t>* only = nullptr);

// The store welded within `radius` where that leaves it open at `tolerance`,
// with its open sub-edges (as surface_boundary gives them): a caller that goes
// on to fill the same store's gaps after the same weld (fill_small_gaps)
// starts from them instead of welding and tracing the boundary again.
struct OpenWeld {
    IBSP welded;
    std::vector<std::array<std::int32_t, 2>> open;
    double radius = 0;
    double tolerance = 0;
    bool taken = false;

    // Whether this is the weld of a store within `r`, open at `t`.
    bool matches(double r, double t) const { return taken && radius == r && tolerance == t; }
};

// When the store welded within `radius` (and, where that leaves it open, with
// its vertices moved onto the edges within `radius` and welded again) bounds a
// closed surface (within `tolerance`) without laying parts of it onto each
// other, replaces the store with it and returns true; a result thinner than
// the radius whose layers were laid onto each other becomes empty. Otherwise
// leaves the store unchanged and returns false; `first`, where given, then
// receives the first weld where it left the store open. A store closed by
// moving corners onto edges has T-junctions there, which the writing stages
// may not resolve consistently on very short edges: the caller keeps it only
// where its written mesh stays closed.
bool close_by_welding(IBSP& store, double radius, double tolerance, OpenWeld* first = nullptr);

// The store's seams closed by welding only around the corners of its open
// sides `open` (as surface_boundary gives them at `tolerance`): those corners
// are welded within `radius`, with every vertex within the radius of them,
// and where sides stay open their corners are moved onto the edges within
// the radius and welded so once more. Corners away from the open sides keep
// their places, so that a weld does not lay onto each other the close
// corners of thin parts elsewhere (the tips of wedges, say), which a weld of
// the whole store would. Replaces the store, and returns true, where that
// closes it at `tolerance` and the soundness decision of close_by_welding
// keeps it (a result thinner than the radius whose layers were laid onto
// each other becomes empty); otherwise leaves the store unchanged.
bool close_seams_locally(IBSP& store, double radius, double tolerance,
                         const std::vector<std::array<std::int32_t, 2>>& open);

// Signed volume bounded by the store's polygons (positive for an
// outward-facing surface).
double signed_volume(const IBSP& store);

// Whether a weld laid parts of the surface onto each other: a directed edge
// (in the polygons' orientation) that two polygons use, or two polygons on the
// same corners (the two faces of a layer welded flat).
bool layers_collapsed(const IBSP& store);

// The soundness decision on a closed store `welded` made from `store` by
// moving vertices within `radius`: replaces the store with it (emptied where
// it is thinner than the radius and laid onto itself, or thinner than a
// quarter of the radius) and returns true, or returns false, leaving the store
// unchanged, where parts of a thicker result were laid onto each other. With
// `may_empty` false, a result that would be emptied is kept as it is where it
// has a positive volume and nothing laid onto itself (its caller checks it
// otherwise), and refused where not.
bool keep_if_sound(IBSP& store, IBSP&& welded, double radius, bool may_empty);

}  // namespace CSG
