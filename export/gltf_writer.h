// glTF 2.0 writers: the binary GLB container and the .gltf text file with its
// buffers embedded as base64 data URIs. Both write the same document.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "export/write_result.h"

namespace EXPORT {

// GLB: 12-byte header, JSON chunk (compact text padded with spaces), BIN chunk
// (positions, normals, colours as float32, indices as uint16 below 65536
// vertices else uint32, padded with zeros), all little-endian. With part names
// one glTF mesh per part under a root node. Returns whether the file was
// written; a file that cannot be opened gives the system's error text and
// prints nothing; inconsistent arguments or data beyond the 32-bit lengths
// print an error line and write no file.
WriteResult write_glb(const std::string& path, const std::string& name, const std::vector<std::string>& part_names,
                      const std::vector<std::int32_t>& part_vertex_counts,
                      const std::vector<std::int32_t>& part_triangle_counts, const std::vector<double>& positions,
                      const std::vector<std::int32_t>& triangles, std::int32_t D, const std::vector<double>& normals,
                      const std::vector<double>& colours);

// .gltf: the same document in the tabbed text layout, one buffer per kind of
// data, each with a base64 data URI. Results as write_glb.
WriteResult write_gltf(const std::string& path, const std::string& name, const std::vector<std::string>& part_names,
                       const std::vector<std::int32_t>& part_vertex_counts,
                       const std::vector<std::int32_t>& part_triangle_counts, const std::vector<double>& positions,
                       const std::vector<std::int32_t>& triangles, std::int32_t D, const std::vector<double>& normals,
                       const std::vector<double>& colours);

}  // namespace EXPORT
