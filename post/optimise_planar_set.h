// Planar-set merging: the coplanar pieces of one planar set (one operand, one
// planar-set number) are made to meet at their T-junctions, welded, and
// replaced by the closed loops that outline their union; holes come out as
// loops of their own.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "core/msh.h"
#include "core/integer_list.h"

// Set by the optimisation driver before each attempt at a planar set: false on
// the first attempt, true on the second, which also checks and repairs the
// faces after the T-junction insertion.
extern bool planar_set_retry;

// Undirected edge key (min(a, b) << 32 | max(a, b)) -> edge number, for the
// boundary extraction. Emptied at every use.
extern std::unordered_map<std::uint64_t, std::int32_t> planar_edge_map;

// The six growable lists of the boundary extraction (capacity 20 at start-up,
// doubled when an append finds one full). The first three are indexed by edge
// number.
struct PlanarWorkLists {
    IntegerList edge_first;       // first end of each edge, in the direction first met
    IntegerList edge_second;      // second end of each edge
    IntegerList edge_uses;        // how many faces use each edge
    IntegerList kept_loop;        // vertices kept by a simplification pass
    IntegerList boundary_first;   // first ends of the boundary edges
    IntegerList boundary_second;  // second ends of the boundary edges
};
extern PlanarWorkLists planar_work_lists;

// The outline polygons of a count-prefixed planar set: the faces' edges are
// split at the set's vertices lying on them, coincident vertices welded, and
// (with planar_set_retry) overlapping faces repaired; then the edges used an
// odd number of times are traced into loops, straight-on and turn-back
// vertices are dropped, and every loop of three or more vertices is a face
// carrying the set's first O, F, G and K values. Vertices no loop uses stay in
// the coordinate list. A set without boundary gives a new empty mesh.
MSH OPTIMISE_PLANAR_SET(const MSH& planar_set);

namespace POST {

// Back to the start-up state after a whole optimisation: each work list at
// capacity 20 (storage shrunk), count 0; the edge map emptied and its buckets
// released.
void restore_planar_work_lists();

}  // namespace POST
