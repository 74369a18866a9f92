#include "csg/closed_surface.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "csg/ibsp.h"

namespace {

constexpr std::int64_t cell_limit = std::int64_t{1} << 60;

// Where a point w lies against the line from p in direction d (of squared
// length dd): its foot, as a fraction of d, and its squared distance from
// the line.
struct Foot {
    double t;
    double off_squared;
};
Foot foot_on_line(const double* p, const double* d, double dd, const double* w) {
    const double wx = w[0] - p[0], wy = w[1] - p[1], wz = w[2] - p[2];
    const double t = ((wx * d[0] + wy * d[1]) + wz * d[2]) / dd;
    const double ex = wx - d[0] * t, ey = wy - d[1] * t, ez = wz - d[2] * t;
    return {t, (ex * ex + ey * ey) + ez * ez};
}

// Uniform grid over a fixed set of vertices, hashed into buckets stored
// contiguously (built once, then only read).
class VertexGrid {
public:
    // Cells about `size` wide, never finer than four tolerances, so a vertex
    // within the tolerance of a point lies in the point's cell or a neighbour.
    VertexGrid(const double* positions, const std::vector<std::int32_t>& vertices, const double* lo, double size,
               double tolerance)
        : positions_(positions) {
        for (std::size_t k = 0; k < 3; ++k) origin_[k] = lo[k];
        cell_ = std::max(size, 4 * tolerance);
        if (!(cell_ > 0) || !std::isfinite(cell_)) cell_ = 1.0;
        inverse_ = 1.0 / cell_;
        std::size_t buckets = 1;
        while (buckets < 2 * vertices.size()) buckets *= 2;
        mask_ = buckets - 1;
        starts_.assign(buckets + 1, 0);
        std::vector<std::uint64_t> keys(vertices.size());
        std::vector<std::size_t> buckets_of(vertices.size());
        for (std::size_t i = 0; i < vertices.size(); ++i) {
            const double* p = positions_ + 3 * static_cast<std::size_t>(vertices[i]);
            const std::array<std::int64_t, 3> c = cell_of(p[0], p[1], p[2]);
            keys[i] = key(c);
            buckets_of[i] = bucket(c);
            ++starts_[buckets_of[i] + 1];
        }
        for (std::size_t b = 0; b < buckets; ++b) starts_[b + 1] += starts_[b];
        entries_.resize(vertices.size());
        // A bit per few cells, set for every cell that holds a vertex: most
        // cells a look meets are empty, and the bits stay in the cache where
        // the buckets do not.
        std::size_t bits = 64;
        while (bits < 8 * vertices.size()) bits *= 2;
        filter_mask_ = bits - 1;
        filter_.assign(bits / 64, 0);
        for (const std::uint64_t k : keys) {
            const std::size_t bit = filter_bit(k);
            filter_[bit >> 6] |= std::uint64_t{1} << (bit & 63);
        }
        std::vector<std::size_t> fill(starts_.begin(), starts_.end() - 1);
        for (std::size_t i = 0; i < vertices.size(); ++i) {
            const double* p = positions_ + 3 * static_cast<std::size_t>(vertices[i]);
            entries_[fill[buckets_of[i]]++] = {keys[i], vertices[i], {p[0], p[1], p[2]}};
        }
    }

    double cell() const { return cell_; }

    std::array<std::int64_t, 3> cell_of(double x, double y, double z) const {
        return {index(x, 0), index(y, 1), index(z, 2)};
    }

    // Calls visit(vertex, position) for the vertices of the cells from `lo` to `hi`.
    template <typename Visit>
    void cells(const std::array<std::int64_t, 3>& lo, const std::array<std::int64_t, 3>& hi, Visit&& visit) const {
        for (std::int64_t x = lo[0]; x <= hi[0]; ++x) {
            for (std::int64_t y = lo[1]; y <= hi[1]; ++y) {
                for (std::int64_t z = lo[2]; z <= hi[2]; ++z) {
                    const std::uint64_t k = key({x, y, z});
                    const std::size_t bit = filter_bit(k);
                    if ((filter_[bit >> 6] >> (bit & 63) & 1) == 0) continue;
                    const std::size_t b = bucket({x, y, z});
                    for (std::size_t e = starts_[b]; e < starts_[b + 1]; ++e) {
                        if (entries_[e].key == k) visit(entries_[e].vertex, entries_[e].position.data());
                    }
                }
            }
        }
    }

