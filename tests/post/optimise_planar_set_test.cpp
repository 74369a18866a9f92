// Merging of a planar set's pieces into outline polygons: shared edges vanish,
// T-junctions are closed, straight-on corners dropped, holes come back as
// loops of their own, and every output face carries the set's first values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "post/optimise_planar_set.h"
#include "post/planar_test_support.h"
#include "post/planar_triangulation.h"

namespace {

using PLANARTEST::corners_xy;
using PLANARTEST::flat;
using PLANARTEST::planar_mesh;
using PLANARTEST::same_cycle;
using XY = std::vector<std::pair<double, double>>;

MSH merge_quietly(const MSH& set, std::string* printed = nullptr) {
    planar_set_retry = false;
    testing::internal::CaptureStdout();
    MSH result = OPTIMISE_PLANAR_SET(set);
    const std::string out = testing::internal::GetCapturedStdout();
    if (printed != nullptr) *printed = out;
    return result;
}

TEST(OptimisePlanarSet, TwoTrianglesOfASquareGiveOneQuadInTheirDirection) {
    const MSH set = planar_mesh(flat({0, 0, 1, 0, 1, 1, 0, 1}), {{0, 1, 2}, {0, 2, 3}});
    std::string printed;
    const MSH result = merge_quietly(set, &printed);
    EXPECT_EQ(printed, "");
    const auto faces = CSGTEST::faces_of(result);
    ASSERT_EQ(faces.size(), 1u);
    EXPECT_TRUE(same_cycle(faces[0], {0, 1, 2, 3}));
    EXPECT_EQ(result.I[0], 1);
    EXPECT_EQ(result.T, 0);
}

struct OutlineCase {
    const char* name;
    std::vector<double> xy;
    PLANARTEST::Faces faces;
    XY outline;
};

// Pieces of one polygon, as a boolean cut leaves them, come back as its outline.
TEST(OptimisePlanarSet, PiecesComeBackAsTheirOutlineWithoutTJunctions) {
    const std::vector<OutlineCase> cases = {
        {"corner of one face on the edge of the other, with a duplicate corner vertex",
         {0, 0, 2, 0, 2, 2, 0, 2, 0, -1, 1, -1, 1, 0, 0, 0},
         {{0, 1, 2, 3}, {4, 5, 6, 7}},
         {{0, -1}, {1, -1}, {1, 0}, {2, 0}, {2, 2}, {0, 2}}},
        {"four quarters around a centre vertex",
         {0, 0, 1, 0, 2, 0, 0, 1, 1, 1, 2, 1, 0, 2, 1, 2, 2, 2},
         {{0, 1, 4, 3}, {1, 2, 5, 4}, {3, 4, 7, 6}, {4, 5, 8, 7}},
         {{0, 0}, {2, 0}, {2, 2}, {0, 2}}},
        {"left half and two right quarters meeting its side at a T",
         {0, 0, 1, 0, 2, 0, 1, 1, 2, 1, 0, 2, 1, 2, 2, 2},
         {{0, 1, 6, 5}, {1, 2, 4, 3}, {3, 4, 7, 6}},
         {{0, 0}, {2, 0}, {2, 2}, {0, 2}}},
        {"sliver a micrometre wide on the square's bottom edge: its tip is a corner of the outline",
         {0, 0, 1, 0, 1, 1, 0, 1, 0.5, -1e-6},
         {{0, 1, 2, 3}, {0, 4, 1}},
         {{0, 0}, {0.5, -1e-6}, {1, 0}, {1, 1}, {0, 1}}},
        {"corner of one piece 2e-12 beside the other's edge, within the flat limit of its line but outside its box",
         {0, 0, 2, 1e-12, 2, 2, 0, 2, 0, -1, 2, -1, 1, -2e-12},
         {{0, 1, 2, 3}, {4, 5, 1, 6, 0}},
         {{0, -1}, {2, -1}, {2, 2}, {0, 2}}},
        {"fan of triangles from a corner",
         {0, 0, 3, 0, 3, 1, 3, 2, 3, 3, 0, 3},
         {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {0, 4, 5}},
         {{0, 0}, {3, 0}, {3, 3}, {0, 3}}},
    };
    for (const OutlineCase& c : cases) {
        SCOPED_TRACE(c.name);
        const MSH result = merge_quietly(planar_mesh(flat(c.xy), c.faces));
        const auto faces = CSGTEST::faces_of(result);
        ASSERT_EQ(faces.size(), 1u);
        EXPECT_TRUE(same_cycle(corners_xy(result, faces[0]), c.outline));
    }
}

TEST(OptimisePlanarSet, InsertedVerticesTakeTheColourAndNormalOfTheVertexTheyCopy) {
    // Vertex 6 (1, 0) lies on the big square's first edge, vertex 7, which no
    // face uses, on its top edge. The set carries normals, as a mesh that
    // reaches the merging uncut may: the copy of vertex 7 is the one vertex at
    // its point that a face uses, so the weld keeps it with its normal.
    MSH set = planar_mesh(flat({0, 0, 2, 0, 2, 2, 0, 2, 0, -1, 1, -1, 1, 0, 0.5, 2}), {{0, 1, 2, 3}, {4, 5, 6, 0}});
    set.N.clear();
    for (int v = 0; v < 8; ++v) set.N.insert(set.N.end(), {0.0, 0.0, 1.0});
    for (std::size_t k = 0; k < 4; ++k) set.C[4 * 6 + k] = 0.25;  // vertex 6 red-ish
    const MSH result = merge_quietly(set);
    const std::size_t vertices = result.V.size() / 3;
    EXPECT_EQ(vertices, 8u);  // the copy of vertex 6 is welded back to it, vertex 7 gives way to its copy
    EXPECT_EQ(result.N.size(), 3 * vertices);
    EXPECT_EQ(result.C.size(), 4 * vertices);
    const auto faces = CSGTEST::faces_of(result);
    ASSERT_EQ(faces.size(), 1u);
    EXPECT_TRUE(same_cycle(corners_xy(result, faces[0]), XY{{0, -1}, {1, -1}, {1, 0}, {2, 0}, {2, 2}, {0, 2}}));
    for (const std::int32_t v : faces[0]) {
        const auto at = static_cast<std::size_t>(v);
        const bool red = result.V[3 * at] == 1 && result.V[3 * at + 1] == 0;
        EXPECT_EQ(result.C[4 * at], red ? 0.25 : 0.75);
    }
}

TEST(OptimisePlanarSet, PiecesAroundAHoleGiveTheOuterLoopAndTheHoleLoop) {
    // A 3 x 3 square with the hole [1, 2] x [1, 2], as bottom, top, left and right pieces.
    const std::vector<double> xy = {0, 0, 3, 0, 3, 3, 0, 3, 1, 1, 2, 1, 2, 2, 1, 2, 3, 1, 0, 1, 0, 2, 3, 2};
    const MSH set = planar_mesh(flat(xy), {{0, 1, 8, 9}, {10, 11, 2, 3}, {9, 4, 7, 10}, {5, 8, 11, 6}});
    const MSH result = merge_quietly(set);
    const auto faces = CSGTEST::faces_of(result);
    ASSERT_EQ(faces.size(), 2u);
    std::vector<double> areas = {PLANARTEST::signed_area_xy(result, faces[0]),
                                 PLANARTEST::signed_area_xy(result, faces[1])};
    std::sort(areas.begin(), areas.end());
    EXPECT_DOUBLE_EQ(areas[0], -1.0);  // the hole runs the other way
    EXPECT_DOUBLE_EQ(areas[1], 9.0);
    EXPECT_EQ(faces[0].size() + faces[1].size(), 8u);
}

// A set whose outline meets itself: a triangular notch reaches in from one
// side until its tip touches the opposite side, and its base corner lies on
// the top side, so the outline passes twice through each of those corners,
// each time on a straight run of the other stretch. The corners of a boolean
// cut are rounded: the tip lies 6e-17 outside the straight side through it.
// The set lies in a plane turned against the axes, as the set that was
// written open did.
// Dropping the meeting corners from the straight runs left the triangulation
// to find on which side of the run the tip lies; in the ring of cylinders
// where this was found it covered the notch and left the triangle above it
// open. However the outline is traced, the meeting corners stay, and the
// triangles cover the pieces and nothing of the notch.
TEST(OptimisePlanarSet, CornersWhereTheOutlineMeetsItselfStayOnItsStraightRuns) {
    // The strip of a cylinder's side below its lowest line, z falling to
    // -0.15 at x = -0.45, with its corners as a boolean left them.
    const std::vector<double> points = {
        -0.45000000000000007,
        -0.5,
        -0.14999999999999999,  // 0: bottom right
        -0.50740251485476351,
        -0.5,
        -0.13858192987669302,  // 1: bottom left
        -0.5074025148547634,
        0.5,
        -0.13858192987669302,  // 2: top left
        -0.44999999999999996,
        0.5,
        -0.14999999999999999,  // 3: top right
        -0.5,
        0.39999999999999997,
        -0.14005438163101708,  // 4: notch's lower base corner
        -0.44999999999999996,
        0.45000000000000018,
        -0.14999999999999999,  // 5: notch's tip, on the right side
        -0.49999999999999967,
        0.5,
        -0.14005438163101713,  // 6: notch's upper base corner
    };
    // The pieces in every order and both ways round: the outline is traced
    // through the tip either straight on or around the notch.
    PLANARTEST::Faces counter_clockwise = {{0, 5, 4, 1}, {1, 4, 6, 2}, {5, 3, 6}};
    for (int variant = 0; variant < 12; ++variant) {
        const bool reversed = variant % 2 == 1;
        if (!reversed) std::next_permutation(counter_clockwise.begin(), counter_clockwise.end());
        PLANARTEST::Faces faces = counter_clockwise;
        if (reversed) {
            for (auto& face : faces) std::reverse(face.begin(), face.end());
        }
        const MSH set = planar_mesh(points, faces);
        const MSH result = merge_quietly(set);
        std::vector<std::int32_t> corners(result.I.begin() + 1 + result.I[0], result.I.end());
        for (const std::int32_t meeting : {5, 6}) {
            EXPECT_EQ(std::count(corners.begin(), corners.end(), meeting), 2)
                << "corner " << meeting << " variant " << variant;
        }
        const std::vector<std::int32_t> triangles = POST::triangulate_planar_sets(result);
        double pieces = 0;
        for (const auto& face : faces) pieces += PLANARTEST::signed_area_xy(set, face);
        EXPECT_NEAR(PLANARTEST::triangles_area_xy(result.V, triangles), pieces, 1e-15) << "variant " << variant;
        // No triangle reaches into the notch (its centroid).
        const double px = (-0.5 - 0.45 - 0.5) / 3, py = (0.4 + 0.45 + 0.5) / 3;
        for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
            int sides = 0;
            for (std::size_t k = 0; k < 3; ++k) {
                const auto a = static_cast<std::size_t>(triangles[t + k]);
                const auto b = static_cast<std::size_t>(triangles[t + (k + 1) % 3]);
                const double cross = (result.V[3 * b] - result.V[3 * a]) * (py - result.V[3 * a + 1]) -
                                     (result.V[3 * b + 1] - result.V[3 * a + 1]) * (px - result.V[3 * a]);
                sides += cross > 0 ? 1 : -1;
            }
            EXPECT_NE(std::abs(sides), 3) << "triangle " << t / 3 << " covers the notch, variant " << variant;
        }
    }
}

