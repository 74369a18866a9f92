// Building, clipping, inverting, cloning and walking BSP trees, and the node pool.
#include "csg/bsp_tree.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <queue>
#include <unordered_map>
#include <utility>

#include "csg/pending_spine.h"
#include "csg/chain_index.h"
#include "csg/csg_texts.h"
#include "csg/engine_settings.h"
#include "csg/ibsp.h"
#include "csg/placement.h"
#include "csg/work_state.h"

INodeQueue clip_queue;
bool use_chain_index = true;
bool use_build_spines = true;
bool use_build_reach = true;
bool use_clip_box = true;

std::vector<std::unique_ptr<INode[]>> node_pool_blocks;
std::int32_t node_block_size = 0;
INode* node_block = nullptr;
std::int32_t node_block_used = 0;

namespace {
// Drops the cached index of the last clipped chain (trees changed or freed).
void forget_clip_index();
}  // namespace

void INodeQueue::push(INodeQueue& queue, INode* node) {
    if (queue.count > 0) {
        queue.tail->next = node;
        queue.tail = node;
    } else {
        queue.head = node;
        queue.tail = node;
    }
    ++queue.count;
}

INode* INodeQueue::pop(INodeQueue& queue) {
    if (queue.count == 0) return nullptr;
    INode* node = queue.head;
    queue.head = node->next;
    node->next = nullptr;
    --queue.count;
    return node;
}

// ---------------------------------------------------------------- node rows

void NodeRows::reserve_rows(std::int32_t n) {
    if (n <= 1 || n <= capacity_) return;
    const std::int32_t capacity = std::max({n, 2 * capacity_, 4});
    auto grown = std::make_unique<std::int32_t[]>(static_cast<std::size_t>(capacity));
    const std::int32_t* from = data();
    std::copy(from, from + count_, grown.get());
    many_ = std::move(grown);
    capacity_ = capacity;
}

void NodeRows::append(const std::int32_t* first, const std::int32_t* last) {
    const auto n = static_cast<std::int32_t>(last - first);
    if (n == 0) return;
    if (count_ + n == 1) {
        single_ = *first;
        count_ = 1;
        return;
    }
    // The rows move to the heap before count_ passes 1, so data() then finds them there.
    reserve_rows(count_ + n);
    if (count_ == 1 && many_.get() != nullptr && capacity_ > 0) many_[0] = single_;
    std::copy(first, last, many_.get() + count_);
    count_ += n;
}

void NodeRows::resize(std::size_t n) {
    const auto size = static_cast<std::int32_t>(n);
    if (size <= count_) {
        if (size <= 1 && count_ > 1) single_ = size == 1 ? many_[0] : 0;
        count_ = size;
        return;
    }
    if (size == 1) {
        single_ = 0;
        count_ = 1;
        return;
    }
    reserve_rows(size);
    if (count_ == 1) many_[0] = single_;
    std::fill(many_.get() + count_, many_.get() + size, 0);
    count_ = size;
}

// ---------------------------------------------------------------- node pool

namespace {

std::int64_t memory_limit_bytes() { return std::int64_t{kernel_settings.memory_limit_mb} * 1048576; }

void open_node_block() {
    node_pool_blocks.push_back(std::make_unique<INode[]>(static_cast<std::size_t>(node_block_size)));
    node_block = node_pool_blocks.back().get();
}

}  // namespace

namespace CSG {

void reserve_node_pool(std::int32_t hint) {
    const std::int32_t q = hint / 4;
    if (node_block_size < q) node_block_size = q;
    if (std::int64_t{node_block_size} * node_accounting_bytes > memory_limit_bytes()) {
        print_line(CSG_TEXT::memory_exhaustion);
        csg_abort_flag = 1;
        node_block_size = 0;
        return;
    }
    open_node_block();
    node_block_used = 0;
}

INode* allocate_node() {
    if (node_block_used + 1 < node_block_size) return &node_block[node_block_used++];
    if (node_block_size == 0) {
        print_line(CSG_TEXT::memory_exhaustion);
        return nullptr;
    }
    const std::int64_t blocks = static_cast<std::int64_t>(node_pool_blocks.size()) + 1;
    if (blocks * node_block_size * node_accounting_bytes > memory_limit_bytes()) {
        print_line(CSG_TEXT::memory_exhaustion);
        return nullptr;
    }
    open_node_block();
    node_block_used = 1;
    return &node_block[0];
}

void free_node_pool() {
    forget_clip_index();
    release_list_blocks();
    node_pool_blocks.clear();
    node_block_size = 0;
    node_block = nullptr;
    node_block_used = 0;
}

}  // namespace CSG

// ---------------------------------------------------------------- builds

