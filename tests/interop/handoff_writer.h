// Writes hand-off files for tests, field by field in the published layout:
// elements are merged with their vertex offsets, the element table follows.
#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace HANDOFF {

// Builds the byte image of a hand-off file in memory and saves it. Elements, made by hand or as
// boxes, are merged into shared lists whose indices are shifted past the vertices already present,
// while per-element lengths and counts are collected beside them. The image starts with a header
// of list lengths, and the lists follow without separators, so header and lists must keep the same
// order.
struct Element {
    std::string name;
    std::vector<double> coordinates;
    std::vector<std::int32_t> polygons;  // count-prefixed
    std::vector<std::int32_t> triangles;
    std::vector<double> colours;  // RGBA per vertex; empty: grey
};

// A box of the given size from the origin: eight corners, six quads, twelve triangles, outward.
inline Element box(const std::string& name, double x, double y, double z) {
    Element e;
    e.name = name;
    // The bits of k choose the corner: bit 0 takes x, bit 1 y, bit 2 z. Corner 5 (binary 101) is
    // (x, 0, z).
    for (int k = 0; k < 8; ++k) {
        e.coordinates.insert(e.coordinates.end(), {(k & 1) ? x : 0.0, (k & 2) ? y : 0.0, (k & 4) ? z : 0.0});
    }
    const std::int32_t quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                      {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    e.polygons = {6, 4, 4, 4, 4, 4, 4};
    for (const auto& q : quads) {
        e.polygons.insert(e.polygons.end(), q, q + 4);
        // Splits the quad along the diagonal from its first corner and keeps its winding: 0, 2, 3,
        // 1 gives (0, 2, 3) and (0, 3, 1).
        e.triangles.insert(e.triangles.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
    }
    return e;
}

struct Bytes {
    std::string data;
    template <typename T>
    void put(const std::vector<T>& values) {
        const std::size_t at = data.size();
        data.resize(at + values.size() * sizeof(T));
        if (!values.empty()) std::memcpy(data.data() + at, values.data(), values.size() * sizeof(T));
    }
    // Appends the bare characters with no length or terminator; a reader needs the length from the
    // header.
    void put(const std::string& text) { data += text; }
};

inline std::string handoff_bytes(const std::vector<Element>& elements, const std::string& options,
                                 const std::string& script_name, const std::string& directory) {
    std::vector<double> V, N, C;
    std::vector<std::int32_t> sizes, corners, triangles, lengths, offsets, vs, ps, ts;
    std::int32_t polygon_total = 0;
    std::string names;
    for (const Element& e : elements) {
        // Taken before this element's coordinates are appended, so it counts only earlier
        // vertices. The second of two boxes gets 8, and its corner 3 becomes 11.
        const auto offset = static_cast<std::int32_t>(V.size() / 3);
        V.insert(V.end(), e.coordinates.begin(), e.coordinates.end());
        const std::int32_t count = e.polygons.empty() ? 0 : e.polygons[0];
        polygon_total += count;
        sizes.insert(sizes.end(), e.polygons.begin() + 1, e.polygons.begin() + 1 + count);
        // Starts past the face count and the face sizes, because only the corners are vertex
        // numbers and may be shifted.
        for (std::size_t k = 1 + static_cast<std::size_t>(count); k < e.polygons.size(); ++k) {
            corners.push_back(e.polygons[k] + offset);
        }
        for (std::int32_t t : e.triangles) triangles.push_back(t + offset);
        const std::size_t nv = e.coordinates.size() / 3;
        for (std::size_t v = 0; v < nv; ++v) {
            // Colours are used only when there are exactly four values per vertex; otherwise every
            // vertex gets opaque grey.
            if (e.colours.size() == 4 * nv) {
                C.insert(C.end(), e.colours.begin() + static_cast<long>(4 * v),
                         e.colours.begin() + static_cast<long>(4 * v + 4));
            } else {
                C.insert(C.end(), {0.75, 0.75, 0.75, 1.0});
            }
            N.insert(N.end(), {0.0, 0.0, 1.0});
        }
        lengths.push_back(static_cast<std::int32_t>(e.name.size()));
        // Offsets count characters into the joined names, so this must run before the name is
        // appended.
        offsets.push_back(static_cast<std::int32_t>(names.size()));
        names += e.name;
        vs.push_back(static_cast<std::int32_t>(nv));
        ps.push_back(count);
        ts.push_back(static_cast<std::int32_t>(e.triangles.size() / 3));
    }
    // One count for the whole file, then all sizes, then all corners. Two boxes give 1 + 12 + 48 =
    // 61 words.
    std::vector<std::int32_t> polygons{polygon_total};
    polygons.insert(polygons.end(), sizes.begin(), sizes.end());
    polygons.insert(polygons.end(), corners.begin(), corners.end());
    const auto n = [](const auto& list) { return static_cast<std::int32_t>(list.size()); };
    Bytes out;
    // Twelve lengths counted in values, not bytes. The normals are written twice and so announced
    // twice, and the five per-element lists share the single element count.
    out.put(std::vector<std::int32_t>{n(V), n(N), n(N), n(C), n(polygons), n(triangles), 15, n(options), n(script_name),
                                      n(directory), n(elements), n(names)});
    out.put(V);
    out.put(N);
    out.put(N);
    out.put(C);
    out.put(polygons);
    out.put(triangles);
    out.put(std::vector<double>(15, 0.0));
    out.put(options);
    out.put(script_name);
    out.put(directory);
    out.put(lengths);
    out.put(offsets);
    out.put(names);
    out.put(vs);
    out.put(ps);
    out.put(ts);
    return out.data;
}

inline void write(const std::string& path, const std::string& bytes) {
    // The temporary stream closes at the end of the statement, so the bytes are flushed before the
    // caller hands the path to another program.
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace HANDOFF
