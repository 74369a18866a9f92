// The sweep's event queue: the vertices that exist when the sweep starts are
// sorted once into an array; vertices made during the sweep go into an
// indexed heap. Both parts order by the vertex order below.
#pragma once

#include <vector>

#include "post/tessellator/tess_records.h"

// The order of vertices (and of events), as a callable.
using TessVertexOrder = bool (*)(const TessVertex* u, const TessVertex* w);

namespace GEOM {

// u comes before or with w: u.s < w.s, or u.s == w.s and u.t <= w.t (exact on doubles).
bool tess_vertex_less_equal(const TessVertex* u, const TessVertex* w);

}  // namespace GEOM

// Indexed binary min-heap of vertices; positions are 1-based, handles >= 1.
struct TessHeap {
    TessVertexOrder vertex_order = GEOM::tess_vertex_less_equal;
    std::vector<int> nodes;              // position -> handle (position 0 unused)
    std::vector<TessHeapNode*> handles;  // handle -> node (handle 0 unused)
    int size = 0;
    int max = 0;
    int free_list = 0;  // first free handle; 0 = none
    std::uint8_t initialised = 0;

    // Capacity n: nodes n + 1 zeros, handles n + 1 nulls; nodes[1] = 1 and handle 1 a
    // fresh node with a null key (so the minimum of an empty heap reads as null).
    static TessHeap construct(int n);
    // Adds v and returns its handle; floats it up once the heap is initialised.
    static int insert(TessHeap& heap, TessVertex* v);
    // Removes and returns the minimum; null for an empty heap.
    static TessVertex* extract_min(TessHeap& heap);
    // Removes the entry of handle h; h is freed for reuse.
    static void remove(TessHeap& heap, int h);
    // Moves the entry at position p up until its parent comes before-or-equal to it.
    static void float_up(TessHeap& heap, int p);
    // Moves the entry at position p down until it comes before-or-equal to its children.
    static void sift_down(TessHeap& heap, int p);
    // The minimum's key without removing it; null when the heap is empty.
    static TessVertex* minimum(const TessHeap& heap);
};

// The event queue: a sorted array of the initial vertices plus a heap.
// Handles: h >= 1 is a heap handle; a negative h stands for keys[-(h + 1)].
struct TessPriorityQueue {
    TessVertexOrder vertex_order = GEOM::tess_vertex_less_equal;
    TessHeap heap;
    std::vector<TessVertex*> keys;  // initial events; null once removed
    std::vector<int> order;         // permutation of key positions, smallest key last after init
    int size = 0;                   // key positions still in play
    int max = 0;                    // capacity of keys
    std::uint8_t initialised = 0;

    // Room for n keys and a heap of capacity n.
    static TessPriorityQueue construct(int n);
    // Before init: appends to the keys (negative handle); after: inserts into the heap.
    static int insert(TessPriorityQueue& queue, TessVertex* v);
    // Sorts the keys (largest first) and sets up the heap.
    static void init(TessPriorityQueue& queue);
    // Removes and returns the smallest event (heap first on equal vertices); null when empty.
    static TessVertex* pop_min(TessPriorityQueue& queue);
    // The smallest event without removing it; null when empty.
    static TessVertex* peek_min(const TessPriorityQueue& queue);
    // Removes the event of handle h.
    static void remove(TessPriorityQueue& queue, int h);
    // Frees the arrays of the queue and its heap (heap nodes stay in their pool).
    static void release(TessPriorityQueue& queue);
};