TEST(OptimisePlanarSet, OutputFacesCarryTheFirstFacesValuesAndKeepUnusedVertices) {
    const std::vector<double> xy = {0, 0, 1, 0, 2, 0, 0, 1, 1, 1, 2, 1, 0, 2, 1, 2, 2, 2};
    const MSH set = planar_mesh(flat(xy), {{0, 1, 4, 3}, {1, 2, 5, 4}, {3, 4, 7, 6}, {4, 5, 8, 7}}, {3, 1, 1, 1},
                                {7, 8, 9, 9}, {5, 0, 0, 0}, {2, 9, 9, 9});
    const MSH result = merge_quietly(set);
    EXPECT_EQ(result.O, std::vector<std::int32_t>{3});
    EXPECT_EQ(result.F, std::vector<std::int32_t>{7});
    EXPECT_EQ(result.G, std::vector<std::int32_t>{5});
    EXPECT_EQ(result.K, std::vector<std::int32_t>{2});
    EXPECT_EQ(result.V.size(), 27u);  // the inner vertices stay, unused
    EXPECT_EQ(result.C.size(), 36u);

    // A set without an identifier list keeps none.
    MSH untagged = set;
    untagged.K.clear();
    EXPECT_TRUE(merge_quietly(untagged).K.empty());
}

