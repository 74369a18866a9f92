// USD stage in its text form: Xform and Mesh prims of the whole mesh, of each
// part, or of each part and colour, bound to UsdPreviewSurface materials.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "export/write_result.h"

namespace EXPORT {

// The text of one Material prim (indent 1) with a UsdPreviewSurface shader of
// diffuse colour (r, g, b) and opacity a; its surface output is connected
// through `material_path` (without the leading "/").
std::string write_usd_material(const std::string& material_name, const std::string& material_path, double r, double g,
                               double b, double a);

// One grey material for the whole mesh (one Mesh prim, or one per part with
// part names); with colours and `out_of_order`, every part (or the whole mesh)
// split into one Mesh prim per colour of its faces' first vertices, each with
// a material of that colour. Normals are written one per point. Prim names are
// the model and part names made into identifiers. Returns whether the file was
// written; a file that cannot be opened gives the system's error text and
// prints nothing; inconsistent arrays or part lists print an error line and
// write no file.
WriteResult write_usda(const std::string& path, const std::string& name, const std::vector<std::string>& part_names,
                       const std::vector<std::int32_t>& part_vertex_counts,
                       const std::vector<std::int32_t>& part_face_counts, const std::vector<double>& positions,
                       const std::vector<std::int32_t>& faces, std::int32_t T, std::int32_t D,
                       const std::vector<double>& normals, const std::vector<double>& colours, bool out_of_order);

}  // namespace EXPORT
