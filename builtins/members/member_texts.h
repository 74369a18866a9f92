// Fixed console texts of the post-fix members, the batch booleans and the
// path join.
#pragma once

#include <string_view>

namespace MEMBER_TEXT {

// Last line of every refused or failed member call: prefix + display name + suffix.
inline constexpr std::string_view failed_prefix = "FAILED TO RESOLVE FUNCTION INVOCATION ";
inline constexpr std::string_view failed_suffix = " -> NULL-RETURN";

// Features named by the notices of the member table.
inline constexpr std::string_view array_duplicate = "ARY.DUO SUPPORT IS IN DEVELOPMENT";
inline constexpr std::string_view instancing_2d = "2D-INSTANCING IS NOT CURRENTLY SUPPORTED";
inline constexpr std::string_view booleans_2d = "2D-BOOLEAN-LOGIC IS NOT CURRENTLY SUPPORTED";

// The user line of PRINT: open + text + close, then a newline.
inline constexpr std::string_view user_message_open = "%    > USER : [ \"";
inline constexpr std::string_view user_message_close = "\" ]";

// Expected signatures quoted by the invalid-arguments report.
inline constexpr std::string_view sig_none = "NONE";
inline constexpr std::string_view sig_meshes = "1+ MSH";
inline constexpr std::string_view sig_chain_characters = "1+ CHR + 1+ MSH";
inline constexpr std::string_view sig_chain_string = "1 STR + 1+ MSH";
inline constexpr std::string_view sig_free_extrusion = "9|12 DBLs";
inline constexpr std::string_view sig_axis_extrusion = "0|1|2 DBLs";
inline constexpr std::string_view sig_segments = "0|1 INT";
inline constexpr std::string_view sig_cyclic_rail = "1 CYCLIC SHP";
inline constexpr std::string_view sig_open_rail = "1 OPEN SHP";
inline constexpr std::string_view sig_point_rail = "2 INTs + 1 ARY";
inline constexpr std::string_view sig_roof = "0|1|2 DBLs";
inline constexpr std::string_view sig_cut = "1|3|6 DBLs";

// Notices of the cut family's members still pending.
inline constexpr std::string_view split_push_pending = "MSH.SPLITPUSH SUPPORT IS PENDING";
inline constexpr std::string_view dice_pending = "MSH.DICE SUPPORT IS PENDING";
inline constexpr std::string_view slice_pending = "MSH.SLICE SUPPORT IS PENDING";

// Notices of the measures and mesh operators still in development.
inline constexpr std::string_view measures_2d = "2D-MEASURES ARE PENDING";
inline constexpr std::string_view bevel_pending = "MSH.BEVEL SUPPORT IS IN DEVELOPMENT";
inline constexpr std::string_view round_pending = "MSH.ROUND SUPPORT IS IN DEVELOPMENT";

// Expected signatures of the selections and deformers.
inline constexpr std::string_view sig_thresholds = "1|2|3 DBLs";
inline constexpr std::string_view sig_taper = "2|4 DBLs";
inline constexpr std::string_view sig_two_numbers = "2 DBLs";
inline constexpr std::string_view sig_four_numbers = "4 DBLs";

// Plain output lines of the array merge.
inline constexpr std::string_view concatenating_arrays = "*** CONCATENATING-TYPESAFE-ARRAYS ***";
inline constexpr std::string_view all_doubles = "*** ALL-DOUBLES ***";
inline constexpr std::string_view all_arrays = "*** ALL-ARRAYS ***";

// The end-point test of the path join: open + dx + "," + dy + mid + distance + close.
inline constexpr std::string_view join_test_open = "INTERSECT-TEST:DXY[";
inline constexpr std::string_view join_test_mid = "]->|";
inline constexpr std::string_view join_test_close = "|";

}  // namespace MEMBER_TEXT
