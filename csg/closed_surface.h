// Whether the polygons of a store bound a closed, consistently oriented
// surface. Boolean pieces meet with T-junctions (a piece's corner on the
// middle of its neighbour's edge), so edges are not compared whole: every edge
// is cut at the corners lying on it, and each resulting sub-edge must be
// matched by as many sub-edges running the other way. Corners closer than the
// tolerance count as one point, and a corner within the tolerance of an edge
// lies on it; so does a corner within the tolerance of a piece of the edge
// between two corners lying on it (and within twice the tolerance of the
// edge), as it lies on an edge between those corners: a gap filled along a
// piece of an edge is cut as the piece is.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

struct IBSP;

namespace CSG {

bool closed_surface(const IBSP& store, double tolerance);

// The same check; `reach` receives the largest distance across which it took
// two positions for one point or cut an edge at a point off it (0 where every
// match was exact): a surface closed only by matches almost a tolerance long
// may open where its corners are placed otherwise (as written, say).
bool closed_surface(const IBSP& store, double tolerance, double& reach);

// The same check; where the surface is not closed, `open` (when given) lists
// the sub-edges left unmatched, each as the vertex rows of its two points in
// the direction the surface runs along it, once per unmatched use. A store
// with a bad index or position is not closed and lists nothing.
bool surface_boundary(const IBSP& store, double tolerance, std::vector<std::array<std::int32_t, 2>>* open);
// Both: the sub-edges left unmatched and the reach of the matches.
bool surface_boundary(const IBSP& store, double tolerance, std::vector<std::array<std::int32_t, 2>>* open,
                      double& reach);

// A row of an operand that a boolean result does not keep as it was, with the
// orientation the row had in its operand.
struct ReplacedRow {
    std::int32_t row;
    double orientation;
};

// The closure check of a result limited to where it differs from its
// operands. The result is the store's rows `changed` plus rows of the operands
// kept unchanged; `replaced` are all the other rows of the operands. The
// boundary of the result is the operands' boundary plus that of `changed`
// minus that of `replaced`, so the rows `changed` together with the rows
// `replaced` turned the other way bound a closed surface exactly when the
// result is closed or an operand is open. Costs the size of the two lists,
// not that of the result. That holds where the check's matches do not hang on
// the tolerance: where it took positions for one point, or cut an edge at a
// point off it, farther apart than robust_match_fraction of the tolerance,
// it answers false and the whole result is to be checked.
inline constexpr double robust_match_fraction = 0.1;
bool closed_where_changed(const IBSP& store, const std::vector<std::int32_t>& changed,
                          const std::vector<ReplacedRow>& replaced, double tolerance);

}  // namespace CSG
