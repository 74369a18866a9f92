// Placeholder for a record that the type-size listing names and that is not
// yet part of the build: the precomputed-prefix record. Replace it by the
// interop header's type when that subsystem lands (see type_size_listing.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace DRIVER::PENDING {

struct CCPP {
    std::uint8_t computed = 0;
    std::uint8_t empty = 1;
    std::string source;
    std::int32_t mesh_mode = -1;
    std::int32_t result_index = -1;
};

}  // namespace DRIVER::PENDING
