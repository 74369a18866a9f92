#include "csg/seam_weld.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "csg/closed_surface.h"

namespace {

constexpr std::int64_t cell_limit = std::int64_t{1} << 60;

std::int64_t cell_index(double value, double inverse_cell) {
    const double c = std::floor(value * inverse_cell);
    if (!(c > -static_cast<double>(cell_limit))) return -cell_limit;
    if (!(c < static_cast<double>(cell_limit - 1))) return cell_limit - 1;
    return static_cast<std::int64_t>(c);
}

// A hash of the cell: cells that share one only bring extra candidates.
std::uint64_t cell_key(std::int64_t ix, std::int64_t iy, std::int64_t iz) {
    std::uint64_t h = 0;
    for (const std::int64_t i : {ix, iy, iz})
        h = (h ^ static_cast<std::uint64_t>(i)) * 0x100000001B3ull + 0x9E3779B97F4A7C15ull;
    return h;
}

// Calls visit(key) for the keys of the 27 cells around cell (ix, iy, iz).
template <typename Visit>
void around(std::int64_t ix, std::int64_t iy, std::int64_t iz, Visit&& visit) {
    for (std::int64_t ax = ix - 1; ax <= ix + 1; ++ax)
        for (std::int64_t ay = iy - 1; ay <= iy + 1; ++ay)
            for (std::int64_t az = iz - 1; az <= iz + 1; ++az) visit(cell_key(ax, ay, az));
}

}  // namespace

namespace CSG {

// Rows in use: a working store counts them, a result store is as long as its vectors.
std::size_t vertex_rows_of(const IBSP& store) {
    return store.vertex_capacity >= 0 ? static_cast<std::size_t>(store.vertex_count) : store.positions.size() / 3;
}

std::size_t polygon_rows_of(const IBSP& store) {
    return store.polygon_capacity >= 0 ? static_cast<std::size_t>(store.polygon_count) : store.index_arrays.size();
}

std::int32_t corner_count(const IBSP& store, std::size_t row) {
    return store.index_arrays[row] != nullptr ? std::max(0, store.vertex_counts[row]) : 0;
}

IBSP weld_vertices(const IBSP& store, double radius, std::vector<std::int32_t>* joined) {
    const std::size_t vertex_rows = vertex_rows_of(store);
    const std::size_t rows = polygon_rows_of(store);
    const auto corners_of = [&](std::size_t r) { return corner_count(store, r); };
    const auto valid = [&](std::int32_t v) { return v >= 0 && static_cast<std::size_t>(v) < vertex_rows; };
    std::vector<char> used(vertex_rows, 0);
    for (std::size_t r = 0; r < rows; ++r) {
        for (std::int32_t i = 0; i < corners_of(r); ++i) {
            const std::int32_t v = store.index_arrays[r][i];
            if (valid(v)) used[static_cast<std::size_t>(v)] = 1;
        }
    }

    // Each used vertex joins the nearest earlier kept vertex within the
    // radius, or is kept itself; kept vertices are found through a grid of
    // cells one radius wide (so within the 27 cells around a vertex).
    const double inverse_cell = radius > 0 && std::isfinite(radius) ? 1.0 / radius : 0.0;
    const double radius_squared = radius * radius;
    // The cells holding kept vertices, by open addressing: each occupied slot
    // has a cell's key and the last vertex kept in it, and `earlier_kept`
    // links each kept vertex to the one kept before it in its cell. (The
    // nearest vertex is chosen by distance, then by row, so the order in
    // which a cell's vertices are visited does not matter.)
    std::size_t used_count = 0;
    for (const char u : used) used_count += u != 0 ? 1 : 0;
    std::size_t slots = 16;
    while (slots < 2 * used_count) slots *= 2;
    const std::size_t mask = slots - 1;
    std::vector<std::uint64_t> slot_key(slots, 0);
    std::vector<std::int32_t> slot_last(slots, -1);
    std::vector<std::int32_t> earlier_kept(vertex_rows, -1);
    const auto home = [mask](std::uint64_t key) {
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 17) & mask;
    };
    const auto slot_of = [&](std::uint64_t key) {
        std::size_t slot = home(key);
        while (slot_last[slot] >= 0 && slot_key[slot] != key) slot = (slot + 1) & mask;
        return slot;
    };
    // A bit per few cells, set where a cell keeps a vertex: of the 27 cells
    // around a vertex nearly all are empty, and the bits stay in the cache
    // where the table does not.
    std::size_t bits = 64;
    while (bits < 8 * used_count) bits *= 2;
    std::vector<std::uint64_t> occupied(bits / 64, 0);
    const auto bit_of = [bits](std::uint64_t key) {
        return static_cast<std::size_t>((key * 0xD6E8FEB86659FD93ull) >> 24) & (bits - 1);
    };
    std::vector<std::int32_t> target(vertex_rows, -1);
    for (std::size_t v = 0; v < vertex_rows; ++v) {
        if (used[v] == 0) continue;
        const double* p = store.positions.data() + 3 * v;
        const std::int64_t ix = cell_index(p[0], inverse_cell);
        const std::int64_t iy = cell_index(p[1], inverse_cell);
        const std::int64_t iz = cell_index(p[2], inverse_cell);
        std::int32_t nearest = -1;
        double nearest_squared = 0;
        around(ix, iy, iz, [&](std::uint64_t key) {
            const std::size_t bit = bit_of(key);
            if ((occupied[bit >> 6] >> (bit & 63) & 1) == 0) return;
            for (std::int32_t u = slot_last[slot_of(key)]; u >= 0; u = earlier_kept[static_cast<std::size_t>(u)]) {
                const double* q = store.positions.data() + 3 * static_cast<std::size_t>(u);
                const double dx = q[0] - p[0], dy = q[1] - p[1], dz = q[2] - p[2];
                const double d2 = (dx * dx + dy * dy) + dz * dz;
                if (!(d2 <= radius_squared)) continue;
                if (nearest < 0 || d2 < nearest_squared || (d2 == nearest_squared && u < nearest)) {
                    nearest = u;
                    nearest_squared = d2;
                }
            }
        });
        if (nearest < 0) {
            nearest = static_cast<std::int32_t>(v);
            const std::uint64_t key = cell_key(ix, iy, iz);
            const std::size_t slot = slot_of(key);
            slot_key[slot] = key;
            earlier_kept[v] = slot_last[slot];
            slot_last[slot] = nearest;
            const std::size_t bit = bit_of(key);
            occupied[bit >> 6] |= std::uint64_t{1} << (bit & 63);
        }
        target[v] = nearest;
    }

