// Fixed console texts of the transform grammar and of the colour and
// placement operations behind it.
#pragma once

#include <string_view>

namespace TFORM::TEXT {

// Last line of every refused transform call: prefix + display name + suffix.
inline constexpr std::string_view failed_prefix = "FAILED TO APPLY TRANSFORM-GRAMMAR OPERATION ";
inline constexpr std::string_view failed_suffix = " -> RETURNING TARGET ENTITY";

// Trace line of ID (plain line): prefix + name + suffix.
inline constexpr std::string_view identifier_prefix = "ADORNING/ANNOTATING-MESH->(ADDING-IDENTIFIER...)[";
inline constexpr std::string_view identifier_suffix = "];";

// Plain line of a shape flip refused for multi-contour outlines.
inline constexpr std::string_view flip_compound =
    "TODO : SHP.FLIP FUNCTION IS UNIMPLEMENTED! (FOR COMPOUND|COMPLEX SHAPES)";

// Expected signatures and counts quoted by the reporters.
inline constexpr std::string_view sig_translate_mesh = "1|2|3 DBLs";
inline constexpr std::string_view count_translate_mesh = "1|2|3";
inline constexpr std::string_view sig_rotate_mesh_any = "0|1|2|3|4 DBLs";
inline constexpr std::string_view sig_rotate_mesh = "1|2|3|4 DBLs";
inline constexpr std::string_view count_rotate_mesh = "1|2|3|4";
inline constexpr std::string_view sig_none = "NONE";
inline constexpr std::string_view count_none = "NONE";
inline constexpr std::string_view sig_one_double = "1 DBL";
inline constexpr std::string_view sig_matrix_mesh = "16 DBLs";
inline constexpr std::string_view sig_matrix_shape = "9 DBLs";
inline constexpr std::string_view sig_quaternion = "4 DBLs";
inline constexpr std::string_view sig_colour = "1|3|4 DBLs";
inline constexpr std::string_view count_colour = "1|3|4";
inline constexpr std::string_view sig_identifier = "1 STR";
inline constexpr std::string_view sig_translate_shape = "1|2 DBLs";
inline constexpr std::string_view count_translate_shape = "1|2";
inline constexpr std::string_view sig_rotate_shape_any = "0|1|3 DBLs";
inline constexpr std::string_view sig_rotate_shape = "1|3 DBLs";
inline constexpr std::string_view count_rotate_shape = "1|3";

}  // namespace TFORM::TEXT
