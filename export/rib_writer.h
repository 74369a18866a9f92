// RenderMan RIB fragment: the comment header and one attribute block holding
// the whole mesh as one polygon primitive.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "export/write_result.h"

namespace EXPORT {

// PointsPolygons for a fixed face size T, PointsGeneralPolygons for
// count-prefixed faces (T = 0), with "P", and when given "N", "Cs" (r g b)
// and "Os" (alpha three times) per vertex. A mesh without faces gets an empty
// attribute block. Part names are accepted and not used. Returns whether the
// file was written; a file that cannot be opened gives the system's error
// text and prints nothing; inconsistent arrays print an error line and write
// no file.
WriteResult write_rib(const std::string& path, const std::vector<std::string>& part_names,
                      const std::vector<double>& positions, const std::vector<std::int32_t>& faces, std::int32_t T,
                      std::int32_t D, const std::vector<double>& normals, const std::vector<double>& colours);

}  // namespace EXPORT
