// Taper, shear and twist along one axis: every vertex moves by an amount that
// grows linearly from the lowest (t = 0) to the highest (t = 1) coordinate of
// the mesh on that axis. Only the coordinates change.
#include <cmath>

#include "core/msh.h"
#include "core/msh_orient.h"

namespace {

constexpr double pi = 3.141592653589793;

// Calls fn(vertex, t) for every vertex, t from the axis coordinate; nothing for
// an empty mesh, a dimension below 3 or a range that is not positive. The range
// is taken before any vertex moves.
template <typename Fn>
void deform(MSH& mesh, std::size_t axis, Fn&& fn) {
    if (mesh.V.empty() || mesh.D < 3) return;
    const auto stride = static_cast<std::size_t>(mesh.D);
    double lo = INFINITY;
    double hi = -INFINITY;
    for (std::size_t at = 0; at + stride <= mesh.V.size(); at += stride) {
        const double c = mesh.V[at + axis];
        if (c < lo) lo = c;
        if (c > hi) hi = c;
    }
    const double range = hi - lo;
    if (!(range > 0)) return;
    for (std::size_t at = 0; at + stride <= mesh.V.size(); at += stride) {
        fn(&mesh.V[at], (mesh.V[at + axis] - lo) / range);
    }
}

// The two coordinates other than the axis, in x, y, z order.
constexpr std::size_t first_of(std::size_t axis) { return axis == 0 ? 1 : 0; }
constexpr std::size_t second_of(std::size_t axis) { return axis == 2 ? 1 : 2; }

MSH& taper(MSH& mesh, std::size_t axis, double a, double b, double c, double d) {
    deform(mesh, axis, [&](double* v, double t) {
        v[first_of(axis)] *= a + t * (c - a);
        v[second_of(axis)] *= b + t * (d - b);
    });
    return mesh;
}

MSH& taper_uniform(MSH& mesh, std::size_t axis, double a, double b) {
    deform(mesh, axis, [&](double* v, double t) {
        const double f = a + t * (b - a);
        v[first_of(axis)] *= f;
        v[second_of(axis)] *= f;
    });
    return mesh;
}

MSH& shear(MSH& mesh, std::size_t axis, double a, double b, double c, double d) {
    deform(mesh, axis, [&](double* v, double t) {
        v[first_of(axis)] += a + t * (c - a);
        v[second_of(axis)] += b + t * (d - b);
    });
    return mesh;
}

}  // namespace

MSH& MSH::taper_uniform_z(MSH& mesh, double a, double b) { return taper_uniform(mesh, 2, a, b); }
MSH& MSH::taper_uniform_y(MSH& mesh, double a, double b) { return taper_uniform(mesh, 1, a, b); }
MSH& MSH::taper_uniform_x(MSH& mesh, double a, double b) { return taper_uniform(mesh, 0, a, b); }
MSH& MSH::taper_z(MSH& mesh, double a, double b, double c, double d) { return taper(mesh, 2, a, b, c, d); }
MSH& MSH::taper_y(MSH& mesh, double a, double b, double c, double d) { return taper(mesh, 1, a, b, c, d); }
MSH& MSH::taper_x(MSH& mesh, double a, double b, double c, double d) { return taper(mesh, 0, a, b, c, d); }
MSH& MSH::shear_z(MSH& mesh, double a, double b, double c, double d) { return shear(mesh, 2, a, b, c, d); }
MSH& MSH::shear_y(MSH& mesh, double a, double b, double c, double d) { return shear(mesh, 1, a, b, c, d); }
MSH& MSH::shear_x(MSH& mesh, double a, double b, double c, double d) { return shear(mesh, 0, a, b, c, d); }

MSH& MSH::twist_z(MSH& mesh, double a, double b) {
    const std::int32_t sign = kernel_settings.rotation_sign_z;
    deform(mesh, 2, [&](double* v, double t) {
        const double theta = 2 * pi * (a + t * (b - a)) * sign;
        const double c = std::cos(theta), s = std::sin(theta);
        const double x = v[0], y = v[1];
        v[0] = x * c - y * s;
        v[1] = x * s + y * c;
    });
    return mesh;
}

MSH& MSH::twist_y(MSH& mesh, double a, double b) {
    const std::int32_t sign = kernel_settings.rotation_sign_y;
    deform(mesh, 1, [&](double* v, double t) {
        const double theta = -2 * pi * (a + t * (b - a)) * sign;
        const double c = std::cos(theta), s = std::sin(theta);
        const double x = v[0], z = v[2];
        v[0] = x * c - z * s;
        v[2] = x * s + z * c;
    });
    return mesh;
}

MSH& MSH::twist_x(MSH& mesh, double a, double b) {
    const std::int32_t sign = kernel_settings.rotation_sign_x;
    deform(mesh, 0, [&](double* v, double t) {
        const double theta = -2 * pi * (a + t * (b - a)) * sign;
        const double c = std::cos(theta), s = std::sin(theta);
        const double y = v[1], z = v[2];
        v[1] = y * c + z * s;
        v[2] = z * c - y * s;
    });
    return mesh;
}
