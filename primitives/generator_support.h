#pragma once
// Helpers shared by the solid generators (internal to primitives/).

#include <cstdint>
#include <vector>

#include "core/msh.h"

namespace PRIM::detail {

// The mathematical constants of the generators, the values the start-up
// tables hold; kept here as compile-time constants so that the generators
// depend on the mesh record alone.
inline constexpr double pi = 3.141592653589793;
inline constexpr double two_pi = 6.283185307179586;
inline constexpr double degrees_to_radians = pi / 180.0;
inline constexpr double golden_ratio = 1.618033988749895;

// Lengths, radii and sizes below this are too small (exactly 1e-11 passes).
inline constexpr double size_threshold = 1e-11;

// out becomes the empty MSH (fresh serial number).
void make_empty(MSH& out);

// out becomes MSH::init(coordinates, faces, topology 0, dimension 3).
void make_counted_mesh(MSH& out, std::vector<double> coordinates, std::vector<std::int32_t> faces);

// Counted face list 0, 1, ..., n-1 as group numbers.
std::vector<std::int32_t> sequential_groups(std::int32_t count);

}  // namespace PRIM::detail
