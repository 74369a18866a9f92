// MSH: the polygon mesh that every geometry operation takes and returns, with
// its record operations, face topology (GEOM), merging, placement and colour.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/obj.h"
#include "core/util.h"

struct SHP;

// Serial numbers of meshes: every construction draws the current value and
// increments it; never reset. Kept 64-bit so that it cannot overflow.
extern std::int64_t mesh_serial_counter;

// Draws the next mesh serial number.
std::int64_t next_mesh_serial();

// Face index encodings of I (field T):
//   3  triangles, three indices per face
//   4  quads, four indices per face
//   0  count-prefixed polygons: face count n, the n sizes, then every face's indices
//  -1  unset
struct MSH : OBJ {
    std::vector<double> V;                     // coordinates, D values per vertex
    std::vector<std::int32_t> I;               // face indices in the encoding selected by T
    std::int32_t T = -1;                       // topology: 3, 4, 0 or -1 (unset)
    std::int32_t D = -1;                       // coordinates per vertex; -1 unset
    std::vector<double> N;                     // per-vertex normals (as many values as V) or empty
    std::vector<double> C;                     // per-vertex RGBA colours (4 per vertex) or empty
    std::vector<double> UV;                    // two values per vertex, carried only
    std::vector<std::int32_t> triangles;       // cached triangulation, 3 indices per triangle
    std::vector<std::int32_t> triangle_faces;  // per cached triangle: its source face
    std::uint8_t convex = 0;                   // 1 when marked convex
    std::int64_t serial = next_mesh_serial();  // drawn at construction; copies keep it
    MSH* host = nullptr;                       // host of a fragment view (not owned), else null
    std::vector<std::string> strings;          // carried by copy and assignment, dropped by duplicate
    // A 3-D mesh that translations moved far from the origin keeps its
    // coordinates as they were before (`near_V`, D values per vertex) and the
    // sum of the moves (`near_offset`): each value of V is its near value plus
    // the offset on its axis, rounded where it lies. Far away the spacing of
    // doubles is coarse; a boolean on such meshes computes on the near values,
    // which carry no rounding of where the mesh lies. Empty for any other mesh.
    // Read only where it still matches V (see CSG::near_form).
    std::vector<double> near_V;
    std::array<double, 3> near_offset{};

    // ---- record (msh.cpp) ----

    // The empty mesh with V and I copied from the lists and the given T and D; fresh serial.
    static MSH init(std::vector<double> coordinates, std::vector<std::int32_t> indices, std::int32_t T, std::int32_t D);

    // Member-by-member copy; keeps the serial number and the host pointer.
    static MSH copy(const MSH& source);

    // Member-by-member assignment as copy; self-assignment changes nothing.
    static MSH& assign(MSH& target, const MSH& source);

    // Releases every list (the host is not touched).
    static void destroy(MSH& mesh);

    // Stand-alone copy with a new serial and no host; a fragment view is
    // materialised from the host faces whose K tag is in the view's K list.
    static MSH duplicate(const MSH& mesh);

    // One-line description, e.g. "MSH[|V|=8,|I|=24,T=4,D=3,RGBA,BXYZ,|O|=0,|G|=0,|F|=0,|K|=0]".
    static std::string summary(const MSH& mesh);

    // Length of V divided by D; 0 when D is not positive.
    static std::int64_t vertex_count(const MSH& mesh);

    // T 3/4: |I| / T; T 0: I[0] (0 when I is empty or I[0] negative); otherwise 0.
    static std::int64_t face_count(const MSH& mesh);

    // ---- face topology (msh_topology.cpp) ----

    // Rebuilds triangle_faces, then splits faces into triangles (target 3) or into a
    // count-prefixed mesh of triangles (target 0); per-face lists follow the faces.
    static MSH& triangulate(MSH& mesh, std::int32_t target);

    // For a count-prefixed mesh with faces: triangle_faces = |triangles|/3 copies of value.
    static void fill_triangle_sources(MSH& mesh, std::int32_t value);

    // Reverses the corner order of every face (and of the cached triangles for T 0).
    static MSH& flip(MSH& mesh);

    // ---- merging and operand numbering (msh_merge.cpp) ----

    // Joins the members (non-null, with coordinates) in order into one new mesh;
    // members without normals gain them in place when another member has them.
    static MSH merge(const std::vector<MSH*>& meshes);

