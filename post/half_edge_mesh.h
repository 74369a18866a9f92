// HalfEdgeMesh: the temporary half-edge form of a MeshData in which meshes are
// refined by Catmull-Clark steps and labelled by connected region.
//
// Records live in three lists that are sized before anything is linked and
// never grow afterwards; cross-references are indices into those lists (-1 for
// none), so a reference stays valid whatever the lists do. The per-vertex
// incidence lists (half-edges starting or ending at a vertex, faces having it
// as a corner) are kept flat in the mesh, each vertex's run in creation order.
// A face's half-edges are consecutive in `half_edges`: half-edge k of face f is
// half_edges[first_half_edge + k] and runs from corner k to corner k + 1.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "post/mesh_data.h"

// Subdivision refuses a step whose result would exceed the budget of the
// count-driven constructors: 2^24 vertices and 2^27 face-list entries.
inline constexpr std::int64_t SUBDIVISION_MAX_VERTICES = std::int64_t{1} << 24;
inline constexpr std::int64_t SUBDIVISION_MAX_FACE_ENTRIES = std::int64_t{1} << 27;

struct HalfEdgeVertex {
    std::int32_t id = -1;  // index in the list the record comes from
    std::array<double, 3> position{};
    std::array<double, 3> normal{};
    std::array<double, 4> colour{};

    // result's position, normal and colour become a + (b - a) x t value by
    // value, its id -1.
    static HalfEdgeVertex& interpolate(HalfEdgeVertex& result, const HalfEdgeVertex& a, const HalfEdgeVertex& b,
                                       double t);
};

struct HalfEdge {
    std::int32_t id = -1;           // running number: position in the index part of the face list
    std::int32_t origin = -1;       // vertex
    std::int32_t destination = -1;  // vertex
    std::int32_t face = -1;
    std::int32_t prev = -1;  // neighbours in the face's ring
    std::int32_t next = -1;
    std::int32_t twin = -1;        // opposite half-edge of the neighbouring face; -1 on a boundary
    std::int32_t edge_point = -1;  // subdivision vertex on this edge, shared with the twin
};

struct HalfEdgeFace {
    std::int32_t id = -1;
    std::int32_t first_half_edge = -1;  // half-edge 0; the others follow it
    std::int32_t corner_count = 0;
    std::int32_t face_point = -1;                          // subdivision vertex at the face centre
    std::array<std::int32_t, 5> tags{-1, -1, -1, -1, -1};  // O, G, F, K, source_face
};

struct HalfEdgeMesh {
    std::vector<HalfEdgeVertex> vertices;
    std::vector<HalfEdge> half_edges;
    std::vector<HalfEdgeFace> faces;
    // Vertex v's half-edges are vertex_half_edges[vertex_half_edge_start[v] ...
    // vertex_half_edge_start[v + 1]): each half-edge was appended to its origin's
    // run, then to its destination's.
    std::vector<std::int32_t> vertex_half_edge_start;
    std::vector<std::int32_t> vertex_half_edges;
    // Vertex v's faces, in face order then corner order (a face using the
    // vertex twice is listed twice).
    std::vector<std::int32_t> vertex_face_start;
    std::vector<std::int32_t> vertex_faces;

    std::span<const std::int32_t> half_edges_of(std::int32_t vertex) const;
    std::span<const std::int32_t> faces_of(std::int32_t vertex) const;
    // The vertex at corner k of face f.
    std::int32_t corner(const HalfEdgeFace& face, std::int32_t k) const;

    // Fills `mesh` (emptied first) from a MeshData of face size 3, 4 or 0 and
    // stride 3. Normals and colours that are not complete read as zeros; a
    // per-face list without one entry a face leaves that tag at -1. False, mesh
    // empty, on a malformed record: another stride, a face list that runs past
    // itself or names a vertex outside the positions, a position that is not
    // finite, or counts beyond 32 bits.
    static bool build(HalfEdgeMesh& mesh, const MeshData& data);

    // A MeshData of the records: 3, 3 and 4 values a vertex in list order, each
    // face's first `face_size` corner ids and its five tags. An empty list gives
    // an empty MeshData with this face size and stride 3; a face with fewer
    // corners than face_size, or a corner id outside the vertices, is left out.
    static MeshData& to_quad_mesh(MeshData& result, std::int32_t face_size, const std::vector<HalfEdgeVertex>& vertices,
                                  const std::vector<HalfEdge>& half_edges, const std::vector<HalfEdgeFace>& faces);

    // One region number per face (that of its first corner); regions are the
    // vertex sets connected through shared faces, numbered 0, 1, ... by their
    // lowest vertex (a vertex without faces uses up a number of its own).
    static void connected_regions(std::vector<std::int32_t>& result, const HalfEdgeMesh& mesh);
};

namespace POST {

// One Catmull-Clark step: result becomes a quad MeshData (face size 4,
// stride 3) with the input vertices (moved), then a face point a face, then an
// edge point an edge, and one quad a face corner in the order face, corner,
// each with its source face's O, G, F, K and source_face. The input is not
// changed. False, result empty (face size 4, stride 3), when data's face size
// is not 3 or 4, the record is malformed (see HalfEdgeMesh::build) or the
// result would exceed the subdivision budget. No faces: true, result empty.
bool catmull_clark_subdivide(MeshData& result, const MeshData& data);

}  // namespace POST
