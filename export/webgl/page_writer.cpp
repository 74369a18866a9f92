#include "export/webgl/page_writer.h"

#include "core/msh.h"
#include "export/index_chunks.h"
#include "export/mesh_arrays.h"
#include "export/number_text.h"
#include "export/output_file.h"
#include "export/webgl/face_encoding.h"
#include "export/webgl/payload_encoding.h"
#include "export/webgl/vertex_encoding.h"
#include "export/webgl/viewer_texts.h"

namespace EXPORT {

namespace {

// Chunk vertex limits: compact chunks keep every index and fan size within the
// two-digit text form; plain chunks within 16-bit indices.
constexpr std::size_t compact_chunk_limit = 8100;
constexpr std::size_t plain_chunk_limit = 65536;
// A single chunk this small is written plainly even with compress.
constexpr std::size_t compact_min_vertices = 65;
// A vertex with alpha at most this is transparent and stays out of fans.
constexpr double opaque_alpha = 0.999;

constexpr std::string_view page_head = "<!DOCTYPE html>\n<html lang=\"en-GB\">\n<head>\n<title>";
constexpr std::string_view page_meta =
    "</title>\n<meta charset=\"UTF-8\">\n<meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0, "
    "maximum-scale=1.0, minimum-scale=1.0, user-scalable=no\"/>\n<meta name=\"HandheldFriendly\" "
    "content=\"true\"/>\n<style>";
constexpr std::string_view page_body_open =
    "</style>\n</head>\n<body oncontextmenu=\"event.preventDefault();return false;\">\n";
constexpr std::string_view page_end = "</body>\n</html>\n";

// The vertices and indices of one chunk: mesh vertex numbers and chunk-local indices.
struct ChunkView {
    const std::int32_t* vertices = nullptr;  // null: the whole mesh, vertex i is i
    std::size_t vertex_count = 0;
    const std::int32_t* indices = nullptr;
    std::size_t index_count = 0;

