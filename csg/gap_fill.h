// Filling the slivers an open boolean result leaves along its seams. Where
// four planes nearly meet (two caps and two nearly coincident sides), each
// operand cuts the seam from a different three of them, and the pieces leave
// narrow gaps between them that no weld closes: the open edges run in loops
// of a few points a hair's breadth across. Such a loop is closed with one
// polygon; the volume moves by at most the loop's length times the square of
// its width.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "csg/ibsp.h"
#include "csg/seam_weld.h"

struct MSH;

namespace CSG {

// Width of the gaps a result may have filled, before scaling with the
// operation's tolerance scale.
inline constexpr double seam_fill_width = 1e-5;

// Radii, as fractions of the fill width, of the welds tried on a filled
// result whose written mesh would be open.
inline constexpr std::array<double, 4> tip_weld_fractions = {1e-3, 1e-2, 1e-1, 1.0};

// A check that a result mesh stays closed through the post-processing of the
// files it is written to (which lies above the engine, and is wired in by
// the driver at start-up); none by default. A result computed on operands
// moved near the origin is checked where it lies, with the mesh as computed
// (`as_computed`, else null) for what it would be written as there.
using WrittenMeshCheck = bool (*)(const MSH& mesh, const MSH* as_computed);
void set_written_mesh_check(WrittenMeshCheck check);
// Whether the mesh passes the wired check; true where none is wired.
bool stays_closed_when_written(const MSH& mesh);
// Whether the wired check may repair needles folded over each other along
// a long side of the written mesh (see the driver's check), as the writing
// stages do. Off but for the last retry before an operation is refused, so
// that every result an earlier retry keeps is kept as it was without that
// repair, and for the check of a result computed at the origin, which is
// checked as it will be written.
extern bool written_check_repairs_needles;
// Whether the wired check writes the mesh with its facing sets separated
// (separate_facing_sets in csg/shared_corners.h); off but for the last
// attempt of the last retry, which keeps its result so separated.
extern bool written_check_separates_facing_sets;

// Twice the largest volume swept by the surface of `store` as every vertex
// moves onto the one it was welded onto (`joined`, as weld_vertices gives
// it): over the polygons' fan triangles, each one's area times the mean move
// of its corners along its normal, counted as a sum of magnitudes (the first
// order of the change of the volume bounded by the surface, doubled to cover
// the moves' higher orders).
double weld_sweep(const IBSP& store, const std::vector<std::int32_t>& joined);

// When the open edges of the store (at `tolerance`, after a weld within
// `radius` where that helps) chain into loops each no wider than `width`
// (every point within `width` of the line through the loop's two points
// farthest apart), closes every loop with one polygon; the filled store is
// kept, and true returned, only where it and the mesh it converts to bound a
// closed surface at `tolerance` and the same soundness decision as a weld's
// keeps it without emptying a thin result (see keep_if_sound), and the
// written mesh check, where one is wired, passes the mesh it converts to: a
// thin result is kept only where its written mesh stays closed. Where that
// does not keep a filled store, the loops are split along their shortest
// diagonals into triangles no higher than `width` and tried the same way.
// Where a filled store is still refused and `volume_budget` is positive, it
// is welded within each of tip_weld_fractions of `width` in turn, first
// joining only corners of patches, then wholly, and tried the same way; a
// weld is kept only where it moves a vertex, the result is closed at
// `tolerance` without parts laid onto each other, and the weld sweeps, and
// changes the volume by, no more than `volume_budget`. Where no weld is
// kept, the filled store is tried once more with the rows of the planar sets
// around the patches, then with every row, numbered as source faces of their
// own, so that the written mesh triangulates them one by one instead of
// merging a set whose coplanar pieces overlap in a needle that a patch folds
// over. Otherwise leaves the store unchanged and returns false. `welded`,
// where given and made within `radius` at `tolerance` (see OpenWeld in
// csg/seam_weld.h), is the store's weld with its open sub-edges.
bool fill_small_gaps(IBSP& store, double radius, double width, double tolerance, double volume_budget = 0,
                     const OpenWeld* welded = nullptr);

}  // namespace CSG
