#include "csg/cut_points.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "csg/ibsp.h"
#include "csg/placement.h"
#include "csg/shared_corners.h"

namespace {

// Uniform hash grid over the store's vertices, built on the first lookup of
// an operation and brought up to date with the vertices added since.
struct CutPointGrid {
    const IBSP* owner = nullptr;
    const double* positions = nullptr;  // the owner's vertex storage when indexed
    std::int32_t indexed = 0;
    std::array<double, 3> origin{0.0, 0.0, 0.0};
    double cell = 1.0;
    double inverse_cell = 1.0;
    // The occupied cells, open-addressed by key: each holds its vertices
    // as a chain through `next`, in the order they were indexed.
    struct Cell {
        std::uint64_t key = 0;
        std::int32_t first = 0;  // first vertex + 1; 0 for a free entry
        std::int32_t last = 0;   // last vertex
    };
    std::vector<Cell> cells;
    std::size_t occupied = 0;
    int shift = 58;                  // 64 less log2 of the number of entries
    std::vector<std::int32_t> next;  // per vertex: the next vertex of its cell, or -1
};

CutPointGrid grid;

// Per vertex of the store being cut: the plane of the cut that made it (NaN
// where no cut made it or none was recorded).
struct CutPlanes {
    const IBSP* owner = nullptr;
    std::vector<std::array<double, 4>> planes;
    std::int32_t rows = 0;  // one more than the highest vertex recorded
};

CutPlanes cut_planes;

constexpr std::array<double, 4> unknown_plane = {std::numeric_limits<double>::quiet_NaN(), 0.0, 0.0, 0.0};

// The plane of the cut that made vertex v, or null.
const std::array<double, 4>* cut_plane_of(const IBSP& store, std::int32_t v) {
    // A store that lost vertices since has renumbered them: nothing recorded holds.
    if (cut_planes.owner == &store && store.vertex_count < cut_planes.rows) cut_planes = CutPlanes{};
    if (cut_planes.owner != &store || v < 0 || static_cast<std::size_t>(v) >= cut_planes.planes.size()) return nullptr;
    const std::array<double, 4>& plane = cut_planes.planes[static_cast<std::size_t>(v)];
    return std::isnan(plane[0]) ? nullptr : &plane;
}

constexpr double cells_per_extent = 1024.0;
constexpr std::int64_t cell_limit = std::int64_t{1} << 20;
// Longest run of cells walked along one edge.
constexpr double walk_limit = 8192.0;
// The cells one lookup has scanned: an open-addressed set of keys, reused
// from lookup to lookup. An entry belongs to the current lookup when its
// stamp is the lookup's, so nothing is cleared between lookups.
struct ScannedCells {
    struct Entry {
        std::uint64_t key = 0;
        std::uint64_t stamp = 0;
    };
    std::vector<Entry> entries;
    std::uint64_t stamp = 0;

    // Starts a lookup that adds at most `keys` keys.
    void start(std::size_t keys) {
        ++stamp;
        std::size_t size = 64;
        while (size < 2 * keys) size *= 2;
        if (entries.size() < size) entries.assign(size, Entry{});
    }
    // Adds the key; false when this lookup has added it before.
    bool add(std::uint64_t key) {
        const std::size_t mask = entries.size() - 1;
        std::size_t at = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ULL) >> 32) & mask;
        for (;; at = (at + 1) & mask) {
            Entry& entry = entries[at];
            if (entry.stamp != stamp) {
                entry = {key, stamp};
                return true;
            }
            if (entry.key == key) return false;
        }
    }
};

ScannedCells scanned;

std::int64_t cell_index(double value, double origin) {
    const double c = std::floor((value - origin) * grid.inverse_cell);
    if (!(c > -static_cast<double>(cell_limit))) return -cell_limit;
    if (!(c < static_cast<double>(cell_limit - 1))) return cell_limit - 1;
    return static_cast<std::int64_t>(c);
}

std::uint64_t cell_key(std::int64_t ix, std::int64_t iy, std::int64_t iz) {
    const auto part = [](std::int64_t i) { return static_cast<std::uint64_t>(i + cell_limit) & 0x1FFFFF; };
    return part(ix) | (part(iy) << 21) | (part(iz) << 42);
}

// The entry of the cell with the key, or the free entry where it would go.
CutPointGrid::Cell& cell_entry(std::uint64_t key) {
    const std::size_t mask = grid.cells.size() - 1;
    std::size_t at = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ULL) >> grid.shift);
    for (;; at = (at + 1) & mask) {
        CutPointGrid::Cell& cell = grid.cells[at];
        if (cell.first == 0 || cell.key == key) return cell;
    }
}

