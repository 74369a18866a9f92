/*
 * Reads a binary hand-off file holding a merged mesh and writes it in the formats that its option
 * text names. The header's counts must account for the exact file size before the body is read;
 * the sections are then taken in file order through one Reader, and their indices, names and
 * counts are checked before use. For an export the option text is read ahead of the mesh, so that
 * sections no writer will use can be passed over. The writers run one after another, a failed one
 * does not stop the rest, and the first failure becomes the returned message.
 */
#include "interop/handoff_export.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <istream>
#include <string_view>
#include <system_error>
#include <type_traits>

#include "core/msh.h"
#include "core/util.h"
#include "export/amf_writer.h"
#include "export/collada_writer.h"
#include "export/colour_weld.h"
#include "export/export_texts.h"
#include "export/gltf_writer.h"
#include "export/gts_writer.h"
#include "export/json_writer.h"
#include "export/obj_off_writer.h"
#include "export/ply_stl_writer.h"
#include "export/webgl/page_writer.h"
#include "export/threemf_writer.h"
#include "interop/interop_texts.h"

static_assert(std::endian::native == std::endian::little, "the hand-off file is read in host byte order");

namespace INTEROP {

namespace {

constexpr std::size_t kHeaderWords = 12;

// Hands out the bytes of the file in order, from memory or straight from
// the open file (no copy of the whole file is made); a request beyond the
// end fails.
class Reader {
public:
    // The view does not own the bytes, so the string behind it must outlive the reader.
    explicit Reader(std::string_view bytes) : bytes_(bytes), left_(bytes.size()) {}
    // `size` is the number of bytes from the stream's present position on, not the size of the
    // file.
    Reader(std::istream& in, std::uint64_t size) : in_(&in), left_(size) {}
    template <typename T>
    bool take(std::int64_t count, std::vector<T>& out) {
        // Dividing what is left, instead of multiplying the count, cannot overflow, and the test
        // precedes the resize so that a false count allocates nothing.
        if (count < 0 || static_cast<std::uint64_t>(count) > left_ / sizeof(T)) return false;
        out.resize(static_cast<std::size_t>(count));
        return copy(reinterpret_cast<char*>(out.data()), out.size() * sizeof(T));
    }
    bool take_text(std::int64_t count, std::string& out) {
        if (count < 0 || static_cast<std::uint64_t>(count) > left_) return false;
        out.resize(static_cast<std::size_t>(count));
        return copy(out.data(), out.size());
    }
    // Passes over `count` values of T without keeping them.
    template <typename T>
    bool skip(std::int64_t count) {
        if (count < 0 || static_cast<std::uint64_t>(count) > left_ / sizeof(T)) return false;
        const auto size = static_cast<std::uint64_t>(count) * sizeof(T);
        // A seek beyond the end of a file need not fail, so the test against left_ above is what
        // keeps the skip inside the file.
        if (in_ != nullptr && size > 0 && !in_->seekg(static_cast<std::streamoff>(size), std::ios::cur)) return false;
        left_ -= size;
        return true;
    }
    // Copies the next `count` values of T into `to` (room for them checked by the caller).
    template <typename T>
    bool take_into(std::int64_t count, T* to) {
        if (count < 0 || static_cast<std::uint64_t>(count) > left_ / sizeof(T)) return false;
        return copy(reinterpret_cast<char*>(to), static_cast<std::size_t>(count) * sizeof(T));
    }
    bool at_end() const { return left_ == 0; }

private:
    bool copy(char* to, std::size_t size) {
        // An empty vector may hand over a null pointer, which must not reach memcpy.
        if (size == 0) return true;
        if (in_ != nullptr) {
            if (!in_->read(to, static_cast<std::streamsize>(size))) return false;
        } else {
            // In memory the position follows from what is left: of 100 bytes with 40 left, the
            // next one is at 60. That is why skip only has to lower left_.
            std::memcpy(to, bytes_.data() + (bytes_.size() - left_), size);
        }
        left_ -= size;
        return true;
    }

