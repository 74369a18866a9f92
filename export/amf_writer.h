// AMF 1.1 document: one object of one mesh with one volume, optionally with
// per-vertex colours.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "export/write_result.h"

namespace EXPORT {

// One line per vertex (coordinates, and a color element when colours are
// given: four values per vertex) and one line per triangle. Returns whether
// the file was written; a file that cannot be opened gives the system's error
// text and prints nothing; inconsistent arrays print an error line and write
// no file.
WriteResult write_amf(const std::string& path, const std::vector<double>& positions,
                      const std::vector<std::int32_t>& triangles, const std::vector<double>& colours);

}  // namespace EXPORT
