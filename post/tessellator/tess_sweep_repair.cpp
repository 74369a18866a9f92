// Keeping the sweep dictionary sound after edges were inserted: the order of
// neighbouring edges at their right and left ends is repaired by splitting an
// edge at the other's end point, crossing edges are split at a new vertex that
// enters the event queue, and two edges that came to join the same two
// vertices become one.
#include <algorithm>
#include <cmath>

#include "post/tessellator/tess_dict.h"
#include "post/tessellator/tess_geom.h"
#include "post/tessellator/tessellator.h"

namespace {

using Regions = TessSweepRegions;

bool vertex_leq(const TessVertex* u, const TessVertex* w) { return GEOM::tess_vertex_less_equal(u, w); }
bool vertex_eq(const TessVertex* u, const TessVertex* w) { return GEOM::tess_vertex_equal(u, w); }

void mark_dirty(TessRegion* a, TessRegion* b) {
    a->dirty = 1;
    b->dirty = 1;
}

// Adds the share of edge a-b to the position of vertex i: each end weighs by the
// L1 distance in (s, t) of the other end from i, the pair summing to 0.5.
void add_edge_share(TessVertex* i, const TessVertex* a, const TessVertex* b) {
    const double da = std::fabs(a->s - i->s) + std::fabs(a->t - i->t);
    const double db = std::fabs(b->s - i->s) + std::fabs(b->t - i->t);
    const double wa = 0.5 * db / (da + db);
    const double wb = 0.5 * da / (da + db);
    i->data->x += wa * a->data->x + wb * b->data->x;
    i->data->y += wa * a->data->y + wb * b->data->y;
    i->data->z += wa * a->data->z + wb * b->data->z;
}

}  // namespace

void Tessellator::settle_dirty_regions(Tessellator& tess, TessRegion* r_up) {
    TessRegion* r_lo = TessDict::below(r_up);
    for (;;) {
        // Find the lowest dirty region (within the run of dirty ones around r_up).
        while (r_lo->dirty) {
            r_up = r_lo;
            r_lo = TessDict::below(r_lo);
        }
        if (!r_up->dirty) {
            r_lo = r_up;
            r_up = TessDict::above(r_up);
            if (r_up == nullptr || !r_up->dirty) return;
        }
        r_up->dirty = 0;
        TessHalfEdge* e_up = r_up->upper_edge;
        TessHalfEdge* e_lo = r_lo->upper_edge;

        if (e_up->destination() != e_lo->destination() && repair_destination_order(tess, r_up)) {
            // A temporary edge that now runs into the other edge is no longer needed.
            if (r_lo->temporary_edge) {
                Regions::remove(r_lo);
                TessMesh::delete_edge(tess.mesh, e_lo);
                r_lo = TessDict::below(r_up);
                e_lo = r_lo->upper_edge;
            } else if (r_up->temporary_edge) {
                Regions::remove(r_up);
                TessMesh::delete_edge(tess.mesh, e_up);
                r_up = TessDict::above(r_lo);
                e_up = r_up->upper_edge;
            }
        }
        if (e_up->origin != e_lo->origin) {
            if (e_up->destination() != e_lo->destination() && !r_up->temporary_edge && !r_lo->temporary_edge &&
                (e_up->destination() == tess.event || e_lo->destination() == tess.event)) {
                if (check_for_intersect(tess, r_up)) return;
            } else {
                repair_origin_order(tess, r_up);
            }
        }
        if (e_up->origin == e_lo->origin && e_up->destination() == e_lo->destination()) {
            // Two edges between the same two vertices: keep the lower with both windings.
            e_lo->winding += e_up->winding;
            e_lo->sym->winding += e_up->sym->winding;
            Regions::remove(r_up);
            TessMesh::delete_edge(tess.mesh, e_up);
            r_up = TessDict::above(r_lo);
        }
    }
}

