// An independent reader of element result files for tests: it follows the
// published layout word by word and records whether the file was consumed
// exactly, so a writer that announces one length and writes another fails.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace RESULTREAD {

// Loads a whole result file into memory and walks it once with a cursor that refuses to read past
// the end. Each entry starts with a header of 36 words, which gives the length of every list
// behind it and decides the index widths, so the lists must be taken in exactly the order they
// were written. A refused read is remembered, and the file counts as good only if none occurred,
// all bytes were used and every announced entry was found.
struct Chunked {
    std::vector<std::int32_t> vertices, head;
    std::vector<std::uint16_t> local;
};

struct Entry {
    std::array<std::int32_t, 36> header{};
    std::vector<double> coordinates, normals, palette, bounds;
    std::vector<std::int32_t> faces;  // widened from 16 bits where written narrow
    std::vector<std::int32_t> palette_index;
    std::int32_t palette_index_bytes = 0;
    std::vector<std::int32_t> F, G, K, O, triangles, source_faces;
    std::vector<std::int8_t> signs;
    std::vector<std::int32_t> polygon_edges, triangle_edges, boundary_edges;
    Chunked triangle_chunks, polygon_edge_chunks, triangle_edge_chunks, boundary_edge_chunks;
    std::vector<std::int32_t> runs;
    std::vector<float> face_normals;
    std::string text;
    std::vector<std::string> names;
    bool absent() const {
        // An entry is absent when all 36 header words are zero; nothing follows such a header.
        for (std::int32_t word : header) {
            if (word != 0) return false;
        }
        return true;
    }
};

struct File {
    bool ok = false;  // read to the last byte, nothing missing, nothing left over
    std::int32_t count = 0;
    std::vector<Entry> entries;
    std::size_t size = 0;
};

class Cursor {
public:
    explicit Cursor(std::vector<char> bytes) : bytes_(std::move(bytes)) {}
    template <typename T>
    std::vector<T> take(std::int64_t count) {
        std::vector<T> out;
        // The negative test must come first, because the cast would turn -1 into a huge count. at_
        // never exceeds the size, so the subtraction cannot wrap.
        if (count < 0 || static_cast<std::uint64_t>(count) * sizeof(T) > bytes_.size() - at_) {
            // The failure sticks: the position stays where it is and later reads may still
            // succeed, but done() can no longer be true.
            failed_ = true;
            return out;
        }
        out.resize(static_cast<std::size_t>(count));
        if (count > 0) std::memcpy(out.data(), bytes_.data() + at_, out.size() * sizeof(T));
        at_ += out.size() * sizeof(T);
        return out;
    }
    bool done() const { return !failed_ && at_ == bytes_.size(); }
    bool failed() const { return failed_; }
    std::size_t size() const { return bytes_.size(); }

private:
    std::vector<char> bytes_;
    std::size_t at_ = 0;
    bool failed_ = false;
};

inline std::vector<std::int32_t> widen(const std::vector<std::uint16_t>& narrow) {
    return std::vector<std::int32_t>(narrow.begin(), narrow.end());
}

inline std::vector<std::int32_t> indices(Cursor& in, std::int64_t count, bool wide) {
    // Both widths come back as 32-bit values, so the tests can compare them directly with the
    // mesh's own lists.
    return wide ? in.take<std::int32_t>(count) : widen(in.take<std::uint16_t>(count));
}

inline Chunked chunks(Cursor& in, std::int32_t count, std::int32_t vertex_words, std::int32_t local_count) {
    Chunked out;
    // Nothing is read when there are no chunks, even if the other two lengths are not zero; bytes
    // left behind that way make done() false.
    if (count <= 0) return out;
    out.vertices = in.take<std::int32_t>(vertex_words);
    // One word more than there are chunks: the chunk count, then the number of local indices in
    // each.
    out.head = in.take<std::int32_t>(count + 1);
    out.local = in.take<std::uint16_t>(local_count);
    return out;
}

