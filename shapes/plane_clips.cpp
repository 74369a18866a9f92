// Plane clips: the part of a mesh on one side of a plane, capped, by
// intersecting it with one square polygon in the plane that faces away from
// the side to keep and covers every cross-section of the mesh.
#include "shapes/plane_clips.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "csg/ibsp.h"
#include "core/kernel_settings.h"

namespace {

// Half-size of the square: twice the largest absolute value of the chosen
// coordinates (offset by the given origin), at least 2.
double square_half_size(const MSH& mesh, const std::array<bool, 3>& axes, const std::array<double, 3>& origin) {
    if (mesh.V.empty()) return 2.0;
    double largest = 1.0;
    for (std::size_t v = 0; v + 2 < mesh.V.size(); v += 3) {
        for (std::size_t a = 0; a < 3; ++a) {
            if (axes[a]) largest = std::max(largest, std::fabs(mesh.V[v + a] - origin[a]));
        }
    }
    return 2.0 * largest;
}

// The one-face square over the corners; '+' and '-' pick the face order,
// any other side gives a square without faces.
MSH make_square(std::vector<double> corners, char side, bool plus_reversed) {
    std::vector<std::int32_t> I;
    const bool reversed = side == '+' ? plus_reversed : !plus_reversed;
    if (side == '+' || side == '-') {
        I = reversed ? std::vector<std::int32_t>{1, 4, 0, 3, 2, 1} : std::vector<std::int32_t>{1, 4, 0, 1, 2, 3};
    }
    return MSH::init(std::move(corners), std::move(I), 0, 3);
}

// True when the square has its face and every vertex of the mesh lies
// strictly behind it (on the side that remains).
bool wholly_behind(const MSH& mesh, const MSH& square) {
    if (square.I.size() != 6 || square.V.size() != 12 || mesh.V.empty()) return false;
    const auto corner = [&square](std::size_t k, std::size_t axis) {
        return square.V[3 * static_cast<std::size_t>(square.I[2 + k]) + axis];
    };
    const double ux = corner(1, 0) - corner(0, 0), uy = corner(1, 1) - corner(0, 1), uz = corner(1, 2) - corner(0, 2);
    const double vx = corner(2, 0) - corner(0, 0), vy = corner(2, 1) - corner(0, 1), vz = corner(2, 2) - corner(0, 2);
    const double nx = uy * vz - uz * vy;
    const double ny = uz * vx - ux * vz;
    const double nz = ux * vy - uy * vx;
    for (std::size_t v = 0; v + 2 < mesh.V.size(); v += 3) {
        const double side =
            (mesh.V[v] - corner(0, 0)) * nx + (mesh.V[v + 1] - corner(0, 1)) * ny + (mesh.V[v + 2] - corner(0, 2)) * nz;
        if (!(side < 0)) return false;
    }
    return true;
}

MSH& clip_with(MSH& out, const MSH& mesh, MSH& square) {
    square.convex = 1;
    if (kernel_settings.mesh_mode == MESH_MODE_UNION) {
        MSH::assign(out, MSH::copy(mesh));
        return out;
    }
    // The boolean engine answers operands with disjoint bounds by an empty
    // intersection; a mesh wholly on the side that remains is kept whole.
    if (!mesh.I.empty() && wholly_behind(mesh, square)) {
        MSH::assign(out, MSH::duplicate(mesh));
        return out;
    }
    MSH result;
    IBSP::INTERSECT(result, mesh, square, 0);
    MSH::assign(out, result);
    return out;
}

}  // namespace

namespace SHAPES {

MSH& clip_by_x_plane(MSH& out, const MSH& mesh, char side, double c) {
    const double d = square_half_size(mesh, {false, true, true}, {0, 0, 0});
    MSH square = make_square({c, -d, -d, c, -d, d, c, d, d, c, d, -d}, side, false);
    return clip_with(out, mesh, square);
}

MSH& clip_by_y_plane(MSH& out, const MSH& mesh, char side, double c) {
    const double d = square_half_size(mesh, {true, false, true}, {0, 0, 0});
    MSH square = make_square({-d, c, -d, -d, c, d, d, c, d, d, c, -d}, side, true);
    return clip_with(out, mesh, square);
}

MSH& clip_by_z_plane(MSH& out, const MSH& mesh, char side, double c) {
    const double d = square_half_size(mesh, {true, true, false}, {0, 0, 0});
    MSH square = make_square({-d, -d, c, -d, d, c, d, d, c, d, -d, c}, side, false);
    return clip_with(out, mesh, square);
}

MSH& clip_by_plane(MSH& out, const MSH& mesh, char side, double nx, double ny, double nz, double px, double py,
                   double pz) {
    const double d = square_half_size(mesh, {true, true, true}, {px, py, pz});
    MSH square = make_square({-d, 0, -d, -d, 0, d, d, 0, d, d, 0, -d}, side, true);
    MSH::orient_to_direction(square, nx, ny, nz, std::sqrt(nz * nz + (ny * ny + nx * nx)));
    for (std::size_t v = 0; v + 2 < square.V.size(); v += 3) {
        square.V[v] += px;
        square.V[v + 1] += py;
        square.V[v + 2] += pz;
    }
    return clip_with(out, mesh, square);
}

}  // namespace SHAPES
