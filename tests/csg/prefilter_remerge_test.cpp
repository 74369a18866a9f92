// The bounding-box prefilter and the re-merge of split fragments.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <random>

#include "csg/csg_texts.h"
#include "csg/ibsp.h"
#include "csg/prefilter.h"
#include "csg/remerge.h"
#include "tests/csg/csg_fixtures.h"

namespace {

using CSGTEST::make_mesh;

std::unique_ptr<IBSP> joint(const MSH& a, const MSH& b) {
    IBSP sa;
    IBSP sb;
    IBSP::build_from_mesh(sa, a);
    IBSP::build_from_mesh(sb, b);
    return IBSP::concatenate(sa, sb);
}

std::vector<std::int32_t> items(const IntegerList& l) { return {l.items.begin(), l.items.begin() + l.count}; }

struct Prefiltered {
    bool overlap;
    std::vector<std::int32_t> pass_a, cand_a, pass_b, cand_b;
};

Prefiltered prefilter(const IBSP& s, std::int32_t na) {
    std::vector<std::int32_t> ra, rb;
    for (std::int32_t i = 0; i < s.polygon_count; ++i) (i < na ? ra : rb).push_back(i);
    IntegerList pa, ca, pb, cb;
    BoundingBox ba{}, bb{};
    const bool o = CSG::prefilter_by_bounds(s, ra, pa, ca, ba, rb, pb, cb, bb);
    return {o, items(pa), items(ca), items(pb), items(cb)};
}

TEST(Prefilter, BoxesApartByMoreThanTheToleranceDoNotOverlap) {
    for (const auto& [gap, overlap] : std::vector<std::pair<double, bool>>{{0, true}, {1e-11, true}, {3e-11, false}}) {
        auto s = joint(CSGTEST::box(0, 0, 0, 1, 1, 1), CSGTEST::box(1 + gap, 0, 0, 2, 1, 1));
        const Prefiltered p = prefilter(*s, 6);
        EXPECT_EQ(p.overlap, overlap) << gap;
        if (!overlap) {
            EXPECT_TRUE(p.pass_a.empty() && p.cand_a.empty() && p.pass_b.empty() && p.cand_b.empty());
        }
    }
}

TEST(Prefilter, PlaneTestSetsAsidePolygonsOnOneSide) {
    // A: a triangle at z = 0; B: triangles whose boxes overlap A's box.
    const MSH a = make_mesh({0, 0, 0, 2, 0, 0, 0, 2, 0}, {0, 1, 2}, 3, 0);
    struct Case {
        std::vector<double> b;
        bool a_candidate;
    };
    const std::vector<Case> cases = {
        {{0, 0, 1, 1, 0, 1, 0, 1, 1}, false},              // box apart along z: first stage fails
        {{2, 1, -1, 1, 2, -1, 1.5, 1.5, 1}, false},        // A lies wholly behind B's plane x + y = 3
        {{0, 0, 1e-12, 1, 0, 2e-12, 0, 1, 0}, true},       // touching within the tolerance
        {{0.5, 0.5, -1, 0.5, 0.5, 1, 0.6, 0.4, 0}, true},  // B's plane cuts A
    };
    for (const Case& c : cases) {
        auto s = joint(a, make_mesh(c.b, {0, 1, 2}, 3, 0));
        const Prefiltered p = prefilter(*s, 1);
        ASSERT_TRUE(p.overlap || !c.a_candidate);
        EXPECT_EQ(p.cand_a.size(), c.a_candidate ? 1u : 0u) << c.b[2];
    }
}

// Only the left-hand rows near the right-hand operand's box are tried
// against its rows: the four lists are those of trying every row, in the
// same order, wherever the operands meet (near the origin, far away, with
// the right-hand box inside the left-hand one or touching it).
TEST(Prefilter, TryingOnlyNearRowsGivesTheListsOfTryingEveryRow) {
    struct Case {
        const char* name;
        MSH a;
        MSH b;
        bool surfaces_meet;  // some left-hand row is a candidate
    };
    const auto moved = [](MSH m, double dx, double dy, double dz) {
        CSGTEST::translate(m, dx, dy, dz);
        return m;
    };
    const std::vector<Case> cases = {
        {"SphereAtTheEndOfASausage", CSGTEST::sausage(12), CSGTEST::sphere(6, 0.1, 0, 1, 16, 8), true},
        {"SphereInsideASausage", CSGTEST::sausage(12), CSGTEST::sphere(3, 0, 0, 0.2, 12, 6), false},
        {"FarSausageAndSphere", moved(CSGTEST::sausage(10), 3e5, -2e5, 1e5),
         moved(CSGTEST::sphere(4.5, 0, 0.1, 1, 16, 8), 3e5, -2e5, 1e5), true},
        {"BoxesTouchingWithinTheTolerance", CSGTEST::box(0, 0, 0, 1, 1, 1), CSGTEST::box(1 + 1e-11, 0, 0, 2, 1, 1),
         true},
    };
    for (const Case& c : cases) {
        auto s = joint(c.a, c.b);
        IBSP probe;
        IBSP::build_from_mesh(probe, c.a);
        const std::int32_t na = probe.seed_polygon_count;
        Prefiltered with[2];
        for (int pass = 0; pass < 2; ++pass) {
            CSG::use_near_items = pass == 0;
            with[pass] = prefilter(*s, na);
        }
        CSG::use_near_items = true;
        EXPECT_TRUE(with[0].overlap) << c.name;
        EXPECT_EQ(with[0].overlap, with[1].overlap) << c.name;
        EXPECT_EQ(with[0].pass_a, with[1].pass_a) << c.name;
        EXPECT_EQ(with[0].cand_a, with[1].cand_a) << c.name;
        EXPECT_EQ(with[0].pass_b, with[1].pass_b) << c.name;
        EXPECT_EQ(with[0].cand_b, with[1].cand_b) << c.name;
        EXPECT_EQ(!with[0].cand_a.empty(), c.surfaces_meet) << c.name;
    }
}

// Whether some corner of row r lies within 1e-11 of the plane, or corners
// lie on both sides of it.
bool row_touches_plane(const IBSP& s, std::int32_t r, const double* plane) {
    const auto row = static_cast<std::size_t>(r);
    const std::int32_t* idx = s.index_arrays[row];
    const std::int32_t n = idx != nullptr ? s.vertex_counts[row] : 0;
    if (n == 0) return true;
    bool in_front = false;
    bool behind = false;
    for (std::int32_t j = 0; j < n; ++j) {
        const double* p = s.positions.data() + 3 * static_cast<std::size_t>(idx[j]);
        const double t = ((p[0] * plane[0] + p[1] * plane[1]) + p[2] * plane[2]) - plane[3];
        if (t < -1e-11) {
            behind = true;
        } else if (t > 1e-11) {
            in_front = true;
        } else {
            return true;
        }
    }
    return in_front && behind;
}

// The candidates are the rows whose box overlaps the box of some row of the
// other operand whose plane they touch, found by trying every pair: wherever
// the operands' surfaces meet, along a curve in a plane of one coordinate
// (the spheres offset along x, y or z) or across all three, far from the
// origin, and between polygons of very different sizes.
TEST(Prefilter, CandidatesAreThoseOfTryingEveryPair) {
    struct Case {
        const char* name;
        MSH a;
        MSH b;
        bool surfaces_meet;
    };
    // Enough polygons in each operand for the prefilter's grids to be used.
    const auto sphere = [](double x, double y, double z) { return CSGTEST::sphere(x, y, z, 1, 48, 25); };
    const auto joined = [](MSH first, MSH second) { return MSH::merge({&first, &second}); };
    const auto small_sphere = [](double x, double y, double z) { return CSGTEST::sphere(x, y, z, 1, 40, 21); };
    const std::vector<Case> cases = {
        {"OffsetAlongX", sphere(0, 0, 0), small_sphere(0.5, 0, 0), true},
        {"OffsetAlongY", sphere(0, 0, 0), small_sphere(0, 0.5, 0), true},
        {"OffsetAlongZ", sphere(0, 0, 0), small_sphere(0, 0, 0.5), true},
        {"OffsetDiagonally", sphere(0, 0, 0), small_sphere(0.3, 0.4, 0.5), true},
        {"FarFromTheOrigin", sphere(4e5, -3e5, 2e5), small_sphere(4e5 + 0.5, -3e5 + 0.2, 2e5), true},
        {"BoxCornerInAFineSphere", CSGTEST::sphere(0, 0, 0, 1, 48, 25), CSGTEST::box(0.5, 0.5, 0.5, 3, 3, 3), true},
        {"FineSphereAroundABox", CSGTEST::box(-0.5, -0.5, -0.5, 0.5, 0.5, 0.5), CSGTEST::sphere(0, 0, 0, 1, 48, 25),
         false},
        {"Apart", sphere(0, 0, 0), small_sphere(3, 0, 0), false},
        {"BoundsTooFarApartToMeasure", CSGTEST::sphere(0, 0, 0, 8e307, 48, 25),
         CSGTEST::sphere(4e307, 0, 0, 8e307, 40, 21), true},
        {"LargeAndSmallPolygonsInEachOperand",
         joined(CSGTEST::sphere(0, 0, 0, 1, 48, 25), CSGTEST::box(-3, -3, -3, -1.2, 3, 3)),
         joined(CSGTEST::box(-1.5, -0.2, -0.2, 0.2, 0.2, 0.2), CSGTEST::sphere(3, 0, 0, 0.5, 32, 17)), true}};
    for (const Case& c : cases) {
        auto s = joint(c.a, c.b);
        IBSP probe;
        IBSP::build_from_mesh(probe, c.a);
        const std::int32_t na = probe.seed_polygon_count;
        const Prefiltered p = prefilter(*s, na);
        std::vector<std::int32_t> rows(static_cast<std::size_t>(s->polygon_count));
        for (std::size_t r = 0; r < rows.size(); ++r) rows[r] = static_cast<std::int32_t>(r);
        const std::vector<double> boxes = IBSP::polygon_bounds(*s, rows);
        std::vector<std::int32_t> cand_a, cand_b;
        for (std::int32_t r = 0; r < s->polygon_count; ++r) {
            const bool left = r < na;
            bool touches = false;
            for (std::int32_t o = left ? na : 0; o < (left ? s->polygon_count : na) && !touches; ++o) {
                touches = CSG::boxes_overlap(boxes.data() + 6 * static_cast<std::size_t>(r),
                                             boxes.data() + 6 * static_cast<std::size_t>(o)) &&
                          row_touches_plane(*s, r, s->planes.data() + 5 * static_cast<std::size_t>(o));
            }
            if (touches) (left ? cand_a : cand_b).push_back(r);
        }
        EXPECT_EQ(p.cand_a, cand_a) << c.name;
        EXPECT_EQ(p.cand_b, cand_b) << c.name;
        EXPECT_EQ(!cand_a.empty(), c.surfaces_meet) << c.name;
        EXPECT_EQ(p.pass_a.size() + p.cand_a.size() + p.pass_b.size() + p.cand_b.size(), p.overlap ? rows.size() : 0u)
            << c.name;
    }
}

TEST(BoxTree, LeavesHoldUpTo127ItemsAndDeclineUselessSplits) {
    const auto boxes = [](std::size_t n, bool same_centre) {
        std::vector<BoundingBox> out;
        for (std::size_t i = 0; i < n; ++i) {
            const double x = same_centre ? 0.0 : static_cast<double>(i);
            out.push_back(BoundingBox{{x, 0, 0, 1, 1, 1}});
        }
        return out;
    };
    BoxTreeNode a;
    BoxTreeNode::build_root(a, BoundingBox{{0, 0, 0, 200, 1, 1}}, boxes(127, false));
    EXPECT_TRUE(a.children.empty());
    BoxTreeNode b;
    BoxTreeNode::build_root(b, BoundingBox{{0, 0, 0, 200, 1, 1}}, boxes(128, false));
    EXPECT_EQ(b.children.size(), 2u);
    EXPECT_TRUE(b.items.empty());
    const double query[6] = {300, 0, 0, 1, 1, 1};
    const double hit[6] = {127.5, 0.5, 0.5, 0, 0, 0};
    EXPECT_FALSE(BoxTreeNode::overlaps(b, query));
    EXPECT_TRUE(BoxTreeNode::overlaps(b, hit));
    BoxTreeNode c;
    BoxTreeNode::build_root(c, BoundingBox{{-0.5, -0.5, -0.5, 2, 2, 2}}, boxes(200, true));
    EXPECT_TRUE(c.children.empty());
    EXPECT_EQ(c.items.size(), 200u);
}

int depth_of(const BoxTreeNode& node) {
    int deepest = 0;
    for (const BoxTreeNode& child : node.children) deepest = std::max(deepest, depth_of(child));
    return 1 + deepest;
}

TEST(BoxTree, SpreadsThatPeelOneItemPerLevelStayShallow) {
    // Centres at 1.5^i: every split sets only the largest item apart.
    std::vector<BoundingBox> items;
    for (int i = 0; i < 1400; ++i) items.push_back(BoundingBox{{std::pow(1.5, i), 0, 0, 0.5, 1, 1}});
    BoxTreeNode root;
    BoxTreeNode::build_root(root, BoundingBox{{1, 0, 0, std::pow(1.5, 1399), 1, 1}}, items);
    EXPECT_LE(depth_of(root), 97);
    const double first[6] = {1.2, 0.5, 0.5, 0, 0, 0};
    const double last[6] = {std::pow(1.5, 1399) + 0.25, 0.5, 0.5, 0, 0, 0};
    const double between[6] = {2.1, 0.5, 0.5, 0, 0, 0};  // between [1.5, 2] and [2.25, 2.75]
    EXPECT_TRUE(BoxTreeNode::overlaps(root, first));
    EXPECT_TRUE(BoxTreeNode::overlaps(root, last));
    EXPECT_FALSE(BoxTreeNode::overlaps(root, between));
}

bool same_box(const BoundingBox& a, const BoundingBox& b) {
    return std::equal(a.v, a.v + 6, b.v, [](double x, double y) { return x == y || (std::isnan(x) && std::isnan(y)); });
}

bool same_tree(const BoxTreeNode& a, const BoxTreeNode& b) {
    if (!same_box(a.box, b.box) || a.items.size() != b.items.size() || a.children.size() != b.children.size())
        return false;
    for (std::size_t i = 0; i < a.items.size(); ++i) {
        if (!same_box(a.items[i], b.items[i])) return false;
    }
    for (std::size_t c = 0; c < a.children.size(); ++c) {
        if (!same_tree(a.children[c], b.children[c])) return false;
    }
    return true;
}

TEST(BoxTree, BuildingFromAListItUsesUpMakesTheSameTree) {
    std::mt19937 random(11);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<BoundingBox> scattered;
    for (int i = 0; i < 3000; ++i) {
        scattered.push_back(BoundingBox{{unit(random), unit(random), 5 * unit(random), 0.01, 0.02 * unit(random), 0}});
    }
    std::vector<BoundingBox> peeled;  // every split sets only the largest item apart
    for (int i = 0; i < 400; ++i) peeled.push_back(BoundingBox{{std::pow(1.5, i), 0, 0, 0.5, 1, 1}});
    std::vector<BoundingBox> coincident(300, BoundingBox{{0, 0, 0, 2, 2, 2}});  // every split declined
    std::vector<BoundingBox> with_nan = scattered;
    for (std::size_t i = 0; i < with_nan.size(); i += 37) with_nan[i].v[i % 6] = NAN;
    for (const auto* items : {&scattered, &peeled, &coincident, &with_nan}) {
        const BoundingBox box{{-1, -1, -1, 3, 3, 7}};
        BoxTreeNode copied;
        BoxTreeNode::build(copied, box, *items);
        std::vector<BoundingBox> list = *items;
        BoxTreeNode used_up;
        BoxTreeNode::build(used_up, box, std::move(list));
        EXPECT_TRUE(same_tree(copied, used_up)) << items->size();
        EXPECT_TRUE(list.empty());
    }
}

TEST(BoxTree, ABoxOfNothingOverlapsNothing) {
    const double inf = std::numeric_limits<double>::infinity();
    const double empty[6] = {inf, inf, inf, -inf, -inf, -inf};
    const double unit[6] = {0, 0, 0, 1, 1, 1};
    EXPECT_FALSE(CSG::boxes_overlap(empty, unit));
    EXPECT_FALSE(CSG::boxes_overlap(unit, empty));
}

TEST(BoxTree, AnswersAsTheItemsDoAtEveryPlacementAndNearTheTolerance) {
    // Trees deep enough for many leaves, against a scan of every item: queries
    // placed at the tolerance's edge beside items, far-away and huge boxes.
    struct Case {
        double offset;  // added to every minimum
        double size;    // item extent scale
        double huge;    // extent of every 97th item (0: none)
        double spread_z = 1.0;  // range of the z minima
    };
    // An infinite `huge` also gives every 101st item a NaN minimum on one axis.
    const std::vector<Case> cases = {{0.0, 0.01, 0.0},       {1e6, 0.01, 0.0},        {-3e7, 5.0, 0.0},
                                     {0.0, 0.01, 1e20},      {0.0, 0.01, INFINITY},   {0.0, 0.01, 0.0, 40.0},
                                     {0.0, 0.01, 1e20, 40.0}, {0.0, 0.01, INFINITY, 40.0}};
    std::mt19937 random(7);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (const Case& c : cases) {
        std::vector<BoundingBox> items;
        for (int i = 0; i < 700; ++i) {
            BoundingBox b;
            for (int k = 0; k < 3; ++k) {
                b.v[k] = c.offset + (k == 2 ? c.spread_z : 1.0) * unit(random);
                b.v[3 + k] = c.size * unit(random);
            }
            if (c.huge > 0.0 && i % 97 == 0) b.v[3] = c.huge;
            if (std::isinf(c.huge) && i % 101 == 0) b.v[i % 3] = NAN;
            items.push_back(b);
        }
        double lo[3] = {INFINITY, INFINITY, INFINITY};
        double hi[3] = {-INFINITY, -INFINITY, -INFINITY};
        for (const BoundingBox& b : items) {
            for (int k = 0; k < 3; ++k) {
                lo[k] = std::min(lo[k], b.v[k]);
                hi[k] = std::max(hi[k], b.v[k] + b.v[3 + k]);
            }
        }
        BoxTreeNode root;
        BoxTreeNode::build_root(root, BoundingBox{{lo[0], lo[1], lo[2], hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]}},
                                items);
        ASSERT_FALSE(root.children.empty());
        std::vector<std::array<double, 6>> queries;
        for (std::size_t i = 0; i < items.size(); i += 7) {
            const double* v = items[i].v;
            for (const double gap : {0.0, 0.5e-11, 0.99e-11, 1.01e-11, 3e-11, 1e-6}) {
                // A point just past the item's upper x face, and a box just below its lower y face.
                queries.push_back({v[0] + v[3] + gap, v[1], v[2], 0.0, 0.0, 0.0});
                queries.push_back({v[0], v[1] - gap - 0.001, v[2], c.size, 0.001, c.size});
            }
        }
        queries.push_back({NAN, c.offset, c.offset, 1.0, 1.0, 1.0});
        queries.push_back({c.offset - 1e300, c.offset, c.offset, 2e300, 1.0, 1.0});
        // The repeated queries of the prefilter go through the leaves' x orders.
        const CSG::BoxTreeQuery ordered(root);
        int hits = 0;
        for (const auto& q : queries) {
            const bool scan = std::any_of(items.begin(), items.end(),
                                          [&](const BoundingBox& b) { return CSG::boxes_overlap(b.v, q.data()); });
            hits += scan ? 1 : 0;
            EXPECT_EQ(BoxTreeNode::overlaps(root, q.data()), scan) << c.offset << " " << q[0] << " " << q[1];
            EXPECT_EQ(ordered.overlaps(q.data()), scan) << c.offset << " " << q[0] << " " << q[1];
        }
        EXPECT_GT(hits, 0);
        EXPECT_LT(hits, static_cast<int>(queries.size()));
    }
}

