#include "kernel/kernel_settings.h"

#include "core/msh_orient.h"
#include "csg/engine_settings.h"

std::int32_t mesh_mode = MESH_MODE_OPTIMAL;

namespace DRIVER {

void reset_kernel_settings(bool no_optimisation, bool no_booleans) {
    mesh_mode = MESH_MODE_OPTIMAL;
    memory_limit_mb = 64;
    accelerate_operand_swap = 0;
    accelerate_chain_build = 0;
    rotation_sign_x = -1;
    rotation_sign_y = -1;
    rotation_sign_z = 1;
    if (no_optimisation) mesh_mode = MESH_MODE_BASIC;
    if (no_booleans) mesh_mode = MESH_MODE_UNION;
}

}  // namespace DRIVER
