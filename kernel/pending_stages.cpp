/*
 * Reports features that cannot run yet, gives writers a result that callers can tell from a real
 * write failure, and puts the planar-set buffers back to their start-up state after an
 * optimisation.
 */
#include "kernel/pending_stages.h"

#include "core/util.h"
#include "kernel/assembly_stages.h"
#include "kernel/console_texts.h"
#include "post/optimise_planar_set.h"
#include "post/split_by_tag.h"
#include "post/weld_grid.h"
#include "vocabulary/globals.h"

namespace DRIVER {

void report_unimplemented(const std::string& name) {
    print_line(UTIL::concat(TEXT::unimplemented_feature, name));
}

EXPORT::WriteResult unimplemented_writer(const std::string& name, const std::string& path) {
    const std::string what = UTIL::concat(name, " '", path, "'");
    report_unimplemented(what);
    EXPORT::WriteResult result;
    // The error has to begin with this text, because is_unimplemented recognises the result by it.
    result.error = UTIL::concat(TEXT::unimplemented_feature, what);
    return result;
}

bool is_unimplemented(const EXPORT::WriteResult& result) {
    return !result.written && result.error.starts_with(TEXT::unimplemented_feature);
}

void restore_planar_set_work_buffers() {
    POST::restore_planar_work_lists();
    POST::reset_split_scratch();
    if (distinct_count_capacity != distinct_count_initial_capacity) {
        distinct_count_capacity = distinct_count_initial_capacity;
        // Swapping with a new vector releases the grown storage, which assigning zeros would keep.
        std::vector<std::int32_t>(static_cast<std::size_t>(distinct_count_initial_capacity), 0)
            .swap(distinct_count_table);
    }
    POST::clear_weld_grid();
}

}  // namespace DRIVER

namespace POST {

}  // namespace POST
