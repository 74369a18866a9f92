// Reading a face list by its layout: fixed-size faces (3 or 4 indices a face)
// or count-prefixed polygons (face count n, the n sizes, then the indices).
// Every reader of a face list that comes from outside a step goes through
// here first, so that a count that runs past the list, a negative size or an
// index outside the vertices is refused instead of read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace POST {

// Where each face's corner indices start in the face list and how many it has.
struct FaceLayout {
    std::vector<std::int64_t> start;  // first index entry of each face
    std::vector<std::int32_t> size;   // corner count of each face
};

// Fills `layout` from `faces` read with `face_size` (3, 4 or 0; any other
// positive size is read as fixed-size faces). False, layout empty, when the
// list is malformed: a count or size that is negative or runs past the list,
// a fixed-size list whose length is not a multiple of the size, a face size
// below 0, or (when vertex_count >= 0) an index outside 0 ... vertex_count - 1.
// An empty list is a valid list of no faces.
bool read_face_layout(const std::vector<std::int32_t>& faces, std::int32_t face_size, std::int64_t vertex_count,
                      FaceLayout& layout);

}  // namespace POST
