// Manifold rectification: kept and replaced faces, bridges across broken
// borders with their console transcripts, and the shortest edge path.
#include "post/manifold_rectify.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "tests/post/polygon_mesh_fixture.h"

namespace {

using POLYGON_FIXTURE::Ids;
using POLYGON_FIXTURE::index_list;
using POLYGON_FIXTURE::polygon_mesh;

// The fixture runs the call and hands back the resulting mesh together with the text printed
// meanwhile, so a test can check faces and transcript from a single run.
POLYGON_FIXTURE::CapturedMesh rectify(const MSH& mesh) {
    return POLYGON_FIXTURE::capture_mesh([&] { return POST::rectify_manifold(mesh); });
}

// Neighbouring faces run their shared edge in opposite directions, 1->2 against 2->1 and 1->3
// against 3->1, so no directed edge occurs twice and no face is replaced. The last face repeats
// corner 4 and must still come through unchanged.
TEST(ManifoldRectify, SoundMeshKeepsItsFacesAndMembers) {
    MSH mesh = polygon_mesh({{0, 1, 2}, {2, 1, 3}, {3, 1, 4, 4}});
    mesh.V = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0, 2, 1, 0};
    mesh.O = {0, 0, 0};
    mesh.F = {4, 5, 6};
    // The flag is a global that outlives a test, so it is cleared here; otherwise a failure raised
    // by an earlier test would be read as this one's.
    planar_set_rectify_failed = false;
    const auto r = rectify(mesh);
    EXPECT_FALSE(planar_set_rectify_failed);
    EXPECT_EQ(r.output, "");
    EXPECT_EQ(r.mesh.I, mesh.I);
    EXPECT_EQ(r.mesh.V, mesh.V);
    EXPECT_EQ(r.mesh.F, mesh.F);
    EXPECT_EQ(r.mesh.O, mesh.O);
    EXPECT_EQ(r.mesh.T, 0);
}

// Both triangles run 1->2 in the same direction, which makes both degenerate. With no sound face
// left there is no border to close either, and the index list shrinks to its leading face count,
// 0.
TEST(ManifoldRectify, AllFacesDegenerateLeavesNoFace) {
    MSH mesh = polygon_mesh({{0, 1, 2}, {1, 2, 3}});
    mesh.F = {7, 8};
    const auto r = rectify(mesh);
    EXPECT_EQ(r.output, "");
    EXPECT_EQ(r.mesh.I, Ids{0});
    // Per-face lists are the input's, whatever the faces became.
    EXPECT_EQ(r.mesh.F, mesh.F);
}

TEST(ManifoldRectify, ClosedBorderAroundAHoleBecomesOnePolygon) {
    // A ring of four sound quads around a doubled inner square.
    const MSH mesh = polygon_mesh({{0, 1, 5, 4}, {1, 2, 6, 5}, {4, 5, 6, 7}, {2, 3, 7, 6}, {3, 0, 4, 7}, {4, 5, 6, 7}});
    // The ring's inner edges are 5->4, 6->5, 7->6 and 4->7. Reversed, they chain as 4->5->6->7->4,
    // already a loop, so nothing is printed and one polygon replaces the two copies. It comes
    // after the kept faces.
    const auto r = rectify(mesh);
    EXPECT_EQ(r.output, "");
    EXPECT_EQ(r.mesh.I, index_list({{0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}, {4, 5, 6, 7}}));
}