TEST(OptimisePlanarSet, VertexNearTwoEdgesOfANeedleGoesOnlyOntoTheEdgeItLiesOn) {
    // A unit square with two needles along its right edge x = 0: the first,
    // 1e-6 wide at its base, has its long side on that edge; the second
    // stands on the first's slanted side, its tip 5e-7 off x = 0. The on-edge
    // test, relative to the edge's length, accepts the tip on the square's
    // long edge but not on the first needle's short side along it: inserted
    // there, the outline folds back on itself and a piece is lost. The
    // figure is turned by 30 degrees so that no edge runs along an axis.
    std::vector<double> xy = {-1, 0, 0, 0, 0, 1, -1, 1, 1e-6, 0, 0, 0.1, 2e-6, 0, 5e-7, 0.05};
    const double c = std::sqrt(3.0) / 2, s = 0.5;
    for (std::size_t i = 0; i + 1 < xy.size(); i += 2) {
        const double x = xy[i], y = xy[i + 1];
        xy[i] = c * x - s * y;
        xy[i + 1] = s * x + c * y;
    }
    const MSH set = planar_mesh(flat(xy), {{0, 1, 2, 3}, {1, 4, 5}, {4, 6, 7}});
    std::string printed;
    const MSH result = merge_quietly(set, &printed);
    EXPECT_EQ(printed, "");
    EXPECT_FALSE(planar_set_retry);
    const auto faces = CSGTEST::faces_of(result);
    ASSERT_EQ(faces.size(), 1u);
    EXPECT_NEAR(PLANARTEST::signed_area_xy(result, faces[0]), 1 + 7.5e-8, 1e-15);
}

