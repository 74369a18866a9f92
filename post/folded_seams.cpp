#include "post/folded_seams.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <map>
#include <unordered_map>
#include <utility>

#include "csg/placement.h"
#include "post/on_edge.h"
#include "post/weld_grid.h"

namespace POST {

bool contract_folded_needles = true;

namespace {

using Corners = std::array<std::int32_t, 3>;

// Triangles by the numbers of their corners' positions, with their sources.
struct Surface {
    std::vector<Corners> corners;  // vertex indices
    std::vector<std::int32_t> sources;
};

std::uint64_t side_key(std::int32_t from, std::int32_t to) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(from)) << 32) | static_cast<std::uint32_t>(to);
}

// Every vertex numbered by its position within the weld tolerance (as the
// merge of vertices that follows numbers them), and the first vertex at each
// number.
struct Positions {
    std::vector<std::int32_t> number;
    std::vector<std::int32_t> first_vertex;
    const std::vector<double>& points;

    explicit Positions(const std::vector<double>& coordinates) : points(coordinates) {
        number.resize(coordinates.size() / 3);
        build_weld_grid(coordinates, true);
        for (std::size_t v = 0; v < number.size(); ++v) {
            const double x = coordinates[3 * v], y = coordinates[3 * v + 1], z = coordinates[3 * v + 2];
            std::int32_t found = find_weld_vertex(x, y, z);
            if (found == -1) {
                found = static_cast<std::int32_t>(first_vertex.size());
                first_vertex.push_back(static_cast<std::int32_t>(v));
                insert_weld_vertex(found, x, y, z);
            }
            number[v] = found;
        }
        clear_weld_grid();
    }
    std::int32_t of(std::int32_t v) const { return number[static_cast<std::size_t>(v)]; }
    std::array<double, 3> point(std::int32_t position) const {
        const auto v = 3 * static_cast<std::size_t>(first_vertex[static_cast<std::size_t>(position)]);
        return {points[v], points[v + 1], points[v + 2]};
    }
};

// How often each directed side is used, by the side's key: open addressing
// over a table sized once for the sides counted (the keys are pairs of
// non-negative 31-bit numbers, so the all-ones value marks a free slot). The
// surfaces repaired run to hundreds of thousands of triangles: a node per
// side cost more than the repair itself.
class SideUses {
public:
    explicit SideUses(std::size_t sides) {
        std::size_t size = 16;
        while (size < 2 * sides) size *= 2;
        keys_.assign(size, free_slot);
        counts_.assign(size, 0);
    }
    // The count of the side, made 0 where it was not counted before; at most
    // as many sides as the table was sized for.
    std::int32_t& operator[](std::uint64_t key) {
        const std::size_t at = slot(key);
        keys_[at] = key;
        return counts_[at];
    }
    std::int32_t* find(std::uint64_t key) {
        const std::size_t at = slot(key);
        return keys_[at] == key ? &counts_[at] : nullptr;
    }
    std::int32_t of(std::uint64_t key) const {
        const std::size_t at = slot(key);
        return keys_[at] == key ? counts_[at] : 0;
    }
    // Calls visit(key, count) for every side counted, in no particular order.
    template <typename Visit>
    void each(Visit&& visit) const {
        for (std::size_t at = 0; at < keys_.size(); ++at) {
            if (keys_[at] != free_slot) visit(keys_[at], counts_[at]);
        }
    }

private:
    static constexpr std::uint64_t free_slot = ~std::uint64_t{0};
    std::size_t slot(std::uint64_t key) const {
        const std::size_t mask = keys_.size() - 1;
        std::size_t at = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 17) & mask;
        while (keys_[at] != free_slot && keys_[at] != key) at = (at + 1) & mask;
        return at;
    }
    std::vector<std::uint64_t> keys_;
    std::vector<std::int32_t> counts_;
};