    // merge over a pointer to each element; an empty vector gives the empty mesh.
    static MSH merge_vector(std::vector<MSH>& meshes);

    // merge over `count` pointers starting at `meshes`.
    static MSH merge_list(MSH* const* meshes, std::size_t count);

    // Rewrites each mesh's O so the meshes occupy consecutive operand ranges from 0.
    static void number_operands(std::vector<MSH>& meshes);

    // As number_operands over pointers; null pointers are skipped.
    static void number_operand_pointers(const std::vector<MSH*>& meshes);

    // ---- placement and colour (msh_placement.cpp) ----

    // Multiplies the mode's components of every vertex of the faces whose K tag is listed.
    // Mode n>0: first n components; n<0: component -n alone; factors a, b, c, d per component.
    static void scale_selected_faces(MSH& mesh, std::int32_t mode, const std::vector<std::int32_t>& tags, double a,
                                     double b, double c, double d);

    // As scale_selected_faces with addition of the offsets.
    static void translate_selected_faces(MSH& mesh, std::int32_t mode, const std::vector<std::int32_t>& tags, double a,
                                         double b, double c, double d);

    // Moves the mesh (a view: its host's selected faces) so the middle of its bounds is 0 on each flagged axis.
    static void centre(MSH& mesh, bool x, bool y, bool z);

    // Scales uniformly about the origin so that the extent along x (y, z) equals size;
    // nothing happens along a zero, non-finite or missing extent.
    static void fit_size_x(MSH& mesh, double size);
    static void fit_size_y(MSH& mesh, double size);
    static void fit_size_z(MSH& mesh, double size);

    // Every vertex gets (r, g, b, a); a mesh without coordinates is unchanged.
    static void set_colour(MSH& mesh, double r, double g, double b, double a);

    // The vertices of the faces whose K tag is listed get (r, g, b, a); missing colours
    // are first filled with (0.75, 0.75, 0.75, 1).
    static void colour_selected_faces(MSH& mesh, const std::vector<std::int32_t>& tags, double r, double g, double b,
                                      double a);

    // ---- outlines (shp.cpp) ----

    // A closed plane outline as a flat count-prefixed mesh: axes 'x','y' -> (x, y, 0)
    // facing +Z; 'x','z' -> (x, 0, y) facing +Y. Empty mesh for open, empty or non-plane outlines.
    static MSH from_shape(const SHP& shape, std::int32_t topology, char axis_a, char axis_b);
    static MSH& orient_to_direction(MSH& mesh, double dx, double dy, double dz,
                                    double l);  // +y towards (dx, dy, dz); msh_orient.cpp

    // ---- measures (msh_measures.cpp) ----

    // Total area of the faces (triangles of the quad split or the polygon fans);
    // 0 for an empty mesh, a dimension other than 3 or an unknown topology.
    static double surface_area(const MSH& mesh);

    // |sum over triangles of area x signed plane distance| / 3; 0 where surface_area is.
    static double volume(const MSH& mesh);

    // ---- vertex selection (msh_selection.cpp) ----

    // The stand-alone mesh of the faces whose vertices all pass the threshold test
    // on the axes: direction < 0 keeps coordinates below the threshold, else above;
    // inclusive admits equality; a NaN coordinate never passes.
    static MSH select_by_threshold(const MSH& mesh, std::int32_t axis, std::int32_t inclusive, std::int32_t direction,
                                   double value);
    static MSH select_by_threshold_2(const MSH& mesh, std::int32_t axis1, std::int32_t axis2, std::int32_t inclusive,
                                     std::int32_t direction, double value1, double value2);
    static MSH select_by_threshold_3(const MSH& mesh, std::int32_t axis1, std::int32_t axis2, std::int32_t axis3,
                                     std::int32_t inclusive, double value1, double value2, double value3,
                                     std::int32_t direction);

    // The selected vertices (renumbered in order) and the faces whose vertices are
    // all selected, with colours, normals and per-face lists O, G, K, F carried.
    static MSH subset_by_vertex_mask(const MSH& mesh, const std::vector<bool>& mask);

    // ---- deformers (msh_deform.cpp) ----
    // t runs from 0 at the lowest to 1 at the highest coordinate on the axis; only V
    // changes, and a mesh of dimension below 3 or without extent is left alone.

