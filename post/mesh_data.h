// MeshData: the working form of a mesh for the subdivision and quad-rebuild
// post directives. It holds the vertex arrays of a mesh, its face list in one
// of the mesh encodings, the per-face lists with two provenance lists, and the
// colour palette of the mesh it was made from. A plain value record: every list
// is owned, copies are deep.
#pragma once

#include <cstdint>
#include <vector>

#include "core/msh.h"

struct MeshData {
    std::vector<double> positions;             // `stride` values a vertex
    std::vector<double> normals;               // 3 values a vertex, or empty
    std::vector<double> colours;               // RGBA, 4 values a vertex, or empty
    std::vector<std::int32_t> faces;           // face list in the encoding named by face_size
    std::int32_t face_size = 0;                // 3 triangles, 4 quads, 0 count-prefixed polygons
    std::int32_t stride = 0;                   // coordinates per vertex (3 for post-processed meshes)
    std::vector<std::int32_t> O;               // per face: operand number
    std::vector<std::int32_t> G;               // per face: group number
    std::vector<std::int32_t> F;               // per face: the mesh's F entry
    std::vector<std::int32_t> K;               // per face: identifier tag
    std::vector<std::int32_t> source_face;     // per face: the face it descends from
    std::vector<std::int32_t> source_polygon;  // per face: polygon of the pair a triangle came from, or empty
    std::uint32_t palette_size = 0;            // distinct colours in `palette`
    std::vector<double> palette;               // 4 values a distinct colour, first-seen order
    std::vector<std::int32_t> colour_index;    // per vertex: its palette entry

    // The empty record: every list empty, face_size, stride and palette_size 0.
    MeshData() = default;

    // The four given fields; every other list empty, palette_size 0.
    MeshData(std::vector<double> positions, std::vector<std::int32_t> faces, std::int32_t face_size,
             std::int32_t stride);

    // As the four-field constructor, with normals and colours too.
    static MeshData from_arrays(std::vector<double> positions, std::vector<double> normals, std::vector<double> colours,
                                std::vector<std::int32_t> faces, std::int32_t face_size, std::int32_t stride);

    // Copy of every field, palette included.
    static MeshData copy(const MeshData& source);

    // target becomes a copy of every field of source except the palette fields
    // (palette_size 0, palette and colour_index empty).
    static MeshData& assign(MeshData& target, const MeshData& source);

    // target becomes a copy of every field of source; self-assignment changes nothing.
    static MeshData& assign_all(MeshData& target, const MeshData& source);

    // Every list moved from source into target (source's lists left empty);
    // face_size, stride and palette_size copied.
    static MeshData& move_assign(MeshData& target, MeshData& source);

    // Releases every list.
    static void destroy(MeshData& value);

    // The record of a mesh with its colour palette; the face count is read by
    // the mesh's layout (T 3 or 4: entries / T; otherwise the leading count);
    // per-face lists of other lengths than the face count are replaced by
    // zeros (O, G, K) or by 0, 1, ... (F); source_face is 0, 1, ....
    static MeshData from_mesh(const MSH& mesh);

    // Fills pair[0] with the polygon mesh and pair[1] with the triangle mesh of
    // the record's quads (a pair shorter than two meshes is first extended).
    // False, pair untouched, when positions or faces is empty.
    static bool to_mesh(const MeshData& data, std::vector<MSH>& pair);

    // One quad record joining the non-empty parts in order (one part: its copy
    // without palette); an empty record when the parts cannot be joined.
    static MeshData merge(const std::vector<MeshData>& parts);

    // Merges coincident vertices (within the weld tolerance) in place: the
    // lowest-numbered vertex of each group survives, survivors keep their
    // order, faces are renumbered and none is removed. Returns data.
    static MeshData& weld_vertices(MeshData& data);

    // ---- quad normals and splitting by face tag (mesh_data_faces.cpp) ----

    // Smooth unit vertex normals of a quad record (face size 4, stride 3): the
    // sum of the unit normals of the quads at each vertex, taken at their first
    // three corners; normals are first sized to 3 values a vertex. Any other
    // record is left untouched; a quad naming a vertex outside the positions
    // adds nothing. Returns data.
    static MeshData& quad_vertex_normals(MeshData& data);

    // One part per distinct value of `tags` (one entry a face), in order of
    // first occurrence, each holding that value's faces in order and only the
    // vertices they use (ascending, renumbered from 0). One distinct value: a
    // copy without palette, vertices kept. Empty result for empty tags, for
    // several values on a record whose face size is neither 4 nor 0, or for a
    // malformed record (tags not one a face, a face list running past itself
    // or naming a vertex outside the positions).
    static void split_by_face_tag(std::vector<MeshData>& result, const MeshData& data,
                                  const std::vector<std::int32_t>& tags);
};
