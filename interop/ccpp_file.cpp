// The prefix file: a raw little-endian image of a CCPP record. A header of 28
// int32 counts is followed by the sections in the record's order; there is no
// magic, version or padding. The reader checks everything it is handed: every
// count non-negative, the body exactly as long as the header announces (worked
// out in 64 bits before anything is allocated), every list of lengths summing
// to its block, every mesh and outline inside its block and well formed. A file
// that fails any check is not loaded at all.
#include <array>
#include <bit>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "core/util.h"
#include "interop/ccpp.h"

// Arrays are copied to and from the file with memcpy, so their bytes land in host order. On a
// big-endian machine the build stops here instead of producing files whose integers are reversed.
static_assert(std::endian::native == std::endian::little, "the prefix file is read and written in host byte order");

namespace {

// Must equal the number of entries in the enum below, whose last one, H_MODE, is 27. The header is
// therefore 112 bytes, the smallest file that can load.
constexpr std::size_t header_words = 28;
constexpr std::int64_t header_bytes = 4 * static_cast<std::int64_t>(header_words);
// Words in front of each mesh's arrays: 15 in use and 4 written as zero, 76 bytes in all.
// put_mesh, mesh_bytes and take_mesh all depend on this number.
constexpr std::int64_t mesh_record_words = 19;
constexpr std::int64_t outline_record_words = 16;

using Header = std::array<std::int64_t, header_words>;

// Header entries by meaning.
enum : std::size_t {
    // The order of these entries is the file layout, since to_bytes writes the header array from
    // front to back. Moving or inserting one changes the format and makes existing files
    // unreadable. The enum is unscoped so that its names index a Header without casts.
    H_I,
    H_L,
    H_D,
    H_B,
    H_C,
    H_S,
    H_3D,
    H_2D,
    H_A,
    H_M,
    H_E,
    H_V,
    // From here on the entries are mostly sizes of variable-length blocks, which let the reader
    // work out the whole body length without looking into the body.
    H_S_CHARS,
    H_3D_BYTES,
    H_2D_BYTES,
    H_AR,
    H_AI,
    H_KEYS,
    H_KEY_CHARS,
    H_KEY_LENGTHS,
    H_MV,
    H_VN_CHARS,
    H_VN_LENGTHS,
    H_T,
    H_T_CHARS,
    H_R,
    H_SOURCE,
    H_MODE
};

// Sizes become signed 64-bit here so that sums and products of counts can be compared with header
// values without unsigned wraparound.
template <typename List>
std::int64_t count_of(const List& list) {
    return static_cast<std::int64_t>(list.size());
}

template <typename T>
std::int64_t bytes_of(const std::vector<T>& list) {
    return count_of(list) * static_cast<std::int64_t>(sizeof(T));
}

std::int64_t mesh_bytes(const MSH& m) {
    return 4 * mesh_record_words + bytes_of(m.V) + bytes_of(m.I) + bytes_of(m.N) + bytes_of(m.C) + bytes_of(m.UV) +
           bytes_of(m.triangles) + bytes_of(m.triangle_faces) + bytes_of(m.bounds) + bytes_of(m.F) + bytes_of(m.K) +
           bytes_of(m.G) + bytes_of(m.O);
}

std::int64_t outline_bytes(const SHP& s) {
    return 4 * outline_record_words + bytes_of(s.V) + bytes_of(s.I) + bytes_of(s.C) + bytes_of(s.bounds) +
           bytes_of(s.F) + bytes_of(s.K) + bytes_of(s.G) + bytes_of(s.O);
}

template <typename List>
std::int64_t total_size(const std::vector<List>& lists) {
    std::int64_t total = 0;
    for (const List& list : lists) total += count_of(list);
    return total;
}

// Counts the entries one level down. For map keys {{"a","bc"},{"d"}} this gives 3 keys, while
// total_size applied to each inner list gives the 4 characters.
template <typename List>
std::int64_t total_items(const std::vector<std::vector<List>>& lists) {
    std::int64_t total = 0;
    for (const std::vector<List>& list : lists) total += count_of(list);
    return total;
}

// ---- writing ----------------------------------------------------------------

class Writer {
public:
    template <typename T>
    void put(const std::vector<T>& list) {
        // An empty vector may have a null data pointer, which memcpy must not be given even for
        // zero bytes.
        if (list.empty()) return;
        const std::size_t at = bytes_.size();
        bytes_.resize(at + list.size() * sizeof(T));
        std::memcpy(bytes_.data() + at, list.data(), list.size() * sizeof(T));
    }
    // Narrows without a check, so callers must keep values within 32 bits. to_bytes tests the
    // header first, and the lengths and counts written later are no larger than the header totals
    // that include them.
    void put_int(std::int64_t value) {
        const auto word = static_cast<std::int32_t>(value);
        char raw[4];
        std::memcpy(raw, &word, sizeof raw);
        bytes_.append(raw, sizeof raw);
    }
    void put_text(std::string_view text) { bytes_.append(text); }
    // The characters of every text, then their lengths.
    void put_texts(const std::vector<std::string>& texts) {
        for (const std::string& t : texts) put_text(t);
        for (const std::string& t : texts) put_int(count_of(t));
    }
    // The lengths come before the entries here, the reverse of put_texts. take_lists and
    // take_texts rely on that difference.
    void put_lengths(const std::vector<std::vector<std::int32_t>>& lists) {
        for (const auto& list : lists) put_int(count_of(list));
        for (const auto& list : lists) put(list);
    }
    // Moves the buffer out, so the writer should not be used afterwards.
    std::string take() { return std::move(bytes_); }

private:
    std::string bytes_;
};

// Every entry starts at zero, which the += loops below need. The values are kept in 64 bits so
// that to_bytes can still see one too large for the file.
Header header_of(const CCPP& r) {
    Header h{};
    h[H_I] = count_of(r.ints);
    h[H_L] = count_of(r.longs);
    h[H_D] = count_of(r.doubles);
    h[H_B] = count_of(r.bools);
    h[H_C] = count_of(r.chars);
    h[H_S] = count_of(r.strings);
    h[H_3D] = count_of(r.meshes);
    h[H_2D] = count_of(r.outlines);
    h[H_A] = count_of(r.array_types);
    h[H_M] = count_of(r.map_keys);
    h[H_E] = count_of(r.entity_types);
    h[H_V] = count_of(r.variable_names);
    h[H_S_CHARS] = total_size(r.strings);
    for (const MSH& m : r.meshes) h[H_3D_BYTES] += mesh_bytes(m);
    for (const SHP& s : r.outlines) h[H_2D_BYTES] += outline_bytes(s);
    h[H_AR] = total_items(r.array_extents);
    h[H_AI] = total_items(r.array_items);
    h[H_KEYS] = total_items(r.map_keys);
    for (const auto& keys : r.map_keys) h[H_KEY_CHARS] += total_size(keys);
    // The key count is stored three times and the variable name count twice. announced_body
    // refuses a header whose copies differ.
    h[H_KEY_LENGTHS] = h[H_KEYS];
    h[H_MV] = h[H_KEYS];
    h[H_VN_CHARS] = total_size(r.variable_names);
    h[H_VN_LENGTHS] = h[H_V];
    h[H_T] = count_of(r.identifiers);
    h[H_T_CHARS] = total_size(r.identifiers);
    // This and H_MODE carry plain values instead of counts, which is why they alone may be
    // negative when the header is read.
    h[H_R] = r.result;
    h[H_SOURCE] = count_of(r.source);
    h[H_MODE] = r.mode;
    return h;
}

// The parallel sections of a record that travel together in the file, sized
// alike (a hand-built record could differ; the file cannot say so).
bool parallel_sections_agree(const CCPP& r) {
    const std::size_t arrays = r.array_types.size();
    const std::size_t entities = r.entity_types.size();
    return r.array_dimension_counts.size() == arrays && r.array_extents.size() == arrays &&
           r.array_roots.size() == arrays && r.array_offsets.size() == arrays && r.array_counts.size() == arrays &&
           r.array_items.size() == arrays && r.map_values.size() == r.map_keys.size() &&
           r.entity_depths.size() == entities && r.entity_values.size() == entities &&
           r.variable_entities.size() == r.variable_names.size() && [&] {
               // Evaluated last in the && chain, after both outer sizes were found equal, so
               // indexing map_values by m stays in range.
               for (std::size_t m = 0; m < r.map_keys.size(); ++m) {
                   if (r.map_values[m].size() != r.map_keys[m].size()) return false;
               }
               return true;
           }();
}

void put_mesh(Writer& out, const MSH& m) {
    // The position in this list is the index take_mesh uses for w: V is 0, T is 2, convex is 9 and
    // O is 14. The four closing zeros fill the record up to 19 words and are ignored on reading.
    for (const std::int64_t word :
         {count_of(m.V), count_of(m.I), std::int64_t{m.T}, std::int64_t{m.D}, count_of(m.N), count_of(m.C),
          count_of(m.UV), count_of(m.triangles), count_of(m.triangle_faces), std::int64_t{m.convex != 0 ? 1 : 0},
          count_of(m.bounds), count_of(m.F), count_of(m.K), count_of(m.G), count_of(m.O), std::int64_t{0},
          std::int64_t{0}, std::int64_t{0}, std::int64_t{0}}) {
        out.put_int(word);
    }
    // The arrays follow in the order in which take_mesh takes them. Swapping two of the same
    // element type would still load, but with their contents exchanged.
    out.put(m.V);
    out.put(m.I);
    out.put(m.N);
    out.put(m.C);
    out.put(m.UV);
    out.put(m.triangles);
    out.put(m.triangle_faces);
    out.put(m.bounds);
    out.put(m.F);
    out.put(m.K);
    out.put(m.G);
    out.put(m.O);
}

void put_outline(Writer& out, const SHP& s) {
    // Read back by index in take_outline: D is word 2, closed and convex are 4 and 5, winding_sign
    // is 6, and the last four words are filler.
    for (const std::int64_t word :
         {count_of(s.V), count_of(s.I), std::int64_t{s.D}, count_of(s.C), std::int64_t{s.closed != 0 ? 1 : 0},
          std::int64_t{s.convex != 0 ? 1 : 0}, std::int64_t{s.winding_sign}, count_of(s.bounds), count_of(s.F),
          count_of(s.K), count_of(s.G), count_of(s.O), std::int64_t{0}, std::int64_t{0}, std::int64_t{0},
          std::int64_t{0}}) {
        out.put_int(word);
    }
    out.put(s.V);
    out.put(s.I);
    out.put(s.C);
    out.put(s.bounds);
    out.put(s.F);
    out.put(s.K);
    out.put(s.G);
    out.put(s.O);
}

// ---- reading ----------------------------------------------------------------

// Hands out the bytes in order; a request beyond the end (or beyond a limit
// set for a block) fails.
class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}
    // Cannot wrap below zero, because at_ moves only after a request was found to fit.
    std::size_t left() const { return bytes_.size() - at_; }
    template <typename T>
    bool take(std::int64_t count, std::vector<T>& out) {
        // Dividing the bytes left, instead of multiplying the count, avoids overflow and bounds
        // the allocation by the input. With 10 bytes left, a request for 3 int32 values fails,
        // since 10 / 4 is 2. A failed request leaves both the position and the output unchanged.
        if (count < 0 || static_cast<std::uint64_t>(count) > left() / sizeof(T)) return false;
        out.resize(static_cast<std::size_t>(count));
        if (count > 0) std::memcpy(out.data(), bytes_.data() + at_, out.size() * sizeof(T));
        at_ += out.size() * sizeof(T);
        return true;
    }
    bool take_text(std::int64_t count, std::string& out) {
        if (count < 0 || static_cast<std::uint64_t>(count) > left()) return false;
        out.assign(bytes_.substr(at_, static_cast<std::size_t>(count)));
        at_ += out.size();
        return true;
    }
    bool at_end() const { return at_ == bytes_.size(); }

