// Placement and colour of meshes and of the faces selected by identifier tag:
// scaling and translation by mode, centring, fitting to a size, colouring.
// A fragment view is worked on through its host's selected faces.
#include <algorithm>
#include <cmath>

#include "core/msh.h"
#include "core/msh_faces.h"

namespace {

using MSH_FACES::BitSet;

bool tag_listed(const std::vector<std::int32_t>& tags, std::int32_t tag) {
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

// Bit set of the vertices of the faces whose K tag is listed. Returns false
// when the mesh has no coordinates or faces, or its K is not one tag per face.
bool select_vertices(const MSH& mesh, const std::vector<std::int32_t>& tags, BitSet& selected) {
    // The tag of face f is read as K[f], so a K of any other length is refused before the walk
    // starts.
    const std::int64_t faces = MSH::face_count(mesh);
    if (mesh.V.empty() || faces == 0 || mesh.K.size() != static_cast<std::size_t>(faces)) {
        return false;
    }
    const std::int64_t vertices = MSH::vertex_count(mesh);
    // Replaces the caller's placeholder with a set of one bit per vertex. A vertex shared by
    // several listed faces is still one bit, so a later scaling or translation reaches it once and
    // not once per face.
    selected = BitSet(static_cast<std::size_t>(vertices));
    MSH_FACES::for_each_face(mesh.I, mesh.T, [&](std::int64_t f, const std::int32_t* corners, std::int32_t size) {
        if (!tag_listed(tags, mesh.K[static_cast<std::size_t>(f)])) {
            return;
        }
        for (std::int32_t c = 0; c < size; ++c) {
            // A corner outside the vertex list is ignored on its own; the other corners of that
            // face are still selected.
            if (corners[c] >= 0 && corners[c] < vertices) {
                selected.set(static_cast<std::size_t>(corners[c]));
            }
        }
    });
    // True means that the selection could be made, not that it holds anything: when no tag
    // matches, the set has no bits.
    return true;
}

// Components changed by a mode: [first, last) with factor index = component.
bool mode_components(std::int32_t mode, std::int32_t D, std::int32_t& first, std::int32_t& last) {
    // A positive mode covers the leading components, a negative one a single component: 3 gives
    // [0, 3), that is x, y and z, while -2 gives [1, 2), only y. Modes 0, 1 and those beyond 4
    // either way are refused.
    if (mode >= 2 && mode <= 4) {
        first = 0;
        last = mode;
    } else if (mode >= -4 && mode <= -1) {
        first = -mode - 1;
        last = -mode;
    } else {
        return false;
    }
    const std::int32_t magnitude = mode < 0 ? -mode : mode;
    // A mode that reaches past the mesh's dimension is refused as a whole, not cut down: mode 3 on
    // a mesh with D = 2 changes nothing.
    return magnitude <= D;
}

// Shared by scaling and translation, which differ only in `op`. It walks the selected vertices,
// not the faces, and replaces each covered component by op(value, factor).
template <typename Op>
void change_selected(MSH& mesh, std::int32_t mode, const std::vector<std::int32_t>& tags, const double (&factors)[4],
                     Op op) {
    std::int32_t first = 0;
    std::int32_t last = 0;
    if (!mode_components(mode, mesh.D, first, last)) {
        return;
    }
    BitSet selected(0);
    if (!select_vertices(mesh, tags, selected)) {
        return;
    }
    const std::size_t d = static_cast<std::size_t>(mesh.D);
    for (std::size_t v = 0; v < selected.size(); ++v) {
        if (!selected.test(v)) {
            continue;
        }
        for (std::int32_t k = first; k < last; ++k) {
            double& x = mesh.V[v * d + static_cast<std::size_t>(k)];
            x = op(x, factors[k]);
        }
    }
}

// Bounds (5 x D values, D of the host) over the host vertices of the faces a
// view selects. Returns false when the view selects no vertex.
bool view_bounds(const MSH& view, OBJ& out) {
    // The view's K is the list of tags to look for in the host's K, not a tag per face of its own.
    // The host is dereferenced unchecked, so callers must have tested it.
    const MSH& host = *view.host;
    BitSet selected(0);
    if (!select_vertices(host, view.K, selected)) {
        return false;
    }
    const std::size_t d = static_cast<std::size_t>(host.D);
    std::vector<double> coordinates;
    // The selected vertices are packed into a list of their own, so vertices outside the selection
    // cannot widen the bounds.
    for (std::size_t v = 0; v < selected.size(); ++v) {
        if (selected.test(v)) {
            coordinates.insert(coordinates.end(), host.V.begin() + static_cast<std::ptrdiff_t>(v * d),
                               host.V.begin() + static_cast<std::ptrdiff_t>((v + 1) * d));
        }
    }
    if (coordinates.empty()) {
        return false;
    }
    OBJ::compute_bounds(coordinates, host.D, out);
    return true;
}

// Bounds of the mesh (a view: of its selected host vertices), stored in the
// mesh. Returns false when there is nothing to measure.
bool measure(MSH& mesh, std::int32_t& D) {
    if (mesh.host != nullptr) {
        OBJ region;
        if (!view_bounds(mesh, region)) {
            return false;
        }
        // Only the bounds are taken over into the view, and the host's own stay as they were. D is
        // reported from the host because the bounds are laid out in rows of the host's dimension.
        mesh.bounds = std::move(region.bounds);
        D = mesh.host->D;
        return true;
    }
    if (mesh.D < 1 || MSH::vertex_count(mesh) == 0) {
        return false;
    }
    OBJ::compute_bounds(mesh.V, mesh.D, mesh);
    D = mesh.D;
    return true;
}

void fit_size(MSH& mesh, std::int32_t axis, double size) {
    std::int32_t D = 0;
    // An axis the mesh does not have ends here, so fitting z on a two-dimensional mesh moves
    // nothing.
    if (!measure(mesh, D) || axis >= D) {
        return;
    }
    // The bounds are five rows of D values and the extents are the last row: with D = 3, the z
    // extent is entry 4 * 3 + 2 = 14. An extent of 2.5 fitted to size 10 gives the factor 4.
    const double extent = mesh.bounds[static_cast<std::size_t>(4 * D + axis)];
    const double factor = size / extent;
    // A flat mesh has no extent to scale from, and a factor that is infinite or NaN would spoil
    // every coordinate, so both leave the mesh unchanged.
    if (extent == 0.0 || !std::isfinite(extent) || !std::isfinite(factor)) {
        return;
    }
    if (mesh.host != nullptr) {
        // For a view, D serves as the mode, so it decides which components of the host are scaled.
        // The factor is repeated because each component reads its own slot.
        MSH::scale_selected_faces(*mesh.host, mesh.D, mesh.K, factor, factor, factor, factor);
        return;
    }
    // The same factor applies to all components, which keeps the proportions. Scaling is about the
    // origin, so a mesh that is not centred there also shifts.
    for (double& x : mesh.V) {
        x *= factor;
    }
}

}  // namespace

// Each factor belongs to a fixed component whatever the mode: mode -3 multiplies z by c and
// ignores a, b and d.
void MSH::scale_selected_faces(MSH& mesh, std::int32_t mode, const std::vector<std::int32_t>& tags, double a, double b,
                               double c, double d) {
    change_selected(mesh, mode, tags, {a, b, c, d}, [](double x, double f) { return x * f; });
}

void MSH::translate_selected_faces(MSH& mesh, std::int32_t mode, const std::vector<std::int32_t>& tags, double a,
                                   double b, double c, double d) {
    change_selected(mesh, mode, tags, {a, b, c, d}, [](double x, double f) { return x + f; });
}

void MSH::centre(MSH& mesh, bool x, bool y, bool z) {
    std::int32_t D = 0;
    if (!measure(mesh, D)) {
        return;
    }
    const std::size_t d = static_cast<std::size_t>(D);
    // The centre is the third row of the bounds and has D values, which is why y and z are read
    // only when the dimension includes them.
    const double* middle = mesh.bounds.data() + 2 * d;
    const double ox = x ? -middle[0] : 0.0;
    const double oy = y && D >= 2 ? -middle[1] : 0.0;
    const double oz = z && D >= 3 ? -middle[2] : 0.0;
    // One infinite or NaN offset cancels the whole move, so the mesh is not shifted along some
    // axes only.
    if (!std::isfinite(ox) || !std::isfinite(oy) || !std::isfinite(oz)) {
        return;
    }
    if (mesh.host != nullptr) {
        // Mode 3 moves x, y and z together; an axis that was not requested has the offset 0 and
        // keeps its place.
        translate_selected_faces(*mesh.host, 3, mesh.K, ox, oy, oz, 0.0);
        return;
    }
    if (D < 2 || D > 4) {
        return;
    }
    const double offsets[3] = {ox, oy, oz};
    // At most three components move, so a fourth one is left alone.
    const std::size_t moved = std::min<std::size_t>(d, 3);
    const std::size_t vertices = mesh.V.size() / d;
    for (std::size_t v = 0; v < vertices; ++v) {
        for (std::size_t k = 0; k < moved; ++k) {
            mesh.V[v * d + k] += offsets[k];
        }
    }
}

void MSH::fit_size_x(MSH& mesh, double size) { fit_size(mesh, 0, size); }

void MSH::fit_size_y(MSH& mesh, double size) { fit_size(mesh, 1, size); }

void MSH::fit_size_z(MSH& mesh, double size) { fit_size(mesh, 2, size); }

void MSH::set_colour(MSH& mesh, double r, double g, double b, double a) {
    if (mesh.V.empty()) {
        return;
    }
    const std::size_t vertices = static_cast<std::size_t>(vertex_count(mesh));
    mesh.C.resize(4 * vertices);
    for (std::size_t v = 0; v < vertices; ++v) {
        double* rgba = mesh.C.data() + 4 * v;
        rgba[0] = r;
        rgba[1] = g;
        rgba[2] = b;
        rgba[3] = a;
    }
}

void MSH::colour_selected_faces(MSH& mesh, const std::vector<std::int32_t>& tags, double r, double g, double b,
                                double a) {
    if (mesh.V.empty() || !(mesh.T == 0 || mesh.T >= 2) || (mesh.T == 0 && mesh.I.empty())) {
        return;
    }
    BitSet selected(0);
    if (!select_vertices(mesh, tags, selected)) {
        return;
    }
    const std::size_t vertices = selected.size();
    // Colours that do not match the vertex count are reset to the default for all vertices first,
    // so those outside the selection get a defined colour. Five vertices need 20 values. A list of
    // the right length keeps its unselected colours.
    if (mesh.C.size() != 4 * vertices) {
        mesh.C.resize(4 * vertices);
        for (std::size_t v = 0; v < vertices; ++v) {
            std::copy(std::begin(OBJ::default_colour), std::end(OBJ::default_colour),
                      mesh.C.begin() + static_cast<std::ptrdiff_t>(4 * v));
        }
    }
    // Colour is stored per vertex, so a face that was not selected but shares a vertex with a
    // selected one takes the new colour at that corner.
    for (std::size_t v = 0; v < vertices; ++v) {
        if (selected.test(v)) {
            double* rgba = mesh.C.data() + 4 * v;
            rgba[0] = r;
            rgba[1] = g;
            rgba[2] = b;
            rgba[3] = a;
        }
    }
}