    // The vertices of the 27 cells around `c`.
    template <typename Visit>
    void around(const std::array<std::int64_t, 3>& c, Visit&& visit) const {
        cells({c[0] - 1, c[1] - 1, c[2] - 1}, {c[0] + 1, c[1] + 1, c[2] + 1}, visit);
    }

private:
    std::int64_t index(double value, std::size_t axis) const {
        const double c = std::floor((value - origin_[axis]) * inverse_);
        if (!(c > -static_cast<double>(cell_limit))) return -cell_limit;
        if (!(c < static_cast<double>(cell_limit - 1))) return cell_limit - 1;
        return static_cast<std::int64_t>(c);
    }
    // A hash of the cell: cells that share one only bring extra candidates.
    static std::uint64_t key(const std::array<std::int64_t, 3>& c) {
        std::uint64_t h = 0;
        for (const std::int64_t i : c)
            h = (h ^ static_cast<std::uint64_t>(i)) * 0x100000001B3ull + 0x9E3779B97F4A7C15ull;
        return h;
    }
    // The bucket of a cell, by the interleaved low bits of its indices:
    // neighbouring cells, which one look visits together, mostly lie in
    // neighbouring buckets, and their vertices next to each other.
    std::size_t bucket(const std::array<std::int64_t, 3>& c) const {
        const auto spread = [](std::int64_t i) {
            std::uint64_t v = static_cast<std::uint64_t>(i) & 0x3FFu;
            v = (v | (v << 16)) & 0x30000FFull;
            v = (v | (v << 8)) & 0x300F00Full;
            v = (v | (v << 4)) & 0x30C30C3ull;
            v = (v | (v << 2)) & 0x9249249ull;
            return v;
        };
        return static_cast<std::size_t>(spread(c[0]) | spread(c[1]) << 1 | spread(c[2]) << 2) & mask_;
    }

    std::size_t filter_bit(std::uint64_t k) const {
        return static_cast<std::size_t>((k * 0xD6E8FEB86659FD93ull) >> 24) & filter_mask_;
    }