// Sizes the cell entries (at least 64) for `cells` occupied cells, at most half full.
void size_cells(std::size_t cells) {
    std::size_t size = 64;
    int shift = 58;
    while (size < 2 * cells) {
        size *= 2;
        --shift;
    }
    if (size <= grid.cells.size()) return;
    std::vector<CutPointGrid::Cell> old = std::move(grid.cells);
    grid.cells.assign(size, CutPointGrid::Cell{});
    grid.shift = shift;
    for (const CutPointGrid::Cell& cell : old) {
        if (cell.first != 0) cell_entry(cell.key) = cell;
    }
}

void insert(const IBSP& store, std::int32_t v) {
    const double* p = store.positions.data() + 3 * static_cast<std::size_t>(v);
    const std::uint64_t key =
        cell_key(cell_index(p[0], grid.origin[0]), cell_index(p[1], grid.origin[1]), cell_index(p[2], grid.origin[2]));
    if (grid.next.size() <= static_cast<std::size_t>(v)) grid.next.resize(static_cast<std::size_t>(v) + 1, -1);
    grid.next[static_cast<std::size_t>(v)] = -1;
    CutPointGrid::Cell& cell = cell_entry(key);
    if (cell.first == 0) {
        cell = {key, v + 1, v};
        ++grid.occupied;
        if (2 * grid.occupied > grid.cells.size()) size_cells(grid.occupied);
        return;
    }
    grid.next[static_cast<std::size_t>(cell.last)] = v;
    cell.last = v;
}

void bring_up_to_date(const IBSP& store) {
    // Another store, or storage that moved or shrank, is indexed afresh (the
    // storage moves only when it doubles, so rebuilding stays linear overall).
    if (grid.owner != &store || grid.positions != store.positions.data() || grid.indexed > store.vertex_count) {
        grid = CutPointGrid{};
        // Neighbouring vertices share cells: about half as many cells as vertices.
        size_cells(static_cast<std::size_t>(store.vertex_count) / 2);
        grid.next.reserve(static_cast<std::size_t>(store.vertex_count));
        grid.owner = &store;
        grid.positions = store.positions.data();
        double lo[3] = {0, 0, 0};
        double hi[3] = {0, 0, 0};
        for (std::int32_t v = 0; v < store.vertex_count; ++v) {
            const double* p = store.positions.data() + 3 * static_cast<std::size_t>(v);
            for (int k = 0; k < 3; ++k) {
                if (v == 0 || p[k] < lo[k]) lo[k] = p[k];
                if (v == 0 || p[k] > hi[k]) hi[k] = p[k];
            }
        }
        const double extent = std::max({hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]});
        grid.cell = extent > 0 && std::isfinite(extent) ? extent / cells_per_extent : 1.0;
        grid.inverse_cell = 1.0 / grid.cell;
        for (int k = 0; k < 3; ++k) grid.origin[k] = std::isfinite(lo[k]) ? lo[k] : 0.0;
    }
    for (; grid.indexed < store.vertex_count; ++grid.indexed) insert(store, grid.indexed);
}

}  // namespace

