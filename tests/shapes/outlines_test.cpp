// The 2-D outline, path, curve, rounding and rail generators: one table
// over the bare forms of the shape keywords, then the argument cases.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "shapes/geom_2d.h"
#include "shapes/shapes_2d.h"

namespace {

using namespace PRIM;

// A house-shaped outline given clockwise: up the left side, over the peak at (0, 0.5) and down the
// right. Closed shapes built from it are therefore expected with winding sign -1, while open ones
// keep their order and have sign 1.
const std::vector<double> P5 = {-0.5, -0.5, -0.5, 0, 0, 0.5, 0.5, 0, 0.5, -0.5};

// The numbers 0 to n - 1, which as a group list means that each edge has a group of its own.
std::vector<std::int32_t> range(std::int32_t n) {
    std::vector<std::int32_t> g;
    for (std::int32_t i = 0; i < n; ++i) g.push_back(i);
    return g;
}

// Puts the lists one after the other, so join({repeat(0, 24), {1}}) is 24 zeros and a final 1: one
// group for the curved edges and another for the straight one.
std::vector<std::int32_t> join(std::vector<std::vector<std::int32_t>> parts) {
    std::vector<std::int32_t> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

std::vector<std::int32_t> repeat(std::int32_t value, std::size_t count) {
    return std::vector<std::int32_t>(count, value);
}

std::size_t points(const SHP& s) { return s.V.size() / 2; }

// The size is asserted first so that the loop cannot run past the end. A failed assert leaves only
// this helper, and the calling test goes on.
void expect_points(const SHP& s, const std::vector<double>& expected, const std::string& name,
                   double tolerance = 1e-12) {
    ASSERT_EQ(s.V.size(), expected.size()) << name;
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(s.V[i], expected[i], tolerance) << name << " at " << i;
}

// The result of rejected arguments: D is -1 and closed is 0. A shape that merely has no points but
// keeps its D and its flags, as make_bezier_2d() can return, does not pass here.
bool is_empty_shape(const SHP& s) { return s.V.empty() && s.D == -1 && s.closed == 0 && s.G.empty(); }

// One row of the table: how to build the shape and what must come out. The count is in points, not
// in numbers.
struct Bare {
    std::string keyword;
    std::function<SHP()> build;
    std::size_t count;
    std::uint8_t closed;
    std::int32_t sign;
    std::optional<std::vector<std::int32_t>> groups;  // nullopt: no groups
    // Compared as a prefix, so a row may give only a few points, or none where the count and the
    // flags are enough.
    std::vector<double> leading;                      // the first stored points
};

// The generators write into an SHP passed by reference; this wraps such a call into a builder that
// returns its result. Each call starts from a fresh SHP, so nothing carries over from one row to
// the next.
template <typename F>
std::function<SHP()> make(F f) {
    return [f] {
        SHP s;
        f(s);
        return s;
    };
}

TEST(BareShapes, CountsSignsGroupsAndPoints) {
    // 11.25 degrees is 360 / 32, the step of the 32-point circle, and both values already include
    // the radius 0.5. The REG row has 16 points and needs twice the angle, which it forms from
    // these by the double-angle formulas: s * 2 * c * 2 is 0.5 sin 22.5 degrees.
    const double c = std::cos(11.25 * 3.141592653589793 / 180) * 0.5;
    const double s = std::sin(11.25 * 3.141592653589793 / 180) * 0.5;
    // The corners of the unit box counter-clockwise from the lower right. Every closed rail in the
    // table must give these four points.
    const std::vector<double> unit_rail = {0.5, -0.5, 0.5, 0.5, -0.5, 0.5, -0.5, -0.5};
    // Counts follow from the segments: a corner rounded with 8 segments has 9 points, so R-BOX-2D
    // has 4 * 9 = 36 and R-POLYGON 5 * 9 = 45. The open R-PATH rounds only its 6 inner corners and
    // keeps both ends, 6 * 9 + 2 = 56. The two Bezier rows expect no points, yet D = 2 and the
    // given closed flag.
    const std::vector<Bare> table = {
        {"RAIL-2D", make([](SHP& o) { make_rail_2d(o, 1, 1); }), 4, 1, -1, range(4), unit_rail},
        {"BOX-2D", make([](SHP& o) { make_box_2d(o, -0.5, -0.5, 1, 1); }), 4, 1, -1, range(4), unit_rail},
        {"B-BOX-2D",
         make([](SHP& o) { make_bevelled_box_2d(o, -0.5, -0.5, 1, 1, 0.125); }),
         8,
         1,
         -1,
         range(8),
         {0.375, -0.5, 0.5, -0.375}},
        {"R-BOX-2D",
         make([](SHP& o) { make_rounded_box_2d(o, 8, -0.5, -0.5, 1, 1, 0.125); }),
         36,
         1,
         -1,
         std::nullopt,
         {}},
        {"CIRCLE", make([](SHP& o) { make_circle_2d(o, 32, 0, 0, 0.5); }), 32, 1, 1, std::nullopt, {0, 0.5, -s, c}},
        {"OVAL", make([](SHP& o) { make_oval_2d(o, 32, -0.5, -0.25, 1, 0.5); }), 32, 1, 1, std::nullopt, {0, 0.25}},
        {"ARC",
         make([](SHP& o) { make_arc_2d(o, 24, true, 0, 0, 0.5, 0, 270); }),
         25,
         1,
         1,
         join({repeat(0, 24), {1}}),
         {0, 0.5}},
        {"O-ARC", make([](SHP& o) { make_arc_2d(o, 24, false, 0, 0, 0.5, 0, 270); }), 25, 0, 1, std::nullopt, {0, 0.5}},
        {"PIE",
         make([](SHP& o) { make_pie_2d(o, 24, 0, 0, 0.5, 0, 270); }),
         26,
         1,
         1,
         join({repeat(0, 24), {1, 2}}),
         {0, 0.5}},
        {"ARCH",
         make([](SHP& o) { make_arch_2d(o, 32, true, 0.5, -0.5, 0.5); }),
         35,
         1,
         -1,
         join({repeat(0, 34), {1}}),
         {0.5, -0.5, 0.5, 0}},
        {"O-ARCH",
         make([](SHP& o) { make_arch_2d(o, 32, false, 0.5, -0.5, 0.5); }),
         35,
         0,
         1,
         std::nullopt,
         {-0.5, -0.5, -0.5, 0}},
        {"CAP-2D", make([](SHP& o) { make_capsule_2d(o, 32, 0.25, 0.5); }), 66, 1, -1, std::nullopt, {-0.25, -0.25}},
        {"TRIANGLE", make([](SHP& o) { make_regular_polygon_2d(o, 3, 0.5); }), 3, 1, 1, range(3), {0, 0.5}},
        {"REG",
         make([](SHP& o) { make_regular_polygon_2d(o, 16, 0.5); }),
         16,
         1,
         1,
         range(16),
         {0, 0.5, -s * 2 * c * 2, 0.5 * (c * c - s * s) * 4}},
        {"QUADRILATERAL",
         make([](SHP& o) { make_quadrilateral_2d(o, 0, -0.5, -0.5, -0.25, 0, 0.5, 0.5, -0.25); }),
         4,
         1,
         -1,
         range(4),
         {0.5, -0.25, 0, 0.5, -0.5, -0.25, 0, -0.5}},
        {"PARALLELOGRAM",
         make([](SHP& o) { make_parallelogram_2d(o, 0, -0.5, -0.5, -0.5, 0, 0.5); }),
         4,
         1,
         -1,
         range(4),
         {0.5, 0.5, 0, 0.5, -0.5, -0.5, 0, -0.5}},
        {"STAR-2D", make([](SHP& o) { make_star_2d(o, 8, 0.5, 0.25); }), 16, 1, 1, range(16), {0, 0.5}},
        {"ARROW-2D",
         make([](SHP& o) { make_arrow_2d(o, 0, -0.5, 0, 0.5, 0.1, 0.25, 0.5); }),
         7,
         1,
         1,
         range(7),
         {0.1, -0.5, 0.1, 0, 0.25, 0, 0, 0.5, -0.25, 0, -0.1, 0, -0.1, -0.5}},
        {"B-POLYGON", make([](SHP& o) { make_bevelled_polygon_2d(o, P5, 1, 1, 0.125); }), 10, 1, -1, range(10), {}},
        {"R-POLYGON",
         make([](SHP& o) { make_rounded_polygon_2d(o, P5, 8, 1, 1, 0.125); }),
         45,
         1,
         -1,
         std::nullopt,
         {}},
        {"CURVE-2D", make([](SHP& o) { make_curve_2d(o, P5, 32, 1, 1); }), 32, 1, -1, std::nullopt, {}},
        {"BEZIER-2D", make([](SHP& o) { make_bezier_2d(o, P5, 32, 1, 1); }), 0, 1, 1, std::nullopt, {}},
        {"B-RAIL-2D", make([](SHP& o) {
             // The bevelled polygon has to be closed here, because make_rail_from_shape_2d()
             // answers an open shape with the empty one.
             SHP b;
             make_bevelled_polygon_2d(b, P5, 1, 0, 0.05);
             make_rail_from_shape_2d(o, b);
         }),
         4, 1, -1, range(4), unit_rail},
        {"R-RAIL-2D", make([](SHP& o) {
             SHP r;
             make_rounded_polygon_2d(r, P5, 4, 1, 0, 0.05);
             make_rail_from_shape_2d(o, r);
         }),
         4, 1, -1, range(4), unit_rail},
        {"PATH", make([](SHP& o) { make_path_2d(o, make_default_profile_2d()); }), 8, 0, 1, range(8),
         make_default_profile_2d()},
        {"B-PATH",
         make([](SHP& o) { make_bevelled_polygon_2d(o, make_default_profile_2d(), 0, 0, 0.05); }),
         14,
         0,
         1,
         range(14),
         {0, -0.5, -0.45, -0.5, -0.5, -0.45}},
        {"R-PATH",
         make([](SHP& o) { make_rounded_polygon_2d(o, make_default_profile_2d(), 8, 0, 0, 0.05); }),
         56,
         0,
         1,
         std::nullopt,
         {0, -0.5, -0.45, -0.5}},
        {"O-CURVE-2D",
         make([](SHP& o) { make_curve_2d(o, make_default_profile_2d(), 32, 0, 0); }),
         33,
         0,
         1,
         std::nullopt,
         {0, -0.5}},
        {"O-BEZIER-2D",
         make([](SHP& o) { make_bezier_2d(o, make_default_profile_2d(), 32, 0, 0); }),
         0,
         0,
         1,
         std::nullopt,
         {}},
        {"O-RAIL-2D",
         make([](SHP& o) {
             // Five path points give ten outline points: along one side and back along the other.
             // The first lies at x = -0.475, which is 0.025 to the right of the first edge going
             // up. Groups run 0 to 3 on the first side, 5 on the end cap, 9 down to 6 on the way
             // back and 11 on the last cap.
             make_open_rail_2d(o, P5, 2, {0, 1, 2, 3, 4}, -0.025, 0.025);
         }),
         10,
         1,
         1,
         std::vector<std::int32_t>{0, 1, 2, 3, 5, 9, 8, 7, 6, 11},
         {-0.475, -0.5}},
        {"O-B-RAIL-2D",
         make([](SHP& o) {
             // The shape must be open for this rail. Bevelling the 3 inner corners of P5 gives 3 *
             // 2 + 2 = 8 path points and 16 outline points. The groups follow the O-RAIL-2D
             // pattern for n = 8 points: 0 to n - 2, then n, then 2n - 1 down to n + 1, then 2n +
             // 1.
             SHP b;
             make_bevelled_polygon_2d(b, P5, 0, 0, 0.05);
             make_open_rail_from_shape_2d(o, b, -0.025, 0.025);
         }),
         16,
         1,
         1,
         join({range(7), {8}, {15, 14, 13, 12, 11, 10, 9}, {17}}),
         {-0.475, -0.5}},
        {"O-R-RAIL-2D",
         make([](SHP& o) {
             // Rounding with 4 segments gives 3 * 5 + 2 = 17 path points. Here each side is one
             // group over its 16 edges, 0 and 2, and the caps are 1 and 3.
             SHP r;
             make_rounded_polygon_2d(r, P5, 4, 0, 0, 0.05);
             make_open_rail_from_shape_2d(o, r, -0.025, 0.025);
         }),
         34,
         1,
         1,
         join({repeat(0, 16), {1}, repeat(2, 16), {3}}),
         {-0.475, -0.5}},
    };
    for (const Bare& row : table) {
        const SHP shape = row.build();
        EXPECT_EQ(points(shape), row.count) << row.keyword;
        EXPECT_EQ(shape.D, 2) << row.keyword;
        EXPECT_EQ(shape.closed, row.closed) << row.keyword;
        EXPECT_EQ(shape.winding_sign, row.sign) << row.keyword;
        // A row without groups expects an empty list, so nullopt and an empty list mean the same
        // to this check.
        EXPECT_EQ(shape.G, row.groups.value_or(std::vector<std::int32_t>{})) << row.keyword;
        // Needed before the loop, which indexes the stored points by the length of the row's
        // prefix.
        ASSERT_LE(row.leading.size(), shape.V.size()) << row.keyword;
        for (std::size_t i = 0; i < row.leading.size(); ++i) {
            EXPECT_NEAR(shape.V[i], row.leading[i], 1e-12) << row.keyword << " at " << i;
        }
        // Closed outlines must be stored counter-clockwise even where the sign is -1: the sign
        // records the direction as given, and the points are turned round. Open paths keep their
        // direction and are left out, as is the closed Bezier row, which has no points.
        if (row.closed == 1 && row.count >= 3) {
            double area = 0;
            for (std::size_t i = 0; i < row.count; ++i) {
                const std::size_t j = (i + 1) % row.count;
                // Twice the signed area; only its sign is used, so it is not halved.
                area += shape.V[2 * i] * shape.V[2 * j + 1] - shape.V[2 * j] * shape.V[2 * i + 1];
            }
            EXPECT_GT(area, 0) << row.keyword << ": stored counter-clockwise";
        }
    }
}

TEST(Outlines, EmptyAndDegenerateArguments) {
    SHP s;
    struct Empty {
        std::string name;
        std::function<void(SHP&)> build;
    };
    // Arguments for which no outline is made. The limits are sharp: a bevel of 0.5 uses up the
    // whole side of a unit box, while 0.49 still gives eight points further down. Likewise a
    // missing r0 empties the whole rounded box, whereas a missing r1 only squares its own corner,
    // as ArgumentCases shows.
    const std::vector<Empty> empties = {
        {"bevel 0.5 on a unit box", [](SHP& o) { make_bevelled_box_2d(o, 0, 0, 1, 1, 0.5); }},
        {"per-corner rounding without r0",
         [](SHP& o) { make_rounded_box_2d_per_corner(o, 4, 4, 4, 4, 0, 0, 1, 1, 0, 0.2, 0.2, 0.2); }},
        {"negative corner segments",
         [](SHP& o) { make_rounded_box_2d_per_corner(o, 4, -1, 4, 4, 0, 0, 1, 1, 0.2, 0.2, 0.2, 0.2); }},
        {"star with radii of opposite signs", [](SHP& o) { make_star_2d(o, 8, 0.5, -0.25); }},
        {"star of one point", [](SHP& o) { make_star_2d(o, 1, 0.5, 0.25); }},
        {"arrow without length", [](SHP& o) { make_arrow_2d(o, 1, 1, 1, 1, 0.1, 0.2, 0.3); }},
        {"arrow with a zero head", [](SHP& o) { make_arrow_2d(o, 0, 0, 0, 1, 0.1, 0.2, 0); }},
        {"backward head narrower than the shaft", [](SHP& o) { make_arrow_2d(o, 0, 0, 0, 1, 0.1, 0.2, -0.3); }},
        {"arc without span", [](SHP& o) { make_arc_2d(o, 8, true, 0, 0, 1, 30, 30); }},
        {"circle of zero radius", [](SHP& o) { make_circle_2d(o, 8, 0, 0, 0); }},
        {"two-sided polygon", [](SHP& o) { make_regular_polygon_2d(o, 2, 1); }},
        {"rail without width", [](SHP& o) { make_rail_2d(o, 0, 1); }},
        {"path of one point",
         [](SHP& o) {
             make_path_2d(o, {1, 2});
         }},
        {"closed curve of two points",
         [](SHP& o) {
             // Two points are too few for a closed curve but enough for an open one, which the
             // Paths tests sample.
             make_curve_2d(o, {0, 0, 1, 0}, 8, 1, 0);
         }},
        {"open curve of one sample",
         [](SHP& o) {
             make_curve_2d(o, {0, 0, 1, 0}, 1, 0, 0);
         }},
        {"rounding of radius zero", [](SHP& o) { make_rounded_polygon_2d(o, P5, 4, 1, 0, 0); }},
        {"bevel of an open single point",
         [](SHP& o) {
             // Three numbers hold one full point; the odd one left over must not count as a
             // second.
             make_bevelled_polygon_2d(o, {0, 0, 1}, 0, 0, 0.1);
         }},
        {"open rail of a closed shape",
         [](SHP& o) { make_open_rail_from_shape_2d(o, SHP::init(P5, 2, 1, 0), -0.1, 0.1); }},
        {"rail of an open shape", [](SHP& o) { make_rail_from_shape_2d(o, SHP::init(P5, 2, 0, 0)); }},
    };
    for (const Empty& e : empties) {
        // Starts from a filled triangle, so a generator that returned early without clearing its
        // output would be caught.
        s = SHP::init({9, 9, 8, 8, 7, 9}, 2, 1, 1);
        e.build(s);
        EXPECT_TRUE(is_empty_shape(s)) << e.name;
    }
    // Boxes, quadrilaterals, parallelograms and corner squares are never empty.
    make_box_2d(s, 0, 0, 0, 0);
    // A box of zero size still has its four corners, all at the same place.
    EXPECT_EQ(points(s), 4u);
    make_square_from_corner_2d(s, 1, 1, 1, 1);
    EXPECT_EQ(points(s), 4u);
    make_bevelled_box_2d(s, 0, 0, 1, 1, 0.49);
    EXPECT_EQ(points(s), 8u);
    // RAIL-2D accepts negative sizes.
    make_rail_2d(s, -2, -1);
    EXPECT_EQ(points(s), 4u);
}

TEST(Outlines, ArgumentCases) {
    SHP s;
    // Circle of three points: a triangle with a vertex on top; a negative radius starts at the bottom.
    make_circle_2d(s, 3, 0, 0, 1);
    // The points go counter-clockwise from the top in steps of 120 degrees.
    expect_points(s, {0, 1, -std::sqrt(3.0) / 2, -0.5, std::sqrt(3.0) / 2, -0.5}, "circle n = 3");
    make_circle_2d(s, 3, 0, 0, -1);
    EXPECT_NEAR(s.V[1], -1, 1e-12);

    // r1 = 0 only squares the upper-left corner; a segment count of 0 squares its corner.
    make_rounded_box_2d_per_corner(s, 2, 2, 0, 2, 0, 0, 1, 1, 0.25, 0, 0.25, 0.25);
    // Two segments make three points on the first and last corners. The second corner has radius 0
    // and the third has no segments, so each is a single point, 8 in all.
    EXPECT_EQ(points(s), 3u + 1 + 1 + 3);
    bool upper_left = false;
    bool upper_right = false;
    for (std::size_t i = 0; i < points(s); ++i) {
        // Exact comparison is fine here, since a squared corner is the corner of the box itself.
        upper_left = upper_left || (s.V[2 * i] == 0 && s.V[2 * i + 1] == 1);
        upper_right = upper_right || (s.V[2 * i] == 1 && s.V[2 * i + 1] == 1);
    }
    EXPECT_TRUE(upper_left);
    EXPECT_TRUE(upper_right);

    // Per-corner bevels: only the bevelled corners get two points.
    make_bevelled_box_2d_per_corner(s, 0, 0, 2, 1, 0.25, 0, -1, 0.5);
    // Only the bevels 0.25 and 0.5 are positive. The zero and the negative one leave their corners
    // sharp, so the count is 2 + 1 + 1 + 2.
    EXPECT_EQ(points(s), 6u);
    EXPECT_EQ(s.G, range(6));

    // Arrow with e = f: five points; with g < 0 and e >= f the head points back.
    make_arrow_2d(s, 0, 0, 0, 2, 0.2, 0.2, 0.5);
    // With a head no wider than the shaft, the two steps between shaft and head vanish, and five
    // of the seven points remain.
    EXPECT_EQ(points(s), 5u);
    EXPECT_EQ(s.G, range(5));
    make_arrow_2d(s, 0, 0, 0, 2, 0.3, 0.1, -0.5);
    EXPECT_EQ(points(s), 7u);
    double top = -1;
    for (std::size_t i = 0; i < points(s); ++i) top = std::fmax(top, s.V[2 * i + 1]);
    // The tip stays at y = 2 while the negative head length puts the head's base beyond it, at 2 +
    // 0.5.
    EXPECT_NEAR(top, 2.5, 1e-12);

    // SQUARE by centre and corner.
    make_square_from_corner_2d(s, 0, 0, 0.5, 0.5);
    // The first pair is the centre and the second a corner; the others follow counter-clockwise by
    // quarter turns.
    expect_points(s, {0.5, 0.5, -0.5, 0.5, -0.5, -0.5, 0.5, -0.5}, "square from corner");

    // Pie that runs clockwise is stored reversed, the groups following the edges.
    make_pie_2d(s, 2, 0, 0, 1, 90, 0);
    EXPECT_EQ(s.winding_sign, -1);
    // As built, the two arc edges have group 0, the edge to the centre 1 and the edge back to the
    // start 2. Reversed, the list starts at the centre, so the edge from there to (0, 1) is the
    // one with group 1, then come the arc edges, and group 2 closes the outline.
    EXPECT_EQ(s.G, (std::vector<std::int32_t>{1, 0, 0, 2}));
    expect_points(s, {0, 0, 0, 1, -std::sqrt(0.5), std::sqrt(0.5), -1, 0}, "clockwise pie");
}

TEST(Paths, BezierAndCurveSamples) {
    SHP s;
    make_bezier_2d(s, {0, 0, 0, 1, 1, 1, 1, 0}, 32, 0, 0);
    EXPECT_EQ(points(s), 33u);
    // 32 segments give samples 0 to 32, so index 64 is the x of the last one and index 33 the y of
    // sample 16. At the half-way parameter that y is 3/8 + 3/8 = 0.75.
    EXPECT_NEAR(s.V[0], 0, 1e-15);
    EXPECT_NEAR(s.V[64], 1, 1e-15);
    EXPECT_NEAR(s.V[33], 0.75, 1e-15);  // the middle sample of this curve
    // Five control points give no points, but D and the convex flag are still set, so this is not
    // the empty shape that is_empty_shape() looks for.
    make_bezier_2d(s, {0, 0, 0, 1, 1, 1, 1, 0, 5, 5}, 32, 0, 1);
    EXPECT_TRUE(s.V.empty());
    EXPECT_EQ(s.D, 2);
    EXPECT_EQ(s.convex, 1);

    make_curve_2d(s, {0, 0, 1, 0}, 4, 0, 0);
    expect_points(s, {0, 0, 0.25, 0, 0.5, 0, 0.75, 0, 1, 0}, "two-point open curve");
    make_curve_2d(s, {0, 0, 1, 0, 1, 1}, 4, 0, 0);
    // The curve leaves the first edge at its midpoint (0.5, 0) and joins the second at (1, 0.5),
    // with the corner as control point of a quadratic. Its middle sample has x = 0.25 * 0.5 + 0.5
    // * 1 + 0.25 * 1 = 0.875.
    expect_points(s, {0, 0, 0.5, 0, 0.875, 0.125, 1, 0.5, 1, 1}, "open curve round a corner");
    make_curve_2d(s, {0, 0, 1, 0, 1, 1, 0, 1}, 4, 1, 0);
    // A closed curve has exactly n samples, without a repeated end, and starts at the midpoint of
    // the closing edge. With n = 4 they fall on the edge midpoints; doubling n adds the middle of
    // each corner.
    expect_points(s, {0, 0.5, 0.5, 0, 1, 0.5, 0.5, 1}, "closed curve n = 4");
    make_curve_2d(s, {0, 0, 1, 0, 1, 1, 0, 1}, 8, 1, 0);
    expect_points(s, {0, 0.5, 0.125, 0.125, 0.5, 0, 0.875, 0.125, 1, 0.5, 0.875, 0.875, 0.5, 1, 0.125, 0.875},
                  "closed curve n = 8");
}

// A control polygon without length prints the failure line once per call
// and gives an SHP without points that keeps the flags.
TEST(Paths, CurveOverCoincidentPoints) {
    for (const std::int32_t closed : {0, 1}) {
        SHP s;
        testing::internal::CaptureStdout();
        make_curve_2d(s, {1, 1, 1, 1, 1, 1}, 8, closed, 1);
        // Fetching the text also ends the capture, so each pass of the loop needs both calls.
        // Comparing the whole output shows that the line is printed once and nothing else with it.
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  "!!! CRITICAL-INTERNAL-ERROR-IN-CURVE-SHAPE-GENERATION !!! -> RETURNING NULL\n");
        EXPECT_TRUE(s.V.empty());
        EXPECT_EQ(s.D, 2);
        EXPECT_EQ(s.closed, closed);
        EXPECT_EQ(s.convex, 1);
    }
}

TEST(Rounding, CornersAndAllowances) {
    SHP s;
    make_rounded_polygon_2d(s, {0, 0, 1, 0, 1, 1, 0, 1}, 2, 1, 1, 0.25);
    // Four corners with 2 segments make 3 points each.
    ASSERT_EQ(points(s), 12u);
    // Wraps the first three points in an SHP to reuse expect_points(). The rounding is a quadratic
    // curve and not a circular arc: its middle lies at 0.25 * 0.25 = 0.0625 from both edges.
    expect_points(SHP::init({s.V.begin(), s.V.begin() + 6}, 2, 0, 0), {0, 0.25, 0.0625, 0.0625, 0.25, 0},
                  "first corner");
    make_rounded_polygon_2d(s, {0, 0, 1, 0, 1, 1, 0, 1}, 2, 1, 1, 0.5);
    // Each edge of a closed polygon is shared by two roundings. A length of 1 does not exceed 2r =
    // 1, so the corners stay as they are.
    expect_points(s, {0, 0, 1, 0, 1, 1, 0, 1}, "every corner sharp");

    // The single corner of a three-point path needs edges above r only.
    std::vector<double> r = GEOM::internal_2D::round_corners({0, 0, 1, 0, 1, 1}, 2, 0, 0.6);
    // Both ends plus the three points of the one rounded corner. The edges of length 1 exceed r =
    // 0.6 though not 2r, since no second corner shares them.
    EXPECT_EQ(r.size() / 2, 5u);
    // First corner rounded (incoming 1 > r, outgoing 3 > 2r), last corner sharp.
    r = GEOM::internal_2D::round_corners({0, 0, 1, 0, 1, 3, 2, 3}, 2, 0, 0.6);
    // The start, three points for the rounded corner, the sharp corner and the end. Indices 8 and
    // 9 are the fifth point, the sharp corner (1, 3) unchanged.
    ASSERT_EQ(r.size() / 2, 6u);
    EXPECT_EQ(r[8], 1);
    EXPECT_EQ(r[9], 3);
    EXPECT_TRUE(GEOM::internal_2D::round_corners({0, 0, 1, 0, 1, 1}, 0, 0, 0.1).empty());
}

// Every group entry of a given list lands inside the outline's edges, also
// when the list is longer than the path; a single entry writes two groups.
TEST(Rails, OpenRailGroupLists) {
    SHP s;
    make_open_rail_2d(s, {0, 0, 1, 0}, 2, {3, 4, 5, 6, 7, 8}, -0.1, 0.1);
    EXPECT_EQ(points(s), 4u);
    ASSERT_EQ(s.G.size(), 4u);
    // The outline has four edges, so the entries 7 and 8 of the longer list go unused.
    EXPECT_EQ(s.G, (std::vector<std::int32_t>{3, 4, 5, 6}));
    make_open_rail_2d(s, {0, 0, 1, 0, 2, 0}, 2, {4}, -0.1, 0.1);
    // The single entry sets the groups of the first two edges, and the other four stay 0.
    EXPECT_EQ(s.G, (std::vector<std::int32_t>{5, 11, 0, 0, 0, 0}));
    make_open_rail_2d(s, {0, 0, 1, 0, 2, 0}, 2, {}, -0.1, 0.1);
    // Without a list each side is one group over its two edges, 0 and 2, and the caps get 1 and 3.
    EXPECT_EQ(s.G, (std::vector<std::int32_t>{0, 0, 1, 2, 2, 3}));
    // With d0 > d1 the outline is reversed: the sides exchange their groups, the caps keep theirs.
    make_open_rail_2d(s, {0, 0, 1, 0, 2, 0}, 2, {}, 0.1, -0.1);
    EXPECT_EQ(s.winding_sign, -1);
    EXPECT_EQ(s.G, (std::vector<std::int32_t>{0, 0, 1, 2, 2, 3}));
    // The group list reads the same as for d0 < d1, so the winding sign and this first point, now
    // on the -0.1 side, are what show the reversal.
    EXPECT_NEAR(s.V[1], -0.1, 1e-15);
}

// Counts from scripts that would exceed the vertex budget give the empty SHP.
TEST(Outlines, HugeCountsGiveTheEmptyShape) {
    // 2147483647 is the largest 32-bit signed value, so even the one extra point of an open curve
    // or a rounded corner would overflow it. The budget has to be checked in wider arithmetic and
    // before memory is taken for the points.
    SHP s;
    make_circle_2d(s, 2000000000, 0, 0, 0.5);
    EXPECT_TRUE(is_empty_shape(s));
    make_rounded_box_2d(s, 2147483647, 0, 0, 1, 1, 0.1);
    EXPECT_TRUE(is_empty_shape(s));
    make_rounded_box_2d_per_corner(s, 2147483647, 2147483647, 2147483647, 2147483647, 0, 0, 1, 1, 0.1, 0.1, 0.1, 0.1);
    EXPECT_TRUE(is_empty_shape(s));
    make_arc_2d(s, 2147483647, true, 0, 0, 1, 0, 90);
    EXPECT_TRUE(is_empty_shape(s));
    make_star_2d(s, 2147483647, 1, 0.5);
    EXPECT_TRUE(is_empty_shape(s));
    make_curve_2d(s, P5, 2147483647, 0, 0);
    EXPECT_TRUE(is_empty_shape(s));
    // The four control points are valid here, so only the count can be the reason, and the result
    // is the fully empty shape, not the one without points that keeps its flags.
    make_bezier_2d(s, {0, 0, 0, 1, 1, 1, 1, 0}, 2147483647, 0, 0);
    EXPECT_TRUE(is_empty_shape(s));
    make_rounded_polygon_2d(s, P5, 2147483647, 1, 0, 0.01);
    EXPECT_TRUE(is_empty_shape(s));
}

}  // namespace
