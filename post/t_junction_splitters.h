// Triangle splitters that turn the vertices lying on a triangle's edges into
// corners of a fan of smaller triangles, keeping the triangle's orientation.
// They work on vertex indices and points only and know nothing of meshes.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

// Sort record of one vertex found on an edge.
struct SplitCandidate {
    std::int32_t entry = 0;       // position in the candidate list
    double squared_distance = 0;  // squared distance of its point from the edge's start
};

namespace POST {

// The candidate points (x, y, z each) ordered along each axis, so that the
// candidates within a box are found without trying every candidate. The
// points must stay as they are while the index is used.
class CandidateIndex {
public:
    explicit CandidateIndex(const std::vector<double>& points);
    // The entries (positions in the candidate list) whose point lies within
    // the box from `low` to `high`, in ascending order.
    void in_box(const std::array<double, 3>& low, const std::array<double, 3>& high,
                std::vector<std::int32_t>& out) const;

private:
    const std::vector<double>& points_;
    std::array<std::vector<std::int32_t>, 3> order_;  // entries by coordinate along each axis
    std::array<std::vector<double>, 3> keys_;         // their coordinates, in that order
};

// x before y when x's squared distance is smaller.
bool less_second_coordinate(const SplitCandidate& x, const SplitCandidate& y);

// The candidates (other than the corners a, b, c) lying on the edge from e to f,
// as vertex indices ordered from e; entries without a whole point are skipped.
// With `index` (over candidate_points), only the candidates near the edge are tried.
std::vector<std::int32_t> vertices_on_edge(const std::array<double, 3>& e, const std::array<double, 3>& f,
                                           std::int32_t a, std::int32_t b, std::int32_t c,
                                           const std::vector<std::int32_t>& candidates,
                                           const std::vector<double>& candidate_points,
                                           const CandidateIndex* index = nullptr);

// Splits triangle (a, b, c) at the candidates lying on the one edge between its two
// open corners (c->a when c and a are open, else b->c, else a->b) into a fan
// towards the third corner. `candidate_points` holds x, y, z per candidate; the
// triangle's own corners are never inserted. `out` is replaced by the triangles
// (exactly (a, b, c) when nothing is found or fewer than two corners are open).
// With `record_edges`, the split edge's insertion list is replaced by the vertices
// found on it, in order from the edge's start. Prints a line for too few open
// corners and for every output triangle with a repeated corner (kept).
void resolve_t_junction_mono(std::vector<std::int32_t>& out, std::int32_t a, std::int32_t b, std::int32_t c,
                             bool open_a, bool open_b, bool open_c, const std::array<double, 3>& pa,
                             const std::array<double, 3>& pb, const std::array<double, 3>& pc,
                             const std::vector<std::int32_t>& candidates, const std::vector<double>& candidate_points,
                             std::vector<std::int32_t>& edge_ab, std::vector<std::int32_t>& edge_bc,
                             std::vector<std::int32_t>& edge_ca, bool record_edges,
                             const CandidateIndex* index = nullptr);

// Splits triangle (a, b, c) at the candidates lying on any of its three edges.
// `out` is replaced by the triangles; when something was split, `edge_starts` is
// replaced by a list parallel to `out` naming, for each entry, the start corner of
// the edge its triangle belongs to. With `record_edges`, each edge with vertices
// gets its insertion list replaced by them, in order from the edge's start. Prints
// the two-edge case line and a line for every output triangle with a repeated
// corner (kept).
void resolve_t_junction_multi(std::vector<std::int32_t>& out, std::int32_t a, std::int32_t b, std::int32_t c,
                              const std::vector<std::int32_t>& candidates, const std::vector<double>& candidate_points,
                              const std::array<double, 3>& pa, const std::array<double, 3>& pb,
                              const std::array<double, 3>& pc, std::vector<std::int32_t>& edge_starts,
                              std::vector<std::int32_t>& edge_ab, std::vector<std::int32_t>& edge_bc,
                              std::vector<std::int32_t>& edge_ca, bool record_edges,
                              const CandidateIndex* index = nullptr);

}  // namespace POST
