// The sweep of the tessellator: a line moving in increasing s over the
// projected contours. Every edge crossing the line is kept in the dictionary
// through the region below it; at each event vertex the regions ending there
// are closed (their faces get the winding rule's inside flag) and the edges
// leaving it to the right are inserted. Diagonals added on the way leave every
// face monotone in s. All tests are exact; degenerate input is absorbed by
// merging coincident vertices and splitting edges where they meet.
#include <cmath>

#include "post/tessellator/tess_dict.h"
#include "post/tessellator/tess_geom.h"
#include "post/tessellator/tessellator.h"

namespace {

using Regions = TessSweepRegions;

bool vertex_leq(const TessVertex* u, const TessVertex* w) { return GEOM::tess_vertex_less_equal(u, w); }
bool vertex_eq(const TessVertex* u, const TessVertex* w) { return GEOM::tess_vertex_equal(u, w); }

// Deletes every face bounded by just two edges, adding the windings of the
// deleted edge to the edge that stays.
void remove_two_edge_faces(TessMesh& mesh) {
    TessFace* f_next = nullptr;
    for (TessFace* f = mesh.f_head->next; f != mesh.f_head; f = f_next) {
        f_next = f->next;
        TessHalfEdge* e = f->edge;
        if (e->lnext->lnext == e) {
            e->onext->winding += e->winding;
            e->onext->sym->winding += e->sym->winding;
            TessMesh::delete_edge(mesh, e);
        }
    }
}

// Every vertex lies strictly inside the square of the sentinel edges. A vertex
// on or beyond them would let an edge meet a sentinel edge, whose ends carry
// no position, and the regions above and below all input would be missing.
bool inside_sentinels(const Tessellator& tess) {
    const double x = tess.sentinel_extent;
    for (const TessVertex* v = tess.mesh.v_head->next; v != tess.mesh.v_head; v = v->next) {
        if (!(std::fabs(v->s) < x && std::fabs(v->t) < x)) return false;
    }
    return true;
}

}  // namespace

void Tessellator::sweep(Tessellator& tess) {
    if (!inside_sentinels(tess)) {
        // Nothing can be decided: every face stays outside, so nothing is output.
        for (TessFace* f = tess.mesh.f_head->next; f != tess.mesh.f_head; f = f->next) f->inside = 0;
        return;
    }
    remove_degenerate_edges(tess);
    init_event_queue(tess);
    remove_two_edge_faces(tess.mesh);

    tess.dict_order = GEOM::tess_region_less_equal;
    TessDict::create(tess);
    const double x = tess.sentinel_extent;
    add_sentinel(tess, -x, x, -x);
    add_sentinel(tess, -x, x, x);

    for (TessVertex* v = TessPriorityQueue::pop_min(tess.event_queue); v != nullptr;
         v = TessPriorityQueue::pop_min(tess.event_queue)) {
        // Vertices at the same (s, t) merge into the first one popped.
        for (;;) {
            TessVertex* w = TessPriorityQueue::peek_min(tess.event_queue);
            if (w == nullptr || !vertex_eq(w, v)) break;
            w = TessPriorityQueue::pop_min(tess.event_queue);
            TessMesh::splice(tess.mesh, v->edge, w->edge);
        }
        process_event(tess, v);
    }

    // Empty the dictionary; regions and nodes stay in their pools.
    for (TessRegion* r = tess.dict_head->next->key; r != nullptr; r = tess.dict_head->next->key) {
        r->upper_edge->region = nullptr;
        TessDict::unlink(r->node);
    }
    remove_two_edge_faces(tess.mesh);
}

void Tessellator::remove_degenerate_edges(Tessellator& tess) {
    TessMesh& mesh = tess.mesh;
    TessHalfEdge* e_next = nullptr;
    for (TessHalfEdge* e = mesh.e_head->next; e != mesh.e_head; e = e_next) {
        e_next = e->next;
        TessHalfEdge* e_lnext = e->lnext;
        if (vertex_eq(e->origin, e->destination()) && e_lnext->lnext != e) {
            // Zero-length edge: its origin joins the next vertex of the contour.
            TessMesh::splice(mesh, e_lnext, e);
            TessMesh::delete_edge(mesh, e);
            e = e_lnext;
            e_lnext = e->lnext;
        }
        if (e_lnext->lnext == e) {
            // A contour of one or two edges encloses nothing.
            if (e_lnext != e) {
                if (e_lnext == e_next || e_lnext == e_next->sym) e_next = e_next->next;
                TessMesh::delete_edge(mesh, e_lnext);
            }
            if (e == e_next || e == e_next->sym) e_next = e_next->next;
            TessMesh::delete_edge(mesh, e);
        }
    }
}

