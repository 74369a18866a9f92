// The standalone WebGL viewer page: one HTML file carrying its style sheet,
// its viewer script and the mesh itself as script expressions that decode in
// the browser. Meshes above the chunk limit are cut into chunks of 16-bit
// indices; with `compress` every array of a chunk takes a compact encoding and
// the page carries only the decoders that those encodings call.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "export/write_result.h"

namespace EXPORT {

// path: the page; title: written into the title element with "&", "<" and ">"
// escaped; vertices: x, y, z per vertex (n = length / 3); indices: three per
// triangle; topology and dimension must be 3; normals: three per vertex, or
// empty (then computed from the triangles); palette: RGBA per colour;
// colour_map: one palette position per vertex; compress: compact encodings.
// A mesh that is not triangles in three dimensions, or whose normals or colour
// map do not match its vertices, gets no page (not written, nothing printed).
// Indices or colour positions outside their lists print the inconsistent-arrays
// error line. A file that cannot be written returns the system's error text.
WriteResult write_webgl_page(const std::string& path, const std::string& title, const std::vector<double>& vertices,
                             const std::vector<std::int32_t>& indices, std::int32_t topology, std::int32_t dimension,
                             const std::vector<double>& normals, const std::vector<double>& palette,
                             const std::vector<std::int32_t>& colour_map, bool compress);

// The whole page text of write_webgl_page (the same arguments, normals already
// one per vertex); for tests and the benchmark.
std::string webgl_page_text(const std::string& title, const std::vector<double>& vertices,
                            const std::vector<std::int32_t>& indices, const std::vector<double>& normals,
                            const std::vector<double>& palette, const std::vector<std::int32_t>& colour_map,
                            bool compress);

// "&", "<" and ">" of a title as "&amp;", "&lt;", "&gt;"; every other byte as it is.
std::string escape_title(const std::string& title);

}  // namespace EXPORT
