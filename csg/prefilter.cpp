// Bounding-box prefilter of the optimised booleans.
#include "csg/prefilter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>

#include "csg/ibsp.h"
#include "csg/placement.h"
#include "csg/row_boxes.h"

namespace {

// Absolute tolerance, scaled for far-away operands (csg/placement.h).
inline double box_epsilon() { return 1e-11 * CSG::tolerance_scale; }
// Absolute tolerance, scaled for far-away operands (csg/placement.h).
inline double plane_epsilon() { return 1e-11 * CSG::tolerance_scale; }
constexpr std::size_t leaf_limit = 127;
// Deepest level a box tree splits to. Even spreads stay far above it (depth
// grows with the logarithm of the item count); a pathological spread that
// would split one item off per level gets leaves instead of a deep recursion.
constexpr int deepest_split = 96;
int split_depth = 0;
constexpr double inf = std::numeric_limits<double>::infinity();

// Tight box of a list of boxes (minimum of minima, maximum of min + extent).
BoundingBox enclosing(const BoundingBox* boxes, std::size_t n) {
    double lo[3] = {inf, inf, inf};
    double hi[3] = {-inf, -inf, -inf};
    for (std::size_t i = 0; i < n; ++i) {
        for (int k = 0; k < 3; ++k) {
            const double mn = boxes[i].v[k];
            const double mx = mn + boxes[i].v[3 + k];
            if (mn < lo[k]) lo[k] = mn;
            if (mx > hi[k]) hi[k] = mx;
        }
    }
    return BoundingBox{{lo[0], lo[1], lo[2], hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]}};
}

// The split of BoxTreeNode::split for items[0, n) in `box`: the axis that
// divides the items most evenly by centre, that axis's centre of the box,
// and how many items lie above it (0 or n: the split is declined).
struct SplitChoice {
    int axis;
    double centre;
    std::int64_t high;
};

SplitChoice choose_split(const BoundingBox& box, const BoundingBox* items, std::size_t n) {
    double centre[3];
    for (int k = 0; k < 3; ++k) centre[k] = box.v[3 + k] * 0.5 + box.v[k];
    std::int64_t high_count[3] = {0, 0, 0};
    for (std::size_t i = 0; i < n; ++i) {
        for (int k = 0; k < 3; ++k) {
            if (items[i].v[3 + k] * 0.5 + items[i].v[k] > centre[k]) ++high_count[k];
        }
    }
    const auto total = static_cast<std::int64_t>(n);
    std::int64_t imbalance[3];
    for (int k = 0; k < 3; ++k) imbalance[k] = std::llabs(high_count[k] - (total - high_count[k]));
    int axis;
    if (imbalance[0] <= imbalance[1] && imbalance[0] <= imbalance[2]) {
        axis = 0;
    } else if (imbalance[1] <= imbalance[0] && imbalance[1] <= imbalance[2]) {
        axis = 1;
    } else {
        axis = 2;
    }
    return {axis, centre[axis], high_count[axis]};
}

// BoxTreeNode::build over items[0, n), which it reorders: the node the
// recursive build makes, with the same splits, boxes and leaves (items in the
// same order), each split moving its high items through `scratch` (room for
// n) behind its low ones instead of copying both into lists of their own.
void build_in_place(BoxTreeNode& node, const BoundingBox& box, BoundingBox* items, std::size_t n,
                    BoundingBox* scratch) {
    node.box = box;
    if (n <= leaf_limit || split_depth >= deepest_split) {
        node.items.assign(items, items + n);
        return;
    }
    const SplitChoice choice = choose_split(box, items, n);
    if (choice.high == 0 || choice.high == static_cast<std::int64_t>(n)) {
        node.items.assign(items, items + n);
        return;
    }
    const int axis = choice.axis;
    std::size_t low = 0;
    std::size_t high = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (items[i].v[3 + axis] * 0.5 + items[i].v[axis] > choice.centre) {
            scratch[high++] = items[i];
        } else {
            items[low++] = items[i];
        }
    }
    std::copy(scratch, scratch + high, items + low);
    ++split_depth;
    node.children.resize(2);
    const BoundingBox low_box = enclosing(items, low);
    const BoundingBox high_box = enclosing(items + low, high);
    build_in_place(node.children[0], low_box, items, low, scratch);
    build_in_place(node.children[1], high_box, items + low, high, scratch);
    --split_depth;
}

}  // namespace