private:
    std::string_view bytes_;
    std::size_t at_ = 0;
};

bool all_non_negative(const std::vector<std::int32_t>& list) {
    for (const std::int32_t v : list) {
        if (v < 0) return false;
    }
    return true;
}

std::int64_t sum_of(const std::vector<std::int32_t>& list) {
    // Summed in 64 bits so that large lengths cannot wrap around to the expected total.
    std::int64_t sum = 0;
    for (const std::int32_t v : list) sum += v;
    return sum;
}

// Reads a block of `chars` characters followed by `count` lengths and cuts
// the block into the texts; the lengths must be non-negative and fill it.
bool take_texts(Reader& in, std::int64_t count, std::int64_t chars, std::vector<std::string>& texts) {
    std::string block;
    std::vector<std::int32_t> lengths;
    if (!in.take_text(chars, block) || !in.take(count, lengths)) return false;
    // Both tests are needed before cutting: lengths of 5 and -2 also sum to 3, yet the first would
    // run past a 3-character block.
    if (!all_non_negative(lengths) || sum_of(lengths) != chars) return false;
    texts.resize(lengths.size());
    std::size_t at = 0;
    for (std::size_t k = 0; k < lengths.size(); ++k) {
        // A block "abcde" with lengths 2, 0 and 3 gives "ab", an empty text and "cde".
        texts[k].assign(block, at, static_cast<std::size_t>(lengths[k]));
        at += static_cast<std::size_t>(lengths[k]);
    }
    return true;
}

