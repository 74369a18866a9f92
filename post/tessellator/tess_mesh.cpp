// The tessellator pools, record allocation and blanking, and the half-edge mesh
// operations.
#include "post/tessellator/tess_mesh.h"

#include "post/tessellator/tessellator.h"

// Holds one pool per record type and builds the half-edge mesh from their records. An edge is two
// half-edges joined by sym; onext rings run round an origin vertex and lnext loops round a left
// face. The mesh operations compare vertices and faces first, relabel what disappears, rewire with
// ring_exchange and then label what was split off, so the order of these steps matters. Removed
// records are unlinked and blanked, not handed back singly; tess_release_pools lets all pools go
// together.
TessPool<TessVertex> tess_vertex_pool;
TessPool<TessHalfEdge> tess_half_edge_pool;
TessPool<TessEdgePair> tess_edge_pair_pool;
TessPool<TessFace> tess_face_pool;
TessPool<TessVertexData> tess_vertex_data_pool;
TessPool<TessRegion> tess_region_pool;
TessPool<TessDictNode> tess_dict_node_pool;
TessPool<TessHeapNode> tess_heap_node_pool;

void tess_release_pools() {
    tess_dict_node_pool.release();
    tess_heap_node_pool.release();
    tess_vertex_data_pool.release();
    tess_vertex_pool.release();
    tess_half_edge_pool.release();
    tess_edge_pair_pool.release();
    tess_face_pool.release();
    tess_region_pool.release();
}

// ---- allocation and blanking ----

TessVertexData* TessVertexData::allocate() { return tess_vertex_data_pool.take(); }
TessVertex* TessVertex::allocate() { return tess_vertex_pool.take(); }
TessHalfEdge* TessHalfEdge::allocate() { return tess_half_edge_pool.take(); }
TessFace* TessFace::allocate() { return tess_face_pool.take(); }
TessRegion* TessRegion::allocate() { return tess_region_pool.take(); }
TessDictNode* TessDictNode::allocate() { return tess_dict_node_pool.take(); }
TessHeapNode* TessHeapNode::allocate() { return tess_heap_node_pool.take(); }

TessEdgePair* TessEdgePair::allocate() {
    TessEdgePair* pair = tess_edge_pair_pool.take();
    pair->first = TessHalfEdge::allocate();
    pair->second = TessHalfEdge::allocate();
    pair->first->pair = pair;
    pair->second->pair = pair;
    return pair;
}

void TessVertex::blank(TessVertex* v) {
    v->prev = nullptr;
    v->next = nullptr;
    v->edge = nullptr;
    // Blanking draws a new data record from its pool, so kill_vertex and reset_mesh use that pool
    // as well.
    v->data = TessVertexData::allocate();
    v->s = 0.0;
    v->t = 0.0;
    v->out_index = 0;
    v->source_index = -1;
}

void TessFace::blank(TessFace* f) {
    f->prev = nullptr;
    f->next = nullptr;
    f->edge = nullptr;
    f->link = nullptr;
    f->out_index = 0;
    f->marked = 0;
    f->inside = 0;
}

void TessEdgePair::blank(TessEdgePair* p) {
    p->first = nullptr;
    p->second = nullptr;
}

void TessHalfEdge::blank(TessHalfEdge* e) {
    // The pair forgets both of its halves, but e keeps its pointer to the pair.
    if (e->pair != nullptr) TessEdgePair::blank(e->pair);
    e->next = nullptr;
    e->sym = nullptr;
    e->onext = nullptr;
    e->lnext = nullptr;
    e->origin = nullptr;
    e->left_face = nullptr;
    e->region = nullptr;
    e->winding = 0;
}

// ---- building blocks of the operations ----

