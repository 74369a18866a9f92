// Command forms of the interop protocol as the kernel calls them. Until the
// interop subsystem is part of the build (interop_stub.cpp), each reports
// the missing feature and fails.
#pragma once

#include <string>
#include <vector>

namespace INTEROP {

// 4 to 6 words: mode, command, input path, output path [, option [, path]].
bool run_interop_command(const std::vector<std::string>& words);
// Exactly 4 words: mode, command, input path, output path.
bool run_plugin_command(const std::vector<std::string>& words);
// Empty on success, else the error text (already printed).
std::string export_from_handoff_file(const std::string& path);

}  // namespace INTEROP
