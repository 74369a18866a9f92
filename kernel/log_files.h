// The marker files that the PPD, G and L options ask for beside the mesh
// files of every script that reaches the export step.
#pragma once

#include <string>
#include <vector>

#include "kernel/option_words.h"

namespace DRIVER {

// Writes stem + "_PPD.txt", "_DBG.txt" and "_LOG.txt" (in that order, each
// only with its flag), each holding its fixed marker text. Returns the paths
// that could not be written, each already reported with an error line.
std::vector<std::string> write_log_files(const std::string& output_stem, const RunOptions& options);

}  // namespace DRIVER
