// The export hand-off file: the present element results of one parallel
// script merged into one mesh (indices offset by the vertices before them),
// its bounds, the kernel's option text, the output stem and a table of the
// elements' names and sizes, for the kernel's export command.
#pragma once

#include <ostream>
#include <string>

#include "parallel/result_reader.h"

namespace PAR {

struct HandoffTexts {
    std::string option_text;       // the kernel's option text, trimmed
    std::string script_name;       // the script's file name without ".keth"
    std::string output_directory;  // ends in '/' or '\\', or empty
};

// The file's bytes for the element table `results` (null entries are
// missing elements). Names of at least three characters in double quotes
// lose the quotes, in the entities too. Arrays that an entity has fewer of
// than its vertices need (normals) are filled with zeros.
std::string handoff_bytes(ResultList& results, const HandoffTexts& texts);

// Writes them to `out`, section by section, without building the merged
// arrays in memory.
void write_handoff(std::ostream& out, ResultList& results, const HandoffTexts& texts);

// Writes them to `path` over the file there; false when the file cannot be
// written. The entities' index lists are left offset by the vertices of the
// entities before them (the merged indices), as the file holds them.
bool write_handoff_file(const std::string& path, ResultList& results, const HandoffTexts& texts);

// Without the directory option: the script path's directory part up to and
// including its last '/' or '\\', empty when it has neither.
std::string script_directory(const std::string& path);

// The script's file name without its last five characters.
std::string script_stem(const std::string& path);

}  // namespace PAR
