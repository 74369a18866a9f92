// Extrusions of closed profiles: the entries choose a worker by the shape's
// convex flag, contour list, per-face list and edge groups; the workers lay
// out the cap and side rings, build the faces, orient the solid outwards and
// number its faces.

#include "shapes/extrusions.h"

#include <cmath>
#include <cstddef>

#include "shapes/geom_2d.h"
#include "shapes/shape_texts.h"
#include "core/util.h"

namespace GC {
namespace internal_GC {
namespace {

MSH& empty(MSH& out) {
    out = MSH{};
    return out;
}

// What distinguishes the three kinds of contour extrusion.
struct ContourStyle {
    bool separate_sides = false;                        // two vertices per point on each side ring
    // Borrowed from the caller for the length of one call; null means no groups. It must hold at
    // least one entry per profile point, because the side loop reads it without a bounds check.
    const std::vector<std::int32_t>* groups = nullptr;  // grouped worker: one group per edge
};

double length(double x, double y, double z) { return std::sqrt(x * x + y * y + z * z); }

// Reverses the whole solid when its first face points towards the end of the frame.
void orient_outwards(MSH& mesh, const ExtrusionFrame& f) {
    if (mesh.I.empty() || mesh.I[0] < 1) return;
    // The index list is the face count, one size per face, then the corners, so a box with 6 faces
    // has its first corner at position 7.
    const std::size_t first = 1 + static_cast<std::size_t>(mesh.I[0]);
    const auto at = [&mesh](std::size_t corner, std::size_t axis) {
        return mesh.V[3 * static_cast<std::size_t>(mesh.I[corner]) + axis];
    };
    const double abx = at(first + 1, 0) - at(first, 0), aby = at(first + 1, 1) - at(first, 1),
                 abz = at(first + 1, 2) - at(first, 2);
    const double acx = at(first + 2, 0) - at(first, 0), acy = at(first + 2, 1) - at(first, 1),
                 acz = at(first + 2, 2) - at(first, 2);
    double nx = aby * acz - abz * acy, ny = abz * acx - abx * acz, nz = abx * acy - aby * acx;
    const double squared = nx * nx + ny * ny + nz * nz;
    // A very short normal is left unscaled rather than divided by a length near zero.
    if (squared > 1e-11) {
        const double l = std::sqrt(squared);
        nx /= l;
        ny /= l;
        nz /= l;
    }
    // Distances from the end to the start moved against and along the normal.
    const double against = length(f[3] - (f[0] - nx), f[4] - (f[1] - ny), f[5] - (f[2] - nz));
    const double along = length(f[3] - (f[0] + nx), f[4] - (f[1] + ny), f[5] - (f[2] + nz));
    // The first face lies on the bottom cap, so its normal must point away from the end. With S at
    // z = 0, E at z = 5 and normal (0, 0, 1), against is 6 and along is 4, and the mesh is
    // flipped. Equal distances leave it as built.
    if (against > along) MSH::flip(mesh);
}

// Keeps the vertices that faces use, renumbered in their old order.
void drop_unused_vertices(MSH& mesh) {
    const std::size_t vertices = mesh.V.size() / 3;
    std::vector<std::int32_t> uses(vertices, 0);
    const std::size_t faces = mesh.I.empty() ? 0 : static_cast<std::size_t>(mesh.I[0]);
    const std::size_t header = 1 + faces;
    // Starts behind the header, because the count and the sizes are not vertex indices.
    for (std::size_t i = header; i < mesh.I.size(); ++i) ++uses[static_cast<std::size_t>(mesh.I[i])];
    std::vector<std::int32_t> renumbered(vertices, -1);
    std::vector<double> kept;
    kept.reserve(mesh.V.size());
    std::int32_t next = 0;
    // Use counts 1, 0, 2 give the new numbers 0, -1, 1. The -1 cannot reach the face list, since
    // every index found there was counted above.
    for (std::size_t v = 0; v < vertices; ++v) {
        if (uses[v] == 0) continue;
        renumbered[v] = next++;
        kept.insert(kept.end(), mesh.V.begin() + static_cast<std::ptrdiff_t>(3 * v),
                    mesh.V.begin() + static_cast<std::ptrdiff_t>(3 * v + 3));
    }
    for (std::size_t i = header; i < mesh.I.size(); ++i) mesh.I[i] = renumbered[static_cast<std::size_t>(mesh.I[i])];
    mesh.V = std::move(kept);
}

// Lays out four vertex blocks, builds caps and sides with one common winding, then lets
// orient_outwards decide whether all of it must be reversed. Index arithmetic further down depends
// on the block order, so the vertex loops and the face loops must change together.
void extrude_contour(MSH& out, const std::vector<double>& points, std::int32_t stride, bool convex,
                     const ContourStyle& style, const ExtrusionFrame& f) {
    if (stride < 2) {
        empty(out);
        return;
    }
    const std::size_t step = static_cast<std::size_t>(stride);
    const std::size_t n = points.size() / step;
    if (n < 3) {
        empty(out);
        return;
    }
    const auto px = [&](std::size_t i) { return points[i * step]; };
    const auto py = [&](std::size_t i) { return points[i * step + 1]; };
    const bool separate = style.separate_sides;
    const std::size_t ring_copies = separate ? 2 : 1;
    // Four points need 16 vertices with shared sides and 24 with separate ones. The caps have
    // rings of their own in both cases.
    const std::size_t Z = (2 + 2 * ring_copies) * n;

    // Vertex blocks: bottom ring, bottom side ring, top side ring, top ring.
    std::vector<double> V;
    V.reserve(3 * Z);
    const auto place = [&](std::size_t i, bool top) {
        const double x = px(i), y = py(i);
        // Selects S or E as the origin; U and V at positions 6 to 11 serve both ends.
        const std::size_t o = top ? 3 : 0;
        V.push_back(f[o] + x * f[6] + y * f[9]);
        V.push_back(f[o + 1] + x * f[7] + y * f[10]);
        V.push_back(f[o + 2] + x * f[8] + y * f[11]);
    };
    for (std::size_t i = 0; i < n; ++i) place(i, false);
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t c = 0; c < ring_copies; ++c) place(i, false);
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t c = 0; c < ring_copies; ++c) place(i, true);
    for (std::size_t i = 0; i < n; ++i) place(i, true);
    const std::size_t top_ring = Z - n;

