// The sweep dictionary: a sorted list that the sweep walks from known nodes.
#include "post/tessellator/tess_dict.h"

// Keeps the sweep's active regions in a circular list ordered bottom to top and ties each region
// to its upper edge. The head's null key ends the walks of insert_before and search, so neither
// needs an empty-list test. A new region is made, linked below a known one and then tied to its
// edge; finish hands its inside flag to the mesh face before remove undoes both links.
void TessDict::create(Tessellator& tess) {
    TessDictNode* head = TessDictNode::allocate();
    head->key = nullptr;
    head->prev = head;
    head->next = head;
    tess.dict_head = head;
}

TessDictNode* TessDict::insert_before(Tessellator& tess, TessDictNode* n, TessRegion* r) {
    do {
        n = n->prev;
    } while (n->key != nullptr && !tess.dict_order(n->key, r));
    TessDictNode* node = TessDictNode::allocate();
    node->key = r;
    node->prev = n;
    node->next = n->next;
    // n.next still names the old upper neighbour here, so this must come before n.next is
    // overwritten.
    n->next->prev = node;
    n->next = node;
    r->node = node;
    return node;
}

TessRegion* TessDict::search(const Tessellator& tess, const TessRegion* q) {
    TessDictNode* n = tess.dict_head;
    do {
        n = n->next;
    } while (n->key != nullptr && !tess.dict_order(q, n->key));
    return n->key;
}

void TessDict::unlink(TessDictNode* node) {
    node->next->prev = node->prev;
    node->prev->next = node->next;
}

bool TessSweepRegions::winding_inside(const Tessellator& tess, int n) {
    switch (tess.winding_rule) {
        case TESS_RULE_ODD:
            // The low bit is also set for negative odd numbers: -3 counts as inside, -2 does not.
            return (n & 1) != 0;
        case TESS_RULE_NONZERO:
            return n != 0;
        case TESS_RULE_POSITIVE:
            return n > 0;
        case TESS_RULE_NEGATIVE:
            return n < 0;
        case TESS_RULE_MAGNITUDE_TWO:
            return n >= 2 || n <= -2;
        default:
            return false;
    }
}

TessRegion* TessSweepRegions::make(TessHalfEdge* e) {
    TessRegion* r = TessRegion::allocate();
    r->upper_edge = e;
    r->winding_number = 0;
    r->inside = 0;
    r->sentinel = 0;
    r->dirty = 0;
    r->temporary_edge = 0;
    return r;
}

TessRegion* TessSweepRegions::add_below(Tessellator& tess, TessRegion* r_up, TessHalfEdge* e) {
    TessRegion* r = make(e);
    TessDict::insert_before(tess, r_up->node, r);
    e->region = r;
    return r;
}

void TessSweepRegions::remove(TessRegion* r) {
    r->upper_edge->region = nullptr;
    TessDict::unlink(r->node);
}

void TessSweepRegions::finish(TessRegion* r) {
    TessHalfEdge* e = r->upper_edge;
    e->left_face->inside = r->inside;
    e->left_face->edge = e;
    remove(r);
}

void TessSweepRegions::replace_temporary_edge(Tessellator& tess, TessRegion* r, TessHalfEdge* n) {
    // Deleting blanks the old edge, so n must already be connected, and r must then be pointed at
    // it.
    TessMesh::delete_edge(tess.mesh, r->upper_edge);
    r->temporary_edge = 0;
    r->upper_edge = n;
    n->region = r;
}

// The climb does not test for the head, so some region above r must have an upper edge with
// another origin.
TessRegion* TessSweepRegions::top_left(Tessellator& tess, TessRegion* r) {
    const TessVertex* o = r->upper_edge->origin;
    do {
        r = TessDict::above(r);
    } while (r->upper_edge->origin == o);
    if (r->temporary_edge) {
        TessHalfEdge* n = TessMesh::connect(tess.mesh, TessDict::below(r)->upper_edge->sym, r->upper_edge->lnext);
        replace_temporary_edge(tess, r, n);
        // The new edge starts at o too, so this region now belongs to the same fan and the answer
        // lies one further up.
        r = TessDict::above(r);
    }
    return r;
}

TessRegion* TessSweepRegions::top_right(TessRegion* r) {
    const TessVertex* d = r->upper_edge->destination();
    do {
        r = TessDict::above(r);
    } while (r->upper_edge->destination() == d);
    return r;
}