// Reads `count` list lengths and `entries` concatenated entries and cuts them.
bool take_lists(Reader& in, std::int64_t count, std::int64_t entries, std::vector<std::vector<std::int32_t>>& lists) {
    std::vector<std::int32_t> lengths;
    std::vector<std::int32_t> all;
    if (!in.take(count, lengths) || !in.take(entries, all)) return false;
    // Makes at + n stay within the entries for every list, so the iterators formed below are
    // valid. Lengths 1 and 2 over entries 7, 8, 9 give {7} and {8, 9}.
    if (!all_non_negative(lengths) || sum_of(lengths) != entries) return false;
    lists.resize(lengths.size());
    std::size_t at = 0;
    for (std::size_t k = 0; k < lengths.size(); ++k) {
        const auto n = static_cast<std::size_t>(lengths[k]);
        lists[k].assign(all.begin() + static_cast<std::ptrdiff_t>(at),
                        all.begin() + static_cast<std::ptrdiff_t>(at + n));
        at += n;
    }
    return true;
}

bool indices_below(const std::vector<std::int32_t>& indices, std::size_t first, std::int64_t limit) {
    // Starting at `first` lets a count-prefixed list skip its own count and sizes, which are not
    // vertex indices.
    for (std::size_t i = first; i < indices.size(); ++i) {
        if (indices[i] < 0 || indices[i] >= limit) return false;
    }
    return true;
}