void Tessellator::add_sentinel(Tessellator& tess, double s_min, double s_max, double t) {
    TessHalfEdge* e = TessMesh::make_edge(tess.mesh);
    e->origin->s = s_max;
    e->origin->t = t;
    e->destination()->s = s_min;
    e->destination()->t = t;
    tess.event = e->destination();

    TessRegion* r = Regions::make(e);
    r->sentinel = 1;
    TessDict::insert_before(tess, tess.dict_head, r);
}

void Tessellator::process_event(Tessellator& tess, TessVertex* v) {
    tess.event = v;

    // An edge of v that is already in the dictionary (a left-going edge).
    TessHalfEdge* e = v->edge;
    while (e->region == nullptr) {
        e = e->onext;
        if (e == v->edge) {
            join_isolated_event(tess, v);
            return;
        }
    }

    TessRegion* r_up = Regions::top_left(tess, e->region);
    TessRegion* reg = TessDict::below(r_up);
    TessHalfEdge* e_top_left = reg->upper_edge;
    TessHalfEdge* e_bottom_left = close_left_regions(tess, reg, nullptr);
    if (e_bottom_left->onext == e_top_left) {
        add_temporary_right_edge(tess, r_up, e_bottom_left);
    } else {
        insert_right_edges(tess, r_up, e_bottom_left->onext, e_top_left, e_top_left, true);
    }
}

void Tessellator::join_isolated_event(Tessellator& tess, TessVertex* v) {
    TessRegion* probe = TessRegion::allocate();
    probe->upper_edge = v->edge->sym;
    TessRegion* r_up = TessDict::search(tess, probe);
    TessRegion* r_lo = TessDict::below(r_up);
    if (r_lo == nullptr) return;

    TessHalfEdge* e_up = r_up->upper_edge;
    TessHalfEdge* e_lo = r_lo->upper_edge;
    if (GEOM::tess_edge_sign(e_up->destination(), v, e_up->origin) == 0.0) {
        join_event_on_edge(tess, r_up, v);
        return;
    }

    // The region whose left end is nearer the sweep line.
    TessRegion* reg = vertex_leq(e_lo->destination(), e_up->destination()) ? r_up : r_lo;
    if (r_up->inside || reg->temporary_edge) {
        TessHalfEdge* n = reg == r_up ? TessMesh::connect(tess.mesh, v->edge->sym, e_up->lnext)
                                      : TessMesh::connect(tess.mesh, e_lo->dnext(), v->edge)->sym;
        if (reg->temporary_edge) {
            Regions::replace_temporary_edge(tess, reg, n);
        } else {
            TessRegion* r = Regions::add_below(tess, r_up, n);
            r->winding_number = TessDict::above(r)->winding_number + n->winding;
            r->inside = Regions::winding_inside(tess, r->winding_number);
        }
        process_event(tess, v);
    } else {
        // v falls in an outside region: only its right-going edges enter.
        insert_right_edges(tess, r_up, v->edge, v->edge, nullptr, true);
    }
}

void Tessellator::join_event_on_edge(Tessellator& tess, TessRegion* r_up, TessVertex* v) {
    TessHalfEdge* e = r_up->upper_edge;
    if (vertex_eq(e->origin, v) || vertex_eq(e->destination(), v)) return;

    TessMesh::split_edge(tess.mesh, e->sym);
    if (r_up->temporary_edge) {
        TessMesh::delete_edge(tess.mesh, e->onext);
        r_up->temporary_edge = 0;
    }
    TessMesh::splice(tess.mesh, v->edge, e);
    process_event(tess, v);
}

