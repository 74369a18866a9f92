// A box hierarchy over the pending rows of a run of back children.
#include "csg/pending_spine.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <span>

#include "csg/cut_points.h"
#include "csg/ibsp.h"
#include "csg/row_boxes.h"

namespace CSG {

bool defer_far_cuts = true;
std::int64_t deferred_cuts = 0;
std::int64_t lookups_at_first_deferral = -1;

namespace {

constexpr std::int32_t leaf_size = 8;
// Spines of fewer rows cut in place: deferring saves little there, and an
// operation that defers and then looks up a shared cut point runs twice.
constexpr std::size_t deferring_rows = 4096;
// Hierarchy nodes outside the reach with at most this many rows take a
// sort's plane whole, without a visit to their rows. Larger ones are
// visited: their notes would pile up on rows that many planes meet, each
// applied to every row below when it is next needed.
constexpr std::int32_t deferring_node_rows = 16;
// Relative margin of the boxes and of the side test. The corners' own side
// values are rounded to far less (a few units in the last place of the
// coordinates), and pieces of a row lie within its box up to that rounding:
// a row left out by the test is behind the plane by more than any rounding.
constexpr double relative_margin = 1e-9;

// Turns a box given as lo x, y, z, hi x, y, z into centre x, y, z, half x, y, z.
void to_centre_form(double* box) {
    for (int a = 0; a < 3; ++a) {
        const double lo = box[a];
        const double hi = box[3 + a];
        box[a] = 0.5 * lo + 0.5 * hi;
        box[3 + a] = 0.5 * hi - 0.5 * lo;
    }
}

// Grows finite bounds (lo x, y, z, hi x, y, z) by the relative margin.
void grow_by_margin(double* box) {
    for (int a = 0; a < 3; ++a) {
        const double grow = relative_margin * (1.0 + std::max(std::fabs(box[a]), std::fabs(box[3 + a])));
        box[a] -= grow;
        box[3 + a] += grow;
    }
}

// The bounds of a row's corners (lo x, y, z, hi x, y, z), grown by the
// relative margin; unbounded when the row has no corner or one that is not
// finite: nothing is known of such a row, a candidate for every plane.
void row_bounds(const IBSP& store, std::int32_t row, double* box) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    // A row that carries its bounds has corners, all finite.
    bool finite = true;
    std::int32_t n = 1;
    if (!CSG::carried_bounds(store.row_boxes, row, box)) {
        const auto r = static_cast<std::size_t>(row);
        const std::int32_t* idx = store.index_arrays[r];
        n = idx != nullptr ? store.vertex_counts[r] : 0;
        box[0] = box[1] = box[2] = inf;
        box[3] = box[4] = box[5] = -inf;
        for (std::int32_t k = 0; k < n; ++k) {
            const double* p = store.positions.data() + 3 * static_cast<std::size_t>(idx[k]);
            for (int a = 0; a < 3; ++a) {
                finite = finite && std::isfinite(p[a]);
                box[a] = std::min(box[a], p[a]);
                box[3 + a] = std::max(box[3 + a], p[a]);
            }
        }
    }
    if (!finite || n <= 0) {
        box[0] = box[1] = box[2] = -inf;
        box[3] = box[4] = box[5] = inf;
        return;
    }
    grow_by_margin(box);
}

// The 10 bits of each cell number spread to every third bit (the bits of
// one axis in a Morton code), one entry per cell.
constexpr std::array<std::uint32_t, 1024> morton_spread = [] {
    std::array<std::uint32_t, 1024> table{};
    for (std::uint32_t v = 0; v < 1024; ++v) {
        std::uint32_t s = v;
        s = (s | (s << 16)) & 0x030000FFU;
        s = (s | (s << 8)) & 0x0300F00FU;
        s = (s | (s << 4)) & 0x030C30C3U;
        s = (s | (s << 2)) & 0x09249249U;
        table[v] = s;
    }
    return table;
}();

}  // namespace