INode::INode(IBSP& store, const std::vector<std::int32_t>& rows, bool chain) {
    if (!rows.empty()) build(*this, store, rows, chain);
}

void INode::build(INode& node, IBSP& store, const std::vector<std::int32_t>& rows, bool chain, const double* reach) {
    if (chain) {
        build_chain(node, store, rows);
    } else {
        build_split(node, store, rows, reach);
    }
}

namespace {

void take_plane(INode& node, const IBSP& store, std::int32_t row) {
    const double* p = store.planes.data() + 5 * static_cast<std::size_t>(row);
    node.plane[0] = p[0];
    node.plane[1] = p[1];
    node.plane[2] = p[2];
    node.plane[3] = p[3];
    node.plane_set = 1;
}

// A pending list from the index-block pool holding the first n entries of `rows`.
std::int32_t* pending_copy(const std::int32_t* rows, std::int32_t n) {
    std::int32_t* out = CSG::acquire_index_block(n);
    for (std::int32_t i = 0; i < n; ++i) out[i] = rows[i];
    return out;
}

}  // namespace

void INode::build_chain(INode& node, IBSP& store, const std::vector<std::int32_t>& rows) {
    if (csg_abort_flag != 0 || rows.empty()) return;
    forget_clip_index();
    INode* current = &node;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::int32_t r = rows[i];
        if (current->plane_set == 0) take_plane(*current, store, r);
        current->polygons.push_back(r);
        if (i + 1 == rows.size()) break;
        INode* child = CSG::allocate_node();
        if (child == nullptr) {
            csg_abort_flag = 1;
            return;
        }
        current->back = child;
        current = child;
    }
}

namespace {

// Pending lists at least this long are sorted through a spine.
constexpr std::int32_t spine_length = 256;
// The side tolerance of polygon splitting, before scaling.
constexpr double base_plane_epsilon = 1e-11;
// Relative margin of the reach test: far above the rounding of the side
// values of polygon splitting and of the point walk, and of the corners of
// pieces, which lie within their source's box up to that rounding.
constexpr double reach_margin = 1e-9;

// Which children of a node polygons and points within the box `reach` can
// get to: +1 only the front one, -1 only the back one, 0 both. The walks
// send a polygon or point in front when a side value exceeds the tolerance:
// n . p - d for polygons, (p - P) . n for points, P being the first corner of
// the node's first row. A box whose every point lies behind the plane by the
// tolerance plus a margin (covering the rounding of both values and the
// distance of P from the plane) never goes in front, and likewise the other way.
int reach_side(const INode& node, const IBSP& store, const double* reach, std::int32_t first_row = -1) {
    if (reach == nullptr || !use_build_reach) return 0;
    const double* n = node.plane;
    double high = 0.0;  // largest n . p over the box
    double low = 0.0;   // smallest n . p over the box
    double magnitude = std::fabs(n[3]);
    for (int k = 0; k < 3; ++k) {
        const double a = n[k] * reach[k];
        const double b = n[k] * reach[3 + k];
        high += std::max(a, b);
        low += std::min(a, b);
        magnitude += std::fabs(n[k]) * std::max(std::fabs(reach[k]), std::fabs(reach[3 + k]));
    }
    double slack = 0.0;
    if (first_row < 0 && !node.polygons.empty()) first_row = node.polygons[0];
    if (first_row >= 0) {
        const auto r = static_cast<std::size_t>(first_row);
        const std::int32_t* idx = store.index_arrays[r];
        if (idx != nullptr && store.vertex_counts[r] > 0) {
            const double* p = store.positions.data() + 3 * static_cast<std::size_t>(idx[0]);
            slack = std::fabs(((p[0] * n[0] + p[1] * n[1]) + p[2] * n[2]) - n[3]);
            for (int k = 0; k < 3; ++k) magnitude += std::fabs(n[k] * p[k]);
        }
    }
    const double band = base_plane_epsilon * CSG::tolerance_scale + slack + reach_margin * (1.0 + magnitude);
    // NaN values fail both tests and keep both children.
    if (high - n[3] < -band) return -1;
    if (low - n[3] > band) return 1;
    return 0;
}

}  // namespace