inline File read(const std::string& path) {
    std::ifstream stream(path, std::ios::binary);
    Cursor in(std::vector<char>((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>()));
    File file;
    file.size = in.size();
    const auto count = in.take<std::int32_t>(1);
    // A file shorter than four bytes returns with ok still false.
    if (count.empty()) return file;
    file.count = count[0];
    for (std::int32_t e = 0; e < file.count && !in.failed(); ++e) {
        Entry entry;
        const auto header = in.take<std::int32_t>(36);
        if (header.size() != 36) break;
        std::copy(header.begin(), header.end(), entry.header.begin());
        const auto& h = entry.header;
        if (!entry.absent()) {
            // Known only from the triangle chunk count, and needed before the faces, the first
            // list whose width depends on it.
            const bool wide = h[17] > 0;
            entry.coordinates = in.take<double>(h[0]);
            entry.faces = indices(in, h[1], wide);
            entry.normals = in.take<double>(h[4]);
            entry.palette = in.take<double>(h[5]);
            if (h[5] > 0) {
                // Coordinates divided by values per vertex gives the vertex count; the test avoids
                // a division by zero.
                const std::int64_t nv = h[3] > 0 ? h[0] / h[3] : 0;
                // h[5] counts colour values, four per colour, so the limits stand for 65536 and
                // 256 colours. 255 colours give 1020 and one-byte indices.
                if (h[5] >= 262144) {
                    entry.palette_index = in.take<std::int32_t>(nv);
                    entry.palette_index_bytes = 4;
                } else if (h[5] >= 1024) {
                    entry.palette_index = widen(in.take<std::uint16_t>(nv));
                    entry.palette_index_bytes = 2;
                } else {
                    const auto narrow = in.take<std::uint8_t>(nv);
                    entry.palette_index.assign(narrow.begin(), narrow.end());
                    entry.palette_index_bytes = 1;
                }
            }
            entry.bounds = in.take<double>(h[6]);
            entry.F = in.take<std::int32_t>(h[7]);
            entry.G = in.take<std::int32_t>(h[8]);
            entry.K = in.take<std::int32_t>(h[9]);
            entry.O = in.take<std::int32_t>(h[10]);
            entry.triangles = indices(in, h[11], wide);
            entry.signs = in.take<std::int8_t>(h[12]);
            entry.source_faces = in.take<std::int32_t>(h[13]);
            // A narrow entry has its edges as plain 16-bit lists here; a wide one has its triangle
            // chunks in the same place.
            if (!wide) {
                entry.polygon_edges = widen(in.take<std::uint16_t>(h[14]));
                entry.triangle_edges = widen(in.take<std::uint16_t>(h[15]));
                entry.boundary_edges = widen(in.take<std::uint16_t>(h[16]));
            } else {
                entry.triangle_chunks = chunks(in, h[17], h[18], h[19]);
            }
            // Read for both widths, since chunks() takes no bytes when the count is zero.
            entry.polygon_edge_chunks = chunks(in, h[20], h[21], h[22]);
            entry.triangle_edge_chunks = chunks(in, h[23], h[24], h[25]);
            entry.boundary_edge_chunks = chunks(in, h[26], h[27], h[28]);
            if (h[29] > 0) {
                entry.runs = in.take<std::int32_t>(h[30]);
                entry.face_normals = in.take<float>(h[31]);
            }
            const auto text = in.take<char>(h[33]);
            entry.text.assign(text.begin(), text.end());
            if (h[34] > 0) {
                const auto lengths = in.take<std::int32_t>(h[34]);
                const auto offsets = in.take<std::int32_t>(h[34]);
                const auto bytes = in.take<char>(h[35]);
                for (std::size_t k = 0; k < lengths.size() && k < offsets.size(); ++k) {
                    // Names are cut out by offset and length, so an empty name still yields an
                    // entry.
                    entry.names.emplace_back(bytes.data() + offsets[k], static_cast<std::size_t>(lengths[k]));
                }
            }
        }
        // Absent entries are stored too, which keeps the index equal to the element number and
        // lets the count check below hold.
        file.entries.push_back(std::move(entry));
    }
    // The second test also rejects a negative count, for which the loop never runs and no bytes
    // may be left over.
    file.ok = in.done() && static_cast<std::int32_t>(file.entries.size()) == file.count;
    return file;
}

}  // namespace RESULTREAD
