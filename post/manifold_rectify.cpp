// Manifold rectification of a planar set.
#include "post/manifold_rectify.h"

#include <algorithm>
#include <cstddef>
#include <deque>
#include <limits>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/msh_faces.h"
#include "post/console_line.h"
#include "post/planar_validation.h"
#include "post/rectify_texts.h"

bool planar_set_rectify_failed = false;

namespace POST {

namespace {

namespace TEXT = RECTIFY_TEXT;

std::string arrow_pair(std::int32_t x, std::int32_t y) {
    return std::to_string(x).append(TEXT::arrow).append(std::to_string(y));
}

std::string joined_path(const std::vector<std::int32_t>& path) {
    std::string text;
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (i > 0) {
            text.append(TEXT::arrow);
        }
        text.append(std::to_string(path[i]));
    }
    return text;
}

void print_joined(std::string_view head, const std::string& rest) { print_line(std::string(head).append(rest)); }

// The directed edges of the degenerate faces, distinct, in order of first
// appearance, with the set of their keys.
struct DegenerateEdges {
    std::vector<std::int32_t> DA;
    std::vector<std::int32_t> DB;
    std::unordered_set<std::string> keys;

    bool contains(std::int32_t a, std::int32_t b) const { return keys.count(edge_key(a, b)) != 0; }

    // Middle vertex w of a bridge x -> w -> y over two different degenerate
    // edges, taken from the last first edge in list order that has a match.
    bool two_edge_bridge(std::int32_t x, std::int32_t y, std::int32_t& w) const {
        bool found = false;
        for (std::size_t u = 0; u < DA.size(); ++u) {
            if (DA[u] != x) {
                continue;
            }
            for (std::size_t v = 0; v < DA.size(); ++v) {
                if (v != u && DA[v] == DB[u] && DB[v] == y) {
                    w = DB[u];
                    found = true;
                    break;
                }
            }
        }
        return found;
    }
};

// Sub-edges with the bridges appended to them.
struct SubEdges {
    std::vector<std::int32_t> SA;
    std::vector<std::int32_t> SB;

    void add(std::int32_t a, std::int32_t b) {
        SA.push_back(a);
        SB.push_back(b);
    }
    void add_path(const std::vector<std::int32_t>& path) {
        for (std::size_t i = 1; i < path.size(); ++i) {
            add(path[i - 1], path[i]);
        }
    }
};

// Closes the one broken border: from where it stops (x) to where it starts (y).
void bridge_singleton(std::int32_t x, std::int32_t y, const DegenerateEdges& degenerate, SubEdges& sub) {
    print_joined(TEXT::looking_for_single_edge, arrow_pair(x, y));
    if (degenerate.contains(x, y)) {
        print_joined(TEXT::singleton_handled, arrow_pair(x, y));
        sub.add(x, y);
        return;
    }
    print_line(TEXT::harder_case);
    std::int32_t w = 0;
    if (degenerate.two_edge_bridge(x, y, w)) {
        sub.add(x, w);
        sub.add(w, y);
        print_joined(TEXT::shortest_path, joined_path({x, w, y}).append(TEXT::found_by_dual_check));
        return;
    }
    print_line(TEXT::resolve_simple_set);
    print_joined(TEXT::candidates, arrow_pair(x, y));
    print_joined(TEXT::resolve_count, std::to_string(degenerate.DA.size()));
    const std::vector<std::int32_t> path = shortest_edge_path(x, y, degenerate.DA, degenerate.DB);
    if (path.size() > 1) {
        sub.add_path(path);
    }
    print_joined(TEXT::shortest_path, joined_path(path).append(TEXT::path_close));
}

// Closes several broken borders: direct edges first, then two-edge bridges,
// then shortest paths; reports the ends left open.
void bridge_group(const std::vector<std::size_t>& no_successor, const std::vector<std::size_t>& no_predecessor,
                  const DegenerateEdges& degenerate, SubEdges& sub) {
    const std::size_t g = no_successor.size();
    std::vector<bool> open_i(g, true);
    std::vector<bool> open_j(g, true);
    // Border ends, read before any bridge is appended.
    std::vector<std::int32_t> stops(g);
    std::vector<std::int32_t> starts(g);
    for (std::size_t i = 0; i < g; ++i) {
        stops[i] = sub.SB[no_successor[i]];
        starts[i] = sub.SA[no_predecessor[i]];
    }

    for (std::size_t i = 0; i < g; ++i) {
        for (std::size_t j = 0; j < g && open_i[i]; ++j) {
            if (open_j[j] && degenerate.contains(stops[i], starts[j])) {
                print_joined(TEXT::group_singleton_handled, arrow_pair(stops[i], starts[j]));
                sub.add(stops[i], starts[j]);
                open_i[i] = false;
                open_j[j] = false;
            }
        }
    }

    for (std::size_t i = 0; i < g; ++i) {
        for (std::size_t j = 0; j < g && open_i[i]; ++j) {
            if (!open_j[j]) {
                continue;
            }
            print_line(TEXT::harder_group_case);
            std::int32_t w = 0;
            if (degenerate.two_edge_bridge(stops[i], starts[j], w)) {
                sub.add(stops[i], w);
                sub.add(w, starts[j]);
                open_i[i] = false;
                open_j[j] = false;
                print_joined(TEXT::shortest_path_in_group,
                             joined_path({stops[i], w, starts[j]}).append(TEXT::found_by_dual_check));
            }
        }
    }

    for (std::size_t i = 0; i < g; ++i) {
        if (!open_i[i]) {
            continue;
        }
        std::vector<std::int32_t> best;
        std::size_t best_j = 0;
        for (std::size_t j = 0; j < g; ++j) {
            if (!open_j[j]) {
                continue;
            }
            print_line(TEXT::resolve_complex_sub_set);
            print_joined(TEXT::candidates, arrow_pair(stops[i], starts[j]));
            print_joined(TEXT::resolve_count, std::to_string(degenerate.DA.size()));
            std::vector<std::int32_t> path = shortest_edge_path(stops[i], starts[j], degenerate.DA, degenerate.DB);
            print_joined(TEXT::candidate_shortest_path, joined_path(path).append(TEXT::path_close));
            if (path.size() > 1 && (best.empty() || path.size() < best.size())) {
                best = std::move(path);
                best_j = j;
            }
        }
        if (best.empty()) {
            print_line(TEXT::complex_traversal_failure);
            planar_set_rectify_failed = true;
            continue;
        }
        sub.add_path(best);
        open_i[i] = false;
        open_j[best_j] = false;
        print_joined(TEXT::final_shortest_path, joined_path(best).append(TEXT::path_close));
    }

    for (std::size_t j = 0; j < g; ++j) {
        if (open_j[j]) {
            print_joined(TEXT::missing_predecessor_remains, std::to_string(j));
        }
    }
    for (std::size_t i = 0; i < g; ++i) {
        if (open_i[i]) {
            print_joined(TEXT::missing_successor_remains, std::to_string(i));
        }
    }
}

}  // namespace

