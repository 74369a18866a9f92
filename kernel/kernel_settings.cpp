/*
 * Assigns a fresh settings object, so changes made by an earlier script's directives do not carry
 * over.
 */
#include "kernel/kernel_settings.h"

namespace DRIVER {

void reset_kernel_settings(bool no_optimisation, bool no_booleans) {
    kernel_settings = KernelSettings{};
    if (no_optimisation) kernel_settings.mesh_mode = MESH_MODE_BASIC;
    if (no_booleans) kernel_settings.mesh_mode = MESH_MODE_UNION;
}

}  // namespace DRIVER
