// Builds element result files for the tests of the driver's reader, field
// by field in the published layout: a tetrahedron by default, with knobs for
// the palette size, index widths, normal signs and broken counts.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace RESULTFILE {

struct Entry {
    double shift = 0.0;                // added to every x coordinate
    std::int32_t palette_colours = 1;  // distinct colours in the palette
    std::vector<std::int8_t> signs = std::vector<std::int8_t>(4, 1);
    bool wide = false;                         // int32 face lists (chunked form announced)
    std::array<std::int32_t, 36> overrides{};  // header words to replace (when the mask is set)
    std::array<bool, 36> override_mask{};
    void set(int word, std::int32_t value) {
        overrides[static_cast<std::size_t>(word)] = value;
        override_mask[static_cast<std::size_t>(word)] = true;
    }
};

template <typename T>
void put(std::string& out, const std::vector<T>& values) {
    const std::size_t at = out.size();
    out.resize(at + values.size() * sizeof(T));
    if (!values.empty()) std::memcpy(out.data() + at, values.data(), values.size() * sizeof(T));
}

inline void put_word(std::string& out, std::int32_t value) { put(out, std::vector<std::int32_t>{value}); }

// The tetrahedron (0,0,0) (1,0,0) (0,1,0) (0,0,1) shifted along x.
inline std::vector<double> tetra_coordinates(double shift) {
    return {shift, 0, 0, shift + 1, 0, 0, shift, 1, 0, shift, 0, 1};
}
inline const std::vector<std::int32_t> kTetraPolygons = {4, 3, 3, 3, 3, 0, 2, 1, 0, 1, 3, 0, 3, 2, 1, 2, 3};
inline const std::vector<std::int32_t> kTetraTriangles = {0, 2, 1, 0, 1, 3, 0, 3, 2, 1, 2, 3};

inline std::string entry_bytes(const Entry& e) {
    const std::vector<double> coordinates = tetra_coordinates(e.shift);
    std::vector<double> normals;
    for (int v = 0; v < 4; ++v) normals.insert(normals.end(), {0.1 * v, 0.2, 0.3});
    std::vector<double> palette;
    for (std::int32_t c = 0; c < e.palette_colours; ++c) palette.insert(palette.end(), {c / 100000.0, 0.5, 0.25, 1.0});
    const int index_width = palette.size() < 1024 ? 1 : palette.size() < 262144 ? 2 : 4;
    std::array<std::int32_t, 36> h{};
    h[0] = 12;
    h[1] = static_cast<std::int32_t>(kTetraPolygons.size());
    h[3] = 3;
    h[4] = 12;
    h[5] = static_cast<std::int32_t>(palette.size());
    h[6] = 15;
    h[11] = 12;
    h[12] = static_cast<std::int32_t>(e.signs.size());
    h[17] = e.wide ? 1 : 0;
    h[32] = 2;
    for (std::size_t w = 0; w < 36; ++w)
        if (e.override_mask[w]) h[w] = e.overrides[w];
    std::string out;
    put(out, std::vector<std::int32_t>(h.begin(), h.end()));
    put(out, coordinates);
    auto put_indices = [&out, &e](const std::vector<std::int32_t>& list) {
        if (e.wide) {
            put(out, list);
        } else {
            std::vector<std::uint16_t> narrow(list.begin(), list.end());
            put(out, narrow);
        }
    };
    put_indices(kTetraPolygons);
    put(out, normals);
    put(out, palette);
    // Vertex v takes the last palette colour, so wide palettes use wide indices.
    const auto last = static_cast<std::uint32_t>(e.palette_colours - 1);
    for (int v = 0; v < 4; ++v) {
        if (index_width == 1) put(out, std::vector<std::uint8_t>{static_cast<std::uint8_t>(last)});
        if (index_width == 2) put(out, std::vector<std::uint16_t>{static_cast<std::uint16_t>(last)});
        if (index_width == 4) put(out, std::vector<std::uint32_t>{last});
    }
    put(out, std::vector<double>(15, 0.5));
    put_indices(kTetraTriangles);
    put(out, e.signs);
    return out;
}

// A file of the given entries; an entry without value is absent (zeros).
inline std::string file_bytes(const std::vector<const Entry*>& entries) {
    std::string out;
    put_word(out, static_cast<std::int32_t>(entries.size()));
    for (const Entry* e : entries) out += e ? entry_bytes(*e) : std::string(144, '\0');
    return out;
}

}  // namespace RESULTFILE
