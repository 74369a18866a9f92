// Optimised union, difference and intersection of two polygon stores. One
// routine serves all three; a row of rules per operation picks the variant.
#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <limits>
#include <optional>

#include "csg/bsp_tree.h"
#include "csg/chain_index.h"
#include "csg/closed_surface.h"
#include "csg/cut_points.h"
#include "csg/csg_texts.h"
#include "csg/engine_settings.h"
#include "csg/ibsp.h"
#include "csg/pending_spine.h"
#include "csg/placement.h"
#include "csg/prefilter.h"
#include "csg/remerge.h"
#include "csg/work_state.h"

namespace {

enum class Operation { Union, Difference, Intersect };

struct Rules {
    std::string_view early_lhs;
    std::string_view early_rhs;
};

Rules rules_of(Operation op) {
    switch (op) {
        case Operation::Union:
            return {CSG_TEXT::union_early_lhs, CSG_TEXT::union_early_rhs};
        case Operation::Difference:
            return {CSG_TEXT::difference_early_lhs, CSG_TEXT::difference_early_rhs};
        case Operation::Intersect:
            break;
    }
    return {CSG_TEXT::intersect_early_lhs, CSG_TEXT::intersect_early_rhs};
}

// Shifts the O values of `shifted` right above those of `fixed` (modulo 2^32).
void shift_operand_numbers(const IBSP& fixed, IBSP& shifted) { IBSP::renumber_ids(fixed, shifted); }

std::vector<std::int32_t> items_of(const IntegerList& list) {
    return std::vector<std::int32_t>(list.items.begin(), list.items.begin() + list.count);
}

void negate_all(IBSP& store, const std::vector<std::int32_t>& rows) {
    for (const std::int32_t r : rows) IBSP::flip_polygon(store, r);
}

void restore_tags(IBSP& store, const std::vector<std::int32_t>& saved) {
    for (std::int32_t& k : store.K) {
        if (k >= 0 && static_cast<std::size_t>(k) < saved.size()) k = saved[static_cast<std::size_t>(k)];
    }
}

// The result when the sequence stops: all vertices, no polygons.
void empty_result(IBSP& result, const IBSP& work) { result = IBSP::subset(work, {}); }

// Refinement levels of the classification index below the box of the points.
constexpr int classify_index_depth = 6;

// INode::classify_point on one whole tree. A long chain (a convex operand)
// is walked through its spatial index, built on first use over the vertices
// that will be classified (the other operand's) and lie within the tree's
// box: the walk of a point inside would visit every node, while a point
// outside leaves the chain at one of its first nodes, and the index would
// cost the size of the other operand at every step of a long chain.
class Classifier {
public:
    Classifier(INode& tree, const IBSP& store, std::int32_t first_vertex, std::int32_t end_vertex,
               const BoundingBox& tree_box)
        : tree_(tree), store_(store), first_(first_vertex), end_(end_vertex), box_(tree_box) {}

    std::int32_t operator()(double x, double y, double z) {
        if (!tried_) prepare();
        return index_ ? index_->classify(x, y, z) : INode::classify_point(tree_, x, y, z);
    }

    // Builds the index on first use (see above).
    void prepare() {
        if (!tried_) {
            tried_ = true;
            if (use_chain_index && tree_.plane_set != 0 && (tree_.front == nullptr || tree_.back == nullptr)) {
                index_.emplace(tree_, store_, CSG::ChainIndex::Mode::Classify);
                if (index_->valid() && index_->size() >= 32) {
                    std::vector<double> boxes;
                    boxes.reserve(6 * static_cast<std::size_t>(std::max(0, end_ - first_)));
                    // Points beyond the tree's box, grown far past the
                    // tolerance and every rounding, fail the overlap test:
                    // only the others are tried.
                    double window[6];
                    for (int k = 0; k < 3; ++k) {
                        const double lo = box_.v[k];
                        const double hi = box_.v[k] + box_.v[3 + k];
                        const double slack = 4e-11 * CSG::tolerance_scale +
                                             1e-9 * (1.0 + std::fabs(lo) + std::fabs(hi) + std::fabs(box_.v[3 + k]));
                        window[k] = lo - slack;
                        window[3 + k] = hi + slack;
                    }
                    for (std::int32_t v = first_; v < end_; ++v) {
                        const double* p = store_.positions.data() + 3 * static_cast<std::size_t>(v);
                        if (p[0] < window[0] || p[0] > window[3] || p[1] < window[1] || p[1] > window[4] ||
                            p[2] < window[2] || p[2] > window[5])
                            continue;
                        const double at[6] = {p[0], p[1], p[2], 0.0, 0.0, 0.0};
                        if (!CSG::boxes_overlap(at, box_.v)) continue;
                        boxes.insert(boxes.end(), {p[0], p[1], p[2], p[0], p[1], p[2]});
                    }
                    index_->build(std::move(boxes), classify_index_depth);
                } else {
                    index_.reset();
                }
            }
        }
    }

