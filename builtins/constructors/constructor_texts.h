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
inline constexpr std::string_view subdivided_cube_forms[] = {"1 INT",           "1 DBL + 1 INT",   "3 INTs",
                                                             "3 DBLs + 1 INT",  "3 DBLs + 3 INTs", "6 DBLs + 3 INTs"};
}  // namespace PLAIN

// Signature and cardinality texts of the closed polygon and the extrusions.
namespace EXTRUDE {
inline constexpr std::string_view polygon_forms[] = {"6+ DBLs", "1 ARY", "1 SHP"};

inline constexpr std::string_view free_counts = "10|13";
inline constexpr std::string_view free_forms[] = {"1 SHP + 9 DBLs", "1 SHP + 12 DBLs"};

inline constexpr std::string_view axis_counts = "1|2|3";
inline constexpr std::string_view axis_forms[] = {"1 SHP", "1 SHP + 1 DBL", "1 SHP + 2 DBLs"};
}  // namespace EXTRUDE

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
inline constexpr std::string_view rounded_cube_forms[] = {"1 DBL", "1 DBL + 1 INT", "2 DBLs + 1 INT",
                                                          "4 DBLs + 1 INT", "7 DBLs + 1 INT"};

inline constexpr std::string_view rounded_cone_counts = "1|2|3|4|5";
inline constexpr std::string_view rounded_cone_forms[] = {"1 INT", "1 DBL + 1 INT", "1 INT + 1 DBL + 1 INT",
                                                          "3 DBLs + 1 INT", "2 DBLs + 1 INT + 1 DBL + 1 INT"};

inline constexpr std::string_view rounded_cylicone_forms[] = {"1 INT", "1 DBL + 1 INT", "3 DBLs + 1 INT",
                                                              "2 DBLs + 1 INT + 1 DBL + 1 INT",
                                                              "3 DBLs + 1 INT + 1 DBL + 1 INT"};

inline constexpr std::string_view rounded_polyhedron_counts = "1|2|3";
inline constexpr std::string_view rounded_polyhedron_forms[] = {"1 DBL", "1 DBL + 1 INT", "2 DBLs + 1 INT"};
}  // namespace BEVELLED

}  // namespace CTOR_TEXT