// A count-prefixed list: count c, the c sizes, then exactly that many indices.
bool count_prefixed(const std::vector<std::int32_t>& list, std::int64_t limit) {
    if (list.empty()) return true;
    const std::int64_t c = list[0];
    // Bounds c by the entries that follow it, so the loop over the sizes cannot leave the list.
    if (c < 0 || c > count_of(list) - 1) return false;
    std::int64_t total = 0;
    for (std::int64_t k = 1; k <= c; ++k) {
        if (list[static_cast<std::size_t>(k)] < 0) return false;
        total += list[static_cast<std::size_t>(k)];
    }
    // For {2, 3, 4, 0, 1, 2, 0, 1, 2, 3}, c is 2 and the sizes sum to 7, so 1 + 2 + 7 matches the
    // 10 entries and the indices start at position 3. A lone {0} passes as a list of no faces.
    return 1 + c + total == count_of(list) && indices_below(list, static_cast<std::size_t>(1 + c), limit);
}

// Vertices and per-vertex lists that agree with the dimension, face and
// triangle indices that name existing vertices.
bool well_formed(const MSH& m) {
    // Accepted before D is examined, so an empty mesh may have a D of zero.
    if (m.V.empty() && m.I.empty() && m.triangles.empty()) return true;
    // D is a divisor here and on the next line, so it has to be shown positive first.
    if (m.D < 1 || m.V.size() % static_cast<std::size_t>(m.D) != 0) return false;
    const std::int64_t n = count_of(m.V) / m.D;
    const bool faces_ok = (m.T == 3 && m.I.size() % 3 == 0 && indices_below(m.I, 0, n)) ||
                          (m.T == 4 && m.I.size() % 4 == 0 && indices_below(m.I, 0, n)) ||
                          (m.T == 0 && count_prefixed(m.I, n)) || (m.T == -1 && m.I.empty());
    // An optional list may be missing, but one that is present must cover every vertex. With 12
    // values in V and D of 3 there are 4 vertices, so N needs at least 12 values, C 16 and UV 8.
    // Longer lists pass.
    const auto per_vertex = [&](const auto& list, std::int64_t width) {
        return list.empty() || count_of(list) >= width * n;
    };
    return faces_ok && m.triangles.size() % 3 == 0 && indices_below(m.triangles, 0, n) && per_vertex(m.N, m.D) &&
           per_vertex(m.C, 4) && per_vertex(m.UV, 2);
}