namespace CSG {

bool use_near_items = true;

bool boxes_overlap(const double* a, const double* b) {
    for (int k = 0; k < 3; ++k) {
        const double ea = a[3 + k];
        const double eb = b[3 + k];
        const double span = std::max(a[k] + ea, b[k] + eb) - std::min(a[k], b[k]);
        if (!((ea + eb) + box_epsilon() >= span)) return false;
    }
    return true;
}

}  // namespace CSG

std::vector<double> IBSP::polygon_bounds(const IBSP& store, const std::vector<std::int32_t>& rows) {
    // Filled row by row: no clearing of storage that is written anyway.
    std::vector<double> out;
    out.reserve(6 * rows.size());
    const double* pos = store.positions.data();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto r = static_cast<std::size_t>(rows[i]);
        double carried[6];
        if (CSG::carried_bounds(store.row_boxes, rows[i], carried)) {
            out.insert(out.end(), {carried[0], carried[1], carried[2], carried[3] - carried[0], carried[4] - carried[1],
                                   carried[5] - carried[2]});
            continue;
        }
        double lo[3] = {inf, inf, inf};
        double hi[3] = {-inf, -inf, -inf};
        const std::int32_t* idx = store.index_arrays[r];
        const std::int32_t n = idx != nullptr ? store.vertex_counts[r] : 0;
        for (std::int32_t j = 0; j < n; ++j) {
            const double* p = pos + 3 * static_cast<std::size_t>(idx[j]);
            for (int k = 0; k < 3; ++k) {
                lo[k] = std::min(lo[k], p[k]);
                hi[k] = std::max(hi[k], p[k]);
            }
        }
        out.insert(out.end(), {lo[0], lo[1], lo[2], hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]});
    }
    return out;
}

// ---------------------------------------------------------------- box tree

BoxTreeNode::~BoxTreeNode() { destroy_children(children); }

void BoxTreeNode::destroy_children(std::vector<BoxTreeNode>& nodes) {
    while (!nodes.empty()) nodes.pop_back();
}

void BoxTreeNode::build_root(BoxTreeNode& node, const BoundingBox& box, const std::vector<BoundingBox>& item_boxes) {
    build(node, box, item_boxes);
}

void BoxTreeNode::build(BoxTreeNode& node, const BoundingBox& box, const std::vector<BoundingBox>& item_boxes) {
    node.box = box;
    if (item_boxes.size() > leaf_limit && split_depth < deepest_split) {
        ++split_depth;
        node.children = split(node, box, item_boxes);
        --split_depth;
    } else {
        node.items = item_boxes;
    }
}

void BoxTreeNode::build(BoxTreeNode& node, const BoundingBox& box, std::vector<BoundingBox>&& item_boxes) {
    // A leaf takes over the list it is given; a split node's list is used up
    // by the splits below it, which reorder it in place.
    if (item_boxes.size() > leaf_limit && split_depth < deepest_split) {
        // Every entry of the scratch is written before it is read.
        const auto scratch = std::make_unique_for_overwrite<BoundingBox[]>(item_boxes.size());
        build_in_place(node, box, item_boxes.data(), item_boxes.size(), scratch.get());
        item_boxes = {};
    } else {
        node.box = box;
        node.items = std::move(item_boxes);
    }
}

std::vector<BoxTreeNode> BoxTreeNode::split(BoxTreeNode& node, const BoundingBox& box,
                                            const std::vector<BoundingBox>& item_boxes) {
    const SplitChoice choice = choose_split(box, item_boxes.data(), item_boxes.size());
    const auto total = static_cast<std::int64_t>(item_boxes.size());
    if (choice.high == 0 || choice.high == total) {
        node.items = item_boxes;
        return {};
    }
    const int axis = choice.axis;
    std::vector<BoundingBox> low;
    std::vector<BoundingBox> high;
    low.reserve(static_cast<std::size_t>(total - choice.high));
    high.reserve(static_cast<std::size_t>(choice.high));
    for (const BoundingBox& b : item_boxes) {
        (b.v[3 + axis] * 0.5 + b.v[axis] > choice.centre ? high : low).push_back(b);
    }
    std::vector<BoxTreeNode> out(2);
    const BoundingBox low_box = enclosing(low.data(), low.size());
    const BoundingBox high_box = enclosing(high.data(), high.size());
    build(out[0], low_box, std::move(low));
    build(out[1], high_box, std::move(high));
    return out;
}

