// Planar-set validation and boundary loops.
#include "post/planar_validation.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/msh_faces.h"
#include "vocabulary/globals.h"

namespace POST {

namespace {

// Ids at or above this bound are counted in a hash set instead of growing the
// table: the table then stays below 2^27 entries (512 MiB) and its doubled size
// always fits in 32 bits.
constexpr std::int32_t table_growth_limit = std::int32_t{1} << 26;

// Distinct count through a hash set, for lists the flat table cannot index
// (negative ids, or ids too large to grow the table to).
std::int32_t count_distinct_hashed(const std::vector<std::int32_t>& list) {
    const std::unordered_set<std::int32_t> seen(list.begin(), list.end());
    return static_cast<std::int32_t>(seen.size());
}

std::int64_t total_length(const std::vector<std::vector<std::int32_t>>& loops) {
    std::int64_t total = 0;
    for (const auto& loop : loops) {
        total += static_cast<std::int64_t>(loop.size());
    }
    return total;
}

bool is_simple(const std::vector<std::int32_t>& loop) {
    return count_distinct_vertices(loop) == static_cast<std::int32_t>(loop.size());
}

bool has_one_repeat(const std::vector<std::int32_t>& loop) {
    return count_distinct_vertices(loop) + 1 == static_cast<std::int32_t>(loop.size());
}

// Splits a loop with several repeated vertices into simple pieces: pieces
// with one repeat are split once more, others go back to the work list.
// Every split makes both pieces shorter, so the work list runs dry.
std::vector<std::vector<std::int32_t>> split_into_simple_pieces(const std::vector<std::int32_t>& loop) {
    std::vector<std::vector<std::int32_t>> finished;
    std::vector<std::vector<std::int32_t>> work{loop};
    std::size_t next = 0;
    while (next < work.size()) {
        std::vector<std::vector<std::int32_t>> pieces = split_loop_at_repeat(work[next]);
        ++next;
        for (auto& piece : pieces) {
            if (is_simple(piece)) {
                finished.push_back(std::move(piece));
            } else if (has_one_repeat(piece)) {
                for (auto& half : split_loop_at_repeat(piece)) {
                    finished.push_back(std::move(half));
                }
            } else {
                work.push_back(std::move(piece));
            }
        }
    }
    return finished;
}

// Outgoing edges of one start vertex, in increasing index order; edges are
// always taken from the front (the lowest unused one), so a cursor suffices.
struct OutgoingEdges {
    std::vector<std::size_t> edges;
    std::size_t cursor = 0;
};

}  // namespace

std::string edge_key(std::int32_t a, std::int32_t b) { return std::to_string(a).append("_").append(std::to_string(b)); }

bool check_planar_set(const MSH& mesh) {
    if (mesh.I.empty() || mesh.I[0] < 1) {
        return false;
    }
    std::unordered_set<std::string> keys;
    std::int64_t repeats = 0;
    MSH_FACES::for_each_polygon(mesh.I, [&](std::int64_t, const std::int32_t* f, std::int32_t s) {
        for (std::int32_t j = 0; j < s; ++j) {
            const std::int32_t a = f[j];
            const std::int32_t b = f[(j + 1) % s];
            if (a != b && !keys.insert(edge_key(a, b)).second) {
                ++repeats;
            }
        }
    });
    return repeats > 0;
}

std::int32_t count_distinct_vertices(const std::vector<std::int32_t>& list) {
    if (list.empty()) {
        return 0;
    }
    const auto [low, high] = std::minmax_element(list.begin(), list.end());
    const std::int32_t m = *high;
    if (*low < 0 || m >= table_growth_limit) {
        return count_distinct_hashed(list);
    }
    if (m >= distinct_count_capacity) {
        distinct_count_capacity = std::max<std::int32_t>(2 * m, 1);
        distinct_count_table.assign(static_cast<std::size_t>(distinct_count_capacity), 0);
    } else if (distinct_count_table.size() < static_cast<std::size_t>(distinct_count_capacity)) {
        distinct_count_table.assign(static_cast<std::size_t>(distinct_count_capacity), 0);
    } else {
        for (const std::int32_t v : list) {
            distinct_count_table[static_cast<std::size_t>(v)] = 0;
        }
    }
    std::int32_t result = static_cast<std::int32_t>(list.size());
    for (const std::int32_t v : list) {
        std::int32_t& counter = distinct_count_table[static_cast<std::size_t>(v)];
        if (counter != 0) {
            --result;
        }
        ++counter;
    }
    return result;
}

std::vector<std::vector<std::int32_t>> split_loop_at_repeat(const std::vector<std::int32_t>& loop) {
    std::vector<std::vector<std::int32_t>> pieces(2);
    std::unordered_map<std::int32_t, std::size_t> first_position;
    for (std::size_t i = 0; i < loop.size(); ++i) {
        const auto [it, fresh] = first_position.emplace(loop[i], i);
        if (fresh) {
            continue;
        }
        const std::size_t c = it->second;
        pieces[0].assign(loop.begin() + static_cast<std::ptrdiff_t>(c), loop.begin() + static_cast<std::ptrdiff_t>(i));
        pieces[1].assign(loop.begin() + static_cast<std::ptrdiff_t>(i), loop.end());
        pieces[1].insert(pieces[1].end(), loop.begin(), loop.begin() + static_cast<std::ptrdiff_t>(c));
        break;
    }
    return pieces;
}

std::vector<std::vector<std::int32_t>> trace_boundary_loops(const std::vector<std::int32_t>& A,
                                                            const std::vector<std::int32_t>& B) {
    if (A.size() != B.size()) {
        return {};
    }
    const std::size_t E = A.size();

    // Parity: every vertex must end an even number of edges.
    std::unordered_map<std::int32_t, std::int64_t> ends;
    for (std::size_t i = 0; i < E; ++i) {
        ++ends[A[i]];
        ++ends[B[i]];
    }
    for (const auto& [vertex, count] : ends) {
        if ((count & 1) != 0) {
            return {};
        }
    }

    // Outgoing lists, numbered by first appearance of the start vertex in A.
    std::unordered_map<std::int32_t, std::size_t> start_number;
    std::vector<OutgoingEdges> outgoing;
    for (std::size_t i = 0; i < E; ++i) {
        const auto [it, fresh] = start_number.emplace(A[i], outgoing.size());
        if (fresh) {
            outgoing.emplace_back();
        }
        outgoing[it->second].edges.push_back(i);
    }

    std::vector<bool> used(E, false);
    std::size_t used_count = 0;
    std::size_t lowest_unused = 0;
    std::vector<std::vector<std::int32_t>> loops;
    // Takes the first unused edge leaving `vertex`; false at a dead end (no
    // unused edge, or a vertex that starts no edge at all).
    auto take_next = [&](std::int32_t vertex, std::size_t& edge) {
        const auto it = start_number.find(vertex);
        if (it == start_number.end()) {
            return false;
        }
        OutgoingEdges& list = outgoing[it->second];
        while (list.cursor < list.edges.size() && used[list.edges[list.cursor]]) {
            ++list.cursor;
        }
        if (list.cursor == list.edges.size()) {
            return false;
        }
        edge = list.edges[list.cursor++];
        return true;
    };

    while (used_count < E) {
        while (used[lowest_unused]) {
            ++lowest_unused;
        }
        const std::size_t k = lowest_unused;
        std::vector<std::int32_t> loop{A[k]};
        const std::int32_t start = A[k];
        std::int32_t current = B[k];
        used[k] = true;
        ++used_count;
        bool dead_end = false;
        while (current != start) {
            std::size_t e = 0;
            if (!take_next(current, e)) {
                dead_end = true;
                break;
            }
            loop.push_back(current);
            current = B[e];
            used[e] = true;
            ++used_count;
        }
        if (loop.size() >= 3) {
            loops.push_back(std::move(loop));
        }
        if (dead_end) {
            break;
        }
    }
    if (total_length(loops) < static_cast<std::int64_t>(E)) {
        return {};
    }

    // Loops through a repeated vertex are split into simple pieces, the last
    // loop first; a split loop is emptied in place.
    std::vector<std::vector<std::int32_t>> pieces;
    for (std::size_t n = loops.size(); n-- > 0;) {
        std::vector<std::int32_t>& loop = loops[n];
        if (is_simple(loop)) {
            continue;
        }
        std::vector<std::vector<std::int32_t>> parts =
            has_one_repeat(loop) ? split_loop_at_repeat(loop) : split_into_simple_pieces(loop);
        for (auto& part : parts) {
            pieces.push_back(std::move(part));
        }
        loop.clear();
    }
    for (auto& piece : pieces) {
        loops.push_back(std::move(piece));
    }
    if (total_length(loops) < static_cast<std::int64_t>(E)) {
        return {};
    }
    std::erase_if(loops, [](const std::vector<std::int32_t>& loop) { return loop.empty(); });
    return loops;
}

}  // namespace POST
