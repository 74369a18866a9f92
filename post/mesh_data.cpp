/*
 * Converts a mesh into a working record that owns its lists and back again, and copies, moves and
 * joins such records. Going in, the vertex arrays are taken over as they are and the per-face
 * lists are made to fit the face count. Going out, the faces are read as quads and become a
 * polygon mesh and a triangle mesh over the same vertices. Joining lays quad records end to end
 * and shifts their vertex numbers by the vertices already written. A face list can only be read
 * together with its face_size, so the two have to travel together.
 */
#include "post/mesh_data.h"

#include <algorithm>
#include <cstddef>
#include <numeric>
#include <utility>

#include "export/colour_weld.h"

namespace {

// A per-face list of the mesh when it has one entry a face; otherwise n copies of `fill`.
std::vector<std::int32_t> per_face(const std::vector<std::int32_t>& list, std::size_t n, std::int32_t fill) {
    // A list of the wrong length is replaced as a whole, not padded or cut, since its entries
    // could not be matched to faces.
    return list.size() == n ? list : std::vector<std::int32_t>(n, fill);
}

std::vector<std::int32_t> count_up(std::size_t n) {
    std::vector<std::int32_t> out(n);
    std::iota(out.begin(), out.end(), 0);
    return out;
}

// Copies at most `limit` leading values of `source` into `target` from position `at`.
template <typename T>
void place(std::vector<T>& target, std::size_t at, const std::vector<T>& source, std::size_t limit) {
    // The target must already be sized to hold the copied values, as nothing is appended. A source
    // shorter than the limit leaves the rest of its range at the values the target had.
    const std::size_t n = std::min(source.size(), limit);
    std::copy(source.begin(), source.begin() + static_cast<std::ptrdiff_t>(n),
              target.begin() + static_cast<std::ptrdiff_t>(at));
}

}  // namespace

MeshData::MeshData(std::vector<double> positions_, std::vector<std::int32_t> faces_, std::int32_t face_size_,
                   std::int32_t stride_)
    : positions(std::move(positions_)), faces(std::move(faces_)), face_size(face_size_), stride(stride_) {}

MeshData MeshData::from_arrays(std::vector<double> positions, std::vector<double> normals, std::vector<double> colours,
                               std::vector<std::int32_t> faces, std::int32_t face_size, std::int32_t stride) {
    MeshData data(std::move(positions), std::move(faces), face_size, stride);
    data.normals = std::move(normals);
    data.colours = std::move(colours);
    return data;
}

MeshData MeshData::copy(const MeshData& source) { return source; }

MeshData& MeshData::assign(MeshData& target, const MeshData& source) {
    // Self-assignment still drops the palette, so the result is the same as for two separate
    // records.
    if (&target == &source) {
        target.palette_size = 0;
        target.palette.clear();
        target.colour_index.clear();
        return target;
    }
    // The copy is completed in a separate record before the target is touched, so a failed
    // allocation leaves the target as it was.
    MeshData fresh = source;
    fresh.palette_size = 0;
    fresh.palette.clear();
    fresh.colour_index.clear();
    target = std::move(fresh);
    return target;
}

MeshData& MeshData::assign_all(MeshData& target, const MeshData& source) {
    if (&target != &source) target = source;
    return target;
}

MeshData& MeshData::move_assign(MeshData& target, MeshData& source) {
    if (&target == &source) return target;
    target = std::move(source);
    // Moved-from vectors are valid but unspecified; leave the source plainly empty.
    destroy(source);
    return target;
}

// Only the lists are emptied: the three scalars are saved and put back, which lets move_assign
// leave them readable in its source. palette_size can therefore be nonzero beside an empty
// palette.
void MeshData::destroy(MeshData& value) {
    const std::int32_t face_size = value.face_size;
    const std::int32_t stride = value.stride;
    const std::uint32_t palette_size = value.palette_size;
    value = MeshData();
    value.face_size = face_size;
    value.stride = stride;
    value.palette_size = palette_size;
}

MeshData MeshData::from_mesh(const MSH& mesh) {
    // A mesh of triangles or quads (the evaluated mesh in BASIC and UNION
    // modes) has no leading count: its first entry is a vertex index.
    std::size_t n = 0;
    // With T 4 and 12 entries there are 3 faces; with a leading count of 5 there are 5. An empty
    // list or a count of zero or less gives no faces, and the lists sized by n below come out
    // empty.
    if (mesh.T == 3 || mesh.T == 4) {
        n = mesh.I.size() / static_cast<std::size_t>(mesh.T);
    } else if (!mesh.I.empty() && mesh.I[0] > 0) {
        n = static_cast<std::size_t>(mesh.I[0]);
    }
    MeshData data(mesh.V, mesh.I, mesh.T, mesh.D);
    data.normals = mesh.N;
    data.colours = mesh.C;
    data.palette_size = static_cast<std::uint32_t>(EXPORT::weld_by_text_key(mesh.C, data.palette, data.colour_index));
    data.O = per_face(mesh.O, n, 0);
    data.G = per_face(mesh.G, n, 0);
    data.K = per_face(mesh.K, n, 0);
    // The fallback here is the face's own number rather than 0, so faces stay distinguishable when
    // the mesh brings no usable F list.
    data.F = mesh.F.size() == n ? mesh.F : count_up(n);
    data.source_face = count_up(n);
    return data;
}