    const double* positions_;
    std::vector<std::uint64_t> filter_;
    std::size_t filter_mask_ = 0;
    std::array<double, 3> origin_{};
    double cell_ = 1.0;
    double inverse_ = 1.0;
    std::size_t mask_ = 0;
    std::vector<std::size_t> starts_;
    // Each vertex with its cell's key and a copy of its position, so that a
    // look at a cell reads one block of memory.
    struct Entry {
        std::uint64_t key;
        std::int32_t vertex;
        std::array<double, 3> position;
    };
    std::vector<Entry> entries_;
};

// A vertex with its key along the sweep direction.
struct Keyed {
    double key;
    std::int32_t vertex;
};

// Sorts by key (finite values) with a stable radix sort on the keys' bits
// mapped to unsigned integers in the order of the values; ties keep their
// order. Digits that every key shares take no pass.
void sort_by_key(std::vector<Keyed>& keyed) {
    const auto bits = [](double key) {
        std::uint64_t b = 0;
        std::memcpy(&b, &key, sizeof b);
        return (b >> 63) != 0 ? ~b : b | (std::uint64_t{1} << 63);
    };
    std::vector<std::uint64_t> code(keyed.size());
    std::uint64_t all_and = ~std::uint64_t{0};
    std::uint64_t all_or = 0;
    for (std::size_t i = 0; i < keyed.size(); ++i) {
        code[i] = bits(keyed[i].key);
        all_and &= code[i];
        all_or |= code[i];
    }
    constexpr int digit = 11;
    constexpr std::uint64_t mask = (std::uint64_t{1} << digit) - 1;
    std::vector<Keyed> moved(keyed.size());
    std::vector<std::uint64_t> moved_code(keyed.size());
    std::vector<std::size_t> count(mask + 2);
    for (int shift = 0; shift < 64; shift += digit) {
        if ((((all_and ^ all_or) >> shift) & mask) == 0) continue;
        std::fill(count.begin(), count.end(), 0);
        for (const std::uint64_t c : code) ++count[((c >> shift) & mask) + 1];
        for (std::size_t d = 0; d + 1 < count.size(); ++d) count[d + 1] += count[d];
        for (std::size_t i = 0; i < keyed.size(); ++i) {
            const std::size_t at = count[(code[i] >> shift) & mask]++;
            moved[at] = keyed[i];
            moved_code[at] = code[i];
        }
        keyed.swap(moved);
        code.swap(moved_code);
    }
}

// Sums the directions of the entries by key and calls report(key, sum) for
// every key whose sum is not 0 (in no particular order), through a table of
// open addressing: the keys are pairs of non-negative 31-bit numbers, so the
// all-ones value marks a free slot.
template <typename Report>
void sum_by_key(const std::vector<std::pair<std::uint64_t, std::int32_t>>& entries, Report&& report) {
    constexpr std::uint64_t free_slot = ~std::uint64_t{0};
    std::size_t size = 16;
    while (size < 2 * entries.size()) size *= 2;
    const std::size_t mask = size - 1;
    std::vector<std::uint64_t> keys(size, free_slot);
    std::vector<std::int64_t> sums(size, 0);
    const auto home = [mask](std::uint64_t key) {
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 17) & mask;
    };
    // The keys land all over a table far larger than the caches: the home
    // slot of an entry some way ahead is fetched while this one is added.
    // (Keys and sums stay in two arrays: one array of both took a block twice
    // as large, which the heap could not place in the room freed before it.)
    constexpr std::size_t ahead = 64;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i + ahead < entries.size()) {
            const std::size_t next = home(entries[i + ahead].first);
            __builtin_prefetch(&keys[next], 1);
            __builtin_prefetch(&sums[next], 1);
        }
        const auto& [key, direction] = entries[i];
        std::size_t slot = home(key);
        while (keys[slot] != free_slot && keys[slot] != key) slot = (slot + 1) & mask;
        keys[slot] = key;
        sums[slot] += direction;
    }
    for (std::size_t slot = 0; slot < size; ++slot) {
        if (keys[slot] != free_slot && sums[slot] != 0) report(keys[slot], sums[slot]);
    }
}

}  // namespace

