// The Tessellator record: one tessellation of a set of closed planar contours
// by a sweep line over a half-edge mesh, into triangles, convex polygons or
// boundary contours. Only one tessellation runs at a time (the sweep's region
// order reads a global pointer to the running tessellator).
#pragma once

#include <array>
#include <vector>

#include "post/tessellator/tess_mesh.h"
#include "post/tessellator/tess_queue.h"
#include "post/tessellator/tess_records.h"

// Which winding numbers count as inside.
enum TessWindingRule : int {
    TESS_RULE_ODD = 0,
    TESS_RULE_NONZERO = 1,
    TESS_RULE_POSITIVE = 2,
    TESS_RULE_NEGATIVE = 3,
    TESS_RULE_MAGNITUDE_TWO = 4,
};

// How add_contour orders a contour's points; other values act as TESS_ORIENT_AS_GIVEN.
enum TessContourOrientation : int {
    TESS_ORIENT_AS_GIVEN = 0,
    TESS_ORIENT_CCW = 1,  // reversed when the signed area in (x, y) is negative
    TESS_ORIENT_CW = 2,   // reversed when the signed area in (x, y) is positive
};

// What tessellate writes; other values act as TESS_ELEMENTS_POLYGONS.
enum TessElementType : int {
    TESS_ELEMENTS_POLYGONS = 0,            // per inside face, n vertex numbers (-1 padded)
    TESS_ELEMENTS_CONNECTED_POLYGONS = 1,  // as 0, then n neighbour face numbers
    TESS_ELEMENTS_BOUNDARY = 2,            // per boundary contour, (first vertex, count)
};

// The order of sweep regions, as a callable.
using TessRegionOrder = bool (*)(const TessRegion* r1, const TessRegion* r2);

// One contour point handed to add_contour.
struct TessContourPoint {
    TessVertexData* data = nullptr;  // the point's position
    int source_index = -1;           // identifies the point to the caller
};

struct Tessellator {
    double min_face_area = 0.0;  // inside faces below this area are skipped when skip_zero_area
    std::uint8_t empty = 1;      // 1 until the first contour is added
    TessMesh mesh;
    std::array<double, 3> normal{};  // plane normal; (0, 0, 0) means compute it
    std::array<double, 3> s_axis{};
    std::array<double, 3> t_axis{};
    int winding_rule = TESS_RULE_ODD;      // a TessWindingRule
    TessRegionOrder dict_order = nullptr;  // order of the sweep dictionary
    TessDictNode* dict_head = nullptr;     // head node of the sweep dictionary
    TessPriorityQueue event_queue;
    TessVertex* event = nullptr;  // vertex of the event being processed
    std::vector<TessOutputVertex> out_vertices;
    int out_vertex_count = 0;
    std::vector<int> out_elements;
    int out_element_count = 0;
    double unit_one = 1.0;  // the projection fills its axes from these
    double unit_zero = 0.0;
    double sentinel_extent = 0.0;  // coordinate magnitude of the sweep's sentinel edges
    std::uint8_t skip_zero_area = 0;
    std::uint8_t reset_after = 0;
    TessRegionOrder region_order = nullptr;
    TessVertexOrder vertex_order = GEOM::tess_vertex_less_equal;

    // ---- set-up, contours and mesh reset (tess_output.cpp, tess_mesh.cpp) ----

    // A fresh tessellator as the polygon tessellation builds it: min_face_area 1e-11,
    // empty 1, new mesh heads, normal (0, 0, 0), sentinel_extent 4e150, both orders set.
    static void init(Tessellator& tess);
    // Adds one closed contour (a loop of edges with winding +1 along the contour);
    // orientation a TessContourOrientation. Clears `empty` even for no points.
    static void add_contour(Tessellator& tess, const std::vector<TessContourPoint>& points, int orientation);
    // Blanks every face, vertex and edge of the mesh but the heads.
    static void reset_mesh(TessMesh& mesh);

    // ---- projection and event queue (tess_projection.cpp) ----

    // Sets s and t of every vertex; computes the normal when it is (0, 0, 0) and then
    // orients t so that the contours have a positive total area.
    static void project_polygon(Tessellator& tess);
    // Builds event_queue from every mesh vertex and stores each vertex's handle.
    static void init_event_queue(Tessellator& tess);

    // ---- output (tess_output.cpp) ----

    // Projects, sweeps and writes the output arrays (nothing when no contour was added).
    static void tessellate(Tessellator& tess, int rule, int element_type, int polygon_size);
    // Cuts an s-monotone inside face into triangles by connecting edges.
    static void triangulate_monotone_face(Tessellator& tess, TessFace* face);
    // Numbers and writes the inside faces as polygons of up to max(3, size) vertices.
    static void output_polygons(Tessellator& tess, int element_type, int polygon_size);
    // Writes each inside face's ring as one boundary contour.
    static void output_boundaries(Tessellator& tess);

    // ---- sweep (tess_sweep.cpp) ----

    // Runs the whole sweep: every face of the mesh becomes s-monotone with its inside flag set.
    static void sweep(Tessellator& tess);
    // Removes zero-length edges and contours of one or two edges.
    static void remove_degenerate_edges(Tessellator& tess);
    // Adds a horizontal sentinel edge from (s_max, t) to (s_min, t) and its region.
    static void add_sentinel(Tessellator& tess, double s_min, double s_max, double t);
    // Handles one event vertex.
    static void process_event(Tessellator& tess, TessVertex* v);
    // Event none of whose edges is in the dictionary.
    static void join_isolated_event(Tessellator& tess, TessVertex* v);
    // Event lying on the line of r_up's upper edge: splits that edge at the event.
    static void join_event_on_edge(Tessellator& tess, TessRegion* r_up, TessVertex* v);
    // Finishes the regions from first down to last (or until the origin changes when last
    // is null); returns the lowest left-going edge.
    static TessHalfEdge* close_left_regions(Tessellator& tess, TessRegion* first, TessRegion* last);
    // Event with left-going edges only: adds a temporary right-going edge.
    static void add_temporary_right_edge(Tessellator& tess, TessRegion* r_up, TessHalfEdge* e_bottom_left);
    // Inserts the right-going edges e_first up to (not including) e_last below r_up.
    static void insert_right_edges(Tessellator& tess, TessRegion* r_up, TessHalfEdge* e_first, TessHalfEdge* e_last,
                                   TessHalfEdge* e_top_left, bool clean_up);
    // Re-examines dirty regions near r_up until the dictionary is ordered and intersection-free.
    static void settle_dirty_regions(Tessellator& tess, TessRegion* r_up);
    // Fixes the order of the origins of r_up's edge and the edge below; true when changed.
    static bool repair_origin_order(Tessellator& tess, TessRegion* r_up);
    // Fixes the order of the destinations of r_up's edge and the edge below; true when changed.
    static bool repair_destination_order(Tessellator& tess, TessRegion* r_up);
    // Splits r_up's edge and the edge below at their crossing; true when the call has
    // already re-processed the event's edges.
    static bool check_for_intersect(Tessellator& tess, TessRegion* r_up);
    // Gives intersection vertex i the weighted position of the four edge ends.
    static void combine_vertex(Tessellator& tess, TessVertex* i, TessVertex* o_up, TessVertex* d_up, TessVertex* o_lo,
                               TessVertex* d_lo);
};

namespace GEOM {

// A (not normalised) normal of the plane of the mesh's vertex positions.
void tess_polygon_normal(const Tessellator& tess, std::array<double, 3>& normal);

}  // namespace GEOM
