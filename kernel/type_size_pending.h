// Placeholders for two records that the type-size listing names and that
// are not yet part of the build: the control-statement record and the
// precomputed-prefix record. Replace each by the real header's type when
// that subsystem lands (see type_size_listing.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace DRIVER::PENDING {

struct Conditional {
    std::uint32_t code = 0;
    std::string condition;
    std::vector<std::string> bodies;
};

struct CCPP {
    std::uint8_t computed = 0;
    std::uint8_t empty = 1;
    std::string source;
    std::int32_t mesh_mode = -1;
    std::int32_t result_index = -1;
};

}  // namespace DRIVER::PENDING