namespace CSG {

namespace {

// The closure check (surface_boundary below); `reach`, where given, receives
// the largest distance across which it took two positions for one point or
// cut an edge at a point off it (0 where every match was exact).
bool boundary_of(const IBSP& store, double tolerance, std::vector<std::array<std::int32_t, 2>>* open, double* reach) {
    if (reach != nullptr) *reach = 0;
    double farthest = 0;
    if (open != nullptr) open->clear();
    const std::size_t vertex_rows =
        store.vertex_capacity >= 0 ? static_cast<std::size_t>(store.vertex_count) : store.positions.size() / 3;
    const std::size_t rows =
        store.polygon_capacity >= 0 ? static_cast<std::size_t>(store.polygon_count) : store.index_arrays.size();
    const auto corners_of = [&](std::size_t r) {
        return store.index_arrays[r] != nullptr ? std::max(0, store.vertex_counts[r]) : 0;
    };
    const double* positions = store.positions.data();

    // The vertices in use and their box.
    std::vector<char> used(vertex_rows, 0);
    for (std::size_t r = 0; r < rows; ++r) {
        const std::int32_t* idx = store.index_arrays[r];
        for (std::int32_t i = 0; i < corners_of(r); ++i) {
            if (idx[i] < 0 || static_cast<std::size_t>(idx[i]) >= vertex_rows) return false;
            used[static_cast<std::size_t>(idx[i])] = 1;
        }
    }
    std::vector<std::int32_t> vertices;
    double lo[3] = {0, 0, 0};
    double hi[3] = {0, 0, 0};
    for (std::size_t v = 0; v < vertex_rows; ++v) {
        if (used[v] == 0) continue;
        const double* p = positions + 3 * v;
        for (std::size_t k = 0; k < 3; ++k) {
            if (!std::isfinite(p[k])) return false;
            if (vertices.empty() || p[k] < lo[k]) lo[k] = p[k];
            if (vertices.empty() || p[k] > hi[k]) hi[k] = p[k];
        }
        vertices.push_back(static_cast<std::int32_t>(v));
    }
    if (vertices.empty()) return true;
    // Vertices at one position count once. They are sorted along a skew
    // direction (then by position and row), so that positions close to each
    // other are close in the order: seams of booleans often lie in a plane
    // of one coordinate, but hardly across this direction.
    const auto position = [&](std::int32_t v) { return positions + 3 * static_cast<std::size_t>(v); };
    constexpr double skew_y = 0.6180339887498949;
    constexpr double skew_z = 0.4142135623730950;
    std::vector<Keyed> keyed(vertices.size());
    double magnitude = 0.0;
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const double* p = position(vertices[i]);
        keyed[i] = {(p[0] + skew_y * p[1]) + skew_z * p[2], vertices[i]};
        magnitude = std::max({magnitude, std::fabs(p[0]), std::fabs(p[1]), std::fabs(p[2])});
    }
    // By key in linear time, then runs of equal keys (rare) by position and
    // row, so that equal positions lie next to each other.
    sort_by_key(keyed);
    const auto before = [&](const Keyed& a, const Keyed& b) {
        const double* p = position(a.vertex);
        const double* q = position(b.vertex);
        if (p[0] != q[0]) return p[0] < q[0];
        if (p[1] != q[1]) return p[1] < q[1];
        if (p[2] != q[2]) return p[2] < q[2];
        return a.vertex < b.vertex;
    };
    for (std::size_t i = 0; i < keyed.size();) {
        std::size_t j = i + 1;
        while (j < keyed.size() && keyed[j].key == keyed[i].key) ++j;
        if (j - i > 1)
            std::sort(keyed.begin() + static_cast<std::ptrdiff_t>(i), keyed.begin() + static_cast<std::ptrdiff_t>(j),
                      before);
        i = j;
    }
    std::vector<std::int32_t> distinct;
    std::vector<double> distinct_key;
    std::vector<std::array<double, 3>> distinct_position;  // in the order of the keys, read by the sweep
    std::vector<std::int32_t> first_of(vertex_rows, -1);
    for (const Keyed& entry : keyed) {
        const std::int32_t v = entry.vertex;
        const double* p = position(v);
        if (!distinct.empty()) {
            const double* q = distinct_position.back().data();
            if (p[0] == q[0] && p[1] == q[1] && p[2] == q[2]) {
                first_of[static_cast<std::size_t>(v)] = distinct.back();
                continue;
            }
        }
        first_of[static_cast<std::size_t>(v)] = v;
        distinct.push_back(v);
        distinct_key.push_back(entry.key);
        distinct_position.push_back({p[0], p[1], p[2]});
    }
    keyed = {};

    // Pairs of distinct positions within the tolerance of each other, by a
    // sweep along the order: two such positions differ in key by at most the
    // tolerance times the direction's length (1.2...) plus the rounding of
    // the keys. Where the sweep would grow long (many positions in one plane
    // across the direction), a grid of cells a few tolerances wide finds the
    // pairs below instead.
    std::vector<std::pair<std::int32_t, std::int32_t>> near_pairs;
    bool swept = true;
    {
        const double window = 2.0 * tolerance + 1e-14 * (1.0 + magnitude);
        const double tolerance_squared = tolerance * tolerance;
        const std::size_t bound = 16 * distinct.size() + 1024;
        std::size_t steps = 0;
        for (std::size_t i = 0; i < distinct.size() && swept; ++i) {
            const double* p = distinct_position[i].data();
            for (std::size_t j = i + 1; j < distinct.size(); ++j) {
                if (!(distinct_key[j] - distinct_key[i] <= window)) break;
                if (++steps > bound) {
                    swept = false;
                    break;
                }
                const double* q = distinct_position[j].data();
                const double dx = q[0] - p[0], dy = q[1] - p[1], dz = q[2] - p[2];
                if ((dx * dx + dy * dy) + dz * dz <= tolerance_squared)
                    near_pairs.emplace_back(distinct[i], distinct[j]);
            }
        }
    }
    distinct_key = {};
    distinct_position = {};
    // In the order of their rows.
    distinct.clear();
    for (std::size_t v = 0; v < vertex_rows; ++v) {
        if (first_of[v] == static_cast<std::int32_t>(v)) distinct.push_back(static_cast<std::int32_t>(v));
    }