namespace {

// The window around a query within which a leaf's items are tried (see
// overlaps_in_tree); `set` is false where none is taken (at the root, or
// when a bound is not finite).
struct Window {
    double lo[3];
    double hi[3];
    bool set;
};

Window leaf_window(const BoxTreeNode& node, const double* query, bool tight) {
    Window window{{0, 0, 0}, {0, 0, 0}, tight};
    for (int k = 0; k < 3 && window.set; ++k) {
        const double* b = node.box.v;
        const double reach = std::fabs(b[k]) + std::fabs(b[k] + b[3 + k]) + std::fabs(b[3 + k]) +
                             std::fabs(query[k]) + std::fabs(query[3 + k]);
        const double slack = 4.0 * box_epsilon() + 1e-9 * reach;
        window.lo[k] = query[k] - slack;
        window.hi[k] = (query[k] + query[3 + k]) + slack;
        window.set = std::isfinite(window.lo[k]) && std::isfinite(window.hi[k]);
    }
    return window;
}

// Whether the item v, unless it lies beyond the window, overlaps the query.
bool tried_in(const Window& window, const double* v, const double* query) {
    const double* lo = window.lo;
    const double* hi = window.hi;
    const bool apart = v[0] > hi[0] || v[0] + v[3] < lo[0] || v[1] > hi[1] || v[1] + v[4] < lo[1] || v[2] > hi[2] ||
                       v[2] + v[5] < lo[2];
    return !apart && CSG::boxes_overlap(v, query);
}

// Whether some item below `node` overlaps the query box. A node below the
// root has the tight box of its items, which bounds their coordinates and
// extents: an item lying beyond the query on some axis by far more than the
// tolerance and every rounding (both measured against those bounds) cannot
// pass the overlap test, so only the items within that widened window are
// tested. Comparisons with NaN never rule an item out.
bool overlaps_in_tree(const BoxTreeNode& node, const double* query, bool tight) {
    if (!CSG::boxes_overlap(node.box.v, query)) return false;
    if (!node.items.empty()) {
        const Window window = leaf_window(node, query, tight);
        if (window.set) {
            for (const BoundingBox& item : node.items) {
                if (tried_in(window, item.v, query)) return true;
            }
        } else {
            for (const BoundingBox& item : node.items) {
                if (CSG::boxes_overlap(item.v, query)) return true;
            }
        }
    }
    for (const BoxTreeNode& child : node.children) {
        if (overlaps_in_tree(child, query, true)) return true;
    }
    return false;
}

}  // namespace

// The root's box is the one it was given, which need not bound its items.
bool BoxTreeNode::overlaps(const BoxTreeNode& node, const double* query) {
    return overlaps_in_tree(node, query, false);
}