    // Drops the index once no more points are classified; its list blocks
    // serve the next index.
    void release() {
        if (index_) index_->recycle_blocks();
        index_.reset();
    }

    // Classification point of a row: its first vertex.
    std::int32_t row(std::int32_t r) {
        const std::int32_t* idx = store_.index_arrays[static_cast<std::size_t>(r)];
        if (idx == nullptr || store_.vertex_counts[static_cast<std::size_t>(r)] <= 0) return 0;
        const double* p = store_.positions.data() + 3 * static_cast<std::size_t>(idx[0]);
        return (*this)(p[0], p[1], p[2]);
    }

    // Class of each row (of its first vertex, as row() gives it) passed to
    // take(row, class) in order. Rows come in runs close together (a running
    // result keeps the rows of each operand side by side): a run whose first
    // vertices lie in a box that the index shows wholly outside the tree is
    // decided at once, the others row by row.
    template <typename Take>
    void rows(const IntegerList& list, Take&& take) {
        constexpr std::int32_t run = 32;
        const double* positions = store_.positions.data();
        for (std::int32_t first = 0; first < list.count; first += run) {
            const std::int32_t end = std::min(list.count, first + run);
            bool whole = CSG::classify_boxes_whole;
            constexpr double inf = std::numeric_limits<double>::infinity();
            double box[6] = {inf, inf, inf, -inf, -inf, -inf};
            for (std::int32_t i = first; i < end && whole; ++i) {
                const auto r = static_cast<std::size_t>(list.items[static_cast<std::size_t>(i)]);
                const std::int32_t* idx = store_.index_arrays[r];
                // A row without corners has class 0 (see row()).
                whole = idx != nullptr && store_.vertex_counts[r] > 0;
                if (!whole) break;
                const double* p = positions + 3 * static_cast<std::size_t>(idx[0]);
                for (int k = 0; k < 3; ++k) {
                    box[k] = std::min(box[k], p[k]);
                    box[3 + k] = std::max(box[3 + k], p[k]);
                }
            }
            if (whole) {
                if (!tried_) prepare();
                whole = index_ && index_->box_classifies_out(box);
            }
            for (std::int32_t i = first; i < end; ++i) {
                const std::int32_t r = list.items[static_cast<std::size_t>(i)];
                take(r, whole ? 1 : row(r));
            }
        }
    }

