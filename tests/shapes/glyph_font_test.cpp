// The built-in font checked glyph by glyph against its design rules and its
// metrics table (shapes/font/metrics.txt): grid, contour shape and order,
// bounds, slits, complete ear clipping, and a clean solid when extruded.
// The compiled table is also compared with the font data file.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "primitives/mesh_checks.h"
#include "shapes/extrusions.h"
#include "shapes/geom_2d.h"
#include "shapes/glyph_table.h"
#include "shapes/text_2d.h"

namespace {

using Points = std::vector<double>;

// KETH_SOURCE_DIR has to be defined by the build as the root of the sources. The text files are
// opened from there at run time, so the tests need the source tree and not only the binary.
const std::string font_folder = std::string(KETH_SOURCE_DIR) + "/shapes/font/";
// The grid step has no exact binary form, so coordinates are compared either as rounded whole
// units or with a tolerance of 1e-12. In units, 0.01875 is 3, 0.15 is 24 and 0.375 is 60.
constexpr double grid = 0.00625;

// Closed interval along one axis. Both ends are NAN when a class name was not found, which makes
// every later comparison with it fail.
struct Range {
    double lo = 0;
    double hi = 0;
};

// Optional extra demands on a single contour of a glyph, from a "contour" line. The number counts
// from 1.
struct ContourRule {
    int number = 0;
    int points = -1;  // -1: free
    Range x, y;
};

// One "glyph" line of the metrics together with the "contour" lines that follow for the same code.
// It is the parameter of the GlyphRules tests.
struct GlyphRow {
    int code = 0;
    Range x, y;
    int contours = 0;
    bool has_slit = false;
    // Set only when has_slit is true; otherwise it stays 0..0 and is not looked at.
    Range slit;
    std::vector<ContourRule> contour_rules;
};

// "lo:hi" or the name of a class.
Range range_of(const std::string& word, const std::map<std::string, Range>& classes) {
    // A colon marks literal limits, so "-0.375:0.375" gives {-0.375, 0.375}. A word without one is
    // looked up as a class, and an unknown class gives NAN at both ends, so a misspelt name fails
    // in same_range() instead of passing as 0..0.
    const std::size_t colon = word.find(':');
    if (colon == std::string::npos) {
        const auto found = classes.find(word);
        return found == classes.end() ? Range{NAN, NAN} : found->second;
    }
    return {std::strtod(word.substr(0, colon).c_str(), nullptr), std::strtod(word.substr(colon + 1).c_str(), nullptr)};
}

// Reads the metrics in one pass, so order in the file matters: a width or height class must stand
// above the lines that use it, and a glyph above its contour lines. If the file cannot be opened
// the result is empty, which the comparison of codes in the GlyphTable suite reports.
std::vector<GlyphRow> metric_rows() {
    std::ifstream in(font_folder + "metrics.txt");
    std::map<std::string, Range> widths, heights;
    std::vector<GlyphRow> rows;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string kind;
        // Skips blank lines and comments. The row of the glyph '#' is not mistaken for a comment,
        // because its line starts with the word "glyph".
        if (!(words >> kind) || kind[0] == '#') continue;
        if (kind == "width" || kind == "height") {
            std::string name;
            Range r;
            words >> name >> r.lo >> r.hi;
            (kind == "width" ? widths : heights)[name] = r;
        } else if (kind == "glyph") {
            GlyphRow row;
            std::string character, w, h, slit;
            // The character column is read only to step over it; the numeric code identifies the
            // glyph.
            words >> row.code >> character >> w >> h >> row.contours >> slit;
            row.x = range_of(w, widths);
            row.y = range_of(h, heights);
            row.has_slit = slit != "-";
            // No classes are passed, so a slit has to be written as lo:hi. A class name here would
            // give NAN and fail the width check.
            if (row.has_slit) row.slit = range_of(slit, {});
            rows.push_back(row);
        } else if (kind == "contour") {
            int code = 0;
            ContourRule rule;
            std::string points, w, h;
            words >> code >> rule.number >> points >> w >> h;
            rule.points = points == "-" ? -1 : std::atoi(points.c_str());
            rule.x = range_of(w, widths);
            rule.y = range_of(h, heights);
            // Attaches the rule to the rows already read with this code. A contour line that comes
            // before its glyph line finds no row and has no effect.
            for (GlyphRow& row : rows) {
                if (row.code == code) row.contour_rules.push_back(rule);
            }
        }
    }
    return rows;
}