namespace {

// Puts r into its ring (vertex or face ring) immediately before w.
template <typename R>
void link_before(R* r, R* w) {
    R* p = w->prev;
    r->prev = p;
    p->next = r;
    r->next = w;
    w->prev = r;
}

// Takes r out of its ring.
template <typename R>
void unlink(R* r) {
    // Reads r's own links, so it has to run before r is blanked.
    r->prev->next = r->next;
    r->next->prev = r->prev;
}

// A new vertex before w in the vertex ring, origin of every half-edge of e's onext ring.
void make_vertex(TessHalfEdge* e, TessVertex* w) {
    TessVertex* v = TessVertex::allocate();
    link_before(v, w);
    v->edge = e;
    TessHalfEdge* walk = e;
    do {
        walk->origin = v;
        walk = walk->onext;
    } while (walk != e);
}

// A new face before g in the face ring, left face of every half-edge of e's lnext ring.
void make_face(TessHalfEdge* e, TessFace* g) {
    TessFace* f = TessFace::allocate();
    link_before(f, g);
    f->edge = e;
    f->link = nullptr;
    f->marked = 0;
    // A face split off from g inherits its flag; one made before the head gets the head's 0.
    f->inside = g->inside;
    TessHalfEdge* walk = e;
    do {
        walk->left_face = f;
        walk = walk->lnext;
    } while (walk != e);
}

// Relabels v's half-edges with w (may be null), unlinks v and blanks it.
void kill_vertex(TessVertex* v, TessVertex* w) {
    // Follows onext from v.edge, so that pointer must name a half-edge still in v's ring.
    TessHalfEdge* start = v->edge;
    TessHalfEdge* walk = start;
    do {
        walk->origin = w;
        walk = walk->onext;
    } while (walk != start);
    unlink(v);
    TessVertex::blank(v);
}

// Relabels f's half-edges with g (may be null), unlinks f and blanks it.
void kill_face(TessFace* f, TessFace* g) {
    TessHalfEdge* start = f->edge;
    TessHalfEdge* walk = start;
    do {
        walk->left_face = g;
        walk = walk->lnext;
    } while (walk != start);
    unlink(f);
    TessFace::blank(f);
}

// Exchanges the onext rings of a and b (a splice without vertex and face bookkeeping).
void ring_exchange(TessHalfEdge* a, TessHalfEdge* b) {
    // Rests on the rule that x.onext.sym.lnext is x, and restores it for both. Two separate rings
    // become one, and one ring holding both falls in two: with a and b each alone, a.onext becomes
    // b and b.onext becomes a; a second call separates them again.
    TessHalfEdge* ao = a->onext;
    TessHalfEdge* bo = b->onext;
    ao->sym->lnext = b;
    bo->sym->lnext = a;
    a->onext = bo;
    b->onext = ao;
}

// A new isolated edge put into the edge list before n; returns its first half-edge.
TessHalfEdge* make_edge_pair(TessHalfEdge* n) {
    TessEdgePair* pair = TessEdgePair::allocate();
    TessHalfEdge* e = pair->first;
    TessHalfEdge* s = pair->second;
    // The next links of the sym halves run through the edge list backwards, so p is the sym of the
    // edge before n and p.sym is that edge itself.
    TessHalfEdge* p = n->sym->next;
    s->next = p;
    p->sym->next = e;
    e->next = n;
    n->sym->next = s;
    e->sym = s;
    s->sym = e;
    e->onext = e;
    s->onext = s;
    // Each end is alone at its vertex and the two halves form one loop. Origins and left faces are
    // left for the caller to set.
    e->lnext = s;
    s->lnext = e;
    e->winding = 0;
    s->winding = 0;
    return e;
}

}  // namespace

// ---- mesh operations ----

void TessMesh::make_heads(TessMesh& mesh) {
    TessVertex* v = TessVertex::allocate();
    v->prev = v;
    v->next = v;
    TessFace* f = TessFace::allocate();
    f->prev = f;
    f->next = f;
    f->out_index = 0;
    f->inside = 0;
    TessEdgePair* pair = TessEdgePair::allocate();
    TessHalfEdge* e = pair->first;
    TessHalfEdge* s = pair->second;
    e->next = e;
    s->next = s;
    e->sym = s;
    s->sym = e;
    mesh.v_head = v;
    mesh.f_head = f;
    mesh.e_head = e;
    mesh.e_head_sym = s;
}

void TessMesh::blank_heads(TessMesh& mesh) {
    mesh.v_head = nullptr;
    mesh.f_head = nullptr;
    mesh.e_head = nullptr;
    mesh.e_head_sym = nullptr;
}

TessHalfEdge* TessMesh::make_edge(TessMesh& mesh) {
    TessHalfEdge* e = make_edge_pair(mesh.e_head);
    make_vertex(e, mesh.v_head);
    make_vertex(e->sym, mesh.v_head);
    // The lnext loop of a lone edge holds both halves, so one call labels both sides.
    make_face(e, mesh.f_head);
    return e;
}

void TessMesh::splice(TessMesh& /*mesh*/, TessHalfEdge* a, TessHalfEdge* b) {
    if (a == b) return;
    // Both comparisons must precede the exchange. Vertices and faces are judged separately: if a
    // and b have different origins but the same left face, the vertices join while the face is
    // split and b's loop gets a new one.
    const bool join_vertices = a->origin != b->origin;
    if (join_vertices) kill_vertex(b->origin, a->origin);
    const bool join_faces = a->left_face != b->left_face;
    if (join_faces) kill_face(b->left_face, a->left_face);
    ring_exchange(a, b);
    if (!join_vertices) {
        make_vertex(b, a->origin);
        // The old vertex may have pointed at a half-edge that now belongs to b's ring; a is sure
        // to have stayed.
        a->origin->edge = a;
    }
    if (!join_faces) {
        make_face(b, a->left_face);
        a->left_face->edge = a;
    }
}

