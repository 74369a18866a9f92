/*
 * Tests the cutting of one triangle at vertices that lie on its edges. Two helpers run the
 * splitters on a fixed right triangle, capture what is printed and pre-fill the output lists with
 * markers, so that a replaced list can be told from an untouched one. The mono splitter is told
 * which corners are open and cuts along one edge; the multi splitter works out which edges carry
 * vertices and cuts along up to three. Expected triangles are compared exactly, and for
 * well-formed results signed areas confirm orientation and total. The last test compares edge
 * searches with and without an index.
 */
#include "post/t_junction_splitters.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

using Point = std::array<double, 3>;
using List = std::vector<std::int32_t>;

// Triangle a=0 (0,0,0), b=1 (4,0,0), c=2 (0,4,0), counter-clockwise.
const Point pa{0, 0, 0};
const Point pb{4, 0, 0};
const Point pc{0, 4, 0};

struct Candidates {
    List indices;
    std::vector<double> points;
    void add(std::int32_t v, const Point& p) {
        indices.push_back(v);
        points.insert(points.end(), p.begin(), p.end());
    }
};

// The negative markers are no vertex numbers: a list still holding its marker was not recorded,
// and a recorded one must have replaced it.
struct EdgeLists {
    List ab{-1};
    List bc{-2};
    List ca{-3};
};

struct MonoRun {
    List out{99};
    EdgeLists edges;
    std::string printed;
};

MonoRun run_mono(bool oa, bool ob, bool oc, const Candidates& cand, bool record = true) {
    MonoRun run;
    testing::internal::CaptureStdout();
    POST::resolve_t_junction_mono(run.out, 0, 1, 2, oa, ob, oc, pa, pb, pc, cand.indices, cand.points, run.edges.ab,
                                  run.edges.bc, run.edges.ca, record);
    run.printed = testing::internal::GetCapturedStdout();
    return run;
}

struct MultiRun {
    List out{99};
    List starts{42};
    EdgeLists edges;
    std::string printed;
};

MultiRun run_multi(const Candidates& cand, bool record = true) {
    MultiRun run;
    testing::internal::CaptureStdout();
    POST::resolve_t_junction_multi(run.out, 0, 1, 2, cand.indices, cand.points, pa, pb, pc, run.starts, run.edges.ab,
                                   run.edges.bc, run.edges.ca, record);
    run.printed = testing::internal::GetCapturedStdout();
    return run;
}

// Signed doubled area of every output triangle, with the points of the
// corners and of the candidates.
std::vector<double> areas(const List& out, const Candidates& cand) {
    // Corner numbers are tried first, so a candidate that reuses one cannot move it. An unknown
    // number is a non-fatal failure, and the origin returned lets the remaining triangles be
    // worked out.
    const auto point = [&](std::int32_t v) -> Point {
        if (v == 0) return pa;
        if (v == 1) return pb;
        if (v == 2) return pc;
        for (std::size_t i = 0; i < cand.indices.size(); ++i) {
            if (cand.indices[i] == v) return {cand.points[3 * i], cand.points[3 * i + 1], cand.points[3 * i + 2]};
        }
        ADD_FAILURE() << "unknown vertex " << v;
        return {0, 0, 0};
    };
    std::vector<double> result;
    for (std::size_t t = 0; t + 2 < out.size(); t += 3) {
        const Point p = point(out[t]), q = point(out[t + 1]), r = point(out[t + 2]);
        // The z part of the cross product is enough because the points lie in the plane z = 0.
        // Triangle (0, 5, 2) with 5 at (2, 0, 0) gives 2 * 4 - 0 * 0 = 8, half of the whole.
        result.push_back((q[0] - p[0]) * (r[1] - p[1]) - (q[1] - p[1]) * (r[0] - p[0]));
    }
    return result;
}

void expect_fan_covers_triangle(const List& out, const Candidates& cand) {
    double total = 0;
    for (const double area : areas(out, cand)) {
        EXPECT_GT(area, 0) << "orientation kept";
        total += area;
    }
    EXPECT_DOUBLE_EQ(total, 16.0);
}

