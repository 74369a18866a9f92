// The batch loop of the general command form: option words, then every
// script in turn through validation, directives, evaluation, pairing,
// finishing and the output files, with the per-script console report.
#pragma once

#include <string>
#include <vector>

#include "core/msh.h"
#include "kernel/mesh_pair.h"
#include "kernel/option_words.h"

namespace DRIVER {

// The script path of a script word: the word itself when it ends in a
// five-character ".keth" extension (any case) after at least one character,
// else the word with ".keth" appended.
std::string script_path_of(const std::string& word);

// A mesh has content when it has vertices and faces (points need none).
bool has_content(const MSH& mesh);

// Vertices, topology 3 and a non-empty face list of whole triangles.
bool is_valid_triangle_mesh(const MSH& mesh);

// The pair for a result mesh, or for each part (optimised one by one, then
// merged polygon list with polygon list, triangle list with triangle list).
MeshPair make_mesh_pair(const MSH& mesh, const std::vector<MSH>& parts);

// Bounds, normals (N flag), the RTJ, MMV and SSV steps, then the post
// directives, #POST and #UNIT, on the pair in place.
void finish_batch_pair(const RunOptions& options, const std::vector<std::string>& directives,
                       const std::vector<std::string>& parameters, MSH& polygons, MSH& triangles,
                       const std::vector<std::string>& identifiers);

// "%    DONE: " + seconds + " seconds (" + ms + " ms)".
std::string done_line(std::int64_t total_ms);

}  // namespace DRIVER
