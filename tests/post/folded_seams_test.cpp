#include "post/folded_seams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using Point = std::array<double, 3>;
using Triangle = std::array<std::int32_t, 3>;

struct Soup {
    std::vector<Point> points;
    std::vector<Triangle> triangles;
};

std::vector<double> coordinates(const Soup& s) {
    std::vector<double> values;
    for (const Point& p : s.points) values.insert(values.end(), p.begin(), p.end());
    return values;
}

std::vector<std::int32_t> corner_list(const Soup& s) {
    std::vector<std::int32_t> corners;
    for (const Triangle& t : s.triangles) corners.insert(corners.end(), t.begin(), t.end());
    return corners;
}

// Every side between two distinct positions used once each way.
bool closed_by_position(const std::vector<std::int32_t>& corners, const std::vector<Point>& points) {
    std::map<std::pair<Point, Point>, int> uses;
    for (std::size_t t = 0; t + 2 < corners.size(); t += 3) {
        for (std::size_t k = 0; k < 3; ++k) {
            const Point& a = points[static_cast<std::size_t>(corners[t + k])];
            const Point& b = points[static_cast<std::size_t>(corners[t + (k + 1) % 3])];
            if (a != b) ++uses[{a, b}];
        }
    }
    for (const auto& [side, count] : uses) {
        const auto back = uses.find({side.second, side.first});
        if (count != 1 || back == uses.end() || back->second != 1) return false;
    }
    return !uses.empty();
}

double volume(const std::vector<std::int32_t>& corners, const std::vector<Point>& points) {
    double sum = 0;
    for (std::size_t t = 0; t + 2 < corners.size(); t += 3) {
        const Point& a = points[static_cast<std::size_t>(corners[t])];
        const Point& b = points[static_cast<std::size_t>(corners[t + 1])];
        const Point& c = points[static_cast<std::size_t>(corners[t + 2])];
        sum += a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
               a[2] * (b[0] * c[1] - b[1] * c[0]);
    }
    return sum / 6;
}

