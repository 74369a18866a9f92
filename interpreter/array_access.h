// Indexed access «name[i][j]» and indexed assignment «name[i][j] = value» on
// arrays (elements, rows as views sharing the block), texts (one character),
// maps (entry by key) and meshes (face subset by identifier).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/dts.h"
#include "core/entity.h"

namespace CORE {

Entity* access_indexed(DTS* frame, const std::string& text);
bool assign_indexed(DTS* frame, const std::string& target, Entity* value);

// Block position of the element of a typesafe array (or view) addressed by
// the indices: offset plus the running-stride flat index.
std::int64_t typesafe_position(const ARY& array, const std::vector<std::int32_t>& indices);

}  // namespace CORE
