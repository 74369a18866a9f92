// Planar-set validation and boundary loops: the test for directed edges that a
// set of coplanar faces uses more than once, and the tracer that chains
// directed boundary edges into closed vertex loops (one polygon each).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/msh.h"

namespace POST {

// Edge key of the directed edge a -> b: "a_b", both ids in decimal.
std::string edge_key(std::int32_t a, std::int32_t b);

// True when the faces of a count-prefixed mesh use some directed edge more than
// once (within one face or across faces); edges a -> a are ignored. False for a
// mesh without faces. The mesh is only read.
bool check_planar_set(const MSH& mesh);

// Number of distinct values in a list of vertex ids, counted in the global
// distinct_count_table (grown when an id does not fit). 0 for an empty list.
std::int32_t count_distinct_vertices(const std::vector<std::int32_t>& list);

// Chains the directed edges A[i] -> B[i] into closed vertex loops (the edge from
// the last id back to the first is implied); loops through a repeated vertex are
// split into simple pieces. An empty result reports failure: a vertex ending an
// odd number of edges, a dead end, or edges left in loops of fewer than 3 vertices.
std::vector<std::vector<std::int32_t>> trace_boundary_loops(const std::vector<std::int32_t>& A,
                                                            const std::vector<std::int32_t>& B);

// Splits a loop at its first repeated vertex into exactly two loops, each
// beginning with that vertex; both are empty when no vertex repeats.
std::vector<std::vector<std::int32_t>> split_loop_at_repeat(const std::vector<std::int32_t>& loop);

}  // namespace POST
