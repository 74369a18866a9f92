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
    // The same, taking over the list (a leaf keeps it without a copy).
    static void build(BoxTreeNode& node, const BoundingBox& box, std::vector<BoundingBox>&& item_boxes);
    // Two children split on the most even axis, or empty when one side would be empty.
    static std::vector<BoxTreeNode> split(BoxTreeNode& node, const BoundingBox& box,
                                          const std::vector<BoundingBox>& item_boxes);
    static bool overlaps(const BoxTreeNode& node, const double* query);
    static void destroy_children(std::vector<BoxTreeNode>& children);
};

namespace CSG {

// Tolerant overlap of two boxes (apart by at most 1e-11 on every axis).
bool boxes_overlap(const double* a, const double* b);

// Fills the four lists (single-value growth) and the two operand boxes;
// returns false, with the lists untouched, when the operand boxes do not overlap.
bool prefilter_by_bounds(const IBSP& store, const std::vector<std::int32_t>& rows_a, IntegerList& pass_a,
                         IntegerList& candidates_a, BoundingBox& box_a, const std::vector<std::int32_t>& rows_b,
                         IntegerList& pass_b, IntegerList& candidates_b, BoundingBox& box_b);

}  // namespace CSG