    // Cap triangles (non-convex caps), wound like the profile itself.
    std::vector<std::int32_t> cap;
    if (!convex) {
        // The points are repacked as plain pairs because the stride may be larger than 2.
        std::vector<double> xy;
        xy.reserve(2 * n);
        for (std::size_t i = 0; i < n; ++i) {
            xy.push_back(px(i));
            xy.push_back(py(i));
        }
        cap = GEOM::internal_2D::tesselate_by_ear_clipping(xy);
        double winding = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t j = (i + 1) % n;
            // Twice the signed area, positive for clockwise profiles: the unit square gives -2
            // counter-clockwise and 2 clockwise.
            winding += (px(j) - px(i)) * (py(j) + py(i));
        }
        if (winding > 0) {
            // Swapping two corners reverses a triangle. Caps and sides must agree here, because
            // orient_outwards can reverse them only together.
            for (std::size_t t = 0; t + 2 < cap.size(); t += 3) std::swap(cap[t + 1], cap[t + 2]);
        }
    }
    const std::size_t triangles = cap.size() / 3;

    // Face list: header, then the bottom cap, the side quads, the top cap.
    const std::size_t faces = convex ? n + 2 : 2 * triangles + n;
    std::vector<std::int32_t> I;
    I.reserve(1 + faces + (convex ? 2 * n : 6 * triangles) + 4 * n);
    I.push_back(static_cast<std::int32_t>(faces));
    const std::int32_t cap_size = convex ? static_cast<std::int32_t>(n) : 3;
    const std::size_t cap_faces = convex ? 1 : triangles;
    for (std::size_t t = 0; t < cap_faces; ++t) I.push_back(cap_size);
    for (std::size_t k = 0; k < n; ++k) I.push_back(4);
    for (std::size_t t = 0; t < cap_faces; ++t) I.push_back(cap_size);

