#include "post/weld_grid.h"

#include "csg/placement.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

#include "post/mesh_data.h"

// Start-up state: nothing stored, the primary tables 729 zeros each, the
// staggered tables zero.
std::array<double, 3> weld_grid_origin = {0.0, 0.0, 0.0};
double weld_grid_cell = 0.0;
double weld_grid_inverse_cell = 0.0;
std::array<double, 3> weld_grid_staggered_origin = {0.0, 0.0, 0.0};
std::vector<double> weld_grid_positions;
std::vector<std::int32_t> weld_grid_ids;
std::int32_t weld_grid_count = 0;
std::vector<std::int32_t> weld_grid_cell_count(WELD_GRID_CELLS, 0);
std::vector<std::int32_t> weld_grid_cell_start(WELD_GRID_CELLS, 0);
std::vector<std::int32_t> weld_grid_cell_fill(WELD_GRID_CELLS, 0);
std::vector<std::int32_t> weld_grid_cell_slots;
std::array<std::int32_t, 1000> weld_grid_staggered_count{};
std::array<std::int32_t, 1000> weld_grid_staggered_start{};
std::array<std::int32_t, 1000> weld_grid_staggered_fill{};
std::vector<std::int32_t> weld_grid_staggered_slots;
std::vector<std::int32_t> weld_grid_candidates;
bool weld_grid_fine_index = true;

