// Compact encoding of a chunk's triangle list for the viewer page: triangles
// sharing a centre vertex are written as fans (an open fan: centre and a chain
// of rim vertices; a closed fan: centre and a ring), the rest as single
// triangles after all fans. The page decoder DTFUI16A rebuilds every triangle
// once with its winding (corners possibly rotated, order changed).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace EXPORT {

// n: the chunk's vertex count; triangles: three indices (0 to n - 1) each;
// transparent: one flag per vertex, or empty for none. Triangles touching a
// transparent vertex, degenerate triangles and triangles sharing a directed
// edge with another never enter a fan. Returns the DTFUI16A call text and sets
// the DTFUI16A flag, and K902UI16A for n <= 8100 (two-digit payload; above,
// base64 of 16-bit values).
std::string encode_webgl_faces(std::int32_t n, const std::vector<std::int32_t>& triangles,
                               const std::vector<std::uint8_t>& transparent);

}  // namespace EXPORT
