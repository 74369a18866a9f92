// What every mesh writer shares: the counts it reads from the arrays, the
// consistency check that keeps a writer from reading past its inputs or
// writing a file whose counts disagree with its data, and the comment header
// of the text formats.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "export/output_file.h"
#include "export/write_result.h"

namespace EXPORT {

// Vertex count of the header lines: position values / D (0 when D is 0).
std::int64_t header_vertex_count(const std::vector<double>& positions, std::int32_t D);

// Face count: list length / T for T = 3 or 4, the first entry for T = 0
// (0 for an empty list), 0 for any other T (no faces are written for it).
std::int64_t face_count(const std::vector<std::int32_t>& faces, std::int32_t T);

// The topology word of the header: triangles, quads, polygons or points.
std::string_view topology_word(std::int32_t T);

// True when the arrays keep the mesh invariants the writers rely on: three
// position values per vertex and D = 3 for a non-empty mesh, normals empty or
// three per vertex, colours empty or four per vertex, a face list laid out by
// T (count-prefixed lists complete) with every vertex number below the vertex count.
bool mesh_arrays_consistent(const std::vector<double>& positions, const std::vector<std::int32_t>& faces,
                            std::int32_t T, std::int32_t D, const std::vector<double>& normals,
                            const std::vector<double>& colours);

// Prints the inconsistent-arrays error line for `path` and returns the refusal.
WriteResult refuse_inconsistent(const std::string& path);

// Prints the 32-bit-limit error line for `path` and returns the refusal.
WriteResult refuse_size_limit(const std::string& path);

// Prints the non-finite-positions error line for `path` and returns the
// refusal: a position holding an infinity or NaN is never written.
WriteResult refuse_non_finite(const std::string& path);

// The result of a file that could not be opened: not written, the system's
// error text, nothing printed.
WriteResult open_failure(OutputFile& file);

// The nine comment lines of the OBJ, OFF and RIB files (PLY with its own prefixes).
void write_comment_header(OutputFile& out, std::string_view prefix, std::string_view detail_prefix,
                          const std::string& path, const std::vector<double>& positions,
                          const std::vector<std::int32_t>& faces, std::int32_t T, std::int32_t D, bool has_normals,
                          bool has_colours);

// Walks the faces of a consistent list in order: T corners per face for T = 3
// or 4, each polygon after the count and sizes for T = 0, no face for any other T.
class FaceCursor {
public:
    FaceCursor(const std::vector<std::int32_t>& faces, std::int32_t T);
    // The next face's corners and corner count; false after the last face.
    bool next(const std::int32_t*& corners, std::size_t& count);

private:
    const std::vector<std::int32_t>& faces_;
    std::int32_t T_;
    std::size_t face_ = 0;  // faces handed out so far
    std::size_t faces_total_ = 0;
    std::size_t at_ = 0;  // position of the next face's first corner
};

// Calls visit(corners, count) for each face, in order (see FaceCursor).
template <typename Visit>
void for_each_face(const std::vector<std::int32_t>& faces, std::int32_t T, Visit&& visit) {
    FaceCursor cursor(faces, T);
    const std::int32_t* corners = nullptr;
    std::size_t count = 0;
    while (cursor.next(corners, count)) {
        visit(corners, count);
    }
}

// The body shared by OFF and text PLY: one line per vertex (x y z, then nx ny nz
// when normals are given, then r g b a as colour_integer when colours are
// given), then one line per face (its corner count and 0-based vertex numbers).
void write_counted_body(OutputFile& out, const std::vector<double>& positions, const std::vector<std::int32_t>& faces,
                        std::int32_t T, const std::vector<double>& normals, const std::vector<double>& colours);

// Writes values[at], values[at+1], values[at+2] separated by blanks (no line end).
void put_triple(OutputFile& out, const std::vector<double>& values, std::size_t at);

// Truncation of value * 255 toward zero, with NaN giving 0 and values beyond
// the int32 range clamped to it (in-range results are the plain truncation).
std::int32_t colour_integer(double value);

// Nearest float32 of a double, as IEEE rounding gives it: values beyond the
// float range become the largest float or infinity instead of undefined behaviour.
float to_float32(double value);

// The colour byte of the binary formats: colour_integer clamped to 0..255.
std::uint8_t colour_byte(double value);

}  // namespace EXPORT