bool Tessellator::repair_origin_order(Tessellator& tess, TessRegion* r_up) {
    TessRegion* r_lo = TessDict::below(r_up);
    TessHalfEdge* e_up = r_up->upper_edge;
    TessHalfEdge* e_lo = r_lo->upper_edge;
    if (vertex_leq(e_up->origin, e_lo->origin)) {
        if (GEOM::tess_edge_sign(e_lo->destination(), e_up->origin, e_lo->origin) > 0.0) return false;
        if (!vertex_eq(e_up->origin, e_lo->origin)) {
            // e_up's origin lies on or below e_lo: split e_lo there.
            TessMesh::split_edge(tess.mesh, e_lo->sym);
            TessMesh::splice(tess.mesh, e_up, e_lo->oprev());
            mark_dirty(r_up, r_lo);
        } else if (e_up->origin != e_lo->origin) {
            // Two records at one point: merge e_up's origin into e_lo's.
            TessPriorityQueue::remove(tess.event_queue, e_up->origin->queue_handle);
            TessMesh::splice(tess.mesh, e_lo->oprev(), e_up);
        }
    } else {
        if (GEOM::tess_edge_sign(e_up->destination(), e_lo->origin, e_up->origin) < 0.0) return false;
        // e_lo's origin lies on or above e_up: split e_up there.
        mark_dirty(TessDict::above(r_up), r_up);
        TessMesh::split_edge(tess.mesh, e_up->sym);
        TessMesh::splice(tess.mesh, e_lo->oprev(), e_up);
    }
    return true;
}

bool Tessellator::repair_destination_order(Tessellator& tess, TessRegion* r_up) {
    TessRegion* r_lo = TessDict::below(r_up);
    TessHalfEdge* e_up = r_up->upper_edge;
    TessHalfEdge* e_lo = r_lo->upper_edge;
    if (vertex_leq(e_up->destination(), e_lo->destination())) {
        if (GEOM::tess_edge_sign(e_up->destination(), e_lo->destination(), e_up->origin) < 0.0) return false;
        // e_lo's destination lies on or above e_up: split e_up there.
        mark_dirty(TessDict::above(r_up), r_up);
        TessHalfEdge* n = TessMesh::split_edge(tess.mesh, e_up);
        TessMesh::splice(tess.mesh, e_lo->sym, n);
        n->left_face->inside = r_up->inside;
    } else {
        if (GEOM::tess_edge_sign(e_lo->destination(), e_up->destination(), e_lo->origin) > 0.0) return false;
        // e_up's destination lies on or below e_lo: split e_lo there.
        mark_dirty(r_up, r_lo);
        TessHalfEdge* n = TessMesh::split_edge(tess.mesh, e_lo);
        TessMesh::splice(tess.mesh, e_up->lnext, e_lo->sym);
        n->right_face()->inside = r_up->inside;
    }
    return true;
}

