// Post directives: the "#RTJ", "#MMV", "#SSV", "#NXYZ", colour, "#OQ",
// "#OSDS", "#QSDS" and "#TSDS" statements that repair, split and subdivide
// the finished pair of a script, in script order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/msh.h"

namespace DRIVER {

// Runs every post directive on the pair (polygon mesh, triangle mesh) in
// place. A directive is taken by the first word its upper-cased text starts
// with: #RTJ, #MMV, #SSV, #NXYZ, #RGB/#RGBA/#HSB/#HSBA (no change, not
// timed), #OSDS, #QSDS, #TSDS, #OQ; others are passed over. With profiling
// on, each timed row appends "<ns>|<directive>" to the profile log. Failures
// print "OQ-FAILURE!", "OSDS-FAILURE!", "QSDS-FAILURE!" or "TSDS-FAILURE!"
// and leave the pair as it was.
void apply_post_directives(const std::vector<std::string>& directives, MSH& polygons, MSH& triangles);

// Subdivision count of "#OSDS", "#QSDS" and "#TSDS": the digits and '+' from
// the sixth character on, read as a decimal number from their start (0 when
// they begin no number). False when the number does not fit 32 bits.
bool read_subdivision_count(const std::string& directive, std::int32_t& count);

// True when the mesh's faces all have their own corner vertices: vertex count
// + face count + 1 = |I| for count-prefixed faces, vertex count = |I| for
// triangles and quads.
bool is_split_corner_form(const MSH& mesh);

// Faces after `steps` quad subdivisions of `faces` faces (each step makes
// four of one quad; a first step of triangles makes three quads of each).
// False when they, or their corner list, would exceed the generators' size
// budget.
bool subdivision_within_budget(std::int64_t faces, std::int64_t steps, bool from_triangles);

}  // namespace DRIVER
