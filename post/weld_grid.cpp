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
        if ((dx * dx + dy * dy) + dz * dz <= WELD_TOLERANCE_SQUARED * (CSG::tolerance_scale * CSG::tolerance_scale)) return weld_grid_ids[s];
    }
    return -1;
}

// Places slot s at the end of the filled part of a cell's run; a run already
// holding as many slots as the build counted for the cell takes no more.
template <typename Table>
void place_in_cell(std::int32_t cell, Table& fill, const Table& count, const Table& start,
                   std::vector<std::int32_t>& slots, std::int32_t s) {
    const auto c = static_cast<std::size_t>(cell);
    if (fill[c] >= count[c]) return;
    const auto at = static_cast<std::size_t>(start[c]) + static_cast<std::size_t>(fill[c]);
    if (at >= slots.size()) return;
    slots[at] = s;
    ++fill[c];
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

    weld_grid_positions.assign(3 * n, 0.0);
    weld_grid_ids.assign(n, 0);
    weld_grid_candidates.assign(n, 0);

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
}

std::int32_t find_weld_vertex(double x, double y, double z) {
    if (weld_grid_count == 0) return -1;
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
    // The build sized the slots for its points; a caller storing more than
    // that grows the slot lists rather than writing past them.
    if (s >= weld_grid_ids.size()) {
        weld_grid_ids.resize(s + 1, 0);
        weld_grid_positions.resize(3 * (s + 1), 0.0);
    }
    weld_grid_ids[s] = id;
    weld_grid_positions[3 * s] = x;
    weld_grid_positions[3 * s + 1] = y;
    weld_grid_positions[3 * s + 2] = z;
    place_in_cell(weld_grid_primary_cell(x, y, z), weld_grid_cell_fill, weld_grid_cell_count, weld_grid_cell_start,
                  weld_grid_cell_slots, weld_grid_count);
    place_in_cell(staggered_cell(x, y, z), weld_grid_staggered_fill, weld_grid_staggered_count,
                  weld_grid_staggered_start, weld_grid_staggered_slots, weld_grid_count);
    ++weld_grid_count;
}

void clear_weld_grid() {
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
