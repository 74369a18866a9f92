/*
 * Streams one polygon mesh into a RIB attribute block. The array and finiteness checks come before
 * the file is opened, so refused input never touches the path. After that, tokens go straight to
 * the OutputFile in the order RIB expects: primitive name, face arrays, then the named parameter
 * lists. The sign of T picks the primitive: a positive T repeats one size for each face, while T =
 * 0 reads a packed list of face total, corner counts and corner indices.
 */
#include "export/rib_writer.h"

#include "export/export_texts.h"
#include "export/mesh_arrays.h"
#include "export/output_file.h"

namespace EXPORT {

namespace {

// "  [" then the integers faces[from .. to - 1] separated by blanks, "]".
void put_integer_array(OutputFile& out, const std::vector<std::int32_t>& faces, std::size_t from, std::size_t to) {
    out.put("  [");
    // The range is half open, so from == to gives an empty "[]".
    for (std::size_t i = from; i < to; ++i) {
        if (i != from) {
            out.put(' ');
        }
        out.put_integer(faces[i]);
    }
    out.put("]\n");
}

// Leaves the bracket open; the caller writes the values and the closing "]".
void put_parameter_open(OutputFile& out, std::string_view name) {
    out.put("  \"");
    out.put(name);
    out.put("\" [");
}

void put_value_list(OutputFile& out, std::string_view name, const std::vector<double>& values) {
    put_parameter_open(out, name);
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i != 0) {
            out.put(' ');
        }
        out.put_general(values[i]);
    }
    out.put("]\n");
}

// Fixed face sizes other than 3 and 4 are not checked by the shared test:
// their numbers must still fill whole faces and name existing vertices.
bool other_faces_consistent(const std::vector<std::int32_t>& faces, std::int32_t T, std::size_t vertices) {
    // Leaving early for T <= 0 also keeps the modulus below from dividing by zero.
    if (T <= 0 || T == 3 || T == 4) {
        return true;
    }
    // With T = 5, 12 numbers leave a rest of 2 and are refused; 10 make two faces.
    if (faces.size() % static_cast<std::size_t>(T) != 0) {
        return false;
    }
    for (std::int32_t v : faces) {
        if (v < 0 || static_cast<std::size_t>(v) >= vertices) {
            return false;
        }
    }
    return true;
}

}  // namespace

WriteResult write_rib(const std::string& path, const std::vector<std::string>& /*part_names*/,
                      const std::vector<double>& positions, const std::vector<std::int32_t>& faces, std::int32_t T,
                      std::int32_t D, const std::vector<double>& normals, const std::vector<double>& colours) {
    if (!mesh_arrays_consistent(positions, faces, T, D, normals, colours) ||
        !other_faces_consistent(faces, T, positions.size() / 3)) {
        return refuse_inconsistent(path);
    }
    if (!all_finite(positions)) {
        return refuse_non_finite(path);
    }
    OutputFile out;
    if (!out.open(path, "w")) {
        return open_failure(out);
    }
    write_comment_header(out, TEXT::comment_prefix, TEXT::comment_detail_prefix, path, positions, faces, T, D,
                         !normals.empty(), !colours.empty());
    out.put("AttributeBegin\n");
    // A primitive needs at least one face; a mesh without faces (or with an
    // unset face size) leaves the block empty rather than invent one.
    const std::size_t fixed_faces = T > 0 ? faces.size() / static_cast<std::size_t>(T) : 0;
    // For T = 0 the first number of the list is the face total; an empty list must not be read at
    // all.
    const std::size_t polygons = T == 0 && !faces.empty() ? static_cast<std::size_t>(faces[0]) : 0;
    if (fixed_faces > 0 || polygons > 0) {
        if (T > 0) {
            out.put("PointsPolygons\n  [");
            for (std::size_t f = 0; f < fixed_faces; ++f) {
                if (f != 0) {
                    out.put(' ');
                }
                out.put_integer(T);
            }
            out.put("]\n");
            put_integer_array(out, faces, 0, faces.size());
        } else {
            out.put("PointsGeneralPolygons\n  [");
            for (std::size_t f = 0; f < polygons; ++f) {
                // PointsGeneralPolygons takes a loop count per polygon first; 1 means a single
                // outline without holes.
                out.put(f == 0 ? "1" : " 1");
            }
            out.put("]\n");
            // The corner total marks where the index array ends. For faces = {2, 3, 4, 0, 1, 2, 0,
            // 2, 3, 4} there are 2 polygons, the counts are slots 1 and 2, corners is 3 + 4 = 7
            // and the indices are slots 3 to 9.
            std::size_t corners = 0;
            for (std::size_t f = 1; f <= polygons; ++f) {
                corners += static_cast<std::size_t>(faces[f]);
            }
            put_integer_array(out, faces, 1, polygons + 1);
            put_integer_array(out, faces, polygons + 1, polygons + 1 + corners);
        }
        put_value_list(out, "P", positions);
        if (!normals.empty()) {
            put_value_list(out, "N", normals);
        }
        if (!colours.empty()) {
            put_parameter_open(out, "Cs");
            // Colours hold four values per vertex, so i steps over whole r g b a groups; the
            // fourth is left for "Os".
            for (std::size_t i = 0; i + 3 < colours.size(); i += 4) {
                if (i != 0) {
                    out.put(' ');
                }
                put_triple(out, colours, i);
            }
            out.put("]\n");
            put_parameter_open(out, "Os");
            for (std::size_t i = 0; i + 3 < colours.size(); i += 4) {
                if (i != 0) {
                    out.put(' ');
                }
                // RIB opacity is a colour with one value per channel, so an alpha of 0.5 becomes
                // "0.5 0.5 0.5".
                for (int k = 0; k < 3; ++k) {
                    if (k != 0) {
                        out.put(' ');
                    }
                    out.put_general(colours[i + 3]);
                }
            }
            out.put("]\n");
        }
    }
    out.put("AttributeEnd\n");
    return out.close();
}

}  // namespace EXPORT
