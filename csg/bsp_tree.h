// BSP trees of the boolean engine and the node pool they are built from.
// Nodes hold row numbers of the working store, never polygons. Every walk is
// breadth-first through queues linked by the nodes' `next` field: no recursion.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

struct IBSP;

// The store rows of a node, as a vector of them would hold them. Nearly every
// node holds exactly one (every node of a chain does), which is kept in
// place: a tree of many nodes allocates nothing for its rows.
class NodeRows {
public:
    NodeRows() = default;
    NodeRows(const NodeRows& other) { append(other.begin(), other.end()); }
    NodeRows(NodeRows&& other) noexcept
        : count_(other.count_), single_(other.single_), capacity_(other.capacity_), many_(std::move(other.many_)) {
        other.count_ = 0;
        other.capacity_ = 0;
    }
    NodeRows& operator=(const NodeRows& other) {
        if (this != &other) {
            count_ = 0;
            append(other.begin(), other.end());
        }
        return *this;
    }
    NodeRows& operator=(NodeRows&& other) noexcept {
        count_ = other.count_;
        single_ = other.single_;
        capacity_ = other.capacity_;
        many_ = std::move(other.many_);
        other.count_ = 0;
        other.capacity_ = 0;
        return *this;
    }
    ~NodeRows() = default;

    std::size_t size() const { return static_cast<std::size_t>(count_); }
    bool empty() const { return count_ == 0; }
    const std::int32_t* data() const { return count_ <= 1 ? &single_ : many_.get(); }
    std::int32_t* data() { return count_ <= 1 ? &single_ : many_.get(); }
    const std::int32_t* begin() const { return data(); }
    const std::int32_t* end() const { return data() + count_; }
    std::int32_t operator[](std::size_t i) const { return data()[i]; }
    std::int32_t& operator[](std::size_t i) { return data()[i]; }

    void push_back(std::int32_t row) { append(&row, &row + 1); }
    // Adds rows [first, last) at the end.
    void append(const std::int32_t* first, const std::int32_t* last);
    // n rows, the new ones 0.
    void resize(std::size_t n);

    friend bool operator==(const NodeRows& a, const NodeRows& b) {
        return a.count_ == b.count_ && std::equal(a.begin(), a.end(), b.begin());
    }

private:
    // Room for n rows: in place for one, on the heap (holding all) for more.
    void reserve_rows(std::int32_t n);

    std::int32_t count_ = 0;
    std::int32_t single_ = 0;    // the row while count_ is at most 1
    std::int32_t capacity_ = 0;  // of many_
    std::unique_ptr<std::int32_t[]> many_;  // every row once count_ is above 1
};

struct INode {
    std::uint8_t plane_set = 0;
    // Set by a split build given a reach when every polygon and point within
    // the reach passes this node to one side, whose child alone is built.
    std::uint8_t one_way = 0;
    double plane[4] = {0.0, 0.0, 0.0, 0.0};  // nx, ny, nz, d; meaningful when plane_set is 1
    INode* front = nullptr;
    INode* back = nullptr;
    NodeRows polygons;                   // rows lying in this node's plane
    INode* next = nullptr;               // queue link
    std::int32_t* pending = nullptr;     // rows still to sort (index-block pool)
    std::int32_t pending_count = -1;

    INode() = default;
    // A node built from `rows` (chain build when `chain` is set).
    INode(IBSP& store, const std::vector<std::int32_t>& rows, bool chain);

    // build_chain when `chain` is set, build_split otherwise (with `reach`).
    static void build(INode& node, IBSP& store, const std::vector<std::int32_t>& rows, bool chain,
                      const double* reach = nullptr);
    // One node per row linked through `back` (for convex operands); sets csg_abort_flag when nodes run out.
    static void build_chain(INode& node, IBSP& store, const std::vector<std::int32_t>& rows);
    // Breadth-first splitting build; sets csg_abort_flag when nodes run out.
    // With `reach` (min x, y, z, max x, y, z), the tree is only walked by
    // polygons and points within that box: a child that lies wholly on the
    // far side of its parent's plane from the box (beyond every rounding) is
    // left out, and its rows are dropped. The nodes that are built are those
    // of the full build, with the same planes, rows and pieces.
    static void build_split(INode& node, IBSP& store, const std::vector<std::int32_t>& rows,
                            const double* reach = nullptr);
    // The rows (or their pieces) of `rows` that end in front of the tree
    // (current_store); the rows lie within the reach of the tree's build.
    static std::vector<std::int32_t> clip_polygons(INode& tree, const std::vector<std::int32_t>& rows);
    // Turns the tree inside out; flips the listed rows of current_store.
    static void invert(INode& root);
    // Turns the tree inside out for clipping only: planes and sides, not its
    // rows, which keep their orientation for the walks that still use them.
    // Clipping and point classification by the result are those of an
    // inverted clone, without the copies of the rows and nodes.
    static void invert_planes(INode& root);
    // A copy of the tree whose polygons are new copies of its rows in current_store.
    static INode clone(INode& root);
    // +1 in front, -1 behind, 0 on the plane of the last node reached.
    static std::int32_t classify_point(const INode& root, double x, double y, double z);
    // The first node, from `root` down, at which walks from the reach of the
    // tree's build may part: the one-way nodes above it (a run that the
    // reach lies wholly on one side of) send every such walk on unchanged.
    // Clipping and point classification from the reach by the node returned
    // give the results of the whole tree.
    static INode& reached_root(INode& root);
};

struct INodeQueue {
    INode* head = nullptr;
    INode* tail = nullptr;
    std::int32_t count = 0;

    static void push(INodeQueue& queue, INode* node);
    static INode* pop(INodeQueue& queue);
};

// Long chains (trees of convex operands) are walked through a spatial index
// that skips the nodes a polygon or point provably passes; the results are
// those of the node-by-node walk, which clearing this flag restores (tests
// compare the two).
extern bool use_chain_index;

// Split builds sort long pending lists through spines (csg/pending_spine.h);
// the trees are those of the plain sort, which clearing this flag restores
// (tests compare the two).
extern bool use_build_spines;

// Split builds given the box that walks stay within leave out the children
// no walk can reach; clearing this flag builds every node (tests compare the
// results of the two).
extern bool use_build_reach;

// The clipping walk passes a node's list on whole where the box of the
// clipped rows lies wholly on one side of its plane; clearing this flag
// splits every row at every node (tests compare the results of the two).
extern bool use_clip_box;

// Queue of the clipping walk; empty whenever a clip returns.
extern INodeQueue clip_queue;

// Node pool: blocks of node_block_size nodes, accounted at 104 bytes per node
// against memory_limit_mb; empty between boolean operations.
extern std::vector<std::unique_ptr<INode[]>> node_pool_blocks;
extern std::int32_t node_block_size;
extern INode* node_block;
extern std::int32_t node_block_used;

namespace CSG {

// Bytes charged per tree node by the memory accounting.
inline constexpr std::int64_t node_accounting_bytes = 104;

// Opens the first node block from the size hint h (h / 4 nodes), or prints the
// exhaustion line and sets csg_abort_flag when it exceeds the limit.
void reserve_node_pool(std::int32_t hint);
// A fresh node, or null (after the exhaustion line) when the limit is reached.
INode* allocate_node();
// Releases every node block.
void free_node_pool();

}  // namespace CSG
