// The post-processing's work buffers, kept between runs for speed.
#pragma once

namespace POST {

// Restores the planar-set work buffers to their start-up state after an
// optimisation: the merging's work lists and edge map, the split scratch lists,
// the distinct-count table, and the weld grid's storage.
void reset_work_buffers();

}  // namespace POST