TEST(ResolveTJunctionMono, EmptyCandidatesGiveTheTriangleBack) {
    const MonoRun run = run_mono(true, true, false, Candidates{});
    EXPECT_EQ(run.out, (List{0, 1, 2}));
    EXPECT_EQ(run.edges.ab, List{-1});
    EXPECT_EQ(run.edges.bc, List{-2});
    EXPECT_EQ(run.edges.ca, List{-3});
    EXPECT_EQ(run.printed, "");
}

TEST(ResolveTJunctionMono, SplitsTheEdgeBetweenTheOpenCorners) {
    Candidates cand;
    cand.add(1, {2, 0, 0});  // a corner's own index: never inserted
    cand.add(5, {2, 0, 0});  // midpoint of a->b
    cand.add(6, {2, 2, 0});  // midpoint of b->c
    cand.add(7, {0, 2, 0});  // midpoint of c->a
    struct Case {
        bool oa, ob, oc;
        List out;
        List ab, bc, ca;
    };
    // Each piece joins two neighbouring points of the split edge to the corner opposite: a->b with
    // 5 gives (0, 5, 2) and (5, 1, 2). The midpoints of the other two edges are candidates too,
    // but are left out.
    const Case cases[] = {
        {true, true, false, {0, 5, 2, 5, 1, 2}, {5}, {-2}, {-3}},
        {false, true, true, {1, 6, 0, 6, 2, 0}, {-1}, {6}, {-3}},
        {true, false, true, {2, 7, 1, 7, 0, 1}, {-1}, {-2}, {7}},
        {true, true, true, {2, 7, 1, 7, 0, 1}, {-1}, {-2}, {7}},  // all open: c->a
    };
    for (const Case& c : cases) {
        const MonoRun run = run_mono(c.oa, c.ob, c.oc, cand);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.edges.ab, c.ab);
        EXPECT_EQ(run.edges.bc, c.bc);
        EXPECT_EQ(run.edges.ca, c.ca);
        EXPECT_EQ(run.printed, "");
        expect_fan_covers_triangle(run.out, cand);
    }
}

TEST(ResolveTJunctionMono, InsertsInOrderFromTheEdgeStart) {
    Candidates cand;
    cand.add(10, {1, 3, 0});  // far from b on b->c
    cand.add(11, {3, 1, 0});  // near
    cand.add(12, {2, 2, 0});  // middle
    cand.add(13, {3, 3, 0});  // off the edge
    // Seen from b the vertices lie at (3, 1), (2, 2) and (1, 3), hence 11, 12, 10 although 10 was
    // added first; 13 has x + y = 6, not the 4 of the edge. Three vertices make four pieces of
    // doubled area 4.
    const MonoRun run = run_mono(false, true, true, cand);
    EXPECT_EQ(run.out, (List{1, 11, 0, 11, 12, 0, 12, 10, 0, 10, 2, 0}));
    EXPECT_EQ(run.edges.bc, (List{11, 12, 10}));
    expect_fan_covers_triangle(run.out, cand);

    const MonoRun quiet = run_mono(false, true, true, cand, false);
    EXPECT_EQ(quiet.out, run.out);
    EXPECT_EQ(quiet.edges.bc, List{-2});
}

TEST(ResolveTJunctionMono, TooFewOpenCornersAndRepeatedCorners) {
    Candidates cand;
    cand.add(5, {2, 0, 0});
    // One open corner names no edge, so the vertex on a->b is not inserted: the triangle comes
    // back whole, along with a message.
    const MonoRun one = run_mono(true, false, false, cand);
    EXPECT_EQ(one.out, (List{0, 1, 2}));
    EXPECT_EQ(one.printed, "CRITICAL-INTERNAL-ERROR-IN-RTJ!\n");
    EXPECT_EQ(one.edges.ab, List{-1});

    // The same vertex listed twice makes a triangle with a repeated corner:
    // reported and kept.
    cand.add(5, {2, 0, 0});
    // The edge now reads 0, 5, 5, 1, and its middle pair makes the flat piece (5, 5, 2).
    const MonoRun twice = run_mono(true, true, false, cand);
    EXPECT_EQ(twice.out, (List{0, 5, 2, 5, 5, 2, 5, 1, 2}));
    EXPECT_EQ(twice.printed, "DEGENERATE-TRIANGLE-POST-T-FIX-MONO!\n");
}

