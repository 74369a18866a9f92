/*
 * Writes a mesh as one JSON document straight to the output, with commas and line breaks placed by
 * hand rather than through a node tree. write_json first has the arrays and part lists checked,
 * then writes the head members and either one set of arrays or an "elements" list with a set per
 * part. Each set comes from put_mesh_members, which goes through put_array for the layout. One
 * FaceCursor runs through the whole face list, so parts must be written in order, each taking
 * exactly its own faces.
 */
#include "export/json_writer.h"

#include <string_view>

#include "core/util.h"
#include "export/markup_text.h"
#include "export/mesh_arrays.h"
#include "export/output_file.h"

namespace EXPORT {

namespace {

// The value 2 gives "lines" although no face array follows for it, since put_mesh_members writes
// faces for 0, 3 and 4 alone.
std::string_view json_topology(std::int32_t T) {
    switch (T) {
        case 0:
            return "polygons";
        case 2:
            return "lines";
        case 3:
            return "triangles";
        case 4:
            return "quads";
        default:
            return "points";
    }
}

// The line ends in a comma whatever comes next, so a further member has to follow in the same
// object. Just the value is escaped; indent and name go out as given.
void put_string_member(OutputFile& out, std::string_view indent, std::string_view name, std::string_view value) {
    out.put(indent);
    out.put('"');
    out.put(name);
    out.put("\": \"");
    out.put(json_escaped(value));
    out.put("\",\n");
}

// One array member: `lines` value lines written by put_line(i), each but the
// last followed by ",", and the closing "]" followed by "," unless `last`.
template <typename PutLine>
void put_array(OutputFile& out, std::string_view indent, std::string_view name, std::size_t lines, bool last,
               PutLine&& put_line) {
    out.put(indent);
    out.put('"');
    out.put(name);
    out.put("\": [\n");
    // With zero lines the loop is skipped and the brackets close on the next line, which is still
    // a valid empty array.
    for (std::size_t i = 0; i < lines; ++i) {
        out.put(indent);
        out.put("  ");
        put_line(i);
        out.put(i + 1 < lines ? ",\n" : "\n");
    }
    out.put(indent);
    out.put(last ? "]\n" : "],\n");
}

void put_values(OutputFile& out, const std::vector<double>& values, std::size_t at, std::size_t count) {
    for (std::size_t k = 0; k < count; ++k) {
        if (k != 0) {
            out.put(',');
        }
        out.put_general(values[at + k]);
    }
}

// The vertex arrays of vertices first .. first + count - 1 and the face array
// of faces first_face .. first_face + face_total - 1 taken from `cursor`, with
// vertex numbers reduced by `first`.
void put_mesh_members(OutputFile& out, std::string_view indent, const std::vector<double>& positions,
                      const std::vector<double>& normals, const std::vector<double>& colours, std::int64_t first,
                      std::int64_t count, FaceCursor& cursor, std::int64_t face_total, std::int32_t T) {
    // JSON allows no comma after the last member, so each array must know whether another follows
    // it. With normals, no colours and T = 3, vertices and normals get a comma and the face array
    // closes the object; with T = 1 the normals close it.
    const bool has_faces = T == 0 || T == 3 || T == 4;
    const bool has_normals = !normals.empty();
    const bool has_colours = !colours.empty();
    const auto base = static_cast<std::size_t>(first);
    const auto vertices = static_cast<std::size_t>(count);
    // Positions are read at 3 * (base + i): for a part starting at vertex 4, its second vertex (i
    // = 1) takes values 15 to 17.
    put_array(out, indent, "vertices", vertices, !has_normals && !has_colours && !has_faces,
              [&](std::size_t i) { put_values(out, positions, 3 * (base + i), 3); });
    if (has_normals) {
        put_array(out, indent, "normals", vertices, !has_colours && !has_faces,
                  [&](std::size_t i) { put_values(out, normals, 3 * (base + i), 3); });
    }
    if (has_colours) {
        put_array(out, indent, "colours", vertices, !has_faces,
                  [&](std::size_t i) { put_values(out, colours, 4 * (base + i), 4); });
    }
    if (!has_faces) {
        return;
    }
    // Triangles go out as bare "0,1,2" lines, making one flat array with three numbers per face.
    // Polygons and quads get an inner array per face, which keeps the corner count of each
    // readable.
    const bool bracketed = T != 3;
    put_array(out, indent, bracketed ? "polygons" : "triangles", static_cast<std::size_t>(face_total), true,
              [&](std::size_t) {
                  const std::int32_t* corners = nullptr;
                  std::size_t size = 0;
                  // The result can be ignored because face_total never exceeds the faces left:
                  // write_json takes it from face_count or from ranges that parted_mesh_consistent
                  // has checked against the same list.
                  cursor.next(corners, size);
                  if (bracketed) {
                      out.put("[ ");
                  }
                  for (std::size_t c = 0; c < size; ++c) {
                      if (c != 0) {
                          out.put(',');
                      }
                      // In a part starting at vertex 4, corner 5 is written as 1. The part check
                      // has already confined the corners to the part, so the difference is neither
                      // negative nor past the part's last vertex.
                      out.put_integer(corners[c] - first);
                  }
                  if (bracketed) {
                      out.put(" ]");
                  }
              });
}

}  // namespace

WriteResult write_json(const std::string& path, const std::vector<std::string>& part_names,
                       const std::vector<std::int32_t>& part_vertex_counts,
                       const std::vector<std::int32_t>& part_face_counts, const std::vector<double>& positions,
                       const std::vector<std::int32_t>& faces, std::int32_t T, std::int32_t D,
                       const std::vector<double>& normals, const std::vector<double>& colours) {
    PartRanges ranges;
    // Both checks run before the file is opened, so a refused mesh never touches the output path.
    // The call also fills `ranges`, which the part loop below depends on.
    if (!parted_mesh_consistent(positions, faces, T, D, normals, colours, part_names, part_vertex_counts,
                                part_face_counts, ranges)) {
        return refuse_inconsistent(path);
    }
    // JSON has no literal for infinity or NaN, so such a position could not be written as a
    // number.
    if (!all_finite(positions)) {
        return refuse_non_finite(path);
    }
    OutputFile out;
    if (!out.open(path, "w")) {
        return open_failure(out);
    }
    out.put("{\n");
    put_string_member(out, "  ", "name", UTIL::base_name(path));
    put_string_member(out, "  ", "topology", json_topology(T));
    out.put("  \"dimension\": ");
    out.put_integer(D);
    out.put(",\n");

    // Shared by all parts: each put_mesh_members call leaves it at the first face of the next
    // part.
    FaceCursor cursor(faces, T);
    const bool has_faces = T == 0 || T == 3 || T == 4;
    if (part_names.empty()) {
        put_mesh_members(out, "  ", positions, normals, colours, 0, static_cast<std::int64_t>(positions.size() / 3),
                         cursor, has_faces ? face_count(faces, T) : 0, T);
    } else {
        out.put("  \"elements\": [\n");
        for (std::size_t p = 0; p < part_names.size(); ++p) {
            out.put("    {\n");
            put_string_member(out, "      ", "name", part_names[p]);
            // The range vectors hold one entry more than there are parts, so p + 1 is valid for
            // the last part too.
            const std::int64_t first = ranges.vertex_start[p];
            put_mesh_members(out, "      ", positions, normals, colours, first, ranges.vertex_start[p + 1] - first,
                             cursor, ranges.face_start[p + 1] - ranges.face_start[p], T);
            out.put(p + 1 < part_names.size() ? "    },\n" : "    }\n");
        }
        out.put("  ]\n");
    }
    out.put("}\n");
    return out.close();
}

}  // namespace EXPORT
