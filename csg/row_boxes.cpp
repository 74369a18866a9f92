// Corner bounds carried along a chain of booleans.
#include "csg/row_boxes.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "csg/ibsp.h"

namespace CSG {

bool carry_row_boxes = true;

bool carried_bounds(const IBSP& store, std::int32_t row, double* box) {
    return carried_bounds(store.row_boxes, row, box);
}

namespace {

// The bounds of the row's corners taken in order (forward) or from the last
// one back, with the minimum and maximum a bound's users take them with: a
// lowest value of zero keeps the sign of the first zero met. NaN in the
// first value where the row has no corner or one that is not finite.
void bounds_in_order(const IBSP& store, std::size_t row, bool forward, double* box) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    const std::int32_t* idx = store.index_arrays[row];
    const std::int32_t n = idx != nullptr ? store.vertex_counts[row] : 0;
    box[0] = box[1] = box[2] = inf;
    box[3] = box[4] = box[5] = -inf;
    bool finite = n > 0;
    for (std::int32_t i = 0; i < n; ++i) {
        const std::int32_t k = forward ? i : n - 1 - i;
        const double* p = store.positions.data() + 3 * static_cast<std::size_t>(idx[k]);
        for (int a = 0; a < 3; ++a) {
            finite = finite && std::isfinite(p[a]);
            box[a] = std::min(box[a], p[a]);
            box[3 + a] = std::max(box[3 + a], p[a]);
        }
    }
    if (!finite) box[0] = std::numeric_limits<double>::quiet_NaN();
}

}  // namespace

void carry_result_bounds(IBSP& result, const IBSP* work, const std::vector<std::int32_t>& sources) {
    const std::size_t n = result.index_arrays.size();
    // Filled row by row: no clearing of storage that is written anyway.
    std::vector<double>& boxes = result.row_boxes;
    boxes.clear();
    boxes.reserve(6 * n);
    for (std::size_t i = 0; i < n; ++i) {
        double box[6];
        // The next step reads a row turned over with its corners reversed.
        const bool forward = result.planes[5 * i + 4] > 0;
        const std::int32_t s = i < sources.size() ? sources[i] : -1;
        if (!(forward && work != nullptr && s >= 0 && carried_bounds(*work, s, box)))
            bounds_in_order(result, i, forward, box);
        for (const double v : box) boxes.push_back(v);
    }
}

}  // namespace CSG
