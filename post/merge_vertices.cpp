#include "post/merge_vertices.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "csg/placement.h"
#include "post/weld_grid.h"

namespace POST {

namespace {

// Number of vertices of the shared numbering: |V| / D of the polygon mesh, never
// more than the three-coordinate points that V holds.
std::size_t shared_vertex_count(const MSH& polygons) {
    std::size_t count = polygons.V.size() / 3;
    if (polygons.D > 0) count = std::min(count, polygons.V.size() / static_cast<std::size_t>(polygons.D));
    return count;
}

// First corner entry of a polygon mesh's face list: after the count and the
// sizes of a count-prefixed list (clamped to the list); 0 for fixed-size faces.
std::size_t first_corner(const MSH& mesh) {
    const std::vector<std::int32_t>& faces = mesh.I;
    if (faces.empty() || mesh.T == 3 || mesh.T == 4) return 0;
    const std::int64_t count = faces[0] < 0 ? 0 : faces[0];
    return std::min(static_cast<std::size_t>(count) + 1, faces.size());
}

// Replaces every entry from `from` on that names a vertex of the map by map[entry].
void renumber(std::vector<std::int32_t>& entries, std::size_t from, const std::vector<std::int32_t>& map) {
    for (std::size_t p = from; p < entries.size(); ++p) {
        const std::int32_t v = entries[p];
        if (v >= 0 && static_cast<std::size_t>(v) < map.size()) entries[p] = map[static_cast<std::size_t>(v)];
    }
}

void count_uses(const std::vector<std::int32_t>& entries, std::size_t from, std::vector<std::int32_t>& use) {
    for (std::size_t p = from; p < entries.size(); ++p) {
        const std::int32_t v = entries[p];
        if (v >= 0 && static_cast<std::size_t>(v) < use.size()) ++use[static_cast<std::size_t>(v)];
    }
}

// Appends the `width` values of vertex v.
void append_vertex(std::vector<double>& to, const std::vector<double>& from, std::size_t width, std::size_t v) {
    to.insert(to.end(), from.begin() + static_cast<std::ptrdiff_t>(width * v),
              from.begin() + static_cast<std::ptrdiff_t>(width * (v + 1)));
}

// Drops the vertices that no corner of either mesh names and renumbers the
// corners by the rank of each kept vertex.
void compact_vertices(MSH& polygons, MSH& triangles, std::size_t nv) {
    const std::size_t polygon_first = first_corner(polygons);
    std::vector<std::int32_t> use(nv, 0);
    count_uses(polygons.I, polygon_first, use);
    count_uses(triangles.I, 0, use);

    const bool polygon_normals = polygons.N.size() == polygons.V.size();
    const bool triangle_normals = triangles.N.size() == polygons.V.size();
    const bool colours = polygons.C.size() / 4 == polygons.V.size() / 3;

    std::vector<double> coordinates, polygon_n, triangle_n, rgba;
    std::vector<std::int32_t> rank(nv, -1);
    std::int32_t kept = 0;
    for (std::size_t v = 0; v < nv; ++v) {
        if (use[v] == 0) continue;
        rank[v] = kept++;
        append_vertex(coordinates, polygons.V, 3, v);
        if (polygon_normals) append_vertex(polygon_n, polygons.N, 3, v);
        if (triangle_normals) append_vertex(triangle_n, triangles.N, 3, v);
        if (colours) append_vertex(rgba, polygons.C, 4, v);
    }

    triangles.V = coordinates;
    triangles.N = std::move(triangle_n);
    triangles.C = rgba;
    polygons.V = std::move(coordinates);
    polygons.N = std::move(polygon_n);
    polygons.C = std::move(rgba);
    renumber(polygons.I, polygon_first, rank);
    renumber(triangles.I, 0, rank);
}

// The open vertices in the order they are stored in the weld grid, where
// each stands for the first stored within the weld tolerance: by number, or
// by position (equal positions by number), so that vertices at nearly equal
// positions stand for the least of them, however they are numbered.
std::vector<std::size_t> storing_order(const std::vector<double>& points, const std::vector<bool>& open,
                                       MergeTarget target) {
    std::vector<std::size_t> order;
    for (std::size_t v = 0; v < open.size(); ++v) {
        if (open[v]) order.push_back(v);
    }
    if (target == MergeTarget::least_position) {
        const auto point = [&](std::size_t v) {
            return std::array<double, 3>{points[3 * v], points[3 * v + 1], points[3 * v + 2]};
        };
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return point(a) < point(b); });
    }
    return order;
}

void merge_in_place(MSH& polygons, MSH& triangles, bool compact, MergeTarget target) {
    const std::size_t nv = shared_vertex_count(polygons);

    // Ends of the edges used once by the triangle mesh, direction ignored.
    std::vector<bool> open(nv, false);
    bool any_open = false;
    for (const std::int32_t v : GEOM::boundary_edges(GEOM::triangle_edges(triangles.I))) {
        if (v < 0 || static_cast<std::size_t>(v) >= nv) continue;
        open[static_cast<std::size_t>(v)] = true;
        any_open = true;
    }
    if (!any_open) return;

    // Every open vertex stands for the first open vertex stored at its position.
    std::vector<std::int32_t> merge_map(nv);
    for (std::size_t v = 0; v < nv; ++v) merge_map[v] = static_cast<std::int32_t>(v);
    build_weld_grid(polygons.V, true);
    for (const std::size_t v : storing_order(polygons.V, open, target)) {
        const double x = polygons.V[3 * v];
        const double y = polygons.V[3 * v + 1];
        const double z = polygons.V[3 * v + 2];
        const std::int32_t standing = find_weld_vertex(x, y, z);
        if (standing == -1) {
            insert_weld_vertex(static_cast<std::int32_t>(v), x, y, z);
        } else {
            merge_map[v] = standing;
        }
    }
    clear_weld_grid();

    renumber(polygons.I, first_corner(polygons), merge_map);
    renumber(triangles.I, 0, merge_map);
    if (compact) compact_vertices(polygons, triangles, nv);
}

}  // namespace

void merge_vertices(MSH& polygons, MSH& triangles, bool compact, MergeTarget target) {
    CSG::run_placed_pair(polygons, triangles,
                         [compact, target](MSH& p, MSH& t) { merge_in_place(p, t, compact, target); });
}

}  // namespace POST
