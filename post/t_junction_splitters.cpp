/*
 * Finds the candidate points that lie on the edges of a triangle and replaces the triangle by
 * smaller ones that have them as corners. vertices_on_edge gathers the points of one edge,
 * optionally through a CandidateIndex, and orders them from the edge's start; FanBuilder turns
 * these lists into triangles. resolve_t_junction_mono handles the one edge between two open
 * corners, resolve_t_junction_multi all three edges. Both put out the triangle itself when no
 * point is found, and report triangles with a repeated corner without removing them.
 */
#include "post/t_junction_splitters.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

#include "csg/placement.h"
#include "post/console_line.h"
#include "post/on_edge.h"
#include "post/t_junction_texts.h"

namespace POST {

namespace {

using Point = std::array<double, 3>;
using IndexList = std::vector<std::int32_t>;

}  // namespace

// Sorts the point numbers along each axis and keeps the sorted coordinates beside them:
// keys_[k][i] is coordinate k of point order_[k][i]. A box query can then find its range on an
// axis by binary search.
CandidateIndex::CandidateIndex(const std::vector<double>& points) : points_(points) {
    const std::size_t n = points.size() / 3;
    for (std::size_t k = 0; k < 3; ++k) {
        std::vector<std::int32_t>& order = order_[k];
        order.resize(n);
        for (std::size_t i = 0; i < n; ++i) order[i] = static_cast<std::int32_t>(i);
        // Points with a NaN coordinate go last and are never within a box.
        std::stable_sort(order.begin(), order.end(), [&](std::int32_t x, std::int32_t y) {
            const double vx = points[3 * static_cast<std::size_t>(x) + k];
            const double vy = points[3 * static_cast<std::size_t>(y) + k];
            // A bare < would make a NaN equivalent to every number, which is not the consistent
            // order a sort requires.
            return vx < vy || (!std::isnan(vx) && std::isnan(vy));
        });
        keys_[k].resize(n);
        for (std::size_t i = 0; i < n; ++i) keys_[k][i] = points[3 * static_cast<std::size_t>(order[i]) + k];
    }
}

// Finds the range of the box on each axis, then walks only the shortest one and tests the whole
// box there. With 40, 3 and 12 points in range, only the 3 along the second axis are tested.
void CandidateIndex::in_box(const Point& low, const Point& high, IndexList& out) const {
    out.clear();
    // The axis along which the fewest candidates fall within the box.
    std::size_t axis = 0;
    std::size_t first = 0;
    std::size_t last = 0;
    for (std::size_t k = 0; k < 3; ++k) {
        const std::vector<double>& keys = keys_[k];
        const auto from = static_cast<std::size_t>(std::lower_bound(keys.begin(), keys.end(), low[k]) - keys.begin());
        const auto to = static_cast<std::size_t>(std::upper_bound(keys.begin(), keys.end(), high[k]) - keys.begin());
        const std::size_t count = to > from ? to - from : 0;
        if (k == 0 || count < last - first) {
            axis = k;
            first = from;
            last = from + count;
        }
    }
    for (std::size_t i = first; i < last; ++i) {
        const std::int32_t entry = order_[axis][i];
        const double* p = points_.data() + 3 * static_cast<std::size_t>(entry);
        if (p[0] >= low[0] && p[0] <= high[0] && p[1] >= low[1] && p[1] <= high[1] && p[2] >= low[2] && p[2] <= high[2])
            out.push_back(entry);
    }
    // Ascending numbers restore the order of a full scan, so candidates are tried in the same
    // order with or without the index.
    std::sort(out.begin(), out.end());
}

// The candidates (other than the corners a, b, c) lying on the edge from e to f,
// as vertex indices ordered from e. Entries without a whole point are skipped.
IndexList vertices_on_edge(const Point& e, const Point& f, std::int32_t a, std::int32_t b, std::int32_t c,
                           const IndexList& candidates, const std::vector<double>& candidate_points,
                           const CandidateIndex* index) {
    std::vector<SplitCandidate> found;
    const std::size_t usable = std::min(candidates.size(), candidate_points.size() / 3);
    // A point on the edge (vertex_splits_t_junction) lies within a few millionths of the
    // edge's length of its box, or within the flat limit of the edge's line: only the
    // candidates in that box, grown so, are tried.
    IndexList near;
    if (index != nullptr) {
        const double length =
            std::sqrt(((f[0] - e[0]) * (f[0] - e[0]) + (f[1] - e[1]) * (f[1] - e[1])) + (f[2] - e[2]) * (f[2] - e[2]));
        // On an edge of length 200 the first term is 0.002; the second takes over on edges so
        // short that their share falls below the flat limit.
        const double margin = std::max(1e-5 * length, FLAT_HEIGHT_LIMIT * CSG::tolerance_scale);
        // NaN or overflowing coordinates give no usable box, so all candidates are tried instead.
        if (std::isfinite(margin)) {
            Point low;
            Point high;
            for (std::size_t k = 0; k < 3; ++k) {
                low[k] = std::min(e[k], f[k]) - margin;
                high[k] = std::max(e[k], f[k]) + margin;
            }
            index->in_box(low, high, near);
        } else {
            index = nullptr;
        }
    }
    const std::size_t tried = index != nullptr ? near.size() : usable;
    for (std::size_t n = 0; n < tried; ++n) {
        // The index has to be built from candidate_points, because its numbers serve as positions
        // in both candidate lists.
        const std::size_t i = index != nullptr ? static_cast<std::size_t>(near[n]) : n;
        if (i >= usable) continue;
        const std::int32_t v = candidates[i];
        // Splitting at one of the triangle's own corners would give a triangle with a repeated
        // corner.
        if (v == a || v == b || v == c) continue;
        const Point p{candidate_points[3 * i], candidate_points[3 * i + 1], candidate_points[3 * i + 2]};
        if (!vertex_splits_t_junction(e, f, p)) continue;
        const double dx = p[0] - e[0];
        const double dy = p[1] - e[1];
        const double dz = p[2] - e[2];
        found.push_back(SplitCandidate{static_cast<std::int32_t>(i), dx * dx + dy * dy + dz * dz});
    }
    std::sort(found.begin(), found.end(), less_second_coordinate);
    IndexList result;
    result.reserve(found.size());
    for (const SplitCandidate& s : found) result.push_back(candidates[static_cast<std::size_t>(s.entry)]);
    return result;
}

namespace {

bool has_repeated_corner(const IndexList& out, std::size_t t) {
    return out[t] == out[t + 1] || out[t + 1] == out[t + 2] || out[t] == out[t + 2];
}

// Builds the output triangle list together with its per-entry edge starts.
struct FanBuilder {
    // Entry i of starts belongs to entry i of out. Both lists are only appended to, so callers
    // empty them first.
    IndexList& out;
    IndexList& starts;

