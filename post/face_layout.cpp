/*
 * Turns a face list into a start offset and a corner count for each face, so that callers can walk
 * fixed-size and count-prefixed lists the same way. The layout is filled while the list is
 * checked, and a check that fails later empties it again before false is returned.
 */
#include "post/face_layout.h"

namespace POST {

bool read_face_layout(const std::vector<std::int32_t>& faces, std::int32_t face_size, std::int64_t vertex_count,
                      FaceLayout& layout) {
    layout.start.clear();
    layout.size.clear();
    const auto entries = static_cast<std::int64_t>(faces.size());
    std::int64_t first_index = 0;  // where the index part of the list begins
    if (face_size > 0) {
        if (entries % face_size != 0) return false;
        // Six entries of size 3 give n = 2 with starts 0 and 3.
        const std::int64_t n = entries / face_size;
        layout.start.reserve(static_cast<std::size_t>(n));
        layout.size.assign(static_cast<std::size_t>(n), face_size);
        for (std::int64_t f = 0; f < n; ++f) layout.start.push_back(f * face_size);
    } else if (face_size == 0) {
        if (entries == 0) return true;
        const std::int64_t n = faces[0];
        // Entry 0 holds the count itself, so at most entries - 1 sizes can follow it. The list 2,
        // 3, 4 and then seven indices has ten entries: first_index is 3, the faces start at 3 and
        // 6, and the walk ends at 10.
        if (n < 0 || n > entries - 1) return false;
        first_index = n + 1;
        std::int64_t at = first_index;
        layout.start.reserve(static_cast<std::size_t>(n));
        layout.size.reserve(static_cast<std::size_t>(n));
        for (std::int64_t f = 0; f < n; ++f) {
            const std::int32_t s = faces[static_cast<std::size_t>(1 + f)];
            // Comparing with what is left, instead of adding s to at first, keeps at from ever
            // passing the end of the list. A size of 0 is accepted and gives a face without
            // corners.
            if (s < 0 || s > entries - at) {
                layout.start.clear();
                layout.size.clear();
                return false;
            }
            layout.start.push_back(at);
            layout.size.push_back(s);
            at += s;
        }
        // Entries after the last face belong to no face: the list is malformed.
        if (at != entries) {
            layout.start.clear();
            layout.size.clear();
            return false;
        }
    } else {
        return false;
    }
    // A negative vertex_count skips the range check. The scan starts at first_index because the
    // count and the sizes before it are not vertex indices.
    if (vertex_count >= 0) {
        for (std::int64_t k = first_index; k < entries; ++k) {
            const std::int32_t v = faces[static_cast<std::size_t>(k)];
            if (v < 0 || v >= vertex_count) {
                layout.start.clear();
                layout.size.clear();
                return false;
            }
        }
    }
    return true;
}

}  // namespace POST
