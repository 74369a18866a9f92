#pragma once
// Fixed console texts of the solid generators' shared polygon routines: bare
// lines on standard output, the system's own, byte for byte.

#include <string_view>

namespace PRIM_TEXT {

// A clipped triangle with two or more outline points on its edges.
inline constexpr std::string_view ear_clipping_multiple_case =
    "TODO: GEOM::internal_2D::_manually_resolve_ear_clipping_tesselation_t_junctions(...) : "
    "MULTIPLE-CASE-HANDLING IS UNIMPLEMENTED!";

}  // namespace PRIM_TEXT