namespace CSG {

BoxTreeQuery::BoxTreeQuery(const BoxTreeNode& root) : root_(root), nodes_(1) { add(root, 0); }

void BoxTreeQuery::add(const BoxTreeNode& node, std::size_t at) {
    if (!node.children.empty()) {
        const std::size_t first = nodes_.size();
        nodes_[at].first_child = static_cast<std::int32_t>(first);
        nodes_.resize(first + node.children.size());
        for (std::size_t c = 0; c < node.children.size(); ++c) add(node.children[c], first + c);
    }
    Leaf& leaf = nodes_[at];
    if (node.items.empty()) return;
    // The axis on which the items' spread is largest against their extents:
    // a query's window there holds the fewest of them.
    double best = -1.0;
    for (int k = 0; k < 3; ++k) {
        double lo = inf;
        double hi = -inf;
        double extent = 0.0;
        for (const BoundingBox& item : node.items) {
            lo = std::min(lo, item.v[k]);
            hi = std::max(hi, item.v[k]);
            extent = std::max(extent, item.v[3 + k]);
        }
        const double spread = (hi - lo) / (extent + 1e-300);
        if (spread > best) {
            best = spread;
            leaf.axis = k;
        }
    }
    const int axis = leaf.axis;
    for (std::size_t i = 0; i < node.items.size(); ++i) {
        const double* v = node.items[i].v;
        if (std::isfinite(v[axis]) && std::isfinite(v[3 + axis])) {
            leaf.order.push_back(static_cast<std::int32_t>(i));
            leaf.largest_extent = std::max(leaf.largest_extent, v[3 + axis]);
        } else {
            leaf.others.push_back(static_cast<std::int32_t>(i));
        }
    }
    std::stable_sort(leaf.order.begin(), leaf.order.end(), [&](std::int32_t a, std::int32_t b) {
        return node.items[static_cast<std::size_t>(a)].v[axis] < node.items[static_cast<std::size_t>(b)].v[axis];
    });
    leaf.minima.reserve(leaf.order.size());
    for (const std::int32_t i : leaf.order) leaf.minima.push_back(node.items[static_cast<std::size_t>(i)].v[axis]);
}

bool BoxTreeQuery::overlaps(const double* query) const { return overlaps_below(root_, 0, query, false); }

// As overlaps_in_tree, the windowed leaf scan taking only the items whose
// minimum on the leaf's axis lies in the window widened by their largest
// extent there: every other item lies beyond the window on that axis, and
// the plain scan passes it over.
bool BoxTreeQuery::overlaps_below(const BoxTreeNode& node, std::size_t at, const double* query, bool tight) const {
    if (!boxes_overlap(node.box.v, query)) return false;
    if (!node.items.empty()) {
        const Window window = leaf_window(node, query, tight);
        if (window.set) {
            const double* lo = window.lo;
            const double* hi = window.hi;
            const auto tried = [&](std::int32_t i) {
                return tried_in(window, node.items[static_cast<std::size_t>(i)].v, query);
            };
            const Leaf& leaf = nodes_[at];
            // An item whose minimum lies below lo - largest extent, less a
            // margin for the rounding of both sums, ends below lo.
            const int k = leaf.axis;
            const double e = leaf.largest_extent;
            const double from = (lo[k] - e) - 1e-9 * (std::fabs(lo[k]) + e);
            const double* begin = leaf.minima.data();
            const double* end = begin + leaf.minima.size();
            for (const double* m = std::lower_bound(begin, end, from); m != end && *m <= hi[k]; ++m) {
                if (tried(leaf.order[static_cast<std::size_t>(m - begin)])) return true;
            }
            for (const std::int32_t i : leaf.others) {
                if (tried(i)) return true;
            }
        } else {
            for (const BoundingBox& item : node.items) {
                if (boxes_overlap(item.v, query)) return true;
            }
        }
    }
    const auto first = static_cast<std::size_t>(nodes_[at].first_child);
    for (std::size_t c = 0; c < node.children.size(); ++c) {
        if (overlaps_below(node.children[c], first + c, query, true)) return true;
    }
    return false;
}

}  // namespace CSG

// ---------------------------------------------------------------- pair index

namespace {

// Boxes of one operand's first-stage candidates in a sorted sweep order: the
// pairs whose boxes overlap are found by a binary search on the minimum along
// one axis and a scan bounded by the largest extent along it, instead of
// trying every pair. The axis is the one along which the candidates spread
// most against that largest extent: candidates gather where the surfaces
// meet, often a curve lying in a plane of one coordinate, and a window
// across such a plane would take in nearly all of them.
struct SweepIndex {
    std::vector<std::int32_t> order;  // candidate positions sorted by their minimum on `axis`
    std::vector<double> minima;       // those minima in that order
    double max_extent = 0.0;          // largest extent on `axis`
    int axis = 0;

    void build(const std::vector<double>& boxes, const std::vector<std::int32_t>& members) {
        // Candidates overlap some box, so their minima are finite and their
        // extents not NaN on every axis (an infinite extent widens the window
        // to every candidate, which stays a superset).
        double lo[3] = {inf, inf, inf};
        double hi[3] = {-inf, -inf, -inf};
        double extent[3] = {0.0, 0.0, 0.0};
        for (const std::int32_t m : members) {
            const double* b = boxes.data() + 6 * static_cast<std::size_t>(m);
            for (int k = 0; k < 3; ++k) {
                lo[k] = std::min(lo[k], b[k]);
                hi[k] = std::max(hi[k], b[k]);
                if (b[3 + k] > extent[k]) extent[k] = b[3 + k];
            }
        }
        axis = 0;
        double best = -1.0;
        for (int k = 0; k < 3; ++k) {
            const double spread = (hi[k] - lo[k]) / (extent[k] + 1e-300);
            if (spread > best) {
                best = spread;
                axis = k;
            }
        }
        max_extent = extent[axis];
        order = members;
        std::sort(order.begin(), order.end(), [&](std::int32_t a, std::int32_t b) {
            return boxes[6 * static_cast<std::size_t>(a) + static_cast<std::size_t>(axis)] <
                   boxes[6 * static_cast<std::size_t>(b) + static_cast<std::size_t>(axis)];
        });
        minima.resize(order.size());
        for (std::size_t i = 0; i < order.size(); ++i) {
            minima[i] = boxes[6 * static_cast<std::size_t>(order[i]) + static_cast<std::size_t>(axis)];
        }
    }

