// Records of the polygon tessellator's half-edge mesh and sweep, and the
// process-wide pools they come from. Records are handed out by their pool and
// never freed one at a time: a record that an operation removes is unlinked and
// blanked and stays valid until every pool is released at the end of a run.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

struct TessVertex;
struct TessHalfEdge;
struct TessEdgePair;
struct TessFace;
struct TessVertexData;
struct TessRegion;
struct TessDictNode;
struct TessHeapNode;

// Position of an input point (or the weighted position of an intersection vertex).
struct TessVertexData {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    // A zeroed record from the vertex-data pool.
    static TessVertexData* allocate();
};

// One mesh vertex; a member of the circular vertex ring through the mesh's head vertex.
struct TessVertex {
    TessVertex* prev = nullptr;  // neighbours in the vertex ring
    TessVertex* next = nullptr;
    TessHalfEdge* edge = nullptr;    // one half-edge whose origin is this vertex
    TessVertexData* data = nullptr;  // position
    double s = 0.0;                  // projected coordinates
    double t = 0.0;
    int queue_handle = 0;   // handle in the event queue
    int out_index = 0;      // number in the polygon output
    int source_index = -1;  // input point it stands for; -1 when made by the tessellator

    // A record from the vertex pool: links and data null, source_index -1.
    static TessVertex* allocate();
    // Blank state of a removed vertex: links null, a fresh zeroed data record, s = t = 0,
    // out_index 0, source_index -1; queue_handle kept.
    static void blank(TessVertex* v);
};

// One direction of an edge. Destination, right face, oprev, lprev, rprev and dnext are derived.
struct TessHalfEdge {
    TessEdgePair* pair = nullptr;   // the pair holding both half-edges of the edge
    TessHalfEdge* next = nullptr;   // next in the mesh's edge list
    TessHalfEdge* sym = nullptr;    // same edge, opposite direction
    TessHalfEdge* onext = nullptr;  // next counter-clockwise around the origin
    TessHalfEdge* lnext = nullptr;  // next counter-clockwise around the left face
    TessVertex* origin = nullptr;
    TessFace* left_face = nullptr;
    TessRegion* region = nullptr;  // sweep region whose upper edge this is; null when none
    int winding = 0;               // winding change crossing from right to left

    TessVertex* destination() const { return sym->origin; }
    TessFace* right_face() const { return sym->left_face; }
    TessHalfEdge* oprev() const { return sym->lnext; }  // previous around the origin
    TessHalfEdge* lprev() const { return onext->sym; }  // previous around the left face
    TessHalfEdge* rprev() const { return sym->onext; }
    TessHalfEdge* dnext() const { return sym->onext->sym; }

    // A record from the half-edge pool with every pointer null and winding 0.
    static TessHalfEdge* allocate();
    // Blank state of a removed half-edge: its pair's two pointers null, its own links null,
    // winding 0 (its sym is not touched).
    static void blank(TessHalfEdge* e);
};

// The two half-edges of one edge, allocated together.
struct TessEdgePair {
    TessHalfEdge* first = nullptr;
    TessHalfEdge* second = nullptr;

    // A pair record plus two fresh half-edges whose `pair` points back to it.
    static TessEdgePair* allocate();
    // Both pointers null.
    static void blank(TessEdgePair* p);
};

// One mesh face; a member of the circular face ring through the mesh's head face.
struct TessFace {
    TessFace* prev = nullptr;  // neighbours in the face ring
    TessFace* next = nullptr;
    TessHalfEdge* edge = nullptr;  // one half-edge whose left face this is
    void* link = nullptr;          // always null
    int out_index = 0;             // number in the polygon output
    std::uint8_t marked = 0;       // always 0
    std::uint8_t inside = 0;       // 1 when inside the polygon set after the sweep

    // A record from the face pool with links null.
    static TessFace* allocate();
    // Blank state of a removed face: links null, out_index, marked and inside 0.
    static void blank(TessFace* f);
    // Number of half-edges in the face's lnext ring.
    static int count_edges(const TessFace* face);
};

// An active region of the sweep: the area just below its upper edge.
struct TessRegion {
    TessHalfEdge* upper_edge = nullptr;
    TessDictNode* node = nullptr;  // its node in the sweep dictionary
    int winding_number = 0;
    std::uint8_t inside = 0;
    std::uint8_t sentinel = 0;
    std::uint8_t dirty = 0;
    std::uint8_t temporary_edge = 0;

    // A record from the region pool with upper_edge and node null.
    static TessRegion* allocate();
};

// A node of the sweep dictionary (sorted circular doubly linked list; the head's key is null).
struct TessDictNode {
    TessRegion* key = nullptr;
    TessDictNode* prev = nullptr;  // node below
    TessDictNode* next = nullptr;  // node above

    // A record from the dictionary-node pool with every pointer null.
    static TessDictNode* allocate();
};

// An entry of the event queue's heap.
struct TessHeapNode {
    TessVertex* key = nullptr;  // null when the handle is free
    int position = 0;           // position in the heap; for a free handle, the next free handle

    // A record from the heap-node pool with a null key.
    static TessHeapNode* allocate();
};

// An entry of the output vertex list.
struct TessOutputVertex {
    TessVertexData* data = nullptr;
    int source_index = -1;
};

// A pool of one record type. Records live in chunks that never move, so a
// record's address stays valid until release(). Chunks start small and double
// up to a bound, so that the many small runs touch little fresh memory.
// `count` is the number of records handed out; `capacity` is the registry
// size, grown to 1024 at the first request and doubled whenever count + 1
// reaches it.
template <typename T>
struct TessPool {
    static constexpr int first_chunk_size = 32;
    static constexpr int largest_chunk_size = 4096;
    std::vector<std::unique_ptr<T[]>> chunks;
    int chunk_size = 0;  // size of the last chunk
    int chunk_used = 0;  // records handed out from the last chunk
    int count = 0;
    int capacity = 0;

    // A record with the default contents of T.
    T* take() {
        if (count + 1 >= capacity) capacity = capacity == 0 ? 1024 : capacity * 2;
        if (chunk_used == chunk_size) {
            chunk_size = chunks.empty() ? first_chunk_size
                                        : (chunk_size * 2 < largest_chunk_size ? chunk_size * 2 : largest_chunk_size);
            chunks.push_back(std::make_unique<T[]>(static_cast<std::size_t>(chunk_size)));
            chunk_used = 0;
        }
        ++count;
        return &chunks.back()[static_cast<std::size_t>(chunk_used++)];
    }

    // Frees every record of the pool; count and capacity back to 0.
    void release() {
        chunks.clear();
        chunks.shrink_to_fit();
        chunk_size = 0;
        chunk_used = 0;
        count = 0;
        capacity = 0;
    }
};

// The eight tessellator pools, empty at program start and after every run.
extern TessPool<TessVertex> tess_vertex_pool;
extern TessPool<TessHalfEdge> tess_half_edge_pool;
extern TessPool<TessEdgePair> tess_edge_pair_pool;
extern TessPool<TessFace> tess_face_pool;
extern TessPool<TessVertexData> tess_vertex_data_pool;
extern TessPool<TessRegion> tess_region_pool;
extern TessPool<TessDictNode> tess_dict_node_pool;
extern TessPool<TessHeapNode> tess_heap_node_pool;

// Releases the eight pools in the order dictionary nodes, heap nodes, vertex data,
// vertices, half-edges, edge pairs, faces, regions.
void tess_release_pools();
