// Entry points of stages that other parts of the system provide and that are
// not in this build yet: mesh post-processing, the writers of the remaining
// mesh formats and of the viewer page. Until a stage lands each stand-in prints
// "*** UNIMPLEMENTED-FEATURE : " with its name when it would act, and the run
// goes on. When a stage lands, its owner deletes its stand-in here (and the
// declaration, including the stage's own header instead).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/msh.h"
#include "export/write_result.h"
#include "kernel/mesh_pair.h"
#include "kernel/option_words.h"

namespace DRIVER {

// Prints the missing-feature line for `name`.
void report_unimplemented(const std::string& name);

// Reports "<name> '<path>'" and gives the result of a format that no writer
// can write yet (reported, not counted as a write failure).
EXPORT::WriteResult unimplemented_writer(const std::string& name, const std::string& path);
bool is_unimplemented(const EXPORT::WriteResult& result);

// Restores the planar-set work buffers to their start-up state after an
// optimisation: the merging's work lists and edge map, the split scratch lists,
// the distinct-count table, and the weld grid's storage.
void restore_planar_set_work_buffers();

}  // namespace DRIVER

namespace POST {


}  // namespace POST

namespace EXPORT {

WriteResult write_webgl_page(const std::string& path, const std::string& title, const std::vector<double>& positions,
                             const std::vector<std::int32_t>& faces, std::int32_t T, std::int32_t D,
                             const std::vector<double>& normals, const std::vector<double>& palette,
                             const std::vector<std::int32_t>& colour_indices, const MSH& mesh, bool compact);

}  // namespace EXPORT

// The viewer page's script and style sheet (empty until the viewer lands).
extern const std::string viewer_script_text;
extern const std::string viewer_style_text;
