// Corner bounds carried along a chain of booleans. Building the trees of a
// step bounds every row of both operands (the prefilter's boxes, the spines'
// boxes), and in a chain most rows of the running result are the rows the
// previous step kept whole: their corners, and so their bounds, are the same.
// A store may carry, per polygon row, the lowest and highest x, y, z of the
// row's corners as they were computed from them (IBSP::row_boxes); a row
// that carries one is not bounded again. The values are those the
// computation gives, to the last bit: a carried bound is exact.
#pragma once

#include <cstdint>
#include <vector>

struct IBSP;

namespace CSG {

// Whether chains carry row bounds from step to step (on by default); turned
// off, every bound is computed from the corners (the results are the same).
extern bool carry_row_boxes;

// The carried bounds of the row (lo x, y, z, hi x, y, z); false when the row
// carries none. Only rows whose corners are all finite carry one.
bool carried_bounds(const IBSP& store, std::int32_t row, double* box);
// The same from the store's column of carried bounds, `boxes` (its
// row_boxes, read by callers that bound many rows in a row).
inline bool carried_bounds(const std::vector<double>& boxes, std::int32_t row, double* box) {
    if (!carry_row_boxes || row < 0) return false;
    const auto r = static_cast<std::size_t>(row);
    if (6 * r + 6 > boxes.size()) return false;
    const double* carried = boxes.data() + 6 * r;
    // NaN (no bounds carried) fails the comparison.
    if (!(carried[0] == carried[0])) return false;
    for (int k = 0; k < 6; ++k) box[k] = carried[k];
    return true;
}

// Gives each row of a chain step's result the bounds of its corners in the
// order the next step reads them (reversed for a row turned over): a row
// that is seed row sources[i] (-1 for none) of `work` and faces as it did
// there takes what that row carries, the others are computed. Rows with no
// corners, or one that is not finite, carry none. `work` may be null.
void carry_result_bounds(IBSP& result, const IBSP* work, const std::vector<std::int32_t>& sources);

}  // namespace CSG