// A sound face's edge that runs against an edge of a dropped face leaves that reversed edge as a
// border piece. If the pieces don't form a loop, the gap from their end back to their start is
// filled with edges of the dropped faces.
TEST(ManifoldRectify, SingleBrokenBorderIsBridged) {
    struct Case {
        const char* name;
        std::vector<Ids> faces;
        std::vector<Ids> result;
        std::string output;
    };
    // In the first case the doubled (0,1,2) is dropped and the sound (0,2,3) holds 0->2, leaving
    // the piece 2->0. It lacks a predecessor at 2 and a successor at 0, so a path from 0 to 2 is
    // needed. The dropped edges give 0->1->2, and the new face is (2,0,1).
    const std::vector<Case> cases = {
        {"two-edge bridge",
         {{0, 1, 2}, {0, 2, 3}, {0, 1, 2}},
         {{0, 2, 3}, {2, 0, 1}},
         "!!! SUB-EDGE WITHOUT PREDECESSOR !!! : 2->0\n"
         "!!! SUB-EDGE WITHOUT SUCCESSOR !!! : 2->0\n"
         "DEBUG_LOOKING_FOR_SINGLE_EDGE : 0->2\n"
         "DEBUG_HANDLING_HARDER_CASE !!!\n"
         "SHORTEST_PATH_BETWEEN_EDGES : [0->1->2] (FOUND BY DUAL-CHECK).\n"},
        {"path of three edges",
         {{2, 0, 5, 6}, {0, 2, 3}, {2, 0, 5, 6}},
         {{0, 2, 3}, {2, 0, 5, 6}},
         "!!! SUB-EDGE WITHOUT PREDECESSOR !!! : 2->0\n"
         "!!! SUB-EDGE WITHOUT SUCCESSOR !!! : 2->0\n"
         "DEBUG_LOOKING_FOR_SINGLE_EDGE : 0->2\n"
         "DEBUG_HANDLING_HARDER_CASE !!!\n"
         "ATTEMPTING-TO-RESOLVE-SIMPLE-SET-BY-TRAVERSAL...\n"
         "CANDIDATES : 0->2\n"
         "RESOLVE_COUNT : 4\n"
         "SHORTEST_PATH_BETWEEN_EDGES : [0->5->6->2]\n"},
        // The border runs 21 -> 22 -> 20 and the doubled faces hold 20 -> 21.
        {"direct edge",
         {{20, 22, 23}, {22, 21, 24}, {20, 21, 22}, {21, 20, 25}, {20, 21, 22}, {21, 20, 25}},
         {{20, 22, 23}, {22, 21, 24}, {22, 20, 21}},
         "!!! SUB-EDGE WITHOUT SUCCESSOR !!! : 22->20\n"
         "!!! SUB-EDGE WITHOUT PREDECESSOR !!! : 21->22\n"
         "DEBUG_LOOKING_FOR_SINGLE_EDGE : 20->21\n"
         "DEBUG_SINGLETON_CASE_HANDLED : EDGE-ADDED = 20->21\n"},
    };
    for (const Case& c : cases) {
        const auto r = rectify(polygon_mesh(c.faces));
        EXPECT_EQ(r.output, c.output) << c.name;
        // The comparison is exact, so face order and each face's starting corner count: (2,0,1)
        // would not match (0,1,2).
        EXPECT_EQ(r.mesh.I, index_list(c.result)) << c.name;
    }
}

TEST(ManifoldRectify, InconsistentBorderEndsAddNoFace) {
    // The doubled faces are (1,2,3) and (4,2,5). The three sound faces leave the border pieces
    // 1->2, 2->3 and 4->2, which have two loose starts, 1 and 4, but a single loose end, 3. The
    // ends can't be paired, so no polygon is added.
    const MSH mesh = polygon_mesh({{1, 2, 3}, {4, 2, 5}, {2, 1, 10}, {3, 2, 11}, {2, 4, 12}, {1, 2, 3}, {4, 2, 5}});
    planar_set_rectify_failed = false;
    const auto r = rectify(mesh);
    // The failure is flagged, so the optimisation keeps the set's unmerged pieces.
    EXPECT_TRUE(planar_set_rectify_failed);
    EXPECT_EQ(r.output,
              "!!! SUB-EDGE WITHOUT PREDECESSOR !!! : 1->2\n"
              "!!! SUB-EDGE WITHOUT SUCCESSOR !!! : 2->3\n"
              "!!! SUB-EDGE WITHOUT PREDECESSOR !!! : 4->2\n"
              "*** CRITICAL INTERNAL ERROR *** | -> MANIFOLD RECTIFICATION FAILURE DUE TO INCONSISTENT "
              "PREDECESSOR AND SUCCESSOR COUNTS!\n"
              "!!! ERROR RESOLVING DEGENERACIES IN PLANAR-SET MANIFOLD-ARRANGMENT !!!\n");
    EXPECT_EQ(r.mesh.I, index_list({{2, 1, 10}, {3, 2, 11}, {2, 4, 12}}));
}

