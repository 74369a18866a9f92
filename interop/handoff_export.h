// Export from a hand-off file: the mesh files of a merged parallel result,
// written in the formats and with the stem that the file names.
#pragma once

#include <string>

namespace INTEROP {

// Empty on success ("DONE." printed), else the error text (already printed).
std::string export_from_handoff_file(const std::string& path);

}  // namespace INTEROP
