// Surface area and enclosed volume of a mesh, summed over the triangles of
// its faces (quads split, polygons fanned from their first corner).
#include <cmath>

#include "core/msh.h"

namespace {

// The triangles of the mesh's faces; empty for an unknown topology.
std::vector<std::int32_t> face_triangles(const MSH& mesh) {
    switch (mesh.T) {
        case 3:
            return std::vector<std::int32_t>(mesh.I.begin(),
                                             mesh.I.end() - static_cast<std::ptrdiff_t>(mesh.I.size() % 3));
        case 4:
            return GEOM::split_quads(mesh.I);
        case 0:
            return GEOM::fan_triangulate(mesh.I);
        default:
            return {};
    }
}

struct Vec3 {
    double x, y, z;
};

Vec3 sub(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Calls fn(P, Q, R) for every triangle whose corners are vertices of the mesh;
// a corner outside the vertex list drops its triangle.
template <typename Fn>
void for_each_triangle(const MSH& mesh, Fn&& fn) {
    if (mesh.V.empty() || mesh.D != 3) return;
    const std::vector<std::int32_t> triangles = face_triangles(mesh);
    const std::int64_t vertices = static_cast<std::int64_t>(mesh.V.size() / 3);
    auto point = [&](std::int32_t i) {
        const std::size_t at = 3 * static_cast<std::size_t>(i);
        return Vec3{mesh.V[at], mesh.V[at + 1], mesh.V[at + 2]};
    };
    for (std::size_t t = 0; t + 3 <= triangles.size(); t += 3) {
        const std::int32_t i = triangles[t], j = triangles[t + 1], k = triangles[t + 2];
        if (i < 0 || j < 0 || k < 0 || i >= vertices || j >= vertices || k >= vertices) continue;
        fn(point(i), point(j), point(k));
    }
}

}  // namespace

double MSH::surface_area(const MSH& mesh) {
    double sum = 0;
    for_each_triangle(mesh, [&](Vec3 P, Vec3 Q, Vec3 R) {
        const Vec3 n = cross(sub(Q, P), sub(R, P));
        sum += 0.5 * std::sqrt(dot(n, n));
    });
    return sum;
}

double MSH::volume(const MSH& mesh) {
    double sum = 0;
    for_each_triangle(mesh, [&](Vec3 P, Vec3 Q, Vec3 R) {
        const Vec3 n = cross(sub(Q, P), sub(R, P));
        const double L = std::sqrt(dot(n, n));
        if (L * L == 0) return;
        const Vec3 u = {n.x / L, n.y / L, n.z / L};
        sum += (0.5 * L) * dot(P, u);
    });
    return std::fabs(sum) / 3;
}
