// The kernel settings that scripts change through their directives: the mesh
// mode here, the boolean engine's memory limit and acceleration switches
// (csg/engine_settings.h) and the rotation signs (core/msh_orient.h). The
// driver restores the defaults before every script and element.
#pragma once

#include <cstdint>

// How a result becomes its polygon and triangle meshes (read by the
// optimisation stage, the boolean operators and the #POST stage).
inline constexpr std::int32_t MESH_MODE_UNION = 0;
inline constexpr std::int32_t MESH_MODE_BASIC = 1;
inline constexpr std::int32_t MESH_MODE_OPTIMAL = 2;

extern std::int32_t mesh_mode;

namespace DRIVER {

// Defaults: mode OPTIMAL, 64 MB, acceleration off, rotation signs x -1,
// y -1, z +1; then no_optimisation selects BASIC and no_booleans UNION
// (applied last, so it wins).
void reset_kernel_settings(bool no_optimisation, bool no_booleans);

}  // namespace DRIVER