// The glyph's character as a test reads it.
std::string named(int code) {
    return "'" + std::string(1, static_cast<char>(code)) + "' (" + std::to_string(code) + ")";
}

// Copies one contour out of the flat x, y table. The contour counts in points and the table in
// numbers, hence the factor 2: first = 4 with points = 4 selects the values 8 to 15.
Points points_of(const PRIM::FONT::GlyphContour& contour) {
    const auto values = PRIM::FONT::glyph_point_values().subspan(2 * static_cast<std::size_t>(contour.first),
                                                                 2 * static_cast<std::size_t>(contour.points));
    return {values.begin(), values.end()};
}

// Shoelace sum, with the last point joined to the first by the modulo. Clockwise contours come out
// negative: the first part of '!', a square of side 0.3, gives -0.09.
double signed_area(const Points& p) {
    double s = 0;
    const std::size_t n = p.size() / 2;
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t j = (i + 1) % n;
        s += p[2 * i] * p[2 * j + 1] - p[2 * j] * p[2 * i + 1];
    }
    return 0.5 * s;
}

// Grid units of a coordinate (every rule below works on them exactly).
long long units(double v) { return std::llround(v / grid); }

// Whole units make the comparisons in touch() and has_slit() exact. The ends keep the direction of
// the contour, so x0 may be larger than x1, and users have to take the minimum and maximum.
struct Segment {
    long long x0, y0, x1, y1;  // axis-parallel, in grid units
};

// Edge i runs from point i to the next one, and the last edge closes the contour. Rounding to
// units hides any distance from the grid, which is why contour_shape_problem() tests the raw
// coordinates before it calls this.
std::vector<Segment> edges_of(const Points& p) {
    std::vector<Segment> edges;
    const std::size_t n = p.size() / 2;
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t j = (i + 1) % n;
        edges.push_back({units(p[2 * i]), units(p[2 * i + 1]), units(p[2 * j]), units(p[2 * j + 1])});
    }
    return edges;
}

// Closed axis-parallel segments share at least one point.
bool touch(const Segment& a, const Segment& b) {
    // An axis-parallel segment fills its own bounding box, so overlap of the boxes in x and in y
    // decides the question. For slanted segments this would report contacts that do not exist.
    // Because of the <= a shared end point counts as touching.
    const auto lo = [](long long u, long long v) { return std::min(u, v); };
    const auto hi = [](long long u, long long v) { return std::max(u, v); };
    return lo(a.x0, a.x1) <= hi(b.x0, b.x1) && lo(b.x0, b.x1) <= hi(a.x0, a.x1) && lo(a.y0, a.y1) <= hi(b.y0, b.y1) &&
           lo(b.y0, b.y1) <= hi(a.y0, a.y1);
}

bool inside(const Points& p, double x, double y) {
    bool in = false;
    const std::size_t n = p.size() / 2;
    // Even-odd rule: counts the edges crossed by a ray towards larger x, with j trailing i by one
    // point.
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        const double xi = p[2 * i], yi = p[2 * i + 1], xj = p[2 * j], yj = p[2 * j + 1];
        // The half-open test on y counts a vertex on the ray once and skips horizontal edges,
        // which also keeps yj - yi from being zero in the division. The answer for a point exactly
        // on an edge is not dependable, so callers pass points off the outline.
        if ((yi > y) != (yj > y) && x < xi + (y - yi) * (xj - xi) / (yj - yi)) in = !in;
    }
    return in;
}

