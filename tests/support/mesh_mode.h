// The mesh mode set for one test (or one scope of it) and the previous one
// restored afterwards, for tests of what the mode decides.
#pragma once

#include <cstdint>

#include "core/kernel_settings.h"

namespace TESTSUPPORT {

class MeshMode {
public:
    explicit MeshMode(std::int32_t mode) : saved_(kernel_settings.mesh_mode) { kernel_settings.mesh_mode = mode; }
    ~MeshMode() { kernel_settings.mesh_mode = saved_; }
    MeshMode(const MeshMode&) = delete;
    MeshMode& operator=(const MeshMode&) = delete;

private:
    std::int32_t saved_;
};

}  // namespace TESTSUPPORT