TEST(OptimisePlanarSet, FaceGivenTwiceHasNoBoundaryAndGivesANewEmptyMesh) {
    const MSH set = planar_mesh(flat({0, 0, 1, 0, 1, 1, 0, 1}), {{0, 1, 2, 3}, {0, 1, 2, 3}});
    std::string printed;
    const MSH result = merge_quietly(set, &printed);
    EXPECT_EQ(printed, "");  // no check or repair on a first attempt
    EXPECT_TRUE(result.V.empty());
    EXPECT_TRUE(result.I.empty());
    EXPECT_EQ(result.T, -1);
    EXPECT_EQ(result.D, -1);
    EXPECT_GT(result.serial, set.serial);
}

TEST(OptimisePlanarSet, WorkListsGrowWithTheSetAndAreRestoredToTwenty) {
    // A strip of 40 unit squares: 121 distinct edges, 82 of them on the boundary.
    std::vector<double> xy;
    PLANARTEST::Faces faces;
    for (int i = 0; i <= 40; ++i) xy.insert(xy.end(), {static_cast<double>(i), 0.0, static_cast<double>(i), 1.0});
    for (int i = 0; i < 40; ++i) faces.push_back({2 * i, 2 * i + 2, 2 * i + 3, 2 * i + 1});
    const MSH result = merge_quietly(planar_mesh(flat(xy), faces));
    const auto merged = CSGTEST::faces_of(result);
    ASSERT_EQ(merged.size(), 1u);
    EXPECT_TRUE(same_cycle(corners_xy(result, merged[0]), XY{{0, 0}, {40, 0}, {40, 1}, {0, 1}}));
    EXPECT_EQ(planar_work_lists.edge_first.count, 121);
    EXPECT_GE(planar_work_lists.edge_first.capacity, 121);
    EXPECT_EQ(planar_work_lists.boundary_first.count, 82);
    EXPECT_EQ(planar_edge_map.size(), 121u);

    POST::restore_planar_work_lists();
    for (const IntegerList* list :
         {&planar_work_lists.edge_first, &planar_work_lists.edge_second, &planar_work_lists.edge_uses,
          &planar_work_lists.kept_loop, &planar_work_lists.boundary_first, &planar_work_lists.boundary_second}) {
        EXPECT_EQ(list->capacity, 20);
        EXPECT_EQ(list->count, 0);
        EXPECT_EQ(list->items.size(), 20u);
    }
    EXPECT_TRUE(planar_edge_map.empty());
}

}  // namespace