int box_side(const double* centre, const double* half, const double* plane, double epsilon) {
    const double at_centre = (plane[0] * centre[0] + plane[1] * centre[1]) + plane[2] * centre[2];
    const double spread =
        (std::fabs(plane[0]) * half[0] + std::fabs(plane[1]) * half[1]) + std::fabs(plane[2]) * half[2];
    const double magnitude = ((std::fabs(plane[3]) + spread) + std::fabs(plane[0] * centre[0])) +
                             (std::fabs(plane[1] * centre[1]) + std::fabs(plane[2] * centre[2]));
    const double margin = relative_margin * (1.0 + magnitude);
    if (((at_centre + spread) - plane[3]) + margin < -epsilon) return -1;
    if ((plane[3] - (at_centre - spread)) + margin < -epsilon) return 1;
    return 0;
}

void rows_box(const IBSP& store, const std::int32_t* rows, std::int32_t count, double* box) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    box[0] = box[1] = box[2] = inf;
    box[3] = box[4] = box[5] = -inf;
    for (std::int32_t i = 0; i < count; ++i) {
        double row[6];
        row_bounds(store, rows[i], row);
        for (int a = 0; a < 3; ++a) {
            box[a] = std::min(box[a], row[a]);
            box[3 + a] = std::max(box[3 + a], row[3 + a]);
        }
    }
    // Unbounded or empty: the centre is NaN, and the box meets every plane.
    to_centre_form(box);
}