void INode::build_split(INode& node, IBSP& store, const std::vector<std::int32_t>& rows, const double* reach) {
    if (csg_abort_flag != 0 || rows.empty()) return;
    forget_clip_index();
    node.pending = pending_copy(rows.data(), static_cast<std::int32_t>(rows.size()));
    node.pending_count = static_cast<std::int32_t>(rows.size());

    IntegerList front;
    IntegerList back;
    IntegerList coplanar;
    INodeQueue queue;
    INodeQueue::push(queue, &node);
    bool stopped = false;
    INode* n = nullptr;
    // Long pending lists are held by spines (see csg/pending_spine.h), each
    // passed on to the child that takes the larger side.
    std::unordered_map<INode*, std::unique_ptr<CSG::PendingSpine>> spines;
    std::vector<std::int32_t> front_rows;
    std::vector<std::int32_t> back_rows;
    while (queue.count > 0) {
        n = INodeQueue::pop(queue);
        auto held = spines.find(n);
        if (held == spines.end() && use_build_spines && n->pending_count >= spine_length) {
            auto fresh_spine = std::make_unique<CSG::PendingSpine>();
            fresh_spine->start(store, n->pending, n->pending_count);
            if (use_build_reach) fresh_spine->defer_outside(reach);
            held = spines.emplace(n, std::move(fresh_spine)).first;
        }
        if (held != spines.end()) {
            std::unique_ptr<CSG::PendingSpine> spine = std::move(held->second);
            spines.erase(held);
            const std::int32_t own = n->pending != nullptr ? n->pending_count : 0;
            const std::int32_t head = spine->first_position(store);
            if (head < 0) {
                // Every row left the list once its deferred cuts were applied.
                if (own > 0) CSG::release_index_block(n->pending, own);
                n->pending = nullptr;
                n->pending_count = 0;
                continue;
            }
            bool fresh = false;
            if (n->plane_set == 0) {
                take_plane(*n, store, spine->row_at(head));
                fresh = true;
            }
            IntegerList::size_for(coplanar, 2 * spine->alive());
            if (fresh) {
                // The row that gave the node its plane belongs to it (as below).
                coplanar.items[static_cast<std::size_t>(coplanar.count++)] = spine->row_at(head);
                spine->remove(head);
            }
            // The node's first row is known before the sort (its own, or the
            // one that gave it its plane), and with it the children that
            // walks can reach: the rows of the other side are not written out.
            const bool first_known = !n->polygons.empty() || coplanar.count > 0;
            const std::int32_t first_row = n->polygons.empty() && coplanar.count > 0 ? coplanar.items[0] : -1;
            const int reachable = first_known ? reach_side(*n, store, reach, first_row) : 0;
            const CSG::PendingSpine::Kept kept =
                spine->sort(store, n->plane, base_plane_epsilon * CSG::tolerance_scale, coplanar, front_rows, back_rows,
                            spine_length, reachable != -1, reachable != 1);
            if (coplanar.count > 0) {
                n->polygons.append(coplanar.items.data(), coplanar.items.data() + coplanar.count);
            }
            // With the first row known, the node's reach is the one found above.
            const int reached = first_known ? reachable : reach_side(*n, store, reach);
            n->one_way = reached != 0 ? 1 : 0;
            // Children as below: front first, then back.
            for (const bool front_side : {true, false}) {
                const bool keeps =
                    kept == (front_side ? CSG::PendingSpine::Kept::Front : CSG::PendingSpine::Kept::Back);
                const std::vector<std::int32_t>& list = front_side ? front_rows : back_rows;
                if (!keeps && list.empty()) continue;
                if (reached == (front_side ? -1 : 1)) continue;
                INode*& child = front_side ? n->front : n->back;
                if (child == nullptr) child = CSG::allocate_node();
                if (child == nullptr) {
                    stopped = true;
                    break;
                }
                if (keeps) {
                    child->pending = nullptr;
                    child->pending_count = spine->alive();
                    spines.emplace(child, std::move(spine));
                } else {
                    child->pending = pending_copy(list.data(), static_cast<std::int32_t>(list.size()));
                    child->pending_count = static_cast<std::int32_t>(list.size());
                }
                INodeQueue::push(queue, child);
            }
            if (stopped) break;
            if (own > 0) CSG::release_index_block(n->pending, own);
            n->pending = nullptr;
            n->pending_count = 0;
            continue;
        }
        bool fresh = false;
        if (n->plane_set == 0) {
            take_plane(*n, store, n->pending[0]);
            fresh = true;
        }
        const std::int32_t m = n->pending_count;
        IntegerList::size_for(front, 2 * m);
        IntegerList::size_for(back, 2 * m);
        IntegerList::size_for(coplanar, 2 * m);
        // With the node's first row known, so are the children walks can
        // reach: a spanning row's piece for the other side is not made.
        const bool first_known = !n->polygons.empty() || fresh;
        const int reachable = first_known ? reach_side(*n, store, reach, fresh ? n->pending[0] : -1) : 0;
        // The node's first row after the sort is the one used here (unless a
        // node without a plane held rows already).
        const bool first_stays = !fresh || n->polygons.empty();
        for (std::int32_t i = 0; i < m; ++i) {
            const std::int32_t row = n->pending[i];
            if (i == 0 && fresh) {
                // The row that gave the node its plane belongs to it even when its
                // own corners stray beyond the tolerance from that plane (large
                // coordinates); otherwise it would plant the same plane again below.
                coplanar.items[static_cast<std::size_t>(coplanar.count++)] = row;
                continue;
            }
            IBSP::split_polygon(row, coplanar, coplanar, front, back, store, n->plane[0], n->plane[1], n->plane[2],
                                n->plane[3], reachable != -1, reachable != 1);
        }
        if (coplanar.count > 0) {
            n->polygons.append(coplanar.items.data(), coplanar.items.data() + coplanar.count);
        }
        const int reached = first_known && first_stays ? reachable : reach_side(*n, store, reach);
        n->one_way = reached != 0 ? 1 : 0;
        if (reached == -1) front.count = 0;
        if (reached == 1) back.count = 0;
        if (front.count > 0) {
            if (n->front == nullptr) n->front = CSG::allocate_node();
            if (n->front == nullptr) {
                stopped = true;
                break;
            }
            n->front->pending = pending_copy(front.items.data(), front.count);
            n->front->pending_count = front.count;
            INodeQueue::push(queue, n->front);
        }
        if (back.count > 0) {
            if (n->back == nullptr) n->back = CSG::allocate_node();
            if (n->back == nullptr) {
                stopped = true;
                break;
            }
            n->back->pending = pending_copy(back.items.data(), back.count);
            n->back->pending_count = back.count;
            INodeQueue::push(queue, n->back);
        }
        CSG::release_index_block(n->pending, m);
        n->pending = nullptr;
        n->pending_count = 0;
    }
    if (stopped) {
        // Nodes left unprocessed drop their pending lists: the blocks go below.
        n->pending = nullptr;
        n->pending_count = 0;
        while (INode* q = INodeQueue::pop(queue)) {
            q->pending = nullptr;
            q->pending_count = 0;
        }
    }
    CSG::free_index_blocks();
    if (stopped) csg_abort_flag = 1;
}

