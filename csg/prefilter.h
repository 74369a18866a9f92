// Bounding-box prefilter: splits each operand's polygons into candidates,
// which may cut or touch the other operand's surface, and pass-through
// polygons, which cannot.
#pragma once

#include <cstdint>
#include <vector>

#include "core/integer_list.h"

struct IBSP;

// min x, min y, min z, extent x, extent y, extent z.
struct BoundingBox {
    double v[6];
};

// Binary tree over item boxes; answers whether some item overlaps a query box.
struct BoxTreeNode {
    BoundingBox box{};
    std::vector<BoundingBox> items;
    std::vector<BoxTreeNode> children;  // empty or exactly two

    BoxTreeNode() = default;
    BoxTreeNode(const BoxTreeNode&) = default;
    BoxTreeNode(BoxTreeNode&&) = default;
    BoxTreeNode& operator=(const BoxTreeNode&) = default;
    BoxTreeNode& operator=(BoxTreeNode&&) = default;
    // Destroys the children from the last to the first, then the items.
    ~BoxTreeNode();

    // Leaves of at most 127 items; 128 or more are split (unless the split is declined).
    static void build_root(BoxTreeNode& node, const BoundingBox& box, const std::vector<BoundingBox>& item_boxes);
    static void build(BoxTreeNode& node, const BoundingBox& box, const std::vector<BoundingBox>& item_boxes);
    // The same tree, using up the list (a leaf keeps it without a copy; the
    // splits reorder it in place instead of copying it level by level).
    static void build(BoxTreeNode& node, const BoundingBox& box, std::vector<BoundingBox>&& item_boxes);
    // Two children split on the most even axis, or empty when one side would be empty.
    static std::vector<BoxTreeNode> split(BoxTreeNode& node, const BoundingBox& box,
                                          const std::vector<BoundingBox>& item_boxes);
    static bool overlaps(const BoxTreeNode& node, const double* query);
    static void destroy_children(std::vector<BoxTreeNode>& children);
};

namespace CSG {

// Repeated overlap queries on one finished tree: the answers of
// BoxTreeNode::overlaps, with each leaf's items ordered by their minimum on
// the axis along which they spread most, so that a query only tries the
// items near it on that axis. The tree must outlive the queries and stay
// unchanged.
class BoxTreeQuery {
public:
    explicit BoxTreeQuery(const BoxTreeNode& root);
    bool overlaps(const double* query) const;

private:
    struct Leaf {
        std::int32_t first_child = -1;     // children at first_child and first_child + 1
        int axis = 0;                      // the axis of the order
        std::vector<std::int32_t> order;   // items with finite minimum and extent on it, ascending minimum
        std::vector<double> minima;        // their minima, in that order
        std::vector<std::int32_t> others;  // items with a NaN or infinite minimum or extent on it
        double largest_extent = 0.0;       // largest extent of `order` on the axis
    };
    void add(const BoxTreeNode& node, std::size_t at);
    bool overlaps_below(const BoxTreeNode& node, std::size_t at, const double* query, bool tight) const;

    const BoxTreeNode& root_;
    std::vector<Leaf> nodes_;  // side by side with the tree, the root first
};

// The left-hand operand's rows are tried against the right-hand operand's
// rows only where they lie near its box (the others cannot overlap any of
// them); clearing this flag tries every row (tests compare the results).
extern bool use_near_items;

// Tolerant overlap of two boxes (apart by at most 1e-11 on every axis).
bool boxes_overlap(const double* a, const double* b);

// Fills the four lists (single-value growth) and the two operand boxes;
// returns false, with the lists untouched, when the operand boxes do not overlap.
bool prefilter_by_bounds(const IBSP& store, const std::vector<std::int32_t>& rows_a, IntegerList& pass_a,
                         IntegerList& candidates_a, BoundingBox& box_a, const std::vector<std::int32_t>& rows_b,
                         IntegerList& pass_b, IntegerList& candidates_b, BoundingBox& box_b);

}  // namespace CSG
