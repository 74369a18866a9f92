// Output files of one finished script: the stem shared by all its files, and
// the mesh files the run's option flags ask for, in a fixed order of writers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/msh.h"
#include "kernel/option_words.h"

namespace DRIVER {

// Per-element names and counts of a script built from elements. An ordinary
// script has the one name "entity" and no counts.
struct ElementMap {
    std::vector<std::string> names;
    std::vector<std::int32_t> vertex_counts;
    std::vector<std::int32_t> polygon_counts;
    std::vector<std::int32_t> triangle_counts;
};

// The script's file name without its five-character extension.
std::string output_mesh_name(const std::string& script_path);

// The script path without its extension, or the output directory followed
// by the mesh name.
std::string output_stem(const std::string& script_path, const std::string& output_directory);

// Writes every requested mesh file of the pair. Returns the paths of the
// files that a writer failed to write (each reported with an error line);
// a format that no writer can write yet is reported and not counted.
std::vector<std::string> write_mesh_files(const std::string& script_path, const RunOptions& options,
                                          const MSH& polygons, const MSH& triangles, const ElementMap& elements);

// Forgets the files written so far: a new run starts (see write_mesh_files,
// which warns before replacing a file written earlier in the same run).
void begin_output_run();

// The explorer page of a mesh with one normal and one colour per vertex;
// true when the page was written.
bool write_explorer_page(const std::string& path, const std::string& title, const MSH& triangles);

}  // namespace DRIVER
