/*
 * Turns names into text that XML, JSON and USD accept, and checks that a part list cuts a mesh
 * into consecutive runs of vertices and faces. The three text functions stand alone and build a
 * new string byte by byte. The part check first relies on the general mesh check, then walks the
 * faces once with a FaceCursor while running totals of vertices and faces become the start tables
 * in `ranges`.
 */
#include "export/markup_text.h"

#include "export/mesh_arrays.h"

namespace EXPORT {

std::string xml_escaped(std::string_view text) {
    if (text.find_first_of("&<>\"'") == std::string_view::npos) {
        return std::string(text);
    }
    // Building a new string in one pass keeps the ampersand of an inserted entity from being
    // escaped a second time.
    std::string out;
    out.reserve(text.size() + 16);
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&apos;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string json_escaped(std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // Where char is signed, bytes from 0x80 up are negative and would pass the test below
        // 0x20; the unsigned value lets UTF-8 text through unchanged.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            out += "\\u00";
            out += hex[byte >> 4];
            out += hex[byte & 15];
        } else {
            out += c;
        }
    }
    return out;
}

// "2nd part" becomes "_2nd_part". Different texts can give the same name, as "a b" and "a-b" both
// do, and a multi-byte UTF-8 character yields one '_' per byte.
std::string usd_identifier(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 1);
    if (!text.empty() && text[0] >= '0' && text[0] <= '9') {
        out += '_';
    }
    for (char c : text) {
        const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        out += keep ? c : '_';
    }
    if (out.empty()) {
        out.push_back('_');
    }
    return out;
}

bool parted_mesh_consistent(const std::vector<double>& positions, const std::vector<std::int32_t>& faces,
                            std::int32_t T, std::int32_t D, const std::vector<double>& normals,
                            const std::vector<double>& colours, const std::vector<std::string>& part_names,
                            const std::vector<std::int32_t>& part_vertex_counts,
                            const std::vector<std::int32_t>& part_face_counts, PartRanges& ranges) {
    // Has to come first: the cursor below reads the face list without bounds checks of its own.
    if (!mesh_arrays_consistent(positions, faces, T, D, normals, colours)) {
        return false;
    }
    const std::size_t vertex_count = positions.size() / 3;
    const std::size_t parts = part_names.size();
    // Both tables begin with 0 and gain one end per part: vertex counts 4 and 3 give 0, 4, 7.
    // Without parts they hold just that 0. After a false result they may be untouched or partly
    // filled, so they are not to be used.
    ranges.vertex_start.assign(1, 0);
    ranges.face_start.assign(1, 0);
    if (parts == 0) {
        return true;
    }
    if (part_vertex_counts.size() != parts || part_face_counts.size() != parts) {
        return false;
    }
    const bool has_faces = T == 0 || T == 3 || T == 4;
    const std::int64_t total_faces = has_faces ? face_count(faces, T) : 0;
    FaceCursor cursor(faces, T);
    const std::int32_t* corners = nullptr;
    std::size_t count = 0;
    std::int64_t vertex_at = 0;
    std::int64_t face_at = 0;
    for (std::size_t p = 0; p < parts; ++p) {
        const std::int64_t nv = part_vertex_counts[p];
        // For a T without faces the part's count is taken as 0, so face_start stays at 0, yet the
        // given count must still not be negative.
        const std::int64_t nf = has_faces ? part_face_counts[p] : 0;
        if (nv < 0 || part_face_counts[p] < 0 || vertex_at + nv > static_cast<std::int64_t>(vertex_count) ||
            face_at + nf > total_faces) {
            return false;
        }
        for (std::int64_t f = 0; f < nf; ++f) {
            if (!cursor.next(corners, count)) {
                return false;
            }
            for (std::size_t c = 0; c < count; ++c) {
                // Corners are numbered over the whole mesh, so with 4 vertices in part 0 and 3 in
                // part 1, faces of part 1 may use 4 to 6 only.
                if (corners[c] < vertex_at || corners[c] >= vertex_at + nv) {
                    return false;
                }
            }
        }
        vertex_at += nv;
        face_at += nf;
        ranges.vertex_start.push_back(vertex_at);
        ranges.face_start.push_back(face_at);
    }
    return true;
}

}  // namespace EXPORT
