// Reading the element result files that the kernel's assembly writes: one
// ResultEntity per present entry, null for an absent or unusable one. The
// file comes from another process that may have been killed or may have
// met a full disk, so every count and index is checked against the bytes
// actually there before anything is allocated or used.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace PAR {

// One element's mesh as the driver keeps it until the export.
struct ResultEntity {
    std::uint8_t complete = 0;
    std::int32_t id = 0;
    std::vector<double> positions;  // 3 per vertex
    std::vector<double> normals;    // 3 per vertex
    std::vector<double> colours;    // RGBA per vertex, from the palette
    std::vector<double> bounds;
    std::vector<std::int32_t> polygons;  // count-prefixed
    std::int32_t face_size = 0;
    std::int32_t dimension = 0;
    std::vector<std::int32_t> triangles;
    std::vector<double> triangle_normals;  // the normals with the sign of each vertex applied
    std::int64_t core_ms = -1;
    std::int64_t post_ms = -1;
    std::int64_t read_ms = -1;
    std::int64_t total_ms = -1;
    std::uint8_t has_face_normals = 0;
    std::string name;
    std::string source;
    std::int32_t element_index = -1;
    std::int32_t group_index = -1;
};

using ResultList = std::vector<std::unique_ptr<ResultEntity>>;

// Ids of the records made so far in this process; never reset. Workers
// read result files side by side, so the count is atomic.
extern std::atomic<std::int32_t> result_entity_counter;

// Size of one entry header (36 int32 words).
inline constexpr std::size_t RESULT_HEADER_BYTES = 144;

// The entries of the file at `path`, null where an entry is absent or
// unusable; the empty list for a missing file, one of at most 143 bytes, or
// one whose entry count it cannot hold. The list ends at the first entry
// cut short or with a negative count (the rest stay null).
ResultList read_result_file(const std::string& path);

// The same on the bytes of a file.
ResultList read_result_bytes(std::string_view bytes);

}  // namespace PAR
