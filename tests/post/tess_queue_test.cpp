// Event queue and projection of the tessellator: vertex order, the sorted
// initial events and the heap, the choice of plane and the orientation of t.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <vector>

#include "post/tessellator/tess_queue.h"
#include "post/tessellator/tessellator.h"

namespace {

class TessQueueTest : public ::testing::Test {
protected:
    void TearDown() override { tess_release_pools(); }

    TessVertex* vertex(double s, double t) {
        TessVertex* v = TessVertex::allocate();
        v->s = s;
        v->t = t;
        return v;
    }
};

TEST_F(TessQueueTest, VertexOrder) {
    struct Case {
        double us, ut, ws, wt;
        bool less_equal;
    };
    // s decides first, and t only between equal s: (0, 0) precedes (1, -5) despite its greater t.
    // Equal vertices compare true, and -0.0 counts as equal to 0.0.
    const Case cases[] = {
        {0, 0, 1, -5, true}, {1, -5, 0, 0, false}, {2, 1, 2, 3, true},
        {2, 3, 2, 1, false}, {2, 3, 2, 3, true},   {-0.0, 1, 0.0, 1, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GEOM::tess_vertex_less_equal(vertex(c.us, c.ut), vertex(c.ws, c.wt)), c.less_equal)
            << c.us << "," << c.ut << " vs " << c.ws << "," << c.wt;
    }
}

TEST_F(TessQueueTest, PopsEveryLiveEventInOrderAcrossBothParts) {
    std::mt19937 random(7);
    // Seven values on each axis give at most 49 positions, so 500 initial events must contain
    // duplicates. The checks hold for whatever values are drawn.
    std::uniform_int_distribution<int> coordinate(0, 6);  // many equal vertices
    for (int initial : {0, 1, 5, 11, 12, 40, 500}) {
        TessPriorityQueue queue = TessPriorityQueue::construct(initial / 3 + 1);  // keys must grow
        std::vector<TessVertex*> live;
        std::vector<std::pair<TessVertex*, int>> handles;
        for (int k = 0; k < initial; ++k) {
            TessVertex* v = vertex(coordinate(random), coordinate(random));
            const int h = TessPriorityQueue::insert(queue, v);
            // Before init the handles count down from -1 in order of insertion, so their sign
            // tells them from heap handles and 0 names no event.
            EXPECT_EQ(h, -(k + 1));
            handles.push_back({v, h});
            live.push_back(v);
        }
        TessPriorityQueue::init(queue);
        // Events made during the sweep go to the heap and get positive handles.
        for (int k = 0; k < initial / 2 + 3; ++k) {
            // The half step places these events between the initial ones, for example 2.5 between
            // 2 and 3, so pops must switch between the sorted keys and the heap.
            TessVertex* v = vertex(coordinate(random) + 0.5, coordinate(random));
            const int h = TessPriorityQueue::insert(queue, v);
            EXPECT_GE(h, 1);
            handles.push_back({v, h});
            live.push_back(v);
        }
        // Remove every third event from either part.
        for (std::size_t k = 0; k < handles.size(); k += 3) {
            // The initial handles come first in the list, then the heap's. For 12 initial events
            // there are 12 + 9 = 21 handles, of which 7 are removed and 14 must be popped.
            TessPriorityQueue::remove(queue, handles[k].second);
            live.erase(std::find(live.begin(), live.end(), handles[k].first));
        }
        std::vector<TessVertex*> popped;
        const TessVertex* previous = nullptr;
        while (TessVertex* peeked = TessPriorityQueue::peek_min(queue)) {
            TessVertex* v = TessPriorityQueue::pop_min(queue);
            ASSERT_EQ(v, peeked);
            if (previous != nullptr) {
                EXPECT_TRUE(GEOM::tess_vertex_less_equal(previous, v));
            }
            previous = v;
            popped.push_back(v);
            // Stops a queue that hands out more events than are live, which could otherwise loop
            // without end.
            ASSERT_LE(popped.size(), live.size());
        }
        EXPECT_EQ(TessPriorityQueue::pop_min(queue), nullptr);
        // The order was checked above. Sorting both lists by address compares only which events
        // came out, so a lost or repeated one shows.
        std::sort(popped.begin(), popped.end());
        std::sort(live.begin(), live.end());
        EXPECT_EQ(popped, live) << "initial events: " << initial;
        TessPriorityQueue::release(queue);
        EXPECT_TRUE(queue.keys.empty());
        EXPECT_TRUE(queue.heap.handles.empty());
    }
}

TEST_F(TessQueueTest, EqualEventsComeInAFixedOrder) {
    // Few initial events are insertion-sorted: equal keys keep their places, and the
    // one inserted last is popped first. A heap event equal to them comes before all.
    TessPriorityQueue queue = TessPriorityQueue::construct(8);
    TessVertex* a = vertex(1, 1);
    TessVertex* b = vertex(1, 1);
    TessVertex* c = vertex(1, 1);
    TessVertex* before = vertex(0, 9);
    for (TessVertex* v : {a, before, b, c}) TessPriorityQueue::insert(queue, v);
    TessPriorityQueue::init(queue);
    TessVertex* made = vertex(1, 1);
    TessPriorityQueue::insert(queue, made);
    std::vector<TessVertex*> order;
    while (TessVertex* v = TessPriorityQueue::pop_min(queue)) order.push_back(v);
    // The vertex named before leads because its s is smaller, whatever its t. The sorted keys are
    // read from the end, where c lies behind a and b, and made precedes them because the heap wins
    // a tie.
    EXPECT_EQ(order, (std::vector<TessVertex*>{before, made, c, b, a}));
    TessPriorityQueue::release(queue);
}

TEST_F(TessQueueTest, RemovingTheSmallestKeysSkipsTrailingRemovedOnes) {
    TessPriorityQueue queue = TessPriorityQueue::construct(8);
    TessVertex* low = vertex(0, 0);
    TessVertex* middle = vertex(1, 0);
    TessVertex* high = vertex(2, 0);
    const int h_high = TessPriorityQueue::insert(queue, high);
    const int h_low = TessPriorityQueue::insert(queue, low);
    const int h_middle = TessPriorityQueue::insert(queue, middle);
    // Sorting leaves the handles valid: each still names the vertex it was given for, not a place
    // in the sorted order.
    TessPriorityQueue::init(queue);
    TessPriorityQueue::remove(queue, h_middle);
    // size counts places in use, not live events. The keys run from greatest to least: with low
    // still last, the removed middle keeps its place; once low goes, both trailing places are
    // dropped and size falls from 3 to 1.
    EXPECT_EQ(queue.size, 3);
    TessPriorityQueue::remove(queue, h_low);
    EXPECT_EQ(queue.size, 1);
    EXPECT_EQ(TessPriorityQueue::peek_min(queue), high);
    TessPriorityQueue::remove(queue, h_high);
    EXPECT_EQ(queue.size, 0);
    EXPECT_EQ(TessPriorityQueue::peek_min(queue), nullptr);
    // Handles that name nothing are ignored.
    TessPriorityQueue::remove(queue, 0);
    TessPriorityQueue::remove(queue, -1000);
    TessPriorityQueue::remove(queue, 1000);
    TessPriorityQueue::release(queue);
}

TEST_F(TessQueueTest, HeapGrowsAndReusesFreedHandles) {
    TessHeap heap = TessHeap::construct(2);
    heap.initialised = 1;
    EXPECT_EQ(TessHeap::extract_min(heap), nullptr);
    std::vector<TessVertex*> vertices;
    std::vector<int> handles;
    for (int k = 0; k < 50; ++k) {
        // 37 and 50 have no common factor, so s takes each value from 0 to 49 once, in scattered
        // order: 0, 37, 24, 11 and so on.
        vertices.push_back(vertex((k * 37) % 50, 0));
        handles.push_back(TessHeap::insert(heap, vertices.back()));
    }
    EXPECT_EQ(heap.size, 50);
    EXPECT_GE(heap.max, 100);
    TessHeap::remove(heap, handles[10]);  // s = 20
    TessHeap::remove(heap, handles[0]);   // s = 0
    EXPECT_EQ(TessHeap::minimum(heap)->s, 1.0);
    // Freed handles are handed out again, the last freed first.
    EXPECT_EQ(TessHeap::insert(heap, vertex(-1, 0)), handles[0]);
    EXPECT_EQ(TessHeap::insert(heap, vertex(20, 0)), handles[10]);
    // Starts below the smallest key, the -1 inserted above. Two removals and two insertions leave
    // 50 entries to count.
    double previous = -2;
    int count = 0;
    while (TessVertex* v = TessHeap::extract_min(heap)) {
        EXPECT_LE(previous, v->s);
        previous = v->s;
        ++count;
    }
    EXPECT_EQ(count, 50);
}

// ---- projection ----

struct ProjectionCase {
    const char* name;
    std::vector<std::array<double, 3>> points;
    std::array<double, 3> s_axis;
    std::array<double, 3> t_axis;
};

class TessProjectionTest : public ::testing::Test {
protected:
    void SetUp() override { Tessellator::init(tess); }
    void TearDown() override { tess_release_pools(); }

