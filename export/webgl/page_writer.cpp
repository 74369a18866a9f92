/*
 * Builds the viewer page, an HTML text holding the mesh as script data, and returns it as a string
 * or writes it to a file. Both ways go through build_page, which cuts the mesh into chunks,
 * encodes their vertices, normals, colours and triangles into growing texts, and then lists the
 * page's pieces in order. The encoders record the decoders they call in shared flags, so the flags
 * are cleared before the first chunk and read after the last. The pieces are views, partly of
 * strings owned by PageParts, which must stay in place until the pieces are used.
 */
#include "export/webgl/page_writer.h"

#include <algorithm>
#include <bit>
#include <string_view>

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

// The fixed texts leave gaps for the others: the title goes between the first two, the style sheet
// between the next two.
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
    // Points into the caller's indices or into build_page's index table, so the view is valid
    // while those stay unchanged.
    const std::int32_t* indices = nullptr;
    std::size_t index_count = 0;

    std::size_t vertex(std::size_t k) const { return vertices ? static_cast<std::size_t>(vertices[k]) : k; }
};

std::string typed_call(std::string_view type, const std::vector<std::uint8_t>& bytes) {
    return "new " + std::string(type) + "(B642AB(\"" + base64_encode(bytes) + "\"))";
}

// Text for one chunk's colours, a palette position per vertex. The element width follows from the
// palette's size and not from the positions present, so all chunks of a mesh share one type.
std::string colour_map_entry(const std::vector<std::int32_t>& positions, std::size_t palette_size, bool compact,
                             bool cut) {
    if (compact && palette_size <= 65536) {
        // Runs of equal positions: value, length, value, length, ...
        const bool bytes = palette_size <= 256;
        set_decoder_flag(bytes ? FLAG_RLSUI8 : FLAG_RLSUI16);
        std::string out = bytes ? "RLSUI8([" : "RLSUI16([";
        // The positions 3, 3, 3, 5 become 3,3,5,1; a chunk without vertices gives an empty list.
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
        // Low byte first: position 70000 is 0x00011170 and is written 112, 17, 1, 0.
        for (int k = 0; k < 4; ++k) bytes.push_back(static_cast<std::uint8_t>((u >> (8 * k)) & 0xFF));
    }
    return typed_call("Uint32Array", bytes);
}

// Guards the unchecked indexing in build_page: whole triples and quadruples, mesh indices below
// the vertex count, colours below the palette's. The lengths of the normals and the colour map are
// left to the caller. Empty arrays pass.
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

// Goes character by character, so the ampersand of a replacement is not escaped again. Quotes stay
// as they are, since the title stands between tags and not in an attribute.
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