bool well_formed(const SHP& s) {
    if (s.V.empty() && s.I.empty()) return true;
    if (s.D < 1 || s.V.size() % static_cast<std::size_t>(s.D) != 0) return false;
    const std::int64_t n = count_of(s.V) / s.D;
    return count_prefixed(s.I, n) && (s.C.empty() || count_of(s.C) >= 4 * n);
}

// One mesh record and its arrays, all inside the remaining block bytes.
bool take_mesh(Reader& in, std::int64_t& block_left, MSH& m) {
    std::vector<std::int32_t> w;
    if (block_left < 4 * mesh_record_words || !in.take(mesh_record_words, w)) return false;
    // The array counts must be non-negative. Words 2 and 3 (T and D) are left to well_formed, word
    // 9 is only a flag, and 15 to 18 are not looked at.
    for (const std::size_t k : {0, 1, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14}) {
        if (w[k] < 0) return false;
    }
    // Five arrays hold 8-byte values and seven hold 4-byte ones. The first term of each sum is
    // widened so that the additions run in 64 bits.
    const std::int64_t bytes = 4 * mesh_record_words + 8 * (std::int64_t{w[0]} + w[4] + w[5] + w[6] + w[10]) +
                               4 * (std::int64_t{w[1]} + w[7] + w[8] + w[11] + w[12] + w[13] + w[14]);
    if (bytes > block_left) return false;
    // Charges the record and its arrays to the block before they are read. The check above keeps a
    // mesh from reaching into the outlines behind it, which Reader would allow, as it knows only
    // the end of the input.
    block_left -= bytes;
    m.T = w[2];
    m.D = w[3];
    m.convex = w[9] != 0 ? 1 : 0;
    // Evaluated from left to right, so the chain consumes the arrays in file order and stops at
    // the first failure. well_formed runs last, once everything is filled in.
    return in.take(w[0], m.V) && in.take(w[1], m.I) && in.take(w[4], m.N) && in.take(w[5], m.C) &&
           in.take(w[6], m.UV) && in.take(w[7], m.triangles) && in.take(w[8], m.triangle_faces) &&
           in.take(w[10], m.bounds) && in.take(w[11], m.F) && in.take(w[12], m.K) && in.take(w[13], m.G) &&
           in.take(w[14], m.O) && well_formed(m);
}