    void add(const std::vector<std::array<double, 3>>& points) {
        std::vector<TessContourPoint> contour;
        for (const auto& p : points) {
            TessVertexData* data = TessVertexData::allocate();
            *data = {p[0], p[1], p[2]};
            contour.push_back({data, static_cast<int>(contour.size())});
        }
        Tessellator::add_contour(tess, contour, TESS_ORIENT_AS_GIVEN);
    }

    // Twice the signed area of the contours in (s, t), in their given direction.
    double contour_area() {
        double area = 0.0;
        for (TessHalfEdge* e = tess.mesh.e_head->next; e != tess.mesh.e_head; e = e->next) {
            // The edge list holds one half of each edge, in either direction. Positive winding
            // picks the half that runs along the contour, on which the sign of the area depends.
            const TessHalfEdge* d = e->winding > 0 ? e : e->sym;
            // For the unit square (0, 0), (1, 0), (1, 1), (0, 1) only the top edge contributes: (1
            // - 0) * (1 + 1) = 2, positive because the square runs counter-clockwise.
            area += (d->origin->s - d->destination()->s) * (d->origin->t + d->destination()->t);
        }
        return area;
    }

    Tessellator tess;
};

TEST_F(TessProjectionTest, PlaneAxesAndOrientation) {
    // The two axes follow the normal in cyclic order: a normal along z gives s = x and t = y,
    // along x gives y and z, along y gives z and x. Reversing the contour negates t alone.
    const ProjectionCase cases[] = {
        {"xy counter-clockwise", {{0, 0, 2}, {1, 0, 2}, {1, 1, 2}, {0, 1, 2}}, {1, 0, 0}, {0, 1, 0}},
        {"xy clockwise: t flipped", {{0, 0, 2}, {0, 1, 2}, {1, 1, 2}, {1, 0, 2}}, {1, 0, 0}, {0, -1, 0}},
        {"yz plane", {{3, 0, 0}, {3, 1, 0}, {3, 1, 1}, {3, 0, 1}}, {0, 1, 0}, {0, 0, 1}},
        {"yz plane reversed", {{3, 0, 0}, {3, 0, 1}, {3, 1, 1}, {3, 1, 0}}, {0, 1, 0}, {0, 0, -1}},
        {"zx plane", {{0, 5, 0}, {0, 5, 1}, {1, 5, 1}, {1, 5, 0}}, {0, 0, 1}, {1, 0, 0}},
    };
    for (const ProjectionCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty mesh. init has to follow the release, which also drops
        // the records made by SetUp.
        tess_release_pools();
        Tessellator::init(tess);
        add(c.points);
        Tessellator::project_polygon(tess);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(tess.s_axis[k], c.s_axis[k]) << k;
            EXPECT_EQ(tess.t_axis[k], c.t_axis[k]) << k;
        }
        EXPECT_GT(contour_area(), 0.0);
        for (TessVertex* v = tess.mesh.v_head->next; v != tess.mesh.v_head; v = v->next) {
            const TessVertexData& d = *v->data;
            EXPECT_EQ(v->s, d.x * c.s_axis[0] + d.y * c.s_axis[1] + d.z * c.s_axis[2]);
            EXPECT_EQ(v->t, d.x * c.t_axis[0] + d.y * c.t_axis[1] + d.z * c.t_axis[2]);
        }
    }
}