// How often each directed side between two distinct positions is used.
SideUses side_uses(const Surface& s, const Positions& at) {
    SideUses uses(3 * s.corners.size());
    for (const Corners& c : s.corners) {
        for (std::size_t k = 0; k < 3; ++k) {
            const std::int32_t a = at.of(c[k]), b = at.of(c[(k + 1) % 3]);
            if (a != b) ++uses[side_key(a, b)];
        }
    }
    return uses;
}

std::int32_t uses_of(const SideUses& uses, std::int32_t a, std::int32_t b) { return uses.of(side_key(a, b)); }

bool pairs_up(const SideUses& uses) {
    bool paired = true;
    uses.each([&](std::uint64_t key, std::int32_t count) {
        const auto a = static_cast<std::int32_t>(key >> 32);
        const auto b = static_cast<std::int32_t>(key & 0xffffffffu);
        if (count != 1 || uses_of(uses, b, a) != 1) paired = false;
    });
    return paired;
}

bool repeats_a_position(const Corners& c, const Positions& at) {
    return at.of(c[0]) == at.of(c[1]) || at.of(c[1]) == at.of(c[2]) || at.of(c[2]) == at.of(c[0]);
}

// The triangles not marked.
void keep_unmarked(Surface& s, const std::vector<bool>& dropped) {
    Surface kept;
    for (std::size_t t = 0; t < s.corners.size(); ++t) {
        if (dropped[t]) continue;
        kept.corners.push_back(s.corners[t]);
        kept.sources.push_back(s.sources[t]);
    }
    s = std::move(kept);
}

// A triangle by its corner positions, turned to start at the least.
Corners turned_to_least(std::int32_t a, std::int32_t b, std::int32_t c) {
    if (a <= b && a <= c) return {a, b, c};
    if (b <= a && b <= c) return {b, c, a};
    return {c, a, b};
}

// Where a side is used more than once in one direction the surface folds
// there. Zero-area triangles lying along such a side, and pairs of triangles
// on the same three points turned against each other with such a side, bound
// nothing: they are dropped, each taking one use each way off its sides.
void drop_folds(Surface& s, const Positions& at) {
    auto uses = side_uses(s, at);
    std::vector<bool> dropped(s.corners.size(), false);
    bool any = false;
    for (std::size_t t = 0; t < s.corners.size(); ++t) {
        const Corners& c = s.corners[t];
        if (!repeats_a_position(c, at)) continue;
        const std::int32_t a = at.of(c[0]);
        const std::int32_t b = at.of(c[0]) != at.of(c[1]) ? at.of(c[1]) : at.of(c[2]);
        if (a == b) continue;
        std::int32_t* ab = uses.find(side_key(a, b));
        std::int32_t* ba = uses.find(side_key(b, a));
        if (ab == nullptr || ba == nullptr || (*ab < 2 && *ba < 2)) continue;
        --*ab;
        --*ba;
        dropped[t] = true;
        any = true;
    }
    const auto folded = [&](const Corners& c) {
        for (std::size_t k = 0; k < 3; ++k) {
            const std::int32_t a = at.of(c[k]), b = at.of(c[(k + 1) % 3]);
            if (uses_of(uses, a, b) > 1 || uses_of(uses, b, a) > 1) return true;
        }
        return false;
    };
    std::map<Corners, std::vector<std::size_t>> reversed;
    for (std::size_t t = 0; t < s.corners.size(); ++t) {
        const Corners& c = s.corners[t];
        if (dropped[t] || repeats_a_position(c, at) || !folded(c)) continue;
        const auto found = reversed.find(turned_to_least(at.of(c[0]), at.of(c[1]), at.of(c[2])));
        if (found != reversed.end() && !found->second.empty()) {
            const std::size_t other = found->second.back();
            found->second.pop_back();
            dropped[t] = dropped[other] = true;
            any = true;
            for (std::size_t k = 0; k < 3; ++k) {
                const std::int32_t a = at.of(c[k]), b = at.of(c[(k + 1) % 3]);
                --uses[side_key(a, b)];
                --uses[side_key(b, a)];
            }
            continue;
        }
        reversed[turned_to_least(at.of(c[0]), at.of(c[2]), at.of(c[1]))].push_back(t);
    }
    if (any) keep_unmarked(s, dropped);
}

