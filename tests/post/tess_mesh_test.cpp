// Half-edge mesh of the tessellator: pools, blanking and the mesh operations,
// checked against the structural invariants of the mesh.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>
#include <vector>

#include "post/tessellator/tess_mesh.h"
#include "post/tessellator/tessellator.h"

namespace {

struct Counts {
    int vertices = 0;
    int faces = 0;
    int edges = 0;
};

// Checks every invariant of the mesh and returns its record counts.
Counts check_mesh(const TessMesh& mesh) {
    Counts c;
    std::set<const TessHalfEdge*> listed;
    // The list is circular and its head is not an edge, so the walk ends on returning to it, and
    // an empty mesh gives no steps.
    for (const TessHalfEdge* e = mesh.e_head->next; e != mesh.e_head; e = e->next) {
        EXPECT_EQ(e->sym->sym, e);
        EXPECT_NE(e->sym, e);
        // Both halves of a listed edge go into the set, so an insertion fails if the edge list
        // holds a second half of the same pair.
        EXPECT_TRUE(listed.insert(e).second) << "edge listed twice";
        EXPECT_TRUE(listed.insert(e->sym).second) << "edge listed twice";
        ++c.edges;
        // Bounds the walk over a ring that no longer returns to its head. The random test reaches
        // at most 17 + 400 edges, far below the limit.
        if (c.edges > 100000) break;
    }
    // The sym list runs through the same edges in the opposite order.
    std::vector<const TessHalfEdge*> forward;
    for (const TessHalfEdge* e = mesh.e_head->next; e != mesh.e_head; e = e->next) forward.push_back(e);
    // k counts down through the forward list: for edges a, b, c the sym list must give c->sym,
    // b->sym, a->sym. The test for 0 stops before the unsigned k would wrap and index out of
    // range.
    std::size_t k = forward.size();
    for (const TessHalfEdge* s = mesh.e_head_sym->next; s != mesh.e_head_sym; s = s->next) {
        EXPECT_GT(k, 0u);
        if (k == 0) break;
        EXPECT_EQ(s, forward[--k]->sym);
    }
    EXPECT_EQ(k, 0u);

    // Each set collects the half-edges met while walking rings. A half-edge reached from two
    // vertices, or from two faces, fails its insertion, and the comparison with the listed set
    // finds those that no ring reaches.
    std::set<const TessHalfEdge*> around_vertices;
    for (const TessVertex* v = mesh.v_head->next; v != mesh.v_head; v = v->next) {
        EXPECT_EQ(v->next->prev, v);
        ++c.vertices;
        const TessHalfEdge* e = v->edge;
        bool found = false;
        do {
            EXPECT_EQ(e->origin, v);
            EXPECT_TRUE(around_vertices.insert(e).second);
            found = found || e == v->edge;
            e = e->onext;
        } while (e != v->edge);
        EXPECT_TRUE(found);
    }
    std::set<const TessHalfEdge*> around_faces;
    for (const TessFace* f = mesh.f_head->next; f != mesh.f_head; f = f->next) {
        EXPECT_EQ(f->next->prev, f);
        ++c.faces;
        const TessHalfEdge* e = f->edge;
        do {
            EXPECT_EQ(e->left_face, f);
            EXPECT_EQ(e->lnext->origin, e->destination());
            EXPECT_TRUE(around_faces.insert(e).second);
            e = e->lnext;
        } while (e != f->edge);
    }
    // Every listed half-edge is in exactly one vertex ring and one face ring.
    EXPECT_EQ(around_vertices, listed);
    EXPECT_EQ(around_faces, listed);
    return c;
}

// A closed contour of n points on a circle, added as the tessellator adds contours;
// returns its edge that leaves the contour's first vertex.
TessHalfEdge* make_ring(Tessellator& tess, int n) {
    std::vector<TessContourPoint> points;
    for (int k = 0; k < n; ++k) {
        TessVertexData* data = TessVertexData::allocate();
        // Steps of 0.5 radians keep up to 13 points apart: the largest ring used, 12 points, ends
        // at 5.5, short of a full turn of about 6.28.
        data->x = std::cos(k * 0.5);
        data->y = std::sin(k * 0.5);
        points.push_back({data, k});
    }
    // Remembers the tail so that last->next is the first vertex the contour appends. In an empty
    // mesh the tail is the head itself, and the same step still works.
    TessVertex* last = tess.mesh.v_head->prev;
    Tessellator::add_contour(tess, points, TESS_ORIENT_AS_GIVEN);
    TessHalfEdge* e = last->next->edge;
    // Two half-edges leave a contour vertex: one along the contour with winding 1, the other the
    // sym of the edge that arrives. The vertex may refer to either, so onext gives the other when
    // needed.
    return e->winding == 1 ? e : e->onext;
}

class TessMeshTest : public ::testing::Test {
protected:
    void SetUp() override { Tessellator::init(tess); }
    void TearDown() override { tess_release_pools(); }
    Tessellator tess;
    TessMesh& mesh = tess.mesh;
};

TEST_F(TessMeshTest, MakeEdgeSpliceAndDeleteOfOneEdge) {
    TessHalfEdge* e = TessMesh::make_edge(mesh);
    Counts c = check_mesh(mesh);
    EXPECT_EQ(c.vertices, 2);
    EXPECT_EQ(c.edges, 1);
    EXPECT_EQ(c.faces, 1);
    EXPECT_EQ(mesh.v_head->next, e->origin);  // e's origin precedes its destination
    EXPECT_EQ(e->origin->next, e->destination());
    EXPECT_EQ(e->left_face, e->right_face());

    TessMesh::splice(mesh, e, e);  // nothing
    c = check_mesh(mesh);
    EXPECT_EQ(c.vertices, 2);
    EXPECT_EQ(c.faces, 1);

    TessMesh::splice(mesh, e, e->sym);  // a loop: one vertex, inside and outside
    c = check_mesh(mesh);
    EXPECT_EQ(c.vertices, 1);
    EXPECT_EQ(c.edges, 1);
    EXPECT_EQ(c.faces, 2);
    EXPECT_EQ(e->origin, e->destination());
    EXPECT_NE(e->left_face, e->right_face());

    // Splice undoes itself when repeated with the same arguments: the shared vertex is divided and
    // the two faces become one.
    TessMesh::splice(mesh, e, e->sym);  // and apart again
    c = check_mesh(mesh);
    EXPECT_EQ(c.vertices, 2);
    EXPECT_EQ(c.faces, 1);

    TessMesh::delete_edge(mesh, e);  // back to the heads
    c = check_mesh(mesh);
    EXPECT_EQ(c.vertices, 0);
    EXPECT_EQ(c.edges, 0);
    EXPECT_EQ(c.faces, 0);
    EXPECT_EQ(mesh.v_head->next, mesh.v_head);
    EXPECT_EQ(mesh.f_head->next, mesh.f_head);
    EXPECT_EQ(mesh.e_head->next, mesh.e_head);
    EXPECT_EQ(mesh.e_head_sym->next, mesh.e_head_sym);
}

TEST_F(TessMeshTest, RingOfEdgesSplitConnectAndDelete) {
    TessHalfEdge* e = make_ring(tess, 4);
    Counts c = check_mesh(mesh);
    EXPECT_EQ(c.vertices, 4);
    EXPECT_EQ(c.edges, 4);
    EXPECT_EQ(c.faces, 2);
    EXPECT_EQ(e->lnext->lnext->lnext->lnext, e);
    for (TessHalfEdge* w = e; w->lnext != e; w = w->lnext) EXPECT_EQ(w->winding, 1);

    // split_edge: e ends at the new vertex, n continues to e's old destination.
    TessVertex* old_destination = e->destination();
    TessHalfEdge* n = TessMesh::split_edge(mesh, e);
    EXPECT_EQ(e->lnext, n);
    EXPECT_EQ(n->destination(), old_destination);
    EXPECT_EQ(n->origin, e->destination());
    EXPECT_EQ(n->origin->source_index, -1);
    EXPECT_EQ(n->winding, e->winding);
    EXPECT_EQ(n->sym->winding, e->sym->winding);
    c = check_mesh(mesh);
    EXPECT_EQ(c.vertices, 5);
    EXPECT_EQ(c.edges, 5);
    EXPECT_EQ(c.faces, 2);

    // connect splits the inside face in two; the new face takes the face's inside flag.
    e->left_face->inside = 1;
    TessHalfEdge* a = e;
    // The ring now has five edges: e, n and three more, of which b is the second. The diagonal
    // from e's end to b's start has b, the last edge and e on its left, n and the third edge on
    // its right.
    TessHalfEdge* b = e->lnext->lnext->lnext;
    TessHalfEdge* d = TessMesh::connect(mesh, a, b);
    EXPECT_EQ(d->origin, a->destination());
    EXPECT_EQ(d->destination(), b->origin);
    EXPECT_EQ(d->winding, 0);
    EXPECT_NE(d->left_face, d->right_face());
    EXPECT_EQ(d->left_face->inside, 1);
    EXPECT_EQ(d->right_face()->inside, 1);
    c = check_mesh(mesh);
    EXPECT_EQ(c.faces, 3);
    EXPECT_EQ(c.edges, 6);
    // The diagonal has a half in each of the two rings, so it counts twice: 4 sides on the left
    // and 3 on the right.
    EXPECT_EQ(TessFace::count_edges(d->left_face) + TessFace::count_edges(d->right_face()), 5 + 2);

    // Deleting the diagonal joins the faces again.
    TessMesh::delete_edge(mesh, d);
    c = check_mesh(mesh);
    EXPECT_EQ(c.faces, 2);
    EXPECT_EQ(c.edges, 5);

    // add_edge_vertex: a dangling edge from e's destination into e's left face.
    TessHalfEdge* spur = TessMesh::add_edge_vertex(mesh, e);
    EXPECT_EQ(spur->origin, e->destination());
    EXPECT_EQ(spur->left_face, e->left_face);
    EXPECT_EQ(spur->sym->onext, spur->sym);
    c = check_mesh(mesh);
    EXPECT_EQ(c.vertices, 6);
    EXPECT_EQ(c.faces, 2);
    // Deleting it removes the vertex it alone held.
    TessMesh::delete_edge(mesh, spur);
    c = check_mesh(mesh);
    EXPECT_EQ(c.vertices, 5);
    EXPECT_EQ(c.edges, 5);
}

TEST_F(TessMeshTest, RandomOperationsKeepTheInvariants) {
    // The fixed seed repeats the same sequence of operations on each run, so a reported step can
    // be reproduced.
    std::mt19937 random(20261214u);
    make_ring(tess, 12);
    make_ring(tess, 5);
    auto pick_edge = [&]() {
        std::vector<TessHalfEdge*> all;
        for (TessHalfEdge* e = mesh.e_head->next; e != mesh.e_head; e = e->next) {
            all.push_back(e);
            all.push_back(e->sym);
        }
        // Taking the remainder needs at least one edge. The loop condition below ensures this, and
        // no edge is deleted between the picks of one step.
        return all[random() % all.size()];
    };
    for (int step = 0; step < 400 && mesh.e_head->next != mesh.e_head; ++step) {
        const unsigned choice = random() % 5;
        TessHalfEdge* e = pick_edge();
        if (choice == 0) {
            TessMesh::split_edge(mesh, e);
        } else if (choice == 1 || choice == 2) {
            // Connect to another half-edge of the same face (not the next one).
            std::vector<TessHalfEdge*> ring;
            // A ring of one or two edges yields no candidates, and a ring of four yields two.
            for (TessHalfEdge* w = e->lnext->lnext; w != e && w != e->lnext; w = w->lnext) ring.push_back(w);
            if (!ring.empty()) TessMesh::connect(mesh, e, ring[random() % ring.size()]);
        } else if (choice == 3) {
            TessMesh::delete_edge(mesh, e);
        } else {
            TessMesh::splice(mesh, e, pick_edge());
        }
        check_mesh(mesh);
        // The expectations in check_mesh record a failure without stopping, so the loop ends here
        // at the first broken step instead of working on a damaged mesh.
        if (HasFailure()) {
            ADD_FAILURE() << "after step " << step << " (operation " << choice << ")";
            break;
        }
    }
}

TEST_F(TessMeshTest, KilledRecordsAreBlankAndStayValid) {
    TessHalfEdge* e = TessMesh::make_edge(mesh);
    // The pointers are taken now because the deletion clears the links in e. The values set below
    // differ from the blank ones, so a record left untouched would be noticed.
    TessVertex* v = e->origin;
    TessFace* f = e->left_face;
    TessEdgePair* pair = e->pair;
    v->queue_handle = 7;
    v->source_index = 3;
    v->s = 1.5;
    v->out_index = 4;
    TessVertexData data{1.0, 2.0, 3.0};
    v->data = &data;
    TessMesh::delete_edge(mesh, e);
    EXPECT_EQ(v->queue_handle, 7);
    EXPECT_EQ(v->prev, nullptr);
    EXPECT_EQ(v->next, nullptr);
    EXPECT_EQ(v->edge, nullptr);
    // A killed vertex refers to a zeroed data record, neither null nor the former data, so its
    // coordinates can still be read. The assertion guards the reads below.
    ASSERT_NE(v->data, nullptr);
    EXPECT_NE(v->data, &data);
    EXPECT_EQ(v->data->x, 0.0);
    EXPECT_EQ(v->data->y, 0.0);
    EXPECT_EQ(v->data->z, 0.0);
    EXPECT_EQ(v->s, 0.0);
    EXPECT_EQ(v->out_index, 0);
    EXPECT_EQ(v->source_index, -1);
    EXPECT_EQ(f->edge, nullptr);
    EXPECT_EQ(f->next, nullptr);
    EXPECT_EQ(pair->first, nullptr);
    EXPECT_EQ(pair->second, nullptr);
    EXPECT_EQ(e->origin, nullptr);
    EXPECT_EQ(e->sym, nullptr);
}

TEST_F(TessMeshTest, ResetMeshBlanksAllButTheHeads) {
    TessHalfEdge* e = make_ring(tess, 3);
    TessVertex* v = e->origin;
    TessFace* f = e->left_face;
    Tessellator::reset_mesh(mesh);
    EXPECT_EQ(v->edge, nullptr);
    EXPECT_EQ(v->source_index, -1);
    EXPECT_EQ(f->edge, nullptr);
    // The reset keeps the head pointers of the mesh; it takes blank_heads to clear them, as the
    // checks after that call show.
    EXPECT_NE(mesh.v_head, nullptr);
    EXPECT_NE(mesh.f_head, nullptr);
    TessMesh::blank_heads(mesh);
    EXPECT_EQ(mesh.v_head, nullptr);
    EXPECT_EQ(mesh.e_head_sym, nullptr);
}

TEST(TessPoolTest, GrowthReleaseAndInitialContents) {
    tess_release_pools();
    EXPECT_EQ(tess_vertex_pool.capacity, 0);
    TessVertex* first = TessVertex::allocate();
    EXPECT_EQ(tess_vertex_pool.capacity, 1024);
    EXPECT_EQ(first->source_index, -1);
    EXPECT_EQ(first->data, nullptr);
    std::vector<TessVertex*> all{first};
    for (int k = 1; k < 1023; ++k) all.push_back(TessVertex::allocate());
    EXPECT_EQ(tess_vertex_pool.count, 1023);
    EXPECT_EQ(tess_vertex_pool.capacity, 1024);
    // The pool grows when an allocation would fill its last slot: at 1023 records the capacity is
    // still 1024, and the next one doubles it.
    all.push_back(TessVertex::allocate());  // the 1024th record
    EXPECT_EQ(tess_vertex_pool.capacity, 2048);
    EXPECT_EQ(std::set<TessVertex*>(all.begin(), all.end()).size(), all.size());
    // With these the pool holds 3024 records, past 2048, so it has grown again while the older
    // pointers are in use.
    for (int k = 0; k < 2000; ++k) all.push_back(TessVertex::allocate());
    EXPECT_EQ(all[5]->source_index, -1);  // earlier records do not move
    tess_release_pools();
    EXPECT_EQ(tess_vertex_pool.count, 0);
    EXPECT_EQ(tess_vertex_pool.capacity, 0);
    TessVertex::allocate();
    EXPECT_EQ(tess_vertex_pool.capacity, 1024);

    TessEdgePair* pair = TessEdgePair::allocate();
    EXPECT_EQ(pair->first->pair, pair);
    EXPECT_EQ(pair->second->pair, pair);
    EXPECT_EQ(pair->first->sym, nullptr);
    EXPECT_EQ(tess_half_edge_pool.count, 2);
    TessVertexData* data = TessVertexData::allocate();
    EXPECT_EQ(data->x, 0.0);
    EXPECT_EQ(TessHeapNode::allocate()->key, nullptr);
    tess_release_pools();
    EXPECT_EQ(tess_half_edge_pool.count, 0);
    EXPECT_EQ(tess_vertex_data_pool.capacity, 0);
}

}  // namespace
