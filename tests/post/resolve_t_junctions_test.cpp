#include "post/resolve_t_junctions.h"
#include "tjunction_pair_fixture.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/kernel_settings.h"
#include "support/mesh_checks.h"
#include "support/mesh_mode.h"
#include "support/obj_file.h"
#include "support/run_program.h"
#include "support/scratch_dir.h"

namespace {

using List = std::vector<std::int32_t>;
using Values = std::vector<double>;

struct Pair : TJFIXTURE::Pair {
    std::string printed;
};

Pair make_pair(const Values& points, const std::vector<List>& faces, const List& triangle_list, const List& sources) {
    Pair pair;
    static_cast<TJFIXTURE::Pair&>(pair) = TJFIXTURE::make_pair(points, faces, triangle_list, sources);
    return pair;
}

void resolve(Pair& pair) {
    testing::internal::CaptureStdout();
    POST::resolve_t_junctions(pair.polygons, pair.triangles);
    pair.printed = testing::internal::GetCapturedStdout();
}

// Large quad 0 = (0,0) (1,0) (1,2) (0,2) beside two unit quads on its right whose
// shared corner (1,1) lies at the middle of the large quad's edge (1,0)->(1,2).
// Vertices: 0 (0,0), 1 (1,0), 2 (1,2), 3 (0,2), 4 (2,0), 5 (2,1), 6 (1,1),
// 7 (2,2), then 8 (1,1), 9 (1,0), 10 (1,2): copies for the variants.
const Values kPoints{0, 0, 0, 1, 0, 0, 1, 2, 0, 0, 2, 0, 2, 0, 0, 2, 1, 0, 1, 1, 0, 2, 2, 0, 1, 1, 0, 1, 0, 0, 1, 2, 0};

Pair quads(const List& lower, const List& upper) {
    return make_pair(kPoints, {{0, 1, 2, 3}, lower, upper},
                     {0, 1, 2, 0, 2, 3, lower[0], lower[1], lower[2], lower[0], lower[2], lower[3], upper[0], upper[1],
                      upper[2], upper[0], upper[2], upper[3]},
                     {0, 0, 1, 1, 2, 2});
}

TEST(ResolveTJunctions, ClosedPairHasNothingToDo) {
    Pair pair = make_pair({0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}, {{0, 2, 1}, {0, 1, 3}, {1, 2, 3}, {2, 0, 3}},
                          {0, 2, 1, 0, 1, 3, 1, 2, 3, 2, 0, 3}, {0, 1, 2, 3});
    const Pair before = pair;
    resolve(pair);
    EXPECT_EQ(pair.printed, "NOTHING-TO-DO! -> RETURNING...\n");
    EXPECT_EQ(pair.polygons.I, before.polygons.I);
    EXPECT_EQ(pair.triangles.I, before.triangles.I);
    EXPECT_EQ(pair.triangles.triangle_faces, before.triangles.triangle_faces);
}

TEST(ResolveTJunctions, CornerOnTheMiddleOfAnEdgeIsInserted) {
    Pair pair = quads({1, 4, 5, 6}, {6, 5, 7, 2});
    pair.polygons.F = {10, 11, 12};
    resolve(pair);
    EXPECT_EQ(pair.printed, "");
    EXPECT_EQ(pair.polygons.I, (List{3, 5, 4, 4, 0, 1, 6, 2, 3, 1, 4, 5, 6, 6, 5, 7, 2}));
    EXPECT_EQ(pair.triangles.I, (List{1, 6, 0, 6, 2, 0, 0, 2, 3, 1, 4, 5, 1, 5, 6, 6, 5, 7, 6, 7, 2}));
    EXPECT_EQ(pair.triangles.triangle_faces, (List{0, 0, 0, 1, 1, 2, 2}));
    EXPECT_EQ(pair.polygons.V, kPoints);
    EXPECT_EQ(pair.triangles.V, kPoints);
    EXPECT_EQ(pair.polygons.F, (List{10, 11, 12}));
}

TEST(ResolveTJunctions, LowerCopyOfACornerStoredTwiceIsInserted) {
    // The upper quad names its own copy 8 of the shared corner; the copies
    // stay separate in the result.
    Pair pair = quads({1, 4, 5, 6}, {8, 5, 7, 2});
    resolve(pair);
    EXPECT_EQ(pair.polygons.I, (List{3, 5, 4, 4, 0, 1, 6, 2, 3, 1, 4, 5, 6, 8, 5, 7, 2}));
    EXPECT_EQ(pair.triangles.I, (List{1, 6, 0, 6, 2, 0, 0, 2, 3, 1, 4, 5, 1, 5, 6, 8, 5, 7, 8, 7, 2}));
}

TEST(ResolveTJunctions, VertexOfAnotherOperandIsReplacedByANewOne) {
    // The small quads are operand 1 with their own copies 9, 10 of the large
    // quad's corners; no vertex of operand 0 sits at (1,1).
    Pair pair = quads({9, 4, 5, 6}, {6, 5, 7, 10});
    pair.polygons.O = {0, 1, 1};
    pair.polygons.G = {0, 0, 0};
    const std::size_t nv = kPoints.size() / 3;
    for (std::size_t v = 0; v < nv; ++v) {
        pair.polygons.N.insert(pair.polygons.N.end(), {0, 0, 1});
        pair.polygons.C.insert(pair.polygons.C.end(), {0.5, 0.5, 0.5, 1});
    }
    // Ends of the split edge: normals (1,0,0) and (0,1,0), colours red and blue.
    pair.polygons.N[3] = 1, pair.polygons.N[5] = 0;
    pair.polygons.N[7] = 1, pair.polygons.N[8] = 0;
    for (std::size_t k = 0; k < 4; ++k) {
        pair.polygons.C[4 + k] = k == 0 || k == 3 ? 1 : 0;
        pair.polygons.C[8 + k] = k == 2 || k == 3 ? 1 : 0;
    }
    pair.triangles.N = pair.polygons.N;
    pair.triangles.C = pair.polygons.C;
    resolve(pair);

    const std::int32_t added = static_cast<std::int32_t>(nv);
    EXPECT_EQ(pair.polygons.I, (List{3, 5, 4, 4, 0, 1, added, 2, 3, 9, 4, 5, 6, 6, 5, 7, 10}));
    EXPECT_EQ(List(pair.triangles.I.begin(), pair.triangles.I.begin() + 6), (List{1, added, 0, added, 2, 0}));
    ASSERT_EQ(pair.triangles.V.size(), 3 * nv + 3);
    EXPECT_EQ(Values(pair.triangles.V.end() - 3, pair.triangles.V.end()), (Values{1, 1, 0}));
    EXPECT_EQ(pair.polygons.V, pair.triangles.V);
    const double h = 1 / std::sqrt(2.0);
    ASSERT_EQ(pair.triangles.N.size(), 3 * nv + 3);
    EXPECT_DOUBLE_EQ(pair.triangles.N[3 * nv], h);
    EXPECT_DOUBLE_EQ(pair.triangles.N[3 * nv + 1], h);
    EXPECT_EQ(pair.triangles.N[3 * nv + 2], 0.0);
    EXPECT_EQ(pair.polygons.N.size(), 3 * nv + 3);
    EXPECT_EQ(Values(pair.triangles.C.end() - 4, pair.triangles.C.end()), (Values{0.5, 0, 0.5, 1}));
    EXPECT_EQ(pair.polygons.C, pair.triangles.C);
}

TEST(ResolveTJunctions, CopyOfTheTrianglesOwnOperandIsPreferred) {
    // As above, but the upper quad belongs to operand 0 and names its own copy 8
    // of (1,1): the large quad takes 8 and no vertex is created.
    Pair pair = quads({9, 4, 5, 6}, {8, 5, 7, 10});
    pair.polygons.O = {0, 1, 0};
    resolve(pair);
    EXPECT_EQ(pair.polygons.I, (List{3, 5, 4, 4, 0, 1, 8, 2, 3, 9, 4, 5, 6, 8, 5, 7, 10}));
    EXPECT_EQ(List(pair.triangles.I.begin(), pair.triangles.I.begin() + 6), (List{1, 8, 0, 8, 2, 0}));
    EXPECT_EQ(pair.triangles.V, kPoints);
}

TEST(ResolveTJunctions, ColoursOfOnlyOneMeshGiveNoNewColour) {
    Pair pair = quads({9, 4, 5, 6}, {6, 5, 7, 10});
    pair.polygons.O = {0, 1, 1};
    pair.polygons.C.assign(4 * kPoints.size() / 3, 1.0);
    resolve(pair);
    EXPECT_EQ(pair.triangles.V.size(), kPoints.size() + 3);
    EXPECT_TRUE(pair.triangles.C.empty());
    EXPECT_TRUE(pair.polygons.C.empty());
    EXPECT_TRUE(pair.triangles.N.empty());
}

TEST(ResolveTJunctions, TwoVerticesOnOneEdgeInOrderAndMonoSplit) {
    // Left: four triangles around the inner vertex 4 (0.5,1), so the triangle
    // on the edge (1,0)->(1,2) has two open corners. Right: a hexagon whose
    // corners 5 (1,0.5) and 6 (1,1.5) lie on that edge.
    const Values points{0, 0, 0, 1, 0, 0, 1, 2, 0, 0, 2, 0, 0.5, 1, 0, 1, 0.5, 0, 1, 1.5, 0, 2, 0, 0, 2, 2, 0};
    Pair pair =
        make_pair(points, {{0, 1, 4}, {1, 2, 4}, {2, 3, 4}, {3, 0, 4}, {1, 7, 8, 2, 6, 5}},
                  {0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0, 4, 7, 8, 2, 7, 2, 6, 7, 6, 5, 7, 5, 1}, {0, 1, 2, 3, 4, 4, 4, 4});
    resolve(pair);
    EXPECT_EQ(pair.printed, "");
    EXPECT_EQ(pair.polygons.I, (List{5, 3, 5, 3, 3, 6, 0, 1, 4, 1, 5, 6, 2, 4, 2, 3, 4, 3, 0, 4, 1, 7, 8, 2, 6, 5}));
    EXPECT_EQ(pair.triangles.I,
              (List{0, 1, 4, 1, 5, 4, 5, 6, 4, 6, 2, 4, 2, 3, 4, 3, 0, 4, 7, 8, 2, 7, 2, 6, 7, 6, 5, 7, 5, 1}));
    EXPECT_EQ(pair.triangles.triangle_faces, (List{0, 1, 1, 1, 2, 3, 4, 4, 4, 4}));
}

TEST(ResolveTJunctions, ResultIsClosedAlongTheSeam) {
    // Every edge of the resolved triangle mesh of the two-quad fixture with the
    // outer border excluded is used once in each direction.
    Pair pair = quads({1, 4, 5, 6}, {6, 5, 7, 2});
    resolve(pair);
    const List& t = pair.triangles.I;
    const auto count = [&](std::int32_t from, std::int32_t to) {
        int n = 0;
        for (std::size_t i = 0; i < t.size(); i += 3) {
            for (std::size_t k = 0; k < 3; ++k) {
                if (t[i + k] == from && t[i + (k + 1) % 3] == to) ++n;
            }
        }
        return n;
    };
    for (const auto& [from, to] : std::vector<std::pair<int, int>>{{1, 6}, {6, 2}, {6, 5}}) {
        EXPECT_EQ(count(from, to), 1) << from << "->" << to;
        EXPECT_EQ(count(to, from), 1) << to << "->" << from;
    }
}

// A closed solid: on top a triangle below the edge 0 -> 1 and a pentagon
// 0, 1, 3, 4, 5 above it whose corner 4 lies on that same edge (its boundary
// touches itself there), underneath a fan of triangles to a point below. The
// pentagon's triangulation has no zero-area triangle 0, 1, 4, so its
// triangles run 0 -> 4 -> 1 where the triangle beside them runs 1 -> 0: the
// triangles are open although the polygons are closed.
// Vertices: 0 (0,0), 1 (4,0), 2 (2,-2), 3 (3,1), 4 (1,0), 5 (0,1), 6 (1.5,0,-1).
TEST(ResolveTJunctions, CornerOnAnEdgeOfItsOwnPolygonSplitsTheTriangleBeside) {
    const List below = {2, 0, 6, 1, 2, 6, 3, 1, 6, 4, 3, 6, 5, 4, 6, 0, 5, 6};
    List triangles = {1, 0, 2, 1, 3, 4, 4, 5, 0};
    triangles.insert(triangles.end(), below.begin(), below.end());
    Pair pair =
        make_pair({0, 0, 0, 4, 0, 0, 2, -2, 0, 3, 1, 0, 1, 0, 0, 0, 1, 0, 1.5, 0, -1},
                  {{1, 0, 2}, {0, 1, 3, 4, 5}, {2, 0, 6}, {1, 2, 6}, {3, 1, 6}, {4, 3, 6}, {5, 4, 6}, {0, 5, 6}},
                  triangles, {0, 1, 1, 2, 3, 4, 5, 6, 7});
    const Pair before = pair;
    resolve(pair);
    // Every directed edge of the triangles is matched by exactly one the other way.
    const List& t = pair.triangles.I;
    std::map<std::pair<std::int32_t, std::int32_t>, int> uses;
    for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
        for (std::size_t k = 0; k < 3; ++k) ++uses[{t[i + k], t[i + (k + 1) % 3]}];
    }
    for (const auto& [edge, n] : uses) {
        EXPECT_EQ(n, 1) << edge.first << "->" << edge.second;
        const auto back = uses.find({edge.second, edge.first});
        EXPECT_TRUE(back != uses.end() && back->second == 1) << edge.first << "->" << edge.second << " unmatched";
    }
    // The split triangle keeps its source; the polygons, closed already, stay as they were.
    EXPECT_EQ(pair.triangles.triangle_faces, (List{0, 0, 1, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(pair.polygons.I, before.polygons.I);
}

// The triangles of a resolved pair as the points of their corners, each
// turned to start at its least point, in order: what the resolution made,
// whatever the vertices' numbers.
std::vector<std::array<std::array<double, 3>, 3>> triangles_by_position(const Pair& pair) {
    using Point = std::array<double, 3>;
    const auto point = [&](std::int32_t v) {
        const auto at = 3 * static_cast<std::size_t>(v);
        return Point{pair.triangles.V[at], pair.triangles.V[at + 1], pair.triangles.V[at + 2]};
    };
    std::vector<std::array<Point, 3>> result;
    for (std::size_t t = 0; t + 2 < pair.triangles.I.size(); t += 3) {
        std::array<Point, 3> c{point(pair.triangles.I[t]), point(pair.triangles.I[t + 1]),
                               point(pair.triangles.I[t + 2])};
        std::rotate(c.begin(), std::min_element(c.begin(), c.end()), c.end());
        result.push_back(c);
    }
    std::sort(result.begin(), result.end());
    return result;
}

// A needle T (0,0) -> N2 (1,-1e-10) -> N1 (1,1e-10) between a face above,
// whose side T -> N1 has a corner at M1 (0.01, 4e-13), and a face below,
// whose side N2 -> T has a corner at M2 (0.01, -4e-13). M1 and M2 are 8e-13
// apart: one point to the resolution, and within the plane tolerance of
// both long sides of the needle. Which side the point is inserted into is
// decided once for the pair of them, by position, so numbering M1 before M2
// or after it gives the same triangles.
TEST(ResolveTJunctions, NearlyEqualCornersAreOnePointWhateverTheirNumbers) {
    // 0 T, 1 N1, 2 N2, 3 and 4 the two corners near (0.01, 0), 5 (1,1), 6 (0,1), 7 (0,-1), 8 (1,-1).
    const auto needle = [](bool upper_first) {
        const double upper[3] = {0.01, 4e-13, 0};
        const double lower[3] = {0.01, -4e-13, 0};
        Values points{0, 0, 0, 1, 1e-10, 0, 1, -1e-10, 0};
        points.insert(points.end(), upper_first ? upper : lower, (upper_first ? upper : lower) + 3);
        points.insert(points.end(), upper_first ? lower : upper, (upper_first ? lower : upper) + 3);
        points.insert(points.end(), {1, 1, 0, 0, 1, 0, 0, -1, 0, 1, -1, 0});
        const std::int32_t m1 = upper_first ? 3 : 4, m2 = upper_first ? 4 : 3;
        return make_pair(points, {{0, 2, 1}, {0, m1, 1, 5, 6}, {0, 7, 8, 2, m2}},
                         {0, 2, 1, 6, 0, m1, 6, m1, 1, 6, 1, 5, 8, 2, m2, 8, m2, 0, 8, 0, 7}, {0, 1, 1, 1, 2, 2, 2});
    };
    Pair upper_first = needle(true);
    Pair lower_first = needle(false);
    const auto before = triangles_by_position(upper_first);
    ASSERT_EQ(before, triangles_by_position(lower_first));
    resolve(upper_first);
    resolve(lower_first);
    // The needle is split at the point: the two orders give one result.
    EXPECT_GT(upper_first.triangles.I.size(), 21u);
    EXPECT_EQ(triangles_by_position(upper_first), triangles_by_position(lower_first));
}

// Two tetrahedra on either side of one triangle, each closed, so that the
// triangle is a face of both, turned against each other: no polygon edge is
// open, though the sides of that triangle are used twice each way. Nothing
// is done to either mesh, whatever the mode.
TEST(ResolveTJunctions, TetrahedraBackToBackHaveNothingToDo) {
    // 0 (0,0,0), 1 (1,0,0), 2 (0,1,0), 3 (0,0,1) above, 4 (0,0,-1) below.
    const std::vector<List> faces = {{0, 2, 1}, {0, 1, 3}, {1, 2, 3}, {2, 0, 3},
                                     {0, 1, 2}, {0, 4, 1}, {1, 4, 2}, {2, 4, 0}};
    List triangles;
    for (const List& f : faces) triangles.insert(triangles.end(), f.begin(), f.end());
    for (const std::int32_t mode : {MESH_MODE_UNION, MESH_MODE_BASIC, MESH_MODE_OPTIMAL}) {
        const TESTSUPPORT::MeshMode in(mode);
        Pair pair =
            make_pair({0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, -1}, faces, triangles, {0, 1, 2, 3, 4, 5, 6, 7});
        const Pair before = pair;
        resolve(pair);
        EXPECT_EQ(pair.printed, "NOTHING-TO-DO! -> RETURNING...\n") << "mode " << mode;
        EXPECT_EQ(pair.polygons.I, before.polygons.I) << "mode " << mode;
        EXPECT_EQ(pair.triangles.I, before.triangles.I) << "mode " << mode;
        EXPECT_EQ(pair.triangles.triangle_faces, before.triangles.triangle_faces) << "mode " << mode;
        EXPECT_EQ(pair.triangles.V, before.triangles.V) << "mode " << mode;
    }
}

// The large quad with its T-junction beside the two small ones, and the lower
// small quad backed by a quad on the same corners turned the other way (two
// operands touching there). Without booleans the seam is split and every
// triangle of the two back-to-back quads is kept: the triangles stay a
// triangulation of every polygon.
TEST(ResolveTJunctions, FacesBackToBackKeepTheirTrianglesWithoutBooleans) {
    const TESTSUPPORT::MeshMode in(MESH_MODE_UNION);
    Pair pair =
        make_pair(kPoints, {{0, 1, 2, 3}, {1, 4, 5, 6}, {6, 5, 7, 2}, {1, 6, 5, 4}},
                  {0, 1, 2, 0, 2, 3, 1, 4, 5, 1, 5, 6, 6, 5, 7, 6, 7, 2, 1, 6, 5, 1, 5, 4}, {0, 0, 1, 1, 2, 2, 3, 3});
    resolve(pair);
    EXPECT_EQ(pair.printed, "");
    // The large quad gains the corner 6 on its edge 1 -> 2; the others stay.
    EXPECT_EQ(pair.polygons.I, (List{4, 5, 4, 4, 4, 0, 1, 6, 2, 3, 1, 4, 5, 6, 6, 5, 7, 2, 1, 6, 5, 4}));
    EXPECT_EQ(pair.triangles.I,
              (List{1, 6, 0, 6, 2, 0, 0, 2, 3, 1, 4, 5, 1, 5, 6, 6, 5, 7, 6, 7, 2, 1, 6, 5, 1, 5, 4}));
    EXPECT_EQ(pair.triangles.triangle_faces, (List{0, 0, 0, 1, 1, 2, 2, 3, 3}));
}

TEST(ResolveTJunctions, FixedSizePolygonFacesAreLeftAsTheyAre) {
    Pair pair = quads({1, 4, 5, 6}, {6, 5, 7, 2});
    pair.polygons.T = 4;
    pair.polygons.I = {0, 1, 2, 3, 1, 4, 5, 6, 6, 5, 7, 2};
    const Pair before = pair;
    resolve(pair);
    EXPECT_EQ(pair.printed, "");
    EXPECT_EQ(pair.polygons.I, before.polygons.I);
    EXPECT_EQ(pair.triangles.I, before.triangles.I);
    EXPECT_EQ(pair.triangles.V, before.triangles.V);
}

TEST(ResolveTJunctions, ShortSourceListLeavesTheRestUnsplit) {
    Pair pair = quads({1, 4, 5, 6}, {6, 5, 7, 2});
    pair.triangles.triangle_faces = {0};
    resolve(pair);
    EXPECT_EQ(pair.triangles.I, (List{1, 6, 0, 6, 2, 0, 0, 2, 3, 1, 4, 5, 1, 5, 6, 6, 5, 7, 6, 7, 2}));
    EXPECT_EQ(pair.triangles.triangle_faces, (List{0, 0}));
}

}  // namespace

namespace {

namespace fs = std::filesystem;

using TESTSUPPORT::ObjFile;

ObjFile read_obj(const fs::path& path) { return TESTSUPPORT::read_obj_file(path.string()); }

// The closed-surface check of a written mesh, vertices identified by index
// or, with `by_position`, by their coordinates.
std::string closed_problem(const ObjFile& mesh, bool by_position) {
    return TESTSUPPORT::closed_mesh_problem({}, by_position ? TESTSUPPORT::faces_by_position(mesh) : mesh.faces);
}

TEST(ResolveTJunctionsThroughKeth, BoxUnionsBecomeClosed) {
    for (const std::string stem : {"tjunction_steps", "tjunction_bar_and_pillar"}) {
        const TESTSUPPORT::ScratchDir scratch("keth-tjunction");
        ASSERT_FALSE(scratch.path().empty());
        const fs::path dir(scratch.path());
        fs::copy_file(fs::path(KETH_FIXTURES) / "post" / (stem + ".keth"), dir / (stem + ".keth"));
        const std::string files[] = {stem + "_NGON.obj", stem + "_TESS.obj"};

        const auto closed = TESTSUPPORT::run_keth({"-obj", "-p", "-t", "-rtj", "-mmv", stem + ".keth"}, dir.string());
        EXPECT_EQ(closed.exit_status, 0) << closed.output;
        for (const std::string& name : files) {
            const ObjFile mesh = read_obj(dir / name);
            ASSERT_FALSE(mesh.faces.empty()) << name << "\n" << closed.output;
            EXPECT_EQ(closed_problem(mesh, false), "") << name;
        }

        const auto resolved = TESTSUPPORT::run_keth({"-obj", "-p", "-t", "-rtj", stem + ".keth"}, dir.string());
        EXPECT_EQ(resolved.exit_status, 0) << resolved.output;
        for (const std::string& name : files) EXPECT_EQ(closed_problem(read_obj(dir / name), true), "") << name;
    }
}

// Three boxes written without booleans: a 2 x 2 x 1 box with two unit boxes
// against its side, which also touch each other. Every box is closed, so
// there is nothing to do, and the polygon and triangle files keep the same
// faces, the touching ones included: every triangle lies in one quad facing
// its way, two triangles a quad, and the triangles are closed by index.
TEST(ResolveTJunctionsThroughKeth, TouchingBoxesWithoutBooleansKeepTheSameFacesInBothFiles) {
    const TESTSUPPORT::ScratchDir scratch("keth-tjunction");
    ASSERT_FALSE(scratch.path().empty());
    const fs::path dir(scratch.path());
    std::ofstream(dir / "touching.keth") << "#RTJ;\n"
                                            "A = M_CUBE(0, 0, 0, 2, 2, 1);\n"
                                            "B = M_CUBE(2, 0, 0, 1, 1, 1);\n"
                                            "C = M_CUBE(2, 1, 0, 1, 1, 1);\n"
                                            "RETURN A + B + C;\n";
    const auto run = TESTSUPPORT::run_keth({"-obj", "-ngons", "-t", "-no_bo", "touching.keth"}, dir.string());
    EXPECT_EQ(run.exit_status, 0) << run.output;
    EXPECT_NE(run.output.find("NOTHING-TO-DO! -> RETURNING...\n"), std::string::npos) << run.output;
    const ObjFile polygons = read_obj(dir / "touching_NGON.obj");
    const ObjFile triangles = read_obj(dir / "touching_TESS.obj");
    ASSERT_EQ(polygons.faces.size(), 18u) << run.output;
    ASSERT_EQ(triangles.faces.size(), 36u) << run.output;

    using Point = std::array<double, 3>;
    const auto point = [](const ObjFile& mesh, std::int32_t v) {
        const auto at = 3 * static_cast<std::size_t>(v);
        return Point{mesh.coordinates[at], mesh.coordinates[at + 1], mesh.coordinates[at + 2]};
    };
    // Twice the area vector of a face (fanned from its first corner).
    const auto area_vector = [&](const ObjFile& mesh, const List& face) {
        Point n{0, 0, 0};
        const Point a = point(mesh, face[0]);
        for (std::size_t k = 1; k + 1 < face.size(); ++k) {
            const Point b = point(mesh, face[k]), c = point(mesh, face[k + 1]);
            const Point u{b[0] - a[0], b[1] - a[1], b[2] - a[2]}, w{c[0] - a[0], c[1] - a[1], c[2] - a[2]};
            n[0] += u[1] * w[2] - u[2] * w[1];
            n[1] += u[2] * w[0] - u[0] * w[2];
            n[2] += u[0] * w[1] - u[1] * w[0];
        }
        return n;
    };
    const auto area = [&](const ObjFile& mesh) {
        double sum = 0;
        for (const List& face : mesh.faces) {
            const Point n = area_vector(mesh, face);
            sum += std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]) / 2;
        }
        return sum;
    };
    for (const List& face : polygons.faces) EXPECT_EQ(face.size(), 4u);
    EXPECT_NEAR(area(polygons), 28.0, 1e-12);
    EXPECT_NEAR(area(triangles), 28.0, 1e-12);

    std::vector<int> triangles_of(polygons.faces.size(), 0);
    for (const List& t : triangles.faces) {
        const Point n = area_vector(triangles, t);
        std::vector<std::size_t> holders;
        for (std::size_t q = 0; q < polygons.faces.size(); ++q) {
            const List& quad = polygons.faces[q];
            const auto is_corner = [&](std::int32_t v) {
                return std::any_of(quad.begin(), quad.end(),
                                   [&](std::int32_t c) { return point(polygons, c) == point(triangles, v); });
            };
            const Point m = area_vector(polygons, quad);
            if (std::all_of(t.begin(), t.end(), is_corner) && n[0] * m[0] + n[1] * m[1] + n[2] * m[2] > 0)
                holders.push_back(q);
        }
        ASSERT_EQ(holders.size(), 1u) << "a triangle lies in " << holders.size() << " quads facing its way";
        ++triangles_of[holders.front()];
    }
    for (std::size_t q = 0; q < triangles_of.size(); ++q) EXPECT_EQ(triangles_of[q], 2) << "quad " << q;

    TESTSUPPORT::ClosedCheck by_index;
    by_index.manifold = false;  // the touching faces use their sides twice each way
    EXPECT_EQ(TESTSUPPORT::closed_mesh_problem(triangles.coordinates, triangles.faces, by_index), "");
}

}  // namespace