    std::size_t vertex(std::size_t k) const { return vertices ? static_cast<std::size_t>(vertices[k]) : k; }
};

std::string plain_call(const std::string& base64) { return "B642AB(\"" + base64 + "\")"; }

std::string typed_call(std::string_view type, const std::vector<std::uint8_t>& bytes) {
    return "new " + std::string(type) + "(B642AB(\"" + base64_encode(bytes) + "\"))";
}

std::string colour_map_entry(const std::vector<std::int32_t>& positions, std::size_t palette_size, bool compact,
                             bool cut) {
    if (compact && palette_size <= 65536) {
        // Runs of equal positions: value, length, value, length, ...
        const bool bytes = palette_size <= 256;
        set_decoder_flag(bytes ? FLAG_RLSUI8 : FLAG_RLSUI16);
        std::string out = bytes ? "RLSUI8([" : "RLSUI16([";
        for (std::size_t k = 0; k < positions.size();) {
            std::size_t end = k + 1;
            while (end < positions.size() && positions[end] == positions[k]) ++end;
            if (k > 0) out += ',';
            out += std::to_string(positions[k]);
            out += ',';
            out += std::to_string(end - k);
            k = end;
        }
        return out + "])";
    }
    std::vector<std::uint8_t> bytes;
    if (palette_size < 256) {
        for (std::int32_t p : positions) bytes.push_back(static_cast<std::uint8_t>(p & 0xFF));
        return typed_call("Uint8Array", bytes);
    }
    // A cut mesh takes 32 bits from 65536 colours on; a single chunk keeps 16
    // bits up to 65536 colours and takes 32 above, where 16 bits would lose colours.
    if (cut ? palette_size < 65536 : palette_size <= 65536) {
        for (std::int32_t p : positions) {
            bytes.push_back(static_cast<std::uint8_t>(p & 0xFF));
            bytes.push_back(static_cast<std::uint8_t>((p >> 8) & 0xFF));
        }
        return typed_call("Uint16Array", bytes);
    }
    for (std::int32_t p : positions) {
        const auto u = static_cast<std::uint32_t>(p);
        for (int k = 0; k < 4; ++k) bytes.push_back(static_cast<std::uint8_t>((u >> (8 * k)) & 0xFF));
    }
    return typed_call("Uint32Array", bytes);
}

bool arrays_fit(const std::vector<double>& vertices, const std::vector<std::int32_t>& indices,
                const std::vector<double>& palette, const std::vector<std::int32_t>& colour_map) {
    if (vertices.size() % 3 != 0 || indices.size() % 3 != 0 || palette.size() % 4 != 0) return false;
    const std::size_t n = vertices.size() / 3;
    for (std::int32_t i : indices) {
        if (i < 0 || static_cast<std::size_t>(i) >= n) return false;
    }
    const std::size_t P = palette.size() / 4;
    for (std::int32_t p : colour_map) {
        if (p < 0 || static_cast<std::size_t>(p) >= P) return false;
    }
    return true;
}

}  // namespace

std::string escape_title(const std::string& title) {
    std::string out;
    out.reserve(title.size());
    for (char c : title) {
        if (c == '&') {
            out += "&amp;";
        } else if (c == '<') {
            out += "&lt;";
        } else if (c == '>') {
            out += "&gt;";
        } else {
            out += c;
        }
    }
    return out;
}

std::string webgl_page_text(const std::string& title, const std::vector<double>& vertices,
                            const std::vector<std::int32_t>& indices, const std::vector<double>& normals,
                            const std::vector<double>& palette, const std::vector<std::int32_t>& colour_map,
                            bool compress) {
    const std::size_t n = vertices.size() / 3;
    const std::size_t P = palette.size() / 4;

    std::string palette_text;
    for (std::size_t k = 0; k < palette.size(); ++k) {
        if (k > 0) palette_text += ',';
        append_general(palette_text, palette[k]);
    }

    clear_decoder_flags();

    // Chunks.
    const std::size_t limit = compress ? compact_chunk_limit : plain_chunk_limit;
    const bool cut = n > limit;
    std::vector<ChunkView> chunks;
    std::vector<std::int32_t> vertex_table, index_table;
    if (!cut) {
        chunks.push_back({nullptr, n, indices.data(), indices.size()});
    } else {
        const std::int32_t c =
            split_into_chunks(indices, 3, vertex_table, index_table, static_cast<std::int32_t>(limit));
        const std::size_t count = c > 0 ? static_cast<std::size_t>(c) : 0;
        std::size_t vertex_at = 1 + count, index_at = 1 + count;
        for (std::size_t k = 0; k < count; ++k) {
            const auto vc = static_cast<std::size_t>(vertex_table[1 + k]);
            const auto ic = static_cast<std::size_t>(index_table[1 + k]);
            chunks.push_back({vertex_table.data() + vertex_at, vc, index_table.data() + index_at, ic});
            vertex_at += vc;
            index_at += ic;
        }
    }
    const bool compact = compress && (cut || n >= compact_min_vertices);

    std::string e_dec, e_v, e_n, e_cm, e_t;
    std::vector<double> positions, chunk_normals;
    std::vector<std::int32_t> chunk_colours, chunk_indices;
    std::vector<std::uint8_t> transparent, bytes;
    for (std::size_t s = 0; s < chunks.size(); ++s) {
        const ChunkView& chunk = chunks[s];
        positions.clear();
        chunk_normals.clear();
        chunk_colours.clear();
        transparent.clear();
        for (std::size_t k = 0; k < chunk.vertex_count; ++k) {
            const std::size_t v = chunk.vertex(k);
            positions.insert(positions.end(), vertices.begin() + 3 * v, vertices.begin() + 3 * v + 3);
            chunk_normals.insert(chunk_normals.end(), normals.begin() + 3 * v, normals.begin() + 3 * v + 3);
            const std::int32_t colour = colour_map[v];
            chunk_colours.push_back(colour);
            transparent.push_back(palette[4 * static_cast<std::size_t>(colour) + 3] <= opaque_alpha ? 1 : 0);
        }
        const char* sep = s > 0 ? "," : "";
        e_dec += sep;
        e_dec += std::to_string(chunk.index_count);
        e_v += sep;
        e_n += sep;
        e_cm += sep;
        e_t += sep;
        if (compact) {
            e_v += encode_webgl_vertices(positions, false, -1, false);
            e_n += encode_webgl_vertices(chunk_normals, true, 1000, true);
            chunk_indices.assign(chunk.indices, chunk.indices + chunk.index_count);
            e_t += encode_webgl_faces(static_cast<std::int32_t>(chunk.vertex_count), chunk_indices, transparent);
        } else {
            e_v += plain_call(encode_float_values(positions));
            e_n += plain_call(encode_float_values(chunk_normals));
            bytes.clear();
            for (std::size_t k = 0; k < chunk.index_count; ++k) {
                const auto u = static_cast<std::uint32_t>(chunk.indices[k]);
                bytes.push_back(static_cast<std::uint8_t>(u & 0xFF));
                bytes.push_back(static_cast<std::uint8_t>((u >> 8) & 0xFF));
            }
            e_t += plain_call(base64_encode(bytes));
        }
        e_cm += colour_map_entry(chunk_colours, P, compact, cut);
    }

    // The main script.
    std::string script;
    script.reserve(e_v.size() + e_n.size() + e_t.size() + e_cm.size() + 65536);
    script += viewer_script_head;
    for (std::size_t s = 0; s < chunks.size(); ++s) {
        if (s > 0) script += ',';
        script += "init_sb(gl,";
        script += std::to_string(s);
        script += ')';
    }
    script += viewer_script_draw;
    script += std::to_string(chunks.size());
    script += viewer_script_draw_tail;
    script += viewer_shader_setup_script;
    script += viewer_script_events;
    if (decoder_flag(FLAG_DCDA)) script += viewer_asset_decode_dcda;
    if (decoder_flag(FLAG_KDCDA)) script += viewer_asset_decode_kdcda;
    if (decoder_flag(FLAG_RLSUI8)) script += viewer_asset_decode_rlsui8;
    if (decoder_flag(FLAG_RLSUI16)) script += viewer_asset_decode_rlsui16;
    script += viewer_asset_typed_arrays;
    if (decoder_flag(FLAG_EDCDA)) script += viewer_asset_decode_edcda;
    if (decoder_flag(FLAG_KEDCDA)) script += viewer_asset_decode_kedcda;
    if (decoder_flag(FLAG_K902UI8A) || decoder_flag(FLAG_K902UI16A) || decoder_flag(FLAG_K902ULF32A)) {
        script += k90_map_statement();
    }
    if (decoder_flag(FLAG_K902UI8A)) script += viewer_asset_decode_k902ui8a;
    if (decoder_flag(FLAG_K902UI16A)) script += viewer_asset_decode_k902ui16a;
    if (decoder_flag(FLAG_K902ULF32A)) script += viewer_asset_decode_k902ulf32a;
    if (decoder_flag(FLAG_DTFUI16A)) script += viewer_asset_decode_dtfui16a;
    if (decoder_flag(FLAG_LITERALS)) script += viewer_asset_decode_literals;
    script += "const E_DEC=[";
    script += e_dec;
    script += "],E_V=[";
    script += e_v;
    script += "],E_N=[";
    script += e_n;
    script += "],E_CP=[";
    script += palette_text;
    script += "],E_CM=[";
    script += e_cm;
    script += "];const E_C=UPCD(E_CP,E_CM),E_T=[";
    script += e_t;
    script += viewer_loader_script;

    std::string page;
    page.reserve(script.size() + 32768);
    page += page_head;
    page += escape_title(title);
    page += page_meta;
    page += viewer_style_sheet;
    page += page_body_open;
    page += viewer_page_body();
    page += "<script>";
    page += viewer_matrix_script;
    page += script;
    page += "</script>\n";
    page += page_end;
    return page;
}

WriteResult write_webgl_page(const std::string& path, const std::string& title, const std::vector<double>& vertices,
                             const std::vector<std::int32_t>& indices, std::int32_t topology, std::int32_t dimension,
                             const std::vector<double>& normals, const std::vector<double>& palette,
                             const std::vector<std::int32_t>& colour_map, bool compress) {
    const std::size_t n = vertices.size() / 3;
    // A mesh without normals gets them from its triangles; any other mismatch
    // leaves the page out.
    const bool make_normals = normals.empty() && n > 0;
    if (topology != 3 || dimension != 3 || (!make_normals && normals.size() != vertices.size()) ||
        colour_map.size() != n) {
        WriteResult skipped;
        skipped.error = "mesh without one normal and one colour per vertex";
        return skipped;
    }
    if (!arrays_fit(vertices, indices, palette, colour_map)) return refuse_inconsistent(path);
    std::vector<double> computed;
    if (make_normals) GEOM::compute_vertex_normals(vertices, indices, 3, computed, 3);
    const std::string page =
        webgl_page_text(title, vertices, indices, make_normals ? computed : normals, palette, colour_map, compress);
    OutputFile out;
    if (!out.open(path, "wb")) return open_failure(out);
    out.put(page);
    return out.close();
}

}  // namespace EXPORT
