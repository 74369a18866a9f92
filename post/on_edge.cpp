#include "post/on_edge.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "csg/placement.h"
#include "post/weld_grid.h"

namespace POST {

namespace {

// Position of the first vertex entry of the index list: after the face count and
// the face sizes for count-prefixed polygons, otherwise 0. Clamped to the list.
std::size_t first_vertex_entry(const MSH& mesh) {
    if (mesh.T != 0 || mesh.I.empty()) return 0;
    const std::int64_t faces = mesh.I[0] < 0 ? 0 : mesh.I[0];
    const std::size_t start = static_cast<std::size_t>(faces) + 1;
    return start < mesh.I.size() ? start : mesh.I.size();
}

// Keeps the kept vertices' `width` values of a per-vertex list, moved down in
// place (kept indices rise and never fall below their new position); empties
// the list when it does not hold `width` values for every vertex.
void keep_values(std::vector<double>& values, std::size_t width, std::size_t vertex_count,
                 const std::vector<std::size_t>& kept) {
    if (values.size() < width * vertex_count) {
        values.clear();
        return;
    }
    for (std::size_t i = 0; i < kept.size(); ++i) {
        for (std::size_t k = 0; k < width; ++k) values[width * i + k] = values[width * kept[i] + k];
    }
    values.resize(width * kept.size());
}

// Replaces every entry naming a vertex in [0, remap size) by its new index.
void renumber(std::vector<std::int32_t>& entries, std::size_t from, const std::vector<std::int32_t>& remap) {
    for (std::size_t p = from; p < entries.size(); ++p) {
        const std::int32_t v = entries[p];
        if (v >= 0 && static_cast<std::size_t>(v) < remap.size() && remap[static_cast<std::size_t>(v)] >= 0) {
            entries[p] = remap[static_cast<std::size_t>(v)];
        }
    }
}

}  // namespace

bool weld_group_vertices_in_place(MSH& mesh) {
    if (mesh.V.empty()) return false;

    // Three coordinates are read per vertex, so the count never exceeds |V| / 3.
    std::size_t n = mesh.V.size() / 3;
    if (mesh.D > 0) n = std::min(n, mesh.V.size() / static_cast<std::size_t>(mesh.D));

    const std::size_t first = first_vertex_entry(mesh);
    std::vector<std::int32_t> uses(n, 0);
    for (std::size_t p = first; p < mesh.I.size(); ++p) {
        const std::int32_t v = mesh.I[p];
        if (v >= 0 && static_cast<std::size_t>(v) < n) ++uses[static_cast<std::size_t>(v)];
    }

    build_weld_grid(mesh.V, true);
    std::vector<std::int32_t> remap(n, -1);
    std::vector<std::size_t> kept;
    for (std::size_t j = 0; j < n; ++j) {
        if (uses[j] == 0) continue;
        const double x = mesh.V[3 * j];
        const double y = mesh.V[3 * j + 1];
        const double z = mesh.V[3 * j + 2];
        const std::int32_t found = find_weld_vertex(x, y, z);
        if (found != -1) {
            remap[j] = found;
            continue;
        }
        const auto index = static_cast<std::int32_t>(kept.size());
        insert_weld_vertex(index, x, y, z);
        remap[j] = index;
        kept.push_back(j);
        // Kept vertices move down in place: the index written never passes the one read.
        const auto k = 3 * static_cast<std::size_t>(index);
        mesh.V[k] = x;
        mesh.V[k + 1] = y;
        mesh.V[k + 2] = z;
    }

    mesh.V.resize(3 * kept.size());
    if (!mesh.C.empty()) keep_values(mesh.C, 4, n, kept);
    if (!mesh.N.empty()) keep_values(mesh.N, 3, n, kept);
    renumber(mesh.I, first, remap);
    renumber(mesh.triangles, 0, remap);
    // Welded groups are held until the optimise step ends: the vertex lists
    // give back the room of the vertices merged away.
    if (kept.size() < n) {
        mesh.V.shrink_to_fit();
        mesh.C.shrink_to_fit();
        mesh.N.shrink_to_fit();
    }
    return true;
}

MSH weld_group_vertices(MSH& mesh) {
    if (!weld_group_vertices_in_place(mesh)) return MSH{};
    return MSH::copy(mesh);
}

bool vertex_on_edge(const std::array<double, 3>& A, const std::array<double, 3>& B, const std::array<double, 3>& V) {
    const auto squared = [](const std::array<double, 3>& from, const std::array<double, 3>& to) {
        const long double dx = static_cast<long double>(to[0]) - static_cast<long double>(from[0]);
        const long double dy = static_cast<long double>(to[1]) - static_cast<long double>(from[1]);
        const long double dz = static_cast<long double>(to[2]) - static_cast<long double>(from[2]);
        return dx * dx + dy * dy + dz * dz;
    };
    const long double length2 = squared(A, B);
    const long double a2 = squared(A, V);
    const long double b2 = squared(V, B);
    if (!(a2 < length2) || !(b2 < length2)) return false;
    // 1 for a point on the segment, falling below 1 as the point leaves it.
    const long double ratio = std::sqrt(length2) / (std::sqrt(a2) + std::sqrt(b2));
    return ratio >= 0.99999999999L;
}

bool vertex_splits_edge(const std::array<double, 3>& A, const std::array<double, 3>& B, const std::array<double, 3>& V,
                        double reach) {
    return vertex_on_edge(A, B, V) && !(distance_from_line(A, B, V) > reach * CSG::tolerance_scale);
}

bool vertex_splits_t_junction(const std::array<double, 3>& A, const std::array<double, 3>& B,
                              const std::array<double, 3>& V) {
    if (vertex_splits_edge(A, B, V, T_JUNCTION_REACH)) return true;
    // Near an end the relative test asks far less of the distance from the
    // line than the flat limit does: a corner a nanometre along the edge and
    // a few hundredths of a nanometre beside it fails it.
    const long double limit = static_cast<long double>(FLAT_HEIGHT_LIMIT) * CSG::tolerance_scale;
    if (!(distance_from_line(A, B, V) <= limit)) return false;
    long double along = 0, length2 = 0;
    for (std::size_t k = 0; k < 3; ++k) {
        const long double d = static_cast<long double>(B[k]) - static_cast<long double>(A[k]);
        along += d * (static_cast<long double>(V[k]) - static_cast<long double>(A[k]));
        length2 += d * d;
    }
    if (!(length2 > 0)) return false;
    const long double length = std::sqrt(length2);
    const long double foot = along / length;
    // Corners as near an end as the weld joins are the end.
    return foot > limit && length - foot > limit;
}

double height_over_longest_side(const std::array<double, 3>& P, const std::array<double, 3>& Q,
                                const std::array<double, 3>& R) {
    const auto minus = [](const std::array<double, 3>& a, const std::array<double, 3>& b) {
        return std::array<double, 3>{a[0] - b[0], a[1] - b[1], a[2] - b[2]};
    };
    const auto length = [](const std::array<double, 3>& a) {
        return std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
    };
    const std::array<double, 3> a = minus(Q, P);
    const std::array<double, 3> b = minus(R, P);
    const double longest = std::max({length(a), length(b), length(minus(R, Q))});
    if (!(longest > 0)) return 0;
    const std::array<double, 3> c{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    return length(c) / longest;
}

bool flat_triangle(const std::array<double, 3>& P, const std::array<double, 3>& Q, const std::array<double, 3>& R) {
    return !(height_over_longest_side(P, Q, R) > FLAT_HEIGHT_LIMIT * CSG::tolerance_scale);
}

long double distance_from_line(const std::array<double, 3>& A, const std::array<double, 3>& B,
                               const std::array<double, 3>& P) {
    long double d[3], w[3];
    for (std::size_t k = 0; k < 3; ++k) {
        d[k] = static_cast<long double>(B[k]) - static_cast<long double>(A[k]);
        w[k] = static_cast<long double>(P[k]) - static_cast<long double>(A[k]);
    }
    const long double cx = d[1] * w[2] - d[2] * w[1];
    const long double cy = d[2] * w[0] - d[0] * w[2];
    const long double cz = d[0] * w[1] - d[1] * w[0];
    return std::sqrt(cx * cx + cy * cy + cz * cz) / std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
}

bool belongs_to_edge(long double distance, long double nearest) {
    const long double limit = static_cast<long double>(FLAT_HEIGHT_LIMIT) * CSG::tolerance_scale;
    return !(distance > std::max(limit, nearest));
}

bool less_long_double(const OnEdgeVertex& a, const OnEdgeVertex& b) { return a.distance < b.distance; }

}  // namespace POST
