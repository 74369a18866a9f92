// The pending rows of a long run of nodes in a split build. Trees of solids
// that are nearly convex are mostly long runs of children that each take
// nearly all of their parent's rows: almost every row lies on one side of
// almost every plane, and sorting the whole list at every node costs the
// square of the row count. Here the list is kept once, in order, with a box
// hierarchy over its rows; a sort tests and cuts only the rows whose box meets
// the plane and moves the smaller side out, so the tree is exactly the one of
// the plain build while each node costs about its smaller side.
//
// A build that knows the box its walks stay in (its reach) lets the spine
// defer cuts: where a sort wants only one side, a row that meets the plane
// but lies wholly outside the reach is not cut then; the plane is noted
// against it, and the noted planes are applied, in order and as the sort
// would have, when the row is needed (it becomes the first row of a node or
// leaves the spine for a list). A row that a later plane puts wholly on the
// side nobody wants leaves without ever being cut. The rows a node receives
// and the tree are the same; only the new corners and pieces of rows that
// are never needed are not made, and those that are come later.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "core/integer_list.h"

struct IBSP;

namespace CSG {

class PendingSpine {
public:
    // Takes the `count` rows (in order) of one node's pending list.
    void start(const IBSP& store, const std::int32_t* rows, std::int32_t count);

    // Lets sorts defer the cuts of rows whose box lies wholly outside `reach`
    // (lo x, y, z, hi x, y, z); called after start.
    void defer_outside(const double* reach);

    // Rows in the list; rows with deferred cuts count until they are found
    // to have left it.
    std::int32_t alive() const { return alive_; }
    // Position of the first row still in the list, its deferred cuts applied
    // (alive() must be above 0; -1 when no row is left after all).
    std::int32_t first_position(IBSP& store);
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
        std::int32_t last_note = -1;  // the latest plane noted on the node, -1 when none
    };

    // Applies the deferred cuts of the row at `position`; false (and the
    // row leaves the list) when nothing of it is left on the sides kept.
    bool catch_up(IBSP& store, std::int32_t position);
    // Whether the row at `position` has deferred cuts not yet applied (its
    // own or those of a hierarchy node above it).
    bool behind(std::int32_t position) const;
    // Notes the plane of the running sort (once per sort); its number.
    std::int32_t note(const double* plane, double epsilon, bool front);
    // Notes the plane of the running sort against the row at `position`.
    void defer(std::int32_t position, const double* plane, double epsilon, bool front);
    // Notes it against every row below hierarchy node `node`, whose box lies
    // wholly outside the reach: the rows are not visited now.
    void defer_node(std::int32_t node, const double* plane, double epsilon, bool front);

    // Alive positions below BVH node `node`, appended to `out`.
    void collect(std::int32_t node, std::vector<std::int32_t>& out);
    // Removes every position below BVH node `node`.
    void remove_below(std::int32_t node);

    // Storage that a start writes whole before anything reads it: grown
    // without the clearing a vector would give every entry first.
    template <typename T>
    class Written {
    public:
        // Room for n entries, each unspecified until written.
        void size_for(std::size_t n) {
            if (n > capacity_) {
                data_ = std::make_unique_for_overwrite<T[]>(n);
                capacity_ = n;
            }
        }
        T* data() { return data_.get(); }
        const T* data() const { return data_.get(); }
        T& operator[](std::size_t i) { return data_[i]; }
        const T& operator[](std::size_t i) const { return data_[i]; }
        void swap(Written& other) noexcept {
            data_.swap(other.data_);
            std::swap(capacity_, other.capacity_);
        }

    private:
        std::unique_ptr<T[]> data_;
        std::size_t capacity_ = 0;
    };

    std::vector<std::int32_t> rows_;
    std::vector<std::uint8_t> dead_;
    Written<double> boxes_;          // per position, with a margin: lo, hi while built, then centre, half
    Written<std::int32_t> order_;    // positions in leaf order
    Written<std::uint64_t> keys_;     // Morton code of each position's box centre, then the position
    Written<std::uint64_t> scratch_;  // radix sort buffer
    Written<std::int32_t> leaf_;     // leaf node of each position (each lies in one)
    std::vector<Node> nodes_;
    // Scratch of sort, collect and remove_below, kept from call to call: a
    // node's sort costs its band and the boxes it tests, not fresh storage.
    std::vector<std::int32_t> stack_;
    Written<std::int32_t> walk_;         // the sort's walk of the hierarchy
    Written<std::int32_t> front_nodes_;  // filled up to a count of their own
    Written<std::int32_t> back_nodes_;
    Written<std::int32_t> front_single_;  // filled up to a count of their own
    Written<std::int32_t> back_single_;
    std::vector<std::int32_t> band_;
    std::vector<std::int32_t> front_piece_;
    std::vector<std::int32_t> back_piece_;
    std::vector<std::int32_t> positions_;
    std::int32_t alive_ = 0;
    std::int32_t head_ = 0;

    // Deferred cuts: the planes noted by sorts (with the side they kept),
    // and per position a chain of links into them, oldest first.
    struct NotedPlane {
        double plane[4];
        double epsilon;
        bool front;
    };
    struct Link {
        std::int32_t plane;
        std::int32_t next;
    };
    std::vector<NotedPlane> noted_;
    std::vector<Link> links_;
    std::vector<std::int32_t> first_link_;  // per position, -1 when none
    std::vector<std::int32_t> last_link_;
    std::vector<std::uint8_t> far_;  // per position: box wholly outside the reach
    std::vector<std::uint8_t> node_far_;  // per hierarchy node: box wholly outside the reach
    // Per hierarchy node, the noted planes deferred against all its rows
    // (ascending); per position, the number of noted planes when its cuts
    // were last applied: node planes from that number on are still to apply.
    std::vector<std::vector<std::int32_t>> node_notes_;
    std::vector<std::int32_t> applied_;
    std::vector<std::int32_t> replay_;  // scratch of catch_up: plane numbers in order
    bool node_noted_ = false;           // some node holds a noted plane
    IntegerList replay_front_;
    IntegerList replay_back_;
    IntegerList replay_coplanar_;
    bool deferring_ = false;
    bool noted_this_sort_ = false;
};

// Side of a box, given by its centre and half extents, against a plane's
// tolerance band: -1 when even its largest value of n . p - d, plus a
// relative margin far above the rounding of polygon splitting's side values,
// lies below -epsilon; +1 when its smallest value, less the margin, lies
// above epsilon; 0 otherwise (and with NaN values). Every corner of a polygon
// within the box then has the side IBSP::split_polygon finds for it.
int box_side(const double* centre, const double* half, const double* plane, double epsilon);

// The box of the corners of `count` rows (centre x, y, z, half extent x, y,
// z), grown by the relative margin under which pieces cut from the rows stay
// within it; NaN (meeting every plane) when a row has no corners or a
// corner is not finite.
void rows_box(const IBSP& store, const std::int32_t* rows, std::int32_t count, double* box);

// Whether spines defer cuts (on by default); an operation run again without
// deferred cuts turns it off for that run.
extern bool defer_far_cuts;
// Cuts deferred since the program started.
extern std::int64_t deferred_cuts;
// The count of shared cut point lookups when the operation deferred its
// first cut: -1 before (an operation sets it so when it starts). Lookups
// made before then found what cuts made in place would have left.
extern std::int64_t lookups_at_first_deferral;

}  // namespace CSG
