// The glTF 2.0 document shared by the GLB and .gltf writers: bounds, per-part
// index rebasing, float32 data with repaired normals, the index width, and the
// JSON members "asset" to "accessors". Each writer adds its own "bufferViews"
// and "buffers".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "export/json_tree.h"
#include "export/write_result.h"

namespace EXPORT {

// The ten arguments of the glTF writers, by reference.
struct GltfArguments {
    const std::string& path;
    const std::string& name;
    const std::vector<std::string>& part_names;
    const std::vector<std::int32_t>& part_vertex_counts;
    const std::vector<std::int32_t>& part_triangle_counts;
    const std::vector<double>& positions;
    const std::vector<std::int32_t>& triangles;
    std::int32_t D;
    const std::vector<double>& normals;
    const std::vector<double>& colours;
};

// One buffer view: the block of one kind of data.
struct GltfView {
    std::string name;  // "V", "N", "C" or "I"
    std::vector<std::uint8_t> bytes;
    std::int32_t target = 0;
    std::int32_t stride = 0;  // 0: no "byteStride" member
};

struct GltfDocument {
    JsonNode json;                    // top-level object, "asset" to "accessors"
    std::vector<GltfView> views;      // in order V, N (when given), C (when given), I
    std::uint64_t buffer_length = 0;  // sum of the views' byte lengths
    bool wide_indices = false;        // 32-bit indices (65536 or more vertices)
};

// Builds the document. False (with the refusal, its error line printed) when
// the arguments break the writers' preconditions or the data would not fit
// the format's 32-bit byte lengths.
bool build_gltf_document(const GltfArguments& args, GltfDocument& document, WriteResult& refusal);

// The members of one buffer view object, "buffer" and "byteOffset" as given.
JsonNode gltf_view_node(const GltfView& view, std::int32_t buffer, std::uint64_t byte_offset);

}  // namespace EXPORT
