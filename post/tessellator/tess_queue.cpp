// The sweep's event queue: vertex order, indexed heap and the sorted array of
// initial events.
#include "post/tessellator/tess_queue.h"

#include <cstdint>
#include <utility>

// Delivers sweep events in order of s, then t, from two sources: an array sorted once and a heap
// for later arrivals. Insertions before init fill the array and those after it go to the heap, and
// the sign of the returned handle records which. Taking the minimum compares the array's last live
// key with the heap's root. Heap handles stay fixed while entries move, which is what makes
// removal by handle possible.
bool GEOM::tess_vertex_less_equal(const TessVertex* u, const TessVertex* w) {
    return u->s < w->s || (u->s == w->s && u->t <= w->t);
}

// ---- heap ----

namespace {

TessVertex* heap_key(const TessHeap& heap, int position) {
    return heap.handles[static_cast<std::size_t>(heap.nodes[static_cast<std::size_t>(position)])]->key;
}

// Handle h goes to the front of the free list.
void free_handle(TessHeap& heap, int h) {
    TessHeapNode* node = heap.handles[static_cast<std::size_t>(h)];
    node->key = nullptr;
    // A free node's position serves as the link to the next free handle. The null key lets
    // TessPriorityQueue::remove recognise a handle that is no longer in use.
    node->position = heap.free_list;
    heap.free_list = h;
}

// Writes handle h at position p.
void place(TessHeap& heap, int p, int h) {
    // Both directions are written together to keep handles[nodes[p]]->position == p, which removal
    // relies on.
    heap.nodes[static_cast<std::size_t>(p)] = h;
    heap.handles[static_cast<std::size_t>(h)]->position = p;
}

}  // namespace

TessHeap TessHeap::construct(int n) {
    if (n < 1) n = 1;  // room for the sentinel entry at position and handle 1
    TessHeap heap;
    heap.nodes.assign(static_cast<std::size_t>(n) + 1, 0);
    heap.handles.assign(static_cast<std::size_t>(n) + 1, nullptr);
    heap.size = 0;
    heap.max = n;
    heap.free_list = 0;
    heap.initialised = 0;
    heap.nodes[1] = 1;
    heap.handles[1] = TessHeapNode::allocate();
    return heap;
}

TessVertex* TessHeap::minimum(const TessHeap& heap) { return heap_key(heap, 1); }

int TessHeap::insert(TessHeap& heap, TessVertex* v) {
    ++heap.size;
    const int p = heap.size;
    // Grows once the heap would be more than half full: with max 4, the third entry raises it to
    // 8. The 64-bit product cannot overflow, and the extra element in both arrays makes up for the
    // unused index 0.
    if (2 * static_cast<std::int64_t>(p) > heap.max) {
        heap.max *= 2;
        heap.nodes.resize(static_cast<std::size_t>(heap.max) + 1, 0);
        heap.handles.resize(static_cast<std::size_t>(heap.max) + 1, nullptr);
    }
    // With no freed handle to reuse, handles 1 to p - 1 are all taken, so p itself is new.
    int h = p;
    if (heap.free_list != 0) {
        h = heap.free_list;
        heap.free_list = heap.handles[static_cast<std::size_t>(h)]->position;
    }
    heap.nodes[static_cast<std::size_t>(p)] = h;
    // This reference is taken after the resize above, which may move the array.
    TessHeapNode*& node = heap.handles[static_cast<std::size_t>(h)];
    if (node == nullptr) node = TessHeapNode::allocate();
    node->key = v;
    node->position = p;
    if (heap.initialised) float_up(heap, p);
    return h;
}

TessVertex* TessHeap::extract_min(TessHeap& heap) {
    const int h = heap.nodes[1];
    TessVertex* m = heap.handles[static_cast<std::size_t>(h)]->key;
    if (heap.size > 0) {
        // The last entry fills the root before h is freed. If h is itself the last entry, place
        // writes its position, and freeing it first would let that write destroy the free-list
        // link.
        place(heap, 1, heap.nodes[static_cast<std::size_t>(heap.size)]);
        free_handle(heap, h);
        --heap.size;
        if (heap.size > 0) sift_down(heap, 1);
    }
    return m;
}

void TessHeap::remove(TessHeap& heap, int h) {
    const int p = heap.handles[static_cast<std::size_t>(h)]->position;
    place(heap, p, heap.nodes[static_cast<std::size_t>(heap.size)]);
    --heap.size;
    // False when the removed entry was the last one, as nothing then moved into its place.
    if (p <= heap.size) {
        // The entry moved in comes from another branch, so it may be too small or too large for
        // this spot; comparing it with the parent decides which way it travels.
        if (p <= 1 || GEOM::tess_vertex_less_equal(heap_key(heap, p / 2), heap_key(heap, p))) {
            sift_down(heap, p);
        } else {
            float_up(heap, p);
        }
    }
    free_handle(heap, h);
}