    // Calls f(position) for every member whose box may overlap `query` on the
    // axis (a superset; the caller applies the exact overlap test). Stops when f returns true.
    template <typename Fn>
    bool any(const double* query, Fn&& f) const {
        // b overlaps q on the axis only if b.min <= q.max + eps and b.max >= q.min - eps,
        // hence b.min >= q.min - eps - max_extent. Widen both bounds generously
        // so rounding in the exact test can never fall outside the window.
        const double q = query[axis];
        const double e = query[3 + axis];
        const double slack = 4.0 * box_epsilon() + 1e-9 * (std::fabs(q) + std::fabs(e) + max_extent);
        const double lo = q - max_extent - slack;
        const double hi = q + e + slack;
        auto it = std::lower_bound(minima.begin(), minima.end(), lo);
        for (auto i = static_cast<std::size_t>(it - minima.begin()); i < order.size() && minima[i] <= hi; ++i) {
            if (f(order[i])) return true;
        }
        return false;
    }
};

// A uniform grid over a list of boxes that rules out, cheaply, queries that
// overlap none of them: most of an operand's polygons lie far from the other
// operand's surface, yet inside its bounds, where a box tree still descends
// through the large boxes of whole patches of that surface. It answers
// whether some box in the cells around the query overlaps it (the exact test),
// and never misses a box that does: the box tree is asked only when it says so.
class BoxGrid {
public:
    // The boxes are flat[6 m ...] for each m of `members` (six values a box, as
    // polygon_bounds gives them); the list must outlive the grid.
    BoxGrid(const std::vector<double>& flat, const std::vector<std::int32_t>& members) : flat_(flat) {
        // A tree of a few leaves answers about as fast as the grid would:
        // no grid for it.
        if (members.size() < least_boxes) return;
        double lo[3] = {inf, inf, inf};
        double hi[3] = {-inf, -inf, -inf};
        double extents = 0.0;
        std::size_t finite = 0;
        for (const std::int32_t m : members) {
            const double* b = box(m);
            if (!finite_box(b)) continue;
            ++finite;
            double largest = 0.0;
            for (int k = 0; k < 3; ++k) {
                lo[k] = std::min(lo[k], b[k]);
                hi[k] = std::max(hi[k], b[k] + b[3 + k]);
                largest = std::max(largest, b[3 + k]);
            }
            extents += largest;
        }
        if (finite == 0) return;  // only boxes that are not finite: every query is passed on
        double span = 0.0;
        for (int k = 0; k < 3; ++k) {
            origin_[k] = lo[k];
            top_[k] = hi[k];
            bound_[k] = std::fabs(lo[k]) + std::fabs(hi[k]) + (hi[k] - lo[k]);
            span = std::max(span, hi[k] - lo[k]);
        }
        // Bounds too far apart to measure: every query is passed on.
        if (!std::isfinite(span) || !std::isfinite(extents)) return;
        // Cells about twice the mean largest extent, so that a box spans one
        // to eight of them; coarser where that would give more than two
        // cells a box.
        double cell = 2.0 * extents / static_cast<double>(finite);
        if (!(cell > span * 1e-6)) cell = span > 0.0 ? span / 64.0 : 1.0;
        const double most = 2.0 * static_cast<double>(finite) + 64.0;
        for (;;) {
            double cells = 1.0;
            for (int k = 0; k < 3; ++k) {
                dims_[k] = static_cast<std::int64_t>(std::floor((hi[k] - lo[k]) / cell)) + 1;
                cells *= static_cast<double>(dims_[k]);
            }
            if (cells <= most) break;
            cell *= 1.5;
        }
        inverse_ = 1.0 / cell;
        if (!std::isfinite(inverse_) || !(inverse_ > 0.0)) return;
        const auto cell_count = static_cast<std::size_t>(dims_[0] * dims_[1] * dims_[2]);
        // Once counted, ends[c] is where the run of cell c ends; filling
        // moves it down to where the run starts, and the last entry holds
        // the total: runs lie in cell order, each ending where the next starts.
        std::vector<std::uint32_t> ends(cell_count + 1, 0);
        // Two passes: count the entries of every cell, then fill them. A box
        // that is not finite or spans more than four cells on an axis is
        // tried for every query; with more than a few such boxes the grid
        // passes every query on.
        for (int pass = 0; pass < 2; ++pass) {
            for (const std::int32_t m : members) {
                const double* b = box(m);
                std::int64_t from[3] = {0, 0, 0};
                std::int64_t to[3] = {0, 0, 0};
                bool wide = !finite_box(b);
                for (int k = 0; k < 3 && !wide; ++k) {
                    from[k] = index(b[k], k);
                    to[k] = index(b[k] + b[3 + k], k);
                    wide = to[k] - from[k] > 3;
                }
                if (wide) {
                    if (pass == 0) wide_.push_back(m);
                    if (wide_.size() > most_wide) return;
                    continue;
                }
                for (std::int64_t z = from[2]; z <= to[2]; ++z) {
                    for (std::int64_t y = from[1]; y <= to[1]; ++y) {
                        for (std::int64_t x = from[0]; x <= to[0]; ++x) {
                            const std::size_t c = flat_cell(x, y, z);
                            if (pass == 0) {
                                ++ends[c];
                            } else {
                                entries_[--ends[c]] = m;
                            }
                        }
                    }
                }
            }
            if (pass == 0) {
                std::uint64_t total = 0;
                for (std::size_t c = 0; c < cell_count; ++c) {
                    total += ends[c];
                    if (total > std::numeric_limits<std::uint32_t>::max()) return;
                    ends[c] = static_cast<std::uint32_t>(total);
                }
                ends[cell_count] = static_cast<std::uint32_t>(total);
                entries_.resize(total);
            }
        }
        starts_ = std::move(ends);
        usable_ = true;
    }