    static MSH& taper_uniform_z(MSH& mesh, double a, double b);
    static MSH& taper_uniform_y(MSH& mesh, double a, double b);
    static MSH& taper_uniform_x(MSH& mesh, double a, double b);
    static MSH& taper_z(MSH& mesh, double a, double b, double c, double d);
    static MSH& taper_y(MSH& mesh, double a, double b, double c, double d);
    static MSH& taper_x(MSH& mesh, double a, double b, double c, double d);
    static MSH& shear_z(MSH& mesh, double a, double b, double c, double d);
    static MSH& shear_y(MSH& mesh, double a, double b, double c, double d);
    static MSH& shear_x(MSH& mesh, double a, double b, double c, double d);
    static MSH& twist_z(MSH& mesh, double a, double b);  // turns, 1 = a full turn
    static MSH& twist_y(MSH& mesh, double a, double b);
    static MSH& twist_x(MSH& mesh, double a, double b);

    // ---- per-face tag rewrites (msh_tags.cpp) ----

    // F numbers each distinct (O, F) pair in first-occurrence order; O and G become zeros.
    static MSH& merge_operand_tags(MSH& mesh);

    // With O and F present, G becomes F; otherwise missing O become zeros and missing
    // G and F the face numbers.
    static MSH& group_faces_by_tag(MSH& mesh);

    // ---- pair contents and corners (msh_attributes.cpp) ----

    // Replaces the target polygon mesh's V, N, C, bounds, I, O, G, K and F and the
    // target triangle mesh's V, N, C, bounds, I and triangle_faces by copies of the
    // source's; a target that is its own source is left alone; every other member stays.
    static void copy_face_attributes(const MSH& source_polygons, const MSH& source_triangles, MSH& target_polygons,
                                     MSH& target_triangles);

    // Gives every face corner a vertex of its own: corner c becomes vertex c, with
    // the coordinates (and the normals and colours when they are per-vertex) of the
    // vertex it named. Returns a copy of the rewritten mesh.
    static MSH split_corners(MSH& mesh);
};

namespace GEOM {

// Every polygon of a count-prefixed list as a fan from its first corner.
std::vector<std::int32_t> fan_triangulate(const std::vector<std::int32_t>& indices);

// Every quad (a, b, c, d) as (a, b, c), (a, c, d).
std::vector<std::int32_t> split_quads(const std::vector<std::int32_t>& indices);

// Each face's entry of `per_face` once per triangle of its fan (aligned with fan_triangulate).
std::vector<std::int32_t> repeat_per_triangle(const std::vector<std::int32_t>& per_face,
                                              const std::vector<std::int32_t>& indices);

// Edges (a,b), (b,c), (c,a) of every triangle.
std::vector<std::int32_t> triangle_edges(const std::vector<std::int32_t>& indices);

// One edge per corner of every polygon of a count-prefixed list, closing edge included.
std::vector<std::int32_t> polygon_edges(const std::vector<std::int32_t>& indices);

// Each undirected edge once, at its first occurrence; edges with a negative end are dropped.
std::vector<std::int32_t> distinct_edges(const std::vector<std::int32_t>& edges);

// Edges whose undirected edge occurs exactly once; edges with a negative end are dropped.
std::vector<std::int32_t> boundary_edges(const std::vector<std::int32_t>& edges);

// distinct_edges and boundary_edges of one list, which is grouped by edge once for both.
struct DistinctAndBoundaryEdges {
    std::vector<std::int32_t> distinct;
    std::vector<std::int32_t> boundary;
};
DistinctAndBoundaryEdges distinct_and_boundary_edges(const std::vector<std::int32_t>& edges);

// Per-vertex unit normals (normals resized to |V|) from face normals at the first three
// corners; only for D = 3; faces with an index outside the vertices are skipped.
void compute_vertex_normals(const std::vector<double>& V, const std::vector<std::int32_t>& I, std::int32_t T,
                            std::vector<double>& normals, std::int32_t D = 3);

// As compute_vertex_normals, with each count-prefixed polygon's normal taken at its
// extreme corner (robust for non-convex polygons).
void compute_vertex_normals_robust(const std::vector<double>& V, const std::vector<std::int32_t>& I, std::int32_t T,
                                   std::vector<double>& normals, std::int32_t D = 3);

}  // namespace GEOM
