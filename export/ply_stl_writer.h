// PLY (text or binary) and STL (text or binary) writers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "export/write_result.h"

namespace EXPORT {

// PLY: header (format, the comment lines, vertex and face elements), then the
// vertices (x y z, nx ny nz when normals are given, colour bytes when colours
// are given) and the faces as int32 lists. Binary numbers are in the host's
// byte order, which the format line names. Returns whether the file was
// written; a file that cannot be opened gives the system's error text and
// prints nothing; inconsistent arrays print an error line and write no file.
WriteResult write_ply(const std::string& path, const std::vector<double>& positions,
                      const std::vector<std::int32_t>& faces, std::int32_t T, std::int32_t D,
                      const std::vector<double>& normals, const std::vector<double>& colours, bool binary);

// STL of the whole triples of `triangles`: binary (80 zero bytes, uint32
// count, 50-byte little-endian records) or text ("solid object" ... "endsolid
// object" with the comment lines). Facet normals are the unit cross products
// (0, 0, 0 for a degenerate triangle). Results as write_ply; a vertex number
// outside the positions or more triangles than a uint32 counts refuse the file.
WriteResult write_stl(const std::string& path, const std::vector<double>& positions,
                      const std::vector<std::int32_t>& triangles, bool binary);

}  // namespace EXPORT
