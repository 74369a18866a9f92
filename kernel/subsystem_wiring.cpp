/*
 * Fills the function slots through which other layers reach the kernel: first the two interpreter
 * connections, then the stage table, last the boolean engine's check.
 */
#include "kernel/subsystem_wiring.h"

#include "builtins/utilities/interpreter_calls.h"
#include "csg/gap_fill.h"
#include "interop/kernel_stages.h"
#include "kernel/assembly_stages.h"
#include "kernel/batch_loop.h"
#include "kernel/kernel_directives.h"
#include "kernel/kernel_settings.h"
#include "kernel/post_directives.h"
#include "kernel/post_operation.h"
#include "kernel/unit_directive.h"
#include "kernel/written_mesh_check.h"

namespace DRIVER {

void connect_subsystems() {
    BUILTINS::connect_interpreter();
    INTEROP::connect_interpreter();
    // Must stay a reference: assignments to a copy would be lost on return, and the shared table
    // would not receive the kernel's functions.
    INTEROP::KernelStages& stages = INTEROP::stages;
    stages.reset_kernel_settings = reset_kernel_settings;
    stages.apply_kernel_directives = apply_kernel_directives;
    stages.assemble_mesh = assemble_mesh;
    stages.make_mesh_pair = make_mesh_pair;
    stages.finalise_mesh_pair = finalise_mesh_pair;
    stages.apply_post_directives = apply_post_directives;
    stages.run_post_operation = run_post_operation;
    stages.apply_unit_directive = apply_unit_directive;
    CSG::set_written_mesh_check(stays_closed_when_written);
}

}  // namespace DRIVER