TEST(ManifoldRectify, GroupOfBrokenBordersIsBridgedInStages) {
    // Three separate holes: one closed by a direct edge that makes a proper
    // loop, one by a two-edge bridge, one by a path of three edges.
    const MSH mesh = polygon_mesh({
        // direct: sound (20,22,23) and (22,21,24); doubled (20,21,22) and (21,20,25)
        {20, 22, 23},
        {22, 21, 24},
        {20, 21, 22},
        {21, 20, 25},
        // bridge: sound (0,2,3); doubled (0,1,2)
        {0, 2, 3},
        {0, 1, 2},
        // path: sound (10,12,13); doubled (12,10,15,16)
        {10, 12, 13},
        {12, 10, 15, 16},
        {20, 21, 22},
        {21, 20, 25},
        {0, 1, 2},
        {12, 10, 15, 16},
    });
    const auto r = rectify(mesh);
    // Loose ends of the three holes are reported before any hole is closed. The direct edge is
    // then handled first, and the two longer bridges follow.
    EXPECT_EQ(r.output,
              "!!! SUB-EDGE WITHOUT SUCCESSOR !!! : 22->20\n"
              "!!! SUB-EDGE WITHOUT PREDECESSOR !!! : 21->22\n"
              "!!! SUB-EDGE WITHOUT PREDECESSOR !!! : 2->0\n"
              "!!! SUB-EDGE WITHOUT SUCCESSOR !!! : 2->0\n"
              "!!! SUB-EDGE WITHOUT PREDECESSOR !!! : 12->10\n"
              "!!! SUB-EDGE WITHOUT SUCCESSOR !!! : 12->10\n"
              "DEBUG_SINGLETON_CASE_HANDLED_FOR_GROUP_ARRANGEMENT : EDGE-ADDED = 20->21\n"
              "DEBUG_HANDLING_HARDER_GROUP_CASE !!!\n"
              "SHORTEST_PATH_BETWEEN_EDGES_IN_GROUP : [0->1->2] (FOUND BY DUAL-CHECK).\n"
              "DEBUG_HANDLING_HARDER_GROUP_CASE !!!\n"
              "ATTEMPTING-TO-RESOLVE-COMPLEX-SUB-SET-BY-TRAVERSAL...\n"
              "CANDIDATES : 10->12\n"
              "RESOLVE_COUNT : 13\n"
              "CANDIDATE_SHORTEST_PATH_BETWEEN_EDGES : [10->15->16->12]\n"
              "FINAL_SHORTEST_PATH_BETWEEN_EDGES : [10->15->16->12]\n");
    // Sound faces keep their input order, and the new polygons follow in the order in which their
    // holes were closed.
    EXPECT_EQ(
        r.mesh.I,
        index_list({{20, 22, 23}, {22, 21, 24}, {0, 2, 3}, {10, 12, 13}, {22, 20, 21}, {2, 0, 1}, {12, 10, 15, 16}}));
}

