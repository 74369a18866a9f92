// The planar-set optimisation of a whole mesh: operand and planar-set
// splitting, merging, triangulation, regrouping and welding into the pair of
// a polygon mesh and its triangle mesh.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "post/optimise_planar_set.h"
#include "post/planar_optimisation.h"
#include "post/planar_test_support.h"
#include "post/split_by_tag.h"

namespace {

using PLANARTEST::flat;
using PLANARTEST::planar_mesh;
using Indices = std::vector<std::int32_t>;

std::vector<MSH> optimise(const MSH& mesh, std::string* printed = nullptr) {
    testing::internal::CaptureStdout();
    std::vector<MSH> pair = POST::optimise_planar_sets(mesh);
    const std::string out = testing::internal::GetCapturedStdout();
    if (printed != nullptr) *printed = out;
    return pair;
}

// The unit box of six quads with the given per-face planar-set and group numbers.
MSH unit_box(Indices F, Indices G) {
    MSH box = CSGTEST::box(0, 0, 0, 1, 1, 1);
    MSH::set_colour(box, 0.75, 0.75, 0.75, 1.0);
    box.O.assign(6, 0);
    box.K.assign(6, 0);
    box.F = std::move(F);
    box.G = std::move(G);
    return box;
}

void expect_closed_solid(const MSH& mesh, double volume) {
    EXPECT_EQ(CSGTEST::closed_and_oriented(mesh), "");
    EXPECT_NEAR(CSGTEST::volume(mesh), volume, 1e-12);
}

TEST(OptimisePlanarSets, CubeOfSixQuadsGivesSixPolygonsAndTwelveTrianglesNamingThem) {
    const MSH box = unit_box({0, 1, 2, 3, 4, 5}, {0, 0, 0, 0, 0, 0});
    std::string printed;
    const std::vector<MSH> pair = optimise(box, &printed);
    EXPECT_EQ(printed, "");
    ASSERT_EQ(pair.size(), 2u);
    const MSH& ngon = pair[0];
    const MSH& tess = pair[1];
    EXPECT_EQ(ngon.T, 0);
    EXPECT_EQ(ngon.I[0], 6);
    EXPECT_TRUE(ngon.triangles.empty());
    EXPECT_TRUE(ngon.triangle_faces.empty());
    EXPECT_EQ(tess.T, 3);
    EXPECT_EQ(tess.I.size(), 36u);
    EXPECT_TRUE(tess.triangles.empty());
    EXPECT_EQ(tess.triangle_faces, (Indices{0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5}));
    EXPECT_EQ(tess.F, ngon.F);  // one entry a polygon
    EXPECT_EQ(tess.F.size(), 6u);
    EXPECT_EQ(tess.V, ngon.V);
    EXPECT_NE(tess.serial, ngon.serial);
    EXPECT_GT(tess.serial, box.serial);
    expect_closed_solid(ngon, 1.0);
    expect_closed_solid(tess, 1.0);
    // Each triangle lies in the polygon it names.
    const auto polygons = CSGTEST::faces_of(ngon);
    for (std::size_t t = 0; t < tess.triangle_faces.size(); ++t) {
        const auto& polygon = polygons[static_cast<std::size_t>(tess.triangle_faces[t])];
        for (std::size_t k = 0; k < 3; ++k) {
            EXPECT_NE(std::find(polygon.begin(), polygon.end(), tess.I[3 * t + k]), polygon.end());
        }
    }
}

TEST(OptimisePlanarSets, SetsOfOneGroupAreWeldedTogetherAndGroupsStayApart) {
    // One group: the eight corners are shared; six groups: every face keeps its own four.
    EXPECT_EQ(optimise(unit_box({0, 1, 2, 3, 4, 5}, {7, 7, 7, 7, 7, 7}))[0].V.size(), 24u);
    EXPECT_EQ(optimise(unit_box({0, 1, 2, 3, 4, 5}, {0, 1, 2, 3, 4, 5}))[0].V.size(), 72u);
    // Groups in order of first occurrence: faces 0, 2, 4 form group 5, faces 1, 3, 5 group 3.
    const std::vector<MSH> pair = optimise(unit_box({0, 1, 2, 3, 4, 5}, {5, 3, 5, 3, 5, 3}));
    EXPECT_EQ(pair[0].G, (Indices{5, 5, 5, 3, 3, 3}));
    EXPECT_EQ(pair[0].F, (Indices{0, 2, 4, 1, 3, 5}));
    expect_closed_solid(pair[0], 1.0);
    expect_closed_solid(pair[1], 1.0);
}

TEST(OptimisePlanarSets, FaceCutIntoFourCoplanarPiecesComesBackAsOnePolygon) {
    // The unit box with its top face (z = 1) as four quarters around a centre vertex.
    std::vector<double> V = {0, 0, 0, 1, 0,   0, 1, 1, 0,   0, 1,   0, 0, 0, 1,   1, 0,   1,   1, 1,
                             1, 0, 1, 1, 0.5, 0, 1, 1, 0.5, 1, 0.5, 1, 1, 0, 0.5, 1, 0.5, 0.5, 1};
    const PLANARTEST::Faces faces = {{0, 3, 2, 1},   {0, 1, 5, 4},  {2, 3, 7, 6},   {1, 2, 6, 5},   {3, 0, 4, 7},
                                     {4, 8, 12, 11}, {8, 5, 9, 12}, {12, 9, 6, 10}, {11, 12, 10, 7}};
    const MSH mesh = planar_mesh(V, faces, {}, {0, 1, 2, 3, 4, 5, 5, 5, 5});
    const std::vector<MSH> pair = optimise(mesh);
    const auto polygons = CSGTEST::faces_of(pair[0]);
    ASSERT_EQ(polygons.size(), 6u);
    EXPECT_EQ(polygons[5].size(), 4u);
    EXPECT_EQ(pair[1].I.size(), 36u);
    expect_closed_solid(pair[0], 1.0);
    expect_closed_solid(pair[1], 1.0);
}

struct SplitCase {
    const char* name;
    Indices O;
    Indices F;
    std::int32_t polygons;
};

TEST(OptimisePlanarSets, PlanarSetsAreRunsOfOneOperandAndOnePlanarSetNumber) {
    // Three unit squares in a row in the plane z = 0.
    const std::vector<double> V = flat({0, 0, 1, 0, 2, 0, 3, 0, 0, 1, 1, 1, 2, 1, 3, 1});
    const PLANARTEST::Faces faces = {{0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}};
    const std::vector<SplitCase> cases = {
        {"one run: merged into one rectangle", {0, 0, 0}, {4, 4, 4}, 1},
        {"same planar-set number across an operand boundary", {0, 0, 1}, {4, 4, 4}, 2},
        {"equal numbers that are not consecutive", {0, 0, 0}, {1, 2, 1}, 3},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<MSH> pair = optimise(planar_mesh(V, faces, c.O, c.F));
        EXPECT_EQ(pair[0].I[0], c.polygons);
        EXPECT_NEAR(PLANARTEST::triangles_area_xy(pair[1].V, pair[1].I), 3.0, 1e-12);
    }
}

// Every operand part gives what it gives when optimised alone: the joined
// results of the parts (cut by operand number) are the whole mesh's, list for
// list, whether a part holds several planar sets, one set or one face, with
// and without colours, and with planar-set numbers missing for the last faces.
TEST(OptimisePlanarSets, EachOperandPartGivesWhatItGivesAlone) {
    // Six unit squares in a row in the plane z = 0, sharing their sides.
    std::vector<double> xy;
    for (int row = 0; row < 2; ++row) {
        for (int i = 0; i < 7; ++i) xy.insert(xy.end(), {static_cast<double>(i), static_cast<double>(row)});
    }
    PLANARTEST::Faces faces;
    for (std::int32_t i = 0; i < 6; ++i) faces.push_back({i, i + 1, i + 8, i + 7});
    struct Case {
        const char* name;
        Indices O;
        Indices F;
        Indices G;
        bool coloured;
    };
    const std::vector<Case> cases = {
        {"several sets, one set, one face", {0, 0, 0, 1, 1, 2}, {4, 4, 7, 1, 1, 3}, {0, 0, 1, 0, 0, 0}, true},
        {"without colours", {0, 0, 0, 1, 1, 2}, {4, 4, 7, 1, 1, 3}, {0, 0, 1, 0, 0, 0}, false},
        {"sets alternating within a part", {3, 3, 3, 3, 5, 5}, {1, 2, 1, 2, 6, 7}, {1, 1, 0, 0, 2, 2}, true},
        {"numbers missing for the last faces", {0, 0, 0, 0, 1, 1}, {2, 2, 9}, {0, 0, 0, 0, 0, 0}, true},
    };
    const auto same = [](const MSH& a, const MSH& b) {
        return a.V == b.V && a.I == b.I && a.C == b.C && a.O == b.O && a.F == b.F && a.G == b.G && a.K == b.K;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MSH mesh = planar_mesh(flat(xy), faces, c.O, {}, c.G);
        mesh.F = c.F;
        if (!c.coloured) mesh.C.clear();
        const std::vector<MSH> whole = optimise(mesh);
        std::vector<MSH> parts = POST::split_by_tag(mesh, mesh.O);
        ASSERT_GT(parts.size(), 1u);
        std::vector<MSH> polygons;
        std::vector<MSH> triangles;
        for (const MSH& part : parts) {
            std::vector<MSH> pair = optimise(part);
            polygons.push_back(std::move(pair[0]));
            triangles.push_back(std::move(pair[1]));
        }
        const MSH joined_polygons = MSH::merge_vector(polygons);
        const MSH joined_triangles = MSH::merge_vector(triangles);
        EXPECT_TRUE(same(whole[0], joined_polygons));
        EXPECT_EQ(whole[1].V, joined_triangles.V);
        EXPECT_EQ(whole[1].I, joined_triangles.I);
        EXPECT_NEAR(PLANARTEST::triangles_area_xy(whole[1].V, whole[1].I), 6.0, 1e-12);
    }
}

TEST(OptimisePlanarSets, MeshWithoutCoordinatesGivesTwoEmptyMeshes) {
    MSH empty;
    const std::vector<MSH> pair = optimise(empty);
    ASSERT_EQ(pair.size(), 2u);
    EXPECT_TRUE(pair[0].V.empty());
    EXPECT_TRUE(pair[1].V.empty());
    EXPECT_EQ(pair[1].T, 3);
}

TEST(OptimisePlanarSets, SetWithoutTrianglesIsRetriedWithRepairAndContributesNothing) {
    // The top square is given twice in one planar set: no boundary on either
    // attempt; the rest of the box comes through.
    MSH box = unit_box({0, 1, 2, 3, 4, 5}, {0, 0, 0, 0, 0, 0});
    const std::vector<double> V = box.V;
    const PLANARTEST::Faces faces = {{0, 3, 2, 1}, {4, 5, 6, 7}, {4, 5, 6, 7}};
    const MSH mesh = planar_mesh(V, faces, {}, {0, 1, 1});
    const std::vector<MSH> pair = optimise(mesh);
    EXPECT_TRUE(planar_set_retry);
    EXPECT_EQ(pair[0].I[0], 1);
    EXPECT_EQ(pair[1].I.size(), 6u);

    optimise(box);
    EXPECT_FALSE(planar_set_retry);
}

TEST(OptimisePlanarSets, FailedRectificationKeepsWhatThePiecesCover) {
    // Overlapping and doubled pieces over a 3 x 3 grid whose repair on the
    // second attempt fails: the triangles handed on cover, with sign, exactly
    // what the pieces cover, as the pieces themselves would.
    const std::vector<double> grid = flat({0, 0, 1, 0, 2, 0, 0, 1, 1, 1, 2, 1, 0, 2, 1, 2, 2, 2});
    const std::vector<PLANARTEST::Faces> sets = {
        {{1, 2, 5, 4}, {4, 3, 2}, {4, 3, 2}, {4, 5, 8, 7}, {1, 8, 6}, {2, 3, 4}},
        {{0, 1, 4, 3}, {4, 5, 8, 7}, {3, 4, 1, 0}, {3, 2, 6}, {1, 2, 5, 4}, {2, 6, 1}},
    };
    for (const PLANARTEST::Faces& faces : sets) {
        const MSH mesh = planar_mesh(grid, faces);
        double covered = 0;
        for (const auto& face : faces) covered += PLANARTEST::signed_area_xy(mesh, face);
        std::string printed;
        const std::vector<MSH> pair = optimise(mesh, &printed);
        EXPECT_NE(printed.find("MANIFOLD RECTIFICATION FAILURE"), std::string::npos) << printed;
        EXPECT_NEAR(PLANARTEST::triangles_area_xy(pair[1].V, pair[1].I), covered, 1e-12);
    }
}

TEST(OptimisePlanarSets, RepairedMergeThatNoLongerCoversThePiecesKeepsThePieces) {
    // Sets whose first merge fails and whose repair succeeds but hands on an
    // outline covering less or more than the pieces: a triangle folded over
    // the edge between two squares, or a triangle lying over half of a
    // square next to another. The triangles handed on cover, with sign,
    // what the pieces cover.
    const std::vector<double> grid = flat({0, 0, 1, 0, 2, 0, 0, 1, 1, 1, 2, 1, 0, 2, 1, 2, 2, 2, 0.5, 0.5});
    const std::vector<PLANARTEST::Faces> sets = {
        {{0, 1, 4, 3}, {1, 2, 5, 4}, {4, 1, 9}},
        {{0, 1, 4, 3}, {1, 4, 3}, {1, 2, 5}},
    };
    for (const PLANARTEST::Faces& faces : sets) {
        const MSH mesh = planar_mesh(grid, faces);
        double covered = 0;
        for (const auto& face : faces) covered += PLANARTEST::signed_area_xy(mesh, face);
        const std::vector<MSH> pair = optimise(mesh);
        EXPECT_TRUE(planar_set_retry);
        EXPECT_NEAR(PLANARTEST::triangles_area_xy(pair[1].V, pair[1].I), covered, 1e-12);
    }
}

// The sides of a face list used once (by position: sides used both ways
// cancel), as pairs of corner positions.
std::multiset<std::array<double, 6>> open_sides(const std::vector<double>& V, const PLANARTEST::Faces& faces) {
    std::map<std::array<double, 6>, int> uses;
    for (const auto& face : faces) {
        for (std::size_t k = 0; k < face.size(); ++k) {
            const auto a = 3 * static_cast<std::size_t>(face[k]);
            const auto b = 3 * static_cast<std::size_t>(face[(k + 1) % face.size()]);
            ++uses[{V[a], V[a + 1], V[a + 2], V[b], V[b + 1], V[b + 2]}];
            --uses[{V[b], V[b + 1], V[b + 2], V[a], V[a + 1], V[a + 2]}];
        }
    }
    std::multiset<std::array<double, 6>> open;
    for (const auto& [side, count] : uses) {
        for (int k = 0; k < count; ++k) open.insert(side);
    }
    return open;
}

TEST(OptimisePlanarSets, SetsOfNeedlesKeepEveryCornerOfTheirOutline) {
    // Slivers of a boolean's seam, cut into needles whose corners lie within
    // 4e-11 of their longest side: two needles sharing that side, and four
    // sharing one corner. Merged, each needle's corners were taken for points
    // on the sides of its neighbours and of its own, the needles folded shut
    // and the outline lost corners that the neighbouring sets keep (the
    // union of a ring of capsules was written open). The triangles handed on
    // have the outline of the pieces, corner for corner.
    const std::vector<std::pair<std::vector<double>, PLANARTEST::Faces>> sets = {
        {{0.5595688030468251, -0.40655053266665819, -0.10317619334342121,    // 0
          0.55947385175572062, -0.40799298538077566, -0.10301173296272768,   // 1
          0.55914944729289262, -0.41292117844619947, -0.10244984795090756,   // 2
          0.55795554957734406, -0.43105828541230251, -0.10038195644853695},  // 3
         {{0, 1, 2}, {0, 2, 3}}},
        {{0.59832629256464143, -0.43678884667123813, -0.056768711480613646,   // 0
          0.59782324769830986, -0.43819118167604615, -0.056478278391622637,   // 1
          0.5962760421379486, -0.44250431686963332, -0.055584998844856383,    // 2
          0.59444476049253991, -0.4476093691758945, -0.054527707893917671,    // 3
          0.58999999999999997, -0.46000000000000008, -0.051961524227066333,   // 4
          0.59891798577149291, -0.43513938732520313, -0.057110325668066897},  // 5
         {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {0, 4, 5}}},
    };
    for (const auto& [points, faces] : sets) {
        const MSH mesh = PLANARTEST::planar_mesh(points, faces);
        const std::vector<MSH> pair = optimise(mesh);
        ASSERT_EQ(pair.size(), 2u);
        PLANARTEST::Faces triangles;
        for (std::size_t t = 0; t + 2 < pair[1].I.size(); t += 3)
            triangles.push_back({pair[1].I[t], pair[1].I[t + 1], pair[1].I[t + 2]});
        EXPECT_EQ(open_sides(pair[1].V, triangles), open_sides(points, faces)) << faces.size() << " needles";
    }
}

TEST(RetriangulateGroups, EdgesAreSplitAtUsedVerticesInOrderAlongThem) {
    // Vertices 4 (2, 0) and 5 (1, 0) of the triangle lie on the square's first
    // edge in the opposite order to their indices.
    const MSH set = planar_mesh(flat({0, 0, 3, 0, 3, 3, 0, 3, 2, 0, 1, 0, 1.5, -1}), {{0, 1, 2, 3}, {4, 5, 6}});
    const MSH result = POST::retriangulate_groups(set);
    EXPECT_EQ(result.I, (Indices{2, 6, 3, 0, 5, 4, 1, 2, 3, 4, 5, 6}));
    EXPECT_NE(result.serial, set.serial);
    EXPECT_NEAR(PLANARTEST::triangles_area_xy(result.V, result.triangles), 9.5, 1e-12);
    for (std::size_t t = 0; t < result.triangles.size(); t += 3) {
        const Indices one(result.triangles.begin() + static_cast<std::ptrdiff_t>(t),
                          result.triangles.begin() + static_cast<std::ptrdiff_t>(t + 3));
        EXPECT_GT(PLANARTEST::triangles_area_xy(result.V, one), 1e-12);
    }

    // Two copies of one square cancel: still no triangle, so the set comes back as given.
    const MSH twice = planar_mesh(flat({0, 0, 1, 0, 1, 1, 0, 1}), {{0, 1, 2, 3}, {0, 1, 2, 3}});
    const MSH unchanged = POST::retriangulate_groups(twice);
    EXPECT_EQ(unchanged.serial, twice.serial);
    EXPECT_EQ(unchanged.I, twice.I);
    EXPECT_TRUE(unchanged.triangles.empty());
}

}  // namespace
