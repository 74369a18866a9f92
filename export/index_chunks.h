// Cutting index lists into chunks of few enough vertices for 16-bit vertex
// numbers, and joining byte strings into one buffer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace EXPORT {

// Cuts `indices` (k numbers per element, 1 <= k <= 15, every number >= 0,
// length a multiple of k) into runs of elements; a chunk is closed after the
// element that brings its distinct vertices to limit - 4 or more.
// vertex_table: n, the n vertex-list lengths, then each chunk's vertices (global numbers).
// index_table: n, the n index counts, then each chunk's indices as local numbers.
// Returns n. An empty list returns 0 with the outputs untouched; a list that
// breaks the preconditions prints an error line and does the same.
std::int32_t split_into_chunks(const std::vector<std::int32_t>& indices, std::int32_t k,
                               std::vector<std::int32_t>& vertex_table, std::vector<std::int32_t>& index_table,
                               std::int32_t limit);

// split_into_chunks with k = 3 and limit 65536; chunk_head gets the first n + 1
// entries of the index table, local16 the rest as 16-bit values.
std::int32_t chunk_triangles_16(const std::vector<std::int32_t>& triangles, std::vector<std::int32_t>& vertex_table,
                                std::vector<std::int32_t>& chunk_head, std::vector<std::int16_t>& local16);

// As chunk_triangles_16 for two-index elements (edges, segments).
std::int32_t chunk_segments_16(const std::vector<std::int32_t>& segments, std::vector<std::int32_t>& vertex_table,
                               std::vector<std::int32_t>& chunk_head, std::vector<std::int16_t>& local16);

// Resizes `buffer` to the total length of `strings` and fills it with their bytes in order.
std::vector<std::uint8_t>& concat_bytes(std::vector<std::uint8_t>& buffer, const std::vector<std::string>& strings);

}  // namespace EXPORT