namespace {

// Appends the base64 text of the bytes to `out`, a block at a time through a
// small buffer (whole groups of three bytes, so only the last block pads).
void append_base64(std::string& out, const std::vector<std::uint8_t>& bytes) {
    // A full block of 3072 bytes gives 4096 characters. For 5000 bytes the blocks are 3072 and
    // 1928, giving 4096 + 2572 = 6668 characters, the amount reserved.
    constexpr std::size_t block = 3 * 1024;
    char text[4 * block / 3];
    out.reserve(out.size() + 4 * ((bytes.size() + 2) / 3));
    for (std::size_t at = 0; at < bytes.size(); at += block) {
        const std::size_t size = std::min(block, bytes.size() - at);
        out.append(text, base64_encode_into(bytes.data() + at, size, text));
    }
}

// The singles of the chunk's vertices' three values, little-endian.
void put_singles(std::vector<std::uint8_t>& bytes, const std::vector<double>& values, const ChunkView& chunk) {
    // Resizing sets the exact length for this chunk, so a buffer left from a bigger one carries no
    // old tail.
    bytes.resize(12 * chunk.vertex_count);
    std::size_t at = 0;
    for (std::size_t k = 0; k < chunk.vertex_count; ++k) {
        const std::size_t v = chunk.vertex(k);
        for (std::size_t c = 0; c < 3; ++c) {
            // Shifting the bits as an integer makes the byte order independent of the machine: 1.0
            // is 0x3F800000 and is written 0, 0, 128, 63.
            const std::uint32_t bits = std::bit_cast<std::uint32_t>(to_single(values[3 * v + c]));
            for (std::size_t b = 0; b < 4; ++b) bytes[at++] = static_cast<std::uint8_t>((bits >> (8 * b)) & 0xFF);
        }
    }
}

// The page as pieces in order: the fixed texts and the texts built for this
// mesh, which the parts own. Large arrays are built once and never copied
// again: the file gets the pieces one after the other.
struct PageParts {
    std::string title, palette, buffers, bound, k90_map;
    std::string e_dec, e_v, e_n, e_cm, e_t;
    // Views into the strings here and into fixed texts. Once it is filled, the struct must not be
    // copied or moved, as the views would go on pointing at the old strings.
    std::vector<std::string_view> pieces;
    std::string page_body;
};

// Texts are appended, so `parts` must come in fresh. Normals, colour map and palette are indexed
// without checks: three normal values and one palette position per vertex are required, and all
// indices must be in range.
void build_page(PageParts& parts, const std::string& title, const std::vector<double>& vertices,
                const std::vector<std::int32_t>& indices, const std::vector<double>& normals,
                const std::vector<double>& palette, const std::vector<std::int32_t>& colour_map, bool compress) {
    const std::size_t n = vertices.size() / 3;
    const std::size_t P = palette.size() / 4;

    // One flat palette serves all chunks, four values per colour, so chunks keep the mesh's
    // palette positions.
    for (std::size_t k = 0; k < palette.size(); ++k) {
        if (k > 0) parts.palette += ',';
        append_general(parts.palette, palette[k]);
    }

    // Flags left from an earlier page would bring in decoders this page does not call.
    clear_decoder_flags();

    // Chunks.
    const std::size_t limit = compress ? compact_chunk_limit : plain_chunk_limit;
    // At the limit itself the mesh stays whole: 65536 vertices have indices up to 65535, which
    // still fit 16 bits.
    const bool cut = n > limit;
    std::vector<ChunkView> chunks;
    std::vector<std::int32_t> vertex_table, index_table;
    if (!cut) {
        chunks.push_back({nullptr, n, indices.data(), indices.size()});
    } else {
        const std::int32_t c =
            split_into_chunks(indices, 3, vertex_table, index_table, static_cast<std::int32_t>(limit));
        const std::size_t count = c > 0 ? static_cast<std::size_t>(c) : 0;
        // After slot 0 each table holds the counts per chunk, then the chunks' lists back to back.
        // With two chunks the lists start at slot 3; if the first chunk has 8100 vertices, the
        // second's list starts at slot 8103.
        std::size_t vertex_at = 1 + count, index_at = 1 + count;
        for (std::size_t k = 0; k < count; ++k) {
            const auto vc = static_cast<std::size_t>(vertex_table[1 + k]);
            const auto ic = static_cast<std::size_t>(index_table[1 + k]);
            chunks.push_back({vertex_table.data() + vertex_at, vc, index_table.data() + index_at, ic});
            vertex_at += vc;
            index_at += ic;
        }
    }
    // One choice for the whole page. With compress, 64 vertices go plain and 65 compact, and a cut
    // mesh is compact even where a chunk is small.
    const bool compact = compress && (cut || n >= compact_min_vertices);
    if (!compact) {
        // 16 base64 characters per vertex and array, 8 per index after the cut's repeated vertices.
        const std::size_t shared = cut ? vertex_table.size() : n;
        parts.e_v.reserve(16 * shared + 16 * chunks.size() + 16);
        parts.e_n.reserve(16 * shared + 16 * chunks.size() + 16);
        // Three 16-bit indices are 6 bytes and so 8 characters, hence the division by 3; the 16
        // per chunk leaves room for the call around the text.
        parts.e_t.reserve(8 * indices.size() / 3 + 16 * chunks.size() + 16);
    }

    std::vector<double> positions, chunk_normals;
    std::vector<std::int32_t> chunk_colours, chunk_indices;
    std::vector<std::uint8_t> transparent, bytes;
    for (std::size_t s = 0; s < chunks.size(); ++s) {
        const ChunkView& chunk = chunks[s];
        chunk_colours.clear();
        for (std::size_t k = 0; k < chunk.vertex_count; ++k) chunk_colours.push_back(colour_map[chunk.vertex(k)]);
        if (s > 0) {
            parts.e_dec += ',';
            parts.e_v += ',';
            parts.e_n += ',';
            parts.e_cm += ',';
            parts.e_t += ',';
        }
        parts.e_dec += std::to_string(chunk.index_count);
        if (compact) {
            positions.clear();
            chunk_normals.clear();
            transparent.clear();
            for (std::size_t k = 0; k < chunk.vertex_count; ++k) {
                const std::size_t v = chunk.vertex(k);
                positions.insert(positions.end(), vertices.begin() + 3 * v, vertices.begin() + 3 * v + 3);
                chunk_normals.insert(chunk_normals.end(), normals.begin() + 3 * v, normals.begin() + 3 * v + 3);
                const auto colour = static_cast<std::size_t>(chunk_colours[k]);
                // Alpha is the fourth palette value. A flag of 1 makes encode_webgl_faces write
                // the triangles touching this vertex as singles.
                transparent.push_back(palette[4 * colour + 3] <= opaque_alpha ? 1 : 0);
            }
            parts.e_v += encode_webgl_vertices(positions, false, -1, false);
            parts.e_n += encode_webgl_vertices(chunk_normals, true, 1000, true);
            chunk_indices.assign(chunk.indices, chunk.indices + chunk.index_count);
            parts.e_t += encode_webgl_faces(static_cast<std::int32_t>(chunk.vertex_count), chunk_indices, transparent);
        } else {
            for (auto [values, text] : {std::pair{&vertices, &parts.e_v}, std::pair{&normals, &parts.e_n}}) {
                *text += "B642AB(\"";
                put_singles(bytes, *values, chunk);
                append_base64(*text, bytes);
                *text += "\")";
            }
            bytes.resize(2 * chunk.index_count);
            for (std::size_t k = 0; k < chunk.index_count; ++k) {
                const auto u = static_cast<std::uint32_t>(chunk.indices[k]);
                // Two bytes are enough because indices are local to the chunk, which holds at most
                // 65536 vertices: 258 becomes 2, 1.
                bytes[2 * k] = static_cast<std::uint8_t>(u & 0xFF);
                bytes[2 * k + 1] = static_cast<std::uint8_t>((u >> 8) & 0xFF);
            }
            parts.e_t += "B642AB(\"";
            append_base64(parts.e_t, bytes);
            parts.e_t += "\")";
        }
        parts.e_cm += colour_map_entry(chunk_colours, P, compact, cut);
    }

    for (std::size_t s = 0; s < chunks.size(); ++s) {
        if (s > 0) parts.buffers += ',';
        // Two chunks give init_sb(gl,0),init_sb(gl,1) and a bound of 2.
        parts.buffers += "init_sb(gl,";
        parts.buffers += std::to_string(s);
        parts.buffers += ')';
    }
    parts.bound = std::to_string(chunks.size());
    parts.title = escape_title(title);
    parts.page_body = viewer_page_body();

    // Views are taken from here on, once the texts they show are complete. Growing such a string
    // later could move its characters and leave its view dangling.
    std::vector<std::string_view>& p = parts.pieces;
    // The page's head, style sheet and body.
    p.insert(p.end(), {page_head, parts.title, page_meta, viewer_style_sheet, page_body_open, parts.page_body,
                       "<script>", viewer_matrix_script});
    // The main script: the viewer with its chunk list and bound, the decoders
    // that the encodings called, the data block and the loader.
    p.insert(p.end(), {viewer_script_head, parts.buffers, viewer_script_draw, parts.bound, viewer_script_draw_tail,
                       viewer_shader_setup_script, viewer_script_events});
    // The flags were set while the chunks were encoded, so these tests have to follow the chunk
    // loop.
    if (decoder_flag(FLAG_DCDA)) p.push_back(viewer_asset_decode_dcda);
    if (decoder_flag(FLAG_KDCDA)) p.push_back(viewer_asset_decode_kdcda);
    if (decoder_flag(FLAG_RLSUI8)) p.push_back(viewer_asset_decode_rlsui8);
    if (decoder_flag(FLAG_RLSUI16)) p.push_back(viewer_asset_decode_rlsui16);
    p.push_back(viewer_asset_typed_arrays);
    if (decoder_flag(FLAG_EDCDA)) p.push_back(viewer_asset_decode_edcda);
    if (decoder_flag(FLAG_KEDCDA)) p.push_back(viewer_asset_decode_kedcda);
    if (decoder_flag(FLAG_K902UI8A) || decoder_flag(FLAG_K902UI16A) || decoder_flag(FLAG_K902ULF32A)) {
        // One map statement is written however many of the three decoders follow. The string is
        // set before its view is taken.
        parts.k90_map = k90_map_statement();
        p.push_back(parts.k90_map);
    }
    if (decoder_flag(FLAG_K902UI8A)) p.push_back(viewer_asset_decode_k902ui8a);
    if (decoder_flag(FLAG_K902UI16A)) p.push_back(viewer_asset_decode_k902ui16a);
    if (decoder_flag(FLAG_K902ULF32A)) p.push_back(viewer_asset_decode_k902ulf32a);
    if (decoder_flag(FLAG_DTFUI16A)) p.push_back(viewer_asset_decode_dtfui16a);
    if (decoder_flag(FLAG_LITERALS)) p.push_back(viewer_asset_decode_literals);
    // E_C is worked out from E_CP and E_CM, so those come first. E_T is left open here, so the
    // loader script that follows has to start by closing it.
    p.insert(p.end(), {"const E_DEC=[", parts.e_dec, "],E_V=[", parts.e_v, "],E_N=[", parts.e_n, "],E_CP=[",
                       parts.palette, "],E_CM=[", parts.e_cm, "];const E_C=UPCD(E_CP,E_CM),E_T=[", parts.e_t,
                       viewer_loader_script, "</script>\n", page_end});
}

}  // namespace