    void add(std::int32_t x, std::int32_t y, std::int32_t z, std::int32_t sx, std::int32_t sy, std::int32_t sz) {
        out.insert(out.end(), {x, y, z});
        starts.insert(starts.end(), {sx, sy, sz});
    }
    // (s, f0, t), (f0, f1, t), ..., (f(k-2), f(k-1), t): every triangle up to the last vertex.
    // Each entry of these triangles gets the edge starts (s0, s1, s2).
    void fan_to_last(std::int32_t s, const IndexList& f, std::int32_t t, std::int32_t s0, std::int32_t s1,
                     std::int32_t s2) {
        // With s = 1, f = {7, 8} and t = 3 this gives (1, 7, 3) and (7, 8, 3). The piece from 8 to
        // the edge's end is left to the caller.
        std::int32_t previous = s;
        for (const std::int32_t v : f) {
            add(previous, v, t, s0, s1, s2);
            previous = v;
        }
    }
    // As fan_to_last, closed by (f(k-1), e, t): the whole edge s -> e split towards t.
    void fan(std::int32_t s, const IndexList& f, std::int32_t e, std::int32_t t, std::int32_t start) {
        // f must not be empty because of f.back(). k vertices give k + 1 triangles, which keep the
        // turning direction of (s, e, t).
        fan_to_last(s, f, t, start, start, start);
        add(f.back(), e, t, start, start, start);
    }
    // Vertices P on the edge s -> m and Q on m -> e.
    void duo(std::int32_t s, const IndexList& p, std::int32_t m, const IndexList& q, std::int32_t e) {
        // The fan towards e stops at P's last vertex; the triangle left over has its side m -> e
        // cut towards that vertex. With s = 1, m = 2, e = 3, P = {7} and Q = {8, 9} this gives (1,
        // 7, 3), (7, 2, 8), (8, 9, 7), (9, 3, 7). Neither list may be empty.
        fan_to_last(s, p, e, s, s, s);
        add(p.back(), m, q.front(), s, m, m);
        for (std::size_t j = 0; j + 1 < q.size(); ++j) add(q[j], q[j + 1], p.back(), m, m, s);
        add(q.back(), e, p.back(), m, m, s);
    }
};

}  // namespace

bool less_second_coordinate(const SplitCandidate& x, const SplitCandidate& y) {
    return x.squared_distance < y.squared_distance;
}

void resolve_t_junction_mono(IndexList& out, std::int32_t a, std::int32_t b, std::int32_t c, bool open_a, bool open_b,
                             bool open_c, const Point& pa, const Point& pb, const Point& pc,
                             const IndexList& candidates, const std::vector<double>& candidate_points,
                             IndexList& edge_ab, IndexList& edge_bc, IndexList& edge_ca, bool record_edges,
                             const CandidateIndex* index) {
    out.assign({a, b, c});
    // The edge between the two open corners: start s, end e, third corner t.
    struct Choice {
        std::int32_t s, e, t;
        const Point *ps, *pe;
        IndexList* list;
    };
    Choice choice{};
    bool chosen = true;
    // With all three corners open the edge c -> a is taken, as it is tested first. In each case s,
    // e, t is a rotation of a, b, c, which keeps the turning direction.
    if (open_c && open_a) {
        choice = Choice{c, a, b, &pc, &pa, &edge_ca};
    } else if (open_b && open_c) {
        choice = Choice{b, c, a, &pb, &pc, &edge_bc};
    } else if (open_a && open_b) {
        choice = Choice{a, b, c, &pa, &pb, &edge_ab};
    } else {
        chosen = false;
        // With fewer than two open corners there is no edge to split: the triangle goes out
        // unchanged.
        print_line(TJ_TEXT::critical_internal_error);
    }
    if (chosen) {
        const IndexList found = vertices_on_edge(*choice.ps, *choice.pe, a, b, c, candidates, candidate_points, index);
        if (!found.empty()) {
            out.clear();
            IndexList unused;
            FanBuilder{out, unused}.fan(choice.s, found, choice.e, choice.t, choice.s);
            // The edge list is written only when points were found; otherwise it keeps its former
            // content.
            if (record_edges) *choice.list = found;
        }
    }
    for (std::size_t t = 0; t + 2 < out.size(); t += 3) {
        if (!has_repeated_corner(out, t)) continue;
        print_line(TJ_TEXT::degenerate_mono);
    }
}

void resolve_t_junction_multi(IndexList& out, std::int32_t a, std::int32_t b, std::int32_t c,
                              const IndexList& candidates, const std::vector<double>& candidate_points, const Point& pa,
                              const Point& pb, const Point& pc, IndexList& edge_starts, IndexList& edge_ab,
                              IndexList& edge_bc, IndexList& edge_ca, bool record_edges, const CandidateIndex* index) {
    const IndexList p = vertices_on_edge(pa, pb, a, b, c, candidates, candidate_points, index);
    const IndexList q = vertices_on_edge(pb, pc, a, b, c, candidates, candidate_points, index);
    const IndexList r = vertices_on_edge(pc, pa, a, b, c, candidates, candidate_points, index);
    if (record_edges) {
        if (!p.empty()) edge_ab = p;
        if (!q.empty()) edge_bc = q;
        if (!r.empty()) edge_ca = r;
    }
    out.clear();
    if (p.empty() && q.empty() && r.empty()) {
        out.assign({a, b, c});
    } else {
        // edge_starts is emptied only here, so an unsplit triangle leaves its former content in
        // place.
        edge_starts.clear();
        FanBuilder build{out, edge_starts};
        if (q.empty() && r.empty()) {
            build.fan(a, p, b, c, a);
        } else if (p.empty() && r.empty()) {
            build.fan(b, q, c, a, b);
        } else if (p.empty() && q.empty()) {
            build.fan(c, r, a, b, c);
        } else if (r.empty()) {
            print_line(TJ_TEXT::duo_a_b_c);
            // In the three cases with two split edges the arguments are rotated so that m is the
            // corner these edges share, here b.
            build.duo(a, p, b, q, c);
        } else if (p.empty()) {
            print_line(TJ_TEXT::duo_b_c_a);
            build.duo(b, q, c, r, a);
        } else if (q.empty()) {
            print_line(TJ_TEXT::duo_c_a_b);
            build.duo(c, r, a, p, b);
        } else {
            // r runs from c to a. The fans from a and b go to its last vertex, and the rest of c
            // -> a is cut towards Q's last one. With a, b, c = 1, 2, 3, p = {4}, q = {5} and r =
            // {6, 7}: (1, 4, 7), (4, 2, 7), (2, 5, 7), (5, 3, 6), (6, 7, 5). Each entry's start is
            // that of an edge it lies on: 1, 1, 3 for the first triangle.
            const std::int32_t r_first = r.front();
            const std::int32_t r_last = r.back();
            build.fan_to_last(a, p, r_last, a, a, c);
            build.add(p.back(), b, r_last, a, a, c);
            build.fan_to_last(b, q, r_last, b, b, c);
            build.add(q.back(), c, r_first, b, b, c);
            for (std::size_t n = 0; n + 1 < r.size(); ++n) build.add(r[n], r[n + 1], q.back(), c, c, b);
        }
    }
    for (std::size_t t = 0; t + 2 < out.size(); t += 3) {
        if (!has_repeated_corner(out, t)) continue;
        print_line(std::string(TJ_TEXT::degenerate_multi_head)
                       .append(std::to_string(out[t]))
                       .append(",")
                       .append(std::to_string(out[t + 1]))
                       .append(",")
                       .append(std::to_string(out[t + 2]))
                       .append(TJ_TEXT::degenerate_multi_tail));
    }
}

}  // namespace POST
