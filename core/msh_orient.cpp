// Turning a mesh about the origin so that its +y axis points along a
// direction: one rotation in the XY plane, then (when the direction leaves
// that plane) one in the XZ plane, both honouring the rotation signs.

#include <algorithm>
#include <cmath>

#include "core/msh.h"
#include "core/msh_orient.h"

namespace {

constexpr double pi = 3.141592653589793;
constexpr double direction_epsilon = 1e-9;

// Rotates the pair of components (a, b) of every vertex by theta.
void rotate_pairs(MSH& mesh, std::size_t a, std::size_t b, double theta) {
    if (mesh.D < 3 || mesh.V.empty()) return;
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    const auto stride = static_cast<std::size_t>(mesh.D);
    for (std::size_t at = 0; at + stride <= mesh.V.size(); at += stride) {
        const double u = mesh.V[at + a];
        const double v = mesh.V[at + b];
        mesh.V[at + a] = u * c - v * s;
        mesh.V[at + b] = u * s + v * c;
    }
}

}  // namespace

MSH& MSH::orient_to_direction(MSH& mesh, double dx, double dy, double dz, double l) {
    if (!(l >= direction_epsilon)) return mesh;  // also refuses a NaN length
    const double L = 180 / pi;
    const double s = dx > direction_epsilon ? 1.0 : -1.0;
    // A caller's length can round below |dy|; keep the sine in range.
    const double sine = std::clamp(dy / l, -1.0, 1.0);
    const double d1 = s * (L * std::asin(sine) - 90);
    const double theta1 = kernel_settings.rotation_sign_z * (pi * (d1 / 180));
    rotate_pairs(mesh, 0, 1, theta1);
    if (std::fabs(dz) <= direction_epsilon) return mesh;
    const double d2 = -s * L * std::atan2(dz, s * dx);
    const double theta2 = kernel_settings.rotation_sign_y * (pi * (d2 / 180));
    rotate_pairs(mesh, 0, 2, theta2);
    return mesh;
}