    const auto index = [](std::size_t i) { return static_cast<std::int32_t>(i); };
    if (convex) {
        for (std::size_t i = 0; i < n; ++i) I.push_back(index(i));
    } else {
        I.insert(I.end(), cap.begin(), cap.end());
    }
    const std::vector<std::int32_t>* groups = style.groups;
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t k1 = (k + 1) % n;
        if (separate) {
            const bool same_group = groups != nullptr && (*groups)[k] == (*groups)[k1];
            // Point k owns side copies 2k and 2k + 1. Edge k starts at the second copy of its own
            // point and normally ends at the first copy of the next, so neighbouring sides share
            // nothing. Within one group it ends at the second copy, where the next edge starts.
            // With n = 4, edge 3 wraps to copy 0, or to copy 1 in the same group.
            const std::size_t m = (2 * k + 2 + (same_group ? 1 : 0)) % (2 * n);
            I.push_back(index(n + 2 * k + 1));
            I.push_back(index(3 * n + 2 * k + 1));
            I.push_back(index(3 * n + m));
            I.push_back(index(n + m));
        } else {
            I.push_back(index(n + k));
            I.push_back(index(2 * n + k));
            I.push_back(index(2 * n + k1));
            I.push_back(index(n + k1));
        }
    }
    if (convex) {
        // Counts down from the last vertex, so the top cap winds opposite to the bottom one.
        for (std::size_t i = 1; i <= n; ++i) I.push_back(index(Z - i));
    } else {
        // Reading the triangles backwards reverses each of them: 0, 1, 2 with top_ring 10 becomes
        // 12, 11, 10.
        for (std::size_t i = cap.size(); i-- > 0;) I.push_back(cap[i] + index(top_ring));
    }

    // Per-face group and source numbers.
    std::vector<std::int32_t> G;
    std::vector<std::int32_t> F;
    G.reserve(faces);
    for (std::size_t t = 0; t < cap_faces; ++t) G.push_back(0);
    for (std::size_t k = 0; k < n; ++k) {
        if (groups != nullptr) {
            // Shifted by 2 because the caps take 0 and 1 in the grouped case.
            G.push_back((*groups)[k] + 2);
        } else {
            G.push_back(separate ? index(k + 1) : 1);
        }
    }
    // Without groups the top follows the last side number: for n = 4 it is 5 with separate sides,
    // and 2 when all sides share group 1.
    const std::int32_t top_group = groups != nullptr ? 1 : (separate ? index(n + 1) : 2);
    for (std::size_t t = 0; t < cap_faces; ++t) G.push_back(top_group);
    // Clipped caps are several faces each, so F ties their triangles back to one source face: 0
    // for the bottom, 1 for the top, k + 2 for side k.
    if (!convex) {
        F.reserve(faces);
        for (std::size_t t = 0; t < cap_faces; ++t) F.push_back(0);
        for (std::size_t k = 0; k < n; ++k) F.push_back(index(k + 2));
        for (std::size_t t = 0; t < cap_faces; ++t) F.push_back(1);
    }

    out = MSH::init(std::move(V), std::move(I), 0, 3);
    orient_outwards(out, f);
    // Set after init, whose result replaces the whole of out.
    out.G = std::move(G);
    out.F = std::move(F);
    // An edge in the same group as the next one skips the first copy of the point between them, on
    // both side rings; those copies are removed here.
    if (groups != nullptr) drop_unused_vertices(out);
}

}  // namespace

void SimplexExtrusion(MSH& out, const std::vector<double>& points, std::int32_t stride, bool shared_side_vertices,
                      bool convex, const ExtrusionFrame& frame) {
    extrude_contour(out, points, stride, convex, ContourStyle{!shared_side_vertices, nullptr}, frame);
}

// The stride is tested before the division, which a zero stride would break. The quotient is the
// same point count that extrude_contour works out.
void GroupedSimplexExtrusion(MSH& out, const std::vector<double>& points, std::int32_t stride,
                             const std::vector<std::int32_t>& groups, bool convex, const ExtrusionFrame& frame) {
    // A group list shorter than the contour cannot number every side.
    if (stride < 2 || groups.size() < points.size() / static_cast<std::size_t>(stride)) {
        empty(out);
        return;
    }
    extrude_contour(out, points, stride, convex, ContourStyle{true, &groups}, frame);
}

