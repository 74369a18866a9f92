#pragma once
// Glyphs and text in the built-in block font: one character as a closed 2-D
// outline, a whole text set in cells one unit wide and 1.5 units apart
// line by line, and the text as a flat slab solid 0.25 thick.
//
// Implemented in text_2d.cpp (the glyph outlines in glyph_table_generated.cpp).

#include <cstdint>
#include <string>

#include "core/msh.h"
#include "core/shp.h"

namespace PRIM {

// The glyph of the low 8 bits of code, read as a signed character: one
// contour gives one closed outline (convex 0, edge groups 0..n-1), two or
// three give one outline with a part per contour. Tab, newline and space give
// the empty SHP silently; every other code without outline prints
// "SYMBOLIC-CHARACTER-GENERATOR UNIMPLEMENTED : '<byte>'" and gives the empty SHP.
SHP& make_character_2d(SHP& out, std::int32_t code);

// The text's glyphs merged into one outline, the first centred on (0, 0):
// every byte takes a column (a tab two), a newline starts the next line at
// column 0, lines run 1.5 apart towards -y. No glyph at all gives the empty SHP.
SHP& make_text_2d(SHP& out, const std::string& text);

// The text outline extruded from z = -0.125 to z = 0.125; the empty MSH for
// a text without glyphs.
MSH& make_text_3d(MSH& out, const std::string& text);

}  // namespace PRIM
