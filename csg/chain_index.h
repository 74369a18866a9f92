// Spatial index over a chain tree (every node with at most one child, as the
// chain build of convex operands makes, also after inversion). For a cell of
// space it lists the chain nodes whose plane the cell's points do not provably
// pass on the chain's side, so a point or polygon walk may skip every other
// node: at a skipped node the walk is known to go on to the next node
// unchanged. The proofs keep a margin far above the rounding of the plane
// functions, so walks through the index give exactly the results of the
// full walks.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

struct INode;
struct IBSP;

namespace CSG {

class ChainIndex {
public:
    enum class Mode {
        Clip,      // the side test of polygon splitting: n.p - d against +-1e-11
        Classify,  // the point walk: ((p - P).n) > 1e-11 goes to the front child
    };

    // Collects the chain of `root`; valid() is false when the tree is not a chain.
    ChainIndex(INode& root, const IBSP& store, Mode mode);

    // Hands its list blocks on to the next index built in the same boolean
    // operation (see release_list_blocks) when it is about to go: it lists
    // nothing from then on.
    void recycle_blocks();

    bool valid() const { return valid_; }
    std::size_t size() const { return nodes_.size(); }
    INode* node(std::int32_t i) const { return nodes_[static_cast<std::size_t>(i)]; }
    // Whether the chain continues through the node's front child (else its back child).
    bool continues_front(std::int32_t i) const { return front_link_[static_cast<std::size_t>(i)] != 0; }

    // Builds the cells around the given boxes (min x, y, z, max x, y, z each),
    // refining down to `max_depth` levels where boxes lie.
    void build(std::vector<double> boxes, int max_depth);

    // Appends to `out` the nodes that may affect a point at (x, y, z), ascending;
    // every node when the point lies outside the indexed space or away from
    // every box the index was built around.
    void affecting(double x, double y, double z, std::vector<std::int32_t>& out) const;

    // Whether the box (min x, y, z, max x, y, z) lies within the indexed space.
    bool covers(const double* box) const;
    // The store and the root the index was made for.
    const IBSP* store() const { return &store_; }
    INode* root() const { return nodes_.empty() ? nullptr : nodes_[0]; }

    // The sorted nodes that may affect a point at (x, y, z), or nothing when
    // the point lies outside the indexed space or away from every box the
    // index was built around (then every node may). Two
    // points get the same list, or lists that end at different addresses.
    std::optional<std::span<const std::int32_t>> affecting_list(double x, double y, double z) const;

    // The result of INode::classify_point on the chain (Classify mode).
    std::int32_t classify(double x, double y, double z) const;

    // Classify mode, a chain continuing through back children only: true
    // when every point of the box (min x, y, z, max x, y, z) classifies 1,
    // shown at once by one node facing the box that has all of it in front
    // by more than the tolerance and a margin far above the rounding of the
    // walk's values. False when that is not shown (the points are then
    // classified one by one), and for boxes with NaN or infinite bounds.
    bool box_classifies_out(const double* box) const;

private:
    struct Cell {
        double lo[3];
        double hi[3];
        std::int32_t first_child = -1;  // eight consecutive cells, or -1 for a leaf
        std::int32_t list = -1;         // leaf: its list of the nodes that may affect its points (-1: every node,
                                        // outside_cell: classify mode, every point of it lies outside)
    };

    // A node's plane function signed so that the chain goes on where it is
    // low: the walk provably goes on over a cell whose values stay at most
    // `stay` and provably leaves the chain over one whose values are all at
    // least `leave`.
    struct Proof {
        double g[4];
        double stay;
        double leave;
    };

    // A bound for a run of consecutive nodes: each node's signed function
    // less its `stay` is m . p + t with m within `spread` of `normal` per axis
    // and t at most `offset`. A cell on which the bound stays below zero lets
    // every node of the run go on unchanged, so the scan skips the run.
    struct RunBound {
        double normal[3];
        double spread[3];
        double extent[3];  // |normal| + spread per axis: the weights of the cell's half extents
        double offset;
        double slack;  // room for the rounding of the bound
        bool usable;
    };

    // A cell's centre, its half extents (widened beyond their rounding), the
    // largest |centre| per axis and its reach, as its scans use them.
    struct CellFrame {
        double c[3];
        double h[3];
        double a[3];
        double reach;
    };
    static CellFrame frame_of(const Cell& cell);

    // One cell decided by a scan of its parent's list: the entries it keeps
    // go to scratch_[begin, kept), `nodes` nodes in all; `ended` when a node
    // provably ends every walk over it.
    struct ScanTarget {
        std::size_t cell;
        CellFrame frame;
        int side[3];  // which of the two offsets per axis places its centre
        std::size_t begin;
        std::size_t kept;
        std::size_t nodes;
        bool ended;
    };

