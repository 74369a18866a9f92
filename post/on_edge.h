// Group welding and on-edge vertices: the pieces that the planar-set
// optimisation shares when it welds a group mesh and when it splits polygon
// edges at the vertices lying on them.
#pragma once

#include <array>
#include <cstdint>

#include "core/msh.h"

// One vertex found on one edge; lists of these are local to the edge being split.
struct OnEdgeVertex {
    std::int32_t vertex = 0;   // index of the vertex in the mesh's vertex list
    long double distance = 0;  // distance of the vertex from the edge's first endpoint
};

namespace POST {

// Merges coincident used vertices of a 3-D mesh through the weld grid (the lowest
// index survives), drops vertices that no face uses and renumbers the index list
// and the cached triangle list; colours and normals follow their vertices. The mesh
// is rewritten in place; false (and the mesh left as it is) when it has no
// coordinates. The weld grid is left built (the optimise step clears it).
bool weld_group_vertices_in_place(MSH& mesh);

// weld_group_vertices_in_place, and a copy of the welded mesh (same serial) as
// the result; a mesh without coordinates gives a new empty mesh.
MSH weld_group_vertices(MSH& mesh);

// True when V lies strictly between the edge ends A and B: computed in extended
// precision, |V-A|^2 < |B-A|^2, |B-V|^2 < |B-A|^2 and |B-A| / (|V-A| + |B-V|)
// at least 1 - 1e-11.
bool vertex_on_edge(const std::array<double, 3>& A, const std::array<double, 3>& B, const std::array<double, 3>& V);

// Distance at or below which a corner counts as lying on the line through two
// others (the engine's plane tolerance, times CSG::tolerance_scale).
inline constexpr double FLAT_HEIGHT_LIMIT = 1e-11;

// Distances from an edge's line beyond which a vertex that passes
// vertex_on_edge is not split into the edge (times CSG::tolerance_scale).
// The relative on-edge test passes points up to about 2e-6 of a long edge's
// length off it, such as the corner across a sliver a few nanometres thick,
// whose insertion folds the sliver shut or covers the sliver's hole. The
// T-junction resolution of the written mesh joins the seams the booleans
// weld, within a hundred plane tolerances; the pieces of one planar set
// were cut along common lines, so their merge takes corners within ten.
inline constexpr double T_JUNCTION_REACH = 100 * FLAT_HEIGHT_LIMIT;
inline constexpr double PLANAR_SET_EDGE_REACH = 10 * FLAT_HEIGHT_LIMIT;

// vertex_on_edge, and V within `reach` (scaled) of the edge's line: a vertex
// that may be split into the edge where faces meet at T-junctions.
bool vertex_splits_edge(const std::array<double, 3>& A, const std::array<double, 3>& B, const std::array<double, 3>& V,
                        double reach);

// Whether V splits the edge from A to B where the written mesh's T-junctions
// are resolved: vertex_splits_edge within T_JUNCTION_REACH, or V within the
// flat limit (scaled) of the edge's line with its foot between the ends,
// farther from each than that limit. The relative test of vertex_on_edge
// asks far less than the flat limit of a corner near an end (about 3e-11 of
// one a nanometre along an edge 0.04 long); far from the origin a seam's
// corner lies so beside the edge it splits, and left out, it leaves the
// written mesh open by a needle-thin hole.
bool vertex_splits_t_junction(const std::array<double, 3>& A, const std::array<double, 3>& B,
                              const std::array<double, 3>& V);

// Distance of the corner opposite the longest side of the triangle P, Q, R
// from that side's line; 0 when all three points coincide.
double height_over_longest_side(const std::array<double, 3>& P, const std::array<double, 3>& Q,
                                const std::array<double, 3>& R);

// True when the three points lie within FLAT_HEIGHT_LIMIT (scaled) of one line.
bool flat_triangle(const std::array<double, 3>& P, const std::array<double, 3>& Q, const std::array<double, 3>& R);

// Distance of P from the line through A and B, in extended precision (not a
// number when A and B coincide).
long double distance_from_line(const std::array<double, 3>& A, const std::array<double, 3>& B,
                               const std::array<double, 3>& P);

// The on-edge test accepts points a relative distance off an edge, so near the
// sharp corner of a needle a vertex lying on one edge also passes it for a
// neighbouring edge; inserted into both, it folds the outline back on itself.
// Of the edges a vertex was found on, at `distance` from an edge's line and
// `nearest` from the nearest one, it belongs to those within the plane
// tolerance (scaled), or to the nearest when none is.
bool belongs_to_edge(long double distance, long double nearest);

// Ordering of a stable sort of on-edge vertices: a.distance < b.distance (false
// when either is not a number).
bool less_long_double(const OnEdgeVertex& a, const OnEdgeVertex& b);

}  // namespace POST
