/*
 * Writes a mesh as one text glTF file. The shared builder checks the arguments and packs the
 * binary data, then each packed view is paired with a buffer of its own and the finished JSON tree
 * is streamed to disk. The output is opened only after the document has been built, so refused
 * arguments leave an existing file at the path untouched.
 */
#include "export/gltf_writer.h"

#include "export/export_texts.h"
#include "export/gltf_document.h"
#include "export/mesh_arrays.h"
#include "export/output_file.h"

namespace EXPORT {

WriteResult write_gltf(const std::string& path, const std::string& name, const std::vector<std::string>& part_names,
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
    // Each kind of data is its own buffer; its view starts at 0 in it. The base64
    // text of each buffer is encoded piecewise while the document is written.
    JsonNode views = JsonNode::array();
    JsonNode buffers = JsonNode::array();
    for (std::size_t b = 0; b < doc.views.size(); ++b) {
        const GltfView& view = doc.views[b];
        views.push(gltf_view_node(view, static_cast<std::int32_t>(b), 0));
        JsonNode buffer = JsonNode::object();
        // The data URI node refers to view.bytes without copying it, so doc.views must stay alive
        // and unchanged until the document has been written.
        buffer.add("name", JsonNode::string(view.name))
            .add("byteLength", JsonNode::integer(static_cast<long long>(view.bytes.size())))
            .add("uri", JsonNode::data_uri(TEXT::gltf_data_uri_prefix, view.bytes));
        buffers.push(std::move(buffer));
    }
    doc.json.add("bufferViews", std::move(views));
    doc.json.add("buffers", std::move(buffers));

    OutputFile out;
    if (!out.open(path, "w")) {
        return open_failure(out);
    }
    write_tabbed_document(out, doc.json);
    return out.close();
}

}  // namespace EXPORT
