/*
 * Turns flat mesh arrays (three doubles per position, four per colour) into OBJ or OFF text. Both
 * writers take the same path: check the arrays, open an OutputFile, put the header and body, and
 * return what close reports. The checks come first because the loops after them index the arrays
 * without further tests. OBJ lines are built here, with corner numbers raised to start at 1, while
 * the OFF body is left to write_counted_body.
 */
#include "export/obj_off_writer.h"

#include "export/export_texts.h"
#include "export/mesh_arrays.h"
#include "export/output_file.h"

namespace EXPORT {

namespace {

// With part names and a written topology, the named parts must have
// non-negative face counts that the face list can supply.
bool part_counts_consistent(const std::vector<std::string>& part_names,
                            const std::vector<std::int32_t>& part_face_counts, const std::vector<std::int32_t>& faces,
                            std::int32_t T) {
    // For a T outside 0, 3 and 4 the counts are not looked at, since write_obj then reads none of
    // them.
    if (part_names.empty() || (T != 0 && T != 3 && T != 4)) {
        return true;
    }
    // A longer count list passes; entries beyond the last part name are ignored.
    if (part_face_counts.size() < part_names.size()) {
        return false;
    }
    // 64 bits, because a sum of several 32-bit counts can exceed the 32-bit range.
    std::int64_t total = 0;
    for (std::size_t p = 0; p < part_names.size(); ++p) {
        if (part_face_counts[p] < 0) {
            return false;
        }
        total += part_face_counts[p];
    }
    return total <= face_count(faces, T);
}

// OBJ numbers vertices from 1, so corners 0, 1, 2 become "f 1 2 3", or "f 1//1 2//2 3//3" with
// normals. One number serves both places because normal i belongs to vertex i. The sum is taken in
// 64 bits so that the largest 32-bit index can still be raised by one.
void put_obj_face(OutputFile& out, const std::int32_t* corners, std::size_t count, bool with_normals) {
    out.put('f');
    for (std::size_t c = 0; c < count; ++c) {
        const std::int64_t k = std::int64_t{corners[c]} + 1;
        out.put(' ');
        out.put_integer(k);
        if (with_normals) {
            out.put("//");
            out.put_integer(k);
        }
    }
    out.put('\n');
}

}  // namespace

// Refusals come before open, so a refused call creates no temporary file and leaves an earlier
// file at the path as it was.
WriteResult write_obj(const std::string& path, const std::string& name, const std::vector<std::string>& part_names,
                      const std::vector<std::int32_t>& part_face_counts, const std::vector<double>& positions,
                      const std::vector<std::int32_t>& faces, std::int32_t T, std::int32_t D,
                      const std::vector<double>& normals, const std::vector<double>& colours) {
    if (!mesh_arrays_consistent(positions, faces, T, D, normals, colours) ||
        !part_counts_consistent(part_names, part_face_counts, faces, T)) {
        return refuse_inconsistent(path);
    }
    if (!all_finite(positions)) {
        return refuse_non_finite(path);
    }
    OutputFile out;
    if (!out.open(path, "w")) {
        return open_failure(out);
    }
    const bool has_normals = !normals.empty();
    const bool has_colours = !colours.empty();
    write_comment_header(out, TEXT::comment_prefix, TEXT::comment_detail_prefix, path, positions, faces, T, D,
                         has_normals, has_colours);

    const std::size_t vertices = positions.size() / 3;
    for (std::size_t i = 0; i < vertices; ++i) {
        out.put("v ");
        put_triple(out, positions, 3 * i);
        if (has_colours) {
            // Four values per vertex, written unscaled; vertex 2 reads colours[8] to colours[11].
            for (std::size_t c = 0; c < 4; ++c) {
                out.put(' ');
                out.put_general(colours[4 * i + c]);
            }
        }
        out.put('\n');
    }
    // Written as i + 2 < size because size - 2 would wrap around for an empty array; without
    // normals the loop simply does not run.
    for (std::size_t i = 0; i + 2 < normals.size(); i += 3) {
        out.put("vn ");
        put_triple(out, normals, i);
        out.put('\n');
    }

    if (part_names.empty()) {
        for_each_face(faces, T, [&](const std::int32_t* corners, std::size_t count) {
            put_obj_face(out, corners, count, has_normals);
        });
    } else if (T == 0 || T == 3 || T == 4) {
        // Faces are consumed in order across the parts.
        FaceCursor cursor(faces, T);
        // The cursor lives outside the part loop, so a part starts where the one before it
        // stopped. The count is tested before next is called: with counts 2 and 1, part 0 takes
        // faces 0 and 1 and stops without fetching face 2, which part 1 then gets. In the opposite
        // order a face would be lost at the part boundary.
        const std::int32_t* corners = nullptr;
        std::size_t count = 0;
        for (std::size_t p = 0; p < part_names.size(); ++p) {
            out.put("o ");
            out.put(name);
            out.put(':');
            out.put(part_names[p]);
            out.put('\n');
            for (std::int32_t f = 0; f < part_face_counts[p] && cursor.next(corners, count); ++f) {
                put_obj_face(out, corners, count, has_normals);
            }
        }
    }
    // The puts report nothing themselves; OutputFile keeps the first write error, and close
    // returns it instead of renaming the file into place.
    return out.close();
}

// Goes through the same checks as write_obj, but has no parts and keeps the vertex numbers counted
// from 0.
WriteResult write_off(const std::string& path, const std::vector<double>& positions,
                      const std::vector<std::int32_t>& faces, std::int32_t T, std::int32_t D,
                      const std::vector<double>& normals, const std::vector<double>& colours) {
    if (!mesh_arrays_consistent(positions, faces, T, D, normals, colours)) {
        return refuse_inconsistent(path);
    }
    if (!all_finite(positions)) {
        return refuse_non_finite(path);
    }
    OutputFile out;
    if (!out.open(path, "w")) {
        return open_failure(out);
    }
    const bool has_normals = !normals.empty();
    const bool has_colours = !colours.empty();
    // The keyword has to match the columns that write_counted_body adds, so both depend on the
    // same emptiness of normals and colours.
    out.put(has_normals ? (has_colours ? TEXT::off_both : TEXT::off_normals)
                        : (has_colours ? TEXT::off_colours : TEXT::off_plain));
    out.put('\n');
    write_comment_header(out, TEXT::comment_prefix, TEXT::comment_detail_prefix, path, positions, faces, T, D,
                         has_normals, has_colours);
    out.put_integer(header_vertex_count(positions, D));
    out.put(' ');
    out.put_integer(face_count(faces, T));
    // The third number of the counts line is the edge count, written as 0 since no edges are
    // counted here.
    out.put(" 0\n");

    write_counted_body(out, positions, faces, T, normals, colours);
    return out.close();
}

}  // namespace EXPORT
