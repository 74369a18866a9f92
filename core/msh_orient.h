#pragma once
// The kernel's rotation signs, read by the rotations, twists, instancing and
// orientation of meshes: +1 or -1 per axis. The driver resets them to
// x -1, y -1, z +1 before every script and element; the RXYZ directive sets
// them. Defined beside MSH::orient_to_direction (core/msh_orient.cpp) so that
// every library that turns meshes can read them.

#include <cstdint>

extern std::int32_t rotation_sign_x;
extern std::int32_t rotation_sign_y;
extern std::int32_t rotation_sign_z;
