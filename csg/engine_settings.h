// Kernel settings that the boolean engine reads. The kernel driver resets
// them for every script; the MEMORY and ACCELERATE directives change them,
// and the batch booleans of the member operations set keep_polygon_planes.
#pragma once

#include <cstdint>

// Node-memory limit of the boolean engine in megabytes (default 64).
extern std::int32_t memory_limit_mb;
// Union and intersection put the operand with fewer coordinates first.
extern std::uint8_t accelerate_operand_swap;
// Trees of convex operands hold only the clipped candidates.
extern std::uint8_t accelerate_chain_build;
// While set, result meshes carry each polygon's plane (five values) in N and
// the next conversion into a store takes the planes from there.
extern std::uint8_t keep_polygon_planes;