    // Cells scanned together: their centres are `reference` plus one of two
    // offsets per axis, and `half` bounds their half extents.
    struct ScanFrame {
        double reference[3];
        double offset[3][2];
        double half[3];
    };

    // Scans scratch_[first, end) once for all the given cells (at most
    // eight); their lists follow one another from scratch_used_ on, which is
    // left unchanged.
    void scan_cells(std::size_t first, std::size_t end, const ScanFrame& frame, std::span<ScanTarget> targets);
    // Refines the cell whose own list is scratch_[first, end) (`nodes`
    // nodes), scratch_used_ being `end`.
    void refine(std::size_t cell, std::size_t first, std::size_t end, std::size_t nodes,
                std::vector<std::int32_t>& boxes, int depth);
    // Stores the `nodes` nodes of scratch_[first, end) as a list; returns its number.
    std::int32_t keep_list(std::size_t first, std::size_t end, std::size_t nodes);
    std::span<const std::int32_t> list_of(std::int32_t list) const;
    static constexpr std::int32_t outside_cell = -2;
    // Classify mode, a chain continuing through back children only: whether
    // the cell lies wholly in front of one of the nodes facing it, so that
    // every walk from its points ends outside.
    bool facing_node_holds_out(double cx, double cy, double cz, double hx, double hy, double hz) const;
    // The leaf holding the point, or null when it lies outside the indexed space.
    const Cell* leaf_cell(double x, double y, double z) const;
    // The leaf holding the point, or null when the point lies outside the
    // indexed space or in a leaf without a list (every node may affect it).
    const Cell* leaf_of(double x, double y, double z) const;
    // Point walk at node i, as INode::classify_point computes it.
    double classify_value(std::int32_t i, double x, double y, double z) const;
    // Groups the nodes by the direction of their normals (classify mode, chains
    // that continue through back children only).
    void build_directions();
    // The bounds of the runs of nodes, from the proofs.
    void build_runs();
    // Direction group of the vector (x, y, z), or -1 when it is not finite or zero.
    std::int32_t direction_of(double x, double y, double z) const;

    bool valid_ = false;
    Mode mode_;
    const IBSP& store_;
    std::vector<INode*> nodes_;
    std::vector<std::uint8_t> front_link_;
    std::vector<double> affine_;  // a, b, c, e per node: s(p) = a x + b y + c z + e
    std::vector<double> margin_;  // proof margin per node
    std::vector<double> point_;   // classify mode: the point P of each node
    std::vector<double> boxes_;
    std::vector<Proof> proofs_;  // during the build
    // During the build: the proofs run by run, each field of the run's nodes
    // side by side (g[0..3], stay, leave; run_lane_fields rows of
    // run_length), nodes past the chain's end zero.
    std::vector<double> run_lanes_;
    std::vector<RunBound> runs_;  // during the build: one per run of nodes
    int max_depth_ = 0;
    std::vector<Cell> cells_;
    // Classify mode: the leaf of the last point classified, or null.
    mutable const Cell* last_leaf_ = nullptr;
    // The lists one after the other in blocks that never move, each list
    // followed by one unused entry (so distinct lists end at distinct
    // addresses); list k has list_size_[k] entries from list_begin_[k].
    std::vector<std::unique_ptr<std::int32_t[]>> blocks_;
    std::vector<std::size_t> block_sizes_;  // entries of each block
    std::size_t block_size_ = 0;  // entries of the last block
    std::size_t block_used_ = 0;  // entries taken from the last block
    std::vector<const std::int32_t*> list_begin_;
    std::vector<std::size_t> list_size_;
    // During the build: the lists of the cells being refined, scratch_used_
    // entries in use. An entry holds the nodes of one run: the run's number
    // shifted up by 8 over the mask of its nodes on the list (bit j: node
    // run_length * run + j), runs ascending.
    std::vector<std::uint64_t> scratch_;
    std::size_t scratch_used_ = 0;
    // Classify mode, every node continuing through its back child: a point's
    // walk gives 1 as soon as any node has it in front, so the nodes facing
    // the point's direction from the chain's centre are tried first.
    bool back_chain_ = false;
    double centre_[3] = {0.0, 0.0, 0.0};
    std::vector<std::int32_t> direction_start_;  // per group, into direction_nodes_ (one more at the end)
    std::vector<std::int32_t> direction_nodes_;
};

// Point classification decides runs of points shown to lie wholly outside a
// chain at once (ChainIndex::box_classifies_out); clearing this flag
// classifies every point by itself (tests compare the results of the two).
extern bool classify_boxes_whole;

// Frees the list blocks that indexes left for the next one built in the
// same boolean operation (called when its node pool is freed).
void release_list_blocks();

}  // namespace CSG
