// Repairs of a triangulated surface whose sides, compared by position within
// the weld tolerance (as the merge of vertices that follows compares them),
// are not each used once each way after its T-junctions are resolved: a seam
// of nearly coincident faces can leave zero-area triangles folded onto a side,
// sides a few nanometres long that four triangles share, and holes a hair's
// breadth across. A surface whose sides all pair up is left as it is.
#pragma once

#include <cstdint>
#include <vector>

namespace POST {

// Sides no longer than this (times CSG::tolerance_scale) that are used more
// than once each way are contracted to a point.
inline constexpr double FOLDED_SIDE_LENGTH = 1e-7;
// Holes whose corners all lie within this distance (times
// CSG::tolerance_scale) of one line are closed.
inline constexpr double THIN_HOLE_WIDTH = 1e-7;

// Whether the repair below contracts needles folded over each other along a
// long side (on unless a caller turns it off for a while).
extern bool contract_folded_needles;

// `corners` holds three vertex indices a triangle, `sources` one entry a
// triangle, `points` three coordinates a vertex. First drops every triangle
// with two corners at one point lying along a side that is used more than
// once in one direction. Then, where sides still do not pair up, contracts
// the short sides used more than once each way and closes the thin holes
// (each with a fan of triangles running against the hole, taking the source
// of a triangle beside it), then contracts the short sides that closing the
// holes left used more than once each way; that second repair is kept only
// when afterwards every side is used exactly once each way. Where it is
// not and contract_folded_needles is on, a long side used more than once
// each way can carry needles folded over each other: the sides from their
// third corners to the side's ends no longer than FOLDED_SIDE_LENGTH are
// contracted and the surface repaired as above from there, kept only when
// every side then pairs up. New corners reuse existing vertices. Nothing
// changes when an index lies outside `points` or the lists disagree in
// length.
void repair_folded_seams(std::vector<std::int32_t>& corners, std::vector<std::int32_t>& sources,
                         const std::vector<double>& points);

}  // namespace POST