    // Cells as wide as the mean edge: a short edge meets a few cells, and the
    // cells hold a few positions each.
    double total = 0;
    std::size_t edges = 0;
    for (std::size_t r = 0; r < rows; ++r) {
        const std::int32_t n = corners_of(r);
        const std::int32_t* idx = store.index_arrays[r];
        for (std::int32_t i = 0; i < n; ++i) {
            const double* p = position(idx[i]);
            const double* q = position(idx[(i + 1) % n]);
            total += std::sqrt(((q[0] - p[0]) * (q[0] - p[0]) + (q[1] - p[1]) * (q[1] - p[1])) +
                               (q[2] - p[2]) * (q[2] - p[2]));
            ++edges;
        }
    }
    const double extent = std::max({hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]});
    const double mean = edges > 0 ? total / static_cast<double>(edges) : extent;
    const VertexGrid grid(positions, distinct, lo, std::max(mean, extent * 1e-6), tolerance);
    const double tolerance_squared = tolerance * tolerance;

    // Points: a position within the tolerance of an earlier one takes the
    // earliest point among them.
    std::vector<std::int32_t> point_of(vertex_rows, -1);
    std::vector<std::int32_t> point_vertex;
    // The sweep's pairs as neighbour lists, both ways.
    std::vector<std::int32_t> near_start;
    std::vector<std::int32_t> near;
    if (swept && !near_pairs.empty()) {
        near_start.assign(vertex_rows + 1, 0);
        for (const auto& [u, v] : near_pairs) {
            ++near_start[static_cast<std::size_t>(u) + 1];
            ++near_start[static_cast<std::size_t>(v) + 1];
        }
        for (std::size_t v = 0; v < vertex_rows; ++v) near_start[v + 1] += near_start[v];
        near.resize(2 * near_pairs.size());
        std::vector<std::int32_t> fill(near_start.begin(), near_start.end() - 1);
        for (const auto& [u, v] : near_pairs) {
            near[static_cast<std::size_t>(fill[static_cast<std::size_t>(u)]++)] = v;
            near[static_cast<std::size_t>(fill[static_cast<std::size_t>(v)]++)] = u;
        }
    }
    near_pairs = {};
    std::optional<VertexGrid> fine;
    if (!swept) fine.emplace(positions, distinct, lo, 0.0, tolerance);
    for (const std::int32_t v : distinct) {
        const double* p = position(v);
        std::int32_t same = -1;
        const auto take = [&](std::int32_t u, const double* q) {
            const std::int32_t pu = point_of[static_cast<std::size_t>(u)];
            if (pu < 0 || (same >= 0 && same <= pu)) return;
            const double dx = q[0] - p[0], dy = q[1] - p[1], dz = q[2] - p[2];
            const double apart = (dx * dx + dy * dy) + dz * dz;
            if (apart <= tolerance_squared) {
                same = pu;
                farthest = std::max(farthest, std::sqrt(apart));
            }
        };
        if (fine) {
            fine->around(fine->cell_of(p[0], p[1], p[2]), take);
        } else if (!near_start.empty()) {
            const auto at = static_cast<std::size_t>(v);
            for (std::int32_t k = near_start[at]; k < near_start[at + 1]; ++k) {
                const std::int32_t u = near[static_cast<std::size_t>(k)];
                take(u, position(u));
            }
        }
        if (same < 0) {
            same = static_cast<std::int32_t>(point_vertex.size());
            point_vertex.push_back(v);
        }
        point_of[static_cast<std::size_t>(v)] = same;
    }
    for (const std::int32_t v : vertices) {
        point_of[static_cast<std::size_t>(v)] =
            point_of[static_cast<std::size_t>(first_of[static_cast<std::size_t>(v)])];
    }