namespace {

// Cell index along one axis: the offset from `origin` in cells, truncated.
// Points of the build lie at indices 0 ... last; anything else (a degenerate
// or non-finite cell size, a non-finite coordinate) is kept within the table.
std::int32_t axis_index(double coordinate, double origin, std::int32_t last) {
    const double t = (coordinate - origin) * weld_grid_inverse_cell;
    if (!(t >= 0.0)) return 0;  // negative or not a number
    if (t >= static_cast<double>(last)) return last;
    return static_cast<std::int32_t>(t);
}

std::int32_t staggered_cell(double x, double y, double z) {
    const std::int32_t last = WELD_GRID_STAGGERED_PER_AXIS - 1;
    return axis_index(x, weld_grid_staggered_origin[0], last) +
           WELD_GRID_STAGGERED_PER_AXIS * axis_index(y, weld_grid_staggered_origin[1], last) +
           WELD_GRID_STAGGERED_PER_AXIS * WELD_GRID_STAGGERED_PER_AXIS *
               axis_index(z, weld_grid_staggered_origin[2], last);
}

// Exclusive prefix sums of `counts` into `starts`.
template <typename Table>
void prefix_sums(const Table& counts, Table& starts) {
    std::int32_t sum = 0;
    for (std::size_t c = 0; c < counts.size(); ++c) {
        starts[c] = sum;
        sum += counts[c];
    }
}

// Scans one cell's run (slots in insertion order) for a stored point within
// the tolerance; the id of the first match or -1.
template <typename Table>
std::int32_t scan_cell(std::int32_t cell, const Table& fill, const Table& start, const std::vector<std::int32_t>& slots,
                       double x, double y, double z) {
    const auto c = static_cast<std::size_t>(cell);
    for (std::int32_t k = 0; k < fill[c]; ++k) {
        const auto at = static_cast<std::size_t>(start[c]) + static_cast<std::size_t>(k);
        if (at >= slots.size()) break;
        const auto s = static_cast<std::size_t>(slots[at]);
        if (3 * s + 2 >= weld_grid_positions.size() || s >= weld_grid_ids.size()) continue;
        const double dx = x - weld_grid_positions[3 * s];
        const double dy = y - weld_grid_positions[3 * s + 1];
        const double dz = z - weld_grid_positions[3 * s + 2];
        if ((dx * dx + dy * dy) + dz * dz <= WELD_TOLERANCE_SQUARED * (CSG::tolerance_scale * CSG::tolerance_scale))
            return weld_grid_ids[s];
    }
    return -1;
}

// Places slot s at the end of the filled part of a cell's run; a run already
// holding as many slots as the build counted for the cell takes no more.
// Whether the slot was placed.
template <typename Table>
bool place_in_cell(std::int32_t cell, Table& fill, const Table& count, const Table& start,
                   std::vector<std::int32_t>& slots, std::int32_t s) {
    const auto c = static_cast<std::size_t>(cell);
    if (fill[c] >= count[c]) return false;
    const auto at = static_cast<std::size_t>(start[c]) + static_cast<std::size_t>(fill[c]);
    if (at >= slots.size()) return false;
    slots[at] = s;
    ++fill[c];
    return true;
}

// A fine index over the stored slots that answers lookups as the cell scans
// do, without scanning whole cells: the 9 x 9 x 9 cells hold about a
// hundredth of a surface's points each, so scanning them makes welding
// quadratic. The slots are hashed by fine cubes 16 tolerances wide; a lookup
// visits the cube of the point and the neighbours within an eighth of a cube
// (the matches lie within one tolerance), and among the matches takes the earliest
// slot placed in the point's primary cell, or else, where the cell scans go
// on to the staggered cell, the earliest placed in that one: what the scans
// of the two runs (slots in storing order) find first. It serves grids built
// with their staggered tables and filled through insert_weld_vertex only;
// otherwise lookups scan the cells.
struct FineIndex {
    bool usable = false;
    double scale = 0.0;  // tolerance scale at the build
    double inverse_edge = 0.0;
    std::array<double, 3> origin{};
    // A bucket's key and list side by side, and a slot's links together:
    // a lookup reads each with one access.
    struct Bucket {
        std::uint64_t key = 0;
        std::int32_t head = -1;  // first slot of the bucket's list, -1 when empty
    };
    struct Slot {
        std::int32_t next;       // next slot of its bucket
        std::int32_t primary;    // primary cell it was placed in, or -1
        std::int32_t staggered;  // staggered cell it was placed in, or -1
    };
    std::vector<Bucket> buckets;  // open addressing, power-of-two size
    std::int32_t used = 0;
    std::vector<Slot> slots;
    // Slots placed per cell: a run whose fill differs was changed from
    // outside, and lookups in it scan the cell.
    std::array<std::int32_t, WELD_GRID_CELLS> primary_placed{};
    std::array<std::int32_t, WELD_GRID_STAGGERED_CELLS> staggered_placed{};
};

FineIndex fine;

// Fine cube coordinates of a point; false when they cannot be formed.
bool fine_cube(double x, double y, double z, std::array<std::int64_t, 3>& cube, std::array<double, 3>& fraction) {
    const double c[3] = {x, y, z};
    for (std::size_t a = 0; a < 3; ++a) {
        const double t = (c[a] - fine.origin[a]) * fine.inverse_edge;
        if (!(std::fabs(t) < 4.0e15)) return false;
        const double f = std::floor(t);
        cube[a] = static_cast<std::int64_t>(f);
        fraction[a] = t - f;
    }
    return true;
}

std::uint64_t cube_key(std::int64_t x, std::int64_t y, std::int64_t z) {
    std::uint64_t h = static_cast<std::uint64_t>(x) * 0x9E3779B97F4A7C15ULL;
    h ^= static_cast<std::uint64_t>(y) * 0xC2B2AE3D27D4EB4FULL + (h << 6) + (h >> 2);
    h ^= static_cast<std::uint64_t>(z) * 0x165667B19E3779F9ULL + (h << 6) + (h >> 2);
    h ^= h >> 31;
    h *= 0xD6E8FEB86659FD93ULL;
    return h ^ (h >> 32);
}

// Bucket of a key: its own, or the empty one where it would go.
std::size_t bucket_of(std::uint64_t key) {
    const std::size_t mask = fine.buckets.size() - 1;
    std::size_t b = static_cast<std::size_t>(key) & mask;
    while (fine.buckets[b].head >= 0 && fine.buckets[b].key != key) b = (b + 1) & mask;
    return b;
}

void link_slot(std::int32_t s, std::uint64_t key) {
    const std::size_t b = bucket_of(key);
    FineIndex::Bucket& bucket = fine.buckets[b];
    if (bucket.head < 0) {
        bucket.key = key;
        ++fine.used;
    }
    fine.slots[static_cast<std::size_t>(s)].next = bucket.head;
    bucket.head = s;
}

void size_fine_table(std::size_t points) {
    std::size_t size = 64;
    while (size < 2 * points) size *= 2;
    fine.buckets.assign(size, FineIndex::Bucket{});
    fine.used = 0;
}

// Stores slot s (already in the position list) in the fine index.
void fine_insert(std::int32_t s, double x, double y, double z, std::int32_t primary, std::int32_t staggered) {
    if (!fine.usable) return;
    std::array<std::int64_t, 3> cube{};
    std::array<double, 3> fraction{};
    if (static_cast<std::size_t>(s) != fine.slots.size() || !fine_cube(x, y, z, cube, fraction)) {
        fine.usable = false;
        return;
    }
    fine.slots.push_back({-1, primary, staggered});
    if (primary >= 0) ++fine.primary_placed[static_cast<std::size_t>(primary)];
    if (staggered >= 0) ++fine.staggered_placed[static_cast<std::size_t>(staggered)];
    if (4 * static_cast<std::size_t>(fine.used + 1) > fine.buckets.size()) {
        // Grow and hash every slot again (a list's order does not matter).
        size_fine_table(fine.buckets.size());
        for (std::int32_t t = 0; t < s; ++t) {
            const auto at = 3 * static_cast<std::size_t>(t);
            std::array<std::int64_t, 3> c{};
            std::array<double, 3> f{};
            fine_cube(weld_grid_positions[at], weld_grid_positions[at + 1], weld_grid_positions[at + 2], c, f);
            link_slot(t, cube_key(c[0], c[1], c[2]));
        }
    }
    link_slot(s, cube_key(cube[0], cube[1], cube[2]));
}

// True when a coordinate lies more than the margin inside its primary cell.
bool well_inside(double coordinate, double origin) {
    const double index = static_cast<double>(axis_index(coordinate, origin, WELD_GRID_CELLS_PER_AXIS - 1));
    const double r = (coordinate - origin) - index * weld_grid_cell;
    const double margin = WELD_CELL_MARGIN * CSG::tolerance_scale;
    return margin < r && r < weld_grid_cell - margin;
}

}  // namespace

