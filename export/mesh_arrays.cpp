/*
 * Gives the mesh writers a common reading of the flat arrays: counts, validity, face traversal,
 * number conversion and shared text blocks. mesh_arrays_consistent is the gate: FaceCursor,
 * put_triple and write_counted_body index the arrays without checking, so it must have passed
 * before they run. The refuse functions build and print the error for a mesh that is turned down,
 * while a failed open is reported through the file's own close. Colours pass through
 * colour_integer, and colour_byte narrows its result further.
 */
#include "export/mesh_arrays.h"

#include <cmath>
#include <limits>

#include "core/util.h"
#include "export/export_texts.h"
#include "vocabulary/globals.h"

namespace EXPORT {

std::int64_t header_vertex_count(const std::vector<double>& positions, std::int32_t D) {
    // An empty mesh passes mesh_arrays_consistent with any D, 0 included, so the division needs
    // this guard.
    if (D == 0) {
        return 0;
    }
    return static_cast<std::int64_t>(positions.size()) / D;
}

std::int64_t face_count(const std::vector<std::int32_t>& faces, std::int32_t T) {
    if (T == 3 || T == 4) {
        return static_cast<std::int64_t>(faces.size()) / T;
    }
    if (T == 0) {
        // The first entry is returned as it stands; it agrees with the number of faces FaceCursor
        // hands out once the list has passed mesh_arrays_consistent.
        return faces.empty() ? 0 : faces[0];
    }
    return 0;
}

std::string_view topology_word(std::int32_t T) {
    switch (T) {
        case 3:
            return TEXT::topology_triangles;
        case 4:
            return TEXT::topology_quads;
        case 0:
            return TEXT::topology_polygons;
        default:
            return TEXT::topology_points;
    }
}

bool mesh_arrays_consistent(const std::vector<double>& positions, const std::vector<std::int32_t>& faces,
                            std::int32_t T, std::int32_t D, const std::vector<double>& normals,
                            const std::vector<double>& colours) {
    // D is tied to 3 only when there are positions; an empty mesh may carry any D.
    if (positions.size() % 3 != 0 || (!positions.empty() && D != 3)) {
        return false;
    }
    const std::size_t vertices = positions.size() / 3;
    if (!normals.empty() && normals.size() != 3 * vertices) {
        return false;
    }
    if (!colours.empty() && colours.size() != 4 * vertices) {
        return false;
    }
    auto in_range = [vertices](std::int32_t v) { return v >= 0 && static_cast<std::size_t>(v) < vertices; };
    // For a T other than 0, 3 and 4 the face list is not looked at, matching face_count and
    // FaceCursor, which find no faces there.
    if (T == 3 || T == 4) {
        if (faces.size() % static_cast<std::size_t>(T) != 0) {
            return false;
        }
        for (std::int32_t v : faces) {
            if (!in_range(v)) {
                return false;
            }
        }
    } else if (T == 0 && !faces.empty()) {
        // A T = 0 list holds the face count, then one size per face, then all corners in a row. A
        // triangle and a quad give 2, 3, 4 and seven vertex numbers, ten entries in all.
        const std::int64_t n = faces[0];
        // Ensures that the count and all sizes lie inside the list before the loop reads them.
        if (n < 0 || static_cast<std::uint64_t>(n) + 1 > faces.size()) {
            return false;
        }
        std::uint64_t corners = 0;
        for (std::int64_t f = 0; f < n; ++f) {
            const std::int32_t size = faces[static_cast<std::size_t>(1 + f)];
            if (size < 0) {
                return false;
            }
            // Summed in 64 bits, so many large int32 sizes cannot wrap around to a small total
            // that would pass the test below.
            corners += static_cast<std::uint64_t>(size);
        }
        const std::uint64_t first = static_cast<std::uint64_t>(n) + 1;
        // The subtraction cannot wrap, because the earlier test made `first` at most the list's
        // length. Entries after the last corner are allowed and stay unread.
        if (corners > faces.size() - first) {
            return false;
        }
        for (std::uint64_t i = first; i < first + corners; ++i) {
            if (!in_range(faces[i])) {
                return false;
            }
        }
    }
    return true;
}

WriteResult refuse_inconsistent(const std::string& path) {
    WriteResult result;
    result.error = UTIL::concat(TEXT::error_inconsistent_arrays, path, TEXT::error_suffix);
    UTIL::print_error(result.error);
    return result;
}

WriteResult refuse_size_limit(const std::string& path) {
    WriteResult result;
    result.error = UTIL::concat(TEXT::error_size_limit, path, TEXT::error_suffix);
    UTIL::print_error(result.error);
    return result;
}

WriteResult refuse_non_finite(const std::string& path) {
    WriteResult result;
    result.error = UTIL::concat(TEXT::error_non_finite, path, TEXT::error_suffix);
    UTIL::print_error(result.error);
    return result;
}

// The result is taken from close(), the same call that ends a successful write_json, so a writer
// returns the same kind of result on both paths.
WriteResult open_failure(OutputFile& file) { return file.close(); }

// The first three lines take `prefix` and the six count and property lines take `detail_prefix`,
// which lets a format mark the two groups differently. Normals and colours come in as flags
// because only their presence is stated.
void write_comment_header(OutputFile& out, std::string_view prefix, std::string_view detail_prefix,
                          const std::string& path, const std::vector<double>& positions,
                          const std::vector<std::int32_t>& faces, std::int32_t T, std::int32_t D, bool has_normals,
                          bool has_colours) {
    out.put(prefix);
    out.put(UTIL::base_name(path));
    out.put('\n');
    out.put(prefix);
    out.put(generator_text);
    out.put('\n');
    out.put(prefix);
    out.put(version_text);
    out.put('\n');
    out.put(detail_prefix);
    out.put(TEXT::header_vertex);
    out.put_integer(header_vertex_count(positions, D));
    out.put('\n');
    out.put(detail_prefix);
    out.put(TEXT::header_faces);
    out.put_integer(face_count(faces, T));
    out.put('\n');
    out.put(detail_prefix);
    out.put(TEXT::header_topology);
    out.put_integer(T);
    out.put(" (");
    out.put(topology_word(T));
    out.put(")\n");
    out.put(detail_prefix);
    out.put(TEXT::header_dimension);
    out.put_integer(D);
    out.put('\n');
    out.put(detail_prefix);
    out.put(TEXT::header_normals);
    out.put(has_normals ? TEXT::normals_present : TEXT::absent);
    out.put('\n');
    out.put(detail_prefix);
    out.put(TEXT::header_colours);
    out.put(has_colours ? TEXT::colours_present : TEXT::absent);
    out.put('\n');
}

void put_triple(OutputFile& out, const std::vector<double>& values, std::size_t at) {
    out.put_general(values[at]);
    out.put(' ');
    out.put_general(values[at + 1]);
    out.put(' ');
    out.put_general(values[at + 2]);
}

// Reads normals at 3 * i and colours at 4 * i for vertex i, so a non-empty array must cover every
// vertex. Vertex 2, for example, uses normal values 6 to 8 and colour values 8 to 11.
void write_counted_body(OutputFile& out, const std::vector<double>& positions, const std::vector<std::int32_t>& faces,
                        std::int32_t T, const std::vector<double>& normals, const std::vector<double>& colours) {
    const std::size_t vertices = positions.size() / 3;
    for (std::size_t i = 0; i < vertices; ++i) {
        put_triple(out, positions, 3 * i);
        if (!normals.empty()) {
            out.put(' ');
            put_triple(out, normals, 3 * i);
        }
        if (!colours.empty()) {
            for (std::size_t c = 0; c < 4; ++c) {
                out.put(' ');
                out.put_integer(colour_integer(colours[4 * i + c]));
            }
        }
        out.put('\n');
    }
    // All vertex lines come before the first face line. A T without faces makes no calls here, so
    // the body ends after the vertices.
    for_each_face(faces, T, [&](const std::int32_t* corners, std::size_t count) {
        out.put_integer(static_cast<std::int64_t>(count));
        for (std::size_t c = 0; c < count; ++c) {
            out.put(' ');
            out.put_integer(corners[c]);
        }
        out.put('\n');
    });
}

// Keeps a reference to the list, which must outlive the cursor. For T = 0 the corners start after
// the count and the sizes: with 2 faces, at_ begins at 3. For T = 3 or 4 it stays 0, and for any
// other T the total stays 0, so next() returns false at once.
FaceCursor::FaceCursor(const std::vector<std::int32_t>& faces, std::int32_t T) : faces_(faces), T_(T) {
    if (T == 3 || T == 4) {
        faces_total_ = faces.size() / static_cast<std::size_t>(T);
    } else if (T == 0 && !faces.empty() && faces[0] > 0) {
        faces_total_ = static_cast<std::size_t>(faces[0]);
        at_ = faces_total_ + 1;
    }
}

// With the list 2, 3, 4 and seven corners, the first call gives 3 corners from index 3 and the
// second gives 4 from index 6. `corners` points into the list itself, so nothing is copied, and
// both outputs keep their old values when the result is false.
bool FaceCursor::next(const std::int32_t*& corners, std::size_t& count) {
    if (face_ >= faces_total_) {
        return false;
    }
    count = T_ == 0 ? static_cast<std::size_t>(faces_[1 + face_]) : static_cast<std::size_t>(T_);
    corners = faces_.data() + at_;
    at_ += count;
    ++face_;
    return true;
}

std::int32_t colour_integer(double value) {
    const double scaled = value * 255.0;
    // NaN fails every comparison, so without this test it would slip past both limits to the cast,
    // where the conversion is undefined.
    if (std::isnan(scaled)) {
        return 0;
    }
    // The limits are tested on the double, before the cast, because converting a value outside
    // int32 is undefined.
    if (scaled >= 2147483647.0) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (scaled <= -2147483648.0) {
        return std::numeric_limits<std::int32_t>::min();
    }
    // The cast drops the fraction: 0.5 gives 127.5 and so 127, while -0.001 gives -0.255 and so 0.
    return static_cast<std::int32_t>(scaled);
}

float to_float32(double value) {
    // Half a unit in the last place above the largest float: from there on IEEE rounding gives infinity.
    constexpr double overflow = 0x1.ffffffp127;
    // The largest finite float. Values between it and `overflow` are less than half a unit above
    // it and round back down to it; at `overflow` itself the tie goes to infinity.
    constexpr double largest = 0x1.fffffep127;
    if (std::isnan(value)) {
        return std::numeric_limits<float>::quiet_NaN();
    }
    if (std::fabs(value) >= overflow) {
        return value > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
    }
    if (std::fabs(value) > largest) {
        return value > 0 ? static_cast<float>(largest) : -static_cast<float>(largest);
    }
    return static_cast<float>(value);
}

// Clamping before the narrowing keeps values from wrapping modulo 256: 1.2 gives 306 and is
// written as 255, not 50, and -0.5 gives -127 and is written as 0.
std::uint8_t colour_byte(double value) {
    const std::int32_t v = colour_integer(value);
    return static_cast<std::uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

}  // namespace EXPORT