double distance(const std::array<double, 3>& p, const std::array<double, 3>& q) {
    return std::hypot(q[0] - p[0], q[1] - p[1], q[2] - p[2]);
}

// Positions joined into groups, each group standing for its lowest number.
struct Contraction {
    std::vector<std::int32_t> onto;
    bool any = false;  // some positions were joined

    explicit Contraction(std::size_t positions) : onto(positions) {
        for (std::size_t p = 0; p < positions; ++p) onto[p] = static_cast<std::int32_t>(p);
    }
    std::int32_t root(std::int32_t p) const {
        while (onto[static_cast<std::size_t>(p)] != p) p = onto[static_cast<std::size_t>(p)];
        return p;
    }
    void join(std::int32_t a, std::int32_t b) {
        const std::int32_t ra = root(a), rb = root(b);
        if (ra == rb) return;
        onto[static_cast<std::size_t>(std::max(ra, rb))] = std::min(ra, rb);
        any = true;
    }
    // Every corner moved onto the first vertex of its group's position; the
    // triangles left with a repeated position dropped.
    void apply(Surface& s, const Positions& at) const {
        std::vector<bool> dropped(s.corners.size(), false);
        for (std::size_t t = 0; t < s.corners.size(); ++t) {
            for (std::int32_t& v : s.corners[t]) v = at.first_vertex[static_cast<std::size_t>(root(at.of(v)))];
            dropped[t] = repeats_a_position(s.corners[t], at);
        }
        keep_unmarked(s, dropped);
    }
};

// Contracts every side no longer than `length` used more than once each way
// onto its first end (the lower position number); triangles left with a
// repeated position are dropped. False when there is none.
bool contract_short_sides(Surface& s, const Positions& at, double length) {
    const auto uses = side_uses(s, at);
    Contraction contraction(at.first_vertex.size());
    uses.each([&](std::uint64_t key, std::int32_t count) {
        const auto a = static_cast<std::int32_t>(key >> 32);
        const auto b = static_cast<std::int32_t>(key & 0xffffffffu);
        if (a > b || count < 2 || uses_of(uses, b, a) < 2 || !(distance(at.point(a), at.point(b)) <= length)) return;
        contraction.join(a, b);
    });
    if (!contraction.any) return false;
    contraction.apply(s, at);
    return true;
}

// Where a long side is used more than once each way, the triangles on it can
// be needles whose third corner lies within `length` of one of the side's
// ends: two such needles on the same side of it fold over each other. Every
// such short side from a needle's third corner to the end is contracted onto
// the lower position number; triangles left with a repeated position are
// dropped. False when there is none.
bool contract_needle_sides(Surface& s, const Positions& at, double length) {
    const auto uses = side_uses(s, at);
    Contraction contraction(at.first_vertex.size());
    for (const Corners& c : s.corners) {
        for (std::size_t k = 0; k < 3; ++k) {
            const std::int32_t a = at.of(c[k]), b = at.of(c[(k + 1) % 3]), apex = at.of(c[(k + 2) % 3]);
            if (a == b || uses_of(uses, a, b) < 2 || uses_of(uses, b, a) < 2) continue;
            for (const std::int32_t end : {a, b}) {
                if (apex != end && distance(at.point(apex), at.point(end)) <= length) contraction.join(apex, end);
            }
        }
    }
    if (!contraction.any) return false;
    contraction.apply(s, at);
    return true;
}