bool MeshData::to_mesh(const MeshData& data, std::vector<MSH>& pair) {
    // Checked before any work, because pair must stay untouched on failure and faces[0] is read
    // below.
    if (data.positions.empty() || data.faces.empty()) return false;

    std::vector<std::int32_t> polygon_faces;
    std::vector<std::int32_t> quads;  // four corners a quad
    if (data.face_size == 0) {
        polygon_faces = data.faces;
        const std::int64_t n = std::max(data.faces[0], 0);
        // Every face is read as a quad; faces whose corners run past the list are not converted.
        const auto available = static_cast<std::int64_t>(data.faces.size()) - (n + 1);
        // For 2 faces in 11 entries, 8 remain after the count and sizes, giving 2 whole quads;
        // with 9 entries only 6 remain, giving 1.
        const std::int64_t whole = std::max<std::int64_t>(0, std::min<std::int64_t>(n, available / 4));
        quads.assign(data.faces.begin() + n + 1, data.faces.begin() + n + 1 + 4 * whole);
    } else if (data.face_size == 4) {
        const std::size_t m = data.faces.size() / 4;
        quads.assign(data.faces.begin(), data.faces.begin() + static_cast<std::ptrdiff_t>(4 * m));
        polygon_faces.reserve(1 + 5 * m);
        // Builds the count-prefixed form from plain quads: 2 quads with 8 corners become 2, then
        // 4, 4, then the 8 corners, 11 entries in all.
        polygon_faces.push_back(static_cast<std::int32_t>(m));
        polygon_faces.insert(polygon_faces.end(), m, 4);
        polygon_faces.insert(polygon_faces.end(), data.faces.begin(), data.faces.end());
    }
    std::vector<std::int32_t> triangle_faces = GEOM::split_quads(quads);
    std::vector<std::int32_t> sources;
    sources.reserve(triangle_faces.size() / 3);
    // Each quad number is written twice, 0, 0, 1, 1 and so on, which relies on split_quads giving
    // two triangles a quad in quad order.
    for (std::size_t q = 0; q < quads.size() / 4; ++q) sources.insert(sources.end(), 2, static_cast<std::int32_t>(q));

    MSH polygons = MSH::init(data.positions, std::move(polygon_faces), 0, data.stride);
    MSH triangles = MSH::init(data.positions, std::move(triangle_faces), 3, data.stride);
    for (MSH* mesh : {&polygons, &triangles}) {
        mesh->N = data.normals;
        mesh->C = data.colours;
    }
    // The per-face lists count polygons, so only the polygon mesh takes them; a triangle finds its
    // face through triangle_faces.
    polygons.O = data.O;
    polygons.G = data.G;
    polygons.K = data.K;
    polygons.F = data.F;
    triangles.triangle_faces = std::move(sources);
    OBJ::compute_bounds(polygons.V, polygons.D, polygons);
    OBJ::compute_bounds(triangles.V, triangles.D, triangles);

    // The pair is only ever extended, and it is written last, once both meshes are finished.
    if (pair.size() < 2) pair.resize(2);
    MSH::assign(pair[0], polygons);
    MSH::assign(pair[1], triangles);
    return true;
}

MeshData MeshData::merge(const std::vector<MeshData>& parts) {
    if (parts.empty()) return MeshData();
    // A single part skips the checks below, so it may have any face size or stride and may even be
    // empty.
    if (parts.size() == 1) {
        MeshData one;
        return assign(one, parts[0]);
    }
    std::vector<const MeshData*> joined;
    for (const MeshData& part : parts) {
        if (!part.positions.empty() && !part.faces.empty()) joined.push_back(&part);
    }
    if (joined.empty()) return MeshData();
    const std::int32_t stride = joined[0]->stride;
    // A positive stride is needed because the vertex counts below divide by it.
    if (stride <= 0) return MeshData();
    for (const MeshData* part : joined) {
        if (part->face_size != 4 || part->stride != stride) return MeshData();
    }

    const auto width = static_cast<std::size_t>(stride);
    std::size_t vertices = 0;
    std::size_t quads = 0;
    for (const MeshData* part : joined) {
        vertices += part->positions.size() / width;
        quads += part->faces.size() / 4;
    }
    MeshData result;
    result.face_size = 4;
    result.stride = stride;
    // Everything is zero-filled at full length first, so a part without normals, colours or a
    // per-face list leaves zeros in its range and later parts still land in the right place.
    result.positions.assign(width * vertices, 0.0);
    result.normals.assign(width * vertices, 0.0);
    result.colours.assign(4 * vertices, 0.0);
    result.faces.assign(4 * quads, 0);
    for (auto* list : {&result.O, &result.G, &result.F, &result.K, &result.source_face}) list->assign(quads, 0);

    // Vertices and quads written so far. After a first part of 8 vertices and 6 quads, entry 3 of
    // the next part becomes 11 and its corners start at faces[24].
    std::size_t b = 0;
    std::size_t f = 0;
    for (const MeshData* part : joined) {
        const std::size_t part_vertices = part->positions.size() / width;
        const std::size_t part_quads = part->faces.size() / 4;
        // Only whole vertices and whole quads of a part are carried, so that no
        // part writes into the range of the next.
        place(result.positions, b * width, part->positions, width * part_vertices);
        place(result.normals, b * width, part->normals, width * part_vertices);
        place(result.colours, 4 * b, part->colours, 4 * part_vertices);
        for (std::size_t k = 0; k < 4 * part_quads; ++k) {
            result.faces[4 * f + k] =
                static_cast<std::int32_t>(std::int64_t{part->faces[k]} + static_cast<std::int64_t>(b));
        }
        // Both arrays must name the lists in the same order. Values are copied unshifted, so
        // source_face still counts within the part it came from.
        const std::vector<std::int32_t>* lists[] = {&part->O, &part->G, &part->F, &part->K, &part->source_face};
        std::vector<std::int32_t>* targets[] = {&result.O, &result.G, &result.F, &result.K, &result.source_face};
        for (std::size_t l = 0; l < 5; ++l) place(*targets[l], f, *lists[l], part_quads);
        b += part_vertices;
        f += part_quads;
    }
    return result;
}
