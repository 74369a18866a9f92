// The binary result files of an element assembly: the element result file
// the parallel driver reads back, and the compact, renderer-ready file of a
// plugin host. Little-endian, packed, counts first, then the arrays.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/msh.h"

namespace INTEROP {

// Size of an entry's header (36 int32 words); an absent entry is this many zeros.
inline constexpr std::size_t RESULT_HEADER_BYTES = 144;

// Writes `count` entries (polygon mesh i, triangle mesh i, mode i, profile
// text i). An element is present when both meshes have coordinates; nothing
// is written (the file is not touched) when none is. An empty `modes` gives
// every entry the mode -1.
void write_element_results(std::int32_t count, const std::vector<MSH>& polygons, const std::vector<MSH>& triangles,
                           const std::string& path, const std::vector<std::int32_t>& modes,
                           const std::vector<std::string>& texts);

// Writes the elements whose meshes both have coordinates and fewer than
// 65536 vertices: float coordinates, 16-bit triangles, float colours and
// normals, double bounds. Nothing is written when no element has meshes.
void write_compact_element_results(std::int32_t count, const std::vector<MSH>& polygons,
                                   const std::vector<MSH>& triangles, const std::string& path);

}  // namespace INTEROP
