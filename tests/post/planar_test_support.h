// Small planar meshes for the planar-set optimisation tests: count-prefixed
// faces over a point list, with the per-face lists and one colour a vertex
// that the optimisation expects, and measures of the polygons that come back.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/msh.h"
#include "csg/csg_fixtures.h"

namespace PLANARTEST {

using Faces = std::vector<std::vector<std::int32_t>>;

// A count-prefixed mesh of the faces over points (x, y, z triples), grey, with
// O = G = K = 0 and F = 0 on every face unless lists are given.
inline MSH planar_mesh(std::vector<double> points, const Faces& faces, std::vector<std::int32_t> O = {},
                       std::vector<std::int32_t> F = {}, std::vector<std::int32_t> G = {},
                       std::vector<std::int32_t> K = {}) {
    std::vector<std::int32_t> I = {static_cast<std::int32_t>(faces.size())};
    for (const auto& f : faces) I.push_back(static_cast<std::int32_t>(f.size()));
    for (const auto& f : faces) I.insert(I.end(), f.begin(), f.end());
    MSH mesh = MSH::init(std::move(points), std::move(I), 0, 3);
    MSH::set_colour(mesh, 0.75, 0.75, 0.75, 1.0);
    const auto fill = [&faces](std::vector<std::int32_t> given) {
        if (given.empty()) given.assign(faces.size(), 0);
        return given;
    };
    mesh.O = fill(std::move(O));
    mesh.F = fill(std::move(F));
    mesh.G = fill(std::move(G));
    mesh.K = fill(std::move(K));
    return mesh;
}

// Points of the plane z = 0 from (x, y) pairs.
inline std::vector<double> flat(const std::vector<double>& xy) {
    std::vector<double> points;
    for (std::size_t k = 0; k + 1 < xy.size(); k += 2) points.insert(points.end(), {xy[k], xy[k + 1], 0.0});
    return points;
}

// Signed area in the XY plane of a face (positive counter-clockwise).
inline double signed_area_xy(const MSH& mesh, const std::vector<std::int32_t>& face) {
    double sum = 0;
    for (std::size_t k = 0; k < face.size(); ++k) {
        const double* p = &mesh.V[3 * static_cast<std::size_t>(face[k])];
        const double* q = &mesh.V[3 * static_cast<std::size_t>(face[(k + 1) % face.size()])];
        sum += p[0] * q[1] - p[1] * q[0];
    }
    return sum / 2;
}

// The (x, y) corners of a face in order, for comparing with expected outlines.
inline std::vector<std::pair<double, double>> corners_xy(const MSH& mesh, const std::vector<std::int32_t>& face) {
    std::vector<std::pair<double, double>> corners;
    for (const std::int32_t v : face) {
        corners.emplace_back(mesh.V[3 * static_cast<std::size_t>(v)], mesh.V[3 * static_cast<std::size_t>(v) + 1]);
    }
    return corners;
}

// True when b is a rotation of a (same cyclic order, any start).
template <typename T>
bool same_cycle(const std::vector<T>& a, const std::vector<T>& b) {
    if (a.size() != b.size()) return false;
    if (a.empty()) return true;
    for (std::size_t start = 0; start < b.size(); ++start) {
        bool equal = true;
        for (std::size_t k = 0; k < a.size() && equal; ++k) equal = a[k] == b[(start + k) % b.size()];
        if (equal) return true;
    }
    return false;
}

// Total area of a triangle list in the XY plane (signed).
inline double triangles_area_xy(const std::vector<double>& V, const std::vector<std::int32_t>& triangles) {
    double sum = 0;
    for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const double* a = &V[3 * static_cast<std::size_t>(triangles[t])];
        const double* b = &V[3 * static_cast<std::size_t>(triangles[t + 1])];
        const double* c = &V[3 * static_cast<std::size_t>(triangles[t + 2])];
        sum += ((b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0])) / 2;
    }
    return sum;
}

}  // namespace PLANARTEST