    // Every edge with its pair of points and +1 or -1 for its direction.
    std::vector<std::pair<std::uint64_t, std::int32_t>> sub_edges;
    const auto add_sub_edge = [&](std::int32_t a, std::int32_t b) {
        const bool forward = a < b;
        const auto first = static_cast<std::uint64_t>(forward ? a : b);
        const auto second = static_cast<std::uint64_t>(forward ? b : a);
        sub_edges.emplace_back((first << 32) | second, forward ? 1 : -1);
    };
    for (std::size_t r = 0; r < rows; ++r) {
        const std::int32_t n = corners_of(r);
        const std::int32_t* idx = store.index_arrays[r];
        const bool reversed = !(store.planes[5 * r + 4] > 0);
        for (std::int32_t i = 0; i < n; ++i) {
            std::int32_t a = point_of[static_cast<std::size_t>(idx[i])];
            std::int32_t b = point_of[static_cast<std::size_t>(idx[(i + 1) % n])];
            if (reversed) std::swap(a, b);
            if (a != b) add_sub_edge(a, b);
        }
    }
    // Edges matched whole by edges the other way are cut alike at any point
    // on them and cancel. The others, as many as their surplus, are cut at
    // the points on them and checked as sub-edges.
    std::vector<std::pair<std::int32_t, std::int32_t>> surplus;
    sum_by_key(sub_edges, [&](std::uint64_t key, std::int64_t sum) {
        const auto low = static_cast<std::int32_t>(key >> 32);
        const auto high = static_cast<std::int32_t>(key & 0xFFFFFFFFu);
        for (std::int64_t k = 0; k < std::abs(sum); ++k)
            surplus.emplace_back(sum > 0 ? low : high, sum > 0 ? high : low);
    });
    sub_edges.clear();
    // The points on each surplus edge, found edge by edge in the order of
    // their first ends (points are numbered in the order of their vertex
    // rows, so consecutive edges read nearby positions and mostly look at
    // the same cells, which stay in the cache), then cut into sub-edges in
    // the order of the surplus.
    // (Counted out by first end, each with its place in the surplus: the
    // edges of one end keep their order, and the loop reads them in turn.)
    struct Placed {
        std::int32_t first;
        std::int32_t second;
        std::uint32_t index;
    };
    std::vector<Placed> order(surplus.size());
    {
        std::vector<std::uint32_t> start(point_vertex.size() + 1, 0);
        for (const auto& edge : surplus) ++start[static_cast<std::size_t>(edge.first) + 1];
        for (std::size_t p = 0; p < point_vertex.size(); ++p) start[p + 1] += start[p];
        for (std::size_t i = 0; i < surplus.size(); ++i) {
            order[start[static_cast<std::size_t>(surplus[i].first)]++] = {surplus[i].first, surplus[i].second,
                                                                          static_cast<std::uint32_t>(i)};
        }
    }
    // Per surplus edge (in the order above): its points by distance from the first end.
    std::vector<std::int32_t> points_on;
    std::vector<std::pair<double, std::int32_t>> on_edge;
    // Points within twice the tolerance of an edge's line: where along it, which, and how far off.
    struct NearPoint {
        double t;
        std::int32_t point;
        double off;
    };
    std::vector<NearPoint> near_edge;
    std::vector<std::pair<std::size_t, std::size_t>> range_of(surplus.size());
    for (const Placed& edge : order) {
        const std::uint32_t i = edge.index;
        // Plain copies: the lambda below reads the edge's ends.
        const std::int32_t a = edge.first;
        const std::int32_t b = edge.second;
        const double* P = position(point_vertex[static_cast<std::size_t>(a)]);
        const double* Q = position(point_vertex[static_cast<std::size_t>(b)]);
        const double dx = Q[0] - P[0], dy = Q[1] - P[1], dz = Q[2] - P[2];
        const double d[3] = {dx, dy, dz};
        const double length_squared = (dx * dx + dy * dy) + dz * dz;
        const double length = std::sqrt(length_squared);
        // Whether a foot at t lies between the ends of a line of that length,
        // farther than the tolerance from each.
        const auto between_ends = [&](double t, double line_length) {
            return t * line_length > tolerance && (1 - t) * line_length > tolerance;
        };
        on_edge.clear();
        near_edge.clear();
        const auto test = [&](std::int32_t w, const double* W) {
            const Foot foot = foot_on_line(P, d, length_squared, W);
            if (!between_ends(foot.t, length) || !(foot.off_squared <= 4 * tolerance_squared)) return;
            const std::int32_t pw = point_of[static_cast<std::size_t>(w)];
            if (pw == a || pw == b) return;
            if (!(foot.off_squared <= tolerance_squared)) {
                near_edge.push_back({foot.t, pw, std::sqrt(foot.off_squared)});
                return;
            }
            on_edge.emplace_back(foot.t, pw);
            farthest = std::max(farthest, std::sqrt(foot.off_squared));
        };
        // The cells of the edge's box widened by twice the tolerance, or for a long
        // edge the cells around samples taken every half cell.
        const double widen = 2 * tolerance;
        const auto box_lo =
            grid.cell_of(std::min(P[0], Q[0]) - widen, std::min(P[1], Q[1]) - widen, std::min(P[2], Q[2]) - widen);
        const auto box_hi =
            grid.cell_of(std::max(P[0], Q[0]) + widen, std::max(P[1], Q[1]) + widen, std::max(P[2], Q[2]) + widen);
        if ((box_hi[0] - box_lo[0] + 1) * (box_hi[1] - box_lo[1] + 1) * (box_hi[2] - box_lo[2] + 1) <= 64) {
            grid.cells(box_lo, box_hi, test);
        } else {
            const double steps = std::ceil(length / (0.5 * grid.cell()));
            for (double s = 0; s <= steps; s += 1) {
                const double t = s / steps;
                grid.around(grid.cell_of(P[0] + dx * t, P[1] + dy * t, P[2] + dz * t), test);
            }
        }
        std::sort(on_edge.begin(), on_edge.end());
        // A point off the edge's line by more than the tolerance but within
        // it of the line between two points the edge is cut at cuts that
        // piece too, as it cuts an edge between those points: the pieces of
        // an edge are cut as the same pieces standing alone would be.
        for (bool more = !near_edge.empty(); more;) {
            more = false;
            for (NearPoint& near : near_edge) {
                if (near.point < 0) continue;
                const std::pair<double, std::int32_t> entry(near.t, near.point);
                const auto next = std::upper_bound(on_edge.begin(), on_edge.end(), entry);
                const std::int32_t from = next == on_edge.begin() ? a : std::prev(next)->second;
                const std::int32_t to = next == on_edge.end() ? b : next->second;
                const double* F = position(point_vertex[static_cast<std::size_t>(from)]);
                const double* T = position(point_vertex[static_cast<std::size_t>(to)]);
                const double u[3] = {T[0] - F[0], T[1] - F[1], T[2] - F[2]};
                const double piece_squared = (u[0] * u[0] + u[1] * u[1]) + u[2] * u[2];
                if (!(piece_squared > 0)) continue;
                const Foot foot =
                    foot_on_line(F, u, piece_squared, position(point_vertex[static_cast<std::size_t>(near.point)]));
                if (!between_ends(foot.t, std::sqrt(piece_squared)) || !(foot.off_squared <= tolerance_squared))
                    continue;
                on_edge.insert(next, entry);
                // (How far it lies from the edge: farther than any point cut
                // on the edge's line.)
                farthest = std::max(farthest, near.off);
                near.point = -1;
                more = true;
            }
        }
        range_of[i].first = points_on.size();
        for (const auto& entry : on_edge) points_on.push_back(entry.second);
        range_of[i].second = points_on.size();
    }
    for (std::size_t i = 0; i < surplus.size(); ++i) {
        std::int32_t from = surplus[i].first;
        for (std::size_t k = range_of[i].first; k < range_of[i].second; ++k) {
            if (points_on[k] == from) continue;
            add_sub_edge(from, points_on[k]);
            from = points_on[k];
        }
        add_sub_edge(from, surplus[i].second);
    }
    bool balanced = true;
    sum_by_key(sub_edges, [&](std::uint64_t key, std::int64_t sum) {
        balanced = false;
        if (open == nullptr) return;
        const auto low = point_vertex[static_cast<std::size_t>(key >> 32)];
        const auto high = point_vertex[static_cast<std::size_t>(key & 0xFFFFFFFFu)];
        for (std::int64_t k = 0; k < std::abs(sum); ++k)
            open->push_back(sum > 0 ? std::array<std::int32_t, 2>{low, high} : std::array<std::int32_t, 2>{high, low});
    });
    if (reach != nullptr) *reach = farthest;
    return balanced;
}

}  // namespace