void PendingSpine::start(const IBSP& store, const std::int32_t* rows, std::int32_t count) {
    const auto m = static_cast<std::size_t>(std::max(count, 0));
    rows_.assign(rows, rows + m);
    dead_.assign(m, 0);
    boxes_.size_for(6 * m);
    alive_ = static_cast<std::int32_t>(m);
    head_ = 0;
    noted_.clear();
    links_.clear();
    first_link_.assign(m, -1);
    last_link_.assign(m, -1);
    far_.assign(m, 0);
    applied_.assign(m, 0);
    node_far_.clear();
    node_notes_.clear();
    node_noted_ = false;
    deferring_ = false;
    constexpr double inf = std::numeric_limits<double>::infinity();
    // Positions in the order of the Morton codes of their box centres
    // (10 bits per axis, in cubic cells over the centres' bounds; rows without a finite box
    // come first). Any order gives the same sorts; a compact one keeps the
    // boxes of the hierarchy small. Sorted by radix, so the hierarchy costs
    // linear time per start. The centres' bounds are taken as the boxes are made.
    double lo[3] = {inf, inf, inf};
    double hi[3] = {-inf, -inf, -inf};
    for (std::size_t i = 0; i < m; ++i) {
        double* box = boxes_.data() + 6 * i;
        // Most rows carry their bounds (see row_bounds).
        if (CSG::carried_bounds(store.row_boxes, rows_[i], box)) {
            grow_by_margin(box);
        } else {
            row_bounds(store, rows_[i], box);
        }
        for (int a = 0; a < 3; ++a) {
            const double c = 0.5 * (box[a] + box[3 + a]);
            if (!std::isfinite(c)) continue;
            lo[a] = std::min(lo[a], c);
            hi[a] = std::max(hi[a], c);
        }
    }
    order_.size_for(m);
    leaf_.size_for(m);
    nodes_.clear();
    if (m == 0) return;
    // One cell size for all axes, that of the widest: the upper levels of
    // the hierarchy then halve the long axis of an elongated list (a chain of
    // operands) first, and a plane running along it meets far fewer boxes
    // than it meets slabs that each span the whole length.
    double widest = 0.0;
    for (int a = 0; a < 3; ++a) {
        const double extent = hi[a] - lo[a];
        if (std::isfinite(extent)) widest = std::max(widest, extent);
        if (!std::isfinite(lo[a])) lo[a] = 0.0;
    }
    const double scale = widest > 0.0 ? 1023.0 / widest : 0.0;
    const auto& spread = morton_spread;
    // Each key holds a position's code above the position itself, so the
    // passes read the codes in order instead of through the positions.
    keys_.size_for(m);
    std::array<std::array<std::int32_t, 1025>, 3> counts{};
    for (std::size_t i = 0; i < m; ++i) {
        const double* box = boxes_.data() + 6 * i;
        std::uint32_t code = 0;
        for (int a = 0; a < 3; ++a) {
            const double c = 0.5 * (box[a] + box[3 + a]);
            const double q = std::isfinite(c) ? (c - lo[a]) * scale : 0.0;
            const auto cell = static_cast<std::uint32_t>(q > 0.0 ? std::min(q, 1023.0) : 0.0);
            code |= spread[cell] << a;
        }
        keys_[i] = (std::uint64_t{code} << 32) | i;
        for (std::size_t digit = 0; digit < 3; ++digit) ++counts[digit][((code >> (10 * digit)) & 1023U) + 1];
    }
    // Least significant digit first, 10 bits a pass; stable, so equal codes keep list order.
    scratch_.size_for(m);
    for (std::size_t digit = 0; digit < 3; ++digit) {
        std::array<std::int32_t, 1025>& starts = counts[digit];
        for (std::size_t d = 0; d < 1024; ++d) starts[d + 1] += starts[d];
        const unsigned shift = 32U + 10U * static_cast<unsigned>(digit);
        for (std::size_t i = 0; i < m; ++i) {
            const std::uint64_t key = keys_[i];
            scratch_[static_cast<std::size_t>(starts[(key >> shift) & 1023U]++)] = key;
        }
        keys_.swap(scratch_);
    }
    for (std::size_t i = 0; i < m; ++i) order_[i] = static_cast<std::int32_t>(keys_[i] & 0xFFFFFFFFU);

    // Ranges halved top-down (parents before their children), boxes merged bottom-up.
    struct Pending {
        std::int32_t node;
        std::int32_t first;
        std::int32_t count;
    };
    std::vector<Pending> stack;
    nodes_.push_back(Node{});
    stack.push_back({0, 0, static_cast<std::int32_t>(m)});
    while (!stack.empty()) {
        const Pending p = stack.back();
        stack.pop_back();
        Node& node = nodes_[static_cast<std::size_t>(p.node)];
        if (p.count <= leaf_size) {
            node.first = p.first;
            node.count = p.count;
            for (int a = 0; a < 3; ++a) {
                node.box[a] = inf;
                node.box[3 + a] = -inf;
            }
            for (std::int32_t i = p.first; i < p.first + p.count; ++i) {
                const auto position = static_cast<std::size_t>(order_[static_cast<std::size_t>(i)]);
                const double* box = boxes_.data() + 6 * position;
                for (int a = 0; a < 3; ++a) {
                    node.box[a] = std::min(node.box[a], box[a]);
                    node.box[3 + a] = std::max(node.box[3 + a], box[3 + a]);
                }
                // Each position lies in one leaf: its box turns to the
                // centre form the sorts test once it is taken into the leaf's.
                to_centre_form(boxes_.data() + 6 * position);
                leaf_[position] = p.node;
            }
            continue;
        }
        const std::int32_t half = p.count / 2;
        const auto left = static_cast<std::int32_t>(nodes_.size());
        node.first = left;
        node.count = -1;
        node.right = left + 1;
        nodes_.push_back(Node{});
        nodes_.push_back(Node{});
        nodes_[static_cast<std::size_t>(left)].parent = p.node;
        nodes_[static_cast<std::size_t>(left) + 1].parent = p.node;
        stack.push_back({left, p.first, half});
        stack.push_back({left + 1, p.first + half, p.count - half});
    }
    // Leaves count their rows, inner nodes the sum of their children's, and
    // their boxes hold their children's (children come after their parents).
    for (Node& node : nodes_) {
        node.alive = node.count > 0 ? node.count : 0;
        if (node.count < 0) {
            for (int a = 0; a < 3; ++a) {
                node.box[a] = inf;
                node.box[3 + a] = -inf;
            }
        }
    }
    for (std::size_t i = nodes_.size(); i-- > 1;) {
        Node& parent = nodes_[static_cast<std::size_t>(nodes_[i].parent)];
        parent.alive += nodes_[i].alive;
        for (int a = 0; a < 3; ++a) {
            parent.box[a] = std::min(parent.box[a], nodes_[i].box[a]);
            parent.box[3 + a] = std::max(parent.box[3 + a], nodes_[i].box[3 + a]);
        }
    }
    // The sorts test boxes in centre form.
    for (Node& node : nodes_) to_centre_form(node.box);
    node_far_.assign(nodes_.size(), 0);
    node_notes_.resize(nodes_.size());
}