TessHalfEdge* Tessellator::close_left_regions(Tessellator& tess, TessRegion* first, TessRegion* last) {
    TessRegion* reg_prev = first;
    TessHalfEdge* e_prev = first->upper_edge;
    while (reg_prev != last) {
        reg_prev->temporary_edge = 0;
        TessRegion* reg = TessDict::below(reg_prev);
        TessHalfEdge* e = reg->upper_edge;
        if (e->origin != e_prev->origin) {
            if (!reg->temporary_edge) {
                Regions::finish(reg_prev);
                break;
            }
            // The edge below is temporary: replace it by one from e_prev's left end.
            e = TessMesh::connect(tess.mesh, e_prev->lprev(), e->sym);
            Regions::replace_temporary_edge(tess, reg, e);
        }
        if (e_prev->onext != e) {
            // Relink e directly below e_prev around their common origin.
            TessMesh::splice(tess.mesh, e->oprev(), e);
            TessMesh::splice(tess.mesh, e_prev, e);
        }
        Regions::finish(reg_prev);
        e_prev = reg->upper_edge;
        reg_prev = reg;
    }
    return e_prev;
}

void Tessellator::insert_right_edges(Tessellator& tess, TessRegion* r_up, TessHalfEdge* e_first, TessHalfEdge* e_last,
                                     TessHalfEdge* e_top_left, bool clean_up) {
    // The right-going edges enter the dictionary through their sym (right to left).
    TessHalfEdge* e = e_first;
    do {
        Regions::add_below(tess, r_up, e->sym);
        e = e->onext;
    } while (e != e_last);

    if (e_top_left == nullptr) e_top_left = TessDict::below(r_up)->upper_edge->rprev();

    TessRegion* reg_prev = r_up;
    TessHalfEdge* e_prev = e_top_left;
    bool first = true;
    for (;;) {
        TessRegion* reg = TessDict::below(reg_prev);
        e = reg->upper_edge->sym;
        if (e->origin != e_prev->origin) break;
        if (e->onext != e_prev) {
            // Relink e directly below e_prev around the event.
            TessMesh::splice(tess.mesh, e->oprev(), e);
            TessMesh::splice(tess.mesh, e_prev->oprev(), e);
        }
        reg->winding_number = reg_prev->winding_number - e->winding;
        reg->inside = Regions::winding_inside(tess, reg->winding_number);
        reg_prev->dirty = 1;
        if (!first && repair_origin_order(tess, reg_prev)) {
            // Two right-going edges on one line: keep one with both windings.
            e->winding += e_prev->winding;
            e->sym->winding += e_prev->sym->winding;
            Regions::remove(reg_prev);
            TessMesh::delete_edge(tess.mesh, e_prev);
        }
        first = false;
        reg_prev = reg;
        e_prev = e;
    }
    reg_prev->dirty = 1;
    if (clean_up) settle_dirty_regions(tess, reg_prev);
}

void Tessellator::add_temporary_right_edge(Tessellator& tess, TessRegion* r_up, TessHalfEdge* e_bottom_left) {
    TessHalfEdge* e_top_left = e_bottom_left->onext;
    TessRegion* r_lo = TessDict::below(r_up);
    TessHalfEdge* e_up = r_up->upper_edge;
    TessHalfEdge* e_lo = r_lo->upper_edge;
    if (e_up->destination() != e_lo->destination()) check_for_intersect(tess, r_up);

    // The edges above or below may now start at the event: join them to it.
    bool degenerate = false;
    if (vertex_eq(e_up->origin, tess.event)) {
        TessMesh::splice(tess.mesh, e_top_left->oprev(), e_up);
        r_up = Regions::top_left(tess, r_up);
        e_top_left = TessDict::below(r_up)->upper_edge;
        close_left_regions(tess, TessDict::below(r_up), r_lo);
        degenerate = true;
    }
    if (vertex_eq(e_lo->origin, tess.event)) {
        TessMesh::splice(tess.mesh, e_bottom_left, e_lo->oprev());
        e_bottom_left = close_left_regions(tess, r_lo, nullptr);
        degenerate = true;
    }
    if (degenerate) {
        insert_right_edges(tess, r_up, e_bottom_left->onext, e_top_left, e_top_left, true);
        return;
    }

    // A temporary edge to the nearer of the two right endpoints.
    TessHalfEdge* target = vertex_leq(e_lo->origin, e_up->origin) ? e_lo->oprev() : e_up;
    TessHalfEdge* n = TessMesh::connect(tess.mesh, e_bottom_left->lprev(), target);
    insert_right_edges(tess, r_up, n, n->onext, n->onext, false);
    n->sym->region->temporary_edge = 1;
    settle_dirty_regions(tess, r_up);
}