// A and B are parallel lists, edge i running from A[i] to B[i]. A result holding just x means that
// y was not reached. On equal length the edge listed first decides: in the second case 0->2
// precedes 0->1, so the path is 0, 2, 3.
TEST(ManifoldRectify, ShortestEdgePathExamples) {
    struct Case {
        std::int32_t x;
        std::int32_t y;
        Ids A;
        Ids B;
        Ids path;
    };
    const std::vector<Case> cases = {
        {0, 3, {0, 1, 0, 2, 4}, {1, 3, 2, 4, 3}, {0, 1, 3}},
        {0, 3, {0, 2, 0, 1}, {2, 3, 1, 3}, {0, 2, 3}},
        {0, 3, {1, 2}, {2, 3}, {0}},
        {0, 3, {}, {}, {0}},
        {0, 3, {0, 1}, {1, 0}, {0}},
        // A direct edge wins even when listed after other edges from x.
        {0, 3, {0, 1, 0}, {1, 3, 3}, {0, 3}},
        // Each edge once: the way back to x needs the second edge.
        {0, 0, {0, 1, 2}, {1, 2, 0}, {0, 1, 2, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(POST::shortest_edge_path(c.x, c.y, c.A, c.B), c.path);
    }
}

// The search as a literal depth-first enumeration of edge-simple paths: the
// reference the fast search must agree with.
Ids reference_path(std::int32_t x, std::int32_t y, const Ids& A, const Ids& B) {
    std::vector<std::size_t> candidates;
    for (std::size_t i = 0; i < A.size(); ++i) {
        // A direct edge ends the search at once, even if candidates were collected before it,
        // because no path can be shorter.
        if (A[i] == x && B[i] == y) {
            return {x, y};
        }
        if (A[i] == x) {
            candidates.push_back(i);
        }
    }
    Ids best;
    for (const std::size_t i : candidates) {
        // Removing edge i from both copies keeps the lists parallel and bars its reuse, while
        // vertices may be visited again. Each level has one edge fewer, so the recursion ends even
        // on cycles.
        Ids A2 = A;
        Ids B2 = B;
        A2.erase(A2.begin() + static_cast<std::ptrdiff_t>(i));
        B2.erase(B2.begin() + static_cast<std::ptrdiff_t>(i));
        Ids sub = reference_path(B[i], y, A2, B2);
        // A failed search returns just its start B[i], which can't be y here because a direct edge
        // would have returned above. The last entry therefore tells success from failure. The
        // strict comparison keeps the earlier candidate on a tie.
        if (!sub.empty() && sub.back() == y && (best.empty() || sub.size() < best.size())) {
            best = std::move(sub);
        }
    }
    if (best.empty()) {
        return {x};
    }
    // The sub-path starts at B[i], so x goes in front: 1, 3 becomes 0, 1, 3.
    best.insert(best.begin(), x);
    return best;
}

TEST(ManifoldRectify, ShortestEdgePathAgreesWithExhaustiveSearch) {
    // The fixed seed gives the same graphs on each run, so a reported round can be reproduced.
    std::mt19937 random(1214);
    for (int round = 0; round < 3000; ++round) {
        // Three to seven vertices and at most ten edges keep the exhaustive reference affordable,
        // as its work grows steeply with the number of edges.
        const std::int32_t vertices = 3 + static_cast<std::int32_t>(random() % 5);
        const std::size_t edges = random() % 11;
        Ids A;
        Ids B;
        for (std::size_t e = 0; e < edges; ++e) {
            const std::int32_t a = static_cast<std::int32_t>(random() % static_cast<unsigned>(vertices));
            const std::int32_t b = static_cast<std::int32_t>(random() % static_cast<unsigned>(vertices));
            // Edges from a vertex to itself are kept in every seventh round and skipped otherwise,
            // so a graph may end up with fewer edges than drawn. Repeated edges are left in.
            if (a != b || round % 7 == 0) {
                A.push_back(a);
                B.push_back(b);
            }
        }
        const std::int32_t x = static_cast<std::int32_t>(random() % static_cast<unsigned>(vertices));
        // Every fifth round asks for a way from x back to itself, which needs at least one edge;
        // without one the answer is x alone.
        const std::int32_t y =
            round % 5 == 0 ? x : static_cast<std::int32_t>(random() % static_cast<unsigned>(vertices));
        ASSERT_EQ(POST::shortest_edge_path(x, y, A, B), reference_path(x, y, A, B))
            << "round " << round << " x " << x << " y " << y;
    }
}

}  // namespace