// Problems of one contour as a simple, clockwise, axis-parallel polygon on the grid.
std::string contour_shape_problem(const Points& p) {
    // Returns the first problem found, or an empty string when there is none. The order of the
    // checks matters: the grid test comes before the rounding to units, and the edges must be
    // known to be axis-parallel before touch() is meaningful.
    const std::size_t n = p.size() / 2;
    if (p.size() % 2 != 0 || n < 4) return "fewer than four points";
    for (double v : p) {
        if (std::fabs(static_cast<double>(units(v)) * grid - v) > 1e-12)
            return "coordinate off the grid: " + std::to_string(v);
    }
    const std::vector<Segment> edges = edges_of(p);
    for (std::size_t i = 0; i < n; ++i) {
        const Segment& e = edges[i];
        const bool horizontal = e.y0 == e.y1 && e.x0 != e.x1;
        const bool vertical = e.x0 == e.x1 && e.y0 != e.y1;
        if (!horizontal && !vertical) return "edge " + std::to_string(i) + " is not axis-parallel or has no length";
        const Segment& next = edges[(i + 1) % n];
        // Horizontal and vertical edges must alternate. This rejects a needless point in the
        // middle of a straight run as well as an edge that doubles back on the previous one.
        if (horizontal == (next.y0 == next.y1)) return "edges " + std::to_string(i) + " and the next run the same way";
    }
    for (std::size_t i = 0; i < n; ++i) {
        // Neighbouring edges share a point by construction, so comparison starts two edges on.
        // With four points only the pairs 0, 2 and 1, 3 are compared; 0 and 3 meet at the first
        // point and are skipped below.
        for (std::size_t j = i + 2; j < n; ++j) {
            if (i == 0 && j == n - 1) continue;  // neighbours through the first point
            if (touch(edges[i], edges[j])) return "edges " + std::to_string(i) + " and " + std::to_string(j) + " touch";
        }
    }
    if (!(signed_area(p) < 0)) return "not clockwise";
    return "";
}

// The ear clipper cuts the contour into n - 2 triangles that tile it, so the
// t-junction fix-up never runs.
std::string ear_clipping_problem(const Points& p) {
    const std::size_t n = p.size() / 2;
    const std::vector<std::int32_t> t = GEOM::internal_2D::tesselate_by_ear_clipping(p);
    // Each triangle takes three indices into the points. The 16 points of 'A' need 14 triangles,
    // so 42 indices.
    if (t.size() != 3 * (n - 2)) return "ear clipping gives " + std::to_string(t.size() / 3) + " triangles";
    double total = 0;
    for (std::size_t k = 0; k < t.size(); k += 3) {
        const Points tri = {p[2 * t[k]],         p[2 * t[k] + 1], p[2 * t[k + 1]],
                            p[2 * t[k + 1] + 1], p[2 * t[k + 2]], p[2 * t[k + 2] + 1]};
        // Absolute areas keep triangles of opposite direction from cancelling. An overlap or a
        // piece outside the contour therefore makes the sum too large, and a gap makes it too
        // small.
        total += std::fabs(signed_area(tri));
    }
    if (std::fabs(total - std::fabs(signed_area(p))) > 1e-12) return "the triangles do not tile the contour";
    return "";
}

// Axis 0 starts at the first x and axis 1 at the first y, both stepping by 2. Without any points
// the result is the inverted range from INFINITY to -INFINITY, which matches no range in
// same_range().
Range span_of(const std::vector<Points>& contours, std::size_t axis) {
    Range r{INFINITY, -INFINITY};
    for (const Points& p : contours) {
        for (std::size_t k = axis; k < p.size(); k += 2) {
            r.lo = std::min(r.lo, p[k]);
            r.hi = std::max(r.hi, p[k]);
        }
    }
    return r;
}

// A NAN limit makes the comparison false, so a missing class can never count as a match.
bool same_range(Range a, Range b) { return std::fabs(a.lo - b.lo) < 1e-12 && std::fabs(a.hi - b.hi) < 1e-12; }

std::string text_of(Range r) { return std::to_string(r.lo) + ".." + std::to_string(r.hi); }

// A slit: vertical edges on both of its sides, with open space between them.
bool has_slit(const Points& p, Range slit) {
    const std::vector<Segment> edges = edges_of(p);
    // Works in units so that the sides can be compared for equality. For the outline of 'O' and a
    // slit of -0.01875 to 0.01875 these are -3 and 3.
    const long long left = units(slit.lo), right = units(slit.hi);
    for (const Segment& a : edges) {
        if (a.x0 != a.x1 || a.x0 != left) continue;
        for (const Segment& b : edges) {
            if (b.x0 != b.x1 || b.x0 != right) continue;
            // The heights that both edges cover. For 'O' both run from -0.5 to -0.35, giving lo =
            // -80 and hi = -56; edges that only meet at one height, or not at all, are passed
            // over.
            const long long lo = std::max(std::min(a.y0, a.y1), std::min(b.y0, b.y1));
            const long long hi = std::min(std::max(a.y0, a.y1), std::max(b.y0, b.y1));
            if (lo >= hi) continue;
            const double mx = 0.5 * (slit.lo + slit.hi);
            const double my = 0.5 * static_cast<double>(lo + hi) * grid;
            // Two such edges could also be the sides of a stroke, so the point midway must lie
            // outside the contour. For 'O' that point is (0, -0.425), with two edges to its right,
            // hence outside.
            if (!inside(p, mx, my)) return true;
        }
    }
    return false;
}

