#pragma once
// The built-in block font as data: every covered character is one to three
// clockwise, axis-parallel contours on a 0.00625 grid, its origin the middle
// of the character cell. The table is generated from shapes/font/glyphs.txt
// (see shapes/font/generate_glyph_table.py).

#include <cstdint>
#include <span>

namespace PRIM::FONT {

// One contour of one glyph: its points are the pairs first .. first + points - 1
// of glyph_point_values().
struct GlyphContour {
    std::int32_t code;     // character code, 33 to 126
    std::int32_t contour;  // 1, 2 or 3, in drawing order
    std::int32_t first;    // index of the first point (pair)
    std::int32_t points;   // number of points
};

// x, y of every contour point, contours in table order.
std::span<const double> glyph_point_values();

// All contours, sorted by code and contour number.
std::span<const GlyphContour> glyph_contours();

// The contours of one code in drawing order; empty for a code without outline.
std::span<const GlyphContour> contours_of(std::int32_t code);

}  // namespace PRIM::FONT
