// Bounds alignment of meshes, quaternion rotation, rotation of plane outlines
// about a point, outline flip, and the face selection helpers of fragment views.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "builtins/utilities/transform_grammar.h"
#include "builtins/utilities/transform_texts.h"
#include "core/msh_faces.h"
#include "vocabulary/globals.h"
#include "core/util.h"

namespace {

bool tag_listed(const std::vector<std::int32_t>& tags, std::int32_t tag) {
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

// True when the mesh has coordinates and one K tag per face.
bool tags_match_faces(const MSH& mesh) {
    // A face count of zero fails as well. After a true result K can be indexed by any face number
    // below the count.
    const std::int64_t faces = MSH::face_count(mesh);
    return !mesh.V.empty() && faces > 0 && mesh.K.size() == static_cast<std::size_t>(faces);
}

// Moves the mesh by the offsets of the minimum (sign +1 ... use_max false) or maximum corner.
MSH& move_corner_to_origin(MSH& mesh, bool x, bool y, bool z, bool use_max) {
    std::int32_t D = 0;
    OBJ measured;
    if (mesh.host != nullptr) {
        // A fragment view is measured by its selected host faces. When there is nothing to
        // measure, the mesh stays where it is.
        if (!MSH_TFORM::selected_bounds(mesh, measured, D)) {
            return mesh;
        }
    } else {
        if (mesh.D < 1 || mesh.V.empty()) {
            return mesh;
        }
        OBJ::compute_bounds(mesh.V, mesh.D, mesh);
        measured.bounds = mesh.bounds;
        D = mesh.D;
    }
    // The bounds list holds D minimums followed by D maximums, so in 3D the maximum corner starts
    // at index 3.
    const std::size_t block = use_max ? static_cast<std::size_t>(D) : 0;
    const double* corner = measured.bounds.data() + block;
    // An axis that is not requested, or that the mesh lacks, gets offset 0. A corner at (2, -1, 5)
    // with x and z requested gives (-2, 0, -5).
    const double dx = x ? -corner[0] : 0.0;
    const double dy = y && D >= 2 ? -corner[1] : 0.0;
    const double dz = z && D >= 3 ? -corner[2] : 0.0;
    // Adding an infinite or NaN offset would ruin the coordinates, so such bounds leave the mesh
    // unmoved.
    if (!std::isfinite(dx) || !std::isfinite(dy) || !std::isfinite(dz)) {
        return mesh;
    }
    if (mesh.host != nullptr) {
        MSH::translate_selected_faces(*mesh.host, 3, mesh.K, dx, dy, dz, 0.0);
        return mesh;
    }
    if (D < 2 || D > 4) {
        return mesh;
    }
    const double offsets[3] = {dx, dy, dz};
    const std::size_t d = static_cast<std::size_t>(D);
    // At most three coordinates move. With D = 4 the loop still steps by 4, but the fourth value
    // of each vertex is kept.
    const std::size_t moved = std::min<std::size_t>(d, 3);
    for (std::size_t v = 0; v + d <= mesh.V.size(); v += d) {
        for (std::size_t k = 0; k < moved; ++k) {
            mesh.V[v + k] += offsets[k];
        }
    }
    return mesh;
}

}  // namespace

namespace MSH_TFORM {

// Marks the host vertices used by faces whose tag is in the view's K, gathers their coordinates
// and measures those. `out` and `D` are written only when the result is true.
bool selected_bounds(const MSH& view, OBJ& out, std::int32_t& D) {
    if (view.host == nullptr) {
        return false;
    }
    const MSH& host = *view.host;
    if (host.D < 1 || !tags_match_faces(host)) {
        return false;
    }
    const std::int64_t vertices = MSH::vertex_count(host);
    // A bit per vertex means a corner shared by several selected faces is copied only once.
    MSH_FACES::BitSet selected(static_cast<std::size_t>(vertices));
    bool any = false;
    MSH_FACES::for_each_face(host.I, host.T, [&](std::int64_t f, const std::int32_t* corners, std::int32_t size) {
        if (!tag_listed(view.K, host.K[static_cast<std::size_t>(f)])) {
            return;
        }
        for (std::int32_t c = 0; c < size; ++c) {
            if (corners[c] >= 0 && corners[c] < vertices) {
                selected.set(static_cast<std::size_t>(corners[c]));
                any = true;
            }
        }
    });
    if (!any) {
        return false;
    }
    const std::size_t d = static_cast<std::size_t>(host.D);
    std::vector<double> coordinates;
    for (std::size_t v = 0; v < selected.size(); ++v) {
        if (selected.test(v)) {
            coordinates.insert(coordinates.end(), host.V.begin() + static_cast<std::ptrdiff_t>(v * d),
                               host.V.begin() + static_cast<std::ptrdiff_t>((v + 1) * d));
        }
    }
    OBJ::compute_bounds(coordinates, host.D, out);
    D = host.D;
    return true;
}

bool flip_selected_faces(MSH& mesh, const std::vector<std::int32_t>& tags) {
    if (!tags_match_faces(mesh) || !(mesh.T == 0 || mesh.T >= 2)) {
        return false;
    }
    std::vector<std::uint8_t> chosen(mesh.K.size(), 0);
    // A polygon list is the face count, then one size per face, then the corners, so corners start
    // at 1 + I[0]. Two faces of 3 and 4 corners begin with 2, 3, 4, and the first corner is at
    // index 3.
    const std::size_t start = mesh.T == 0 ? 1 + static_cast<std::size_t>(mesh.I[0]) : 0;
    std::size_t next = start;
    MSH_FACES::for_each_face(mesh.I, mesh.T, [&](std::int64_t f, const std::int32_t*, std::int32_t size) {
        const std::size_t first = mesh.T == 0 ? next : static_cast<std::size_t>(f) * static_cast<std::size_t>(mesh.T);
        // Polygons differ in size, so each one starts where the previous one ended. This must
        // advance for unselected faces too, hence its place before the tag test.
        next = first + static_cast<std::size_t>(size);
        if (tag_listed(tags, mesh.K[static_cast<std::size_t>(f)])) {
            chosen[static_cast<std::size_t>(f)] = 1;
            std::reverse(mesh.I.begin() + static_cast<std::ptrdiff_t>(first),
                         mesh.I.begin() + static_cast<std::ptrdiff_t>(next));
        }
    });
    // Cached triangles follow their source faces.
    if (mesh.triangle_faces.size() * 3 == mesh.triangles.size()) {
        for (std::size_t t = 0; t < mesh.triangle_faces.size(); ++t) {
            const std::int32_t face = mesh.triangle_faces[t];
            if (face >= 0 && static_cast<std::size_t>(face) < chosen.size() &&
                chosen[static_cast<std::size_t>(face)] != 0) {
                // Swapping the first and third corner turns triangle 0 1 2 into 2 1 0, the same
                // reversal its source face received, so the cache keeps matching without a new
                // triangulation.
                std::swap(mesh.triangles[3 * t], mesh.triangles[3 * t + 2]);
            }
        }
    }
    return true;
}

MSH& move_min_to_origin(MSH& mesh, bool x, bool y, bool z) { return move_corner_to_origin(mesh, x, y, z, false); }

MSH& move_max_to_origin(MSH& mesh, bool x, bool y, bool z) { return move_corner_to_origin(mesh, x, y, z, true); }

}  // namespace MSH_TFORM

namespace TFORM {

MSH& quaternion_rotate(MSH& mesh, double w, double x, double y, double z) {
    // Scaling by the length keeps a quaternion that is not of unit length from also resizing the
    // mesh: (2, 0, 0, 0) acts like (1, 0, 0, 0) and rotates nothing.
    const double n = std::sqrt(w * w + x * x + y * y + z * z);
    const double s = n != 0.0 ? 1.0 / n : 0.0;
    const double qw = w * s;
    const double qx = x * s;
    const double qy = y * s;
    const double qz = z * s;
    if (mesh.D < 3) {
        return mesh;
    }
    const std::size_t d = static_cast<std::size_t>(mesh.D);
    for (std::size_t v = 0; v + d <= mesh.V.size(); v += d) {
        double* p = mesh.V.data() + v;
        const double px = p[0];
        const double py = p[1];
        const double pz = p[2];
        // t0 to t3 are the product of the quaternion and the point taken as (0, p). The three
        // assignments below multiply that by the conjugate. A quarter turn about z, with w and z
        // both about 0.7071, takes (1, 0, 0) to (0, 1, 0).
        const double t0 = -(qx * px + qy * py + qz * pz);
        const double t1 = qw * px + qy * pz - qz * py;
        const double t2 = qw * py + qz * px - qx * pz;
        const double t3 = qw * pz + qx * py - qy * px;
        p[0] = qw * t1 - qx * t0 - qz * t2 + qy * t3;
        p[1] = qw * t2 - qy * t0 - qx * t3 + qz * t1;
        p[2] = qw * t3 - qz * t0 - qy * t1 + qx * t2;
    }
    return mesh;
}

}  // namespace TFORM

namespace SHP_TFORM {

SHP& rotate_about_point(SHP& shape, double angle, double px, double py) {
    if (shape.V.empty() || shape.D != 2) {
        return shape;
    }
    const double theta = angle / 180.0 * pi;
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    for (std::size_t k = 0; k + 2 <= shape.V.size(); k += 2) {
        // Measures the point from the centre, rotates it and adds the centre back. Both
        // differences are taken before V[k] is overwritten, since both results need them. By 90
        // degrees about (1, 0), the point (2, 0) goes to (1, 1).
        const double x = shape.V[k] - px;
        const double y = shape.V[k + 1] - py;
        shape.V[k] = c * x - s * y + px;
        shape.V[k + 1] = s * x + c * y + py;
    }
    return shape;
}

SHP& FLIP(SHP& shape) {
    // Reordering the points would leave the indices of a compound shape naming other points, so it
    // is returned unchanged with a message.
    if (!shape.I.empty()) {
        UTIL::print_line(TFORM::TEXT::flip_compound);
        return shape;
    }
    if (shape.D >= 1) {
        const std::size_t d = static_cast<std::size_t>(shape.D);
        const std::size_t n = shape.V.size() / d;
        std::vector<double> reversed;
        reversed.reserve(n * d);
        for (std::size_t k = 0; k < n; ++k) {
            // Copies whole points from the last to the first, which keeps the coordinates inside
            // each point in order: (1, 2), (3, 4) becomes (3, 4), (1, 2).
            const std::size_t from = (n - 1 - k) * d;
            reversed.insert(reversed.end(), shape.V.begin() + static_cast<std::ptrdiff_t>(from),
                            shape.V.begin() + static_cast<std::ptrdiff_t>(from + d));
        }
        shape.V = std::move(reversed);
    }
    // Group k labels the edge from point k to k + 1: the reversed outline's
    // edge k is the old edge n - 2 - k, and the closing edge stays last.
    if (shape.G.size() >= 2) {
        // With four points and labels 10, 11, 12, 13 the result is 12, 11, 10, 13: the new first
        // edge joins the old points 3 and 2, which label 12 described.
        std::reverse(shape.G.begin(), shape.G.end() - 1);
    }
    // Walking the outline backwards reverses its direction, so the stored sign has to change with
    // the points.
    shape.winding_sign = -shape.winding_sign;
    return shape;
}

}  // namespace SHP_TFORM
