#pragma once
// Fixed console texts of the 2-D generators and the sweeps: bare lines on
// standard output, the system's own, byte for byte.

#include <string_view>

namespace SHAPE_TEXT {

// A smooth curve whose control polygon has no length.
inline constexpr std::string_view curve_failure =
    "!!! CRITICAL-INTERNAL-ERROR-IN-CURVE-SHAPE-GENERATION !!! -> RETURNING NULL";

// Sweep variants for profiles or rails with contours.
inline constexpr std::string_view complex_rail =
    "TODO : GC::internal_GC::ConstrainedComplexRail(...) FUNCTION IS UNIMPLEMENTED!";
inline constexpr std::string_view complex_parallax_rail =
    "TODO : GC::internal_GC::ConstrainedParallaxComplexRail(...) FUNCTION IS UNIMPLEMENTED!";
inline constexpr std::string_view complex_revolution =
    "TODO : GC::internal_GC::ComplexRevolution(...) FUNCTION IS UNIMPLEMENTED!";
inline constexpr std::string_view complex_extrusion =
    "TODO : GC::internal_GC::ComplexExtrusion(...) FUNCTION IS UNIMPLEMENTED!";
inline constexpr std::string_view complex_toroid =
    "TODO : GC::internal_GC::ComplexToroid(...) FUNCTION IS UNIMPLEMENTED!";

// A character without an outline in the built-in font; followed by the
// character itself and "'".
inline constexpr std::string_view unimplemented_character = "SYMBOLIC-CHARACTER-GENERATOR UNIMPLEMENTED : '";

// Trace of the sweep along a rail of 3-D points; followed by the rail's dimension.
inline constexpr std::string_view parallax_rail_trace = "GC::internal_GC::ConstrainedParallaxSimplexRail(...) : R";

// Roof polygons of a non-convex skeleton roof left out; followed by their count.
inline constexpr std::string_view roof_drop_count = "*** DROP-COUNT: ";

}  // namespace SHAPE_TEXT