// An octahedron of "radius" 1 (volume 4/3), faces outward.
Soup octahedron() {
    Soup s;
    s.points = {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (std::int32_t k = 0; k < 4; ++k) {
        const std::int32_t a = k, b = (k + 1) % 4;
        s.triangles.push_back({4, a, b});
        s.triangles.push_back({5, b, a});
    }
    return s;
}

// The octahedron with its top face (4, 0, 1) cut along a point `offset`
// beside the middle of its side 0-1, towards 4: a sliver hole that wide.
Soup octahedron_with_sliver_hole(double offset) {
    Soup s = octahedron();
    s.points.push_back({0.5 - offset, 0.5 - offset, 0});
    s.triangles[0] = {4, 0, 6};
    s.triangles.push_back({4, 6, 1});
    return s;
}

// The octahedron with its top split into two points 1e-9 apart, the four
// faces there taking them in turn, and four triangles joining them: the
// side between the two points is used twice each way.
Soup octahedron_pinched_at_the_top() {
    Soup s = octahedron();
    s.points.push_back({1e-9, 0, 1});  // 6, beside the top 4
    s.triangles[2] = {6, 1, 2};
    s.triangles[6] = {6, 3, 0};
    s.triangles.push_back({4, 1, 6});
    s.triangles.push_back({6, 2, 4});
    s.triangles.push_back({4, 3, 6});
    s.triangles.push_back({6, 0, 4});
    return s;
}

// The pinched octahedron without the joining triangle 4, 1, 6: a sliver
// hole 1 -> 4 -> 6 along the short side, which the other joining triangles
// use twice one way and once the other; closing the hole leaves that side
// used twice each way.
Soup octahedron_pinched_with_a_hole_along_the_pinch() {
    Soup s = octahedron_pinched_at_the_top();
    const auto joining = std::find(s.triangles.begin(), s.triangles.end(), Triangle{4, 1, 6});
    if (joining != s.triangles.end()) s.triangles.erase(joining);
    return s;
}

// The octahedron with its top face (4, 0, 1) folded along the long side
// 0 -> 1: two needles use that side, each with its third corner 1e-9 from
// one end of it (6 beside 0, 7 beside 1), and a triangle of the face turned
// over to a point 8 in its middle uses it the other way, as the bottom face
// does. Every side is used as often each way, the side 0 -> 1 twice, and no
// short side is used more than once.
Soup octahedron_with_needles_folded_along_a_side() {
    Soup s = octahedron();
    s.points.push_back({1 - 1e-9, 0, 1e-9});          // 6, beside 0
    s.points.push_back({0, 1 - 1e-9, 1e-9});          // 7, beside 1
    s.points.push_back({1.0 / 3, 1.0 / 3, 1.0 / 3});  // 8, in the middle of the top face
    s.triangles[0] = {6, 0, 1};
    s.triangles.push_back({7, 0, 1});
    s.triangles.push_back({0, 8, 1});
    s.triangles.push_back({6, 1, 8});
    s.triangles.push_back({6, 8, 0});
    s.triangles.push_back({7, 1, 4});
    s.triangles.push_back({7, 4, 0});
    return s;
}

TEST(FoldedSeams, RepairsFoldsPinchesAndSliverHoles) {
    struct Case {
        std::string name;
        Soup soup;
        bool closed_after;
    };
    Soup sliver_on_side = octahedron();
    sliver_on_side.points.push_back({0, 1, 0});  // 6: a copy of point 1
    sliver_on_side.triangles.push_back({0, 1, 6});
    Soup fin = octahedron();
    fin.triangles.push_back({0, 1, 2});
    fin.triangles.push_back({0, 2, 1});
    const std::vector<Case> cases = {
        {"zero-area triangle on a side", sliver_on_side, true},
        {"two triangles turned against each other", fin, true},
        {"sides 1e-9 long used twice each way", octahedron_pinched_at_the_top(), true},
        {"sliver hole 1e-9 wide", octahedron_with_sliver_hole(1e-9), true},
        {"sliver hole along a side 1e-9 long", octahedron_pinched_with_a_hole_along_the_pinch(), true},
        {"needles folded along a long side", octahedron_with_needles_folded_along_a_side(), true},
        {"hole 1e-3 wide stays open", octahedron_with_sliver_hole(1e-3), false},
    };
    for (const Case& c : cases) {
        std::vector<std::int32_t> corners = corner_list(c.soup);
        std::vector<std::int32_t> sources(corners.size() / 3, 7);
        ASSERT_FALSE(closed_by_position(corners, c.soup.points)) << c.name;
        POST::repair_folded_seams(corners, sources, coordinates(c.soup));
        ASSERT_EQ(corners.size(), 3 * sources.size()) << c.name;
        EXPECT_EQ(closed_by_position(corners, c.soup.points), c.closed_after) << c.name;
        if (c.closed_after) {
            EXPECT_NEAR(volume(corners, c.soup.points), 4.0 / 3.0, 1e-8) << c.name;
            for (const std::int32_t s : sources) EXPECT_EQ(s, 7) << c.name;
        } else {
            EXPECT_EQ(corners, corner_list(c.soup)) << c.name << ": changed although not closed";
        }
    }
}

// With the needle repair turned off, the folded needles stay as they are.
TEST(FoldedSeams, FoldedNeedlesStayWithTheirRepairOff) {
    const Soup folded = octahedron_with_needles_folded_along_a_side();
    std::vector<std::int32_t> corners = corner_list(folded);
    std::vector<std::int32_t> sources(corners.size() / 3, 7);
    POST::contract_folded_needles = false;
    POST::repair_folded_seams(corners, sources, coordinates(folded));
    POST::contract_folded_needles = true;
    EXPECT_EQ(corners, corner_list(folded));
}

TEST(FoldedSeams, ClosedSurfacesAndBadListsStayAsTheyAre) {
    const Soup closed = octahedron();
    std::vector<std::int32_t> corners = corner_list(closed);
    std::vector<std::int32_t> sources(corners.size() / 3);
    for (std::size_t t = 0; t < sources.size(); ++t) sources[t] = static_cast<std::int32_t>(t);
    const std::vector<std::int32_t> given_sources = sources;
    POST::repair_folded_seams(corners, sources, coordinates(closed));
    EXPECT_EQ(corners, corner_list(closed));
    EXPECT_EQ(sources, given_sources);

    // An index past the points, or a source list of another length: unchanged.
    Soup fin = octahedron();
    fin.triangles.push_back({0, 1, 2});
    fin.triangles.push_back({0, 2, 1});
    std::vector<std::int32_t> beyond = corner_list(fin);
    beyond.back() = 99;
    std::vector<std::int32_t> fin_sources(beyond.size() / 3, 0);
    const std::vector<std::int32_t> given_beyond = beyond;
    POST::repair_folded_seams(beyond, fin_sources, coordinates(fin));
    EXPECT_EQ(beyond, given_beyond);
    std::vector<std::int32_t> fin_corners = corner_list(fin);
    std::vector<std::int32_t> short_sources(2, 0);
    POST::repair_folded_seams(fin_corners, short_sources, coordinates(fin));
    EXPECT_EQ(fin_corners, corner_list(fin));
}

}  // namespace