    // False only when no box overlaps the query.
    bool may_overlap(const double* query) const {
        if (!usable_) return true;
        for (const std::int32_t m : wide_) {
            if (CSG::boxes_overlap(box(m), query)) return true;
        }
        std::int64_t from[3];
        std::int64_t to[3];
        for (int k = 0; k < 3; ++k) {
            // A box overlapping the query lies within the tolerance and
            // every rounding of the query on each axis: far within this slack.
            const double slack =
                4.0 * box_epsilon() + 1e-9 * (bound_[k] + std::fabs(query[k]) + std::fabs(query[3 + k]));
            const double lo = query[k] - slack;
            const double hi = (query[k] + query[3 + k]) + slack;
            if (!std::isfinite(lo) || !std::isfinite(hi)) return true;
            // Beyond the boxes' bounds on this axis: no box in a cell reaches the query.
            if (hi < origin_[k] || lo > top_[k]) return false;
            from[k] = index(lo, k);
            to[k] = index(hi, k);
        }
        for (std::int64_t z = from[2]; z <= to[2]; ++z) {
            for (std::int64_t y = from[1]; y <= to[1]; ++y) {
                for (std::int64_t x = from[0]; x <= to[0]; ++x) {
                    const std::size_t c = flat_cell(x, y, z);
                    for (std::size_t e = starts_[c]; e < starts_[c + 1]; ++e) {
                        if (CSG::boxes_overlap(box(entries_[e]), query)) return true;
                    }
                }
            }
        }
        return false;
    }

private:
    static constexpr std::size_t most_wide = 16;
    static constexpr std::size_t least_boxes = 1024;

    const double* box(std::int32_t m) const { return flat_.data() + 6 * static_cast<std::size_t>(m); }
    // Minimum, extent and maximum finite on every axis.
    static bool finite_box(const double* b) {
        for (int k = 0; k < 3; ++k) {
            if (!std::isfinite(b[k]) || !std::isfinite(b[3 + k]) || !std::isfinite(b[k] + b[3 + k])) return false;
        }
        return true;
    }
    // The cell along axis k of a coordinate, kept within the grid: monotone
    // in the coordinate, so the cells of a box are those from its minimum's
    // to its maximum's, and a query window meets them wherever it meets the box.
    // (Truncation is the floor for the positive offsets it is applied to.)
    std::int64_t index(double value, int k) const {
        const double t = (value - origin_[k]) * inverse_;
        if (!(t > 0.0)) return 0;
        if (t >= static_cast<double>(dims_[k] - 1)) return dims_[k] - 1;
        return static_cast<std::int64_t>(t);
    }
    std::size_t flat_cell(std::int64_t x, std::int64_t y, std::int64_t z) const {
        return static_cast<std::size_t>((z * dims_[1] + y) * dims_[0] + x);
    }