    if (joined != nullptr) *joined = target;
    return join_vertices(store, target);
}

IBSP join_vertices(const IBSP& store, const std::vector<std::int32_t>& joined) {
    const std::size_t vertex_rows = vertex_rows_of(store);
    const std::size_t rows = polygon_rows_of(store);
    const auto target = [&](std::int32_t v) {
        const bool listed = v >= 0 && static_cast<std::size_t>(v) < vertex_rows &&
                            static_cast<std::size_t>(v) < joined.size() && joined[static_cast<std::size_t>(v)] >= 0;
        return listed ? joined[static_cast<std::size_t>(v)] : v;
    };
    // The rows with their corners moved, repeats dropped; rows left with
    // fewer than three corners go.
    IBSP moved = IBSP::copy(store);
    std::vector<std::int32_t> kept;
    std::vector<std::int32_t> corners;
    for (std::size_t r = 0; r < rows; ++r) {
        const std::int32_t n = corner_count(store, r);
        corners.clear();
        for (std::int32_t i = 0; i < n; ++i) {
            const std::int32_t w = target(store.index_arrays[r][i]);
            if (corners.empty() || corners.back() != w) corners.push_back(w);
        }
        while (corners.size() > 1 && corners.back() == corners.front()) corners.pop_back();
        if (corners.size() < 3) continue;
        const auto count = static_cast<std::int32_t>(corners.size());
        std::int32_t* array = IBSP::allocate_indices(moved, count);
        std::copy(corners.begin(), corners.end(), array);
        moved.index_arrays[r] = array;
        moved.vertex_counts[r] = count;
        kept.push_back(static_cast<std::int32_t>(r));
    }
    // The subset reads the vertex counter, which a result store leaves at 0.
    moved.vertex_count = static_cast<std::int32_t>(vertex_rows);
    return IBSP::used_subset(moved, kept);
}