// Closes every hole (a loop of sides used more often one way than the
// other) whose corners lie within `width` of the line through its two
// corners farthest apart, with a fan running against it; a fan triangle on
// the points of an existing triangle turned the other way cancels with it.
// False when the unpaired sides do not chain into such holes.
bool close_thin_holes(Surface& s, const Positions& at, double width) {
    const auto uses = side_uses(s, at);
    std::vector<std::array<std::int32_t, 2>> open;
    uses.each([&](std::uint64_t key, std::int32_t count) {
        const auto a = static_cast<std::int32_t>(key >> 32);
        const auto b = static_cast<std::int32_t>(key & 0xffffffffu);
        for (std::int32_t k = uses_of(uses, b, a); k < count; ++k) open.push_back({a, b});
    });
    if (open.empty()) return false;
    std::sort(open.begin(), open.end());
    std::unordered_map<std::int32_t, std::vector<std::size_t>> leaving;
    for (std::size_t e = open.size(); e-- > 0;) leaving[open[e][0]].push_back(e);
    std::unordered_map<std::int32_t, std::int32_t> source_at;
    for (std::size_t t = 0; t < s.corners.size(); ++t) {
        for (const std::int32_t v : s.corners[t]) source_at.emplace(at.of(v), s.sources[t]);
    }
    std::vector<bool> taken(open.size(), false);
    Surface fans;
    for (std::size_t first = 0; first < open.size(); ++first) {
        if (taken[first]) continue;
        std::vector<std::int32_t> loop;
        for (std::size_t e = first;;) {
            taken[e] = true;
            loop.push_back(open[e][0]);
            if (open[e][1] == open[first][0]) break;
            std::vector<std::size_t>& next = leaving[open[e][1]];
            while (!next.empty() && taken[next.back()]) next.pop_back();
            if (next.empty() || loop.size() > open.size()) return false;
            e = next.back();
        }
        if (loop.size() < 3) return false;
        const auto farthest = [&](const std::array<double, 3>& from) {
            std::array<double, 3> best = from;
            for (const std::int32_t p : loop) {
                if (distance(from, at.point(p)) > distance(from, best)) best = at.point(p);
            }
            return best;
        };
        const std::array<double, 3> end = farthest(at.point(loop.front()));
        const std::array<double, 3> other_end = farthest(end);
        for (const std::int32_t p : loop) {
            if (!(distance_from_line(end, other_end, at.point(p)) <= width)) return false;
        }
        const std::int32_t source = source_at.count(loop.front()) != 0 ? source_at[loop.front()] : 0;
        for (std::size_t i = 1; i + 1 < loop.size(); ++i) {
            fans.corners.push_back({at.first_vertex[static_cast<std::size_t>(loop[0])],
                                    at.first_vertex[static_cast<std::size_t>(loop[i + 1])],
                                    at.first_vertex[static_cast<std::size_t>(loop[i])]});
            fans.sources.push_back(source);
        }
    }
    // Existing triangles by their reverse, to cancel with the fans.
    std::map<Corners, std::vector<std::size_t>> reversed;
    for (std::size_t t = 0; t < s.corners.size(); ++t) {
        const Corners& c = s.corners[t];
        reversed[turned_to_least(at.of(c[0]), at.of(c[2]), at.of(c[1]))].push_back(t);
    }
    std::vector<bool> dropped(s.corners.size(), false);
    for (std::size_t f = 0; f < fans.corners.size(); ++f) {
        const Corners& c = fans.corners[f];
        if (repeats_a_position(c, at)) continue;
        const auto found = reversed.find(turned_to_least(at.of(c[0]), at.of(c[1]), at.of(c[2])));
        if (found != reversed.end() && !found->second.empty()) {
            dropped[found->second.back()] = true;
            found->second.pop_back();
            continue;
        }
        s.corners.push_back(c);
        s.sources.push_back(fans.sources[f]);
        dropped.push_back(false);
    }
    keep_unmarked(s, dropped);
    return true;
}

