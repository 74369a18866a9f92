// The system's own JSON mesh file: name, topology, dimension and the vertex,
// normal, colour and face arrays, one vertex or face to a line; with part
// names one element object per part.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "export/write_result.h"

namespace EXPORT {

// Faces are written as "triangles" for T = 3 and as "polygons" ("[ a,b,c ]"
// lines) for T = 0 and 4; other T values write no face array. With part names
// every element indexes its own vertices from 0. Names are written as JSON
// strings (escaped where needed). Returns whether the file was written; a
// file that cannot be opened gives the system's error text and prints nothing;
// inconsistent arrays or part lists print an error line and write no file.
WriteResult write_json(const std::string& path, const std::vector<std::string>& part_names,
                       const std::vector<std::int32_t>& part_vertex_counts,
                       const std::vector<std::int32_t>& part_face_counts, const std::vector<double>& positions,
                       const std::vector<std::int32_t>& faces, std::int32_t T, std::int32_t D,
                       const std::vector<double>& normals, const std::vector<double>& colours);

}  // namespace EXPORT
