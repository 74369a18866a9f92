// Analytic colouring: per-vertex colours computed from a measure of the mesh
// itself (depth, elevation, valence, normals, verticality, curvature,
// planarity, triangle quality, edge length, area, vertex order) or from one of
// its per-face lists (operand, identifier, group, type).
//
// Colour modes: 0 grey ramp (the A word), 1 hue ramp from red to violet (HSB,
// HSBA), 2 RGB colours (RGB, RGBA): normal-map colours for NORMAL, palette
// colours for the per-face lists and the blue-to-white ramp for the other
// measures. Every measure leaves a mesh unchanged that it cannot measure (no
// vertices, too small a dimension, an unsupported face encoding).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/msh.h"

namespace MISC {

// Selects the measure by the letters of `word` (other characters dropped,
// case ignored) and applies it. An unknown word prints
// "UN-SUPPORTED ANALYTIC-COLOURISATION-FUNCTION : '<word>'" and changes nothing.
MSH& apply_analytic_colourisation(MSH& mesh, const std::string& word, std::int32_t colour_mode);

// Coordinate measures: z (needs D >= 3) and y (needs D >= 2).
MSH& colourise_depth(MSH& mesh, std::int32_t colour_mode);
MSH& colourise_elevation(MSH& mesh, std::int32_t colour_mode);
// Number of face corners at each vertex.
MSH& colourise_valence(MSH& mesh, std::int32_t colour_mode);
// Vertex normals, and 1 - |ny| (steep walls 1, level faces 0).
MSH& colourise_normal(MSH& mesh, std::int32_t colour_mode, bool recompute_normals);
MSH& colourise_verticality(MSH& mesh, std::int32_t colour_mode, bool recompute_normals);
// Mean distance between a vertex normal and the normals of its triangles;
// inverted it shows planarity.
MSH& colourise_curvature(MSH& mesh, std::int32_t colour_mode, bool recompute_normals, bool invert);
// Mean shortest-over-longest edge ratio of the triangles at each vertex
// (1 for an equilateral triangle, 0 for a degenerate one).
MSH& colourise_quality(MSH& mesh, std::int32_t colour_mode);
// Summed lengths of the face edges at each vertex.
MSH& colourise_length(MSH& mesh, std::int32_t colour_mode);
// Summed areas of the triangles at each vertex.
MSH& colourise_area(MSH& mesh, std::int32_t colour_mode);
// Position of each vertex in the vertex list.
MSH& colourise_order(MSH& mesh, std::int32_t colour_mode);
// One colour per distinct value of a per-face list, by rank, averaged over the
// faces at each vertex.
MSH& colourise_by_face_attribute(MSH& mesh, std::int32_t colour_mode, const std::vector<std::int32_t>& per_face);

// Maps one value per vertex onto the mode's ramp (min to max, reversed when
// inverted); equal values give the uniform grey (0.25, 0.25, 0.25, 1).
MSH& colourise_by_vertex_values(MSH& mesh, std::int32_t colour_mode, const std::vector<double>& values, bool invert);

}  // namespace MISC

namespace GEOM {

// Edges (a,b), (b,c), (c,d), (d,a) of every quad.
std::vector<std::int32_t> quad_edges(const std::vector<std::int32_t>& indices);

}  // namespace GEOM
