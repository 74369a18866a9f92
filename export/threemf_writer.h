// The model document of a 3MF file as plain XML: one object with its vertices
// and triangles, optionally coloured through one colour group.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "export/write_result.h"

namespace EXPORT {

// The "#RRGGBBAA" digits of one colour: each channel times 255, truncated,
// clamped to 0..255 (NaN gives 0), as two upper-case hex digits.
std::string threemf_colour_text(double r, double g, double b, double a);

// Writes the model document; with a colour table (four values per distinct
// colour, one colour number per vertex) a colour group of the materials
// extension and per-triangle colour attributes: p1 only when every triangle
// has one colour, else p1 p2 p3 on every triangle. Returns whether the file
// was written; a file that cannot be opened gives the system's error text and
// prints nothing; inconsistent arrays print an error line and write no file.
WriteResult write_3mf_model(const std::string& path, const std::vector<double>& positions,
                            const std::vector<std::int32_t>& triangles, const std::vector<double>& distinct_colours,
                            const std::vector<std::int32_t>& colour_numbers);

}  // namespace EXPORT
