#include "export/webgl/viewer_texts.h"

// Built from the embedded assets before the entry point runs; nothing reads
// them during static initialisation.
const std::string viewer_matrix_script{EXPORT::viewer_asset_matrix};
const std::string viewer_style_sheet{EXPORT::viewer_asset_style};
const std::string viewer_shader_setup_script{EXPORT::viewer_asset_shader_setup};

namespace EXPORT {

std::string viewer_page_body() {
    std::string body(viewer_asset_body);
    body += '\n';
    return body;
}

}  // namespace EXPORT