namespace {

struct Measure {
    double volume = 0;  // signed, positive for an outward-facing surface
    double area = 0;
};

// Volume and area of the polygons (fans from their first corners).
Measure measure(const IBSP& store) {
    Measure m;
    const std::size_t rows = store.index_arrays.size();
    for (std::size_t r = 0; r < rows; ++r) {
        const std::int32_t* idx = store.index_arrays[r];
        const std::int32_t n = idx != nullptr ? store.vertex_counts[r] : 0;
        const double sign = store.planes[5 * r + 4] > 0 ? 1.0 : -1.0;
        const double* a = store.positions.data() + 3 * static_cast<std::size_t>(n > 0 ? idx[0] : 0);
        for (std::int32_t i = 1; i + 1 < n; ++i) {
            const double* b = store.positions.data() + 3 * static_cast<std::size_t>(idx[i]);
            const double* c = store.positions.data() + 3 * static_cast<std::size_t>(idx[i + 1]);
            const double ux = b[0] - a[0], uy = b[1] - a[1], uz = b[2] - a[2];
            const double vx = c[0] - a[0], vy = c[1] - a[1], vz = c[2] - a[2];
            const double cx = uy * vz - uz * vy, cy = uz * vx - ux * vz, cz = ux * vy - uy * vx;
            m.area += 0.5 * std::sqrt((cx * cx + cy * cy) + cz * cz);
            m.volume += sign * ((a[0] * cx + a[1] * cy) + a[2] * cz) / 6.0;
        }
    }
    return m;
}

}  // namespace

double signed_volume(const IBSP& store) { return measure(store).volume; }

bool layers_collapsed(const IBSP& store) {
    // Every directed edge and every polygon's sorted corners, compared after
    // sorting: a repeated directed edge or a repeated corner set is a layer
    // laid onto another.
    std::vector<std::uint64_t> directed;
    std::vector<std::int32_t> corners;  // each polygon's corners, sorted, one polygon after another
    std::vector<std::size_t>
        corners_start;  // per listed polygon: where its corners begin (one past the last at the end)
    struct Listed {
        std::uint64_t key;    // hash of the sorted corners
        std::size_t polygon;  // index into corners_start
    };
    std::vector<Listed> listed;
    for (std::size_t r = 0; r < store.index_arrays.size(); ++r) {
        const std::int32_t n = corner_count(store, r);
        if (n < 3) continue;
        const std::int32_t* idx = store.index_arrays[r];
        const bool reversed = !(store.planes[5 * r + 4] > 0);
        for (std::int32_t i = 0; i < n; ++i) {
            auto from = static_cast<std::uint32_t>(idx[i]);
            auto to = static_cast<std::uint32_t>(idx[(i + 1) % n]);
            if (reversed) std::swap(from, to);
            directed.push_back((static_cast<std::uint64_t>(from) << 32) | to);
        }
        const std::size_t begin = corners.size();
        corners.insert(corners.end(), idx, idx + n);
        std::sort(corners.begin() + static_cast<std::ptrdiff_t>(begin), corners.end());
        std::uint64_t key = 0;
        for (std::size_t i = begin; i < corners.size(); ++i)
            key = (key ^ static_cast<std::uint32_t>(corners[i])) * 0x100000001B3ull;
        listed.push_back({key, corners_start.size()});
        corners_start.push_back(begin);
    }
    corners_start.push_back(corners.size());
    std::sort(directed.begin(), directed.end());
    if (std::adjacent_find(directed.begin(), directed.end()) != directed.end()) return true;
    std::sort(listed.begin(), listed.end(),
              [](const Listed& a, const Listed& b) { return a.key != b.key ? a.key < b.key : a.polygon < b.polygon; });
    const auto same_corners = [&](std::size_t a, std::size_t b) {
        return std::equal(corners.begin() + static_cast<std::ptrdiff_t>(corners_start[a]),
                          corners.begin() + static_cast<std::ptrdiff_t>(corners_start[a + 1]),
                          corners.begin() + static_cast<std::ptrdiff_t>(corners_start[b]),
                          corners.begin() + static_cast<std::ptrdiff_t>(corners_start[b + 1]));
    };
    for (std::size_t i = 0; i < listed.size();) {
        std::size_t j = i + 1;
        while (j < listed.size() && listed[j].key == listed[i].key) ++j;
        for (std::size_t a = i; a < j; ++a) {
            for (std::size_t b = a + 1; b < j; ++b) {
                if (same_corners(listed[a].polygon, listed[b].polygon)) return true;
            }
        }
        i = j;
    }
    return false;
}

