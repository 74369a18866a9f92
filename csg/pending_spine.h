// The pending rows of a long run of nodes in a split build. Trees of solids
// that are nearly convex are mostly long runs of children that each take
// nearly all of their parent's rows: almost every row lies on one side of
// almost every plane, and sorting the whole list at every node costs the
// square of the row count. Here the list is kept once, in order, with a box
// hierarchy over its rows; a sort tests and cuts only the rows whose box meets
// the plane and moves the smaller side out, so the tree is exactly the one of
// the plain build while each node costs about its smaller side.
#pragma once

#include <cstdint>
#include <vector>

#include "core/integer_list.h"

struct IBSP;

namespace CSG {

class PendingSpine {
public:
    // Takes the `count` rows (in order) of one node's pending list.
    void start(const IBSP& store, const std::int32_t* rows, std::int32_t count);

    std::int32_t alive() const { return alive_; }
    // Position of the first row still in the list (alive() must be above 0).
    std::int32_t first_position();
    std::int32_t row_at(std::int32_t position) const { return rows_[static_cast<std::size_t>(position)]; }
    // A piece of the row at `position` takes its place (it lies within the row's box).
    void replace(std::int32_t position, std::int32_t row) { rows_[static_cast<std::size_t>(position)] = row; }
    void remove(std::int32_t position);

    // Which side's rows the list holds after a sort.
    enum class Kept { Front, Back, None };

    // Sorts the rows by the plane as one pass of IBSP::split_polygon over the
    // list in order would: coplanar rows are appended to `coplanar` in order;
    // the larger side stays in the list (when it has at least `least` rows),
    // and the rows of a side that does not stay are written in order to
    // `front_rows` or `back_rows`. Only rows whose box meets the plane's
    // tolerance band are cut or tested one by one (in list order, so pieces
    // are made as the plain pass makes them); the others lie wholly on one
    // side and move, or stay, unchanged.
    // A side that is not `wanted` (no walk can reach its child) leaves the
    // list like the other, but its rows are not written out.
    Kept sort(IBSP& store, const double* plane, double epsilon, IntegerList& coplanar,
              std::vector<std::int32_t>& front_rows, std::vector<std::int32_t>& back_rows, std::int32_t least,
              bool front_wanted = true, bool back_wanted = true);

private:
    struct Node {
        // Bounds of the rows below: lo x, y, z, hi x, y, z while the
        // hierarchy is built, then centre x, y, z, half extent x, y, z.
        double box[6];
        std::int32_t first = 0;  // leaves: range in order_; inner: first = left child, count = -1
        std::int32_t count = 0;
        std::int32_t right = -1;
        std::int32_t parent = -1;
        std::int32_t alive = 0;
    };

    // Alive positions below BVH node `node`, appended to `out`.
    void collect(std::int32_t node, std::vector<std::int32_t>& out);
    // Removes every position below BVH node `node`.
    void remove_below(std::int32_t node);

    std::vector<std::int32_t> rows_;
    std::vector<std::uint8_t> dead_;
    std::vector<double> boxes_;        // per position, with a margin: lo, hi while built, then centre, half
    std::vector<std::int32_t> order_;  // positions in leaf order
    std::vector<std::uint32_t> codes_;   // Morton code of each position's box centre
    std::vector<std::int32_t> scratch_;  // radix sort buffer
    std::vector<std::int32_t> leaf_;   // leaf node of each position
    std::vector<Node> nodes_;
    // Scratch of sort, collect and remove_below, kept from call to call: a
    // node's sort costs its band and the boxes it tests, not fresh storage.
    std::vector<std::int32_t> stack_;
    std::vector<std::int32_t> front_nodes_;
    std::vector<std::int32_t> back_nodes_;
    std::vector<std::int32_t> front_single_;
    std::vector<std::int32_t> back_single_;
    std::vector<std::int32_t> band_;
    std::vector<std::int32_t> front_piece_;
    std::vector<std::int32_t> back_piece_;
    std::vector<std::int32_t> positions_;
    std::int32_t alive_ = 0;
    std::int32_t head_ = 0;
};

}  // namespace CSG