TEST_F(TessProjectionTest, GivenNormalIsNotCorrected) {
    add({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}});  // clockwise seen from +z
    // A normal set by the caller decides the side from which the plane is seen, so t keeps its
    // direction and the area comes out as -2.
    tess.normal = {0, 0, 1};
    Tessellator::project_polygon(tess);
    EXPECT_EQ(tess.t_axis[1], 1.0);
    EXPECT_LT(contour_area(), 0.0);
}

TEST_F(TessProjectionTest, DegenerateVertexSets) {
    // Coincident points: normal +z, s = x and t = y.
    add({{2, 3, 4}, {2, 3, 4}, {2, 3, 4}});
    std::array<double, 3> normal{};
    GEOM::tess_polygon_normal(tess, normal);
    EXPECT_EQ(normal, (std::array<double, 3>{0, 0, 1}));

    // Points on a line along x: the line's axis is dropped and all points project
    // onto one (s, t).
    tess_release_pools();
    Tessellator::init(tess);
    add({{0, 1, 2}, {1, 1, 2}, {3, 1, 2}});
    GEOM::tess_polygon_normal(tess, normal);
    EXPECT_EQ(normal, (std::array<double, 3>{1, 0, 0}));
    Tessellator::project_polygon(tess);
    for (TessVertex* v = tess.mesh.v_head->next; v != tess.mesh.v_head; v = v->next) {
        EXPECT_EQ(v->s, 1.0);
        // All points coincide in (s, t), so the area is 0 and gives no orientation; either sign of
        // t is accepted.
        EXPECT_EQ(std::abs(v->t), 2.0);
    }

    // A slanted line: the axis along which it extends most.
    tess_release_pools();
    Tessellator::init(tess);
    add({{0, 0, 0}, {1, 2, 5}, {2, 4, 10}});
    GEOM::tess_polygon_normal(tess, normal);
    // The extents are 2, 4 and 10, so z is chosen.
    EXPECT_EQ(normal, (std::array<double, 3>{0, 0, 1}));
}

TEST_F(TessProjectionTest, EventQueueHoldsEveryVertex) {
    add({{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {0, 3, 0}, {2, 1, 0}});
    Tessellator::project_polygon(tess);
    Tessellator::init_event_queue(tess);
    int count = 0;
    for (TessVertex* v = tess.mesh.v_head->next; v != tess.mesh.v_head; v = v->next) {
        // The handle is stored in the vertex, and the numbering follows the vertex list, from -1
        // to -5 here.
        EXPECT_EQ(v->queue_handle, -(count + 1));
        ++count;
    }
    // The heap gets room for 8 events beyond the number of vertices, here 13.
    EXPECT_EQ(tess.event_queue.heap.max, count + 8);
    std::vector<std::pair<double, double>> popped;
    while (TessVertex* v = TessPriorityQueue::pop_min(tess.event_queue)) popped.push_back({v->s, v->t});
    EXPECT_EQ(popped, (std::vector<std::pair<double, double>>{{0, 0}, {0, 3}, {2, 1}, {4, 0}, {4, 3}}));
    TessPriorityQueue::release(tess.event_queue);
}

}  // namespace
