// The fixed texts of the viewer page, kept as files under export/webgl/assets/
// and embedded at build time (ViewerAssets.cmake): the style sheet, the page
// body, the viewer script in pieces that the page writer joins around the
// chunk list and the data block, and the page-side decoder functions.
#pragma once

#include <string>
#include <string_view>

// Start-up texts, also read by the batch loop's explorer page: the matrix
// functions, the style sheet and the shader set-up.
extern const std::string viewer_matrix_script;
extern const std::string viewer_style_sheet;
extern const std::string viewer_shader_setup_script;

namespace EXPORT {

// Generated from the assets (one line each; see ViewerAssets.cmake).
extern const std::string_view viewer_asset_matrix;
extern const std::string_view viewer_asset_style;
extern const std::string_view viewer_asset_shader_setup;
extern const std::string_view viewer_asset_head;
extern const std::string_view viewer_asset_draw;
extern const std::string_view viewer_asset_draw_tail;
extern const std::string_view viewer_asset_events;
extern const std::string_view viewer_asset_loader;
extern const std::string_view viewer_asset_body;
extern const std::string_view viewer_asset_typed_arrays;
extern const std::string_view viewer_asset_decode_dcda;
extern const std::string_view viewer_asset_decode_kdcda;
extern const std::string_view viewer_asset_decode_edcda;
extern const std::string_view viewer_asset_decode_kedcda;
extern const std::string_view viewer_asset_decode_rlsui8;
extern const std::string_view viewer_asset_decode_rlsui16;
extern const std::string_view viewer_asset_decode_k902ui8a;
extern const std::string_view viewer_asset_decode_k902ui16a;
extern const std::string_view viewer_asset_decode_k902ulf32a;
extern const std::string_view viewer_asset_decode_dtfui16a;
extern const std::string_view viewer_asset_decode_literals;

// The page writer's own texts. The joins rely only on their ends: the head
// ends with "function init_b(gl){return[", the draw text begins with "];}" and
// ends with "for(s=0;s<", the loader begins with "];".
inline const std::string_view& viewer_script_head = viewer_asset_head;
inline const std::string_view& viewer_script_draw = viewer_asset_draw;
inline const std::string_view& viewer_script_draw_tail = viewer_asset_draw_tail;
inline const std::string_view& viewer_script_events = viewer_asset_events;
inline const std::string_view& viewer_loader_script = viewer_asset_loader;

// The page body: its one line and a line feed.
std::string viewer_page_body();

}  // namespace EXPORT
