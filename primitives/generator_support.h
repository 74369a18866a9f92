#pragma once
// Helpers shared by the solid generators (internal to primitives/).

#include <cstdint>
#include <vector>

#include "core/msh.h"
#include "vocabulary/globals.h"

namespace PRIM::detail {

// The system's mathematical constants.
using ::degrees_to_radians;
using ::golden_ratio;
using ::pi;
using ::two_pi;

// Lengths, radii and sizes below this are too small (exactly 1e-11 passes).
inline constexpr double size_threshold = 1e-11;

// out becomes the empty MSH (fresh serial number).
void make_empty(MSH& out);

// out becomes MSH::init(coordinates, faces, topology 0, dimension 3).
void make_counted_mesh(MSH& out, std::vector<double> coordinates, std::vector<std::int32_t> faces);

// Counted face list 0, 1, ..., n-1 as group numbers.
std::vector<std::int32_t> sequential_groups(std::int32_t count);

}  // namespace PRIM::detail
