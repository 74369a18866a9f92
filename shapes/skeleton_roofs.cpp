// Straight-line skeleton roofs: the outline is scaled into the unit square
// (the inset tolerances are relative to unit size), roofed by the inset
// rings, scaled back and assembled into one counted polygon mesh.

#include <cmath>
#include <limits>

#include "shapes/geom_2d.h"
#include "shapes/roofs.h"
#include "shapes/shape_texts.h"
#include "core/util.h"

namespace GEOM {
namespace {

struct RoofFace {
    std::int32_t first = 0;  // index of its first vertex
    std::int32_t size = 0;
    std::int32_t edge = 0;  // outline edge it belongs to
};

std::int32_t group_of(const SHP& shape, std::size_t edge) {
    if (edge < shape.G.size()) return shape.G[edge] + 1;
    return 1;
}

// Highest y over the vertices (from -infinity).
double top_of(const MSH& roof) {
    double top = -std::numeric_limits<double>::infinity();
    for (std::size_t v = 1; v < roof.V.size(); v += 3) top = std::max(top, roof.V[v]);
    return top;
}

// A roof of positive, finite height scaled along y by target / top.
bool scale_to(MSH& roof, double target) {
    const double top = top_of(roof);
    if (!(top > 0) || !std::isfinite(top)) return false;
    const double factor = target / top;
    for (std::size_t v = 1; v < roof.V.size(); v += 3) roof.V[v] *= factor;
    return true;
}

}  // namespace

MSH straight_line_skeleton_roof(const SHP& shape) {
    if (shape.V.empty() || shape.closed == 0 || shape.D != 2) return MSH{};
    const std::size_t n = shape.V.size() / 2;
    if (n < 3) return MSH{};

    double xmin = std::numeric_limits<double>::infinity();
    double xmax = -xmin;
    double ymin = xmin;
    double ymax = -xmin;
    for (std::size_t i = 0; i < n; ++i) {
        xmin = std::min(xmin, shape.V[2 * i]);
        xmax = std::max(xmax, shape.V[2 * i]);
        ymin = std::min(ymin, shape.V[2 * i + 1]);
        ymax = std::max(ymax, shape.V[2 * i + 1]);
    }
    // An outline whose points all coincide (or that is not finite) has no
    // scale to normalise by: nothing to roof.
    const double s = std::max(xmax - xmin, ymax - ymin);
    if (!(s > 0) || !std::isfinite(s)) return MSH{};
    const double inverse = 1 / s;
    std::vector<double> unit(2 * n);
    for (std::size_t i = 0; i < n; ++i) {
        unit[2 * i] = (shape.V[2 * i] - xmin) * inverse;
        unit[2 * i + 1] = (shape.V[2 * i + 1] - ymin) * inverse;
    }

    internal_2D::RoofFaces rings = internal_2D::compute_inset_rings(unit);
    if (rings.empty()) return MSH{};

    std::vector<double> V;
    V.reserve(3 * n);
    for (std::size_t i = 0; i < n; ++i) V.insert(V.end(), {shape.V[2 * i], 0, shape.V[2 * i + 1]});
    std::vector<RoofFace> roof;
    for (std::size_t e = 0; e < rings.size(); ++e) {
        for (const std::vector<double>& polygon : rings[e]) {
            RoofFace face{static_cast<std::int32_t>(V.size() / 3), static_cast<std::int32_t>(polygon.size() / 3),
                          static_cast<std::int32_t>(e)};
            for (std::size_t p = 0; p + 2 < polygon.size(); p += 3) {
                V.insert(V.end(), {polygon[p] * s + xmin, polygon[p + 1] * s, polygon[p + 2] * s + ymin});
            }
            roof.push_back(face);
        }
    }

    // Base faces: one polygon for a convex outline, else the ear-clipped
    // triangles (as many as the clipping returns).
    std::vector<std::vector<std::int32_t>> faces;
    std::vector<std::int32_t> F;
    std::vector<std::int32_t> G;
    if (shape.convex != 0) {
        std::vector<std::int32_t> base(n);
        for (std::size_t i = 0; i < n; ++i) base[i] = static_cast<std::int32_t>(i);
        faces.push_back(std::move(base));
        F.push_back(0);
        G.push_back(0);
    } else {
        const std::vector<std::int32_t> triangles = internal_2D::tesselate_by_ear_clipping(shape.V);
        for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
            faces.push_back({triangles[t], triangles[t + 1], triangles[t + 2]});
            F.push_back(0);
            G.push_back(0);
        }
    }
    std::int64_t dropped = 0;
    for (const RoofFace& face : roof) {
        if (shape.convex == 0) {
            // Kept only when its ground projection clips into k - 2 triangles.
            std::vector<double> ground;
            for (std::int32_t c = 0; c < face.size; ++c) {
                const auto v = static_cast<std::size_t>(face.first + c) * 3;
                ground.insert(ground.end(), {V[v], V[v + 2]});
            }
            const std::size_t wanted = 3 * static_cast<std::size_t>(face.size - 2);
            if (internal_2D::tesselate_by_ear_clipping(ground).size() != wanted) {
                ++dropped;
                continue;
            }
        }
        std::vector<std::int32_t> corners(static_cast<std::size_t>(face.size));
        for (std::int32_t c = 0; c < face.size; ++c) corners[static_cast<std::size_t>(c)] = face.first + c;
        faces.push_back(std::move(corners));
        F.push_back(face.edge + 1);
        G.push_back(group_of(shape, static_cast<std::size_t>(face.edge)));
    }
    if (dropped > 0) UTIL::print_line(UTIL::concat(SHAPE_TEXT::roof_drop_count, std::to_string(dropped)));

    std::vector<std::int32_t> I;
    I.push_back(static_cast<std::int32_t>(faces.size()));
    for (const auto& f : faces) I.push_back(static_cast<std::int32_t>(f.size()));
    for (const auto& f : faces) I.insert(I.end(), f.begin(), f.end());
    MSH result = MSH::init(std::move(V), std::move(I), 0, 3);
    result.F = std::move(F);
    result.G = std::move(G);
    return result;
}

MSH straight_line_skeleton_roof_to_height(const SHP& shape, double h) {
    MSH roof = straight_line_skeleton_roof(shape);
    if (roof.V.empty()) return roof;
    if (scale_to(roof, h) && h < 0) MSH::flip(roof);
    return roof;
}

MSH straight_line_skeleton_roof_between(const SHP& shape, double a, double b) {
    MSH roof = straight_line_skeleton_roof(shape);
    if (roof.V.empty()) return roof;
    if (scale_to(roof, b - a) && b - a < 0) MSH::flip(roof);
    for (std::size_t v = 1; v < roof.V.size(); v += 3) roof.V[v] += a;
    return roof;
}

}  // namespace GEOM