namespace POST {

std::int32_t weld_grid_primary_cell(double x, double y, double z) {
    const std::int32_t last = WELD_GRID_CELLS_PER_AXIS - 1;
    return axis_index(x, weld_grid_origin[0], last) +
           WELD_GRID_CELLS_PER_AXIS * axis_index(y, weld_grid_origin[1], last) +
           WELD_GRID_CELLS_PER_AXIS * WELD_GRID_CELLS_PER_AXIS * axis_index(z, weld_grid_origin[2], last);
}

void build_weld_grid(const std::vector<double>& points, bool staggered) {
    const std::size_t n = points.size() / 3;
    weld_grid_positions.clear();
    weld_grid_ids.clear();
    weld_grid_count = 0;

    constexpr double inf = std::numeric_limits<double>::infinity();
    std::array<double, 3> low = {inf, inf, inf};
    std::array<double, 3> high = {-inf, -inf, -inf};
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t k = 0; k < 3; ++k) {
            const double v = points[3 * i + k];
            if (v < low[k]) low[k] = v;
            if (v > high[k]) high[k] = v;
        }
    }
    weld_grid_origin = low;
    weld_grid_cell = std::max({high[0] - low[0], high[1] - low[1], high[2] - low[2]}) * 0.125;
    weld_grid_inverse_cell = 1.0 / weld_grid_cell;

    weld_grid_cell_slots.assign(n, 0);
    std::fill(weld_grid_cell_fill.begin(), weld_grid_cell_fill.end(), 0);
    std::fill(weld_grid_cell_count.begin(), weld_grid_cell_count.end(), 0);
    for (std::size_t i = 0; i < n; ++i) {
        ++weld_grid_cell_count[static_cast<std::size_t>(
            weld_grid_primary_cell(points[3 * i], points[3 * i + 1], points[3 * i + 2]))];
    }
    prefix_sums(weld_grid_cell_count, weld_grid_cell_start);

    // Room for every point, filled as points are stored: a weld keeps only
    // the distinct ones (a sixth of the corners of a triangulated surface),
    // and the untouched rest of the room costs no memory.
    weld_grid_positions.reserve(3 * n);
    weld_grid_ids.reserve(n);
    weld_grid_candidates.assign(n, 0);

    fine.usable = false;
    fine.slots.clear();
    fine.primary_placed.fill(0);
    fine.staggered_placed.fill(0);
    if (!staggered) return;
    weld_grid_staggered_slots.assign(n, 0);
    weld_grid_staggered_fill.fill(0);
    weld_grid_staggered_count.fill(0);
    for (std::size_t k = 0; k < 3; ++k) weld_grid_staggered_origin[k] = weld_grid_origin[k] - weld_grid_cell * 0.5;
    for (std::size_t i = 0; i < n; ++i) {
        ++weld_grid_staggered_count[static_cast<std::size_t>(
            staggered_cell(points[3 * i], points[3 * i + 1], points[3 * i + 2]))];
    }
    prefix_sums(weld_grid_staggered_count, weld_grid_staggered_start);

    fine.scale = CSG::tolerance_scale;
    const double edge = 16.0 * std::sqrt(WELD_TOLERANCE_SQUARED) * fine.scale;
    fine.inverse_edge = 1.0 / edge;
    fine.origin = weld_grid_origin;
    fine.usable = edge > 0.0 && std::isfinite(fine.inverse_edge) && std::isfinite(fine.origin[0]) &&
                  std::isfinite(fine.origin[1]) && std::isfinite(fine.origin[2]);
    // The fine table starts small and doubles with the stored points.
    if (fine.usable) size_fine_table(0);
}