void snap_to_edges(IBSP& store, double radius, const std::vector<std::int32_t>* only) {
    const std::size_t vertex_rows = store.positions.size() / 3;
    const std::size_t rows = polygon_rows_of(store);
    if (vertex_rows == 0 || !(radius > 0) || !std::isfinite(radius)) return;
    if (only != nullptr && only->empty()) return;
    const double* P = store.positions.data();
    double lo[3] = {P[0], P[1], P[2]};
    double hi[3] = {P[0], P[1], P[2]};
    for (std::size_t v = 0; v < vertex_rows; ++v) {
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], P[3 * v + static_cast<std::size_t>(k)]);
            hi[k] = std::max(hi[k], P[3 * v + static_cast<std::size_t>(k)]);
        }
    }
    const double extent = std::max({hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]});
    if (!std::isfinite(extent)) return;
    // Cells at least two radii wide: an edge is listed in the cells around
    // the points sampled along it, so a vertex finds every edge within the
    // radius in its own cell.
    const double cell = std::max(extent / 64.0, 2 * radius);
    const double inverse_cell = 1.0 / cell;
    const auto key_of = [&](const double* W) {
        return cell_key(cell_index(W[0], inverse_cell), cell_index(W[1], inverse_cell), cell_index(W[2], inverse_cell));
    };
    // Where only some vertices move, only the cells they lie in are filled,
    // and only edges with a sample point next to one of those cells are
    // listed at all (most of a large result lies far from the few moving
    // corners).
    std::unordered_set<std::uint64_t> wanted;
    std::unordered_set<std::uint64_t> next_to_wanted;
    if (only != nullptr) {
        for (const std::int32_t v : *only) {
            if (v < 0 || static_cast<std::size_t>(v) >= vertex_rows) continue;
            const double* W = P + 3 * static_cast<std::size_t>(v);
            wanted.insert(key_of(W));
            around(cell_index(W[0], inverse_cell), cell_index(W[1], inverse_cell), cell_index(W[2], inverse_cell),
                   [&](std::uint64_t key) { next_to_wanted.insert(key); });
        }
    }
    // Calls sample(ix, iy, iz) with the cell of each point sampled along the
    // edge from A to B (every half cell, both ends included) until it
    // returns true; tells whether one did.
    const auto any_sample = [&](const double* A, const double* B, auto&& sample) {
        const double length =
            std::sqrt(((B[0] - A[0]) * (B[0] - A[0]) + (B[1] - A[1]) * (B[1] - A[1])) + (B[2] - A[2]) * (B[2] - A[2]));
        const double steps = std::min(std::ceil(length * inverse_cell * 2), 4096.0);
        for (double step = 0; step <= steps; step += 1) {
            const double t = steps > 0 ? step / steps : 0.0;
            if (sample(cell_index(A[0] + t * (B[0] - A[0]), inverse_cell),
                       cell_index(A[1] + t * (B[1] - A[1]), inverse_cell),
                       cell_index(A[2] + t * (B[2] - A[2]), inverse_cell)))
                return true;
        }
        return false;
    };
    const auto near_moving = [&](const double* A, const double* B) {
        return any_sample(A, B, [&](std::int64_t ix, std::int64_t iy, std::int64_t iz) {
            return next_to_wanted.count(cell_key(ix, iy, iz)) != 0;
        });
    };
    // The polygons' edges, each once, between distinct corners, in the order
    // they are first met.
    std::vector<std::array<std::int32_t, 2>> edges;
    {
        std::unordered_set<std::uint64_t> seen;
        for (std::size_t r = 0; r < rows; ++r) {
            const std::int32_t n = corner_count(store, r);
            for (std::int32_t i = 0; i < n; ++i) {
                std::int32_t a = store.index_arrays[r][i], b = store.index_arrays[r][(i + 1) % n];
                if (a == b || a < 0 || b < 0 || static_cast<std::size_t>(std::max(a, b)) >= vertex_rows) continue;
                if (a > b) std::swap(a, b);
                if (only != nullptr &&
                    !near_moving(P + 3 * static_cast<std::size_t>(a), P + 3 * static_cast<std::size_t>(b)))
                    continue;
                const std::uint64_t key = (static_cast<std::uint64_t>(a) << 32) | static_cast<std::uint32_t>(b);
                if (seen.insert(key).second) edges.push_back({a, b});
            }
        }
    }
    std::unordered_map<std::uint64_t, std::vector<std::int32_t>> cells;
    std::vector<std::uint64_t> keys;
    for (std::size_t e = 0; e < edges.size(); ++e) {
        const double* A = P + 3 * static_cast<std::size_t>(edges[e][0]);
        const double* B = P + 3 * static_cast<std::size_t>(edges[e][1]);
        keys.clear();
        any_sample(A, B, [&](std::int64_t ix, std::int64_t iy, std::int64_t iz) {
            around(ix, iy, iz, [&](std::uint64_t key) { keys.push_back(key); });
            return false;
        });
        std::sort(keys.begin(), keys.end());
        keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
        for (const std::uint64_t key : keys) {
            if (only == nullptr || wanted.count(key) != 0) cells[key].push_back(static_cast<std::int32_t>(e));
        }
    }
    // Every vertex moves onto the nearest edge whose inside passes within the
    // radius (more than the radius from both its ends), from the positions as
    // they were before any move.
    const std::vector<double> before = store.positions;
    std::vector<std::int32_t> all;
    if (only == nullptr) {
        all.resize(vertex_rows);
        for (std::size_t v = 0; v < vertex_rows; ++v) all[v] = static_cast<std::int32_t>(v);
    }
    for (const std::int32_t moving : only != nullptr ? *only : all) {
        if (moving < 0 || static_cast<std::size_t>(moving) >= vertex_rows) continue;
        const auto v = static_cast<std::size_t>(moving);
        const double* W = before.data() + 3 * v;
        const auto found = cells.find(key_of(W));
        if (found == cells.end()) continue;
        double best = -1;
        double target[3] = {0, 0, 0};
        for (const std::int32_t e : found->second) {
            const auto a = static_cast<std::size_t>(edges[static_cast<std::size_t>(e)][0]);
            const auto b = static_cast<std::size_t>(edges[static_cast<std::size_t>(e)][1]);
            if (a == v || b == v) continue;
            const double* A = before.data() + 3 * a;
            const double* B = before.data() + 3 * b;
            const double dx = B[0] - A[0], dy = B[1] - A[1], dz = B[2] - A[2];
            const double length_squared = (dx * dx + dy * dy) + dz * dz;
            if (!(length_squared > 0)) continue;
            const double wx = W[0] - A[0], wy = W[1] - A[1], wz = W[2] - A[2];
            const double t = ((wx * dx + wy * dy) + wz * dz) / length_squared;
            const double length = std::sqrt(length_squared);
            if (!(t * length > radius) || !((1 - t) * length > radius)) continue;
            const double ex = wx - dx * t, ey = wy - dy * t, ez = wz - dz * t;
            const double gap = std::sqrt((ex * ex + ey * ey) + ez * ez);
            if (!(gap <= radius) || (best >= 0 && !(gap < best))) continue;
            best = gap;
            target[0] = A[0] + dx * t;
            target[1] = A[1] + dy * t;
            target[2] = A[2] + dz * t;
        }
        if (best > 0) std::copy(target, target + 3, store.positions.begin() + static_cast<std::ptrdiff_t>(3 * v));
    }
}