bool take_outline(Reader& in, std::int64_t& block_left, SHP& s) {
    std::vector<std::int32_t> w;
    if (block_left < 4 * outline_record_words || !in.take(outline_record_words, w)) return false;
    for (const std::size_t k : {0, 1, 3, 7, 8, 9, 10, 11}) {
        if (w[k] < 0) return false;
    }
    // Same accounting as in take_mesh with a 64-byte record; V, C and bounds are the 8-byte
    // arrays.
    const std::int64_t bytes = 4 * outline_record_words + 8 * (std::int64_t{w[0]} + w[3] + w[7]) +
                               4 * (std::int64_t{w[1]} + w[8] + w[9] + w[10] + w[11]);
    if (bytes > block_left) return false;
    block_left -= bytes;
    s.D = w[2];
    s.closed = w[4] != 0 ? 1 : 0;
    s.convex = w[5] != 0 ? 1 : 0;
    s.winding_sign = w[6];
    return in.take(w[0], s.V) && in.take(w[1], s.I) && in.take(w[3], s.C) && in.take(w[7], s.bounds) &&
           in.take(w[8], s.F) && in.take(w[9], s.K) && in.take(w[10], s.G) && in.take(w[11], s.O) && well_formed(s);
}

// The 28 header words of bytes that hold at least the header.
Header decode_header(std::string_view bytes) {
    Header h{};
    for (std::size_t k = 0; k < header_words; ++k) {
        std::int32_t word = 0;
        // Copied instead of read through a cast pointer, since the bytes need not be aligned for
        // an int32.
        std::memcpy(&word, bytes.data() + 4 * k, sizeof word);
        h[k] = word;
    }
    return h;
}

// Body bytes the header announces; -1 when a count is negative or the
// repeated counts disagree.
std::int64_t announced_body(const Header& h) {
    for (std::size_t k = 0; k < header_words; ++k) {
        if (k != H_R && k != H_MODE && h[k] < 0) return -1;
    }
    if (h[H_KEYS] != h[H_KEY_LENGTHS] || h[H_KEYS] != h[H_MV] || h[H_V] != h[H_VN_LENGTHS]) return -1;
    // Every mesh and outline needs at least its count record inside its block.
    if ((h[H_3D] == 0) != (h[H_3D_BYTES] == 0) || (h[H_2D] == 0) != (h[H_2D_BYTES] == 0) ||
        4 * mesh_record_words * h[H_3D] > h[H_3D_BYTES] || 4 * outline_record_words * h[H_2D] > h[H_2D_BYTES]) {
        // Also reached when there are no meshes but a non-empty block, or the reverse. Two meshes
        // need a block of at least 152 bytes, which later bounds the resize of r.meshes by the
        // real size of the input.
        return -1;
    }
    // Each count came from an int32 and is multiplied by a small factor, so the sum fits easily in
    // 64 bits. These terms must follow to_bytes exactly: a section added there needs a term here
    // and a read in read_body.
    std::int64_t n = 4 * h[H_I] + 8 * h[H_L] + 8 * h[H_D] + h[H_B] + h[H_C];
    n += h[H_S_CHARS] + 4 * h[H_S];
    n += h[H_3D_BYTES] + h[H_2D_BYTES];
    // Seven int32 values per array: type, dimension count, root, offset, item count, and the
    // lengths of its extents and items lists.
    n += 4 * (7 * h[H_A] + h[H_AR] + h[H_AI]);
    n += 4 * h[H_M] + h[H_KEY_CHARS] + 4 * h[H_KEY_LENGTHS] + 4 * h[H_MV];
    n += 12 * h[H_E];
    n += h[H_VN_CHARS] + 4 * h[H_VN_LENGTHS] + 4 * h[H_V];
    n += h[H_T_CHARS] + 4 * h[H_T];
    n += h[H_SOURCE];
    return n;
}

