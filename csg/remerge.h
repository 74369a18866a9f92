// Re-merging the pieces that BSP clipping cut from one source polygon.
#pragma once

#include <cstdint>
#include <vector>

struct IBSP;

namespace CSG {

// A vertex projected onto the plane of its group: (u, v) and the vertex row.
struct ProjectedPoint {
    double u;
    double v;
    std::int32_t vertex;
};

// Ordering for the stable sort of projected points: by u, then by v.
bool less_projected_point(const ProjectedPoint& a, const ProjectedPoint& b);

// Positions in `list` grouped by the source row in each entry's K value,
// groups in ascending source order, positions in list order.
std::vector<std::vector<std::int32_t>> group_fragments_by_source(const IBSP& store,
                                                                 const std::vector<std::int32_t>& list);

// The vertex rows of the convex outline that the group's rows tile exactly,
// or empty when the group is to stay as it is.
std::vector<std::int32_t> merge_fragment_group(const IBSP& store, std::int32_t r0,
                                               const std::vector<std::int32_t>& rows);

// Kept entries of A, kept entries of B, then the merged rows it added to the store.
std::vector<std::int32_t> remerge_fragments(IBSP& store, const std::vector<std::int32_t>& list_a,
                                            const std::vector<std::int32_t>& list_b);

}  // namespace CSG