// GoogleTest finds this by argument-dependent lookup when it prints a test parameter, so it has to
// stay in the same namespace as GlyphRow.
void PrintTo(const GlyphRow& row, std::ostream* os) { *os << named(row.code); }

class GlyphRules : public testing::TestWithParam<GlyphRow> {};

TEST_P(GlyphRules, FollowsTheDesignRulesAndItsMetrics) {
    const GlyphRow& row = GetParam();
    const std::string glyph = named(row.code);
    const auto contours = PRIM::FONT::contours_of(row.code);
    // Stops here on a mismatch, since the checks below pick outlines by position.
    ASSERT_EQ(static_cast<int>(contours.size()), row.contours) << glyph << ": contour count";

    std::vector<Points> outlines;
    for (const auto& contour : contours) outlines.push_back(points_of(contour));
    for (std::size_t k = 0; k < outlines.size(); ++k) {
        const std::string which = glyph + " contour " + std::to_string(k + 1);
        EXPECT_EQ(contour_shape_problem(outlines[k]), "") << which;
        EXPECT_EQ(ear_clipping_problem(outlines[k]), "") << which << " (table order)";
        // Turns the point order round while keeping x before y, so the ear clipper is tried on the
        // counter-clockwise outline too. The loop tests before it decrements because the index is
        // unsigned.
        Points reversed;
        for (std::size_t i = outlines[k].size() / 2; i-- > 0;) {
            reversed.push_back(outlines[k][2 * i]);
            reversed.push_back(outlines[k][2 * i + 1]);
        }
        EXPECT_EQ(ear_clipping_problem(reversed), "") << which << " (reversed)";
        if (row.code != '#') {
            EXPECT_LT(outlines[k].size() / 2, 36u) << which << ": # is the longest contour";
        }
    }
    // Parts that do not touch: no shared point, neither inside the other.
    for (std::size_t a = 0; a < outlines.size(); ++a) {
        for (std::size_t b = a + 1; b < outlines.size(); ++b) {
            // Once no edges touch, a contour lies either wholly inside or wholly outside the
            // other, so testing one point settles it. Both directions are needed because either
            // contour could enclose the other.
            for (const Segment& ea : edges_of(outlines[a])) {
                for (const Segment& eb : edges_of(outlines[b])) {
                    EXPECT_FALSE(touch(ea, eb)) << glyph << ": contours " << a + 1 << " and " << b + 1 << " touch";
                }
            }
            EXPECT_FALSE(inside(outlines[b], outlines[a][0], outlines[a][1])) << glyph;
            EXPECT_FALSE(inside(outlines[a], outlines[b][0], outlines[b][1])) << glyph;
        }
    }

    const Range x = span_of(outlines, 0), y = span_of(outlines, 1);
    EXPECT_TRUE(same_range(x, row.x)) << glyph << ": x " << text_of(x) << ", metrics " << text_of(row.x);
    EXPECT_TRUE(same_range(y, row.y)) << glyph << ": y " << text_of(y) << ", metrics " << text_of(row.y);
    EXPECT_LE(x.hi - x.lo, 0.75 + 1e-12) << glyph;
    if (row.has_slit) {
        // The fixed slit width is 6 grid units. The slit itself is looked for in the first contour
        // only.
        EXPECT_NEAR(row.slit.hi - row.slit.lo, 0.0375, 1e-12) << glyph;
        EXPECT_TRUE(has_slit(outlines[0], row.slit)) << glyph << ": no slit at x " << text_of(row.slit);
    }
    for (const ContourRule& rule : row.contour_rules) {
        // Guards the index below, which shifts the rule's number from counting from 1 to counting
        // from 0.
        ASSERT_LE(static_cast<std::size_t>(rule.number), outlines.size()) << glyph;
        const Points& p = outlines[static_cast<std::size_t>(rule.number - 1)];
        const std::string which = glyph + " contour " + std::to_string(rule.number);
        if (rule.points >= 0) {
            EXPECT_EQ(static_cast<int>(p.size() / 2), rule.points) << which;
        }
        EXPECT_TRUE(same_range(span_of({p}, 0), rule.x)) << which << ": x " << text_of(span_of({p}, 0));
        EXPECT_TRUE(same_range(span_of({p}, 1), rule.y)) << which << ": y " << text_of(span_of({p}, 1));
    }

    // The extruded glyph: a closed, outward solid 0.25 thick over the outline.
    SHP outline;
    PRIM::make_character_2d(outline, row.code);
    MSH solid;
    GC::ExtrusionZ(solid, outline, -0.125, 0.125);
    double area = 0;
    // The contours are clockwise and have negative areas, hence the absolute value. They do not
    // overlap, so the areas simply add up: '!' has 0.09 + 0.0825 = 0.1725 and must give a volume
    // of 0.043125.
    for (const Points& p : outlines) area += std::fabs(signed_area(p));
    EXPECT_EQ(MESH_CHECKS::closed_manifold_problem(solid), "") << glyph;
    // The signed volume also checks the direction of the faces: a solid turned inside out would
    // have the right size with a minus sign.
    EXPECT_NEAR(MESH_CHECKS::signed_volume(solid), 0.25 * area, 1e-12) << glyph;
    const auto sx = MESH_CHECKS::span(solid, 0), sy = MESH_CHECKS::span(solid, 1), sz = MESH_CHECKS::span(solid, 2);
    EXPECT_TRUE(same_range({sx.first, sx.second}, row.x)) << glyph;
    EXPECT_TRUE(same_range({sy.first, sy.second}, row.y)) << glyph;
    EXPECT_TRUE(same_range({sz.first, sz.second}, {-0.125, 0.125})) << glyph;
}