void PendingSpine::defer_outside(const double* reach) {
    deferring_ = false;
    if (reach == nullptr || !defer_far_cuts || rows_.size() < deferring_rows) return;
    // Boxes in centre form, with their margin; rows without a finite box
    // (NaN centres) are never far.
    for (std::size_t i = 0; i < far_.size(); ++i) {
        const double* box = boxes_.data() + 6 * i;
        bool far = false;
        for (int a = 0; a < 3; ++a) far = far || box[a] + box[3 + a] < reach[a] || box[a] - box[3 + a] > reach[3 + a];
        far_[i] = far ? 1 : 0;
        deferring_ = deferring_ || far;
    }
    // A node's box holds its rows' boxes: a node outside the reach has only far rows below.
    for (std::size_t i = 0; i < nodes_.size(); ++i) {
        const double* box = nodes_[i].box;
        bool far = false;
        for (int a = 0; a < 3; ++a) far = far || box[a] + box[3 + a] < reach[a] || box[a] - box[3 + a] > reach[3 + a];
        node_far_[i] = far ? 1 : 0;
    }
}

std::int32_t PendingSpine::first_position(IBSP& store) {
    while (alive_ > 0) {
        while (dead_[static_cast<std::size_t>(head_)] != 0) ++head_;
        if (catch_up(store, head_)) return head_;
    }
    return -1;
}

std::int32_t PendingSpine::note(const double* plane, double epsilon, bool front) {
    if (!noted_this_sort_) {
        noted_.push_back({{plane[0], plane[1], plane[2], plane[3]}, epsilon, front});
        noted_this_sort_ = true;
    }
    if (lookups_at_first_deferral < 0) lookups_at_first_deferral = cut_point_lookups;
    return static_cast<std::int32_t>(noted_.size()) - 1;
}

bool PendingSpine::behind(std::int32_t position) const {
    const auto p = static_cast<std::size_t>(position);
    if (first_link_[p] >= 0) return true;
    if (!node_noted_) return false;
    for (std::int32_t n = leaf_[p]; n >= 0; n = nodes_[static_cast<std::size_t>(n)].parent) {
        if (nodes_[static_cast<std::size_t>(n)].last_note >= applied_[p]) return true;
    }
    return false;
}

void PendingSpine::defer_node(std::int32_t node, const double* plane, double epsilon, bool front) {
    const std::int32_t noted = note(plane, epsilon, front);
    node_notes_[static_cast<std::size_t>(node)].push_back(noted);
    nodes_[static_cast<std::size_t>(node)].last_note = noted;
    node_noted_ = true;
    ++deferred_cuts;
}

void PendingSpine::defer(std::int32_t position, const double* plane, double epsilon, bool front) {
    const std::int32_t noted = note(plane, epsilon, front);
    const auto link = static_cast<std::int32_t>(links_.size());
    links_.push_back({noted, -1});
    const auto p = static_cast<std::size_t>(position);
    if (last_link_[p] >= 0) {
        links_[static_cast<std::size_t>(last_link_[p])].next = link;
    } else {
        first_link_[p] = link;
    }
    last_link_[p] = link;
    ++deferred_cuts;
}