namespace {

// find_weld_vertex through the fine index; false when it cannot answer.
bool fine_find(double x, double y, double z, std::int32_t& id) {
    if (!weld_grid_fine_index || !fine.usable || fine.slots.size() != static_cast<std::size_t>(weld_grid_count) ||
        fine.scale != CSG::tolerance_scale) {
        return false;
    }
    std::array<std::int64_t, 3> cube{};
    std::array<double, 3> fraction{};
    if (!fine_cube(x, y, z, cube, fraction)) return false;
    std::int32_t low[3];
    std::int32_t high[3];
    // A match lies within one tolerance, a sixteenth of a cube: a neighbour
    // more than an eighth of a cube away along an axis holds none.
    for (std::size_t a = 0; a < 3; ++a) {
        low[a] = fraction[a] < 0.125 ? -1 : 0;
        high[a] = fraction[a] > 0.875 ? 1 : 0;
    }
    const std::int32_t cell = POST::weld_grid_primary_cell(x, y, z);
    const std::int32_t stagger = staggered_cell(x, y, z);
    if (weld_grid_cell_fill[static_cast<std::size_t>(cell)] != fine.primary_placed[static_cast<std::size_t>(cell)] ||
        weld_grid_staggered_fill[static_cast<std::size_t>(stagger)] !=
            fine.staggered_placed[static_cast<std::size_t>(stagger)]) {
        return false;
    }
    std::int32_t first_primary = -1;
    std::int32_t first_staggered = -1;
    const double limit = WELD_TOLERANCE_SQUARED * (CSG::tolerance_scale * CSG::tolerance_scale);
    for (std::int32_t dz = low[2]; dz <= high[2]; ++dz) {
        for (std::int32_t dy = low[1]; dy <= high[1]; ++dy) {
            for (std::int32_t dx = low[0]; dx <= high[0]; ++dx) {
                const std::size_t b = bucket_of(cube_key(cube[0] + dx, cube[1] + dy, cube[2] + dz));
                for (std::int32_t s = fine.buckets[b].head; s >= 0; s = fine.slots[static_cast<std::size_t>(s)].next) {
                    const auto at = 3 * static_cast<std::size_t>(s);
                    const double ex = x - weld_grid_positions[at];
                    const double ey = y - weld_grid_positions[at + 1];
                    const double ez = z - weld_grid_positions[at + 2];
                    if (!((ex * ex + ey * ey) + ez * ez <= limit)) continue;
                    const auto slot = static_cast<std::size_t>(s);
                    const FineIndex::Slot& links = fine.slots[slot];
                    if (links.primary == cell && (first_primary < 0 || s < first_primary)) first_primary = s;
                    if (links.staggered == stagger && (first_staggered < 0 || s < first_staggered)) {
                        first_staggered = s;
                    }
                }
            }
        }
    }
    if (first_primary >= 0) {
        id = weld_grid_ids[static_cast<std::size_t>(first_primary)];
    } else if (well_inside(x, weld_grid_origin[0]) && well_inside(y, weld_grid_origin[1]) &&
               well_inside(z, weld_grid_origin[2])) {
        id = -1;
    } else {
        id = first_staggered >= 0 ? weld_grid_ids[static_cast<std::size_t>(first_staggered)] : -1;
    }
    return true;
}

}  // namespace

std::int32_t find_weld_vertex(double x, double y, double z) {
    if (weld_grid_count == 0) return -1;
    std::int32_t id = -1;
    if (fine_find(x, y, z, id)) return id;
    const std::int32_t found = scan_cell(weld_grid_primary_cell(x, y, z), weld_grid_cell_fill, weld_grid_cell_start,
                                         weld_grid_cell_slots, x, y, z);
    if (found != -1) return found;
    if (well_inside(x, weld_grid_origin[0]) && well_inside(y, weld_grid_origin[1]) &&
        well_inside(z, weld_grid_origin[2])) {
        return -1;
    }
    return scan_cell(staggered_cell(x, y, z), weld_grid_staggered_fill, weld_grid_staggered_start,
                     weld_grid_staggered_slots, x, y, z);
}