TEST(ResolveTJunctionMulti, NothingFoundLeavesEverything) {
    Candidates cand;
    cand.add(0, {2, 0, 0});
    cand.add(9, {1, 1, 0});  // inside, on no edge
    // Number 0 is a corner, whatever its coordinates, and 9 touches no edge. With nothing to
    // insert, starts too is left as it was.
    const MultiRun run = run_multi(cand);
    EXPECT_EQ(run.out, (List{0, 1, 2}));
    EXPECT_EQ(run.starts, List{42});
    EXPECT_EQ(run.edges.ab, List{-1});
    EXPECT_EQ(run.printed, "");
}

TEST(ResolveTJunctionMulti, TableOfCases) {
    const Point on_ab{2, 0, 0}, on_ab2{3, 0, 0}, on_bc{2, 2, 0}, on_ca{0, 2, 0}, on_ca2{0, 1, 0};
    struct Case {
        std::vector<std::pair<std::int32_t, Point>> found;
        List out;
        List starts;
        std::string printed;
    };
    // starts runs parallel to out; for an inserted vertex it names the edge it lies on: 0 for
    // a->b, 1 for b->c, 2 for c->a. When a->b and b->c are both split, the corner between them is
    // cut off as (5, 1, 6) and the four-sided rest is divided from 5 to 2.
    const Case cases[] = {
        {{{5, on_ab}}, {0, 5, 2, 5, 1, 2}, {0, 0, 0, 0, 0, 0}, ""},
        {{{6, on_bc}}, {1, 6, 0, 6, 2, 0}, {1, 1, 1, 1, 1, 1}, ""},
        {{{7, on_ca}, {8, on_ca2}}, {2, 7, 1, 7, 8, 1, 8, 0, 1}, {2, 2, 2, 2, 2, 2, 2, 2, 2}, ""},
        {{{5, on_ab}, {6, on_bc}},
         {0, 5, 2, 5, 1, 6, 6, 2, 5},
         {0, 0, 0, 0, 1, 1, 1, 1, 0},
         "RESOLVING-DUO-CASE:A->B->C\n"},
        {{{6, on_bc}, {7, on_ca}},
         {1, 6, 0, 6, 2, 7, 7, 0, 6},
         {1, 1, 1, 1, 2, 2, 2, 2, 1},
         "RESOLVING-DUO-CASE:B->C->A\n"},
        {{{7, on_ca}, {5, on_ab}},
         {2, 7, 1, 7, 0, 5, 5, 1, 7},
         {2, 2, 2, 2, 0, 0, 0, 0, 2},
         "RESOLVING-DUO-CASE:C->A->B\n"},
        {{{5, on_ab}, {6, on_bc}, {7, on_ca}},
         {0, 5, 7, 5, 1, 7, 1, 6, 7, 6, 2, 7},
         {0, 0, 2, 0, 0, 2, 1, 1, 2, 1, 1, 2},
         ""},
        // Two on a->b and two on c->a with one on b->c: every fan and bridge.
        {{{5, on_ab}, {15, on_ab2}, {6, on_bc}, {7, on_ca}, {8, on_ca2}},
         {0, 5, 8, 5, 15, 8, 15, 1, 8, 1, 6, 8, 6, 2, 7, 7, 8, 6},
         {0, 0, 2, 0, 0, 2, 0, 0, 2, 1, 1, 2, 1, 1, 2, 2, 2, 1},
         ""},
    };
    for (const Case& c : cases) {
        Candidates cand;
        for (const auto& [v, p] : c.found) cand.add(v, p);
        const MultiRun run = run_multi(cand);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.starts, c.starts);
        EXPECT_EQ(run.printed, c.printed);
        expect_fan_covers_triangle(run.out, cand);
    }
}

