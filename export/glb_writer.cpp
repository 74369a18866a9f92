/*
 * Packs a glTF document and its binary data into one GLB file. The shared builder checks the input
 * and returns the JSON tree with the data views; this code adds the buffer entries, which depend
 * on the container. The JSON text must be complete before anything is written, because the header
 * states the total length and the lengths of both chunks. The views are then written in the order
 * in which their offsets were assigned.
 */
#include "export/gltf_document.h"
#include "export/gltf_writer.h"
#include "export/mesh_arrays.h"
#include "export/output_file.h"

namespace EXPORT {

namespace {

constexpr std::uint32_t glb_magic = 0x46546C67;  // "glTF"
constexpr std::uint32_t glb_version = 2;
constexpr std::uint32_t chunk_json = 0x4E4F534A;  // "JSON"
constexpr std::uint32_t chunk_bin = 0x004E4942;   // "BIN\0"

// Shifting the value out byte by byte gives little-endian output whatever the byte order of the
// machine.
void put_le32(OutputFile& out, std::uint32_t value) {
    const unsigned char bytes[4] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                                    static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
    out.put_bytes(bytes, 4);
}

}  // namespace

WriteResult write_glb(const std::string& path, const std::string& name, const std::vector<std::string>& part_names,
                      const std::vector<std::int32_t>& part_vertex_counts,
                      const std::vector<std::int32_t>& part_triangle_counts, const std::vector<double>& positions,
                      const std::vector<std::int32_t>& triangles, std::int32_t D, const std::vector<double>& normals,
                      const std::vector<double>& colours) {
    const GltfArguments args{path, name,    part_names, part_vertex_counts, part_triangle_counts, positions, triangles,
                             D,    normals, colours};
    GltfDocument doc;
    WriteResult refusal;
    if (!build_gltf_document(args, doc, refusal)) {
        return refusal;
    }
    JsonNode views = JsonNode::array();
    // Running sum of the view sizes, so a view starts where the one before it ends: sizes 120, 120
    // and 36 give offsets 0, 120 and 240.
    std::uint64_t offset = 0;
    for (const GltfView& view : doc.views) {
        views.push(gltf_view_node(view, 0, offset));
        offset += view.bytes.size();
    }
    doc.json.add("bufferViews", std::move(views));
    JsonNode buffer = JsonNode::object();
    // The buffer has no uri, which in a GLB file means that its data is the binary chunk. The
    // length stated is the one before padding.
    buffer.add("name", JsonNode::string("VNCI"))
        .add("byteLength", JsonNode::integer(static_cast<long long>(doc.buffer_length)));
    JsonNode buffers = JsonNode::array();
    buffers.push(std::move(buffer));
    doc.json.add("buffers", std::move(buffers));

    const std::string json = compact_document(doc.json);
    // Rounds up to a multiple of 4, as GLB chunks need: 10 bytes become 13 / 4 * 4 = 12, and 12
    // stay 12.
    const std::uint64_t J = (json.size() + 3) / 4 * 4;
    // Only 16-bit index data can end off a 4-byte boundary (an odd index count).
    const std::uint64_t B = (doc.buffer_length + 3) / 4 * 4;
    // 28 is the 12-byte file header plus two chunk headers of 8 bytes.
    const std::uint64_t total = 28 + J + B;
    if (total > 0xFFFFFFFFu) {
        return refuse_size_limit(path);
    }

    OutputFile out;
    if (!out.open(path, "wb")) {
        return open_failure(out);
    }
    put_le32(out, glb_magic);
    put_le32(out, glb_version);
    put_le32(out, static_cast<std::uint32_t>(total));
    put_le32(out, static_cast<std::uint32_t>(J));
    put_le32(out, chunk_json);
    out.put(json);
    // JSON is padded with blanks, which parsers skip; the binary chunk below is padded with zero
    // bytes.
    out.put(std::string(J - json.size(), ' '));
    put_le32(out, static_cast<std::uint32_t>(B));
    put_le32(out, chunk_bin);
    for (const GltfView& view : doc.views) {
        out.put_bytes(view.bytes.data(), view.bytes.size());
    }
    out.put(std::string(B - doc.buffer_length, '\0'));
    return out.close();
}

}  // namespace EXPORT
