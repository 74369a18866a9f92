// Entry points of stages that other parts of the system provide and that are
// not in this build yet. Until a stage lands each stand-in prints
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
