/*
 * Holds the stage table, which counts as complete only when all eight pointers are set, and hands
 * the interpreter its two prefix callbacks.
 */
#include "interop/kernel_stages.h"

#include "interop/ccpp.h"
#include "interpreter/entry_points.h"

namespace INTEROP {

constinit KernelStages stages;

bool KernelStages::complete() const {
    return reset_kernel_settings != nullptr && apply_kernel_directives != nullptr && assemble_mesh != nullptr &&
           make_mesh_pair != nullptr && finalise_mesh_pair != nullptr && apply_post_directives != nullptr &&
           run_post_operation != nullptr && apply_unit_directive != nullptr;
}

namespace {

// Null means inactive; an active record with empty source still gives a pointer, which refers into
// the record itself.
const std::string* active_source(const CCPP& record) { return record.active != 0 ? &record.source : nullptr; }

}  // namespace

void connect_interpreter() {
    ENTRY::calls.prefix_source = active_source;
    ENTRY::calls.restore_prefix = CCPP::restore;
}

}  // namespace INTEROP
