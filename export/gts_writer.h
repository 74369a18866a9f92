// GTS surface file: vertices, edges, and triangles given by their three edges.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "export/write_result.h"

namespace EXPORT {

// Counts line (vertices, edges, triangles), one line per vertex, one per edge
// (its vertex numbers plus 1) and one per triangle (a, b, c): the numbers plus
// 1 of its edges (c, a), (b, c) and (a, b), looked up undirected in the edge
// list (a later duplicate edge replaces the earlier). Returns whether the file
// was written; a file that cannot be opened gives the system's error text and
// prints nothing; inconsistent arrays, or a triangle edge missing from the
// edge list, print an error line and write no file.
WriteResult write_gts(const std::string& path, const std::vector<double>& positions,
                      const std::vector<std::int32_t>& triangles, const std::vector<std::int32_t>& edges);

}  // namespace EXPORT
