// Kernel settings that the boolean engine reads (fields of the record in
// core/kernel_settings.h). The kernel driver resets them for every script;
// the MEMORY and ACCELERATE directives change them, and the batch booleans of
// the member operations set keep_polygon_planes.
#pragma once

#include <cstdint>

// memory_limit_mb, accelerate_operand_swap and accelerate_chain_build.
#include "core/kernel_settings.h"

// While set, result meshes carry each polygon's plane (five values) in N and
// the next conversion into a store takes the planes from there.
extern std::uint8_t keep_polygon_planes;