TessHalfEdge* TessMesh::add_edge_vertex(TessMesh& /*mesh*/, TessHalfEdge* e) {
    TessHalfEdge* n = make_edge_pair(e);
    TessHalfEdge* ns = n->sym;
    // The loop now runs e, n, n.sym and then the old e.lnext. Both halves lie in e's face, so no
    // face is made or killed.
    ring_exchange(n, e->lnext);
    n->origin = e->destination();
    make_vertex(ns, n->origin);
    n->left_face = e->left_face;
    ns->left_face = e->left_face;
    return n;
}

TessHalfEdge* TessMesh::split_edge(TessMesh& mesh, TessHalfEdge* e) {
    TessHalfEdge* t = add_edge_vertex(mesh, e);
    TessHalfEdge* n = t->sym;
    // e.lnext is now t, the half-edge whose onext is e.sym. This exchange therefore lifts e.sym
    // out of the ring at the old destination, and the next one sets it beside n at the new vertex.
    ring_exchange(e->sym, e->lnext);
    ring_exchange(e->sym, n);
    e->sym->origin = n->origin;
    // The old destination may have pointed at e.sym, which has just left it.
    n->destination()->edge = n->sym;
    n->sym->left_face = e->sym->left_face;
    n->winding = e->winding;
    n->sym->winding = e->sym->winding;
    return n;
}

TessHalfEdge* TessMesh::connect(TessMesh& /*mesh*/, TessHalfEdge* a, TessHalfEdge* b) {
    TessHalfEdge* n = make_edge_pair(a);
    TessHalfEdge* ns = n->sym;
    const bool join_faces = b->left_face != a->left_face;
    // The loops are still separate here, so only b's is relabelled; the new edge then makes them
    // one.
    if (join_faces) kill_face(b->left_face, a->left_face);
    ring_exchange(n, a->lnext);
    ring_exchange(ns, b);
    n->origin = a->destination();
    ns->origin = b->origin;
    n->left_face = a->left_face;
    ns->left_face = a->left_face;
    // If the face is split, n's loop gets the new face and ns stays in the old one, so the old
    // face must point at ns.
    a->left_face->edge = ns;
    if (!join_faces) make_face(n, a->left_face);
    return n;
}

void TessMesh::delete_edge(TessMesh& /*mesh*/, TessHalfEdge* e) {
    TessHalfEdge* s = e->sym;
    const bool join_faces = e->left_face != s->left_face;
    if (join_faces) kill_face(e->left_face, s->left_face);
    // An end with no other edge has the same face on both sides, so only its vertex goes.
    if (e->onext == e) {
        kill_vertex(e->origin, nullptr);
    } else {
        // The face and the vertex may point at the edge being removed; move them to neighbours
        // that remain before it is detached.
        s->left_face->edge = e->oprev();
        e->origin->edge = e->onext;
        ring_exchange(e, e->oprev());
        if (!join_faces) make_face(e, e->left_face);
    }
    if (s->onext == s) {
        // Both ends are now alone, so the edge was a whole component and its remaining face goes
        // too.
        kill_vertex(s->origin, nullptr);
        kill_face(s->left_face, nullptr);
    } else {
        // This also corrects the face made above, whose edge is e itself.
        e->left_face->edge = s->oprev();
        s->origin->edge = s->onext;
        ring_exchange(s, s->oprev());
    }
    TessHalfEdge* n = e->next;
    TessHalfEdge* p = e->sym->next;
    // Closes the list in both directions; the neighbours were read first because blanking e clears
    // its next and sym.
    n->sym->next = p;
    p->sym->next = n;
    TessHalfEdge::blank(e);
}

void Tessellator::reset_mesh(TessMesh& mesh) {
    // The next record is saved first because blanking clears the link. The heads are not changed
    // and go on pointing at blanked records, whose next is null; the null test ends a walk that
    // meets one.
    for (TessFace* f = mesh.f_head->next; f != mesh.f_head && f != nullptr;) {
        TessFace* next = f->next;
        TessFace::blank(f);
        f = next;
    }
    for (TessVertex* v = mesh.v_head->next; v != mesh.v_head && v != nullptr;) {
        TessVertex* next = v->next;
        TessVertex::blank(v);
        v = next;
    }
    for (TessHalfEdge* e = mesh.e_head->next; e != mesh.e_head && e != nullptr;) {
        TessHalfEdge* next = e->next;
        TessHalfEdge::blank(e);
        e = next;
    }
}
