// Wavefront OBJ and OFF text writers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "export/write_result.h"

namespace EXPORT {

// OBJ: comment header, "v" lines (with r g b a after x y z when colours are
// given), "vn" lines when normals are given, "f" lines (k//k corners with
// normals); with part names one "o name:part" group per part, taking the
// parts' face counts in order. Returns whether the file was written; a file
// that cannot be opened gives the system's error text and prints nothing;
// inconsistent arrays or part counts print an error line and write no file.
WriteResult write_obj(const std::string& path, const std::string& name, const std::vector<std::string>& part_names,
                      const std::vector<std::int32_t>& part_face_counts, const std::vector<double>& positions,
                      const std::vector<std::int32_t>& faces, std::int32_t T, std::int32_t D,
                      const std::vector<double>& normals, const std::vector<double>& colours);

// OFF (NOFF, COFF, CNOFF by normals and colours): keyword, comment header,
// counts line, vertex lines (colours as integer parts of value * 255), face
// lines with 0-based vertex numbers. Results as write_obj.
WriteResult write_off(const std::string& path, const std::vector<double>& positions,
                      const std::vector<std::int32_t>& faces, std::int32_t T, std::int32_t D,
                      const std::vector<double>& normals, const std::vector<double>& colours);

}  // namespace EXPORT