    const std::vector<double>& flat_;
    bool usable_ = false;
    double origin_[3] = {0.0, 0.0, 0.0};  // the boxes' least minimum
    double top_[3] = {0.0, 0.0, 0.0};     // their greatest maximum
    double bound_[3] = {0.0, 0.0, 0.0};   // |least minimum| + |greatest maximum| + their distance
    double inverse_ = 0.0;
    std::array<std::int64_t, 3> dims_ = {0, 0, 0};
    std::vector<std::uint32_t> starts_;  // run of cell c: entries_[starts_[c] ... starts_[c + 1])
    std::vector<std::int32_t> entries_;
    std::vector<std::int32_t> wide_;
};

// Whether polygon `a` (its gathered corners) cuts or touches the plane of row b.
bool touches_plane(const double* corners, std::int32_t n, const double* plane) {
    if (n == 0) return true;
    bool in_front = false;
    bool behind = false;
    for (std::int32_t i = 0; i < n; ++i) {
        const double* p = corners + 3 * static_cast<std::size_t>(i);
        const double t = ((p[0] * plane[0] + p[1] * plane[1]) + p[2] * plane[2]) - plane[3];
        if (t < -plane_epsilon()) {
            behind = true;
        } else if (t > plane_epsilon()) {
            in_front = true;
        } else {
            return true;
        }
    }
    return in_front && behind;
}

// Second stage for one side: which first-stage candidates of `rows` keep their status.
void plane_stage(const IBSP& store, const std::vector<std::int32_t>& rows, const std::vector<double>& boxes,
                 const std::vector<std::int32_t>& first_stage, const std::vector<std::int32_t>& other_rows,
                 const std::vector<double>& other_boxes, const SweepIndex& other_index, bool other_empty,
                 std::vector<std::uint8_t>& keep) {
    std::vector<double> corners;
    for (const std::int32_t i : first_stage) {
        if (other_empty) continue;
        const auto row = static_cast<std::size_t>(rows[static_cast<std::size_t>(i)]);
        const std::int32_t* idx = store.index_arrays[row];
        const std::int32_t n = idx != nullptr ? store.vertex_counts[row] : 0;
        corners.resize(3 * static_cast<std::size_t>(n));
        for (std::int32_t j = 0; j < n; ++j) {
            const double* p = store.positions.data() + 3 * static_cast<std::size_t>(idx[j]);
            corners[3 * static_cast<std::size_t>(j)] = p[0];
            corners[3 * static_cast<std::size_t>(j) + 1] = p[1];
            corners[3 * static_cast<std::size_t>(j) + 2] = p[2];
        }
        const double* box = boxes.data() + 6 * static_cast<std::size_t>(i);
        keep[static_cast<std::size_t>(i)] = other_index.any(box, [&](std::int32_t k) {
            const double* other_box = other_boxes.data() + 6 * static_cast<std::size_t>(k);
            if (!CSG::boxes_overlap(box, other_box)) return false;
            const auto other_row = static_cast<std::size_t>(other_rows[static_cast<std::size_t>(k)]);
            return touches_plane(corners.data(), n, store.planes.data() + 5 * other_row);
        });
    }
}

}  // namespace

namespace CSG {

bool prefilter_by_bounds(const IBSP& store, const std::vector<std::int32_t>& rows_a, IntegerList& pass_a,
                         IntegerList& candidates_a, BoundingBox& box_a, const std::vector<std::int32_t>& rows_b,
                         IntegerList& pass_b, IntegerList& candidates_b, BoundingBox& box_b) {
    const std::vector<double> pa = IBSP::polygon_bounds(store, rows_a);
    const std::vector<double> pb = IBSP::polygon_bounds(store, rows_b);
    // The flat lists hold one BoundingBox (six values) per row; each operand's
    // box and the items near the other operand are taken from them directly,
    // and only b's tree gets a list of its own, which the tree takes over.
    const auto item = [](const std::vector<double>& flat, std::size_t i) {
        BoundingBox b;
        for (int k = 0; k < 6; ++k) b.v[k] = flat[6 * i + static_cast<std::size_t>(k)];
        return b;
    };
    const auto enclosing_flat = [](const std::vector<double>& flat) {
        double lo[3] = {inf, inf, inf};
        double hi[3] = {-inf, -inf, -inf};
        for (std::size_t i = 0; 6 * i < flat.size(); ++i) {
            for (std::size_t k = 0; k < 3; ++k) {
                const double mn = flat[6 * i + k];
                const double mx = mn + flat[6 * i + 3 + k];
                if (mn < lo[k]) lo[k] = mn;
                if (mx > hi[k]) hi[k] = mx;
            }
        }
        return BoundingBox{{lo[0], lo[1], lo[2], hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]}};
    };
    box_a = enclosing_flat(pa);
    box_b = enclosing_flat(pb);
    if (!boxes_overlap(box_a.v, box_b.v)) return false;