namespace {

// The corners of the sides, each once, in order.
std::vector<std::int32_t> corners_of(const std::vector<std::array<std::int32_t, 2>>& sides) {
    std::vector<std::int32_t> corners;
    corners.reserve(2 * sides.size());
    for (const auto& side : sides) corners.insert(corners.end(), side.begin(), side.end());
    std::sort(corners.begin(), corners.end());
    corners.erase(std::unique(corners.begin(), corners.end()), corners.end());
    return corners;
}

// The store with the vertices around the given corners welded within
// `radius`: each corner joins the nearest corner kept before it within the
// radius, or is kept; every other vertex within the radius of a kept corner
// joins the nearest one. Vertices farther from every corner stay as they are.
IBSP weld_around(const IBSP& store, const std::vector<std::int32_t>& corners, double radius) {
    const std::size_t vertex_rows = vertex_rows_of(store);
    const double inverse_cell = radius > 0 && std::isfinite(radius) ? 1.0 / radius : 0.0;
    const auto at = [&](std::size_t v) { return store.positions.data() + 3 * v; };
    const auto cell_of = [&](const double* p) {
        return std::array<std::int64_t, 3>{cell_index(p[0], inverse_cell), cell_index(p[1], inverse_cell),
                                           cell_index(p[2], inverse_cell)};
    };
    // The kept corners by cell, and the cells next to them.
    std::unordered_map<std::uint64_t, std::vector<std::int32_t>> kept;
    std::unordered_set<std::uint64_t> near_kept;
    std::vector<std::int32_t> joined(vertex_rows, -1);
    const auto nearest_kept = [&](const double* p) {
        const std::array<std::int64_t, 3> c = cell_of(p);
        std::int32_t nearest = -1;
        double nearest_squared = 0;
        around(c[0], c[1], c[2], [&](std::uint64_t key) {
            const auto found = kept.find(key);
            if (found == kept.end()) return;
            for (const std::int32_t u : found->second) {
                const double* q = at(static_cast<std::size_t>(u));
                const double dx = q[0] - p[0], dy = q[1] - p[1], dz = q[2] - p[2];
                const double d2 = (dx * dx + dy * dy) + dz * dz;
                if (!(d2 <= radius * radius)) continue;
                if (nearest < 0 || d2 < nearest_squared || (d2 == nearest_squared && u < nearest)) {
                    nearest = u;
                    nearest_squared = d2;
                }
            }
        });
        return nearest;
    };
    for (const std::int32_t v : corners) {
        if (v < 0 || static_cast<std::size_t>(v) >= vertex_rows) continue;
        const double* p = at(static_cast<std::size_t>(v));
        std::int32_t target = nearest_kept(p);
        if (target < 0) {
            target = v;
            const std::array<std::int64_t, 3> c = cell_of(p);
            kept[cell_key(c[0], c[1], c[2])].push_back(v);
            around(c[0], c[1], c[2], [&](std::uint64_t key) { near_kept.insert(key); });
        }
        joined[static_cast<std::size_t>(v)] = target;
    }
    for (std::size_t v = 0; v < vertex_rows; ++v) {
        if (joined[v] >= 0) continue;
        const double* p = at(v);
        const std::array<std::int64_t, 3> c = cell_of(p);
        if (near_kept.count(cell_key(c[0], c[1], c[2])) == 0) continue;
        joined[v] = nearest_kept(p);
    }
    return join_vertices(store, joined);
}

}  // namespace

