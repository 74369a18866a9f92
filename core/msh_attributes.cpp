// Copying the contents of a mesh pair into another pair, and giving every face
// corner a vertex of its own.
#include <algorithm>
#include <cstddef>
#include <numeric>

#include "core/msh.h"

namespace {

void copy_polygon_contents(const MSH& source, MSH& target) {
    target.V = source.V;
    target.N = source.N;
    target.C = source.C;
    target.bounds = source.bounds;
    target.I = source.I;
    target.O = source.O;
    target.G = source.G;
    target.K = source.K;
    target.F = source.F;
}

void copy_triangle_contents(const MSH& source, MSH& target) {
    target.V = source.V;
    target.N = source.N;
    target.C = source.C;
    target.bounds = source.bounds;
    target.I = source.I;
    target.triangle_faces = source.triangle_faces;
}

// Gathers `width` values of each listed vertex.
std::vector<double> per_corner(const std::vector<double>& values, std::size_t width,
                               const std::vector<std::int32_t>& vertices, std::size_t from) {
    std::vector<double> out;
    out.reserve(width * (vertices.size() - from));
    for (std::size_t c = from; c < vertices.size(); ++c) {
        const std::size_t at = width * static_cast<std::size_t>(vertices[c]);
        out.insert(out.end(), values.begin() + static_cast<std::ptrdiff_t>(at),
                   values.begin() + static_cast<std::ptrdiff_t>(at + width));
    }
    return out;
}

}  // namespace

void MSH::copy_face_attributes(const MSH& source_polygons, const MSH& source_triangles, MSH& target_polygons,
                               MSH& target_triangles) {
    // A target that is the other source is written last-safe: take the sources first.
    if (&target_polygons == &source_triangles || &target_triangles == &source_polygons) {
        const MSH polygons = source_polygons;
        const MSH triangles = source_triangles;
        if (&target_polygons != &source_polygons) copy_polygon_contents(polygons, target_polygons);
        if (&target_triangles != &source_triangles) copy_triangle_contents(triangles, target_triangles);
        return;
    }
    if (&target_polygons != &source_polygons) copy_polygon_contents(source_polygons, target_polygons);
    if (&target_triangles != &source_triangles) copy_triangle_contents(source_triangles, target_triangles);
}

MSH MSH::split_corners(MSH& mesh) {
    if (mesh.V.empty() || mesh.D <= 0) return mesh;
    // The corner part: the whole list for triangles and quads, the entries
    // after the count and the sizes for count-prefixed polygons.
    std::size_t from = 0;
    if (mesh.T == 0) {
        if (mesh.I.empty()) return mesh;
        from = std::min(mesh.I.size(), static_cast<std::size_t>(std::max(mesh.I[0], 0)) + 1);
    } else if (mesh.T != 3 && mesh.T != 4) {
        return mesh;
    }
    const auto width = static_cast<std::size_t>(mesh.D);
    const std::size_t vertices = mesh.V.size() / width;
    for (std::size_t c = from; c < mesh.I.size(); ++c) {
        // A corner naming no vertex leaves nothing to copy: the mesh stays as it is.
        if (mesh.I[c] < 0 || static_cast<std::size_t>(mesh.I[c]) >= vertices) return mesh;
    }
    const bool per_vertex_normals = mesh.N.size() == mesh.V.size();
    const bool per_vertex_colours = mesh.C.size() / 4 == vertices;

    std::vector<double> coordinates = per_corner(mesh.V, width, mesh.I, from);
    if (per_vertex_normals) mesh.N = per_corner(mesh.N, width, mesh.I, from);
    if (per_vertex_colours) mesh.C = per_corner(mesh.C, 4, mesh.I, from);
    mesh.V = std::move(coordinates);
    std::iota(mesh.I.begin() + static_cast<std::ptrdiff_t>(from), mesh.I.end(), 0);
    return mesh;
}