bool closed_surface(const IBSP& store, double tolerance) { return boundary_of(store, tolerance, nullptr, nullptr); }

bool closed_surface(const IBSP& store, double tolerance, double& reach) {
    return boundary_of(store, tolerance, nullptr, &reach);
}

bool surface_boundary(const IBSP& store, double tolerance, std::vector<std::array<std::int32_t, 2>>* open) {
    return boundary_of(store, tolerance, open, nullptr);
}

bool surface_boundary(const IBSP& store, double tolerance, std::vector<std::array<std::int32_t, 2>>* open,
                      double& reach) {
    return boundary_of(store, tolerance, open, &reach);
}

bool closed_where_changed(const IBSP& store, const std::vector<std::int32_t>& changed,
                          const std::vector<ReplacedRow>& replaced, double tolerance) {
    // A small store of the listed rows and the vertices they use, numbered in
    // order of first use; replaced rows get the opposite orientation.
    const auto vertex_rows = static_cast<std::size_t>(store.positions.size() / 3);
    std::vector<std::int32_t> number(vertex_rows, -1);
    IBSP local;
    local.storage = std::make_shared<IndexArena>();
    const std::size_t rows = changed.size() + replaced.size();
    local.planes.assign(5 * rows, 0.0);
    local.index_arrays.assign(rows, nullptr);
    local.vertex_counts.assign(rows, 0);
    const auto add = [&](std::size_t at, std::int32_t row, double orientation) {
        if (row < 0 || static_cast<std::size_t>(row) >= store.index_arrays.size()) return false;
        const std::int32_t* idx = store.index_arrays[static_cast<std::size_t>(row)];
        const std::int32_t n = idx != nullptr ? std::max(0, store.vertex_counts[static_cast<std::size_t>(row)]) : 0;
        std::int32_t* out = local.storage->allocate(static_cast<std::size_t>(n));
        for (std::int32_t i = 0; i < n; ++i) {
            if (idx[i] < 0 || static_cast<std::size_t>(idx[i]) >= vertex_rows) return false;
            std::int32_t& v = number[static_cast<std::size_t>(idx[i])];
            if (v < 0) {
                v = static_cast<std::int32_t>(local.positions.size() / 3);
                const double* p = store.positions.data() + 3 * static_cast<std::size_t>(idx[i]);
                local.positions.insert(local.positions.end(), p, p + 3);
            }
            out[i] = v;
        }
        local.index_arrays[at] = out;
        local.vertex_counts[at] = n;
        local.planes[5 * at + 4] = orientation;
        return true;
    };
    std::size_t at = 0;
    for (const std::int32_t row : changed) {
        const double orientation = row >= 0 && static_cast<std::size_t>(row) < store.index_arrays.size()
                                       ? store.planes[5 * static_cast<std::size_t>(row) + 4]
                                       : 0.0;
        if (!add(at++, row, orientation > 0 ? 1.0 : -1.0)) return false;
    }
    for (const ReplacedRow& entry : replaced) {
        if (!add(at++, entry.row, entry.orientation > 0 ? -1.0 : 1.0)) return false;
    }
    // The local check answers for the whole result only where its matches do
    // not hang on the tolerance: a point that the whole result adds near an
    // edge (a corner of a row kept as it was) can cut it there and not here,
    // and where the local check took positions almost a tolerance apart for
    // one point, or cut an edge at a point almost a tolerance off it, the two
    // checks can part. Such a result is checked whole.
    double reach = 0;
    return boundary_of(local, tolerance, nullptr, &reach) && reach <= robust_match_fraction * tolerance;
}

}  // namespace CSG