    // Class shared by the vertices first..end-1; 2 when they differ.
    std::int32_t common(std::int32_t first, std::int32_t end) {
        if (first >= end) return 2;
        const double* p = store_.positions.data();
        const std::int32_t c = (*this)(p[3 * first], p[3 * first + 1], p[3 * first + 2]);
        for (std::int32_t v = first + 1; v < end; ++v) {
            const auto i = 3 * static_cast<std::size_t>(v);
            if ((*this)(p[i], p[i + 1], p[i + 2]) != c) return 2;
        }
        return c;
    }

private:
    INode& tree_;
    const IBSP& store_;
    std::int32_t first_;
    std::int32_t end_;
    BoundingBox box_;
    bool tried_ = false;
    std::optional<CSG::ChainIndex> index_;
};

bool strictly_inside(const BoundingBox& inner, const BoundingBox& outer) {
    for (int k = 0; k < 3; ++k) {
        const double inner_max = inner.v[k] + inner.v[3 + k];
        const double outer_max = outer.v[k] + outer.v[3 + k];
        if (!(inner.v[k] > outer.v[k]) || !(inner_max < outer_max)) return false;
    }
    return true;
}

void run_sequence(Operation op, IBSP& result, IBSP& A, IBSP& B, bool swapped, bool* closed_change = nullptr,
                  std::vector<std::int32_t>* sources_out = nullptr) {
    if (closed_change != nullptr) *closed_change = false;
    if (sources_out != nullptr) sources_out->clear();
    CSG::result_reads_back_whole = false;
    const Rules rules = rules_of(op);
    const auto nA = static_cast<std::int32_t>(A.index_arrays.size());
    const auto nB = static_cast<std::int32_t>(B.index_arrays.size());
    const std::int32_t vA = A.seed_vertex_count;
    const bool convex_a = A.convex != 0;
    const bool convex_b = B.convex != 0;

    // 1. Operand numbers: the right-hand operand ends above the left-hand one.
    if (op != Operation::Difference && swapped) {
        shift_operand_numbers(B, A);
    } else {
        shift_operand_numbers(A, B);
    }

    // 2. Working store; K holds each row's source row during the sequence.
    // A difference may still return its left-hand operand (below): only the
    // other operations let the working store take that operand's columns over.
    current_store = IBSP::concatenate(A, B, CSG::work_in_place && op != Operation::Difference);
    CSG::forget_cut_points();
    // The working store holds copies of the operands' rows (their index arrays
    // are shared through the arenas, which stay): the operands' own columns go
    // now, the left-hand operand's only once a difference of disjoint operands,
    // which returns it, is ruled out.
    IBSP::destroy(B);
    if (op != Operation::Difference) IBSP::destroy(A);
    IBSP& work = *current_store;
    const std::vector<std::int32_t> saved_k = work.K;
    const std::int32_t seeds = work.seed_polygon_count;
    for (std::int32_t r = 0; r < seeds; ++r) work.K[static_cast<std::size_t>(r)] = r;

    // 3. Room for the vertex classes of the largest polygon.
    std::int32_t largest = 0;
    for (std::int32_t r = 0; r < seeds; ++r)
        largest = std::max(largest, work.vertex_counts[static_cast<std::size_t>(r)]);
    if (static_cast<std::size_t>(largest) >= vertex_class_buffer.size()) {
        vertex_class_buffer.resize(2 * static_cast<std::size_t>(largest), 0);
    }

    // 4. Prefilter.
    std::vector<std::int32_t> list_a(static_cast<std::size_t>(nA));
    std::vector<std::int32_t> list_b(static_cast<std::size_t>(nB));
    for (std::int32_t i = 0; i < nA; ++i) list_a[static_cast<std::size_t>(i)] = i;
    for (std::int32_t i = 0; i < nB; ++i) list_b[static_cast<std::size_t>(i)] = nA + i;
    IntegerList pass_a{std::max(nA, 1), std::vector<std::int32_t>(static_cast<std::size_t>(std::max(nA, 1)), 0), 0};
    IntegerList cand_a = pass_a;
    IntegerList pass_b{std::max(nB, 1), std::vector<std::int32_t>(static_cast<std::size_t>(std::max(nB, 1)), 0), 0};
    IntegerList cand_b = pass_b;
    BoundingBox box_a{};
    BoundingBox box_b{};
    const bool overlap = CSG::prefilter_by_bounds(work, list_a, pass_a, cand_a, box_a, list_b, pass_b, cand_b, box_b);

    // 5. Disjoint operands: every row of the result is a source row.
    const auto every_row_whole = [&](const IBSP& kept) {
        if (sources_out == nullptr) return;
        sources_out->resize(kept.index_arrays.size());
        for (std::size_t r = 0; r < sources_out->size(); ++r) (*sources_out)[r] = static_cast<std::int32_t>(r);
    };
    if (!overlap && !(cand_a.count > 0 && cand_b.count > 0)) {
        switch (op) {
            case Operation::Union:
                restore_tags(work, saved_k);
                result = IBSP::copy(work);
                every_row_whole(work);
                break;
            case Operation::Difference:
                result = IBSP::copy(A);
                every_row_whole(A);
                break;
            case Operation::Intersect:
                empty_result(result, work);
                break;
        }
        return;
    }

    // 6. Trees.
    if (op == Operation::Difference) IBSP::destroy(A);
    const std::vector<std::int32_t> candidates_a = items_of(cand_a);
    const std::vector<std::int32_t> candidates_b = items_of(cand_b);
    INode whole_a;
    INode whole_b;
    INode clip_a_own;
    INode clip_b_own;
    INode* clip_a = &whole_a;
    INode* clip_b = &whole_b;
    const auto failed = [&](std::string_view text) {
        if (csg_abort_flag != 1) return false;
        if (!text.empty()) CSG::print_line(text);
        empty_result(result, work);
        return true;
    };
    if (convex_a && convex_b && kernel_settings.accelerate_chain_build != 0) {
        clip_a = &clip_a_own;
        clip_b = &clip_b_own;
        INode::build(clip_a_own, work, candidates_a, convex_a);
        if (failed(rules.early_lhs)) return;
        INode::build(clip_b_own, work, candidates_b, convex_b);
        if (failed(rules.early_rhs)) return;
        INode::build(whole_a, work, list_a, convex_a);
        if (failed(rules.early_lhs)) return;
        INode::build(whole_b, work, list_b, convex_b);
        if (failed(rules.early_rhs)) return;
    } else {
        // Each whole tree is walked only by the other operand's polygons, their
        // pieces and their corners: parts of it that none of them can reach are
        // not built (a long chain of booleans keeps a large left-hand operand
        // of which each step meets only a small part).
        const auto corners = [](const BoundingBox& box) {
            return std::array<double, 6>{
                box.v[0], box.v[1], box.v[2], box.v[0] + box.v[3], box.v[1] + box.v[4], box.v[2] + box.v[5]};
        };
        const std::array<double, 6> reach_a = corners(box_b);
        const std::array<double, 6> reach_b = corners(box_a);
        INode::build(whole_a, work, list_a, convex_a, reach_a.data());
        if (failed(rules.early_lhs)) return;
        INode::build(whole_b, work, list_b, convex_b, reach_b.data());
        if (failed(rules.early_rhs)) return;
    }

    // The points classified below are corners of the other operand's rows,
    // within the reach each tree was built for, except where both operands
    // are convex (step 7 classifies every vertex): walks start where they may part.
    const bool rows_only = !(convex_a && convex_b);
    Classifier in_b(rows_only ? INode::reached_root(whole_b) : whole_b, work, 0, vA, box_b);
    Classifier in_a(rows_only ? INode::reached_root(whole_a) : whole_a, work, vA, work.seed_vertex_count, box_a);

    // 7. Convex operands with strictly nested boxes: decided by their vertices.
    if (convex_a && convex_b) {
        const bool a_in_b = strictly_inside(box_a, box_b);
        const bool b_in_a = strictly_inside(box_b, box_a);
        if (a_in_b || b_in_a) {
            const std::int32_t sa = in_b.common(0, vA);
            const std::int32_t sb = sa == 2 ? 2 : in_a.common(vA, work.seed_vertex_count);
            const bool a_inside = sa == -1 && sb == 1;
            const bool b_inside = sa == 1 && sb == -1;
            if (a_inside || b_inside) {
                std::vector<std::int32_t> chosen;
                switch (op) {
                    case Operation::Union:
                        chosen = a_inside ? list_b : list_a;
                        break;
                    case Operation::Difference:
                        if (b_inside) {
                            negate_all(work, list_b);
                            chosen = list_a;
                            chosen.insert(chosen.end(), list_b.begin(), list_b.end());
                        }
                        break;
                    case Operation::Intersect:
                        chosen = a_inside ? list_a : list_b;
                        break;
                }
                restore_tags(work, saved_k);
                result = IBSP::subset(work, chosen);
                if (sources_out != nullptr) *sources_out = chosen;
                return;
            }
        }
    }

    // 8. Pass-through polygons are decided whole by their first vertex.
    IntegerList out;
    if (std::int64_t{pass_a.count} + pass_b.count >= out.capacity) {
        out.capacity = pass_a.count + pass_b.count;
        out.items.resize(static_cast<std::size_t>(out.capacity));
    }
    in_b.rows(pass_a, [&](std::int32_t row, std::int32_t c) {
        const bool take = op == Operation::Intersect ? c <= 0 : c == 1;
        if (take) IntegerList::push(out, row);
    });
    in_b.release();
    in_a.rows(pass_b, [&](std::int32_t row, std::int32_t c) {
        const bool take = op == Operation::Union ? c == 1 : c <= 0;
        if (take) IntegerList::push(out, row);
    });

    in_a.release();

    // 9. Clip phase. A union keeps the orientation of every source row it
    // emits unchanged (it flips only pieces and whole sources that clipping
    // turned); the rows' orientations now tell which ones the result keeps
    // as they were.
    std::vector<double> start_orientation;
    if (closed_change != nullptr && op == Operation::Union) {
        start_orientation.resize(static_cast<std::size_t>(seeds));
        for (std::int32_t r = 0; r < seeds; ++r)
            start_orientation[static_cast<std::size_t>(r)] = work.planes[5 * static_cast<std::size_t>(r) + 4];
    }
    std::vector<std::int32_t> out1;
    std::vector<std::int32_t> out2;
    std::int32_t pre = 0;
    switch (op) {
        case Operation::Union:
            pre = work.polygon_count;
            out1 = INode::clip_polygons(*clip_a, candidates_b);
            negate_all(work, out1);
            out1 = INode::clip_polygons(*clip_a, out1);
            negate_all(work, out1);
            out2 = INode::clip_polygons(*clip_b, candidates_a);
            break;
        case Operation::Difference:
            // The left-hand tree only clips from here on: turned inside out
            // in place, its rows (the operand's own) left as they are.
            INode::invert_planes(*clip_a);
            pre = work.polygon_count;
            out1 = INode::clip_polygons(*clip_a, candidates_b);
            negate_all(work, out1);
            out1 = INode::clip_polygons(*clip_a, out1);
            negate_all(work, candidates_a);
            out2 = INode::clip_polygons(*clip_b, candidates_a);
            negate_all(work, out2);
            break;
        case Operation::Intersect:
            INode::invert_planes(*clip_a);
            INode::invert_planes(*clip_b);
            pre = work.polygon_count;
            out1 = INode::clip_polygons(*clip_a, candidates_b);
            negate_all(work, out1);
            out1 = INode::clip_polygons(*clip_a, out1);
            negate_all(work, out1);
            negate_all(work, candidates_a);
            out2 = INode::clip_polygons(*clip_b, candidates_a);
            negate_all(work, out2);
            break;
    }

    // The trees and the index of the last clipped chain have done their work;
    // their memory goes before the result is assembled.
    CSG::free_node_pool();

    // 10. Sources whose pieces all survived are emitted whole.
    const auto sources = static_cast<std::size_t>(seeds);
    std::vector<std::int32_t> created(sources, 0);
    std::vector<std::int32_t> surviving(sources, 0);
    std::vector<std::int32_t> whole(sources, 0);
    for (std::int32_t r = pre; r < work.polygon_count; ++r) {
        if (work.index_arrays[static_cast<std::size_t>(r)] != nullptr)
            ++created[static_cast<std::size_t>(work.K[static_cast<std::size_t>(r)])];
    }
    for (const auto* list : {&out1, &out2}) {
        for (const std::int32_t r : *list) ++surviving[static_cast<std::size_t>(work.K[static_cast<std::size_t>(r)])];
    }
    for (const auto* list : {&out1, &out2}) {
        for (const std::int32_t r : *list) {
            const auto s = static_cast<std::size_t>(work.K[static_cast<std::size_t>(r)]);
            if (created[s] == surviving[s]) ++whole[s];
        }
    }
    for (std::int32_t s = 0; s < seeds; ++s) {
        if (whole[static_cast<std::size_t>(s)] <= 0) continue;
        IntegerList::push(out, s);
        const double orientation = work.planes[5 * static_cast<std::size_t>(s) + 4];
        bool negate = false;
        if (op == Operation::Difference) {
            // The orientation truncated to an integer (it is +1 or -1 as stored).
            const int o = orientation >= 1.0 ? 1 : (orientation <= -1.0 ? -1 : 0);
            negate = (s < nA && o < 0) || (s >= nA && o > 0);
        } else {
            negate = orientation < 0;
        }
        if (negate) IBSP::flip_polygon(work, s);
    }

    // 11. Pieces of whole sources leave their lists.
    const auto drop_whole = [&](std::vector<std::int32_t>& list) {
        std::erase_if(list, [&](std::int32_t r) {
            return whole[static_cast<std::size_t>(work.K[static_cast<std::size_t>(r)])] > 0;
        });
    };
    drop_whole(out1);
    drop_whole(out2);

    // 12. Re-merge the other pieces.
    IntegerList::append_items(out, CSG::remerge_fragments(work, out1, out2));
    if (op == Operation::Difference) {
        for (std::int32_t i = 0; i < pass_b.count; ++i)
            IBSP::flip_polygon(work, pass_b.items[static_cast<std::size_t>(i)]);
    }

    // 13. Order by source row (stable counting sort).
    std::vector<std::int32_t> starts(sources + 1, 0);
    for (std::int32_t i = 0; i < out.count; ++i) {
        ++starts[static_cast<std::size_t>(work.K[static_cast<std::size_t>(out.items[static_cast<std::size_t>(i)])]) +
                 1];
    }
    for (std::size_t s = 0; s < sources; ++s) starts[s + 1] += starts[s];
    std::vector<std::int32_t> sorted(static_cast<std::size_t>(out.count));
    for (std::int32_t i = 0; i < out.count; ++i) {
        const std::int32_t r = out.items[static_cast<std::size_t>(i)];
        sorted[static_cast<std::size_t>(starts[static_cast<std::size_t>(work.K[static_cast<std::size_t>(r)])]++)] = r;
    }

    // 14. The closure of the result where it differs from the operands: the
    // rows it adds and the source rows it does not keep as they were.
    if (!start_orientation.empty()) {
        std::vector<char> kept(sources, 0);
        std::vector<std::int32_t> changed;
        for (const std::int32_t r : sorted) {
            const auto s = static_cast<std::size_t>(r);
            if (r < seeds && kept[s] == 0 && work.planes[5 * s + 4] == start_orientation[s]) {
                kept[s] = 1;
            } else {
                changed.push_back(r);
            }
        }
        std::vector<CSG::ReplacedRow> replaced;
        for (std::int32_t r = 0; r < seeds; ++r) {
            if (kept[static_cast<std::size_t>(r)] == 0)
                replaced.push_back({r, start_orientation[static_cast<std::size_t>(r)]});
        }
        *closed_change = CSG::closed_where_changed(work, changed, replaced, 1e-11 * CSG::tolerance_scale);
    }

    // 15. Result with the identifier tags of the source polygons.
    // The working store is given up for it: its columns become the result's
    // (its carried bounds stay for the caller). Vertex rows lent by a held
    // operand go back first unless the caller will not read that operand
    // again: a union closed where it changed, whose cuts are not made again,
    // and whose result only feeds the next step of its chain (a chain's last
    // result may be checked as it will be written and, where it would be
    // written open, computed again from both operands; see the entry frame).
    const bool cut_again = CSG::lookups_at_first_deferral >= 0 &&
                           CSG::cut_point_lookups != CSG::lookups_at_first_deferral;
    if (CSG::lent_vertex_owner != nullptr &&
        !(closed_change != nullptr && *closed_change && !cut_again && CSG::result_feeds_next_step()))
        CSG::give_back_lent_vertices(work);
    if (CSG::work_in_place) {
        bool named = false;
        result = IBSP::compact_used_subset(work, sorted, &named);
        CSG::result_reads_back_whole = named && !result.positions.empty();
    } else {
        result = IBSP::used_subset(work, sorted);
    }
    restore_tags(result, saved_k);
    if (sources_out != nullptr) {
        sources_out->resize(sorted.size());
        for (std::size_t i = 0; i < sorted.size(); ++i) (*sources_out)[i] = sorted[i] < seeds ? sorted[i] : -1;
    }
}

}  // namespace

void IBSP::optimised_union(IBSP& result, IBSP& A, IBSP& B, bool swapped, bool* closed_change,
                           std::vector<std::int32_t>* sources) {
    run_sequence(Operation::Union, result, A, B, swapped, closed_change, sources);
}

void IBSP::optimised_difference(IBSP& result, IBSP& A, IBSP& B, std::vector<std::int32_t>* sources) {
    run_sequence(Operation::Difference, result, A, B, false, nullptr, sources);
}

void IBSP::optimised_intersect(IBSP& result, IBSP& A, IBSP& B, bool swapped, std::vector<std::int32_t>* sources) {
    run_sequence(Operation::Intersect, result, A, B, swapped, nullptr, sources);
}