    std::vector<std::int32_t> first_a;
    std::vector<std::int32_t> first_b;
    {
        BoxTreeNode tree_a;
        BoxTreeNode tree_b;
        // Only the items of a that overlap b's box (grown far beyond the
        // tolerance and its rounding) can overlap one of b's items: the tree
        // that b's items are tested against holds just those, so its cost
        // follows where the operands meet, not the size of a.
        BoundingBox near_b = box_b;
        for (int k = 0; k < 3; ++k) {
            const double grow =
                4.0 * box_epsilon() + 1e-9 * (1.0 + std::fabs(box_b.v[k]) + std::fabs(box_b.v[k] + box_b.v[3 + k]));
            near_b.v[k] -= grow;
            near_b.v[3 + k] += 2.0 * grow;
        }
        // The items of a near b, by position: only they can overlap b's box
        // (the root of b's tree), which every overlap with b's items needs,
        // when the grown box is finite.
        bool near_finite = true;
        for (const double v : near_b.v) near_finite = near_finite && std::isfinite(v);
        std::vector<BoundingBox> reachable_a;
        std::vector<std::int32_t> near_a;
        for (std::size_t i = 0; i < rows_a.size(); ++i) {
            if (boxes_overlap(pa.data() + 6 * i, near_b.v)) {
                reachable_a.push_back(item(pa, i));
                near_a.push_back(static_cast<std::int32_t>(i));
            }
        }
        const BoundingBox reach_box = enclosing(reachable_a.data(), reachable_a.size());
        BoxTreeNode::build(tree_a, reach_box, std::move(reachable_a));
        std::vector<std::int32_t> all_b(rows_b.size());
        for (std::size_t i = 0; i < all_b.size(); ++i) all_b[i] = static_cast<std::int32_t>(i);
        std::vector<BoundingBox> items_b(rows_b.size());
        for (std::size_t i = 0; i < items_b.size(); ++i) items_b[i] = item(pb, i);
        BoxTreeNode::build(tree_b, box_b, std::move(items_b));
        // Many queries on each tree: through its leaves' orders (the answers of
        // BoxTreeNode::overlaps), asked only where a grid over the same boxes
        // finds one that overlaps the query (the tree's answer is false
        // wherever none does).
        {
            const BoxTreeQuery query_b(tree_b);
            const BoxGrid grid_b(pb, all_b);
            const auto try_item = [&](std::size_t i) {
                const double* q = pa.data() + 6 * i;
                if (grid_b.may_overlap(q) && query_b.overlaps(q)) first_a.push_back(static_cast<std::int32_t>(i));
            };
            if (near_finite && use_near_items) {
                for (const std::int32_t i : near_a) try_item(static_cast<std::size_t>(i));
            } else {
                for (std::size_t i = 0; i < rows_a.size(); ++i) try_item(i);
            }
        }
        const BoxTreeQuery query_a(tree_a);
        const BoxGrid grid_a(pa, near_a);
        for (std::size_t i = 0; i < rows_b.size(); ++i) {
            const double* q = pb.data() + 6 * i;
            if (grid_a.may_overlap(q) && query_a.overlaps(q)) first_b.push_back(static_cast<std::int32_t>(i));
        }
    }

    SweepIndex index_a;
    SweepIndex index_b;
    index_a.build(pa, first_a);
    index_b.build(pb, first_b);
    std::vector<std::uint8_t> keep_a(rows_a.size(), 0);
    std::vector<std::uint8_t> keep_b(rows_b.size(), 0);
    plane_stage(store, rows_a, pa, first_a, rows_b, pb, index_b, first_b.empty(), keep_a);
    plane_stage(store, rows_b, pb, first_b, rows_a, pa, index_a, first_a.empty(), keep_b);

    for (std::size_t i = 0; i < rows_a.size(); ++i) IntegerList::push(keep_a[i] ? candidates_a : pass_a, rows_a[i]);
    for (std::size_t i = 0; i < rows_b.size(); ++i) IntegerList::push(keep_b[i] ? candidates_b : pass_b, rows_b[i]);
    return true;
}

}  // namespace CSG