namespace CSG {

void note_cut_point(const IBSP& store, std::int32_t v, double nx, double ny, double nz, double d) {
    if (v < 0) return;
    if (cut_planes.owner != &store || store.vertex_count < cut_planes.rows) cut_planes = CutPlanes{&store, {}, 0};
    cut_planes.rows = std::max(cut_planes.rows, v + 1);
    const auto at = static_cast<std::size_t>(v);
    if (cut_planes.planes.size() <= at)
        cut_planes.planes.resize(std::max(at + 1, 2 * cut_planes.planes.size()), unknown_plane);
    cut_planes.planes[at] = {nx, ny, nz, d};
}

void forget_cut_points() {
    grid = CutPointGrid{};
    cut_planes = CutPlanes{};
    scanned = ScannedCells{};
    forget_shared_corners();
}

std::int64_t cut_point_lookups = 0;
double shallowest_crossing = 1.0;
double nearest_parallel_offset = std::numeric_limits<double>::infinity();

std::int32_t find_cut_point(const IBSP& store, std::int32_t p, std::int32_t q, double nx, double ny, double nz,
                            double d, double t, double tolerance) {
    ++cut_point_lookups;
    bring_up_to_date(store);
    const double* P = store.positions.data() + 3 * static_cast<std::size_t>(p);
    const double* Q = store.positions.data() + 3 * static_cast<std::size_t>(q);
    const double dx = Q[0] - P[0], dy = Q[1] - P[1], dz = Q[2] - P[2];
    const double length_squared = (dx * dx + dy * dy) + dz * dz;
    if (!(length_squared > 0) || !std::isfinite(length_squared)) return -1;
    const double length = std::sqrt(length_squared);
    // Points within the tolerance of the plane and of the edge's line lie in a
    // stretch of the edge around the computed crossing whose half length is
    // about twice the tolerance (plus the rounding of the plane function)
    // over the change of the plane function per unit of length.
    const double slope = std::fabs((dx * nx + dy * ny) + dz * nz) / length;
    shallowest_crossing = std::min(shallowest_crossing, slope);
    const double magnitude = std::fabs(P[0]) + std::fabs(P[1]) + std::fabs(P[2]) + std::fabs(d);
    const double reach = slope > 0 ? (2 * tolerance + 1e-15 * magnitude) / slope + tolerance : length;
    const double half = std::min(reach, length);
    const bool strict = CSG::tolerance_scale == 1.0;
    // How far along the edge the rounding of the plane function alone can move the crossing.
    const double rounding_reach = slope > 0 ? 4e-16 * magnitude / slope + tolerance : length;
    const double tc = std::clamp(t, 0.0, 1.0);
    const double cx = P[0] + dx * tc, cy = P[1] + dy * tc, cz = P[2] + dz * tc;
    const double ux = dx / length, uy = dy / length, uz = dz / length;
    const double steps = std::min(std::ceil(2 * half / (0.5 * grid.cell)), walk_limit);

    std::int32_t best = -1;
    double best_gap = 0;
    // Neighbouring samples share most cells: each cell is scanned once, when
    // it first comes up (a second scan could not change the choice, which
    // takes a later vertex only when it lies strictly closer to t).
    scanned.start(steps >= 0 ? 27 * (static_cast<std::size_t>(steps) + 1) : 0);
    for (double s = 0; s <= steps; s += 1) {
        const double along = steps > 0 ? -half + 2 * half * (s / steps) : 0.0;
        const std::int64_t ix = cell_index(cx + ux * along, grid.origin[0]);
        const std::int64_t iy = cell_index(cy + uy * along, grid.origin[1]);
        const std::int64_t iz = cell_index(cz + uz * along, grid.origin[2]);
        for (std::int64_t ax = ix - 1; ax <= ix + 1; ++ax) {
            for (std::int64_t ay = iy - 1; ay <= iy + 1; ++ay) {
                for (std::int64_t az = iz - 1; az <= iz + 1; ++az) {
                    const std::uint64_t key = cell_key(ax, ay, az);
                    if (!scanned.add(key)) continue;
                    const CutPointGrid::Cell& cell = cell_entry(key);
                    for (std::int32_t w = cell.first - 1; w >= 0; w = grid.next[static_cast<std::size_t>(w)]) {
                        if (w == p || w == q || w >= store.vertex_count) continue;
                        const double* W = store.positions.data() + 3 * static_cast<std::size_t>(w);
                        const double f = ((W[0] * nx + W[1] * ny) + W[2] * nz) - d;
                        if (!(std::fabs(f) <= tolerance)) continue;
                        const double wx = W[0] - P[0], wy = W[1] - P[1], wz = W[2] - P[2];
                        const double tw = ((wx * dx + wy * dy) + wz * dz) / length_squared;
                        if (!(tw * length > tolerance) || !((1 - tw) * length > tolerance)) continue;
                        const double ex = wx - dx * tw, ey = wy - dy * tw, ez = wz - dz * tw;
                        if (!((ex * ex + ey * ey) + ez * ez <= tolerance * tolerance)) continue;
                        // A corner cut by another plane stands for this crossing only
                        // where that plane nearly coincides with this one, or where
                        // it lies as near the crossing as the rounding of the plane
                        // function can move the crossing. (Under the tolerances
                        // of operands far from the origin any corner in the stretch
                        // still stands for it: there the other operand takes its
                        // own corners within that wider tolerance of this plane for
                        // points on it, and the seams match only where this one is
                        // cut at them too.)
                        if (const std::array<double, 4>* made = strict ? cut_plane_of(store, w) : nullptr) {
                            const std::array<double, 4>& m = *made;
                            const double sx = m[1] * nz - m[2] * ny, sy = m[2] * nx - m[0] * nz,
                                         sz = m[0] * ny - m[1] * nx;
                            const bool same_seam = (sx * sx + sy * sy) + sz * sz <=
                                                   CSG::shallow_crossing_sine * CSG::shallow_crossing_sine;
                            if (!same_seam && !(std::fabs(tw - t) * length <= rounding_reach)) continue;
                        }
                        const double gap = std::fabs(tw - t);
                        if (best < 0 || gap < best_gap) {
                            best = w;
                            best_gap = gap;
                        }
                    }
                }
            }
        }
    }
    return best;
}

}  // namespace CSG
