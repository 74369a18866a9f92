#pragma once
// Fixed console texts of the built-in constructors: the failure lines of the
// two dispatchers and the signature and cardinality texts that the cases
// give to the reports. The texts are the system's own, byte for byte.

#include <string_view>

namespace CTOR_TEXT {

// Failure line of the parametric dispatch: prefix + display name + suffix.
inline constexpr std::string_view parametric_failure_prefix = "FAILED TO INSTANTIATE PARAMETRIC-PRIMITIVE ";
inline constexpr std::string_view parametric_failure_suffix = " -> NULL-RETURN";

// Failure line of the zero-argument dispatch: prefix + display name + suffix.
inline constexpr std::string_view zero_argument_failure_prefix = "ISSUE INVOKING ZERO-ARGUMENT BUILT-IN-FUNCTION : ";
inline constexpr std::string_view zero_argument_failure_suffix = " -> RETURNING NULL";

// Signature texts of the glyph and text constructors (one argument each).
namespace TEXT {
inline constexpr std::string_view character_form = "1 CHR";
inline constexpr std::string_view text_form = "1 STR";
}  // namespace TEXT

// Signature texts (forms report) and cardinality texts (cardinality report)
// of the plain solids, one group per case, in the case's order.
namespace PLAIN {
inline constexpr std::string_view fixed_solid_form = "1 DBL";

inline constexpr std::string_view cube_box_form = "1|3|6 DBLs";
inline constexpr std::string_view cube_box_counts = "1|3|6";

inline constexpr std::string_view cone_counts = "1|2|3";
inline constexpr std::string_view cone_forms[] = {"1 INT", "2 DBLs", "2 DBLs + 1 INT"};

inline constexpr std::string_view cylicone_counts = "2|3|4";
inline constexpr std::string_view cylicone_forms[] = {"2 DBLs", "2 DBLs + 1 INT", "3 DBLs + 1 INT"};

inline constexpr std::string_view sphere_counts = "1|2|3";
inline constexpr std::string_view sphere_forms[] = {"1 DBL", "2 INTs", "1 DBL + 2 INTs"};

inline constexpr std::string_view ellipsoid_counts = "3|5";
inline constexpr std::string_view ellipsoid_forms[] = {"3 DBLs", "3 DBLs + 2 INTs"};

inline constexpr std::string_view capsule_counts = "2|4|7|9";
inline constexpr std::string_view capsule_forms[] = {"2 DBLs", "2 DBLs + 2 INTs", "7 DBLs", "7 DBLs + 2 INTs"};

// "1 INTs" is the system's own spelling of this form.
inline constexpr std::string_view torus_counts = "2|4";
inline constexpr std::string_view torus_forms[] = {"2 DBLs", "2 DBLs + 1 INTs"};

inline constexpr std::string_view taper_top_box_form = "9 DBLs";
inline constexpr std::string_view round_top_box_form = "9 DBLs + 1 INT";

inline constexpr std::string_view subdivided_cube_counts = "1|2|3|4|6|9";
inline constexpr std::string_view subdivided_cube_forms[] = {"1 INT",          "1 DBL + 1 INT",   "3 INTs",
                                                             "3 DBLs + 1 INT", "3 DBLs + 3 INTs", "6 DBLs + 3 INTs"};
}  // namespace PLAIN

// Signature and cardinality texts of the extrusions.
namespace EXTRUDE {
inline constexpr std::string_view free_counts = "10|13";
inline constexpr std::string_view free_forms[] = {"1 SHP + 9 DBLs", "1 SHP + 12 DBLs"};

inline constexpr std::string_view axis_counts = "1|2|3";
inline constexpr std::string_view axis_forms[] = {"1 SHP", "1 SHP + 1 DBL", "1 SHP + 2 DBLs"};
}  // namespace EXTRUDE

// Signature and cardinality texts of the 2-D shapes: the outlines from a few
// numbers, then the outlines and paths from a point list (values, an array
// or a shape of the right closure).
namespace SHAPE {
inline constexpr std::string_view box_counts = "1|2|4";
inline constexpr std::string_view box_forms[] = {"1|2|4 DBLs"};

inline constexpr std::string_view bevelled_box_counts = "1|2|3|5|6|8";
inline constexpr std::string_view bevelled_box_forms[] = {"1|2|3|5|6|8 DBLs"};

inline constexpr std::string_view rounded_box_counts = "2|3|4|6|10|12";
inline constexpr std::string_view rounded_box_forms[] = {"1 DBL + 1 INT",  "2 DBLs + 1 INT",  "3 DBLs + 1 INT",
                                                         "5 DBLs + 1 INT", "6 DBLs + 4 INTs", "8 DBLs + 4 INTs"};

inline constexpr std::string_view circle_counts = "1|2|4";
inline constexpr std::string_view circle_forms[] = {"1 DBL", "1 DBL + 1 INT", "3 DBLs + 1 INT"};

inline constexpr std::string_view oval_counts = "2|3|5";
inline constexpr std::string_view oval_forms[] = {"2 DBLs", "2 DBLs + 1 INT", "4 DBLs + 1 INT"};

// ARC, O-ARC and PIE.
inline constexpr std::string_view arc_counts = "3|4|6";
inline constexpr std::string_view arc_forms[] = {"1 INT + 2 DBLs", "1 DBL + 1 INT + 2 DBLs", "3 DBLs + 1 INT + 2 DBLs"};

// ARCH and O-ARCH.
inline constexpr std::string_view arch_counts = "2|3|4";
inline constexpr std::string_view arch_forms[] = {"2 DBLs", "2 DBLs + 1 INT", "3 DBLs + 1 INT"};

inline constexpr std::string_view capsule_counts = "2|3|6";
inline constexpr std::string_view capsule_forms[] = {"2 DBLs", "2 DBLs + 1 INT", "5 DBLs + 1 INT"};

inline constexpr std::string_view triangle_counts = "1|6";
inline constexpr std::string_view triangle_forms[] = {"1|6 DBLs"};

inline constexpr std::string_view quadrilateral_counts = "8";
inline constexpr std::string_view quadrilateral_forms[] = {"8 DBLs"};

inline constexpr std::string_view parallelogram_counts = "6";
inline constexpr std::string_view parallelogram_forms[] = {"6 DBLs"};

inline constexpr std::string_view star_forms[] = {"1 INT + 2 DBLs"};
inline constexpr std::string_view arrow_forms[] = {"7 DBLs"};

inline constexpr std::string_view square_counts = "1|2|4";
inline constexpr std::string_view square_forms[] = {"1|2|4 DBLs"};

// PENTAGON to DECAGON.
inline constexpr std::string_view regular_forms[] = {"1 DBL"};

// "2 DBL + 1 INT" is the system's own spelling of this form.
inline constexpr std::string_view reg_counts = "1|2|3";
inline constexpr std::string_view reg_forms[] = {"1 INT", "1 DBL + 1 INT", "2 DBL + 1 INT"};

inline constexpr std::string_view line_forms[] = {"4 DBLs"};

// Point-list keywords: the values form, the array form, the shape form.
using PointListForms = std::string_view[3];
inline constexpr PointListForms polygon_forms = {"6+ DBLs", "1 ARY", "1 SHP"};
inline constexpr PointListForms bevelled_polygon_forms = {"7+ DBLs", "1 DBL + 1 ARY", "1 DBL + 1 SHP"};
inline constexpr PointListForms rounded_polygon_forms = {"1 DBL + 1 INT + 6+ DBLs", "1 DBL + 1 INT + 1 ARY",
                                                         "1 DBL + 1 INT + 1 SHP"};
// CURVE-2D, BEZIER-2D, O-CURVE-2D, O-BEZIER-2D.
inline constexpr PointListForms curve_forms = {"1 INT + 6+ DBLs", "1 INT + 1 ARY", "1 INT + 1 SHP"};
inline constexpr PointListForms rail_forms = {"2 DBLs + 6+ DBLs", "2 DBLs + 1 ARY", "2 DBLs + 1 SHP"};
// B-RAIL-2D and O-B-RAIL-2D.
inline constexpr PointListForms bevelled_rail_forms = {"3 DBLs + 6+ DBLs", "3 DBLs + 1 ARY", "3 DBLs + 1 SHP"};
// R-RAIL-2D and O-R-RAIL-2D.
inline constexpr PointListForms rounded_rail_forms = {"3 DBLs + 1 INT + 6+ DBLs", "3 DBLs + 1 INT + 1 ARY",
                                                      "3 DBLs + 1 INT + 1 SHP"};
inline constexpr PointListForms path_forms = {"4+ DBLs", "1 ARY", "1 SHP"};
inline constexpr PointListForms bevelled_path_forms = {"5+ DBLs", "1 DBL + 1 ARY", "1 DBL + 1 SHP"};
inline constexpr PointListForms rounded_path_forms = {"1 DBL + 1 INT + 4+ DBLs", "1 DBL + 1 INT + 1 ARY",
                                                      "1 DBL + 1 INT + 1 SHP"};
inline constexpr PointListForms open_rail_forms = {"2 DBLs + 4+ DBLs", "2 DBLs + 1 ARY", "2 DBLs + 1 SHP"};
}  // namespace SHAPE

// Signature and cardinality texts of the toroid, the revolutions and the
// planar rails, and the two trace lines of a rail given by a point array.
namespace SWEEP {
// TOROID, REVOLUTION and P-REVOLUTION.
inline constexpr std::string_view turn_counts = "1|2";
inline constexpr std::string_view turn_forms[] = {"1 SHP", "1 SHP + 1 INT"};

inline constexpr std::string_view rail_forms[] = {"2 SHPs", "1 SHP + 2 INTs + 1 ARY"};

inline constexpr std::string_view rail_invoking = "INVOKING : RAIL-XY|XZ|YZ-QUATERNARY-OPERAND-OVERLOAD";
inline constexpr std::string_view open_rail_invoking = "INVOKING : O-RAIL-XY|XZ|YZ-QUATERNARY-OPERAND-OVERLOAD";
inline constexpr std::string_view rail_invoked = "RAIL-XY|XZ|YZ-INVOKED!";
inline constexpr std::string_view open_rail_invoked = "O-RAIL-XY|XZ|YZ-INVOKED!";
}  // namespace SWEEP

// Signature and cardinality texts of the bevelled and rounded solids.
namespace BEVELLED {
inline constexpr std::string_view bevelled_cube_form = "1|2|4|7 DBLs";
inline constexpr std::string_view bevelled_cube_counts = "1|2|4|7";

inline constexpr std::string_view bevelled_cone_counts = "1|2|3|4";
inline constexpr std::string_view bevelled_cone_forms[] = {"1 DBL", "1 INT + 1 DBL", "3 DBLs",
                                                           "2 DBLs + 1 INT + 1 DBL"};

inline constexpr std::string_view bevelled_cylicone_counts = "1|3|4|5";
inline constexpr std::string_view bevelled_cylicone_forms[] = {"1 DBL", "3 DBLs", "2 DBLs + 1 INT + 1 DBL",
                                                               "3 DBLs + 1 INT + 1 DBL"};

inline constexpr std::string_view bevelled_polyhedron_form = "1|2 DBLs";
inline constexpr std::string_view bevelled_polyhedron_counts = "1|2";

inline constexpr std::string_view rounded_cube_counts = "1|2|3|5|8";
inline constexpr std::string_view rounded_cube_forms[] = {"1 DBL", "1 DBL + 1 INT", "2 DBLs + 1 INT", "4 DBLs + 1 INT",
                                                          "7 DBLs + 1 INT"};

inline constexpr std::string_view rounded_cone_counts = "1|2|3|4|5";
inline constexpr std::string_view rounded_cone_forms[] = {"1 INT", "1 DBL + 1 INT", "1 INT + 1 DBL + 1 INT",
                                                          "3 DBLs + 1 INT", "2 DBLs + 1 INT + 1 DBL + 1 INT"};

inline constexpr std::string_view rounded_cylicone_forms[] = {
    "1 INT", "1 DBL + 1 INT", "3 DBLs + 1 INT", "2 DBLs + 1 INT + 1 DBL + 1 INT", "3 DBLs + 1 INT + 1 DBL + 1 INT"};

inline constexpr std::string_view rounded_polyhedron_counts = "1|2|3";
inline constexpr std::string_view rounded_polyhedron_forms[] = {"1 DBL", "1 DBL + 1 INT", "2 DBLs + 1 INT"};
}  // namespace BEVELLED

}  // namespace CTOR_TEXT
