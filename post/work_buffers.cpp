/*
 * Returns the work buffers to start-up size, delegating to their own resets except for the
 * distinct-count table, which is rebuilt here.
 */
#include "post/work_buffers.h"

#include <cstdint>
#include <vector>

#include "post/optimise_planar_set.h"
#include "post/split_by_tag.h"
#include "post/weld_grid.h"
#include "vocabulary/globals.h"

namespace POST {

void reset_work_buffers() {
    restore_planar_work_lists();
    reset_split_scratch();
    if (distinct_count_capacity != distinct_count_initial_capacity) {
        distinct_count_capacity = distinct_count_initial_capacity;
        // Swapping with a fresh vector releases the grown storage; assign or resize would keep it.
        std::vector<std::int32_t>(static_cast<std::size_t>(distinct_count_initial_capacity), 0)
            .swap(distinct_count_table);
    }
    clear_weld_grid();
}

}  // namespace POST