void CompoundExtrusion(MSH& out, const std::vector<double>& points, const std::vector<std::int32_t>& contours,
                       std::int32_t stride, const std::vector<std::int32_t>& groups, const ExtrusionFrame& frame) {
    // Cleared first, so that each early return below leaves the empty mesh, even after some solids
    // have been built.
    empty(out);
    if (contours.empty() || contours[0] <= 0 || stride < 2) return;
    const std::size_t k = static_cast<std::size_t>(contours[0]);
    if (contours.size() < 1 + k) return;
    const std::size_t step = static_cast<std::size_t>(stride);
    const std::size_t point_count = points.size() / step;
    std::vector<MSH> solids;
    solids.reserve(k);
    // The list holds the contour count, the sizes, then the point indices. For 2, 4, 3 followed by
    // seven indices, the first contour starts at position 3 and the second at 7.
    std::size_t at = 1 + k;
    for (std::size_t j = 0; j < k; ++j) {
        const std::int32_t size = contours[1 + j];
        std::vector<double> contour;
        std::vector<std::int32_t> contour_groups;
        // The sign is tested first, since a negative size would turn into a huge unsigned number
        // in the cast.
        bool valid = size >= 0 && at + static_cast<std::size_t>(size) <= contours.size();
        for (std::int32_t i = 0; valid && i < size; ++i) {
            const std::int32_t p = contours[at + static_cast<std::size_t>(i)];
            if (p < 0 || static_cast<std::size_t>(p) >= point_count) {
                valid = false;
                break;
            }
            const std::size_t q = static_cast<std::size_t>(p);
            contour.push_back(points[q * step]);
            contour.push_back(points[q * step + 1]);
            // Groups are looked up by the point an edge starts from. A missing entry counts as 0,
            // which keeps one group per point as the grouped worker requires.
            if (!groups.empty()) contour_groups.push_back(q < groups.size() ? groups[q] : 0);
        }
        // A contour list that points outside the shape builds nothing.
        if (!valid) return;
        at += static_cast<std::size_t>(size);
        MSH solid;
        if (groups.empty()) {
            // The contour was repacked as pairs, hence stride 2. Its caps are clipped, because
            // extrude sends contour lists here just for shapes not flagged convex.
            SimplexExtrusion(solid, contour, 2, true, false, frame);
        } else {
            GroupedSimplexExtrusion(solid, contour, 2, contour_groups, false, frame);
        }
        solids.push_back(std::move(solid));
    }
    // Numbered while each solid is still a separate entry, before the merge joins them into one
    // mesh.
    MSH::number_operands(solids);
    out = MSH::merge_vector(solids);
}

void ComplexExtrusion(MSH& out) {
    UTIL::print_line(SHAPE_TEXT::complex_extrusion);
    empty(out);
}

}  // namespace internal_GC

namespace {

// Open or empty shapes build nothing. A set convex flag takes precedence over a contour list,
// which is then ignored; otherwise a list goes to the compound worker if the entry allows it and
// there are no per-face numbers, and to the printed notice if not.
MSH& extrude(MSH& out, const SHP& shape, const ExtrusionFrame& frame, bool contours_to_compound) {
    if (shape.V.empty() || shape.closed == 0) {
        out = MSH{};
        return out;
    }
    const bool convex = shape.convex != 0;
    if (!convex && !shape.I.empty()) {
        if (contours_to_compound && shape.F.empty()) {
            internal_GC::CompoundExtrusion(out, shape.V, shape.I, shape.D, shape.G, frame);
        } else {
            internal_GC::ComplexExtrusion(out);
        }
        return out;
    }
    if (shape.G.empty()) {
        internal_GC::SimplexExtrusion(out, shape.V, shape.D, true, convex, frame);
    } else {
        internal_GC::GroupedSimplexExtrusion(out, shape.V, shape.D, shape.G, convex, frame);
    }
    return out;
}

}  // namespace

// Profile point (2, 3) lands at (2, 3, z0) and (2, 3, z1). The bounds may come in either order, as
// orient_outwards works from the direction between them.
MSH& ExtrusionZ(MSH& out, const SHP& shape, double z0, double z1) {
    return extrude(out, shape, {0, 0, z0, 0, 0, z1, 1, 0, 0, 0, 1, 0}, true);
}

// Profile x runs along z and profile y along y: point (2, 3) lands at (x0, 3, 2).
MSH& ExtrusionX(MSH& out, const SHP& shape, double x0, double x1) {
    return extrude(out, shape, {x0, 0, 0, x1, 0, 0, 0, 0, 1, 0, 1, 0}, true);
}

// Profile y runs along z: point (2, 3) lands at (2, y0, 3).
MSH& ExtrusionY(MSH& out, const SHP& shape, double y0, double y1) {
    return extrude(out, shape, {0, y0, 0, 0, y1, 0, 1, 0, 0, 0, 0, 1}, true);
}

// U and V are used as given, without normalising, so their lengths scale the profile. Contour
// lists of non-convex shapes are not split up here and end in the notice with an empty mesh.
MSH& ExtrusionXYZ(MSH& out, const SHP& shape, double sx, double sy, double sz, double ex, double ey, double ez,
                  double ux, double uy, double uz, double vx, double vy, double vz) {
    return extrude(out, shape, {sx, sy, sz, ex, ey, ez, ux, uy, uz, vx, vy, vz}, false);
}

}  // namespace GC
