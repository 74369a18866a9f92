// The sweep dictionary: the active regions of the sweep in a sorted circular
// doubly linked list of TessDictNode through a head node whose key is null,
// ordered bottom to top by the tessellator's dictionary order. Regions and
// nodes come from the tessellator pools and are never freed here.
#pragma once

#include "post/tessellator/tessellator.h"

struct TessDict {
    // A fresh head node linked to itself; becomes the tessellator's dict_head.
    static void create(Tessellator& tess);
    // Puts r into the list below node n: steps down from n (at least once) to the
    // first node whose key is null or comes before-or-equal to r, and links r's new
    // node just above it. Sets and returns r.node.
    static TessDictNode* insert_before(Tessellator& tess, TessDictNode* n, TessRegion* r);
    // The lowest region at or above q: steps up from the head (at least once) to the
    // first node whose key is null or such that q comes before-or-equal to it.
    static TessRegion* search(const Tessellator& tess, const TessRegion* q);
    // Unlinks a node from the list (the node stays in its pool).
    static void unlink(TessDictNode* node);

    // Neighbours in the dictionary; null at the head.
    static TessRegion* above(const TessRegion* r) { return r->node->next->key; }
    static TessRegion* below(const TessRegion* r) { return r->node->prev->key; }
};

// Region bookkeeping of the sweep on top of the dictionary.
struct TessSweepRegions {
    // Whether winding number n is inside under the tessellator's winding rule
    // (odd, non-zero, positive, negative, magnitude two; any other rule: never).
    static bool winding_inside(const Tessellator& tess, int n);
    // A new region for upper edge e with winding number 0 and every flag clear,
    // not yet in the dictionary (e.region not set).
    static TessRegion* make(TessHalfEdge* e);
    // A new region below r_up for upper edge e (e.region set); winding number and
    // inside 0 until the caller sets them; not temporary, not a sentinel, not dirty.
    static TessRegion* add_below(Tessellator& tess, TessRegion* r_up, TessHalfEdge* e);
    // Takes r out of the dictionary; its upper edge loses its region link.
    static void remove(TessRegion* r);
    // Gives r's upper edge's left face r's inside flag (and that edge), then removes r.
    static void finish(TessRegion* r);
    // The first region above r whose upper edge does not start at r's origin. When
    // that region's upper edge is temporary, it is replaced by an edge joining the
    // region below's left end to it, and the region above that is returned instead.
    static TessRegion* top_left(Tessellator& tess, TessRegion* r);
    // The first region above r whose upper edge does not end at r's destination.
    static TessRegion* top_right(TessRegion* r);
    // Replaces r's temporary upper edge by n (the old edge is deleted).
    static void replace_temporary_edge(Tessellator& tess, TessRegion* r, TessHalfEdge* n);
};
