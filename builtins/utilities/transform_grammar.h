// The transform grammar: the in-place post-fix operations on meshes, outlines
// and arrays of them (translate, scale, rotate, invert, centre, zero, resize,
// matrix and quaternion rotation, colour, alpha, identifier tags), and the
// placement and colour operations they are built from.
//
// Files: transform_grammar.cpp (dispatch and argument rules),
// transform_geometry.cpp (geometric operations and group forms),
// transform_colour.cpp (colour, alpha and ID words),
// placement.cpp (bounds alignment, quaternion and 2-D rotation, outline flip),
// colour_setting.cpp (HSB conversion, hue, alpha and outline colours).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/dts.h"
#include "core/entity.h"
#include "core/msh.h"
#include "core/shp.h"

namespace TFORM {

// Applies the transform word to the target in place and returns the target
// itself (never null when the target is not). A refused call prints its
// diagnostics and "FAILED TO APPLY TRANSFORM-GRAMMAR OPERATION <name> ->
// RETURNING TARGET ENTITY" and leaves the target unchanged. Arguments may be null.
Entity* apply_transform_grammar(DTS* frame, Entity* target, const std::string& word,
                                const std::vector<Entity*>& arguments);

// Rotates every (x, y, z) of the mesh by the quaternion (w, x, y, z), scalar
// first, normalised (a zero quaternion sends every vertex to the origin).
// Meshes of dimension above 3 turn the first three components of each vertex;
// dimension below 3 is left unchanged.
MSH& quaternion_rotate(MSH& mesh, double w, double x, double y, double z);

// Analytic colourisation of a mesh by a measure word and colour mode (0 A,
// 1 HSB, 2 RGB): MISC::apply_analytic_colourisation (analytic_colour.h).
using AnalyticColouriser = MSH& (*)(MSH& mesh, const std::string& word, std::int32_t colour_mode);
extern AnalyticColouriser analytic_colouriser;

}  // namespace TFORM

// Placement and colour operations on meshes (the MSH record is closed in core,
// so these live beside it under their own namespace).
namespace MSH_TFORM {

// Moves the mesh so that the minimum (maximum) of its bounds is 0 on each
// flagged axis. A fragment view measures the host vertices of the faces it
// selects and moves those; nothing moves when there is nothing to measure.
MSH& move_min_to_origin(MSH& mesh, bool x, bool y, bool z);
MSH& move_max_to_origin(MSH& mesh, bool x, bool y, bool z);

// Uniform colour from a hue (saturation and brightness 1), or from hue,
// saturation and brightness; alpha 1; a view colours its host's selected faces.
MSH& set_colour_hue(MSH& mesh, double hue);
MSH& set_colour_hsb(MSH& mesh, double hue, double saturation, double brightness);

// Alpha of every vertex; an incomplete colour list is first reset to grey.
MSH& set_alpha(MSH& mesh, double alpha);

// Alpha of the vertices of the faces whose K tag is listed; needs one K tag
// per face and topology 0 or at least 2; missing colours become the default.
MSH& set_alpha_selected_faces(MSH& mesh, const std::vector<std::int32_t>& tags, double alpha);

// Reverses the corner order of the faces whose K tag is listed (and of their
// cached triangles); needs one K tag per face. Returns false when nothing qualifies.
bool flip_selected_faces(MSH& mesh, const std::vector<std::int32_t>& tags);

// Bounds (5 x D values of the host's D) over the host vertices of the faces
// the view selects; false when the view selects no vertex.
bool selected_bounds(const MSH& view, OBJ& out, std::int32_t& D);

}  // namespace MSH_TFORM

namespace SHP_TFORM {

// Turns a plane outline (D = 2) by the angle in degrees counter-clockwise
// about (px, py); other outlines are unchanged.
SHP& rotate_about_point(SHP& shape, double angle, double px, double py);

// Reverses the point order of a single-contour outline, keeping each edge
// group with its edge, and negates the winding sign. A multi-contour outline
// prints "TODO : SHP.FLIP ..." and is unchanged.
SHP& FLIP(SHP& shape);

// Every point gets (r, g, b, a); the colour list becomes 4 values per point.
SHP& fill_colour(SHP& shape, double r, double g, double b, double a);

// Alpha of every point; an incomplete colour list is first reset to grey.
SHP& set_alpha(SHP& shape, double alpha);

}  // namespace SHP_TFORM

// Result of the last MISC::hsb_to_rgb; read right after the call.
extern double hsb_red;
extern double hsb_green;
extern double hsb_blue;

namespace MISC {
// Converts hue (a fraction of a turn), saturation and brightness to red, green
// and blue clamped to 0..1, stored in hsb_red, hsb_green and hsb_blue.
void hsb_to_rgb(double hue, double saturation, double brightness);
}  // namespace MISC