INSTANTIATE_TEST_SUITE_P(Font, GlyphRules, testing::ValuesIn(metric_rows()),
                         [](const testing::TestParamInfo<GlyphRow>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names and needs them unique, so the code is used instead of the
                             // character: 'A' becomes code_65.
                             return "code_" + std::to_string(info.param.code);
                         });

TEST(GlyphTable, CoversTheNinetyOnePrintableCodesOfTheMetrics) {
    std::vector<int> expected;
    for (int code = 33; code <= 126; ++code) {
        if (code != '$' && code != '&' && code != '^') expected.push_back(code);
    }
    std::vector<int> in_metrics;
    for (const GlyphRow& row : metric_rows()) in_metrics.push_back(row.code);
    // Compares order as well as content, so the metrics must list each code once and in ascending
    // order.
    EXPECT_EQ(in_metrics, expected);
    std::vector<int> in_table;
    for (const auto& contour : PRIM::FONT::glyph_contours()) {
        // Collapses a run of contours with the same code into one entry. A glyph whose contours
        // were not next to each other in the table would appear twice and fail the comparison.
        if (in_table.empty() || in_table.back() != contour.code) in_table.push_back(contour.code);
    }
    EXPECT_EQ(in_table, expected);
    // Exactly nine glyphs are drawn in several contours.
    std::string several;
    for (int code : expected) {
        if (PRIM::FONT::contours_of(code).size() > 1) several += static_cast<char>(code);
    }
    EXPECT_EQ(several, "!\"%:;=?ij");
    // Codes without contours: the three left out above, control codes, the space and values
    // outside the printable range. 321 is 65 + 256, so a lookup that kept only the low byte would
    // wrongly find 'A'.
    for (int code : {0, 9, 10, 32, 36, 38, 94, 127, 128, -1, 321}) {
        EXPECT_TRUE(PRIM::FONT::contours_of(code).empty()) << code;
    }
}

// The compiled table is the data file, value for value (a forgotten
// regeneration shows here).
TEST(GlyphTable, MatchesTheFontDataFile) {
    std::ifstream in(font_folder + "glyphs.txt");
    ASSERT_TRUE(in.good());
    const auto contours = PRIM::FONT::glyph_contours();
    std::size_t k = 0;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string first;
        // Data lines start with a numeric code, so the glyph '#' starts with 35 and is not skipped
        // as a comment.
        if (!(words >> first) || first[0] == '#') continue;
        ASSERT_LT(k, contours.size());
        int number = 0;
        words >> number;
        EXPECT_EQ(contours[k].code, std::atoi(first.c_str()));
        EXPECT_EQ(contours[k].contour, number);
        Points values;
        std::string word;
        while (words >> word) values.push_back(std::strtod(word.c_str(), nullptr));
        // Compared without a tolerance: the same decimal text must give the same double on both
        // sides.
        EXPECT_EQ(points_of(contours[k]), values) << "line of code " << first << " contour " << number;
        ++k;
    }
    // The loop catches lines the table lacks; this catches contours in the table that the file
    // lacks.
    EXPECT_EQ(k, contours.size());
}

