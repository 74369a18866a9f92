#include "parallel/result_reader.h"

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "core/util.h"

namespace PAR {

std::atomic<std::int32_t> result_entity_counter{0};

namespace {

constexpr std::size_t kHeaderWords = 36;
using Header = std::array<std::int32_t, kHeaderWords>;

// A bounds-checked reader over the file's bytes: every take fails, rather
// than reading past the end, when fewer bytes remain than asked for.
class Cursor {
public:
    explicit Cursor(std::string_view bytes) : bytes_(bytes) {}
    std::size_t remaining() const { return bytes_.size() - at_; }

    bool skip(std::int64_t count, std::int64_t width) {
        if (count < 0 ||
            (count > 0 && static_cast<std::uint64_t>(count) > remaining() / static_cast<std::uint64_t>(width)))
            return false;
        at_ += static_cast<std::size_t>(count * width);
        return true;
    }

    template <typename T>
    bool take(std::int64_t count, std::vector<T>& out) {
        const std::size_t from = at_;
        if (!skip(count, sizeof(T))) return false;
        out.resize(static_cast<std::size_t>(count));
        if (count > 0) std::memcpy(out.data(), bytes_.data() + from, out.size() * sizeof(T));
        return true;
    }

    // `count` indices of 1, 2 or 4 bytes, widened without sign (4-byte
    // indices keep their sign, so a negative one can be refused).
    bool take_indices(std::int64_t count, int width, std::vector<std::int32_t>& out) {
        if (width == 4) return take(count, out);
        const std::size_t from = at_;
        if (!skip(count, width)) return false;
        out.resize(static_cast<std::size_t>(count));
        const auto* p = reinterpret_cast<const unsigned char*>(bytes_.data() + from);
        for (std::size_t i = 0; i < out.size(); ++i)
            out[i] = width == 1 ? p[i] : static_cast<std::int32_t>(p[2 * i] | (p[2 * i + 1] << 8));
        return true;
    }

private:
    std::string_view bytes_;
    std::size_t at_ = 0;
};

bool indices_below(const std::vector<std::int32_t>& indices, std::size_t first, std::int64_t limit) {
    for (std::size_t i = first; i < indices.size(); ++i)
        if (indices[i] < 0 || indices[i] >= limit) return false;
    return true;
}

// A count-prefixed polygon list whose corners are vertices below `nv`.
bool well_formed_polygons(const std::vector<std::int32_t>& list, std::int64_t nv) {
    if (list.empty()) return false;
    const std::int64_t count = list[0];
    if (count < 0 || 1 + count > static_cast<std::int64_t>(list.size())) return false;
    std::int64_t corners = 0;
    for (std::int64_t p = 0; p < count; ++p) {
        const std::int32_t size = list[static_cast<std::size_t>(1 + p)];
        if (size < 0) return false;
        corners += size;
    }
    if (1 + count + corners != static_cast<std::int64_t>(list.size())) return false;
    return indices_below(list, static_cast<std::size_t>(1 + count), nv);
}

// Skips the parts of an entry the driver does not keep, in file order.
bool skip_tail(Cursor& in, const Header& h) {
    const bool wide = h[17] > 0;
    auto chunks = [&in](std::int64_t vertex_words, std::int64_t local_count, std::int64_t chunk_count) {
        if (!in.skip(vertex_words, 4)) return false;
        if (local_count == 0) return true;
        return in.skip(local_count, 2) && in.skip(chunk_count + 1, 4);
    };
    return in.skip(h[13], 4) && in.skip(h[14], wide ? 4 : 2) && in.skip(h[15], wide ? 4 : 2) &&
           in.skip(h[16], wide ? 4 : 2) && chunks(h[18], h[19], h[17]) && chunks(h[21], h[22], h[20]) &&
           chunks(h[24], h[25], h[23]) && chunks(h[27], h[28], h[26]) && in.skip(h[30], 4) && in.skip(h[31], 4) &&
           in.skip(h[33], 1) && in.skip(h[34], 4) && in.skip(h[34], 4) && in.skip(h[35], 1);
}

enum class Entry { Present, Unusable, Broken };

// Reads one entry whose header is `h`. Broken: the entry cannot be read to
// its end (cut short, negative count), so nothing after it can be found.
// Unusable: read to its end, but absent or unfit for the merge.
Entry read_entry(Cursor& in, const Header& h, ResultEntity& entity) {
    for (std::size_t w = 0; w < kHeaderWords; ++w)
        if (w != 32 && h[w] < 0) return Entry::Broken;  // word 32 is the mesh mode, -1 when unknown
    const int face_width = h[17] > 0 ? 4 : 2;
    std::vector<std::uint8_t> signs;
    std::vector<double> palette;
    std::vector<std::int32_t> palette_indices;
    const std::int64_t nv = h[3] > 0 ? h[0] / h[3] : 0;
    const int palette_width = h[5] < 1024 ? 1 : h[5] < 262144 ? 2 : 4;
    if (!in.take(h[0], entity.positions) || !in.take_indices(h[1], face_width, entity.polygons) ||
        !in.take(h[4], entity.normals))
        return Entry::Broken;
    if (h[5] > 0 && (!in.take(h[5], palette) || !in.take_indices(nv, palette_width, palette_indices)))
        return Entry::Broken;
    if (!in.take(h[6], entity.bounds) || !in.skip(static_cast<std::int64_t>(h[7]) + h[8] + h[9] + h[10], 4) ||
        !in.take_indices(h[11], face_width, entity.triangles) || !in.take(h[12], signs) || !skip_tail(in, h))
        return Entry::Broken;

    // Absent as written, or unfit for the merge: three coordinates, a normal
    // and a colour per vertex, indices inside the mesh.
    if (h[0] == 0 || h[1] == 0 || h[3] == 0) return Entry::Unusable;
    if (h[3] != 3 || h[0] % 3 != 0 || h[4] != h[0] || h[5] == 0 || h[5] % 4 != 0 || h[12] > h[4] / 3)
        return Entry::Unusable;
    if (!indices_below(palette_indices, 0, h[5] / 4)) return Entry::Unusable;
    if (!well_formed_polygons(entity.polygons, nv)) return Entry::Unusable;
    if (entity.triangles.size() % 3 != 0 || !indices_below(entity.triangles, 0, nv)) return Entry::Unusable;

    entity.colours.resize(static_cast<std::size_t>(4 * nv));
    for (std::size_t v = 0; v < palette_indices.size(); ++v)
        std::memcpy(&entity.colours[4 * v], &palette[4 * static_cast<std::size_t>(palette_indices[v])],
                    4 * sizeof(double));
    entity.triangle_normals.assign(entity.normals.begin(),
                                   entity.normals.begin() + 3 * static_cast<std::ptrdiff_t>(h[12]));
    for (std::size_t v = 0; v < signs.size(); ++v) {
        if (static_cast<std::int8_t>(signs[v]) >= 0) continue;
        for (std::size_t k = 0; k < 3; ++k) entity.triangle_normals[3 * v + k] = -entity.triangle_normals[3 * v + k];
    }
    entity.face_size = h[2];
    entity.dimension = h[3];
    entity.has_face_normals = h[29] > 0 ? 1 : 0;
    return Entry::Present;
}

}  // namespace

ResultList read_result_bytes(std::string_view bytes) {
    if (bytes.size() < RESULT_HEADER_BYTES) return {};
    std::int32_t count = 0;
    std::memcpy(&count, bytes.data(), sizeof count);
    if (count < 1 || static_cast<std::uint64_t>(count) > (bytes.size() - 4) / RESULT_HEADER_BYTES) return {};

    ResultList list(static_cast<std::size_t>(count));
    Cursor in(bytes.substr(4));
    for (std::unique_ptr<ResultEntity>& slot : list) {
        Header header{};
        if (in.remaining() < RESULT_HEADER_BYTES) break;
        std::vector<std::int32_t> words;
        in.take(static_cast<std::int64_t>(kHeaderWords), words);
        std::memcpy(header.data(), words.data(), RESULT_HEADER_BYTES);
        auto entity = std::make_unique<ResultEntity>();
        const Entry entry = read_entry(in, header, *entity);
        if (entry == Entry::Broken) break;
        if (entry == Entry::Unusable) continue;
        entity->id = result_entity_counter.fetch_add(1, std::memory_order_relaxed);
        entity->complete = 1;
        slot = std::move(entity);
    }
    return list;
}

ResultList read_result_file(const std::string& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error || size < RESULT_HEADER_BYTES) return {};
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    // One read of the whole file into a buffer that is not cleared first; a
    // file that shrank meanwhile is read as far as it goes.
    const auto buffer = std::make_unique_for_overwrite<char[]>(static_cast<std::size_t>(size));
    in.read(buffer.get(), static_cast<std::streamsize>(size));
    return read_result_bytes(std::string_view(buffer.get(), static_cast<std::size_t>(in.gcount())));
}

}  // namespace PAR