    std::string_view bytes_;
    // Null selects the in-memory form.
    std::istream* in_ = nullptr;
    std::uint64_t left_ = 0;
};

// Bytes the header announces, or -1 when a count is negative.
std::int64_t announced_size(const std::array<std::int32_t, kHeaderWords>& h) {
    // After this test the sums below are made of non-negative counts only.
    for (std::int32_t word : h) {
        if (word < 0) return -1;
    }
    std::int64_t size = 4 * static_cast<std::int64_t>(kHeaderWords);
    // The first count is widened before the others are added, so the sum is formed in 64 bits.
    // Words 0 to 3 and 6 count 8-byte values, words 4 and 5 count 4-byte indices. One unnamed
    // triangle with counts 9, 9, 9, 12, 5 and 3, no bounds and no texts gives 48 + 312 + 32 = 392
    // bytes.
    size += 8 * (static_cast<std::int64_t>(h[0]) + h[1] + h[2] + h[3] + h[6]);
    size += 4 * (static_cast<std::int64_t>(h[4]) + h[5]);
    size += static_cast<std::int64_t>(h[7]) + h[8] + h[9] + h[11];
    // Five 4-byte lists per element: name lengths, name offsets, and the vertex, polygon and
    // triangle counts.
    size += 4 * 5 * static_cast<std::int64_t>(h[10]);
    return size;
}

// Every one of `count` indices at `indices` is at least 0 and below
// `limit`. Without a branch per index (a negative one, taken without sign,
// is at least 2^31, and no limit that an index must stay below is larger),
// so that the compiler checks several at once: a merged mesh has millions.
bool all_below(const std::int32_t* indices, std::size_t count, std::int64_t limit) {
    // With a limit of 3, the indices 0 and 2 pass while 3 and -1 fail. A limit of 0 rejects any
    // index, but an empty range still passes.
    const auto bound = static_cast<std::uint32_t>(std::clamp<std::int64_t>(limit, 0, std::int64_t{1} << 31));
    std::uint32_t outside = 0;
    for (std::size_t i = 0; i < count; ++i)
        outside |= static_cast<std::uint32_t>(static_cast<std::uint32_t>(indices[i]) >= bound);
    return outside == 0;
}

bool indices_below(const std::vector<std::int32_t>& indices, std::size_t first, std::int64_t limit) {
    // The first test accepts a list without corners and keeps the subtraction from wrapping
    // around.
    return first >= indices.size() || all_below(indices.data() + first, indices.size() - first, limit);
}

// A count-prefixed polygon list over `vertices` vertices, or the empty list.
bool well_formed_polygons(const std::vector<std::int32_t>& polygons, std::int64_t vertices) {
    if (polygons.empty()) return true;
    // The layout is the polygon count, one size per polygon, then the corners. A square and a
    // triangle read 2, 4, 3, 0, 1, 2, 3, 0, 1, 4: 1 + 2 + 7 = 10 words.
    const std::int64_t count = polygons[0];
    if (count < 0 || 1 + count > static_cast<std::int64_t>(polygons.size())) return false;
    std::int64_t corners = 0;
    for (std::int64_t p = 0; p < count; ++p) {
        const std::int32_t size = polygons[static_cast<std::size_t>(1 + p)];
        if (size < 0) return false;
        corners += size;
    }
    // Equality rejects surplus words as well as missing ones.
    if (1 + count + corners != static_cast<std::int64_t>(polygons.size())) return false;
    return indices_below(polygons, static_cast<std::size_t>(1 + count), vertices);
}

std::int64_t sum(const std::vector<std::int32_t>& values) {
    std::int64_t total = 0;
    for (std::int32_t value : values) {
        // A negative value makes the whole sum -1, which cannot equal the non-negative totals it
        // is compared with.
        if (value < 0) return -1;
        total += value;
    }
    return total;
}

// Checks a count-prefixed polygon list of `words` words over `vertices`
// vertices as it passes, holding a small piece of it at a time; its
// polygon count in `polygons`.
bool pass_polygons(Reader& body, std::int64_t words, std::int64_t vertices, std::int64_t& polygons) {
    polygons = 0;
    // One buffer is reused for the whole list, so memory use does not grow with the mesh.
    std::array<std::int32_t, 16384> piece{};
    std::int64_t count = 0, corners = 0;
    for (std::int64_t at = 0; at < words;) {
        const std::int64_t n = std::min<std::int64_t>(static_cast<std::int64_t>(piece.size()), words - at);
        if (!body.take_into(n, piece.data())) return false;
        const std::int32_t* word = piece.data();
        std::int64_t k = 0;
        if (at == 0) {
            // The count stands in the first word of the list, so it is read from the first piece
            // only and kept for the pieces after it.
            count = word[0];
            if (count < 0 || 1 + count > words) return false;
            k = 1;
        }
        // The polygon sizes in this piece, then its corners.
        const std::int64_t sizes_end = std::min(n, 1 + count - at);
        // The sizes occupy words 1 to `count` of the list, and subtracting `at` turns that end
        // into a position in this piece. With 20000 polygons the first piece holds nothing but
        // sizes after the count; in the second, `at` is 16384, so sizes end at 3617 and corners
        // begin there. In later pieces the end is not positive and the loop does not run.
        for (; k < sizes_end; ++k) {
            if (word[k] < 0) return false;
            corners += word[k];
        }
        if (k < n && !all_below(word + k, static_cast<std::size_t>(n - k), vertices)) return false;
        at += n;
    }
    // A list of no words is accepted as having no polygons; otherwise the same total must hold as
    // in well_formed_polygons.
    if (words > 0 && 1 + count + corners != words) return false;
    polygons = count;
    return true;
}

// The section sizes of the header agree with one another: normals and
// colours for every vertex.
bool sizes_agree(const std::array<std::int32_t, kHeaderWords>& header) {
    const std::int64_t coordinates = header[0];
    // For 4 vertices the counts must be 12, 12, 12 and 16, as a colour has four values.
    return coordinates % 3 == 0 && header[1] == coordinates && header[2] == coordinates &&
           header[3] == 4 * (coordinates / 3);
}

// `polygons`: the polygon count of the list, taken from the list when it was kept.
bool consistent(const ExportHandoff& h, std::int64_t polygons) {
    const auto nv = static_cast<std::int64_t>(h.coordinates.size() / 3);
    // A list that was passed over is empty here and passes; pass_polygons has already checked it.
    if (!well_formed_polygons(h.polygons, nv)) return false;
    if (h.triangles.size() % 3 != 0 || !indices_below(h.triangles, 0, nv)) return false;
    // The script name is a file name: a separator in it would move the output elsewhere.
    if (h.script_name.find_first_of("/\\") != std::string::npos) return false;
    // The offsets can be indexed alongside the lengths because read_body takes the same number of
    // both.
    for (std::size_t i = 0; i < h.name_lengths.size(); ++i) {
        const std::int64_t length = h.name_lengths[i];
        const std::int64_t offset = h.name_offsets[i];
        if (length < 0 || offset < 0 || offset + length > static_cast<std::int64_t>(h.name_bytes.size())) return false;
    }
    if (!h.name_lengths.empty()) {
        // With named elements the counts must cover the merged mesh exactly, since the writers
        // receive them as the division of the mesh into elements.
        if (sum(h.vertex_counts) != nv || sum(h.polygon_counts) != polygons ||
            sum(h.triangle_counts) != static_cast<std::int64_t>(h.triangles.size() / 3)) {
            return false;
        }
    }
    return true;
}

// The text must have a blank at both ends. Matching the blanks too keeps "P" from being found
// inside "PLY".
bool has_token(const std::string& padded, std::string_view token) {
    return padded.find(UTIL::concat(" ", token, " ")) != std::string::npos;
}

std::string element_name(const ExportHandoff& h, std::size_t i) {
    // The offset and length were checked against the name bytes in consistent, so the handoff must
    // have passed it before this is called.
    std::string name =
        h.name_bytes.substr(static_cast<std::size_t>(h.name_offsets[i]), static_cast<std::size_t>(h.name_lengths[i]));
    // Quotes are removed only when something stands between them.
    if (name.size() >= 3 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
    return name;
}

// Collects the writers' outcomes: every failure prints its error line.
class Outcome {
public:
    void record(const std::string& path, const EXPORT::WriteResult& result) {
        if (result.written) return;
        const std::string message = UTIL::concat(EXPORT::TEXT::write_failed, path, "'");
        UTIL::print_error(message);
        // Only the first message is kept for the caller; later failures are still printed.
        if (first_failure_.empty()) first_failure_ = message;
    }
    const std::string& first_failure() const { return first_failure_; }

private:
    std::string first_failure_;
};

// The viewer page of the merged mesh: centred, scaled to unit size along its
// largest extent, with the merged colours and triangle-mesh normals whatever
// the option text says of colours and normals.
EXPORT::WriteResult write_page(const std::string& path, const ExportHandoff& h, bool compress) {
    MSH page = MSH::init(h.coordinates, h.triangles, 3, 3);
    MSH::centre(page, true, true, true);
    OBJ::compute_bounds(page.V, page.D, page);
    const double x = page.bounds.size() >= 15 ? page.bounds[12] : 0.0;
    const double y = page.bounds.size() >= 15 ? page.bounds[13] : 0.0;
    const double z = page.bounds.size() >= 15 ? page.bounds[14] : 0.0;
    // A tie goes to the earlier axis: extents 2, 5 and 5 fit along y. Without the expected bounds
    // the three values are 0 and x is chosen.
    if (x >= y && x >= z) {
        MSH::fit_size_x(page, 1.0);
    } else if (y >= x && y >= z) {
        MSH::fit_size_y(page, 1.0);
    } else {
        MSH::fit_size_z(page, 1.0);
    }
    std::vector<double> palette;
    std::vector<std::int32_t> colour_map;
    // Takes the colours straight from the handoff, so sections_for_options must keep them for
    // "WGL" even without "C".
    EXPORT::weld_by_text_key(h.colours, palette, colour_map);
    return EXPORT::write_webgl_page(path, h.script_name + ".keth", page.V, h.triangles, 3, 3, h.triangle_normals,
                                    palette, colour_map, compress);
}

std::string fail(std::string message) {
    // Printed and returned, as the export reports failure through a non-empty string.
    print_line(message);
    return message;
}

}  // namespace

namespace {

// The sections after the header, in file order; those not `wanted` are
// passed over and left empty (the polygon list checked as it passes).
bool read_body(Reader& body, const std::array<std::int32_t, kHeaderWords>& header, const HandoffSections& wanted,
               ExportHandoff& h) {
    // The value type comes from the target list, so a skipped section moves the reader by the same
    // number of bytes as a kept one and the next section starts in the right place.
    const auto kept = [&body](bool keep, std::int32_t count, auto& out) {
        using T = typename std::remove_reference_t<decltype(out)>::value_type;
        return keep ? body.take(count, out) : body.skip<T>(count);
    };
    if (!sizes_agree(header)) return false;
    std::int64_t polygons = 0;
    // The order of the calls is the order of the file and must not change. Reading stops at the
    // first failure, which can leave `h` partly filled.
    bool ok = body.take(header[0], h.coordinates) && kept(wanted.normals, header[1], h.normals) &&
              kept(wanted.triangle_normals, header[2], h.triangle_normals) &&
              kept(wanted.colours, header[3], h.colours);
    if (ok && wanted.polygons) {
        ok = body.take(header[4], h.polygons);
        // Not validated yet at this point: consistent checks the list before it compares this
        // count.
        polygons = h.polygons.empty() ? 0 : h.polygons[0];
    } else if (ok) {
        ok = pass_polygons(body, header[4], header[0] / 3, polygons);
    }
    const std::int32_t elements = header[10];
    // The triangles are kept whatever the options say, and the bounds are passed over in either
    // case.
    ok = ok && body.take(header[5], h.triangles) && kept(false, header[6], h.bounds) &&
         body.take_text(header[7], h.option_text) && body.take_text(header[8], h.script_name) &&
         body.take_text(header[9], h.output_directory) && body.take(elements, h.name_lengths) &&
         body.take(elements, h.name_offsets) && body.take_text(header[11], h.name_bytes) &&
         body.take(elements, h.vertex_counts) && body.take(elements, h.polygon_counts) &&
         body.take(elements, h.triangle_counts);
    // Bytes left over are an error too. The consistency check comes last because it compares
    // sections with one another.
    return ok && body.at_end() && consistent(h, polygons);
}

// The header of the file and its announced size checked against `size`.
bool read_header(std::istream& in, std::uint64_t size, std::array<std::int32_t, kHeaderWords>& header) {
    if (size < sizeof header || !in.read(reinterpret_cast<char*>(header.data()), sizeof header)) return false;
    // The announced size is checked before anything is allocated for the body.
    const std::int64_t announced = announced_size(header);
    // An exact match is required, so a truncated file and one with extra bytes are both refused.
    return announced >= 0 && static_cast<std::uint64_t>(announced) == size;
}

bool read_file(const std::string& path, ExportHandoff& h, bool for_export) {
    std::error_code error;
    // A file whose size cannot be determined is refused here, before it is opened.
    const auto size = std::filesystem::file_size(path, error);
    if (error) return false;
    std::ifstream in(path, std::ios::binary);
    std::array<std::int32_t, kHeaderWords> header{};
    if (!read_header(in, size, header)) return false;
    HandoffSections wanted;
    if (for_export) {
        // The option text follows the mesh sections: it is read first to
        // learn which of them the export uses.
        const std::int64_t before = 8 * (static_cast<std::int64_t>(header[0]) + header[1] + header[2] + header[3]) +
                                    4 * (static_cast<std::int64_t>(header[4]) + header[5]) +
                                    8 * std::int64_t{header[6]};
        std::string options;
        // A separate reader, used up to the option text only. For the single triangle with counts
        // 9, 9, 9, 12, 5 and 3 it skips 312 + 32 = 344 bytes.
        Reader text(in, size - sizeof header);
        if (!text.skip<char>(before) || !text.take_text(header[7], options)) return false;
        wanted = sections_for_options(options);
        // Back to the first byte after the header, where the body reader below expects the stream
        // to stand.
        if (!in.seekg(static_cast<std::streamoff>(sizeof header))) return false;
    }
    Reader body(in, size - sizeof header);
    return read_body(body, header, wanted, h);
}

}  // namespace

HandoffSections sections_for_options(std::string_view option_text) {
    const std::string options = UTIL::concat(" ", option_text, " ");
    const auto has = [&options](std::string_view token) { return has_token(options, token); };
    HandoffSections wanted;
    // These choices must match what export_from_handoff_file uses: a section not wanted arrives
    // empty, so a new format that needs one has to be named here. "OBJ T C" keeps the colours but
    // neither polygons nor normals of either kind.
    wanted.polygons = has("P");
    // Vertex normals go to the polygon variants alone, hence the second condition.
    wanted.normals = has("N") && wanted.polygons;
    wanted.triangle_normals = has("N") || has("WGL");
    wanted.colours = has("C") || has("WGL");
    return wanted;
}

bool parse_handoff(const std::string& bytes, ExportHandoff& h) {
    std::array<std::int32_t, kHeaderWords> header{};
    // Tested before the copy, which would otherwise read past the end of a short string.
    if (bytes.size() < sizeof header) return false;
    std::memcpy(header.data(), bytes.data(), sizeof header);
    const std::int64_t announced = announced_size(header);
    if (announced < 0 || static_cast<std::uint64_t>(announced) != bytes.size()) return false;
    Reader body(std::string_view(bytes).substr(sizeof header));
    return read_body(body, header, HandoffSections{}, h);
}

bool read_handoff_file(const std::string& path, ExportHandoff& h) { return read_file(path, h, false); }

bool read_handoff_for_export(const std::string& path, ExportHandoff& h) { return read_file(path, h, true); }

std::string export_from_handoff_file(const std::string& path) {
    // Tried separately so that a file that cannot be opened gets a different message from one with
    // bad content.
    if (!std::ifstream(path, std::ios::binary)) {
        return fail(UTIL::concat(TEXT::open_export_failed_open, path, TEXT::export_input_close));
    }
    print_line(TEXT::reading_handoff);
    ExportHandoff h;
    if (!read_handoff_for_export(path, h)) {
        return fail(UTIL::concat(TEXT::malformed_export_open, path, TEXT::export_input_close));
    }
    print_line(TEXT::writing_files);
    // Joined without a separator, so the directory text has to end with its own.
    const std::string stem = h.output_directory + h.script_name;
    print_line(UTIL::concat(TEXT::out_file_open, stem, TEXT::out_file_close));

    const std::string options = UTIL::concat(" ", h.option_text, " ");
    const auto has = [&](std::string_view token) { return has_token(options, token); };
    const bool P = has("P");
    const bool T = has("T");
    const bool binary = has("B");
    // Stands in for a section the options leave out; the writers then receive an empty list, and
    // the kept sections are used by reference without a copy.
    static const std::vector<double> none;
    const std::vector<double>& normals = has("N") ? h.normals : none;
    const std::vector<double>& triangle_normals = has("N") ? h.triangle_normals : none;
    const std::vector<double>& colours = has("C") ? h.colours : none;

    std::vector<std::string> names;
    std::vector<std::int32_t> vertex_counts, polygon_counts, triangle_counts;
    // Without this option the name and count lists stay empty for the writers.
    if (has("MOD")) {
        for (std::size_t i = 0; i < h.name_lengths.size(); ++i) names.push_back(element_name(h, i));
        vertex_counts = h.vertex_counts;
        polygon_counts = h.polygon_counts;
        triangle_counts = h.triangle_counts;
    }
    const std::string& name = h.script_name;
    const auto& V = h.coordinates;
    Outcome outcome;
    const auto write = [&](const std::string& suffix, auto&& writer) {
        // The suffix completes the path, and the outcome is recorded under that same path, so a
        // failure names the file it concerns.
        const std::string file = stem + suffix;
        outcome.record(file, writer(file));
    };

    if (has("OBJ")) {
        if (P)
            write("_NGON.obj", [&](const std::string& f) {
                // The count-prefixed polygon list is passed with 0 as its corner number, the plain
                // triangle list below with 3.
                return EXPORT::write_obj(f, name, names, polygon_counts, V, h.polygons, 0, 3, normals, colours);
            });
        if (T)
            write("_TESS.obj", [&](const std::string& f) {
                return EXPORT::write_obj(f, name, names, triangle_counts, V, h.triangles, 3, 3, triangle_normals,
                                         colours);
            });
    }
    if (has("OFF")) {
        if (P)
            write("_NGON.off",
                  [&](const std::string& f) { return EXPORT::write_off(f, V, h.polygons, 0, 3, normals, colours); });
        if (T)
            write("_TESS.off", [&](const std::string& f) {
                return EXPORT::write_off(f, V, h.triangles, 3, 3, triangle_normals, colours);
            });
    }
    if (has("PLY")) {
        if (P)
            write("_NGON.ply", [&](const std::string& f) {
                return EXPORT::write_ply(f, V, h.polygons, 0, 3, normals, colours, binary);
            });
        if (T)
            write("_TESS.ply", [&](const std::string& f) {
                return EXPORT::write_ply(f, V, h.triangles, 3, 3, triangle_normals, colours, binary);
            });
    }
    if (has("STL")) write(".stl", [&](const std::string& f) { return EXPORT::write_stl(f, V, h.triangles, binary); });
    const auto gltf = [&](const std::string& f) {
        return EXPORT::write_gltf(f, name, names, vertex_counts, triangle_counts, V, h.triangles, 3, triangle_normals,
                                  colours);
    };
    const auto glb = [&](const std::string& f) {
        return EXPORT::write_glb(f, name, names, vertex_counts, triangle_counts, V, h.triangles, 3, triangle_normals,
                                 colours);
    };
    if (has("GLTF")) {
        // "GLTF" alone writes .gltf, and "GLTF B" writes .glb instead. With "GLB" also present
        // this branch writes .gltf and leaves the .glb to the test below, so that file is not
        // written twice.
        if (has("GLB") || !binary) {
            write(".gltf", gltf);
        } else {
            write(".glb", glb);
        }
    }
    if (has("GLB")) write(".glb", glb);
    if (has("JSN")) {
        if (P)
            write("_NGON.json", [&](const std::string& f) {
                return EXPORT::write_json(f, names, vertex_counts, polygon_counts, V, h.polygons, 0, 3, normals,
                                          colours);
            });
        if (T)
            write("_TESS.json", [&](const std::string& f) {
                return EXPORT::write_json(f, names, vertex_counts, triangle_counts, V, h.triangles, 3, 3,
                                          triangle_normals, colours);
            });
    }
    if (has("GTS"))
        write(".gts", [&](const std::string& f) {
            // Neighbouring triangles share edges, so the edge list is reduced to distinct edges
            // before it is written.
            return EXPORT::write_gts(f, V, h.triangles, GEOM::distinct_edges(GEOM::triangle_edges(h.triangles)));
        });
    std::vector<double> distinct;
    std::vector<std::int32_t> colour_numbers;
    // Welded once for both formats. Without colours the two lists stay empty and are passed on
    // like that.
    if ((has("DAE") || has("3MF")) && !colours.empty()) EXPORT::weld_by_text_key(colours, distinct, colour_numbers);
    if (has("DAE"))
        write(".dae", [&](const std::string& f) {
            return EXPORT::write_dae(f, names, vertex_counts, triangle_counts, V, h.triangles, triangle_normals,
                                     distinct, colour_numbers);
        });
    if (has("3MF"))
        write(".3mf", [&](const std::string& f) {
            return EXPORT::write_3mf_model(f, V, h.triangles, distinct, colour_numbers);
        });
    if (has("AMF")) write(".amf", [&](const std::string& f) { return EXPORT::write_amf(f, V, h.triangles, colours); });
    // Gets the whole handoff instead of the filtered lists, so the page has colours and normals
    // without "C" or "N".
    if (has("WGL")) write(".html", [&](const std::string& f) { return write_page(f, h, has("COMPRESS")); });

    // The closing message is printed only when no writer failed; the empty string returned below
    // means success.
    if (!outcome.first_failure().empty()) return outcome.first_failure();
    print_line(TEXT::export_done);
    return std::string();
}

}  // namespace INTEROP
