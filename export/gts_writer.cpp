/*
 * Writes a triangle surface as GTS text, in which triangles refer to edges instead of vertices.
 * Edges are numbered in a hash map under a key that ignores direction, then every triangle is
 * resolved to three edge numbers, and only when all of that has succeeded is the file opened.
 * Numbers count from 0 in the input arrays and the map, and from 1 in the file.
 */
#include "export/gts_writer.h"

#include <unordered_map>

#include "export/mesh_arrays.h"
#include "export/output_file.h"

namespace EXPORT {

namespace {

// Puts the smaller number in the high 32 bits and the larger in the low 32, so (5, 2) and (2, 5)
// share the key 2 * 2^32 + 5 and neighbouring triangles find the same edge whichever way they run
// along it.
std::uint64_t edge_key(std::int32_t u, std::int32_t v) {
    const auto a = static_cast<std::uint32_t>(u);
    const auto b = static_cast<std::uint32_t>(v);
    return a < b ? (std::uint64_t{a} << 32) | b : (std::uint64_t{b} << 32) | a;
}

bool in_range(const std::vector<std::int32_t>& numbers, std::size_t vertices) {
    for (std::int32_t v : numbers) {
        if (v < 0 || static_cast<std::size_t>(v) >= vertices) {
            return false;
        }
    }
    return true;
}

}  // namespace

WriteResult write_gts(const std::string& path, const std::vector<double>& positions,
                      const std::vector<std::int32_t>& triangles, const std::vector<std::int32_t>& edges) {
    const std::size_t vertices = positions.size() / 3;
    // The division above rounds down, so the remainder test is needed: 7 coordinates would
    // otherwise pass as 2 vertices.
    if (positions.size() % 3 != 0 || triangles.size() % 3 != 0 || edges.size() % 2 != 0 ||
        !in_range(triangles, vertices) || !in_range(edges, vertices)) {
        return refuse_inconsistent(path);
    }
    if (!all_finite(positions)) {
        return refuse_non_finite(path);
    }
    std::unordered_map<std::uint64_t, std::int64_t> edge_numbers;
    edge_numbers.reserve(edges.size() / 2);
    for (std::size_t i = 0; i + 1 < edges.size(); i += 2) {
        // A repeated edge still gets its own line in the file, so i / 2 matches the line position
        // even with duplicates.
        edge_numbers[edge_key(edges[i], edges[i + 1])] = static_cast<std::int64_t>(i / 2);
    }
    // The three edge numbers of every triangle, found before the file is opened:
    // a triangle whose edge is not listed cannot be written.
    std::vector<std::int64_t> face_edges(triangles.size());
    for (std::size_t t = 0; t < triangles.size(); t += 3) {
        const std::int32_t a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
        // This order is the order on the face line, and consecutive edges share a vertex: triangle
        // (0, 1, 2) looks up 2-0, 1-2 and 0-1.
        const std::uint64_t keys[3] = {edge_key(c, a), edge_key(b, c), edge_key(a, b)};
        for (std::size_t k = 0; k < 3; ++k) {
            const auto found = edge_numbers.find(keys[k]);
            if (found == edge_numbers.end()) {
                return refuse_inconsistent(path);
            }
            // Stored already counted from 1, so the last loop prints these values as they are.
            face_edges[t + k] = found->second + 1;
        }
    }

    OutputFile out;
    if (!out.open(path, "w")) {
        return open_failure(out);
    }
    out.put_integer(static_cast<std::int64_t>(vertices));
    out.put(' ');
    out.put_integer(static_cast<std::int64_t>(edges.size() / 2));
    out.put(' ');
    out.put_integer(static_cast<std::int64_t>(triangles.size() / 3));
    out.put('\n');
    for (std::size_t i = 0; i < vertices; ++i) {
        put_triple(out, positions, 3 * i);
        out.put('\n');
    }
    for (std::size_t i = 0; i + 1 < edges.size(); i += 2) {
        // Widened before the addition, so the largest 32-bit number cannot overflow.
        out.put_integer(std::int64_t{edges[i]} + 1);
        out.put(' ');
        out.put_integer(std::int64_t{edges[i + 1]} + 1);
        out.put('\n');
    }
    for (std::size_t t = 0; t < face_edges.size(); t += 3) {
        out.put_integer(face_edges[t]);
        out.put(' ');
        out.put_integer(face_edges[t + 1]);
        out.put(' ');
        out.put_integer(face_edges[t + 2]);
        out.put('\n');
    }
    return out.close();
}

}  // namespace EXPORT