TEST(ResolveTJunctionMulti, RecordsOnlyEdgesWithVertices) {
    Candidates cand;
    cand.add(8, {0, 1, 0});
    cand.add(7, {0, 2, 0});
    cand.add(5, {2, 0, 0});
    // 8 is listed before 7 but lies farther from c, so c->a is recorded as 7, 8. Nothing lies on
    // b->c, and its marker stays even with recording on.
    const MultiRun run = run_multi(cand);
    EXPECT_EQ(run.edges.ab, List{5});
    EXPECT_EQ(run.edges.bc, List{-2});
    EXPECT_EQ(run.edges.ca, (List{7, 8}));  // from c
    const MultiRun quiet = run_multi(cand, false);
    EXPECT_EQ(quiet.edges.ab, List{-1});
    EXPECT_EQ(quiet.edges.ca, List{-3});
    EXPECT_EQ(quiet.out, run.out);
}

TEST(ResolveTJunctionMulti, VertexOnTwoEdgesGivesReportedDegenerateTriangles) {
    // A needle triangle whose corner b lies 1e-9 off the base c->a: a point near
    // b is on a->b and on c->a at once.
    const Point a{0, 0, 0}, b{2, 1e-9, 0}, c{4, 0, 0};
    // At x = 1.999999 the edge a->b is about 1e-9 high, so this point is roughly 5e-10 from it and
    // 5e-10 from the base.
    const List candidates{9};
    const std::vector<double> points{1.999999, 5e-10, 0};
    List out, starts, ab, bc, ca;
    testing::internal::CaptureStdout();
    POST::resolve_t_junction_multi(out, 0, 1, 2, candidates, points, a, b, c, starts, ab, bc, ca, true);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "RESOLVING-DUO-CASE:C->A->B\n"
              "DEGENERATE-TRIANGLE-POST-T-FIX-MULTI:[9,0,9];\n"
              "DEGENERATE-TRIANGLE-POST-T-FIX-MULTI:[9,1,9];\n");
    // Vertex 9 stands on both split edges of the C->A->B pattern: (2, 7, 1), (7, 0, 5), (5, 1, 7)
    // turn into these with 9 for both 7 and 5. The last two repeat it, hence two messages, and
    // they stay in the output.
    EXPECT_EQ(out, (List{2, 9, 1, 9, 0, 9, 9, 1, 9}));
    EXPECT_EQ(starts, (List{2, 2, 2, 2, 0, 0, 0, 0, 2}));
}

}  // namespace

namespace {

// The candidates found on an edge are the same whether they are looked up
// through the index or tried one by one: a corner within the flat limit of a
// short edge's line lies outside the edge's box grown by a few millionths of
// its length where the edge runs nearly along an axis.
TEST(VerticesOnEdge, TheIndexFindsWhatTryingEveryCandidateFinds) {
    struct Case {
        const char* name;
        Point e, f, candidate;
    };
    // In the first case a millionth of the edge's length is 1e-13, so a box grown by a few of
    // those still misses the corner 4e-12 away.
    const std::vector<Case> cases = {
        {"short edge nearly along x, corner 4e-12 beside it", {0, 0, 0}, {1e-7, 1e-13, 0}, {5e-8, -4e-12, 0}},
        {"long edge, corner near its middle", {0, 0, 0}, {2, 0, 0}, {1, 1e-12, 0}},
        {"short edge along a diagonal, corner on it", {1, 1, 1}, {1 + 1e-7, 1 + 1e-7, 1}, {1 + 5e-8, 1 + 5e-8, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Candidates cand;
        cand.add(7, c.candidate);
        cand.add(8, {c.e[0] + 1, c.e[1] + 1, c.e[2] + 1});  // far from the edge
        const POST::CandidateIndex index(cand.points);
        const List tried = POST::vertices_on_edge(c.e, c.f, 0, 1, 2, cand.indices, cand.points);
        const List looked_up = POST::vertices_on_edge(c.e, c.f, 0, 1, 2, cand.indices, cand.points, &index);
        // Comparing with {7} first means that two searches agreeing on a wrong list cannot pass.
        EXPECT_EQ(tried, List{7});
        EXPECT_EQ(looked_up, tried);
    }
}

}  // namespace