void insert_weld_vertex(std::int32_t id, double x, double y, double z) {
    const auto s = static_cast<std::size_t>(weld_grid_count);
    // The build made room for its points; a caller storing more than that
    // grows the slot lists by doubling.
    if (s >= weld_grid_ids.size()) {
        weld_grid_ids.resize(s + 1, 0);
        weld_grid_positions.resize(3 * (s + 1), 0.0);
    }
    weld_grid_ids[s] = id;
    weld_grid_positions[3 * s] = x;
    weld_grid_positions[3 * s + 1] = y;
    weld_grid_positions[3 * s + 2] = z;
    const std::int32_t cell = weld_grid_primary_cell(x, y, z);
    const std::int32_t stagger = staggered_cell(x, y, z);
    const bool in_cell = place_in_cell(cell, weld_grid_cell_fill, weld_grid_cell_count, weld_grid_cell_start,
                                       weld_grid_cell_slots, weld_grid_count);
    const bool in_stagger = place_in_cell(stagger, weld_grid_staggered_fill, weld_grid_staggered_count,
                                          weld_grid_staggered_start, weld_grid_staggered_slots, weld_grid_count);
    fine_insert(weld_grid_count, x, y, z, in_cell ? cell : -1, in_stagger ? stagger : -1);
    ++weld_grid_count;
}

void clear_weld_grid() {
    fine = FineIndex{};
    std::vector<double>().swap(weld_grid_positions);
    std::vector<std::int32_t>().swap(weld_grid_ids);
    std::vector<std::int32_t>().swap(weld_grid_cell_slots);
    std::vector<std::int32_t>().swap(weld_grid_candidates);
    std::vector<std::int32_t>().swap(weld_grid_staggered_slots);
    weld_grid_count = 0;
}

}  // namespace POST

// ---- welding the vertices of a MeshData ----

namespace {

// The `width` values of each kept vertex, in kept order; empty when the list
// does not hold `width` values for every one of the n old vertices.
std::vector<double> gather(const std::vector<double>& values, std::size_t width, std::size_t n,
                           const std::vector<std::int32_t>& kept) {
    std::vector<double> out;
    if (values.size() < width * n || values.empty()) return out;
    out.reserve(width * kept.size());
    for (const std::int32_t old : kept) {
        const auto at = width * static_cast<std::size_t>(old);
        out.insert(out.end(), values.begin() + static_cast<std::ptrdiff_t>(at),
                   values.begin() + static_cast<std::ptrdiff_t>(at + width));
    }
    return out;
}

}  // namespace

MeshData& MeshData::weld_vertices(MeshData& data) {
    // The grid reads points as x, y, z triples.
    if (data.stride != 3) return data;
    const std::size_t n = data.positions.size() / 3;
    std::vector<std::int32_t> remap(n, 0);
    std::vector<std::int32_t> kept;
    kept.reserve(n);

    POST::build_weld_grid(data.positions, true);
    for (std::size_t i = 0; i < n; ++i) {
        const double x = data.positions[3 * i];
        const double y = data.positions[3 * i + 1];
        const double z = data.positions[3 * i + 2];
        const std::int32_t id = POST::find_weld_vertex(x, y, z);
        if (id == -1) {
            POST::insert_weld_vertex(static_cast<std::int32_t>(i), x, y, z);
            remap[i] = static_cast<std::int32_t>(kept.size());
            kept.push_back(static_cast<std::int32_t>(i));
        } else {
            remap[i] = remap[static_cast<std::size_t>(id)];
        }
    }
    POST::clear_weld_grid();

    std::vector<double> positions = gather(data.positions, 3, n, kept);
    std::vector<double> normals = gather(data.normals, 3, n, kept);
    std::vector<double> colours = gather(data.colours, 4, n, kept);

    std::size_t from = 0;
    if (data.face_size == 0 && !data.faces.empty()) {
        from = std::min(data.faces.size(), static_cast<std::size_t>(std::max(data.faces[0], 0)) + 1);
    }
    for (std::size_t k = from; k < data.faces.size(); ++k) {
        const std::int32_t v = data.faces[k];
        // An index outside the vertices names no vertex to merge and is left as it is.
        if (v >= 0 && static_cast<std::size_t>(v) < n) data.faces[k] = remap[static_cast<std::size_t>(v)];
    }

    data.positions = std::move(positions);
    data.normals = std::move(normals);
    data.colours = std::move(colours);
    return data;
}