// ---------------------------------------------------------------- walks

namespace {

// Chains shorter than this are walked node by node.
constexpr std::size_t indexed_chain_length = 32;
// Refinement levels of the clipping index below the box of the clipped rows.
constexpr int clip_index_depth = 5;

// The side of the K corners at `at` (x, y, z each) of the plane (nx, ny, nz,
// d): +1 when n . p - d exceeds epsilon at every corner, -1 when it lies
// below -epsilon at every corner, else 0 (also for NaN values).
template <int K>
int corner_side(const double* at, const double* plane, double epsilon) {
    bool front = true;
    bool back = true;
    for (int k = 0; k < K; ++k) {
        const double* p = at + 3 * k;
        const double t = ((p[0] * plane[0] + p[1] * plane[1]) + p[2] * plane[2]) - plane[3];
        front &= t > epsilon;
        back &= t < -epsilon;
    }
    return front ? 1 : (back ? -1 : 0);
}

// Clipping by a chain through its spatial index. The full walk hands every
// row from node to node; a row whose vertices all provably lie on the
// chain's side of a node's plane just passes that node. Here each row visits
// only the nodes that may affect it, and the visits are made in the full
// walk's order (node by node, rows in list order), so splits create the same
// vertices and rows, and the output comes in the same order.
//
// The nodes a row visits are the union of its vertices' cell lists (sorted),
// always ending with the last node; it is walked lazily by one cursor per
// list. A row runs on at once over the nodes it passes whole, and waits at
// the next node where it is split or output: each row waits at exactly one
// node at a time, so the waiting rows form one linked list per node, sorted
// by row slot when the node is reached.
std::vector<std::int32_t> clip_chain(const CSG::ChainIndex& chain, IBSP& store, const std::vector<std::int32_t>& rows) {
    const auto last = static_cast<std::int32_t>(chain.size()) - 1;
    struct Cursor {
        const std::int32_t* at;
        const std::int32_t* end;
    };
    struct Slot {
        std::int32_t row;
        std::uint32_t first;  // its cursors in `cursors`
        std::uint32_t count;
        std::uint32_t capacity;  // room at `first` for reuse
        bool everything;         // a vertex outside the index: every node
        std::int32_t corners;    // corners copied to `at` (a row of at most four), else 0
        double at[12];           // their positions, read at every node the row visits
    };
    std::vector<Cursor> cursors;
    cursors.reserve(3 * rows.size() + 16);
    std::vector<Slot> slots(rows.size());
    // The cursors of the row's vertex lists, each at its first node after `after`.
    const auto start = [&](Slot& slot, std::int32_t row, std::int32_t after) {
        slot.row = row;
        slot.everything = false;
        const auto r = static_cast<std::size_t>(row);
        const std::int32_t* idx = store.index_arrays[r];
        const std::int32_t n = idx != nullptr ? store.vertex_counts[r] : 0;
        slot.corners = n > 0 && n <= 4 ? n : 0;
        for (std::int32_t k = 0; k < slot.corners; ++k) {
            const double* p = store.positions.data() + 3 * static_cast<std::size_t>(idx[k]);
            std::copy(p, p + 3, slot.at + 3 * k);
        }
        if (n <= 0) {
            slot.everything = true;
            slot.count = 0;
            return;
        }
        if (static_cast<std::uint32_t>(n) > slot.capacity) {
            slot.first = static_cast<std::uint32_t>(cursors.size());
            slot.capacity = static_cast<std::uint32_t>(n);
            cursors.resize(cursors.size() + static_cast<std::size_t>(n));
        }
        Cursor* own = cursors.data() + slot.first;
        std::uint32_t count = 0;
        for (std::int32_t k = 0; k < n; ++k) {
            const double* p = store.positions.data() + 3 * static_cast<std::size_t>(idx[k]);
            const auto list = chain.affecting_list(p[0], p[1], p[2]);
            if (!list) {
                slot.everything = true;
                slot.count = 0;
                return;
            }
            const std::int32_t* end = list->data() + list->size();
            bool seen = false;
            for (std::uint32_t c = 0; c < count && !seen; ++c) seen = own[c].end == end;
            if (seen) continue;
            own[count++] = {std::upper_bound(list->data(), end, after), end};
        }
        slot.count = count;
    };
    // The next node after `after` that the slot's row visits, or -1.
    const auto next_node = [&](Slot& slot, std::int32_t after) {
        if (after >= last) return std::int32_t{-1};
        if (slot.everything) return after + 1;
        std::int32_t next = last;
        Cursor* own = cursors.data() + slot.first;
        for (std::uint32_t c = 0; c < slot.count; ++c) {
            Cursor& cursor = own[c];
            while (cursor.at != cursor.end && *cursor.at <= after) ++cursor.at;
            if (cursor.at != cursor.end) next = std::min(next, *cursor.at);
        }
        return next;
    };
    // The planes and children of the chain's nodes side by side, read at
    // every visit. The walk leaves no list pending at any node (as the full
    // walk leaves them), which is set in the same pass.
    constexpr std::uint8_t has_front = 1;
    constexpr std::uint8_t has_back = 2;
    std::vector<double> planes;
    std::vector<std::uint8_t> children;
    planes.reserve(4 * chain.size());
    children.reserve(chain.size());
    for (std::int32_t i = 0; i <= last; ++i) {
        INode* node = chain.node(i);
        planes.insert(planes.end(), node->plane, node->plane + 4);
        children.push_back(static_cast<std::uint8_t>((node->front != nullptr ? has_front : 0) |
                                                     (node->back != nullptr ? has_back : 0)));
        node->pending_count = -1;
    }
    const double epsilon = base_plane_epsilon * CSG::tolerance_scale;
    // The side of the slot's row at node i: +1 wholly in front, -1 wholly
    // behind (as IBSP::split_polygon sends a row, by the same side values and
    // tolerance), 0 when it is to be split there.
    const auto side_at = [&](const Slot& slot, std::int32_t i) {
        const double* plane = planes.data() + 4 * static_cast<std::size_t>(i);
        const double nx = plane[0], ny = plane[1], nz = plane[2], d = plane[3];
        const auto r = static_cast<std::size_t>(slot.row);
        const std::int32_t* idx = store.index_arrays[r];
        const std::int32_t n = idx != nullptr ? store.vertex_counts[r] : 0;
        bool front = n > 0;
        bool back = n > 0;
        for (std::int32_t k = 0; k < n && (front || back); ++k) {
            const double* p =
                k < slot.corners ? slot.at + 3 * k : store.positions.data() + 3 * static_cast<std::size_t>(idx[k]);
            const double t = ((p[0] * nx + p[1] * ny) + p[2] * nz) - d;
            front = front && t > epsilon;
            back = back && t < -epsilon;
        }
        return front ? 1 : (back ? -1 : 0);
    };
    // Walks the slot's row on from `after` over the nodes that pass it on
    // whole; returns the node where it is split or ends in the output, or -1
    // when it is dropped or its walk ends. Passing a node creates nothing and
    // outputs nothing, so this need not wait for the visits of other rows:
    // only the returned visit keeps its place in the full walk's order.
    const auto run_by = [&](Slot& slot, std::int32_t after, const auto& side_of) {
        for (std::int32_t i = next_node(slot, after); i >= 0; i = next_node(slot, i)) {
            const int side = side_of(i);
            const std::uint8_t kids = children[static_cast<std::size_t>(i)];
            if (side > 0 && (kids & has_front) == 0) return i;
            if (side < 0 && (kids & has_back) == 0) return std::int32_t{-1};
            if (side == 0) return i;
        }
        return std::int32_t{-1};
    };
    const auto run = [&](Slot& slot, std::int32_t after) {
        // Triangles and quadrilaterals test their copied corners (all of them) without branching.
        if (slot.corners == 3) {
            return run_by(slot, after, [&](std::int32_t i) {
                return corner_side<3>(slot.at, planes.data() + 4 * static_cast<std::size_t>(i), epsilon);
            });
        }
        if (slot.corners == 4) {
            return run_by(slot, after, [&](std::int32_t i) {
                return corner_side<4>(slot.at, planes.data() + 4 * static_cast<std::size_t>(i), epsilon);
            });
        }
        return run_by(slot, after, [&](std::int32_t i) { return side_at(slot, i); });
    };
    std::vector<std::int32_t> waiting(chain.size(), -1);  // first slot waiting at each node
    std::vector<std::int32_t> link(rows.size(), -1);      // next slot waiting at the same node
    const auto wait_at = [&](std::int32_t node, std::int32_t s) {
        if (node < 0) return;
        link[static_cast<std::size_t>(s)] = waiting[static_cast<std::size_t>(node)];
        waiting[static_cast<std::size_t>(node)] = s;
    };
    for (std::size_t s = 0; s < rows.size(); ++s) {
        slots[s].capacity = 0;
        start(slots[s], rows[s], -1);
        wait_at(run(slots[s], -1), static_cast<std::int32_t>(s));
    }
    std::vector<std::int32_t> output;
    std::vector<std::int32_t> batch;
    IntegerList::size_for(clip_front_list, 2);
    IntegerList::size_for(clip_back_list, 2);
    for (std::int32_t i = 0; i <= last; ++i) {
        std::int32_t s = waiting[static_cast<std::size_t>(i)];
        if (s < 0) continue;
        batch.clear();
        for (; s >= 0; s = link[static_cast<std::size_t>(s)]) batch.push_back(s);
        std::sort(batch.begin(), batch.end());
        const double* plane = planes.data() + 4 * static_cast<std::size_t>(i);
        const std::uint8_t kids = children[static_cast<std::size_t>(i)];
        for (const std::int32_t b : batch) {
            Slot& slot = slots[static_cast<std::size_t>(b)];
            // A row wholly on one side passes to that side whole; the others are split here.
            const int side = side_at(slot, i);
            std::int32_t front_row = -1;
            std::int32_t back_row = -1;
            if (side > 0) {
                front_row = slot.row;
            } else if (side < 0) {
                back_row = slot.row;
            } else {
                clip_front_list.count = 0;
                clip_back_list.count = 0;
                IBSP::split_polygon(slot.row, clip_front_list, clip_back_list, clip_front_list, clip_back_list, store,
                                    plane[0], plane[1], plane[2], plane[3]);
                if (clip_front_list.count > 0) front_row = clip_front_list.items[0];
                if (clip_back_list.count > 0) back_row = clip_back_list.items[0];
            }
            std::int32_t going_on = -1;
            if (front_row >= 0) {
                if ((kids & has_front) != 0) {
                    going_on = front_row;
                } else {
                    output.push_back(front_row);
                }
            }
            if (back_row >= 0 && (kids & has_back) != 0) going_on = back_row;
            if (going_on < 0) continue;
            if (going_on != slot.row) start(slot, going_on, i);
            wait_at(run(slot, i), b);
        }
    }
    return output;
}

// The index of the last chain clipped: the sequences clip twice by one tree
// (its second list made of pieces of the first), so the index is kept until
// a tree changes or the node pool is freed.
std::unique_ptr<CSG::ChainIndex> clip_index;

void forget_clip_index() {
    if (clip_index) clip_index->recycle_blocks();
    clip_index.reset();
}

}  // namespace

