#include "post/corner_split.h"

#include <array>
#include <cstddef>

#include "post/console_line.h"

namespace {

// Where the corners of each polygon of a count-prefixed face list start.
// False when the list is not readable: a negative count or size, sizes
// running past the list, or a corner outside the vertices.
bool polygon_starts(const std::vector<std::int32_t>& I, std::size_t vertices, std::vector<std::size_t>& starts) {
    if (I.empty() || I[0] < 0 || static_cast<std::size_t>(I[0]) + 1 > I.size()) return false;
    const auto n = static_cast<std::size_t>(I[0]);
    starts.resize(n);
    std::size_t at = n + 1;
    for (std::size_t f = 0; f < n; ++f) {
        if (I[f + 1] < 0) return false;
        starts[f] = at;
        at += static_cast<std::size_t>(I[f + 1]);
        if (at > I.size()) return false;
    }
    for (std::size_t c = n + 1; c < I.size(); ++c) {
        if (I[c] < 0 || static_cast<std::size_t>(I[c]) >= vertices) return false;
    }
    return true;
}

}  // namespace

namespace POST {

void transfer_attributes(MSH& polygons, MSH& triangles) {
    MSH& P = polygons;
    MSH& R = triangles;
    if (P.V.empty()) return;
    const std::size_t triangle_count = R.I.size() / 3;
    if (R.triangle_faces.size() != triangle_count) print_line(SSV_TEXT::missing_map);

    const std::size_t vertices = P.V.size() / 3;
    std::vector<std::size_t> starts;
    // Only a readable count-prefixed polygon mesh has corners to give out.
    if (P.T != 0 || P.D != 3 || !polygon_starts(P.I, vertices, starts)) return;
    const std::size_t n = starts.size();
    const std::size_t first = n + 1;
    const std::size_t corners = P.I.size() - first;

    const bool triangle_normals = R.N.size() == P.V.size();
    const bool colours = P.C.size() / 4 == vertices;
    // The triangle mesh's normals follow the polygon corners as well.
    std::vector<double> triangle_N;
    if (triangle_normals) {
        triangle_N.reserve(3 * corners);
        for (std::size_t c = first; c < P.I.size(); ++c) {
            const auto at = static_cast<std::ptrdiff_t>(3 * static_cast<std::size_t>(P.I[c]));
            triangle_N.insert(triangle_N.end(), R.N.begin() + at, R.N.begin() + at + 3);
        }
    }

    // First corner of every vertex: resolves triangles that have no usable
    // source polygon, and entries that the source polygon and the corners
    // after it do not hold.
    std::vector<std::int32_t> any_corner(vertices, -1);
    for (std::size_t c = corners; c-- > 0;) {
        any_corner[static_cast<std::size_t>(P.I[first + c])] = static_cast<std::int32_t>(c);
    }

    std::vector<bool> dropped(triangle_count, false);
    bool any_dropped = false;
    for (std::size_t t = 0; t < triangle_count; ++t) {
        const std::array<std::int32_t, 3> entry = {R.I[3 * t], R.I[3 * t + 1], R.I[3 * t + 2]};
        std::array<std::int64_t, 3> corner = {-1, -1, -1};
        const auto resolve_in = [&](std::size_t from, std::size_t to) {
            for (std::size_t p = from; p < to; ++p) {
                for (std::size_t j = 0; j < 3; ++j) {
                    if (corner[j] < 0 && entry[j] == P.I[p]) corner[j] = static_cast<std::int64_t>(p - first);
                }
            }
        };
        const bool has_source = t < R.triangle_faces.size() && R.triangle_faces[t] >= 0 &&
                                static_cast<std::size_t>(R.triangle_faces[t]) < n;
        bool unresolved = false;
        if (has_source) {
            const auto s = static_cast<std::size_t>(R.triangle_faces[t]);
            const std::size_t end = starts[s] + static_cast<std::size_t>(P.I[s + 1]);
            resolve_in(starts[s], end);
            // Entries still open: the first corner after the polygon with their vertex.
            for (std::size_t j = 0; j < 3; ++j) {
                for (std::size_t p = end; corner[j] < 0 && p < P.I.size(); ++p) {
                    if (entry[j] == P.I[p]) corner[j] = static_cast<std::int64_t>(p - first);
                }
            }
            unresolved = corner[0] < 0 || corner[1] < 0 || corner[2] < 0;
            if (unresolved) print_line(SSV_TEXT::unresolved_index);
        }
        for (std::size_t j = 0; j < 3; ++j) {
            if (corner[j] < 0 && entry[j] >= 0 && static_cast<std::size_t>(entry[j]) < vertices) {
                corner[j] = any_corner[static_cast<std::size_t>(entry[j])];
            }
        }
        if (corner[0] < 0 || corner[1] < 0 || corner[2] < 0) {
            // A vertex that no polygon uses has no corner: the triangle cannot be kept.
            if (!has_source) print_line(SSV_TEXT::unresolved_index);
            dropped[t] = true;
            any_dropped = true;
            continue;
        }
        for (std::size_t j = 0; j < 3; ++j) R.I[3 * t + j] = static_cast<std::int32_t>(corner[j]);
    }
    if (any_dropped) {
        std::vector<std::int32_t> kept;
        std::vector<std::int32_t> kept_sources;
        for (std::size_t t = 0; t < triangle_count; ++t) {
            if (dropped[t]) continue;
            kept.insert(kept.end(), R.I.begin() + static_cast<std::ptrdiff_t>(3 * t),
                        R.I.begin() + static_cast<std::ptrdiff_t>(3 * t + 3));
            if (t < R.triangle_faces.size()) kept_sources.push_back(R.triangle_faces[t]);
        }
        R.I = std::move(kept);
        R.triangle_faces = std::move(kept_sources);
    }

    // The polygon mesh: corner c becomes vertex c, with its normals and
    // colours where they are per-vertex; the triangle mesh shares the result.
    MSH::split_corners(P);
    R.V = P.V;
    if (triangle_normals) R.N = std::move(triangle_N);
    if (colours) R.C = P.C;
}

}  // namespace POST