// The outlines that the font's design fixes, point for point.
TEST(GlyphTable, GivenOutlinesPointForPoint) {
    struct Given {
        int code;
        int contour;
        Points points;
    };
    // Points are x, y pairs in clockwise order, and the starting point counts too. The first
    // contour of '%' has the same points as '/'.
    const Given given[] = {
        {'!', 1, {-0.15, -0.5, -0.15, -0.2, 0.15, -0.2, 0.15, -0.5}},
        {'!', 2, {-0.075, -0.05, -0.075, 0.5, 0.075, 0.5, 0.075, -0.05}},
        {'"', 1, {-0.3, 0.2, -0.3, 0.65, -0.15, 0.65, -0.15, 0.2}},
        {'"', 2, {0.15, 0.2, 0.15, 0.65, 0.3, 0.65, 0.3, 0.2}},
        {'%',
         1,
         {-0.375, -0.5, -0.375, -0.35, -0.075, -0.35, -0.075, 0.5, 0.375, 0.5, 0.375, 0.35, 0.075, 0.35, 0.075, -0.5}},
        {'%', 2, {-0.375, 0.2, -0.375, 0.5, -0.225, 0.5, -0.225, 0.2}},
        {'%', 3, {0.225, -0.5, 0.225, -0.2, 0.375, -0.2, 0.375, -0.5}},
        {'/',
         1,
         {-0.375, -0.5, -0.375, -0.35, -0.075, -0.35, -0.075, 0.5, 0.375, 0.5, 0.375, 0.35, 0.075, 0.35, 0.075, -0.5}},
        {'i',
         1,
         {-0.075, -0.5, -0.075, 0, -0.225, 0, -0.225, 0.15, 0.075, 0.15, 0.075, -0.35, 0.225, -0.35, 0.225, -0.5}},
        {'i', 2, {-0.075, 0.3, -0.075, 0.45, 0.075, 0.45, 0.075, 0.3}},
        {'A', 1, {-0.375, -0.5,    -0.375,   0.5,     0.375,    0.5,    0.375,  -0.5,   0.225,  -0.5,   0.225,
                  -0.075, 0.01875, -0.075,   0.01875, 0.075,    0.225,  0.075,  0.225,  0.35,   -0.225, 0.35,
                  -0.225, 0.075,   -0.01875, 0.075,   -0.01875, -0.075, -0.225, -0.075, -0.225, -0.5}},
        {'O', 1, {-0.375, -0.5,  -0.375, 0.5,  0.375,  0.5,  0.375,  -0.5,  0.01875,  -0.5,  0.01875,  -0.35,
                  0.225,  -0.35, 0.225,  0.35, -0.225, 0.35, -0.225, -0.35, -0.01875, -0.35, -0.01875, -0.5}},
        {'B', 1, {-0.375,  -0.5,   -0.375,  -0.35, -0.225,  -0.35, -0.225,  0.35,  -0.375, 0.35,  -0.375, 0.5,
                  0.375,   0.5,    0.375,   -0.5,  -0.0375, -0.5,  -0.0375, -0.35, 0.225,  -0.35, 0.225,  -0.075,
                  -0.0375, -0.075, -0.0375, 0.075, 0.225,   0.075, 0.225,   0.35,  -0.075, 0.35,  -0.075, -0.5}},
        {'g', 1, {-0.3, -0.5,  -0.3, 0.15, 0.3,   0.15, 0.3,   -0.8,  0,      -0.8,  0,      -0.65,
                  0.15, -0.65, 0.15, 0,    -0.15, 0,    -0.15, -0.35, 0.1125, -0.35, 0.1125, -0.5}},
    };
    for (const Given& g : given) {
        const auto contours = PRIM::FONT::contours_of(g.code);
        // Makes sure the contour exists before it is indexed; its number counts from 1.
        ASSERT_GE(contours.size(), static_cast<std::size_t>(g.contour)) << named(g.code);
        EXPECT_EQ(points_of(contours[static_cast<std::size_t>(g.contour - 1)]), g.points)
            << named(g.code) << " contour " << g.contour;
    }
}

}  // namespace