namespace {

// Whether the open sides cancel out once their corners within `radius` of
// each other count as one point and each side is cut at the corners of the
// other open sides lying within `radius` of it: only then can a weld around
// those corners close the surface. Costs the square of the number of sides
// (at most open_side_limit), not the size of the store.
constexpr std::size_t open_side_limit = 4096;
bool sides_pair_up(const IBSP& store, const std::vector<std::array<std::int32_t, 2>>& open, double radius) {
    if (open.size() > open_side_limit) return false;
    const std::vector<std::int32_t> corners = corners_of(open);
    const auto at = [&](std::int32_t v) { return store.positions.data() + 3 * static_cast<std::size_t>(v); };
    // Each corner as the first corner within the radius of it.
    std::vector<std::int32_t> point(corners.size(), -1);
    for (std::size_t i = 0; i < corners.size(); ++i) {
        point[i] = static_cast<std::int32_t>(i);
        const double* p = at(corners[i]);
        for (std::size_t j = 0; j < i; ++j) {
            if (point[j] != static_cast<std::int32_t>(j)) continue;
            const double* q = at(corners[j]);
            if (std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]) <= radius) {
                point[i] = static_cast<std::int32_t>(j);
                break;
            }
        }
    }
    const auto point_of = [&](std::int32_t v) {
        return point[static_cast<std::size_t>(std::lower_bound(corners.begin(), corners.end(), v) - corners.begin())];
    };
    std::vector<std::int32_t> points;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        if (point[i] == static_cast<std::int32_t>(i)) points.push_back(static_cast<std::int32_t>(i));
    }
    std::map<std::pair<std::int32_t, std::int32_t>, int> balance;
    for (const auto& side : open) {
        const std::int32_t a = point_of(side[0]);
        const std::int32_t b = point_of(side[1]);
        if (a == b) continue;
        const double* A = at(corners[static_cast<std::size_t>(a)]);
        const double* B = at(corners[static_cast<std::size_t>(b)]);
        const double dx = B[0] - A[0], dy = B[1] - A[1], dz = B[2] - A[2];
        const double length_squared = (dx * dx + dy * dy) + dz * dz;
        // The points strictly inside the side within the radius of it, in order along it.
        std::vector<std::pair<double, std::int32_t>> inside;
        for (const std::int32_t c : points) {
            if (c == a || c == b) continue;
            const double* C = at(corners[static_cast<std::size_t>(c)]);
            const double wx = C[0] - A[0], wy = C[1] - A[1], wz = C[2] - A[2];
            const double t = ((wx * dx + wy * dy) + wz * dz) / length_squared;
            if (!(t > 0 && t < 1)) continue;
            if (std::hypot(wx - dx * t, wy - dy * t, wz - dz * t) <= radius) inside.emplace_back(t, c);
        }
        std::sort(inside.begin(), inside.end());
        std::int32_t from = a;
        const auto add = [&](std::int32_t p, std::int32_t q) {
            if (p < q) {
                ++balance[{p, q}];
            } else {
                --balance[{q, p}];
            }
        };
        for (const auto& [t, c] : inside) {
            add(from, c);
            from = c;
        }
        add(from, b);
    }
    return std::all_of(balance.begin(), balance.end(), [](const auto& entry) { return entry.second == 0; });
}

}  // namespace

