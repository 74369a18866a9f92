/*
 * Splits an index list into chunks that each have their own short vertex list, so indices can be
 * stored as small local numbers. One greedy pass gathers vertices in order of first use and closes
 * a chunk near the limit; the chunks are then joined into two flat tables with the counts in
 * front. The 16-bit variants run the same split and separate those counts from the narrowed
 * indices. Byte string joining is an independent helper.
 */
#include "export/index_chunks.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/util.h"
#include "export/export_texts.h"

namespace EXPORT {

namespace {

constexpr std::int32_t limit_16 = 0x10000;

// k is tested before it is used as a divisor, so k = 0 is rejected without a division by zero.
// Negative numbers must be refused here because the split uses them as array positions.
bool valid_chunk_input(const std::vector<std::int32_t>& indices, std::int32_t k, std::int32_t limit) {
    if (k < 1 || k > 15 || limit < 1 || indices.size() % static_cast<std::size_t>(k) != 0) {
        return false;
    }
    return std::all_of(indices.begin(), indices.end(), [](std::int32_t v) { return v >= 0; });
}

// An empty list and a refused one both return 0 and leave all outputs as they were, so the result
// alone does not tell them apart.
std::int32_t chunk_16(const std::vector<std::int32_t>& list, std::int32_t k, std::vector<std::int32_t>& vertex_table,
                      std::vector<std::int32_t>& chunk_head, std::vector<std::int16_t>& local16) {
    if (list.empty()) {
        return 0;
    }
    std::vector<std::int32_t> index_table;
    const std::int32_t n = split_into_chunks(list, k, vertex_table, index_table, limit_16);
    if (n == 0) {
        return 0;
    }
    const auto head = static_cast<std::size_t>(n) + 1;
    // With 2 chunks the table starts with 2 and the two index counts, so head is 3 and the local
    // numbers begin at entry 3.
    chunk_head.assign(index_table.begin(), index_table.begin() + static_cast<std::ptrdiff_t>(head));
    local16.resize(index_table.size() - head);
    for (std::size_t i = head; i < index_table.size(); ++i) {
        // Local numbers stay below 65534 (a chunk holds at most limit - 5 + k vertices).
        local16[i - head] = static_cast<std::int16_t>(static_cast<std::uint16_t>(index_table[i]));
    }
    return n;
}

}  // namespace

// Vertices used by several chunks are repeated in each. For k = 3, limit 7 and the list 7 8 9, 9 8
// 5, a chunk closes at 3 vertices, so both triangles stand alone: vertex_table is 2, 3, 3, 7 8 9,
// 9 8 5 and index_table is 2, 3, 3, 0 1 2, 0 1 2.
std::int32_t split_into_chunks(const std::vector<std::int32_t>& indices, std::int32_t k,
                               std::vector<std::int32_t>& vertex_table, std::vector<std::int32_t>& index_table,
                               std::int32_t limit) {
    if (indices.empty()) {
        return 0;
    }
    if (!valid_chunk_input(indices, k, limit)) {
        UTIL::print_error(TEXT::error_chunk_input);
        return 0;
    }
    // The working arrays are sized by the largest vertex number, not by how many vertices are
    // used, so one high number in a short list still costs memory.
    const std::size_t m = static_cast<std::size_t>(*std::max_element(indices.begin(), indices.end())) + 1;
    // The marks are cleared after each chunk; the map is only read where marked, so it is never cleared.
    std::vector<std::uint8_t> marks(m / 8 + 1, 0);
    std::vector<std::int32_t> local_number(m, 0);
    std::vector<std::int32_t> local_vertices;
    local_vertices.reserve(static_cast<std::size_t>(limit) + 10);

    std::vector<std::vector<std::int32_t>> chunk_vertices;
    std::vector<std::vector<std::int32_t>> chunk_indices;
    const auto kk = static_cast<std::size_t>(k);
    const std::size_t elements = indices.size() / kk;
    std::size_t chunk_first = 0;  // index position of the current chunk's first element
    // Limits below 4 would go negative and turn into a huge unsigned value; clamped to 0, they
    // close a chunk after every element.
    const auto close_at = static_cast<std::size_t>(std::max<std::int64_t>(std::int64_t{limit} - 4, 0));

    for (std::size_t e = 0; e < elements; ++e) {
        for (std::size_t j = 0; j < kk; ++j) {
            const auto v = static_cast<std::size_t>(indices[e * kk + j]);
            // One bit per vertex: vertex 13 is bit 5 of byte 1.
            const auto bit = static_cast<std::uint8_t>(1u << (v & 7));
            if ((marks[v >> 3] & bit) == 0) {
                marks[v >> 3] |= bit;
                // The local number is the vertex's position in local_vertices, so it must be taken
                // before the push.
                local_number[v] = static_cast<std::int32_t>(local_vertices.size());
                local_vertices.push_back(static_cast<std::int32_t>(v));
            }
        }
        // Tested only after a whole element, so no element is split between chunks. The second
        // condition flushes the remainder, and when the last element also reaches the limit, still
        // just one chunk is closed.
        if (local_vertices.size() >= close_at || e + 1 == elements) {
            const std::size_t end = (e + 1) * kk;
            std::vector<std::int32_t> locals(end - chunk_first);
            for (std::size_t i = chunk_first; i < end; ++i) {
                // Translated before the next chunk starts, because a shared vertex then gets a new
                // local number in the same map entry.
                locals[i - chunk_first] = local_number[static_cast<std::size_t>(indices[i])];
            }
            chunk_indices.push_back(std::move(locals));
            chunk_vertices.push_back(local_vertices);
            std::fill(marks.begin(), marks.end(), std::uint8_t{0});
            local_vertices.clear();
            chunk_first = end;
        }
    }

    const std::size_t n = chunk_vertices.size();
    std::size_t vertex_total = 0;
    for (const auto& list : chunk_vertices) {
        vertex_total += list.size();
    }
    // The outputs are first touched here, after every early return.
    vertex_table.clear();
    vertex_table.reserve(n + 1 + vertex_total);
    index_table.clear();
    index_table.reserve(n + 1 + indices.size());
    vertex_table.push_back(static_cast<std::int32_t>(n));
    index_table.push_back(static_cast<std::int32_t>(n));
    for (std::size_t c = 0; c < n; ++c) {
        vertex_table.push_back(static_cast<std::int32_t>(chunk_vertices[c].size()));
        index_table.push_back(static_cast<std::int32_t>(chunk_indices[c].size()));
    }
    for (std::size_t c = 0; c < n; ++c) {
        vertex_table.insert(vertex_table.end(), chunk_vertices[c].begin(), chunk_vertices[c].end());
        index_table.insert(index_table.end(), chunk_indices[c].begin(), chunk_indices[c].end());
    }
    return static_cast<std::int32_t>(n);
}

std::int32_t chunk_triangles_16(const std::vector<std::int32_t>& triangles, std::vector<std::int32_t>& vertex_table,
                                std::vector<std::int32_t>& chunk_head, std::vector<std::int16_t>& local16) {
    return chunk_16(triangles, 3, vertex_table, chunk_head, local16);
}

std::int32_t chunk_segments_16(const std::vector<std::int32_t>& segments, std::vector<std::int32_t>& vertex_table,
                               std::vector<std::int32_t>& chunk_head, std::vector<std::int16_t>& local16) {
    return chunk_16(segments, 2, vertex_table, chunk_head, local16);
}

std::vector<std::uint8_t>& concat_bytes(std::vector<std::uint8_t>& buffer, const std::vector<std::string>& strings) {
    std::size_t total = 0;
    for (const auto& s : strings) {
        total += s.size();
    }
    buffer.resize(total);
    std::size_t at = 0;
    for (const auto& s : strings) {
        // When all strings are empty the buffer's data pointer may be null, which memcpy does not
        // allow even for zero bytes.
        if (!s.empty()) {
            std::memcpy(buffer.data() + at, s.data(), s.size());
        }
        // For "ab", "" and "c" the offsets are 0, 2 and 2, in a buffer of 3 bytes.
        at += s.size();
    }
    return buffer;
}

}  // namespace EXPORT
