// The settings that the driver gives every script and element, and that
// scripts change through their directives: the mesh mode, the boolean engine's
// memory limit and acceleration switches, and the rotation signs. One record,
// owned here at the bottom so that every library reads the same values; the
// driver (kernel/) resets it before every script and element, and nothing
// else writes it apart from the directives.
#pragma once

#include <cstdint>

// How a result becomes its polygon and triangle meshes (read by the
// optimisation stage, the boolean operators and the #POST stage).
inline constexpr std::int32_t MESH_MODE_UNION = 0;
inline constexpr std::int32_t MESH_MODE_BASIC = 1;
inline constexpr std::int32_t MESH_MODE_OPTIMAL = 2;

struct KernelSettings {
    std::int32_t mesh_mode = MESH_MODE_OPTIMAL;
    // Node-memory limit of the boolean engine in megabytes.
    std::int32_t memory_limit_mb = 64;
    // Union and intersection put the operand with fewer coordinates first.
    std::uint8_t accelerate_operand_swap = 0;
    // Trees of convex operands hold only the clipped candidates.
    std::uint8_t accelerate_chain_build = 0;
    // +1 or -1 per axis, read by the rotations, twists, instancing and the
    // orientation of meshes.
    std::int32_t rotation_sign_x = -1;
    std::int32_t rotation_sign_y = -1;
    std::int32_t rotation_sign_z = +1;
};

extern KernelSettings kernel_settings;
