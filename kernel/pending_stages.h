// Entry points of stages that other parts of the system provide and that are
// not in this build yet: mesh post-processing, the writers of the remaining
// mesh formats and of the viewer page, the log files, the parallel script
// assembly and the post directives. Until a stage lands each stand-in prints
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

// Log files beside the mesh files (PPD, G, L flags).
void write_log_files(const std::string& output_stem, const RunOptions& options);

// Post directives, #POST and #UNIT on a finished pair.
void apply_post_directives(const std::vector<std::string>& directives, MSH& polygons, MSH& triangles);
void run_post_operation(const std::vector<std::string>& directives, const std::vector<std::string>& parameters,
                        MSH& polygons, MSH& triangles, const std::vector<std::string>& identifiers);
void apply_unit_directive(const std::vector<std::string>& directives, MSH& polygons, MSH& triangles);

// Scripts marked "#PARALLEL": reported; no element is built (false).
bool assemble_parallel_script(const std::string& path, const std::string& script_text);

}  // namespace DRIVER

namespace POST {


}  // namespace POST

namespace EXPORT {

WriteResult write_json(const std::string& path, const std::vector<std::string>& element_names,
                       const std::vector<std::int32_t>& element_vertex_counts,
                       const std::vector<std::int32_t>& element_face_counts, const std::vector<double>& positions,
                       const std::vector<std::int32_t>& faces, std::int32_t T, std::int32_t D,
                       const std::vector<double>& normals, const std::vector<double>& colours);
WriteResult write_rib(const std::string& path, const std::vector<std::string>& element_names,
                      const std::vector<double>& positions, const std::vector<std::int32_t>& faces, std::int32_t T,
                      std::int32_t D, const std::vector<double>& normals, const std::vector<double>& colours);
WriteResult write_usda(const std::string& path, const std::string& name, const std::vector<std::string>& element_names,
                       const std::vector<std::int32_t>& element_vertex_counts,
                       const std::vector<std::int32_t>& element_face_counts, const std::vector<double>& positions,
                       const std::vector<std::int32_t>& faces, std::int32_t T, std::int32_t D,
                       const std::vector<double>& normals, const std::vector<double>& colours, bool out_of_order);
WriteResult write_gts(const std::string& path, const std::vector<double>& positions,
                      const std::vector<std::int32_t>& triangles, const std::vector<std::int32_t>& edges);
WriteResult write_amf(const std::string& path, const std::vector<double>& positions,
                      const std::vector<std::int32_t>& triangles, const std::vector<double>& colours);
WriteResult write_3mf_model(const std::string& path, const std::vector<double>& positions,
                            const std::vector<std::int32_t>& triangles, const std::vector<double>& palette,
                            const std::vector<std::int32_t>& colour_indices);
WriteResult write_dae(const std::string& path, const std::vector<std::string>& element_names,
                      const std::vector<std::int32_t>& element_vertex_counts,
                      const std::vector<std::int32_t>& element_triangle_counts, const std::vector<double>& positions,
                      const std::vector<std::int32_t>& triangles, const std::vector<double>& normals,
                      const std::vector<double>& palette, const std::vector<std::int32_t>& colour_indices);

}  // namespace EXPORT