// Takes the sections in the order to_bytes wrote them. Expects a header that announced_body
// accepted, and may leave r partly filled on failure, so from_bytes passes it a local record.
bool read_body(Reader& in, const Header& h, CCPP& r) {
    std::vector<char> bool_bytes;
    if (!in.take(h[H_I], r.ints) || !in.take(h[H_L], r.longs) || !in.take(h[H_D], r.doubles) ||
        !in.take(h[H_B], bool_bytes) || !in.take(h[H_C], r.chars) || !take_texts(in, h[H_S], h[H_S_CHARS], r.strings)) {
        return false;
    }
    // std::vector<bool> has no plain array to copy into, so the flags travel as one character
    // each. '1' is true and any other byte is false.
    r.bools.resize(bool_bytes.size());
    for (std::size_t k = 0; k < bool_bytes.size(); ++k) r.bools[k] = bool_bytes[k] == '1';

    std::int64_t mesh_left = h[H_3D_BYTES];
    r.meshes.resize(static_cast<std::size_t>(h[H_3D]));
    for (MSH& m : r.meshes) {
        if (!take_mesh(in, mesh_left, m)) return false;
    }
    std::int64_t outline_left = h[H_2D_BYTES];
    r.outlines.resize(static_cast<std::size_t>(h[H_2D]));
    for (SHP& s : r.outlines) {
        if (!take_outline(in, outline_left, s)) return false;
    }
    // Each block must be used up exactly, so meshes that end early are refused even if the rest of
    // the file would still parse.
    if (mesh_left != 0 || outline_left != 0) return false;

    const std::int64_t arrays = h[H_A];
    if (!in.take(arrays, r.array_types) || !in.take(arrays, r.array_dimension_counts) ||
        !take_lists(in, arrays, h[H_AR], r.array_extents) || !in.take(arrays, r.array_roots) ||
        !in.take(arrays, r.array_offsets) || !in.take(arrays, r.array_counts) ||
        !take_lists(in, arrays, h[H_AI], r.array_items)) {
        return false;
    }

    std::vector<std::int32_t> key_counts;
    std::vector<std::string> keys;
    std::vector<std::int32_t> values;
    // The keys of all maps are stored in one run. announced_body matched the number of keys and
    // values to H_KEYS, and the sum of key_counts is checked here, so `at` below cannot pass the
    // end of either list.
    if (!in.take(h[H_M], key_counts) || !take_texts(in, h[H_KEY_LENGTHS], h[H_KEY_CHARS], keys) ||
        !in.take(h[H_MV], values) || !all_non_negative(key_counts) || sum_of(key_counts) != h[H_KEYS]) {
        return false;
    }
    r.map_keys.resize(key_counts.size());
    r.map_values.resize(key_counts.size());
    std::size_t at = 0;
    for (std::size_t m = 0; m < key_counts.size(); ++m) {
        // `at` carries on from one map to the next: counts 2 and 1 give the first map entries 0
        // and 1 and the second map entry 2.
        for (std::int32_t k = 0; k < key_counts[m]; ++k, ++at) {
            r.map_keys[m].push_back(std::move(keys[at]));
            r.map_values[m].push_back(values[at]);
        }
    }

    const std::int64_t entities = h[H_E];
    return in.take(entities, r.entity_types) && in.take(entities, r.entity_depths) &&
           in.take(entities, r.entity_values) && take_texts(in, h[H_VN_LENGTHS], h[H_VN_CHARS], r.variable_names) &&
           in.take(h[H_V], r.variable_entities) && take_texts(in, h[H_T], h[H_T_CHARS], r.identifiers) &&
           in.take_text(h[H_SOURCE], r.source) && in.at_end();
}

}  // namespace

