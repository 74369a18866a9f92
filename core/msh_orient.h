#pragma once
// The kernel's rotation signs, read by the rotations, twists, instancing and
// orientation of meshes: +1 or -1 per axis. The driver resets them to
// x -1, y -1, z +1 before every script and element; the RXYZ directive sets
// them. They are fields of the kernel settings record.

#include <cstdint>

#include "core/kernel_settings.h"
