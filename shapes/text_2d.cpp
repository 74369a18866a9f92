// Glyph outlines from the font table, text layout in character cells and the
// extruded text solid.

#include "shapes/text_2d.h"

#include <array>
#include <utility>
#include <vector>

#include "shapes/extrusions.h"
#include "shapes/glyph_table.h"
#include "shapes/shape_texts.h"
#include "shapes/shapes_2d.h"
#include "core/util.h"

namespace PRIM {
namespace FONT {

// The index is built on the first call and reused afterwards. It keeps only a start and a length
// per code, so the contours of one character must stand next to each other in the glyph table: a
// first of 5 and a count of 3 give contours 5, 6 and 7.
std::span<const GlyphContour> contours_of(std::int32_t code) {
    // Per code below 128: the first contour and the number of contours.
    struct Entry {
        std::size_t first = 0;
        std::size_t count = 0;
    };
    static const std::array<Entry, 128> index = [] {
        std::array<Entry, 128> entries{};
        const std::span<const GlyphContour> all = glyph_contours();
        for (std::size_t k = 0; k < all.size(); ++k) {
            const std::int32_t c = all[k].code;
            if (c < 0 || c >= 128) continue;
            Entry& e = entries[static_cast<std::size_t>(c)];
            // A count of zero marks a code not met before, so first stays at the earliest contour.
            if (e.count == 0) e.first = k;
            ++e.count;
        }
        return entries;
    }();
    if (code < 0 || code >= 128) return {};
    const Entry& e = index[static_cast<std::size_t>(code)];
    // A code without contours still has first 0 and count 0, which gives an empty span.
    return glyph_contours().subspan(e.first, e.count);
}

}  // namespace FONT

namespace {

constexpr char tab = '\t';
constexpr char newline = '\n';
constexpr char space = ' ';
constexpr double line_spacing = -1.5;
constexpr double slab_bottom = -0.125;
constexpr double slab_top = 0.125;

std::vector<double> contour_points(const FONT::GlyphContour& contour) {
    // The contour counts in points while the table holds single coordinates, hence the doubling:
    // first 10 with 4 points reads the values 20 to 27.
    const std::span<const double> values = FONT::glyph_point_values().subspan(
        2 * static_cast<std::size_t>(contour.first), 2 * static_cast<std::size_t>(contour.points));
    return {values.begin(), values.end()};
}

}  // namespace

SHP& make_character_2d(SHP& out, std::int32_t code) {
    // Only the low byte counts, read as a signed character (codes 128 to 255
    // are negative and have no outline).
    const auto byte = static_cast<unsigned char>(static_cast<std::uint32_t>(code) & 0xFFu);
    // Code 321 is reduced to 65 and draws 'A'; code 200 becomes -56, which contours_of answers
    // with an empty span.
    const auto character = static_cast<signed char>(byte);
    out = SHP{};
    // Tested before the lookup so that blanks don't print the notice below.
    if (character == tab || character == newline || character == space) return out;
    const std::span<const FONT::GlyphContour> contours = FONT::contours_of(character);
    if (contours.empty()) {
        UTIL::print_line(
            UTIL::concat(SHAPE_TEXT::unimplemented_character, std::string(1, static_cast<char>(byte)), "'"));
        return out;
    }
    if (contours.size() == 1) return make_polygon_2d(out, contour_points(contours[0]), 0);
    std::vector<SHP> parts(contours.size());
    for (std::size_t k = 0; k < contours.size(); ++k) make_polygon_2d(parts[k], contour_points(contours[k]), 0);
    out = SHP::merge_list(parts.data(), parts.size());
    return out;
}

// Works in two passes. For "a", tab, "b", newline, "c" the cells are (0,0), (1,0), (3,0), (4,0)
// and (0,1), so "b" is moved 3 to the right and "c" down by 1.5.
SHP& make_text_2d(SHP& out, const std::string& text) {
    // First pass: the cell (column, line) of every byte, drawn or not.
    std::vector<std::pair<std::int64_t, std::int64_t>> cells;
    cells.reserve(text.size());
    std::int64_t column = 0;
    std::int64_t line = 0;
    for (const char c : text) {
        // The cell is stored before the position advances, and blanks get one too, so that cells
        // and text share the same index in the second pass.
        cells.emplace_back(column, line);
        if (c == tab) {
            column += 2;
        } else if (c == newline) {
            ++line;
            column = 0;
        } else {
            ++column;
        }
    }
    // Second pass: every glyph moved into its cell, then one merge.
    std::vector<SHP> glyphs;
    glyphs.reserve(text.size());
    for (std::size_t k = 0; k < text.size(); ++k) {
        SHP glyph;
        make_character_2d(glyph, static_cast<unsigned char>(text[k]));
        // Blanks and bytes without an outline are left out of the merge but keep their column.
        // This test must come before the stride cast, since the empty SHP has dimension -1.
        if (glyph.D < 2 || glyph.V.empty()) continue;
        const double dx = static_cast<double>(cells[k].first);
        const double dy = static_cast<double>(cells[k].second) * line_spacing;
        const auto stride = static_cast<std::size_t>(glyph.D);
        for (std::size_t at = 0; at + 1 < glyph.V.size(); at += stride) {
            glyph.V[at] += dx;
            glyph.V[at + 1] += dy;
        }
        glyphs.push_back(std::move(glyph));
    }
    // Merged once at the end, when every glyph already stands at its final place.
    out = SHP::merge_vector(glyphs);
    return out;
}

// The outline isn't checked here; a text without glyphs reaches the extrusion as the empty SHP.
MSH& make_text_3d(MSH& out, const std::string& text) {
    SHP outline;
    make_text_2d(outline, text);
    return GC::ExtrusionZ(out, outline, slab_bottom, slab_top);
}

}  // namespace PRIM