bool PendingSpine::catch_up(IBSP& store, std::int32_t position) {
    const auto p = static_cast<std::size_t>(position);
    // A plane with the row's box (which holds its pieces) wholly on the side
    // it did not keep leaves nothing of the row, whatever the planes before
    // it cut: the row leaves without being cut. The latest plane of each
    // node above the row, and its own latest, are the likely ones, tested
    // before the whole list is gathered.
    if (dead_[p] == 0) {
        const double* box = boxes_.data() + 6 * p;
        const auto removes = [&](std::int32_t plane) {
            const NotedPlane& noted = noted_[static_cast<std::size_t>(plane)];
            const int side = box_side(box, box + 3, noted.plane, noted.epsilon);
            return side != 0 && (side > 0) != noted.front;
        };
        bool gone = last_link_[p] >= 0 && removes(links_[static_cast<std::size_t>(last_link_[p])].plane);
        for (std::int32_t n = node_noted_ ? leaf_[p] : -1; n >= 0 && !gone;
             n = nodes_[static_cast<std::size_t>(n)].parent) {
            const std::int32_t last = nodes_[static_cast<std::size_t>(n)].last_note;
            gone = last >= applied_[p] && removes(last);
        }
        if (gone) {
            first_link_[p] = -1;
            last_link_[p] = -1;
            applied_[p] = static_cast<std::int32_t>(noted_.size());
            remove(position);
            return false;
        }
    }
    // The row's own planes and those of the nodes above it noted since its
    // cuts were last applied, in the order they were noted (a sort notes a
    // row once at most, on the row or on one node above it). None: the row
    // is up to date.
    replay_.clear();
    for (std::int32_t link = first_link_[p]; link >= 0; link = links_[static_cast<std::size_t>(link)].next)
        replay_.push_back(links_[static_cast<std::size_t>(link)].plane);
    for (std::int32_t n = node_noted_ ? leaf_[p] : -1; n >= 0; n = nodes_[static_cast<std::size_t>(n)].parent) {
        if (nodes_[static_cast<std::size_t>(n)].last_note < applied_[p]) continue;
        const std::vector<std::int32_t>& notes = node_notes_[static_cast<std::size_t>(n)];
        replay_.insert(replay_.end(), std::lower_bound(notes.begin(), notes.end(), applied_[p]), notes.end());
    }
    if (replay_.empty()) return dead_[p] == 0;
    std::sort(replay_.begin(), replay_.end());
    first_link_[p] = -1;
    last_link_[p] = -1;
    applied_[p] = static_cast<std::int32_t>(noted_.size());
    if (dead_[p] != 0) return false;
    // Any other plane that leaves nothing of the row (newest first).
    const double* box = boxes_.data() + 6 * p;
    for (auto it = replay_.rbegin(); it != replay_.rend(); ++it) {
        const NotedPlane& noted = noted_[static_cast<std::size_t>(*it)];
        const int side = box_side(box, box + 3, noted.plane, noted.epsilon);
        if (side != 0 && (side > 0) != noted.front) {
            remove(position);
            return false;
        }
    }
    // Each noted plane cuts the row as the sort that noted it would have:
    // only the piece of the side it kept is made; a row wholly on the other
    // side or on the plane has nothing left in the list.
    std::int32_t row = rows_[p];
    IntegerList::size_for(replay_front_, 2);
    IntegerList::size_for(replay_back_, 2);
    IntegerList::size_for(replay_coplanar_, 2);
    for (const std::int32_t plane : replay_) {
        const NotedPlane& noted = noted_[static_cast<std::size_t>(plane)];
        // The row's box (which holds its pieces) wholly on one side of the
        // plane: the split would keep the row as it is or leave nothing.
        if (box_side(box, box + 3, noted.plane, noted.epsilon) != 0) continue;
        replay_front_.count = 0;
        replay_back_.count = 0;
        replay_coplanar_.count = 0;
        IBSP::split_polygon(row, replay_coplanar_, replay_coplanar_, replay_front_, replay_back_, store, noted.plane[0],
                            noted.plane[1], noted.plane[2], noted.plane[3], noted.front, !noted.front);
        const IntegerList& kept = noted.front ? replay_front_ : replay_back_;
        if (kept.count == 0) {
            remove(position);
            return false;
        }
        row = kept.items[0];
    }
    rows_[p] = row;
    return true;
}

void PendingSpine::remove(std::int32_t position) {
    const auto p = static_cast<std::size_t>(position);
    if (dead_[p] != 0) return;
    dead_[p] = 1;
    --alive_;
    for (std::int32_t n = leaf_[p]; n >= 0; n = nodes_[static_cast<std::size_t>(n)].parent) {
        --nodes_[static_cast<std::size_t>(n)].alive;
    }
}

void PendingSpine::collect(std::int32_t node, std::vector<std::int32_t>& out) {
    stack_.assign(1, node);
    while (!stack_.empty()) {
        const Node& n = nodes_[static_cast<std::size_t>(stack_.back())];
        stack_.pop_back();
        if (n.alive <= 0) continue;
        if (n.count < 0) {
            stack_.push_back(n.first);
            stack_.push_back(n.right);
            continue;
        }
        for (std::int32_t i = n.first; i < n.first + n.count; ++i) {
            const std::int32_t position = order_[static_cast<std::size_t>(i)];
            if (dead_[static_cast<std::size_t>(position)] == 0) out.push_back(position);
        }
    }
}