void TessHeap::float_up(TessHeap& heap, int p) {
    const int h = heap.nodes[static_cast<std::size_t>(p)];
    const TessVertex* key = heap.handles[static_cast<std::size_t>(h)]->key;
    // Parents slide down into the gap and the entry is written once at the end. An equal parent
    // stops the climb.
    while (p / 2 >= 1 && !heap.vertex_order(heap_key(heap, p / 2), key)) {
        place(heap, p, heap.nodes[static_cast<std::size_t>(p / 2)]);
        p /= 2;
    }
    place(heap, p, h);
}

void TessHeap::sift_down(TessHeap& heap, int p) {
    const int h = heap.nodes[static_cast<std::size_t>(p)];
    const TessVertex* key = heap.handles[static_cast<std::size_t>(h)]->key;
    for (;;) {
        int c = 2 * p;
        // c < heap.size ensures that a right child exists before it is read; on a tie the right
        // child is chosen.
        if (c < heap.size && heap.vertex_order(heap_key(heap, c + 1), heap_key(heap, c))) ++c;
        if (c > heap.size || heap.vertex_order(key, heap_key(heap, c))) break;
        place(heap, p, heap.nodes[static_cast<std::size_t>(c)]);
        p = c;
    }
    place(heap, p, h);
}

// ---- priority queue ----

TessPriorityQueue TessPriorityQueue::construct(int n) {
    // Capacity grows by doubling, which would never get away from 0.
    if (n < 1) n = 1;
    TessPriorityQueue queue;
    queue.keys.assign(static_cast<std::size_t>(n), nullptr);
    queue.size = 0;
    queue.max = n;
    queue.initialised = 0;
    queue.heap = TessHeap::construct(n);
    return queue;
}

int TessPriorityQueue::insert(TessPriorityQueue& queue, TessVertex* v) {
    if (queue.initialised) return TessHeap::insert(queue.heap, v);
    const int p = queue.size;
    ++queue.size;
    if (queue.size >= queue.max) {
        queue.max *= 2;
        queue.keys.resize(static_cast<std::size_t>(queue.max), nullptr);
    }
    queue.keys[static_cast<std::size_t>(p)] = v;
    // Key positions 0, 1, 2 become handles -1, -2, -3, so 0 is never handed out and the sign tells
    // array from heap.
    return -(p + 1);
}

namespace {

// Sorts order[0 .. size-1] so that the keys run from largest to smallest: a
// quicksort with a fixed pseudo-random pivot sequence and insertion sort for
// short ranges, so that equal keys always end in the same arrangement. The
// scans stay inside their range even when the keys are not totally ordered
// (coordinates that are not numbers).
void sort_keys_descending(const std::vector<TessVertex*>& keys, std::vector<int>& order, int size,
                          TessVertexOrder leq) {
    auto key = [&](int position) { return keys[static_cast<std::size_t>(order[static_cast<std::size_t>(position)])]; };
    auto swap_at = [&](int a, int b) {
        std::swap(order[static_cast<std::size_t>(a)], order[static_cast<std::size_t>(b)]);
    };
    struct Range {
        int lo;
        int hi;
    };
    std::vector<Range> stack;
    stack.push_back({0, size - 1});
    std::uint32_t seed = 2016473283u;
    while (!stack.empty()) {
        int lo = stack.back().lo;
        int hi = stack.back().hi;
        stack.pop_back();
        // Ranges of 11 entries or fewer are left to the insertion sort below.
        while (hi > lo + 10) {
            seed = seed * 1539415821u + 1u;
            const int p = lo + static_cast<int>(seed % static_cast<std::uint32_t>(hi - lo + 1));
            swap_at(p, lo);
            const TessVertex* pivot = key(lo);
            int i = lo - 1;
            int j = hi + 1;
            do {
                // Passes over keys larger than the pivot, while the scan from the right passes
                // over smaller ones. Both stop at equal keys, so long runs of equal vertices still
                // split evenly.
                do {
                    ++i;
                } while (i < hi && !leq(key(i), pivot));
                do {
                    --j;
                } while (j > lo && !leq(pivot, key(j)));
                swap_at(i, j);
            } while (i < j);
            // Undoes the last swap of the loop, which took place after the scans had already met.
            swap_at(i, j);
            // The longer part is stacked and the shorter one handled at once, so the stack depth
            // grows only with the logarithm of the size.
            if (i - lo < hi - j) {
                stack.push_back({j + 1, hi});
                hi = i - 1;
            } else {
                stack.push_back({lo, i - 1});
                lo = j + 1;
            }
        }
        for (int k = lo + 1; k <= hi; ++k) {
            const int entry = order[static_cast<std::size_t>(k)];
            const TessVertex* entry_key = keys[static_cast<std::size_t>(entry)];
            int m = k;
            // Only a strictly larger entry moves forward, so equal keys keep their relative order
            // in this step.
            while (m > lo && !leq(entry_key, key(m - 1))) {
                order[static_cast<std::size_t>(m)] = order[static_cast<std::size_t>(m - 1)];
                --m;
            }
            order[static_cast<std::size_t>(m)] = entry;
        }
    }
}

// Drops trailing removed keys from the sorted part.
void skip_removed_keys(TessPriorityQueue& queue) {
    // Keeps the last place in order on a live key, so peeking and popping can read it without a
    // null test.
    while (queue.size > 0 &&
           queue.keys[static_cast<std::size_t>(queue.order[static_cast<std::size_t>(queue.size - 1)])] == nullptr) {
        --queue.size;
    }
}

TessVertex* smallest_key(const TessPriorityQueue& queue) {
    return queue.keys[static_cast<std::size_t>(queue.order[static_cast<std::size_t>(queue.size - 1)])];
}

}  // namespace