// Store whose rows 0..seeds-1 are sources; K of the listed rows names the source.
std::unique_ptr<IBSP> pieces(const std::vector<double>& V, const std::vector<std::vector<std::int32_t>>& faces) {
    std::vector<std::int32_t> I = {static_cast<std::int32_t>(faces.size())};
    for (const auto& f : faces) I.push_back(static_cast<std::int32_t>(f.size()));
    for (const auto& f : faces) I.insert(I.end(), f.begin(), f.end());
    auto s = std::make_unique<IBSP>();
    IBSP::build_from_mesh(*s, make_mesh(V, I, 0, 0));
    for (std::int32_t r = 0; r < s->polygon_count; ++r) s->K[static_cast<std::size_t>(r)] = 0;
    return s;
}

TEST(Remerge, TwoTrianglesOfOneSquareBecomeAQuad) {
    auto s = pieces(std::vector<double>{0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}, {{0, 1, 2}, {0, 2, 3}, {0, 1, 3}});
    s->K[2] = 2;  // a row of another source stays as it is
    const std::vector<std::int32_t> out = CSG::remerge_fragments(*s, {2, 0, 1}, {});
    EXPECT_EQ(out, (std::vector<std::int32_t>{2, 3}));
    ASSERT_EQ(s->vertex_counts[3], 4);
    EXPECT_EQ(std::vector<std::int32_t>(s->index_arrays[3], s->index_arrays[3] + 4),
              (std::vector<std::int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(s->planes[5 * 3 + 4], 1.0);
}

TEST(Remerge, InvertedPiecesMergeFacingLikeThem) {
    auto s = pieces(std::vector<double>{0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}, {{0, 1, 2}, {0, 2, 3}});
    IBSP::flip_polygon(*s, 0);
    IBSP::flip_polygon(*s, 1);
    EXPECT_EQ(CSG::remerge_fragments(*s, {}, {0, 1}), std::vector<std::int32_t>{2});
    EXPECT_EQ(s->planes[5 * 2 + 4], -1.0);
    EXPECT_EQ(s->planes[5 * 2 + 2], -1.0);
}

TEST(Remerge, GroupsThatDoNotTileTheirHullStay) {
    // L shape of three unit squares.
    const std::vector<double> V = {0, 0, 0, 1, 0, 0, 2, 0, 0, 0, 1, 0, 1, 1, 0, 2, 1, 0, 0, 2, 0, 1, 2, 0};
    auto s = pieces(V, {{0, 1, 4, 3}, {1, 2, 5, 4}, {3, 4, 7, 6}});
    EXPECT_EQ(CSG::remerge_fragments(*s, {0, 1, 2}, {}), (std::vector<std::int32_t>{0, 1, 2}));
    EXPECT_EQ(s->polygon_count, 3);
    // A single piece stays.
    EXPECT_EQ(CSG::remerge_fragments(*s, {1}, {}), std::vector<std::int32_t>{1});
    EXPECT_TRUE(CSG::remerge_fragments(*s, {}, {}).empty());
}

TEST(Remerge, PiecesAroundAHoleStayHoweverSmallTheHole) {
    // A triangle with a strip across its corner removed (another operand took
    // it): its doubled area, 3e-12, is below what the area test can tell from
    // rounding, but merging the two pieces would cover it again.
    const std::vector<double> V = {0, 0, 0, 1e-6, 0, 0, 0, 1e-6, 0, 2e-6, 0, 0, 1, 0, 0, 0, 1, 0, 0, 2e-6, 0};
    auto s = pieces(V, {{0, 1, 2}, {3, 4, 5, 6}});
    EXPECT_EQ(CSG::remerge_fragments(*s, {0, 1}, {}), (std::vector<std::int32_t>{0, 1}));
    // The same pieces with the strip present merge into the triangle; the
    // strip meets the corner piece along its long side, split at no corner.
    auto whole = pieces(V, {{0, 1, 2}, {3, 4, 5, 6}, {1, 3, 6, 2}});
    EXPECT_EQ(CSG::remerge_fragments(*whole, {0, 1, 2}, {}), std::vector<std::int32_t>{3});
    EXPECT_EQ(whole->vertex_counts[3], 3);
}

TEST(Remerge, PiecesMeetingAtAT_JunctionMerge) {
    // The left half of a square cut once more: its pieces meet the right half
    // at a corner lying on the right half's side.
    const std::vector<double> V = {0, 0, 0, 0.5, 0, 0, 1, 0, 0, 1, 1, 0, 0.5, 1, 0, 0, 1, 0, 0.5, 0.5, 0};
    auto s = pieces(V, {{0, 1, 6}, {0, 6, 4, 5}, {1, 2, 3, 4}});
    EXPECT_EQ(CSG::remerge_fragments(*s, {0, 1, 2}, {}), std::vector<std::int32_t>{3});
    EXPECT_EQ(s->vertex_counts[3], 4);
}

TEST(Remerge, GroupsOfMoreThanFiftyStay) {
    // A strip of 51 squares along x (short enough for the edge cover's 1e-15 slack).
    std::vector<double> V;
    std::vector<std::vector<std::int32_t>> faces;
    for (int i = 0; i <= 51; ++i) V.insert(V.end(), {0.0625 * i, 0, 0, 0.0625 * i, 0.0625, 0});
    for (int i = 0; i < 51; ++i) faces.push_back({2 * i, 2 * i + 2, 2 * i + 3, 2 * i + 1});
    auto s = pieces(V, faces);
    std::vector<std::int32_t> all(51);
    for (int i = 0; i < 51; ++i) all[static_cast<std::size_t>(i)] = i;
    EXPECT_EQ(CSG::remerge_fragments(*s, all, {}), all);
    all.pop_back();
    // 50 pieces merge into one rectangle without the collinear vertices.
    EXPECT_EQ(CSG::remerge_fragments(*s, all, {}), std::vector<std::int32_t>{51});
    EXPECT_EQ(s->vertex_counts[51], 4);
}

TEST(Remerge, UnusableNormalPrintsTheBindError) {
    auto s = pieces(std::vector<double>{0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}, {{0, 1, 2}, {0, 2, 3}});
    s->planes[0] = std::numeric_limits<double>::quiet_NaN();
    testing::internal::CaptureStdout();
    EXPECT_EQ(CSG::remerge_fragments(*s, {0, 1}, {}), (std::vector<std::int32_t>{0, 1}));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "NXYZ-BIND-ERROR:[nan,0,1];\n");
}

}  // namespace