std::vector<std::int32_t> INode::clip_polygons(INode& tree, const std::vector<std::int32_t>& rows) {
    IBSP& store = *current_store;
    // Clipped rows lie within the reach of the tree's build: its leading
    // one-way nodes pass them all on.
    INode& root = reached_root(tree);
    if (use_chain_index && !rows.empty() && root.plane_set != 0 && (root.front == nullptr || root.back == nullptr)) {
        if (clip_index && (clip_index->root() != &root || clip_index->store() != &store)) forget_clip_index();
        std::unique_ptr<CSG::ChainIndex> fresh;
        if (!clip_index) fresh = std::make_unique<CSG::ChainIndex>(root, store, CSG::ChainIndex::Mode::Clip);
        const CSG::ChainIndex& chain = clip_index ? *clip_index : *fresh;
        if (chain.valid() && chain.size() >= indexed_chain_length) {
            // Pieces of a row lie within the row's box: the cells are refined there.
            std::vector<double> boxes;
            boxes.reserve(6 * rows.size());
            for (const std::int32_t row : rows) {
                const auto r = static_cast<std::size_t>(row);
                const std::int32_t* idx = store.index_arrays[r];
                const std::int32_t n = idx != nullptr ? store.vertex_counts[r] : 0;
                double box[6] = {INFINITY, INFINITY, INFINITY, -INFINITY, -INFINITY, -INFINITY};
                for (std::int32_t k = 0; k < n; ++k) {
                    const double* p = store.positions.data() + 3 * static_cast<std::size_t>(idx[k]);
                    for (int a = 0; a < 3; ++a) {
                        box[a] = std::min(box[a], p[a]);
                        box[3 + a] = std::max(box[3 + a], p[a]);
                    }
                }
                boxes.insert(boxes.end(), box, box + 6);
            }
            if (clip_index) {
                bool covered = true;
                for (std::size_t b = 0; b < boxes.size() && covered; b += 6) covered = clip_index->covers(&boxes[b]);
                if (!covered) {
                    clip_index->recycle_blocks();
                    fresh = std::make_unique<CSG::ChainIndex>(root, store, CSG::ChainIndex::Mode::Clip);
                    clip_index = std::move(fresh);
                    clip_index->build(std::move(boxes), clip_index_depth);
                }
            } else {
                clip_index = std::move(fresh);
                clip_index->build(std::move(boxes), clip_index_depth);
            }
            return clip_chain(*clip_index, store, rows);
        }
    }
    clip_output_list.count = 0;
    INodeQueue::push(clip_queue, &root);
    root.pending = pending_copy(rows.data(), static_cast<std::int32_t>(rows.size()));
    root.pending_count = static_cast<std::int32_t>(rows.size());
    // Every list of the walk holds rows or pieces of rows of `rows`, which
    // lie within their box: a node whose plane has the whole box on one side
    // sends its list on whole, as splitting each row would (a long run of
    // nodes that the clipped rows all pass costs a test per node, not one per
    // row and node).
    double box[6];
    CSG::rows_box(store, rows.data(), static_cast<std::int32_t>(rows.size()), box);
    const double epsilon = base_plane_epsilon * CSG::tolerance_scale;
    while (INode* n = INodeQueue::pop(clip_queue)) {
        const std::int32_t m = n->pending_count;
        const int whole = n->plane_set != 0 && use_clip_box ? CSG::box_side(box, box + 3, n->plane, epsilon) : 0;
        if (whole != 0) {
            INode* child = whole > 0 ? n->front : n->back;
            if (child != nullptr) {
                child->pending = n->pending;
                child->pending_count = m;
                INodeQueue::push(clip_queue, child);
            } else {
                if (whole > 0) {
                    for (std::int32_t i = 0; i < m; ++i) IntegerList::push(clip_output_list, n->pending[i]);
                }
                CSG::release_index_block(n->pending, m);
            }
            n->pending = nullptr;
            n->pending_count = -1;
            continue;
        }
        if (n->plane_set != 0) {
            IntegerList::size_for(clip_front_list, 2 * m);
            IntegerList::size_for(clip_back_list, 2 * m);
            for (std::int32_t i = 0; i < m; ++i) {
                IBSP::split_polygon(n->pending[i], clip_front_list, clip_back_list, clip_front_list, clip_back_list,
                                    store, n->plane[0], n->plane[1], n->plane[2], n->plane[3]);
            }
            // A child that receives nothing has nothing to give its subtree.
            if (n->front != nullptr) {
                if (clip_front_list.count > 0) {
                    n->front->pending = pending_copy(clip_front_list.items.data(), clip_front_list.count);
                    n->front->pending_count = clip_front_list.count;
                    INodeQueue::push(clip_queue, n->front);
                }
            } else {
                IntegerList::append_list(clip_output_list, clip_front_list);
            }
            if (n->back != nullptr && clip_back_list.count > 0) {
                n->back->pending = pending_copy(clip_back_list.items.data(), clip_back_list.count);
                n->back->pending_count = clip_back_list.count;
                INodeQueue::push(clip_queue, n->back);
            }
        } else {
            for (std::int32_t i = 0; i < m; ++i) IntegerList::push(clip_output_list, n->pending[i]);
        }
        CSG::release_index_block(n->pending, m);
        n->pending = nullptr;
        n->pending_count = -1;
    }
    CSG::free_index_blocks();
    return std::vector<std::int32_t>(clip_output_list.items.begin(),
                                     clip_output_list.items.begin() + clip_output_list.count);
}