// True when every side between the numbers of its ends is used once each
// way. The sides are listed by their first end (a counting sort), so the
// test takes two passes over the triangles and no lookups in a map.
bool sides_pair_up(const std::vector<std::int32_t>& corners, const Positions& at) {
    const std::size_t numbers = at.first_vertex.size();
    std::vector<std::uint32_t> start(numbers + 1, 0);
    for (const std::int32_t v : corners) ++start[static_cast<std::size_t>(at.of(v)) + 1];
    for (std::size_t p = 0; p < numbers; ++p) start[p + 1] += start[p];
    std::vector<std::int32_t> ends(corners.size());
    std::vector<std::uint32_t> filled(start.begin(), start.end() - 1);
    for (std::size_t t = 0; t + 2 < corners.size(); t += 3) {
        for (std::size_t k = 0; k < 3; ++k) {
            ends[filled[static_cast<std::size_t>(at.of(corners[t + k]))]++] = at.of(corners[t + (k + 1) % 3]);
        }
    }
    const auto count = [&](std::int32_t from, std::int32_t to) {
        const auto f = static_cast<std::size_t>(from);
        return std::count(ends.begin() + start[f], ends.begin() + start[f + 1], to);
    };
    for (std::size_t p = 0; p < numbers; ++p) {
        const auto from = static_cast<std::int32_t>(p);
        for (std::uint32_t e = start[p]; e < start[p + 1]; ++e) {
            const std::int32_t to = ends[e];
            if (to == from || count(from, to) != 1 || count(to, from) != 1) return false;
        }
    }
    return true;
}

}  // namespace

void repair_folded_seams(std::vector<std::int32_t>& corners, std::vector<std::int32_t>& sources,
                         const std::vector<double>& points) {
    const std::size_t count = corners.size() / 3;
    const std::size_t vertices = points.size() / 3;
    if (count == 0 || sources.size() != count || corners.size() != 3 * count) return;
    for (const std::int32_t v : corners) {
        if (v < 0 || static_cast<std::size_t>(v) >= vertices) return;
    }
    const Positions at(points);
    if (sides_pair_up(corners, at)) return;
    Surface s;
    for (std::size_t t = 0; t < count; ++t)
        s.corners.push_back({corners[3 * t], corners[3 * t + 1], corners[3 * t + 2]});
    s.sources = sources;

    drop_folds(s, at);
    if (!pairs_up(side_uses(s, at))) {
        Surface repaired = s;
        const bool contracted = contract_short_sides(repaired, at, FOLDED_SIDE_LENGTH * CSG::tolerance_scale);
        const bool closed = close_thin_holes(repaired, at, THIN_HOLE_WIDTH * CSG::tolerance_scale);
        // A hole that ran along a short side leaves that side used twice each
        // way once it is closed: contracted then too.
        if (closed && !pairs_up(side_uses(repaired, at)))
            contract_short_sides(repaired, at, FOLDED_SIDE_LENGTH * CSG::tolerance_scale);
        if ((contracted || closed) && pairs_up(side_uses(repaired, at))) {
            s = std::move(repaired);
        } else if (contract_folded_needles) {
            // Needles folded over each other along a long side: their short
            // sides contracted, then repaired as above; kept only when every
            // side then pairs up.
            Surface needles = s;
            if (contract_needle_sides(needles, at, FOLDED_SIDE_LENGTH * CSG::tolerance_scale)) {
                drop_folds(needles, at);
                contract_short_sides(needles, at, FOLDED_SIDE_LENGTH * CSG::tolerance_scale);
                if (close_thin_holes(needles, at, THIN_HOLE_WIDTH * CSG::tolerance_scale))
                    contract_short_sides(needles, at, FOLDED_SIDE_LENGTH * CSG::tolerance_scale);
                if (pairs_up(side_uses(needles, at))) s = std::move(needles);
            }
        }
    }
    corners.clear();
    for (const Corners& c : s.corners) corners.insert(corners.end(), c.begin(), c.end());
    sources = std::move(s.sources);
}

}  // namespace POST