MSH rectify_manifold(const MSH& mesh) {
    auto for_each_edge = [](const std::int32_t* f, std::int32_t s, auto&& fn) {
        for (std::int32_t j = 0; j < s; ++j) {
            if (f[j] != f[(j + 1) % s]) {
                fn(f[j], f[(j + 1) % s]);
            }
        }
    };

    std::unordered_map<std::string, std::int64_t> counts;
    MSH_FACES::for_each_polygon(mesh.I, [&](std::int64_t, const std::int32_t* f, std::int32_t s) {
        for_each_edge(f, s, [&](std::int32_t a, std::int32_t b) { ++counts[edge_key(a, b)]; });
    });

    std::vector<std::int32_t> sizes;
    std::vector<std::int32_t> corners;
    std::vector<std::pair<const std::int32_t*, std::int32_t>> sound_faces;
    DegenerateEdges degenerate;
    MSH_FACES::for_each_polygon(mesh.I, [&](std::int64_t, const std::int32_t* f, std::int32_t s) {
        bool is_degenerate = false;
        for_each_edge(f, s, [&](std::int32_t a, std::int32_t b) { is_degenerate |= counts[edge_key(a, b)] > 1; });
        if (!is_degenerate) {
            sizes.push_back(s);
            corners.insert(corners.end(), f, f + s);
            sound_faces.emplace_back(f, s);
            return;
        }
        for_each_edge(f, s, [&](std::int32_t a, std::int32_t b) {
            if (degenerate.keys.insert(edge_key(a, b)).second) {
                degenerate.DA.push_back(a);
                degenerate.DB.push_back(b);
            }
        });
    });

    // Sub-edges: the reversed edges of sound faces that run along degenerate ones.
    SubEdges sub;
    for (const auto& [f, s] : sound_faces) {
        for_each_edge(f, s, [&](std::int32_t a, std::int32_t b) {
            if (degenerate.contains(b, a)) {
                sub.add(b, a);
            }
        });
    }

    // A sub-edge never starts where it ends, so a predecessor (successor) of
    // sub-edge k is any sub-edge ending at SA[k] (starting at SB[k]).
    std::unordered_map<std::int32_t, std::int64_t> ending_at;
    std::unordered_map<std::int32_t, std::int64_t> starting_at;
    for (std::size_t k = 0; k < sub.SA.size(); ++k) {
        ++starting_at[sub.SA[k]];
        ++ending_at[sub.SB[k]];
    }
    std::vector<std::size_t> no_predecessor;
    std::vector<std::size_t> no_successor;
    for (std::size_t k = 0; k < sub.SA.size(); ++k) {
        if (ending_at.count(sub.SA[k]) == 0) {
            no_predecessor.push_back(k);
            print_joined(TEXT::sub_edge_without_predecessor, arrow_pair(sub.SA[k], sub.SB[k]));
        }
        if (starting_at.count(sub.SB[k]) == 0) {
            no_successor.push_back(k);
            print_joined(TEXT::sub_edge_without_successor, arrow_pair(sub.SA[k], sub.SB[k]));
        }
    }

    if (no_predecessor.size() != no_successor.size()) {
        print_line(TEXT::inconsistent_counts);
        planar_set_rectify_failed = true;
    } else if (no_successor.size() == 1) {
        bridge_singleton(sub.SB[no_successor[0]], sub.SA[no_predecessor[0]], degenerate, sub);
    } else {
        bridge_group(no_successor, no_predecessor, degenerate, sub);
    }

    const std::vector<std::vector<std::int32_t>> loops = trace_boundary_loops(sub.SA, sub.SB);
    std::size_t traced = 0;
    for (const auto& loop : loops) {
        traced += loop.size();
    }
    if (traced == sub.SA.size()) {
        for (const auto& loop : loops) {
            sizes.push_back(static_cast<std::int32_t>(loop.size()));
            corners.insert(corners.end(), loop.begin(), loop.end());
        }
    } else {
        print_line(TEXT::unresolved_degeneracies);
        planar_set_rectify_failed = true;
    }

    MSH result = MSH::duplicate(mesh);
    result.I.clear();
    result.I.reserve(1 + sizes.size() + corners.size());
    result.I.push_back(static_cast<std::int32_t>(sizes.size()));
    result.I.insert(result.I.end(), sizes.begin(), sizes.end());
    result.I.insert(result.I.end(), corners.begin(), corners.end());
    return result;
}

