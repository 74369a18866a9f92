// Element assembly: every element of an element source file built into a
// polygon and a triangle mesh with the batch loop's stages, all of them
// written into one result file, and a log of the elements' timings returned.
#pragma once

#include <cstdint>
#include <string>

#include "core/msh.h"

namespace INTEROP {

inline constexpr std::int32_t WRITER_ELEMENT_RESULTS = 0;  // the element result file
inline constexpr std::int32_t WRITER_COMPACT_RESULTS = 1;  // the compact result file of plugin hosts

// Reads the element source file, empties the output file, builds every
// element (a failed one is reported and, with the element result writer and
// `placeholder`, stored as the failure placeholder), writes the result file
// and returns the assembly log.
std::string assemble_elements(const std::string& input_path, const std::string& output_path, std::int32_t writer,
                              bool placeholder);

// The same with the precomputed prefix of a prefix file: loaded once, used
// for every element whose mesh mode (after its directives) equals the mode
// the prefix was computed under, released after the result file is written.
// A file that does not load is no error: every element is evaluated whole.
std::string assemble_elements_with_ccpp(const std::string& input_path, const std::string& output_path,
                                        const std::string& ccpp_path, std::int32_t writer, bool placeholder);

// The assembly log's DONE block of one element from its durations in
// nanoseconds: whole milliseconds and the truncated percentages of the total
// (0 when the total is 0 ms). No line feed after the closing "};".
std::string done_block(std::int64_t total_ns, std::int64_t assemble_ns, std::int64_t optimise_ns,
                       std::int64_t interop_ns);

// The failure placeholder: a red cross of two capsules with the grey word
// "ERROR" under it, finished in the union mode; the polygon mesh and the
// triangle mesh of the pair.
void make_failure_placeholder(MSH& polygons, MSH& triangles);

}  // namespace INTEROP