void INode::invert(INode& root) {
    forget_clip_index();
    IBSP& store = *current_store;
    INodeQueue queue;
    INodeQueue::push(queue, &root);
    while (INode* n = INodeQueue::pop(queue)) {
        for (const std::int32_t row : n->polygons) IBSP::flip_polygon(store, row);
        for (double& v : n->plane) v = -v;
        INode* t = n->front;
        n->front = n->back;
        n->back = t;
        if (n->front != nullptr) INodeQueue::push(queue, n->front);
        if (n->back != nullptr) INodeQueue::push(queue, n->back);
    }
}

void INode::invert_planes(INode& root) {
    forget_clip_index();
    INodeQueue queue;
    INodeQueue::push(queue, &root);
    while (INode* n = INodeQueue::pop(queue)) {
        for (double& v : n->plane) v = -v;
        std::swap(n->front, n->back);
        if (n->front != nullptr) INodeQueue::push(queue, n->front);
        if (n->back != nullptr) INodeQueue::push(queue, n->back);
    }
}

INode INode::clone(INode& root) {
    forget_clip_index();
    INode out;
    if (csg_abort_flag != 0) return out;
    IBSP& store = *current_store;
    // The source tree is walked through its own `next` links, which are free
    // outside a walk; the copy is walked in lock step through its links.
    INodeQueue source;
    INodeQueue copy;
    INodeQueue::push(source, &root);
    INodeQueue::push(copy, &out);
    bool stopped = false;
    while (source.count > 0) {
        INode* s = INodeQueue::pop(source);
        INode* t = INodeQueue::pop(copy);
        if (stopped) continue;
        t->plane_set = s->plane_set;
        for (int i = 0; i < 4; ++i) t->plane[i] = s->plane[i];
        const std::int32_t n = store.polygon_count;
        const auto k = static_cast<std::int32_t>(s->polygons.size());
        t->polygons.resize(static_cast<std::size_t>(k));
        for (std::int32_t i = 0; i < k; ++i) t->polygons[static_cast<std::size_t>(i)] = n + i;
        IBSP::append_polygon_copies(store, std::vector<std::int32_t>(s->polygons.begin(), s->polygons.end()));
        for (INode* INode::*side : {&INode::front, &INode::back}) {
            if (s->*side == nullptr) continue;
            INode* child = CSG::allocate_node();
            if (child == nullptr) {
                csg_abort_flag = 1;
                stopped = true;
                break;
            }
            INodeQueue::push(source, s->*side);
            t->*side = child;
            INodeQueue::push(copy, child);
        }
    }
    return out;
}

