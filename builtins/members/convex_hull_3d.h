// The three-dimensional convex hull of a mesh's vertices, built incrementally:
// an initial tetrahedron from extreme points, then the point farthest outside
// a face is added one at a time, the faces it sees are replaced by a cone to
// their horizon, and neighbours whose common edge is not clearly convex are
// merged, so coplanar triangles end as one polygon.
//
// Records live in five process-wide registries (face normals, points,
// vertices, faces, half-edges) that are filled by one build and emptied, all
// at once, when that build ends, whether it produced faces or not.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/msh.h"

struct HullFace;

struct HullPoint {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    // A new registered point record.
    static HullPoint* allocate();
};

struct HullVertex {
    HullPoint* point = nullptr;
    int index = 0;  // input position; a marker and then the hull vertex number when collecting
    HullVertex* previous = nullptr;
    HullVertex* next = nullptr;
    HullFace* face = nullptr;  // face whose outside set holds the vertex

    // A new registered vertex with a new point record and empty links.
    static HullVertex* allocate();
};

struct HullHalfEdge {
    HullVertex* head = nullptr;
    HullFace* face = nullptr;
    HullHalfEdge* next = nullptr;
    HullHalfEdge* previous = nullptr;
    HullHalfEdge* opposite = nullptr;

    static HullHalfEdge* allocate(HullVertex* head, HullFace* face);
};

struct HullFace {
    static constexpr int live = 0;
    static constexpr int non_convex = 2;
    static constexpr int deleted = 3;

    HullHalfEdge* first_edge = nullptr;
    HullPoint* normal = nullptr;
    double area = 0.0;
    HullPoint* centroid = nullptr;
    double offset = 0.0;
    int corner_count = 0;
    HullFace* next = nullptr;
    int state = live;
    HullVertex* outside = nullptr;

    // A live triangle a -> b -> c with its plane; its first edge has head a.
    static HullFace* make_triangle(HullVertex* a, HullVertex* b, HullVertex* c);
    // Normal (divided by the area without a test), area, centroid, corner count and offset.
    static void update_plane(HullFace* face);
};

struct HullBuilder {
    std::vector<HullVertex*> points;
    std::vector<int> vertex_points;
    HullFace* discarded[3] = {nullptr, nullptr, nullptr};
    HullVertex* minimum_vertices[3] = {nullptr, nullptr, nullptr};
    HullVertex* maximum_vertices[3] = {nullptr, nullptr, nullptr};
    std::vector<HullFace*> faces;
    std::vector<HullHalfEdge*> horizon;
    HullFace* new_faces_head = nullptr;
    HullFace* new_faces_tail = nullptr;
    HullVertex* orphans_head = nullptr;
    HullVertex* orphans_tail = nullptr;
    HullVertex* assigned_head = nullptr;
    HullVertex* assigned_tail = nullptr;
    int vertex_count = 0;
    int face_count = 0;
    int point_count = 0;
    double tolerance = 0.0;
    bool ok = true;

    static void init(HullBuilder& builder);
    static void release(HullBuilder& builder);
};

namespace GEOM {

// The hull of a three-dimensional mesh's vertices: flat form (every corner its
// own vertex, one group per face) or smooth form (shared corners in input
// order, no groups); an empty mesh for unusable or degenerate input.
MSH convex_hull_mesh(const MSH& mesh, bool smooth);

void build_convex_hull(HullBuilder& builder);
void hull_load_points(HullBuilder& builder, int n);
void hull_find_extremes(HullBuilder& builder);
void hull_initial_tetrahedron(HullBuilder& builder);
void hull_add_eye_point(HullBuilder& builder, HullVertex* eye);
void hull_trace_horizon(HullBuilder& builder, const HullPoint& eye_point, HullHalfEdge* entry, HullFace* face);
void hull_make_cone(HullBuilder& builder, HullVertex* eye);
bool hull_merge_with_neighbour(HullBuilder& builder, HullFace* face, int mode);
int hull_absorb_neighbour(HullFace* face, HullHalfEdge* edge, HullFace* discarded[3]);
void hull_move_outside_set(HullBuilder& builder, HullFace* source, HullFace* target);
void hull_reassign_orphans(HullBuilder& builder);
void hull_collect_result(HullBuilder& builder);
std::vector<std::vector<int>> hull_face_index_lists(const HullBuilder& builder);

// Deletes every registered record and releases the registries' storage.
void hull_clear_registries();

// Records held by the five registries (normals, points, vertices, faces,
// half-edges) and their summed capacity; all zero between builds.
struct HullRegistryState {
    std::size_t records = 0;
    std::size_t capacity = 0;
};
HullRegistryState hull_registry_state();

}  // namespace GEOM
