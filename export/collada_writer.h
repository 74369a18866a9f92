// COLLADA 1.4.1 document: an asset header, one geometry for the whole mesh or
// one per part, and a visual scene instancing every geometry.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "export/write_result.h"

namespace EXPORT {

// The text of one source element (indent 4) covering values[first] ..
// values[first + count - 1]: its float array and an accessor of count / stride
// items with one float param per name. The id and name are written as given
// (the caller escapes them). No failure; a range beyond the values is cut at
// their end.
std::string write_collada_source(const std::string& id, const std::string& name, std::int32_t first, std::int32_t count,
                                 const std::vector<double>& values, std::int32_t stride,
                                 const std::vector<std::string>& parameter_names);

// Writes the triangles with optional per-vertex normals and colours (a table
// of distinct colours plus one colour number per vertex) as one geometry named
// after the file's stem, or one geometry per part. Names are escaped for XML.
// Returns whether the file was written; a file that cannot be opened gives the
// system's error text and prints nothing; inconsistent arrays or part lists
// print an error line and write no file.
WriteResult write_dae(const std::string& path, const std::vector<std::string>& part_names,
                      const std::vector<std::int32_t>& part_vertex_counts,
                      const std::vector<std::int32_t>& part_triangle_counts, const std::vector<double>& positions,
                      const std::vector<std::int32_t>& triangles, const std::vector<double>& normals,
                      const std::vector<double>& distinct_colours, const std::vector<std::int32_t>& colour_numbers);

}  // namespace EXPORT