std::vector<std::int32_t> shortest_edge_path(std::int32_t x, std::int32_t y, const std::vector<std::int32_t>& A,
                                             const std::vector<std::int32_t>& B) {
    // The result is the path that a depth-first search over every edge-simple
    // path from x would choose: the shortest, and among equals the one whose
    // edge at each step comes first in the list. A shortest path never visits
    // a vertex twice, so it is found from the distances to y (breadth first
    // over the reversed edges) by taking at every vertex the first listed edge
    // that brings y one step closer; this costs time linear in the edges.
    const std::size_t E = std::min(A.size(), B.size());
    for (std::size_t i = 0; i < E; ++i) {
        if (A[i] == x && B[i] == y) {
            return {x, y};
        }
    }

    std::unordered_map<std::int32_t, std::vector<std::size_t>> outgoing;
    std::unordered_map<std::int32_t, std::vector<std::size_t>> incoming;
    for (std::size_t i = 0; i < E; ++i) {
        outgoing[A[i]].push_back(i);
        incoming[B[i]].push_back(i);
    }
    constexpr std::int64_t unreachable = std::numeric_limits<std::int64_t>::max();
    std::unordered_map<std::int32_t, std::int64_t> distance{{y, 0}};
    std::deque<std::int32_t> queue{y};
    while (!queue.empty()) {
        const std::int32_t v = queue.front();
        queue.pop_front();
        const auto in = incoming.find(v);
        if (in == incoming.end()) {
            continue;
        }
        for (const std::size_t i : in->second) {
            if (distance.emplace(A[i], distance[v] + 1).second) {
                queue.push_back(A[i]);
            }
        }
    }
    auto distance_of = [&](std::int32_t v) {
        const auto it = distance.find(v);
        return it == distance.end() ? unreachable : it->second;
    };

    // First step: from x to the first listed neighbour with the smallest
    // distance (when x = y the path is the shortest cycle back to x).
    const auto from_x = outgoing.find(x);
    if (from_x == outgoing.end()) {
        return {x};
    }
    std::int64_t best = unreachable;
    std::int32_t next = x;
    for (const std::size_t i : from_x->second) {
        const std::int64_t d = distance_of(B[i]);
        if (d < best) {
            best = d;
            next = B[i];
        }
    }
    if (best == unreachable) {
        return {x};
    }
    std::vector<std::int32_t> path{x, next};
    while (next != y) {
        const std::int64_t d = distance_of(next);
        for (const std::size_t i : outgoing[next]) {
            if (distance_of(B[i]) == d - 1) {
                next = B[i];
                break;
            }
        }
        path.push_back(next);
    }
    return path;
}

}  // namespace POST