void PendingSpine::remove_below(std::int32_t node) {
    const std::int32_t removed = nodes_[static_cast<std::size_t>(node)].alive;
    if (removed <= 0) return;
    stack_.assign(1, node);
    while (!stack_.empty()) {
        Node& n = nodes_[static_cast<std::size_t>(stack_.back())];
        stack_.pop_back();
        if (n.alive <= 0) continue;
        n.alive = 0;
        if (n.count < 0) {
            stack_.push_back(n.first);
            stack_.push_back(n.right);
            continue;
        }
        for (std::int32_t i = n.first; i < n.first + n.count; ++i)
            dead_[static_cast<std::size_t>(order_[static_cast<std::size_t>(i)])] = 1;
    }
    alive_ -= removed;
    for (std::int32_t n = nodes_[static_cast<std::size_t>(node)].parent; n >= 0;
         n = nodes_[static_cast<std::size_t>(n)].parent) {
        nodes_[static_cast<std::size_t>(n)].alive -= removed;
    }
}

PendingSpine::Kept PendingSpine::sort(IBSP& store, const double* plane, double epsilon, IntegerList& coplanar,
                                      std::vector<std::int32_t>& front_rows, std::vector<std::int32_t>& back_rows,
                                      std::int32_t least, bool front_wanted, bool back_wanted) {
    front_rows.clear();
    back_rows.clear();
    noted_this_sort_ = false;
    // Rows far outside the reach are not cut where only one side is wanted.
    const bool defer_here = deferring_ && front_wanted != back_wanted;
    // Side of a box: -1 wholly behind the band, +1 wholly in front, 0 meets it
    // (or unknown, with NaN values).
    const auto side = [&](const double* lo, const double* hi) { return box_side(lo, hi, plane, epsilon); };
    std::vector<std::int32_t>& band = band_;
    // Hierarchy nodes: the walk's stack holds two children for each node
    // taken from it, and a node is listed on one side at most.
    const std::size_t node_count = nodes_.size();
    walk_.size_for(node_count + 1);
    front_nodes_.size_for(node_count);
    back_nodes_.size_for(node_count);
    std::size_t front_listed = 0;
    std::size_t back_listed = 0;
    // Each alive position goes to one of the lists at most.
    front_single_.size_for(static_cast<std::size_t>(alive_));
    back_single_.size_for(static_cast<std::size_t>(alive_));
    std::size_t front_singles = 0;
    std::size_t back_singles = 0;
    band.clear();
    std::int64_t front_total = 0;
    std::int64_t back_total = 0;
    if (!nodes_.empty()) {
        std::size_t walking = 0;
        walk_[walking++] = 0;
        while (walking > 0) {
            const std::int32_t id = walk_[--walking];
            const Node& node = nodes_[static_cast<std::size_t>(id)];
            if (node.alive <= 0) continue;
            const int s = side(node.box, node.box + 3);
            if (s != 0) {
                if (s > 0) {
                    front_nodes_[front_listed++] = id;
                } else {
                    back_nodes_[back_listed++] = id;
                }
                (s > 0 ? front_total : back_total) += node.alive;
                continue;
            }
            if (defer_here && node_far_[static_cast<std::size_t>(id)] != 0 &&
                node.alive <= deferring_node_rows) {
                // Every row below is far: the plane is noted on the node and
                // its rows count with the wanted side until their cuts are
                // applied (those wholly on the other side leave then).
                defer_node(id, plane, epsilon, front_wanted);
                if (front_wanted) {
                    front_nodes_[front_listed++] = id;
                } else {
                    back_nodes_[back_listed++] = id;
                }
                (front_wanted ? front_total : back_total) += node.alive;
                continue;
            }
            if (node.count < 0) {
                walk_[walking++] = node.first;
                walk_[walking++] = node.right;
                continue;
            }
            for (std::int32_t i = node.first; i < node.first + node.count; ++i) {
                const std::int32_t position = order_[static_cast<std::size_t>(i)];
                if (dead_[static_cast<std::size_t>(position)] != 0) continue;
                const double* box = boxes_.data() + 6 * static_cast<std::size_t>(position);
                const int t = side(box, box + 3);
                if (t > 0) {
                    front_single_[front_singles++] = position;
                    ++front_total;
                } else if (t < 0) {
                    back_single_[back_singles++] = position;
                    ++back_total;
                } else {
                    band.push_back(position);
                }
            }
        }
    }

    const std::span<const std::int32_t> front_nodes(front_nodes_.data(), front_listed);
    const std::span<const std::int32_t> back_nodes(back_nodes_.data(), back_listed);
    const std::span<const std::int32_t> front_single(front_single_.data(), front_singles);
    const std::span<const std::int32_t> back_single(back_single_.data(), back_singles);

    // The rows in the band, in list order, through the plain sort.
    std::sort(band.begin(), band.end());
    std::vector<std::int32_t>& front_piece = front_piece_;
    std::vector<std::int32_t>& back_piece = back_piece_;
    front_piece.assign(band.size(), -1);
    back_piece.assign(band.size(), -1);
    IntegerList f;
    IntegerList b;
    IntegerList::size_for(f, 2);
    IntegerList::size_for(b, 2);
    for (std::size_t k = 0; k < band.size(); ++k) {
        const auto position = static_cast<std::size_t>(band[k]);
        if (defer_here && far_[position] != 0) {
            // Counted with the wanted side until its cuts are applied.
            defer(band[k], plane, epsilon, front_wanted);
            (front_wanted ? front_piece : back_piece)[k] = rows_[position];
            ++(front_wanted ? front_total : back_total);
            continue;
        }
        if (behind(band[k]) && !catch_up(store, band[k])) continue;
        f.count = 0;
        b.count = 0;
        // The piece of a side nobody wants is never used: only its count is.
        const bool spanning = IBSP::split_polygon(rows_[position], coplanar, coplanar, f, b, store, plane[0], plane[1],
                                                  plane[2], plane[3], front_wanted, back_wanted) != 0;
        if (f.count > 0) front_piece[k] = f.items[0];
        if (b.count > 0) back_piece[k] = b.items[0];
        if (f.count > 0 || (spanning && !front_wanted)) ++front_total;
        if (b.count > 0 || (spanning && !back_wanted)) ++back_total;
    }

    Kept kept = Kept::None;
    if (back_total >= front_total && back_total >= least) {
        kept = Kept::Back;
    } else if (front_total > back_total && front_total >= least) {
        kept = Kept::Front;
    }

    // A side that leaves the list: its positions in order, band rows as their pieces.
    const auto write_side = [&](bool front, std::vector<std::int32_t>& out) {
        std::vector<std::int32_t>& positions = positions_;
        positions.assign((front ? front_single : back_single).begin(), (front ? front_single : back_single).end());
        for (const std::int32_t node : front ? front_nodes : back_nodes) collect(node, positions);
        const std::vector<std::int32_t>& piece = front ? front_piece : back_piece;
        for (std::size_t k = 0; k < band.size(); ++k) {
            if (piece[k] >= 0) positions.push_back(band[k]);
        }
        std::sort(positions.begin(), positions.end());
        out.reserve(positions.size());
        std::size_t k = 0;
        for (const std::int32_t position : positions) {
            while (k < band.size() && band[k] < position) ++k;
            const bool in_band = k < band.size() && band[k] == position;
            std::int32_t row = in_band ? piece[k] : rows_[static_cast<std::size_t>(position)];
            if (behind(position)) {
                // Leaves the spine: its deferred cuts are applied now.
                if (!catch_up(store, position)) continue;
                row = rows_[static_cast<std::size_t>(position)];
            }
            out.push_back(row);
            if (kept != Kept::None && !in_band) remove(position);
        }
    };
    // A side nobody wants only leaves the list (when the list stays).
    const auto drop_side = [&](bool front) {
        if (kept == Kept::None) return;
        for (const std::int32_t position : front ? front_single : back_single) remove(position);
        for (const std::int32_t node : front ? front_nodes : back_nodes) remove_below(node);
    };
    if (kept != Kept::Front) {
        if (front_wanted) {
            write_side(true, front_rows);
        } else {
            drop_side(true);
        }
    }
    if (kept != Kept::Back) {
        if (back_wanted) {
            write_side(false, back_rows);
        } else {
            drop_side(false);
        }
    }
    if (kept != Kept::None) {
        // Band rows of the staying side stay as their pieces; the others leave.
        const std::vector<std::int32_t>& piece = kept == Kept::Front ? front_piece : back_piece;
        for (std::size_t k = 0; k < band.size(); ++k) {
            if (piece[k] >= 0) {
                replace(band[k], piece[k]);
            } else {
                remove(band[k]);
            }
        }
        // The list goes on with its first row cut up to date; a list whose
        // deferred rows all turn out to have left it goes on nowhere.
        if (alive_ > 0) first_position(store);
        if (alive_ == 0) kept = Kept::None;
    }
    return kept;
}

}  // namespace CSG