void TessPriorityQueue::init(TessPriorityQueue& queue) {
    queue.order.assign(static_cast<std::size_t>(queue.size) + 1, 0);
    for (int k = 0; k < queue.size; ++k) queue.order[static_cast<std::size_t>(k)] = k;
    sort_keys_descending(queue.keys, queue.order, queue.size, queue.vertex_order);
    queue.max = queue.size;
    queue.initialised = 1;
    // Sifts from the last position to the root, so both subtrees are heaps by the time their
    // parent is handled.
    for (int p = queue.heap.size; p >= 1; --p) TessHeap::sift_down(queue.heap, p);
    queue.heap.initialised = 1;
}

TessVertex* TessPriorityQueue::peek_min(const TessPriorityQueue& queue) {
    TessVertex* heap_min = TessHeap::minimum(queue.heap);
    // When the heap is empty as well, this is the null key of the entry at position 1.
    if (queue.size == 0) return heap_min;
    TessVertex* m = smallest_key(queue);
    // The size test must come first: an empty heap yields null, which the vertex order would
    // dereference.
    if (queue.heap.size != 0 && queue.vertex_order(heap_min, m)) return heap_min;
    return m;
}

TessVertex* TessPriorityQueue::pop_min(TessPriorityQueue& queue) {
    if (queue.size == 0) return TessHeap::extract_min(queue.heap);
    TessVertex* m = smallest_key(queue);
    if (queue.heap.size != 0 && queue.vertex_order(TessHeap::minimum(queue.heap), m)) {
        return TessHeap::extract_min(queue.heap);
    }
    // The smallest key is last, so removing it only shortens the range; holes uncovered behind it
    // are then dropped.
    --queue.size;
    skip_removed_keys(queue);
    return m;
}

void TessPriorityQueue::remove(TessPriorityQueue& queue, int h) {
    if (h >= 1) {
        // A heap handle that is out of range or already freed is ignored.
        if (h < static_cast<int>(queue.heap.handles.size()) &&
            queue.heap.handles[static_cast<std::size_t>(h)] != nullptr &&
            queue.heap.handles[static_cast<std::size_t>(h)]->key != nullptr) {
            TessHeap::remove(queue.heap, h);
        }
        return;
    }
    // Reverses the mapping of insert: -1 gives position 0, and 0 gives -1, which the range check
    // rejects. The 64-bit type keeps the negation from overflowing.
    const std::int64_t position = -(static_cast<std::int64_t>(h) + 1);
    if (position < 0 || position >= static_cast<std::int64_t>(queue.keys.size())) return;
    // Only the key is cleared and order stays as it is; a hole in the middle waits until the keys
    // after it are gone.
    queue.keys[static_cast<std::size_t>(position)] = nullptr;
    skip_removed_keys(queue);
}

void TessPriorityQueue::release(TessPriorityQueue& queue) {
    // Swapping with an empty vector gives the storage back, whereas clear would keep the capacity.
    std::vector<int>().swap(queue.heap.nodes);
    std::vector<TessHeapNode*>().swap(queue.heap.handles);
    std::vector<TessVertex*>().swap(queue.keys);
    std::vector<int>().swap(queue.order);
    queue.heap.size = 0;
    queue.heap.max = 0;
    queue.heap.free_list = 0;
    queue.size = 0;
    queue.max = 0;
}