// Nothing is checked here and missing normals are not computed, so the caller must pass arrays
// that already fit together as build_page needs.
std::string webgl_page_text(const std::string& title, const std::vector<double>& vertices,
                            const std::vector<std::int32_t>& indices, const std::vector<double>& normals,
                            const std::vector<double>& palette, const std::vector<std::int32_t>& colour_map,
                            bool compress) {
    PageParts parts;
    build_page(parts, title, vertices, indices, normals, palette, colour_map, compress);
    std::size_t total = 0;
    for (std::string_view piece : parts.pieces) total += piece.size();
    std::string page;
    page.reserve(total);
    for (std::string_view piece : parts.pieces) page += piece;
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
    // A mesh with all arrays empty passes, since its normals and vertices have equal length and no
    // normals need making.
    if (topology != 3 || dimension != 3 || (!make_normals && normals.size() != vertices.size()) ||
        colour_map.size() != n) {
        WriteResult skipped;
        skipped.error = "mesh without one normal and one colour per vertex";
        return skipped;
    }
    // The order matters: indices must be known to be in range before compute_vertex_normals and
    // build_page use them. The file is opened after the page is complete.
    if (!arrays_fit(vertices, indices, palette, colour_map)) return refuse_inconsistent(path);
    if (!all_finite(vertices)) return refuse_non_finite(path);
    std::vector<double> computed;
    if (make_normals) GEOM::compute_vertex_normals(vertices, indices, 3, computed, 3);
    PageParts parts;
    build_page(parts, title, vertices, indices, make_normals ? computed : normals, palette, colour_map, compress);
    OutputFile out;
    if (!out.open(path, "wb")) return open_failure(out);
    // The pieces go out one by one, without the joined copy that webgl_page_text makes; the result
    // returned is the one from close().
    for (std::string_view piece : parts.pieces) out.put(piece);
    return out.close();
}

}  // namespace EXPORT