INode& INode::reached_root(INode& root) {
    INode* n = &root;
    // A one-way node has at most the child on the side its reach lies on.
    while (n->one_way != 0 && (n->front == nullptr) != (n->back == nullptr))
        n = n->front != nullptr ? n->front : n->back;
    return *n;
}

std::int32_t INode::classify_point(const INode& root, double x, double y, double z) {
    const IBSP& store = *current_store;
    const INode* n = &root;
    // A tree without any plane contains nothing.
    if (n->plane_set == 0) return 1;
    std::int32_t cls = 0;
    while (n != nullptr) {
        const double nx = n->plane[0];
        const double ny = n->plane[1];
        const double nz = n->plane[2];
        double px;
        double py;
        double pz;
        if (!n->polygons.empty() && store.index_arrays[static_cast<std::size_t>(n->polygons[0])] != nullptr &&
            store.vertex_counts[static_cast<std::size_t>(n->polygons[0])] > 0) {
            const std::int32_t v = store.index_arrays[static_cast<std::size_t>(n->polygons[0])][0];
            const double* p = store.positions.data() + 3 * static_cast<std::size_t>(v);
            px = p[0];
            py = p[1];
            pz = p[2];
        } else {
            // No polygon to take a point from: the plane's own point n·d.
            px = nx * n->plane[3];
            py = ny * n->plane[3];
            pz = nz * n->plane[3];
        }
        const double s = ((x - px) * nx + (y - py) * ny) + (z - pz) * nz;
        const double epsilon = 1e-11 * CSG::tolerance_scale;
        if (s > epsilon) {
            cls = 1;
            n = n->front;
        } else {
            cls = s < -epsilon ? -1 : 0;
            n = n->back;
        }
    }
    return cls;
}