bool Tessellator::check_for_intersect(Tessellator& tess, TessRegion* r_up) {
    TessRegion* r_lo = TessDict::below(r_up);
    TessHalfEdge* e_up = r_up->upper_edge;
    TessHalfEdge* e_lo = r_lo->upper_edge;
    TessVertex* o_up = e_up->origin;
    TessVertex* d_up = e_up->destination();
    TessVertex* o_lo = e_lo->origin;
    TessVertex* d_lo = e_lo->destination();
    TessVertex* ev = tess.event;

    if (o_up == o_lo) return false;
    if (std::min(d_up->t, o_up->t) > std::max(d_lo->t, o_lo->t)) return false;  // t ranges apart
    if (vertex_leq(o_up, o_lo)) {
        if (GEOM::tess_edge_sign(d_lo, o_up, o_lo) > 0.0) return false;
    } else {
        if (GEOM::tess_edge_sign(d_up, o_lo, o_up) < 0.0) return false;
    }

    TessVertex* i = TessVertex::allocate();
    GEOM::tess_edge_intersect(d_up, o_up, d_lo, o_lo, i);
    // Keep the crossing between the sweep line and the nearer right end.
    if (vertex_leq(i, ev)) {
        i->s = ev->s;
        i->t = ev->t;
    }
    TessVertex* o_min = vertex_leq(o_up, o_lo) ? o_up : o_lo;
    if (vertex_leq(o_min, i)) {
        i->s = o_min->s;
        i->t = o_min->t;
    }
    if (vertex_eq(i, o_up) || vertex_eq(i, o_lo)) {
        repair_origin_order(tess, r_up);
        return false;
    }

    const bool up_special = !vertex_eq(d_up, ev) && GEOM::tess_edge_sign(d_up, ev, i) >= 0.0;
    const bool lo_special = !vertex_eq(d_lo, ev) && GEOM::tess_edge_sign(d_lo, ev, i) <= 0.0;
    if (!up_special && !lo_special) {
        // General case: both edges split at one new vertex, which becomes an event.
        TessMesh::split_edge(tess.mesh, e_up->sym);
        TessMesh::split_edge(tess.mesh, e_lo->sym);
        TessMesh::splice(tess.mesh, e_lo->oprev(), e_up);
        TessVertex* v = e_up->origin;
        v->s = i->s;
        v->t = i->t;
        v->queue_handle = TessPriorityQueue::insert(tess.event_queue, v);
        combine_vertex(tess, v, o_up, d_up, o_lo, d_lo);
        TessDict::above(r_up)->dirty = 1;
        mark_dirty(r_up, r_lo);
        return false;
    }

    if (d_lo == ev) {
        // The crossing lies left of the event on e_lo's line: e_up passes through the event.
        TessMesh::split_edge(tess.mesh, e_up->sym);
        TessMesh::splice(tess.mesh, e_lo->sym, e_up);
        r_up = Regions::top_left(tess, r_up);
        TessHalfEdge* e = TessDict::below(r_up)->upper_edge;
        close_left_regions(tess, TessDict::below(r_up), r_lo);
        insert_right_edges(tess, r_up, e->oprev(), e, e, true);
        return true;
    }
    if (d_up == ev) {
        // The same with the roles exchanged: e_lo passes through the event.
        TessMesh::split_edge(tess.mesh, e_lo->sym);
        TessMesh::splice(tess.mesh, e_up->lnext, e_lo->oprev());
        TessRegion* r_top = Regions::top_right(r_up);
        TessHalfEdge* e = TessDict::below(r_top)->upper_edge->rprev();
        r_up->upper_edge = e_lo->oprev();
        TessHalfEdge* e2 = close_left_regions(tess, r_up, nullptr);
        insert_right_edges(tess, r_top, e2->onext, e_up->rprev(), e, true);
        return true;
    }

    // Reached from add_temporary_right_edge only: split the edges at the event's
    // position; the caller splices the new vertices into the event.
    if (GEOM::tess_edge_sign(d_up, ev, i) >= 0.0) {
        mark_dirty(TessDict::above(r_up), r_up);
        TessMesh::split_edge(tess.mesh, e_up->sym);
        e_up->origin->s = ev->s;
        e_up->origin->t = ev->t;
    }
    if (GEOM::tess_edge_sign(d_lo, ev, i) <= 0.0) {
        mark_dirty(r_up, r_lo);
        TessMesh::split_edge(tess.mesh, e_lo->sym);
        e_lo->origin->s = ev->s;
        e_lo->origin->t = ev->t;
    }
    return false;
}

void Tessellator::combine_vertex(Tessellator&, TessVertex* i, TessVertex* o_up, TessVertex* d_up, TessVertex* o_lo,
                                 TessVertex* d_lo) {
    i->data = TessVertexData::allocate();
    add_edge_share(i, o_up, d_up);
    add_edge_share(i, o_lo, d_lo);
}