bool close_seams_locally(IBSP& store, double radius, double tolerance,
                         const std::vector<std::array<std::int32_t, 2>>& open) {
    if (open.empty() || !sides_pair_up(store, open, radius)) return false;
    IBSP welded = weld_around(store, corners_of(open), radius);
    std::vector<std::array<std::int32_t, 2>> left;
    if (!surface_boundary(welded, tolerance, &left)) {
        const std::vector<std::int32_t> corners = corners_of(left);
        snap_to_edges(welded, radius, &corners);
        welded = weld_around(welded, corners, radius);
        if (!closed_surface(welded, tolerance)) return false;
    }
    return keep_if_sound(store, std::move(welded), radius, true);
}

bool close_by_welding(IBSP& store, double radius, double tolerance, OpenWeld* first) {
    IBSP welded = weld_vertices(store, radius);
    std::vector<std::array<std::int32_t, 2>> open;
    if (!surface_boundary(welded, tolerance, &open)) {
        if (first != nullptr) *first = OpenWeld{IBSP::copy(welded), open, radius, tolerance, true};
        // Seam points that one operand placed just off the other's seam edge
        // (beyond the closure tolerance, within the radius) are moved onto
        // that edge, and the vertices welded once more. Such a point is a
        // corner of a side left open: only those corners are moved. Whether
        // the T-junctions this leaves are resolved consistently where the
        // result is written (on short edges they may not be) is for the
        // caller's check of the written mesh, not for a bound on the
        // shortest edge anywhere in the result.
        const std::vector<std::int32_t> corners = corners_of(open);
        snap_to_edges(welded, radius, &corners);
        welded = weld_vertices(welded, radius);
        if (!closed_surface(welded, tolerance)) return false;
    }
    return keep_if_sound(store, std::move(welded), radius, true);
}

bool keep_if_sound(IBSP& store, IBSP&& welded, double radius, bool may_empty) {
    // A closed result whose volume over its area is below the radius may be
    // a solid thinner than the weld everywhere, its two layers welded onto
    // each other: where the weld collapsed layers, or left no positive
    // volume, it is empty at this resolution. A thin shell that the weld
    // closes without laying anything onto itself is kept, unless it is on
    // average thinner than a quarter of the radius: large parts of it then lie
    // within the tolerances by which the mesh post-processing welds and
    // places corners, which would lay them onto each other. A thicker result
    // whose weld laid parts onto each other bounds no proper solid: the weld
    // does not close it. A caller that does not empty results checks a thin
    // one itself (a filled result: by its written mesh).
    const Measure m = measure(welded);
    const bool thin = !(m.area > 0) || std::fabs(m.volume) <= radius * m.area;
    const bool thinnest = !(m.area > 0) || std::fabs(m.volume) <= 0.25 * radius * m.area;
    const bool collapsed = layers_collapsed(welded);
    const bool empties = thinnest || (thin && (!(m.volume > 0) || collapsed));
    if (empties && !may_empty) {
        if (!(m.volume > 0) || collapsed) return false;
    } else if (empties) {
        welded = IBSP::used_subset(welded, {});
    } else if (collapsed) {
        return false;
    }
    store = std::move(welded);
    return true;
}

}  // namespace CSG