// Leaves `bytes` untouched on failure. The sections below follow the order of read_body, not that
// of the header entries.
bool CCPP::to_bytes(const CCPP& r, std::string& bytes) {
    if (r.active == 0 || !parallel_sections_agree(r)) return false;
    const Header h = header_of(r);
    // Stops counts that would be cut off when narrowed to int32. The block sizes are included, so
    // the meshes together may not exceed INT32_MAX bytes.
    for (std::size_t k = 0; k < header_words; ++k) {
        if (h[k] < INT32_MIN || h[k] > INT32_MAX) return false;
    }
    Writer out;
    for (const std::int64_t word : h) out.put_int(word);
    out.put(r.ints);
    out.put(r.longs);
    out.put(r.doubles);
    for (const bool b : r.bools) out.put_text(b ? "1" : "0");
    out.put(r.chars);
    out.put_texts(r.strings);
    for (const MSH& m : r.meshes) put_mesh(out, m);
    for (const SHP& s : r.outlines) put_outline(out, s);
    out.put(r.array_types);
    out.put(r.array_dimension_counts);
    out.put_lengths(r.array_extents);
    out.put(r.array_roots);
    out.put(r.array_offsets);
    out.put(r.array_counts);
    out.put_lengths(r.array_items);
    // Three passes, because the file holds the key count of every map, then all characters, then
    // all key lengths.
    for (const auto& keys : r.map_keys) out.put_int(count_of(keys));
    for (const auto& keys : r.map_keys) {
        for (const std::string& key : keys) out.put_text(key);
    }
    for (const auto& keys : r.map_keys) {
        for (const std::string& key : keys) out.put_int(count_of(key));
    }
    for (const auto& values : r.map_values) out.put(values);
    out.put(r.entity_types);
    out.put(r.entity_depths);
    out.put(r.entity_values);
    out.put_texts(r.variable_names);
    out.put(r.variable_entities);
    out.put_texts(r.identifiers);
    out.put_text(r.source);
    bytes = out.take();
    return true;
}

bool CCPP::from_bytes(CCPP& record, std::string_view bytes) {
    // Reset first, so that a failed load leaves a default record instead of old contents.
    record = CCPP{};
    if (static_cast<std::int64_t>(bytes.size()) < header_bytes) return false;
    const Header h = decode_header(bytes);
    const std::int64_t body = announced_body(h);
    // An exact match is required, so both cut-off input and trailing bytes are refused. A record
    // of three ints and nothing else is 112 + 12 = 124 bytes.
    if (body < 0 || header_bytes + body != static_cast<std::int64_t>(bytes.size())) return false;
    Reader in(bytes.substr(static_cast<std::size_t>(header_bytes)));
    CCPP read;
    if (!read_body(in, h, read)) return false;
    read.result = static_cast<std::int32_t>(h[H_R]);
    read.mode = static_cast<std::int32_t>(h[H_MODE]);
    read.active = 1;
    read.empty = 0;
    record = std::move(read);
    return true;
}

bool CCPP::write_file(const CCPP& record, const std::string& path) {
    std::string bytes;
    // The image is built before the file is opened, since opening with "wb" would already have
    // emptied an existing file when the record turns out not to be writable.
    if (!to_bytes(record, bytes)) return false;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    // As documented, success once the file opened; a short file fails to load.
    static_cast<void>(std::fwrite(bytes.data(), 1, bytes.size(), file));
    static_cast<void>(std::fclose(file));
    return true;
}

bool CCPP::read_file(CCPP& record, const std::string& path) {
    record = CCPP{};
    if (path.empty() || !UTIL::file_exists(path)) return false;
    const std::int64_t size = UTIL::file_size(path);
    if (size < header_bytes) return false;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    // The header comes first: its announced size is checked before the body
    // is allocated.
    std::string bytes(static_cast<std::size_t>(header_bytes), '\0');
    bool ok = std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (ok) {
        const std::int64_t body = announced_body(decode_header(bytes));
        // Compares with the size on disk, so a header announcing a huge body is refused before the
        // resize below. With a body of zero the header alone is a complete file.
        ok = body >= 0 && header_bytes + body == size;
        if (ok && body > 0) {
            bytes.resize(static_cast<std::size_t>(size));
            ok = std::fread(bytes.data() + header_bytes, 1, static_cast<std::size_t>(body), file) ==
                 static_cast<std::size_t>(body);
        }
    }
    // The steps above record failure in `ok` instead of returning, so the file is closed on every
    // path.
    static_cast<void>(std::fclose(file));
    return ok && from_bytes(record, bytes);
}

CCPP CCPP::load(const std::string& path) {
    CCPP record;
    const bool read = read_file(record, path);
    // `active` and `empty` are set as opposites, so callers can tell a failed load from a loaded
    // record that happens to hold nothing.
    record.active = read ? 1 : 0;
    record.empty = read ? 0 : 1;
    return record;
}
