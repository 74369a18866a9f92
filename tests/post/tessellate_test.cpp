// Polygon tessellation end to end: triangles of convex and concave polygons,
// holes, shared edges, crossings, degenerate input, and the tessellator's
// output forms (merged polygons, neighbours, boundaries, winding rules).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "post/tessellator/tess_geom.h"
#include "post/tessellator/tessellate.h"
#include "post/tessellator/tessellator.h"

namespace {

using Point = std::array<double, 3>;
using Polygon = std::vector<std::int32_t>;

// Positions and a count-prefixed polygon list built from point lists.
struct PolygonSet {
    // Flat x, y, z triples: point k occupies entries 3k to 3k + 2. Points that no polygon names
    // are allowed, so a test can fill this first and set the polygons by hand.
    std::vector<double> positions;
    // Corner indices into the points, one list per polygon. Two polygons share a vertex only by
    // naming the same index; equal positions alone do not make them share it.
    std::vector<Polygon> polygons;

    // Returns the index of the appended point, so the first call gives 3 / 3 - 1 = 0. Equal
    // positions are not looked up, and a repeated point gets an index of its own; the merging
    // tests depend on that.
    std::int32_t add_point(const Point& p) {
        positions.insert(positions.end(), p.begin(), p.end());
        return static_cast<std::int32_t>(positions.size() / 3 - 1);
    }
    // A new polygon on new vertices.
    void add(const std::vector<Point>& points) {
        Polygon polygon;
        for (const Point& p : points) polygon.push_back(add_point(p));
        polygons.push_back(polygon);
    }
    // Layout is the polygon count, then the sizes of the polygons, then their corners in the same
    // order. The polygons {0, 1, 4, 5} and {1, 2, 3, 4} become 2, 4, 4, 0, 1, 4, 5, 1, 2, 3, 4.
    std::vector<std::int32_t> list() const {
        std::vector<std::int32_t> out{static_cast<std::int32_t>(polygons.size())};
        for (const Polygon& p : polygons) out.push_back(static_cast<std::int32_t>(p.size()));
        for (const Polygon& p : polygons) out.insert(out.end(), p.begin(), p.end());
        return out;
    }
    // The lookup is unchecked, so k must lie between 0 and the number of points minus one.
    Point at(std::int32_t k) const {
        return {positions[3 * static_cast<std::size_t>(k)], positions[3 * static_cast<std::size_t>(k) + 1],
                positions[3 * static_cast<std::size_t>(k) + 2]};
    }
    std::vector<std::int32_t> tessellate(int map_new_vertices = 0) const {
        // Starts with a stray entry, so a call that appended to its output or left it untouched
        // would fail the tests that expect an empty or exactly sized result.
        std::vector<std::int32_t> result{99};
        POST::tessellate_polygons(result, positions, list(), map_new_vertices);
        return result;
    }
};

Point sub(const Point& a, const Point& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Point cross(const Point& a, const Point& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double dot(const Point& a, const Point& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Area vector (twice the area times the unit normal) of a closed point loop.
Point loop_area_vector(const std::vector<Point>& loop) {
    // Summing the cross products of neighbouring points around a closed loop gives the same vector
    // wherever the origin lies. The unit square gives z terms 0 + 1 + 1 + 0 = 2, and walking it
    // backwards gives -2, so the sign carries the direction. Points on one line give the zero
    // vector.
    Point sum{0, 0, 0};
    for (std::size_t k = 0; k < loop.size(); ++k) {
        const Point c = cross(loop[k], loop[(k + 1) % loop.size()]);
        for (int a = 0; a < 3; ++a) sum[a] += c[a];
    }
    return sum;
}

// Checks the triangles and returns their total area. Every triangle names input
// vertices and turns the same way as `facing` (the input polygons' own normal).
double check_triangles(const PolygonSet& set, const std::vector<std::int32_t>& result, const Point& facing) {
    // These are EXPECT checks because the function returns a value, and the fatal ASSERT forms
    // compile only in functions returning void.
    EXPECT_EQ(result.size() % 3, 0u);
    // Only the direction of the facing vector counts, since its length is divided out below. It
    // must not be zero, which is why tests with degenerate polygons pass a fixed (0, 0, 1) instead
    // of the polygon's own area vector.
    const double length = std::sqrt(dot(facing, facing));
    double total = 0.0;
    // The bound k + 2 keeps an incomplete group at the end from being read when the size check
    // above has already failed.
    for (std::size_t k = 0; k + 2 < result.size(); k += 3) {
        for (std::size_t c = 0; c < 3; ++c) {
            EXPECT_GE(result[k + c], 0);
            EXPECT_LT(result[k + c], static_cast<std::int32_t>(set.positions.size() / 3));
        }
        const Point a = set.at(result[k]);
        const Point n = cross(sub(set.at(result[k + 1]), a), sub(set.at(result[k + 2]), a));
        // The cross product is twice the area times the normal, so its component along the facing
        // direction, halved, is a signed area. A triangle turned the wrong way counts as negative
        // and also lowers the total.
        const double area = 0.5 * dot(n, facing) / length;
        // The small allowance lets zero-area triangles pass when rounding pushes them slightly
        // below zero.
        EXPECT_GE(area, -1e-12) << "triangle " << k / 3 << " turns the wrong way";
        total += area;
    }
    return total;
}

std::vector<Point> regular(int n, double radius, double cx = 0, double cy = 0) {
    std::vector<Point> points;
    for (int k = 0; k < n; ++k) {
        // Angles grow from the positive x axis, so the corners run counter-clockwise. The last one
        // stops a step short of the full circle, and the closing edge back to the first point is
        // implied.
        const double a = 2 * M_PI * k / n;
        points.push_back({cx + radius * std::cos(a), cy + radius * std::sin(a), 0});
    }
    return points;
}

std::vector<Point> star(int tips, double outer, double inner) {
    std::vector<Point> points;
    for (int k = 0; k < 2 * tips; ++k) {
        const double a = M_PI * k / tips;
        // Even steps lie on the outer radius and odd steps on the inner one, so a star with 7 tips
        // has 14 corners, every other one reflex when the inner radius is small enough.
        const double r = k % 2 == 0 ? outer : inner;
        points.push_back({r * std::cos(a), r * std::sin(a), 0});
    }
    return points;
}

// The braces select the iterator-range constructor, because a reverse iterator cannot convert to a
// Point. The loop covers the same outline in the opposite direction.
std::vector<Point> reversed(std::vector<Point> points) { return {points.rbegin(), points.rend()}; }

// The pools and the current tessellator outlive a single test, so whatever a call left behind
// would reach the next one. Checking them after each test ties a leak to the test that caused it.
// The vertex pool is judged by its capacity, the other pools by their counts.
class TessellateTest : public ::testing::Test {
protected:
    void TearDown() override {
        // Every call leaves the pools empty and no tessellator current.
        EXPECT_EQ(tess_vertex_pool.capacity, 0);
        EXPECT_EQ(tess_half_edge_pool.count, 0);
        EXPECT_EQ(tess_face_pool.count, 0);
        EXPECT_EQ(tess_region_pool.count, 0);
        EXPECT_EQ(tess_heap_node_pool.count, 0);
        EXPECT_EQ(current_tessellator, nullptr);
    }
};

// A simple polygon with n corners that gains no vertices splits into n - 2 triangles, so the
// 12-corner comb must give 10 triangles, or 30 indices. The expected facing comes from the polygon
// itself, which lets the clockwise and non-horizontal cases share the same checks.
TEST_F(TessellateTest, SinglePolygonsGiveCornerCountMinusTwoTrianglesOfTheirArea) {
    struct Case {
        std::string name;
        std::vector<Point> points;
    };
    // In the tilted case the last corner (0.6, 0, 0.4) lies on the line from (0, 0, 1) to (1, 0,
    // 0). It bounds no area of its own, yet it must still be used and count towards the n - 2
    // triangles.
    const std::vector<Case> cases = {
        {"triangle", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}},
        {"square", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}},
        {"convex 9-gon", regular(9, 2.0)},
        {"clockwise 7-gon", reversed(regular(7, 1.0))},
        {"L hexagon", {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}}},
        {"star", star(7, 3.0, 1.0)},
        {"comb",
         {{0, 0, 0},
          {5, 0, 0},
          {5, 3, 0},
          {4, 3, 0},
          {4, 1, 0},
          {3, 1, 0},
          {3, 3, 0},
          {2, 3, 0},
          {2, 1, 0},
          {1, 1, 0},
          {1, 3, 0},
          {0, 3, 0}}},
        {"spiral-like notch",
         {{0, 0, 0},
          {6, 0, 0},
          {6, 6, 0},
          {1, 6, 0},
          {1, 2, 0},
          {4, 2, 0},
          {4, 4, 0},
          {2, 4, 0},
          {2, 5, 0},
          {5, 5, 0},
          {5, 1, 0},
          {0, 1, 0}}},
        {"tilted plane", {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0.6, 0, 0.4}}},
        {"vertical plane", {{0, 0, 0}, {0, 0, 1}, {0, 2, 1}, {0, 1, 0.5}, {0, 2, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PolygonSet set;
        set.add(c.points);
        const std::vector<std::int32_t> result = set.tessellate();
        ASSERT_EQ(result.size(), 3 * (c.points.size() - 2));
        const Point facing = loop_area_vector(c.points);
        const double area = check_triangles(set, result, facing);
        EXPECT_NEAR(area, 0.5 * std::sqrt(dot(facing, facing)), 1e-12);
        // Every corner is used: no vertex of a simple polygon is left out.
        EXPECT_EQ(std::set<std::int32_t>(result.begin(), result.end()).size(), c.points.size());
    }
}

TEST_F(TessellateTest, HolesAreCutWhateverTheirDirection) {
    const std::vector<Point> outer{{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}};
    const std::vector<Point> hole{{1, 1, 0}, {3, 1, 0}, {3, 3, 0}, {1, 3, 0}};
    for (bool hole_reversed : {true, false}) {
        SCOPED_TRACE(hole_reversed ? "hole clockwise" : "hole counter-clockwise");
        PolygonSet set;
        set.add(outer);
        set.add(hole_reversed ? reversed(hole) : hole);
        const std::vector<std::int32_t> result = set.tessellate();
        // A polygon with holes needs corners + 2 * holes - 2 triangles; here 8 + 2 - 2 = 8. The
        // direction of the hole does not matter, because its winding number is 0 or 2 and the odd
        // rule leaves out both.
        ASSERT_EQ(result.size(), 8u * 3);
        EXPECT_NEAR(check_triangles(set, result, {0, 0, 1}), 12.0, 1e-12);
        for (std::size_t k = 0; k < result.size(); k += 3) {
            // A triangle that stays in the frame is convex and misses the hole, so its centroid
            // cannot fall strictly inside the hole. This catches wrongly placed triangles that the
            // area sum alone would not locate.
            Point centre{0, 0, 0};
            for (int c = 0; c < 3; ++c) {
                for (int a = 0; a < 3; ++a) centre[a] += set.at(result[k + c])[a] / 3;
            }
            EXPECT_FALSE(centre[0] > 1 && centre[0] < 3 && centre[1] > 1 && centre[1] < 3) << "triangle in the hole";
        }
    }
    // Two holes and an island inside one of them.
    PolygonSet set;
    // All four contours run counter-clockwise, so the winding numbers are 1 in the outer ring, 2
    // in the holes and 3 in the island. The odd rule keeps the first and the last.
    set.add(regular(12, 10.0));
    set.add(regular(6, 2.0, -4, 0));
    set.add(regular(6, 3.0, 4, 0));
    set.add(regular(5, 1.0, 4, 0));
    const std::vector<std::int32_t> result = set.tessellate();
    // The area vectors are twice the areas, hence the factor 0.5. The holes are rebuilt around the
    // origin because moving a loop does not change its area.
    const double expected = 0.5 * (loop_area_vector(regular(12, 10.0))[2] - loop_area_vector(regular(6, 2.0))[2] -
                                   loop_area_vector(regular(6, 3.0))[2] + loop_area_vector(regular(5, 1.0))[2]);
    EXPECT_NEAR(check_triangles(set, result, {0, 0, 1}), expected, 1e-9);
}

TEST_F(TessellateTest, SharedCornersAndEdgesStayBorders) {
    // Two squares sharing an edge and its two corner vertices: two triangles each.
    PolygonSet set;
    for (const Point& p : std::vector<Point>{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {0, 1, 0}}) {
        set.add_point(p);
    }
    // The shared edge runs from 1 to 4 in the first square and from 4 back to 1 in the second, as
    // the closing edge.
    set.polygons = {{0, 1, 4, 5}, {1, 2, 3, 4}};
    const std::vector<std::int32_t> result = set.tessellate();
    ASSERT_EQ(result.size(), 4u * 3);
    EXPECT_NEAR(check_triangles(set, result, {0, 0, 1}), 2.0, 1e-12);
    for (std::size_t k = 0; k < result.size(); k += 3) {
        // Each triangle lies within one square: its corners are all x <= 1 or all x >= 1.
        const bool left = set.at(result[k])[0] <= 1 && set.at(result[k + 1])[0] <= 1 && set.at(result[k + 2])[0] <= 1;
        // A triangle spanning both squares, such as corners 0, 2 and 4 with x = 0, 2 and 1, has a
        // corner strictly on each side of x = 1 and fails both tests.
        const bool right = set.at(result[k])[0] >= 1 && set.at(result[k + 1])[0] >= 1 && set.at(result[k + 2])[0] >= 1;
        EXPECT_TRUE(left || right);
    }

    // Separate vertices at the same positions merge as well; the survivor's index is used.
    PolygonSet copies;
    copies.add({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    copies.add({{1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}});
    const std::vector<std::int32_t> merged = copies.tessellate();
    // Eight input vertices occupy six positions, and each square still gives two triangles. Only
    // positions and index ranges are checked, so the test does not fix which of two coincident
    // vertices survives.
    ASSERT_EQ(merged.size(), 4u * 3);
    EXPECT_NEAR(check_triangles(copies, merged, {0, 0, 1}), 2.0, 1e-12);
}

TEST_F(TessellateTest, CollinearAndRepeatedPoints) {
    struct Case {
        std::string name;
        std::vector<Point> points;
        double area;
    };
    // The expected areas ignore parts that enclose nothing: the spike runs out to x = 3 and back
    // along the same line, so the 2 by 2 square still has area 4. The number of triangles is not
    // checked, except that zero area must give none.
    const std::vector<Case> cases = {
        {"points on the edges", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {2, 2, 0}, {1, 2, 0}, {0, 2, 0}}, 4},
        {"repeated corner", {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, 1},
        {"closing point repeated", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}}, 1},
        {"spike back along an edge", {{0, 0, 0}, {2, 0, 0}, {3, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}, 4},
        {"all on one line", {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}}, 0},
        {"all at one point", {{5, 5, 5}, {5, 5, 5}, {5, 5, 5}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PolygonSet set;
        set.add(c.points);
        const std::vector<std::int32_t> result = set.tessellate();
        EXPECT_NEAR(check_triangles(set, result, {0, 0, 1}), c.area, 1e-12);
        if (c.area == 0) {
            EXPECT_TRUE(result.empty());
        }
    }
}

TEST_F(TessellateTest, OverlapsAndCrossings) {
    // Two copies of one polygon cancel under the odd rule: empty, not a mapping failure.
    PolygonSet twice;
    twice.add({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    twice.add({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    EXPECT_TRUE(twice.tessellate(0).empty());
    EXPECT_TRUE(twice.tessellate(1).empty());

    // Crossing squares make vertices at (2, 1) and (1, 2) that no input vertex has.
    PolygonSet crossing;
    crossing.add({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}});
    crossing.add({{1, 1, 0}, {3, 1, 0}, {3, 3, 0}, {1, 3, 0}});
    EXPECT_TRUE(crossing.tessellate(0).empty());
    // The input vertices closest to the crossing (2, 1) are a full unit away, for example (2, 2)
    // and (1, 1). Turning the mapping on therefore finds nothing near enough, and the whole result
    // is empty rather than partly filled.
    EXPECT_TRUE(crossing.tessellate(1).empty());

    // A bow tie crosses itself at (1, 1).
    PolygonSet bow_tie;
    bow_tie.add({{0, 0, 0}, {2, 2, 0}, {2, 0, 0}, {0, 2, 0}});
    EXPECT_TRUE(bow_tie.tessellate(0).empty());

    // With a corner of the list within 1e-11 of each crossing (but not on the edges),
    // the mapping gives the crossing vertices those corners' indices.
    PolygonSet mapped = crossing;
    // The first corner is sqrt(16 + 9) * 1e-12 = 5e-12 from (2, 1), just right of one square and
    // just below the other. The rest of the triangle leads away from both squares, so it adds its
    // own area without overlapping them.
    mapped.add({{2 + 4e-12, 1 - 3e-12, 0}, {7, -3, 0}, {7, -2, 0}});
    mapped.add({{1 - 2e-12, 2 + 5e-12, 0}, {-2, 7, 0}, {-3, 7, 0}});
    // The two squares use indices 0 to 7, so the corners near the crossings are vertices 8 and 11.
    const std::int32_t near_a = mapped.polygons[2][0];
    const std::int32_t near_b = mapped.polygons[3][0];
    // Being close is not enough by itself: without the mapping argument the crossings still count
    // as new vertices and the result stays empty.
    EXPECT_TRUE(mapped.tessellate(0).empty());
    const std::vector<std::int32_t> result = mapped.tessellate(1);
    ASSERT_FALSE(result.empty());
    const std::set<std::int32_t> used(result.begin(), result.end());
    EXPECT_TRUE(used.count(near_a) == 1 && used.count(near_b) == 1);
    // Square A minus the overlap, B minus the overlap, and the two triangles that
    // touch the crossings from outside.
    const double touching = 0.5 * (loop_area_vector({mapped.at(near_a), {7, -3, 0}, {7, -2, 0}})[2] +
                                   loop_area_vector({mapped.at(near_b), {-2, 7, 0}, {-3, 7, 0}})[2]);
    // Each square keeps 4 - 1 = 3 units outside the overlap, and each added triangle has area 2.5,
    // so the total is about 6 + 5 = 11. The tolerance leaves room for the crossings having moved
    // to the nearby corners.
    EXPECT_NEAR(check_triangles(mapped, result, {0, 0, 1}), 6.0 + touching, 1e-9);

    // When the nearby corners belong to polygons that cancel (two copies each), no
    // output vertex is there; the crossings take the nearest used input vertex, the
    // first copy's on a tie.
    PolygonSet cancelled = crossing;
    // Polygons 2 and 3 come from the first pass and 4 and 5 from the second. Both copies lie at
    // identical positions, so the points inside them have winding number 2 and the odd rule drops
    // them.
    for (int copy = 0; copy < 2; ++copy) {
        cancelled.add({{2 + 4e-12, 1 - 3e-12, 0}, {7, -3, 0}, {7, -2, 0}});
        cancelled.add({{1 - 2e-12, 2 + 5e-12, 0}, {-2, 7, 0}, {-3, 7, 0}});
    }
    const std::vector<std::int32_t> nearest = cancelled.tessellate(1);
    ASSERT_FALSE(nearest.empty());
    const std::set<std::int32_t> corners(nearest.begin(), nearest.end());
    EXPECT_EQ(corners.count(cancelled.polygons[2][0]), 1u);
    EXPECT_EQ(corners.count(cancelled.polygons[3][0]), 1u);
    // The second copies are exactly as near as the first, so their absence shows that ties go to
    // the lower index.
    EXPECT_EQ(corners.count(cancelled.polygons[4][0]), 0u);
    EXPECT_EQ(corners.count(cancelled.polygons[5][0]), 0u);
    EXPECT_NEAR(check_triangles(cancelled, nearest, {0, 0, 1}), 6.0, 1e-9);
}

TEST_F(TessellateTest, EmptyAndMalformedInputGiveAnEmptyResult) {
    const std::vector<double> square{0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        std::string name;
        std::vector<double> positions;
        std::vector<std::int32_t> polygons;
    };
    // The square has 12 / 3 = 4 vertices, which makes corner 4 the first invalid index. In the
    // case with the count beyond the list, the three sizes read as 4, 0 and 1 and ask for five
    // corners while only two entries remain.
    const std::vector<Case> cases = {
        {"no list", square, {}},
        {"no polygon", square, {0}},
        {"empty polygon", square, {1, 0}},
        {"two corners", square, {1, 2, 0, 1}},
        {"one corner", square, {1, 1, 2}},
        {"count beyond the list", square, {3, 4, 0, 1, 2, 3}},
        {"negative count", square, {-1, 4, 0, 1, 2, 3}},
        {"negative size", square, {2, -4, 4, 0, 1, 2, 3}},
        {"sizes beyond the list", square, {1, 5, 0, 1, 2, 3}},
        {"corner out of range", square, {1, 4, 0, 1, 2, 4}},
        {"negative corner", square, {1, 4, 0, -1, 2, 3}},
        {"no positions", {}, {1, 4, 0, 1, 2, 3}},
        {"not a number", {0, 0, 0, 1, 0, 0, 1, nan, 0, 0, 1, 0}, {1, 4, 0, 1, 2, 3}},
        {"infinite", {0, 0, 0, 1, 0, 0, 1, inf, 0, 0, 1, 0}, {1, 4, 0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::int32_t> result{7, 7, 7};
        for (int map : {0, 1}) {
            EXPECT_TRUE(POST::tessellate_polygons(result, c.positions, c.polygons, map).empty());
        }
    }
    // An empty polygon beside a real one counts for nothing.
    std::vector<std::int32_t> result;
    // The sizes are 0 and 4, so all four corners belong to the second polygon, and its two
    // triangles give six indices.
    POST::tessellate_polygons(result, square, {2, 0, 4, 0, 1, 2, 3}, 0);
    EXPECT_EQ(result.size(), 6u);
}

// Random polygon sets on a small integer grid (many shared corners, collinear
// edges and crossings), laid into a tilted plane. Whenever the tessellation gives
// triangles, they must cover exactly the points that the polygons cover an odd
// number of times, each such point once, and all turn the same way.
TEST_F(TessellateTest, RandomPolygonSetsCoverTheOddRuleArea) {
    // The fixed seed makes a failing round repeatable with the same standard library. The
    // generator's own numbers are standardised, but those of the distributions are not, so the
    // polygons can differ between libraries.
    std::mt19937 random(424242u);
    int checked = 0;
    for (int round = 0; round < 1600; ++round) {
        // Even rounds use the 5 by 5 grid, where coincident points and overlapping edges are
        // frequent; odd rounds use 10 by 10 for more varied shapes.
        std::uniform_int_distribution<int> grid(0, round % 2 == 0 ? 4 : 9);
        const int polygon_count = 1 + static_cast<int>(random() % 3);
        std::vector<std::vector<std::array<double, 2>>> flat(static_cast<std::size_t>(polygon_count));
        PolygonSet set;
        double z_area = 0.0;
        for (auto& polygon : flat) {
            const int corners = 3 + static_cast<int>(random() % 8);
            for (int k = 0; k < corners; ++k) polygon.push_back({double(grid(random)), double(grid(random))});
            std::vector<Point> points;
            // Since 0.6 squared plus 0.8 squared is 1, this places the flat points into the plane
            // without changing lengths or areas. Dividing y by 0.6 later recovers the flat
            // coordinate.
            for (const auto& p : polygon) points.push_back({p[0], 0.6 * p[1], 0.8 * p[1]});
            set.add(points);
            for (std::size_t k = 0; k < polygon.size(); ++k) {
                const auto& a = polygon[k];
                const auto& b = polygon[(k + 1) % polygon.size()];
                // Sums twice the signed area over all polygons of the round. Its sign decides
                // which way the triangles must turn; when the sum is exactly zero neither
                // direction is demanded.
                z_area += a[0] * b[1] - a[1] * b[0];
            }
        }
        const std::vector<std::int32_t> result = set.tessellate(1);
        ASSERT_EQ(result.size() % 3, 0u);
        // An empty result is accepted here, since a crossing with no input vertex close to it
        // makes the tessellation give nothing. The counter below records how many rounds were
        // really compared.
        if (result.empty()) continue;
        ++checked;
        auto flat_at = [&](std::int32_t k) {
            const Point p = set.at(k);
            return std::array<double, 2>{p[0], p[1] / 0.6};
        };
        auto orient = [](const std::array<double, 2>& a, const std::array<double, 2>& b,
                         const std::array<double, 2>& c) {
            return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
        };
        for (std::size_t k = 0; k < result.size(); k += 3) {
            const double turn = orient(flat_at(result[k]), flat_at(result[k + 1]), flat_at(result[k + 2]));
            if (z_area > 0) {
                EXPECT_GE(turn, -1e-9) << "round " << round;
            } else if (z_area < 0) {
                EXPECT_LE(turn, 1e-9) << "round " << round;
            }
        }
        // The range reaches beyond both grids, so some probes fall outside every polygon and must
        // be covered by no triangle.
        std::uniform_real_distribution<double> sample(-0.5, 10.5);
        for (int probe = 0; probe < 200; ++probe) {
            const std::array<double, 2> q{sample(random), sample(random)};
            int crossings = 0;  // odd-rule membership by ray casting along +x
            for (const auto& polygon : flat) {
                for (std::size_t k = 0; k < polygon.size(); ++k) {
                    const auto& a = polygon[k];
                    const auto& b = polygon[(k + 1) % polygon.size()];
                    // Comparing the two ends with a strict test counts a ray through a shared
                    // corner consistently. It also rejects horizontal edges before the division,
                    // whose divisor would be zero for them.
                    if ((a[1] > q[1]) != (b[1] > q[1]) && q[0] < a[0] + (q[1] - a[1]) * (b[0] - a[0]) / (b[1] - a[1])) {
                        ++crossings;
                    }
                }
            }
            int covering = 0;
            bool near_edge = false;
            for (std::size_t k = 0; k < result.size(); k += 3) {
                const auto a = flat_at(result[k]);
                const auto b = flat_at(result[k + 1]);
                const auto c = flat_at(result[k + 2]);
                const double d1 = orient(a, b, q);
                const double d2 = orient(b, c, q);
                const double d3 = orient(c, a, q);
                // Each value is the edge length times the distance from the edge's line, so a
                // small one means that rounding could decide the side. Such probes are dropped
                // instead of being counted as covered or uncovered.
                if (std::fabs(d1) < 1e-7 || std::fabs(d2) < 1e-7 || std::fabs(d3) < 1e-7) near_edge = true;
                // Either direction of turning counts as covering, because the direction was
                // already checked above. A probe covered by two overlapping triangles gives 2 and
                // can never match the expected 0 or 1.
                if ((d1 > 0 && d2 > 0 && d3 > 0) || (d1 < 0 && d2 < 0 && d3 < 0)) ++covering;
            }
            if (near_edge) continue;
            EXPECT_EQ(covering, crossings % 2) << "round " << round << " at " << q[0] << ", " << q[1];
        }
        // Stops after the first failing round, so one defect does not repeat its messages for the
        // remaining rounds.
        if (HasFailure()) break;
    }
    // Guards against a test that passes only because nearly every round came back empty and was
    // skipped.
    EXPECT_GT(checked, 120);
}

// ---- the tessellator's own output forms ----

class TessellatorOutputTest : public ::testing::Test {
protected:
    // Contours can be added only after this has run. Some tests also call it by hand, after the
    // matching tear-down, to start each case with a fresh tessellator.
    void SetUp() override {
        Tessellator::init(tess);
        current_tessellator = &tess;
    }
    void TearDown() override {
        current_tessellator = nullptr;
        TessPriorityQueue::release(tess.event_queue);
        tess_release_pools();
    }
    void add(const std::vector<Point>& points, int orientation = TESS_ORIENT_AS_GIVEN) {
        std::vector<TessContourPoint> contour;
        for (const Point& p : points) {
            // The point's position and its running index go in together, so every written vertex
            // can be traced to the input point it came from.
            TessVertexData* data = TessVertexData::allocate();
            *data = {p[0], p[1], p[2]};
            contour.push_back({data, next_index++});
        }
        Tessellator::add_contour(tess, contour, orientation);
    }
    // Total area of the written polygons (fans of their vertex lists in (x, y)).
    double polygon_area(int size, int stride) const {
        // Each element starts at f * stride and holds up to size vertex numbers, ended early by a
        // negative one. The two agree for plain polygons; the connected form also stores
        // neighbours, so its stride would be twice the size. Areas are signed, so a clockwise
        // piece lowers the total.
        double total = 0.0;
        for (int f = 0; f < tess.out_element_count; ++f) {
            std::vector<Point> loop;
            for (int k = 0; k < size; ++k) {
                const int v = tess.out_elements[static_cast<std::size_t>(f * stride + k)];
                if (v < 0) break;
                // Positions are reached through the vertex data pointer, so the output must be
                // read before the tear-down releases the pools.
                const TessVertexData& d = *tess.out_vertices[static_cast<std::size_t>(v)].data;
                loop.push_back({d.x, d.y, d.z});
            }
            total += 0.5 * loop_area_vector(loop)[2];
        }
        return total;
    }
    Tessellator tess;
    // Runs on across contours, and also across the resets that some tests make by hand, so indices
    // are distinct but need not start at 0 in each case.
    int next_index = 0;
};

TEST_F(TessellatorOutputTest, MergedConvexPolygonsUpToTheRequestedSize) {
    add(regular(8, 1.0));
    Tessellator::tessellate(tess, TESS_RULE_ODD, TESS_ELEMENTS_POLYGONS, 8);
    ASSERT_EQ(tess.out_element_count, 1);  // the octagon in one piece
    EXPECT_EQ(tess.out_vertex_count, 8);
    for (int k = 0; k < 8; ++k) EXPECT_GE(tess.out_elements[static_cast<std::size_t>(k)], 0);
    EXPECT_NEAR(polygon_area(8, 8), 0.5 * loop_area_vector(regular(8, 1.0))[2], 1e-12);
}

TEST_F(TessellatorOutputTest, LargerSizeThanNeededPadsWithMinusOne) {
    add({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    Tessellator::tessellate(tess, TESS_RULE_ODD, TESS_ELEMENTS_POLYGONS, 6);
    ASSERT_EQ(tess.out_element_count, 1);
    // The vector holds exactly one slot of six entries: four corner numbers followed by two
    // fillers.
    EXPECT_EQ(std::vector<int>(tess.out_elements.begin() + 4, tess.out_elements.end()), (std::vector<int>{-1, -1}));
}

TEST_F(TessellatorOutputTest, ConcavePolygonMergesOnlyIntoConvexPieces) {
    add({{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}});
    Tessellator::tessellate(tess, TESS_RULE_ODD, TESS_ELEMENTS_POLYGONS, 100);
    // The corner at (1, 1) is reflex, so even with room for 100 corners the L shape of area 3
    // cannot be written as one convex piece.
    EXPECT_GE(tess.out_element_count, 2);
    EXPECT_NEAR(polygon_area(100, 100), 3.0, 1e-12);
    for (int f = 0; f < tess.out_element_count; ++f) {
        std::vector<Point> loop;
        for (int k = 0; k < 100; ++k) {
            const int v = tess.out_elements[static_cast<std::size_t>(f * 100 + k)];
            if (v < 0) break;
            const TessVertexData& d = *tess.out_vertices[static_cast<std::size_t>(v)].data;
            loop.push_back({d.x, d.y, d.z});
        }
        for (std::size_t k = 0; k < loop.size(); ++k) {
            // Crosses two consecutive edges of the piece, wrapping round at the end. A negative z
            // means a right turn, hence a reflex corner, while zero allows for collinear edges.
            const Point turn = cross(sub(loop[(k + 1) % loop.size()], loop[k]),
                                     sub(loop[(k + 2) % loop.size()], loop[(k + 1) % loop.size()]));
            EXPECT_GE(turn[2], 0.0) << "reflex corner in piece " << f;
        }
    }
}

TEST_F(TessellatorOutputTest, ConnectedTrianglesNameTheirNeighbours) {
    add({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    Tessellator::tessellate(tess, TESS_RULE_ODD, TESS_ELEMENTS_CONNECTED_POLYGONS, 3);
    ASSERT_EQ(tess.out_element_count, 2);
    // Each triangle takes 2 * 3 entries, three corners and then three neighbours, so two triangles
    // make 12.
    ASSERT_EQ(tess.out_elements.size(), 12u);
    for (int f = 0; f < 2; ++f) {
        // A multiset is compared because the diagonal may be any of the three edges. For f = 0 the
        // neighbours must be triangle 1 once and -1 twice, for the two edges on the square's
        // outline.
        std::multiset<int> neighbours(tess.out_elements.begin() + 6 * f + 3, tess.out_elements.begin() + 6 * f + 6);
        EXPECT_EQ(neighbours, (std::multiset<int>{-1, -1, 1 - f}));
    }
}

TEST_F(TessellatorOutputTest, BoundaryContoursOfAFrame) {
    add({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}});
    // This contour goes up before it goes right, so it is clockwise and winds the inside down to
    // 0.
    add({{1, 1, 0}, {1, 3, 0}, {3, 3, 0}, {3, 1, 0}});
    Tessellator::tessellate(tess, TESS_RULE_ODD, TESS_ELEMENTS_BOUNDARY, 3);
    ASSERT_EQ(tess.out_element_count, 2);
    EXPECT_EQ(tess.out_vertex_count, 8);
    double area = 0.0;
    for (int c = 0; c < 2; ++c) {
        // In the boundary form each element is a pair, the first vertex number and the vertex
        // count, and the vertices of one contour are consecutive.
        const int first = tess.out_elements[static_cast<std::size_t>(2 * c)];
        const int count = tess.out_elements[static_cast<std::size_t>(2 * c + 1)];
        EXPECT_EQ(count, 4);
        std::vector<Point> loop;
        for (int k = first; k < first + count; ++k) {
            const TessVertexData& d = *tess.out_vertices[static_cast<std::size_t>(k)].data;
            loop.push_back({d.x, d.y, d.z});
            EXPECT_GE(tess.out_vertices[static_cast<std::size_t>(k)].source_index, 0);
        }
        // The signed areas of the two loops add up as 16 - 4 = 12. A hole written
        // counter-clockwise would give 20 instead.
        area += 0.5 * loop_area_vector(loop)[2];
    }
    EXPECT_NEAR(area, 12.0, 1e-12);  // outer contour counter-clockwise, hole clockwise
}

TEST_F(TessellatorOutputTest, WindingRulesOnTwoOverlappingSquares) {
    struct Case {
        int rule;
        double area;
    };
    // Two counter-clockwise 2x2 squares overlapping in a 1x1 square: winding 1 on
    // 3 + 3 units, winding 2 on 1.
    const Case cases[] = {{TESS_RULE_ODD, 6},      {TESS_RULE_NONZERO, 7},       {TESS_RULE_POSITIVE, 7},
                          {TESS_RULE_NEGATIVE, 0}, {TESS_RULE_MAGNITUDE_TWO, 1}, {17, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        // Each case needs an empty mesh, so the previous one is released and a new one set up by
        // hand. The framework's own tear-down then releases only the last case.
        TearDown();
        SetUp();
        add({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}});
        add({{1, 1, 0}, {3, 1, 0}, {3, 3, 0}, {1, 3, 0}});
        Tessellator::tessellate(tess, c.rule, TESS_ELEMENTS_POLYGONS, 3);
        EXPECT_NEAR(polygon_area(3, 3), c.area, 1e-12);
    }
}

TEST_F(TessellatorOutputTest, ContourOrientationArgument) {
    const std::vector<Point> outer{{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}};
    const std::vector<Point> inner_cw{{1, 1, 0}, {1, 2, 0}, {2, 2, 0}, {2, 1, 0}};
    struct Case {
        int orientation;
        double area;
    };
    // Under the positive rule a clockwise inner square cancels the outer one (a hole)
    // unless the orientation argument turns it counter-clockwise.
    const Case cases[] = {{TESS_ORIENT_AS_GIVEN, 15}, {TESS_ORIENT_CCW, 16}, {TESS_ORIENT_CW, 15}, {9, 15}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.orientation);
        TearDown();
        SetUp();
        add(outer);
        add(inner_cw, c.orientation);
        Tessellator::tessellate(tess, TESS_RULE_POSITIVE, TESS_ELEMENTS_POLYGONS, 3);
        EXPECT_NEAR(polygon_area(3, 3), c.area, 1e-12);
    }
}

TEST_F(TessellatorOutputTest, NothingIsWrittenWithoutContours) {
    tess.out_element_count = 5;  // left as it was
    Tessellator::tessellate(tess, TESS_RULE_ODD, TESS_ELEMENTS_POLYGONS, 3);
    EXPECT_EQ(tess.out_element_count, 5);
    // A contour without points still leaves the empty flag at 0, so the second call reaches the
    // no-output result from a different state than the first.
    add({});
    EXPECT_EQ(tess.empty, 0);
    Tessellator::tessellate(tess, TESS_RULE_ODD, TESS_ELEMENTS_POLYGONS, 3);
    EXPECT_EQ(tess.out_element_count, 5);
}

TEST_F(TessellatorOutputTest, ResetAfterBlanksTheMeshButKeepsTheOutput) {
    add({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    // Taken before the call because the list heads are null afterwards, and the test still needs a
    // vertex record to see that its fields were blanked.
    TessVertex* first = tess.mesh.v_head->next;
    tess.reset_after = 1;
    Tessellator::tessellate(tess, TESS_RULE_ODD, TESS_ELEMENTS_POLYGONS, 3);
    EXPECT_EQ(tess.out_element_count, 2);
    EXPECT_EQ(tess.out_vertex_count, 4);
    EXPECT_EQ(tess.mesh.v_head, nullptr);
    EXPECT_EQ(tess.mesh.f_head, nullptr);
    EXPECT_EQ(tess.mesh.e_head, nullptr);
    EXPECT_EQ(first->edge, nullptr);
    EXPECT_EQ(first->source_index, -1);
}

TEST_F(TessellatorOutputTest, SkipZeroAreaLeavesOutSliverFaces) {
    // A sliver triangle of doubled area 2e-12 next to a unit square.
    add({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    add({{5, 0, 0}, {6, 0, 0}, {5.5, 2e-12, 0}});
    tess.skip_zero_area = 1;
    Tessellator::tessellate(tess, TESS_RULE_ODD, TESS_ELEMENTS_POLYGONS, 3);
    // Only the square's two triangles remain. The sliver's area is tiny but not exactly zero, so
    // skipping has to work with a tolerance rather than a comparison with zero.
    EXPECT_EQ(tess.out_element_count, 2);
    EXPECT_EQ(tess.out_vertex_count, 4);  // the sliver's corners get no number
}

}  // namespace
