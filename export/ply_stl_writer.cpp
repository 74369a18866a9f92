/*
 * Writes meshes as PLY or STL, each in a text and a binary form. The public functions check the
 * arrays first, since the helpers index them unchecked, then open an OutputFile, fill it and
 * return the result of close. Binary PLY is dumped in the host's byte order, which its header
 * names, whereas binary STL is assembled byte by byte as little-endian on any host. STL has no
 * shared vertices, so each triangle is expanded to three corners and a normal computed from them.
 */
#include "export/ply_stl_writer.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstring>

#include "core/util.h"
#include "export/export_texts.h"
#include "export/mesh_arrays.h"
#include "export/output_file.h"
#include "vocabulary/globals.h"

namespace EXPORT {

namespace {

// Emits the value's own bytes in host order, so the argument type fixes the field width; callers
// cast to the exact type the format declares.
template <typename Number>
void put_native(OutputFile& out, Number value) {
    out.put_bytes(&value, sizeof value);
}

// Shifts pick the bytes by value, not by memory layout, so the result is the same on any host: 258
// (0x0102) gives the bytes 2, 1, 0, 0.
void put_le32(unsigned char* at, std::uint32_t value) {
    at[0] = static_cast<unsigned char>(value);
    at[1] = static_cast<unsigned char>(value >> 8);
    at[2] = static_cast<unsigned char>(value >> 16);
    at[3] = static_cast<unsigned char>(value >> 24);
}

// Narrows to 32 bits first and then moves the bit pattern through put_le32, so the float gets the
// same byte order as the integers.
void put_le_float(unsigned char* at, double value) { put_le32(at, std::bit_cast<std::uint32_t>(to_float32(value))); }

// One point or direction, kept in double; narrowing happens only when a binary record is filled.
struct Vec3 {
    double x, y, z;
};

// Vertex 2 reads positions[6] to positions[8]. There is no range check here: stl_input_consistent
// must have accepted the indices before.
Vec3 corner(const std::vector<double>& positions, std::int32_t v) {
    const auto at = 3 * static_cast<std::size_t>(v);
    return {positions[at], positions[at + 1], positions[at + 2]};
}

// (B - A) x (C - A), scaled to unit length unless it is the zero vector.
Vec3 facet_normal(const Vec3& a, const Vec3& b, const Vec3& c) {
    // The corner order decides which way the normal points; swapping B and C flips it. For A
    // (0,0,0), B (2,0,0), C (0,2,0) the product is (0,0,4), its squared length 16, and the result
    // (0,0,1).
    const Vec3 u{b.x - a.x, b.y - a.y, b.z - a.z};
    const Vec3 w{c.x - a.x, c.y - a.y, c.z - a.z};
    Vec3 n{u.y * w.z - u.z * w.y, u.z * w.x - u.x * w.z, u.x * w.y - u.y * w.x};
    const double squared = n.x * n.x + n.y * n.y + n.z * n.z;
    // If A and B coincide, the product is zero and dividing by its length would give NaN; the zero
    // vector is kept instead.
    if (squared != 0.0) {
        const double length = std::sqrt(squared);
        n = {n.x / length, n.y / length, n.z / length};
    }
    return n;
}

// Joins up to two pieces and ends the line; with b left out, only a is written.
void put_ply_line(std::string& header, std::string_view a, std::string_view b = {}) {
    header += a;
    header += b;
    header += '\n';
}

// Builds the whole header as a string. The property lines must follow the order in which the body
// writes a vertex: position, then normals, then colours.
std::string ply_header(const std::string& path, const std::vector<double>& positions,
                       const std::vector<std::int32_t>& faces, std::int32_t T, std::int32_t D, bool has_normals,
                       bool has_colours, bool binary) {
    // Both counts are formatted once and used twice, in the comment lines and in the element
    // lines, so the two places cannot disagree.
    const std::string vertices = std::to_string(header_vertex_count(positions, D));
    const std::string face_total = std::to_string(face_count(faces, T));
    std::string h;
    put_ply_line(h, TEXT::ply_magic);
    // The binary body is written without swapping bytes, so the format line has to name the order
    // of the running host.
    put_ply_line(h, !binary ? TEXT::ply_format_ascii
                            : (host_is_big_endian != 0 ? TEXT::ply_format_big : TEXT::ply_format_little));
    const std::string_view c = TEXT::ply_comment_prefix;
    const std::string_view d = TEXT::ply_comment_detail_prefix;
    put_ply_line(h, c, UTIL::base_name(path));
    put_ply_line(h, c, generator_text);
    put_ply_line(h, c, version_text);
    put_ply_line(h, d, UTIL::concat(TEXT::header_vertex, vertices));
    put_ply_line(h, d, UTIL::concat(TEXT::header_faces, face_total));
    put_ply_line(h, d, UTIL::concat(TEXT::header_topology, std::to_string(T), " (", topology_word(T), ")"));
    put_ply_line(h, d, UTIL::concat(TEXT::header_dimension, std::to_string(D)));
    put_ply_line(h, d, UTIL::concat(TEXT::header_normals, has_normals ? TEXT::normals_present : TEXT::absent));
    put_ply_line(h, d, UTIL::concat(TEXT::header_colours, has_colours ? TEXT::colours_present : TEXT::absent));
    put_ply_line(h, TEXT::ply_element_vertex, vertices);
    // The property texts are appended as they are, without the line end that put_ply_line adds, so
    // they have to bring their own.
    h += TEXT::ply_position_properties;
    if (has_normals) {
        h += TEXT::ply_normal_properties;
    }
    if (has_colours) {
        h += TEXT::ply_colour_properties;
    }
    put_ply_line(h, TEXT::ply_element_face, face_total);
    put_ply_line(h, TEXT::ply_face_property);
    put_ply_line(h, TEXT::ply_end_header);
    return h;
}

void write_ply_binary_body(OutputFile& out, const std::vector<double>& positions,
                           const std::vector<std::int32_t>& faces, std::int32_t T, const std::vector<double>& normals,
                           const std::vector<double>& colours) {
    // With positions alone the array already has the layout of the vertex records and goes out in
    // one call. From 65536 doubles on (524288 bytes, half the buffer) put_bytes passes it to the
    // file without copying it into the buffer.
    if (normals.empty() && colours.empty()) {
        out.put_bytes(positions.data(), positions.size() * sizeof(double));
    } else {
        // Otherwise the arrays are interleaved per vertex: 24 bytes of position, 24 of normal if
        // given and 4 of colour if given, so 52 bytes with both.
        const std::size_t vertices = positions.size() / 3;
        for (std::size_t i = 0; i < vertices; ++i) {
            out.put_bytes(&positions[3 * i], 3 * sizeof(double));
            if (!normals.empty()) {
                out.put_bytes(&normals[3 * i], 3 * sizeof(double));
            }
            if (!colours.empty()) {
                const std::array<std::uint8_t, 4> rgba{colour_byte(colours[4 * i]), colour_byte(colours[4 * i + 1]),
                                                       colour_byte(colours[4 * i + 2]),
                                                       colour_byte(colours[4 * i + 3])};
                out.put_bytes(rgba.data(), rgba.size());
            }
        }
    }
    // A face is its corner count as a 32-bit integer followed by the 32-bit indices; a triangle
    // takes 4 + 12 = 16 bytes. These widths must agree with the types declared in
    // TEXT::ply_face_property.
    for_each_face(faces, T, [&](const std::int32_t* corners, std::size_t count) {
        put_native(out, static_cast<std::int32_t>(count));
        out.put_bytes(corners, count * sizeof(std::int32_t));
    });
}

// Makes the unchecked reads in corner possible by testing the indices that will be used. An empty
// triangle list passes and gives a file without facets.
bool stl_input_consistent(const std::vector<double>& positions, const std::vector<std::int32_t>& triangles) {
    if (positions.size() % 3 != 0) {
        return false;
    }
    const std::size_t vertices = positions.size() / 3;
    // Only whole triangles count: of 7 indices the first 6 are tested, and the writers, which
    // divide by 3, do not read the seventh.
    const std::size_t whole = triangles.size() - triangles.size() % 3;
    for (std::size_t i = 0; i < whole; ++i) {
        if (triangles[i] < 0 || static_cast<std::size_t>(triangles[i]) >= vertices) {
            return false;
        }
    }
    return true;
}

// The layout is fixed: an 84-byte head and 50 bytes per triangle, so two triangles give 184 bytes.
void write_stl_binary(OutputFile& out, const std::vector<double>& positions,
                      const std::vector<std::int32_t>& triangles) {
    const std::size_t count = triangles.size() / 3;
    // 80 header bytes, left zero, and the 32-bit triangle count at offset 80. The count fits
    // because write_stl has refused larger lists.
    std::array<unsigned char, 84> head{};
    put_le32(head.data() + 80, static_cast<std::uint32_t>(count));
    out.put_bytes(head.data(), head.size());
    // One record is reused for the whole list; its first 48 bytes are overwritten for each
    // triangle.
    std::array<unsigned char, 50> record{};
    for (std::size_t t = 0; t < count; ++t) {
        const Vec3 a = corner(positions, triangles[3 * t]);
        const Vec3 b = corner(positions, triangles[3 * t + 1]);
        const Vec3 c = corner(positions, triangles[3 * t + 2]);
        const Vec3 n = facet_normal(a, b, c);
        // The order is part of the format: normal first, then the three corners. Value k lands at
        // byte 4 * k, so c.z (k = 11) fills bytes 44 to 47.
        const std::array<double, 12> values{n.x, n.y, n.z, a.x, a.y, a.z, b.x, b.y, b.z, c.x, c.y, c.z};
        for (std::size_t k = 0; k < values.size(); ++k) {
            put_le_float(record.data() + 4 * k, values[k]);
        }
        // record[48], record[49]: the attribute count 0, never written to.
        out.put_bytes(record.data(), record.size());
    }
}

// Ends the line but writes nothing before x, so the keyword put by the caller must carry its own
// separator. Values have six significant digits: 0.1234567 becomes 0.123457.
void put_xyz(OutputFile& out, const Vec3& v) {
    out.put_general(v.x);
    out.put(' ');
    out.put_general(v.y);
    out.put(' ');
    out.put_general(v.z);
    out.put('\n');
}

// Follows the same triangle loop as write_stl_binary, with the normal and corners as text.
void write_stl_text(OutputFile& out, const std::string& path, const std::vector<double>& positions,
                    const std::vector<std::int32_t>& triangles) {
    const std::size_t count = triangles.size() / 3;
    out.put(TEXT::stl_solid);
    out.put('\n');
    out.put(TEXT::comment_prefix);
    out.put(UTIL::base_name(path));
    out.put('\n');
    out.put(TEXT::comment_prefix);
    out.put(generator_text);
    out.put('\n');
    out.put(TEXT::comment_prefix);
    out.put(version_text);
    out.put('\n');
    out.put(TEXT::comment_detail_prefix);
    out.put(TEXT::header_vertex);
    // Counts the vertices in the positions array, including those no triangle refers to, not the
    // corners written below.
    out.put_integer(static_cast<std::int64_t>(positions.size() / 3));
    out.put('\n');
    out.put(TEXT::comment_detail_prefix);
    out.put(TEXT::header_triangles);
    out.put_integer(static_cast<std::int64_t>(count));
    out.put('\n');
    for (std::size_t t = 0; t < count; ++t) {
        const Vec3 a = corner(positions, triangles[3 * t]);
        const Vec3 b = corner(positions, triangles[3 * t + 1]);
        const Vec3 c = corner(positions, triangles[3 * t + 2]);
        out.put(TEXT::stl_facet_normal);
        put_xyz(out, facet_normal(a, b, c));
        out.put(TEXT::stl_outer_loop);
        out.put('\n');
        // Corners keep the order used for facet_normal, so the winding and the written normal
        // agree.
        for (const Vec3* v : {&a, &b, &c}) {
            out.put(TEXT::stl_vertex);
            put_xyz(out, *v);
        }
        out.put(TEXT::stl_endloop);
        out.put('\n');
        out.put(TEXT::stl_endfacet);
        out.put('\n');
    }
    out.put(TEXT::stl_endsolid);
    out.put('\n');
}

}  // namespace

// The normals and colours are optional, and an empty array means absent; the header flags and both
// body writers rely on that same test.
WriteResult write_ply(const std::string& path, const std::vector<double>& positions,
                      const std::vector<std::int32_t>& faces, std::int32_t T, std::int32_t D,
                      const std::vector<double>& normals, const std::vector<double>& colours, bool binary) {
    if (!mesh_arrays_consistent(positions, faces, T, D, normals, colours)) {
        return refuse_inconsistent(path);
    }
    if (!all_finite(positions)) {
        return refuse_non_finite(path);
    }
    const std::string header = ply_header(path, positions, faces, T, D, !normals.empty(), !colours.empty(), binary);
    OutputFile out;
    if (!out.open(path, binary ? "wb" : "w")) {
        return open_failure(out);
    }
    out.put(header);
    if (binary) {
        write_ply_binary_body(out, positions, faces, T, normals, colours);
    } else {
        // The text form shares its vertex and face lines with write_off; only the header differs.
        write_counted_body(out, positions, faces, T, normals, colours);
    }
    return out.close();
}

// Takes plain triangles, three indices each, and has no normals argument because they are derived
// from the corners.
WriteResult write_stl(const std::string& path, const std::vector<double>& positions,
                      const std::vector<std::int32_t>& triangles, bool binary) {
    if (!stl_input_consistent(positions, triangles)) {
        return refuse_inconsistent(path);
    }
    if (!all_finite(positions)) {
        return refuse_non_finite(path);
    }
    // The binary count field has 32 bits, so more than 4294967295 triangles cannot be stated. The
    // limit is applied to the text form as well.
    if (triangles.size() / 3 > std::size_t{0xFFFFFFFFu}) {
        return refuse_size_limit(path);
    }
    OutputFile out;
    if (!out.open(path, binary ? "wb" : "w")) {
        return open_failure(out);
    }
    if (binary) {
        write_stl_binary(out, positions, triangles);
    } else {
        write_stl_text(out, path, positions, triangles);
    }
    // Only here does the finished file replace what stood at the path; an earlier write error is
    // returned instead.
    return out.close();
}

}  // namespace EXPORT
