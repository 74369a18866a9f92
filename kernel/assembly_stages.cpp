/*
 * Turns an evaluated mesh into the pair of polygon mesh and triangle mesh that gets written, by
 * the route the global mesh mode selects, and completes such a pair with normals, bounds and
 * colour. One finished optimisation can wait in a file-level slot: keep_optimisation fills it and
 * optimise_for_writing empties it, falling back to optimise_by_mode when the slot does not match.
 * The mode and the slot are shared state read at call time, so kernel_settings must be set up
 * before a pair is requested.
 */
#include "kernel/assembly_stages.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "csg/placement.h"
#include "kernel/kernel_settings.h"
#include "post/planar_optimisation.h"
#include "post/work_buffers.h"

namespace DRIVER {

namespace {

constexpr double grey = 0.75;

MSH empty_mesh() { return MSH::init({}, {}, -1, -1); }

// T == 0 is valid, as it marks a count-prefixed face list; only negative T or D, as in empty_mesh,
// mean unset. One of F and O is enough, because optimise_by_mode fills in the other.
bool is_degenerate(const MSH& mesh) {
    return mesh.V.empty() || (mesh.F.empty() && mesh.O.empty()) || mesh.I.empty() || mesh.T < 0 || mesh.D < 0;
}

// A missing per-face list gets one entry per face: zeros, or 0..n-1 for F.
void fill_face_list(std::vector<std::int32_t>& list, std::int64_t faces, bool numbered) {
    // Only a wholly empty list is filled; a list with entries stays as it is, whatever its length.
    if (!list.empty()) return;
    list.resize(static_cast<std::size_t>(faces), 0);
    if (numbered) {
        for (std::size_t i = 0; i < list.size(); ++i) list[i] = static_cast<std::int32_t>(i);
    }
}

// The planar-set optimisation reads count-prefixed faces only: a triangle or
// quad list becomes [n, T, ..., T, its indices].
void make_count_prefixed(MSH& mesh) {
    if (mesh.T == 0) return;
    const std::int64_t faces = MSH::face_count(mesh);
    const std::int64_t corners = faces * std::max(mesh.T, 0);
    std::vector<std::int32_t> I;
    // Two triangles 0 1 2 and 0 2 3 become [2, 3, 3, 0, 1, 2, 0, 2, 3]: 1 + 2 + 6 = 9 entries.
    I.reserve(static_cast<std::size_t>(1 + faces + corners));
    I.push_back(static_cast<std::int32_t>(faces));
    I.insert(I.end(), static_cast<std::size_t>(faces), mesh.T);
    I.insert(I.end(), mesh.I.begin(), mesh.I.begin() + static_cast<std::ptrdiff_t>(corners));
    mesh.I = std::move(I);
    mesh.T = 0;
}

// The pair last kept, with the mesh, the mesh mode and the tolerance factor
// it was made for.
struct KeptOptimisation {
    MSH mesh;
    std::int32_t mode = 0;
    double factor = 0.0;
    MeshPair pair;
};
// Holds at most one pair, and none until keep_optimisation has run.
std::optional<KeptOptimisation> kept_optimisation;

// The tolerance factor under which the optimisation works on the mesh.
double optimisation_factor(const MSH& mesh) {
    // The factor comes from the magnitude passed to near_frame when the shift is active and that
    // call succeeds, otherwise from the shift itself. The meshes in near are scratch and are
    // dropped.
    CSG::PlacementShift shift = CSG::placement_shift({&mesh});
    CSG::PlacementShift magnitude = shift;
    std::vector<MSH> near;
    if (shift.active && CSG::near_frame({&mesh}, near, shift, magnitude))
        return CSG::scaled_tolerance_factor(magnitude);
    return CSG::scaled_tolerance_factor(shift);
}

// T must be plain data without padding, since memcmp sees raw bytes. The emptiness test comes
// first because data() of an empty vector may be null, which memcmp must not be given.
template <typename T>
bool same_bits(const std::vector<T>& a, const std::vector<T>& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

// Bit for bit (a zero's sign and a NaN's payload count), every list and field.
bool same_mesh(const MSH& a, const MSH& b) {
    // A mesh with a host never matches, because the host's own data is not compared. A field added
    // to MSH that affects the optimisation must be added here too, or a pair made for different
    // input would be reused.
    return a.T == b.T && a.D == b.D && a.convex == b.convex && a.host == nullptr && b.host == nullptr &&
           same_bits(a.V, b.V) && same_bits(a.I, b.I) && same_bits(a.N, b.N) && same_bits(a.C, b.C) &&
           same_bits(a.UV, b.UV) && same_bits(a.triangles, b.triangles) &&
           same_bits(a.triangle_faces, b.triangle_faces) && same_bits(a.bounds, b.bounds) && same_bits(a.F, b.F) &&
           same_bits(a.K, b.K) && same_bits(a.G, b.G) && same_bits(a.O, b.O) && a.strings == b.strings &&
           same_bits(a.near_V, b.near_V) && a.near_offset == b.near_offset;
}

void colour_if_uncoloured(MSH& mesh) {
    if (!mesh.C.empty() || mesh.V.empty()) return;
    // A view passes the grey on to its host, limited to the faces listed in K, instead of
    // colouring itself.
    if (mesh.host != nullptr) {
        MSH::colour_selected_faces(*mesh.host, mesh.K, grey, grey, grey, 1.0);
    } else {
        MSH::set_colour(mesh, grey, grey, grey, 1.0);
    }
}

}  // namespace

EvaluationResult assemble_mesh(const std::string& script_text) { return CORE::evaluate_script(script_text, false); }

MeshPair basic_mesh_pair(const MSH& mesh) {
    MeshPair pair;
    pair.push_back(MSH::copy(mesh));
    // Triangulation works in place, so it runs on a duplicate and the caller's mesh stays
    // unchanged.
    MSH triangles = MSH::duplicate(mesh);
    MSH::triangulate(triangles, 3);
    pair.push_back(std::move(triangles));
    return pair;
}

MeshPair optimise_by_mode(const MSH& mesh) {
    if (kernel_settings.mesh_mode == MESH_MODE_BASIC || kernel_settings.mesh_mode == MESH_MODE_UNION)
        return basic_mesh_pair(mesh);
    if (kernel_settings.mesh_mode != MESH_MODE_OPTIMAL) {
        MeshPair pair;
        // Two empty meshes keep the pair at its usual size, so callers can still index both
        // halves.
        pair.push_back(empty_mesh());
        pair.push_back(empty_mesh());
        return pair;
    }
    // Tested before the face count is taken, so the code below can rely on vertices, indices and a
    // non-negative T.
    if (is_degenerate(mesh)) return basic_mesh_pair(mesh);
    MeshPair pair;
    if (mesh.T != 0 || mesh.O.empty() || mesh.F.empty() || mesh.G.empty() || mesh.K.empty()) {
        // The face count of the mesh's own encoding: |I| / T for triangles and
        // quads, the leading count of a count-prefixed list.
        const std::int64_t faces = MSH::face_count(mesh);
        // With T = 3 and 12 indices there are 4 faces: F becomes 0, 1, 2, 3 and each of O, G and
        // K, where empty, four zeros.
        MSH complete = MSH::duplicate(mesh);
        fill_face_list(complete.O, faces, false);
        fill_face_list(complete.G, faces, false);
        fill_face_list(complete.K, faces, false);
        fill_face_list(complete.F, faces, true);
        make_count_prefixed(complete);
        pair = POST::optimise_planar_sets(complete);
    } else {
        pair = POST::optimise_planar_sets(mesh);
    }
    POST::reset_work_buffers();
    return pair;
}

MeshPair optimise_for_writing(const MSH& mesh) {
    if (kept_optimisation) {
        // The slot is emptied before the comparison, so a kept pair serves one call at most, and a
        // second call for the same mesh optimises again.
        KeptOptimisation kept = std::move(*kept_optimisation);
        kept_optimisation.reset();
        if (kept.mode == kernel_settings.mesh_mode && same_mesh(kept.mesh, mesh) &&
            kept.factor == optimisation_factor(mesh))
            return std::move(kept.pair);
    }
    return optimise_by_mode(mesh);
}

void keep_optimisation(const MSH& mesh, MeshPair pair) {
    // Cleared before the host test, so passing a view still discards the older pair.
    kept_optimisation.reset();
    if (mesh.host != nullptr) return;
    KeptOptimisation kept;
    kept.mesh = MSH::copy(mesh);
    kept.mode = kernel_settings.mesh_mode;
    kept.factor = optimisation_factor(mesh);
    kept.pair = std::move(pair);
    kept_optimisation = std::move(kept);
}

void orient_normals_like(const MSH& from, MSH& to) {
    // Rounds down to whole triples: lists of 8 and 12 values give 6, so two vertices are visited.
    const std::size_t values = std::min(from.N.size(), to.N.size()) / 3 * 3;
    for (std::size_t k = 0; k < values; k += 3) {
        const double a[3] = {from.N[k], from.N[k + 1], from.N[k + 2]};
        const double b[3] = {to.N[k], to.N[k + 1], to.N[k + 2]};
        double sum = 0.0;
        double difference = 0.0;
        for (int j = 0; j < 3; ++j) {
            sum += (a[j] + b[j]) * (a[j] + b[j]);
            difference += (b[j] - a[j]) * (b[j] - a[j]);
        }
        // The two squares differ by four times the dot product, so this is its sign. For a = (0,
        // 0, 1) and b = (0, 0, -0.5), sum is 0.25 and difference 2.25, and the vertex gets (0, 0,
        // -1). A tie, as with perpendicular or zero normals, also negates.
        const double sign = sum > difference ? 1.0 : -1.0;
        for (int j = 0; j < 3; ++j) to.N[k + j] = sign * a[j];
    }
}

void finalise_mesh_pair(MSH& polygons, MSH& triangles, std::int32_t mode) {
    if (mode == MESH_MODE_OPTIMAL) {
        GEOM::compute_vertex_normals_robust(polygons.V, polygons.I, polygons.T, polygons.N, polygons.D);
    } else {
        GEOM::compute_vertex_normals(polygons.V, polygons.I, polygons.T, polygons.N, polygons.D);
    }
    OBJ::compute_bounds(polygons.V, polygons.D, polygons);
    colour_if_uncoloured(polygons);
    GEOM::compute_vertex_normals(triangles.V, triangles.I, triangles.T, triangles.N, triangles.D);
    OBJ::compute_bounds(triangles.V, triangles.D, triangles);
    colour_if_uncoloured(triangles);
    // Has to come last: it copies the finished polygon normals and uses the triangle mesh's own
    // normals to pick each sign before overwriting them.
    if (mode == MESH_MODE_OPTIMAL) orient_normals_like(polygons, triangles);
}

}  // namespace DRIVER
