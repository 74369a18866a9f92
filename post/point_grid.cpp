/*
 * Sorts points into uniform cells so that a lookup or box query reads a few short runs instead of
 * the whole list. Building counts the points of each cell and turns the counts into run starts,
 * then recurses into crowded cells; storing afterwards drops slot numbers into those fixed runs.
 * Build, store and search must therefore run in that order and over the same points, since run
 * lengths are never enlarged after the build. Dynamic grids keep ids and coordinates at every
 * level, while static children keep only indices into the full list and read coordinates from the
 * root.
 */
#include "post/point_grid.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <string>

#include "post/console_line.h"
#include "post/subdivision_texts.h"

namespace {

constexpr double BOUNDS_PADDING = 1e-5;       // keeps the cell edge positive for coincident points
constexpr std::int32_t REFINE_ABOVE = 1024;   // grids of more points may refine
// Coincident points fall into one cell at every level, so without this limit a cell holding more
// than 1024 of them would be refined endlessly. Depths 0 to 7 refine, which makes depth 8 the
// deepest child.
constexpr std::int32_t DEEPEST_REFINING = 7;  // a grid at this depth still refines; deeper ones do not

// Cell index along one axis, truncated; kept within 0 ... last for points
// outside the bounds and for offsets that are not numbers.
std::int32_t axis_cell(double v, double origin, double inverse, std::int32_t last) {
    const double t = (v - origin) * inverse;
    // Written as a negated comparison so that NaN, for which every comparison is false, also lands
    // in cell 0. Both clamps come before the cast, because converting a double outside the range
    // of int32 is undefined.
    if (!(t >= 0.0)) return 0;
    if (t >= static_cast<double>(last)) return last;
    return static_cast<std::int32_t>(t);
}

// The x index varies fastest: with 9 cells per axis, cell (1, 2, 3) is 1 + 9 * (2 + 9 * 3) = 262.
// Build, insert, find and fill must all use this same function, or a point would be looked for in
// another run than the one it was counted in.
std::int32_t primary_cell(const PointGrid& g, double x, double y, double z) {
    const std::int32_t last = g.cells_per_axis - 1;
    return axis_cell(x, g.minimum[0], g.inverse_cell, last) +
           g.cells_per_axis * (axis_cell(y, g.minimum[1], g.inverse_cell, last) +
                               g.cells_per_axis * axis_cell(z, g.minimum[2], g.inverse_cell, last));
}

// Same cell edge as the primary grid but an origin half an edge lower, so the planes between
// primary cells run through the middle of staggered ones. Covering nine shifted cells takes ten
// per axis.
std::int32_t staggered_cell(const PointGrid& g, double x, double y, double z) {
    const std::int32_t n = g.staggered_cells_per_axis;
    return axis_cell(x, g.staggered_origin[0], g.inverse_cell, n - 1) +
           n * (axis_cell(y, g.staggered_origin[1], g.inverse_cell, n - 1) +
                n * axis_cell(z, g.staggered_origin[2], g.inverse_cell, n - 1));
}

// Exclusive sums: counts 2, 0, 3 give starts 0, 2, 2. An empty cell shares its start with the next
// one, which is harmless because its fill stays 0.
void prefix_sums(const std::vector<std::int32_t>& counts, std::vector<std::int32_t>& start) {
    start.assign(counts.size(), 0);
    std::int32_t sum = 0;
    for (std::size_t c = 0; c < counts.size(); ++c) {
        start[c] = sum;
        sum += counts[c];
    }
}

const double* point_at(const std::vector<double>& points, std::int32_t i) {
    return points.data() + 3 * static_cast<std::size_t>(i);
}

// Needs both the count and an existing child, so a grid that has a threshold but no crowded cells
// answers false. Callers choose the counts: insert and find pass the build counts, collect the
// stored ones, which are equal once a static grid is filled.
bool crowded(const PointGrid& g, std::size_t c, const std::vector<std::int32_t>& amount) {
    return g.refine_threshold > 0 && amount[c] >= g.refine_threshold && g.cell_child[c] >= 0;
}

// The valid entries of an index list (naming points of the list).
std::vector<std::int32_t> valid_indices(const std::vector<double>& points, const std::vector<std::int32_t>& indices) {
    // Works in 64 bits, and drops bad indices here because prepare reads the coordinates of its
    // listed points unchecked. Order and duplicates are kept.
    const auto n = static_cast<std::int64_t>(points.size() / 3);
    std::vector<std::int32_t> out;
    out.reserve(indices.size());
    for (const std::int32_t i : indices) {
        if (i >= 0 && i < n) out.push_back(i);
    }
    return out;
}

// Builds a grid over the listed points (every point of the list when `all`).
void prepare(PointGrid& g, std::int32_t depth, const std::vector<double>& points,
             const std::vector<std::int32_t>& listed, bool all, bool staggered) {
    // Resetting the whole record releases the children and arrays of an earlier build. The list
    // passed in must not belong to this grid; build_subset passes a filtered copy.
    g = PointGrid();
    g.dynamic = staggered;
    g.search_staggered_after_child = depth == 0;
    const std::size_t n = all ? points.size() / 3 : listed.size();
    if (n > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) return;
    g.point_count = static_cast<std::int32_t>(n);
    auto index_of = [&](std::size_t k) { return all ? static_cast<std::int32_t>(k) : listed[k]; };

    if (all) {
        PointGrid::compute_bounds(g, points);
    } else {
        PointGrid::compute_subset_bounds(g, points, listed);
    }
    // The longest axis sets one edge for all three, so cells are cubes and a flat set uses few
    // layers. An extent of 10 gives an edge of 1.25, and an offset of 3 falls in cell 2 (3 * 0.8 =
    // 2.4). Coincident points have a padded extent of about 2e-5, hence an edge of 2.5e-6 rather
    // than 0.
    g.cell = std::max(std::max(g.extent[1], g.extent[0]), g.extent[2]) / g.divisions;
    g.inverse_cell = 1.0 / g.cell;

    const auto cells = static_cast<std::size_t>(g.cell_count);
    g.cell_slots.assign(n, 0);
    g.cell_fill.assign(cells, 0);
    g.cell_points.assign(cells, 0);
    g.cell_child.assign(cells, -1);
    g.query_cells.assign(cells, 0);
    // First pass only counts; the runs are filled later by insert, fill or fill_subset, which rely
    // on these counts as the run capacities.
    for (std::size_t k = 0; k < n; ++k) {
        const double* p = point_at(points, index_of(k));
        ++g.cell_points[static_cast<std::size_t>(primary_cell(g, p[0], p[1], p[2]))];
    }
    prefix_sums(g.cell_points, g.cell_start);

    if (staggered) {
        g.positions.assign(3 * n, 0.0);
        g.ids.assign(n, 0);
        const auto s_cells = static_cast<std::size_t>(g.staggered_cell_count);
        g.staggered_slots.assign(n, 0);
        g.staggered_fill.assign(s_cells, 0);
        g.staggered_points.assign(s_cells, 0);
        for (std::size_t a = 0; a < 3; ++a) g.staggered_origin[a] = g.minimum[a] - g.cell * 0.5;
        for (std::size_t k = 0; k < n; ++k) {
            const double* p = point_at(points, index_of(k));
            ++g.staggered_points[static_cast<std::size_t>(staggered_cell(g, p[0], p[1], p[2]))];
        }
        prefix_sums(g.staggered_points, g.staggered_start);
    } else if (all) {
        g.positions.assign(3 * n, 0.0);
        g.ids.assign(n, 0);
    } else {
        // A static child keeps just its full-list indices; fill later passes them back to
        // fill_subset, and collect uses them to read the root's coordinates.
        g.ids = listed;
    }
    // One entry for each point is enough for any box, so queries on the root overwrite this array
    // without growing it.
    if (depth == 0) g.query_results.assign(n, 0);

    // Refinement of crowded cells.
    g.refine_threshold = -1;
    if (n <= static_cast<std::size_t>(REFINE_ABOVE) || depth > DEEPEST_REFINING) return;
    // 2000 points give a threshold of 100, and 1025 give 51 (51.25 truncated). At most 20 cells of
    // one grid can reach it.
    g.refine_threshold = std::max<std::int32_t>(8, static_cast<std::int32_t>(static_cast<double>(n) * 0.05));
    std::int32_t crowded_cells = 0;
    for (std::size_t c = 0; c < cells; ++c) {
        if (g.cell_points[c] >= g.refine_threshold) ++crowded_cells;
    }
    if (crowded_cells == 0) return;
    POST::print_line(std::string(POST::POINT_GRID_CROWDED_OPEN) + std::to_string(crowded_cells) +
                     std::string(POST::POINT_GRID_CROWDED_OF) + std::to_string(g.cell_count) +
                     std::string(POST::POINT_GRID_CROWDED_CLOSE));
    g.children.reserve(static_cast<std::size_t>(crowded_cells));
    std::vector<std::int32_t> members;
    for (std::size_t c = 0; c < cells; ++c) {
        if (g.cell_points[c] < g.refine_threshold) continue;
        // The index is taken before the child is added, so it is the position the new child will
        // have. Children thus follow cell order.
        g.cell_child[c] = static_cast<std::int32_t>(g.children.size());
        members.clear();
        // Every crowded cell scans the whole list again, which keeps its members in list order.
        // They are full-list indices at every depth, because index_of already yields those.
        for (std::size_t k = 0; k < n; ++k) {
            const std::int32_t i = index_of(k);
            const double* p = point_at(points, i);
            if (static_cast<std::size_t>(primary_cell(g, p[0], p[1], p[2])) == c) members.push_back(i);
        }
        g.children.emplace_back();
        prepare(g.children.back(), depth + 1, points, members, false, staggered);
    }
    g.refined_count = crowded_cells;
}

// Scans one run of slots for a point within squared distance d2; its id or -1.
std::int32_t scan_run(const PointGrid& g, const std::vector<std::int32_t>& slots, std::int32_t start, std::int32_t fill,
                      double x, double y, double z, double d2) {
    for (std::int32_t k = 0; k < fill; ++k) {
        const auto s = static_cast<std::size_t>(slots[static_cast<std::size_t>(start + k)]);
        const double dx = x - g.positions[3 * s];
        const double dy = y - g.positions[3 * s + 1];
        const double dz = z - g.positions[3 * s + 2];
        // Compares squares to avoid a root and counts a distance equal to the tolerance as a
        // match. The result is the first match in insertion order, not the nearest point.
        if ((dx * dx + dy * dy) + dz * dz <= d2) return g.ids[s];
    }
    return -1;
}

void append(std::vector<std::int32_t>& results, std::int32_t& count, std::int32_t value) {
    const auto at = static_cast<std::size_t>(count);
    // Entries left over from earlier queries are overwritten, so only the first `count` values
    // mean anything.
    if (at < results.size()) {
        results[at] = value;
    } else {
        results.push_back(value);
    }
    ++count;
}

struct Box {
    double lo[3];
    double hi[3];
    bool holds(const double* p) const {
        return p[0] >= lo[0] && p[0] <= hi[0] && p[1] >= lo[1] && p[1] <= hi[1] && p[2] >= lo[2] && p[2] <= hi[2];
    }
};

// Collects the points of the box in grid g (the root or a child), reading
// coordinates from the root's positions by the stored point index.
void collect(const PointGrid& g, const std::vector<double>& root_positions, std::vector<std::int32_t>& results,
             std::int32_t& count, const Box& box, std::vector<std::int32_t>& visit) {
    std::int32_t lo[3];
    std::int32_t hi[3];
    for (std::size_t a = 0; a < 3; ++a) {
        // A box reaching past the grid is clamped to the edge cells, which also hold the points
        // clamped there; the exact test in holds then decides. An inverted box may still share one
        // cell on an axis, and holds rejects everything in it.
        lo[a] = axis_cell(box.lo[a], g.minimum[a], g.inverse_cell, g.divisions);
        hi[a] = axis_cell(box.hi[a], g.minimum[a], g.inverse_cell, g.divisions);
        if (lo[a] > hi[a]) return;
    }
    auto handle = [&](std::size_t c) {
        if (crowded(g, c, g.cell_fill)) {
            const PointGrid& child = g.children[static_cast<std::size_t>(g.cell_child[c])];
            // The child needs its own list: it clears the one it is given, and the loop at the end
            // of this function may still be walking the parent's.
            std::vector<std::int32_t> child_visit;
            collect(child, root_positions, results, count, box, child_visit);
            return;
        }
        for (std::int32_t k = 0; k < g.cell_fill[c]; ++k) {
            const std::int32_t s = g.cell_slots[static_cast<std::size_t>(g.cell_start[c] + k)];
            if (box.holds(point_at(root_positions, s))) append(results, count, s);
        }
    };
    const std::int32_t n = g.cells_per_axis;
    if (lo[0] == hi[0] && lo[1] == hi[1] && lo[2] == hi[2]) {
        handle(static_cast<std::size_t>(lo[0] + n * (lo[1] + n * lo[2])));
        return;
    }
    visit.clear();
    for (std::int32_t z = lo[2]; z <= hi[2]; ++z) {
        for (std::int32_t y = lo[1]; y <= hi[1]; ++y) {
            for (std::int32_t x = lo[0]; x <= hi[0]; ++x) {
                const std::int32_t c = x + n * (y + n * z);
                if (g.cell_fill[static_cast<std::size_t>(c)] > 0) visit.push_back(c);
            }
        }
    }
    // Results come out by ascending cell number, with a crowded cell's points in the order of its
    // child's cells, so they are not sorted by point index.
    for (const std::int32_t c : visit) handle(static_cast<std::size_t>(c));
}

}  // namespace

void PointGrid::compute_bounds(PointGrid& grid, const std::vector<double>& points) {
    std::vector<std::int32_t> all(points.size() / 3);
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<std::int32_t>(i);
    compute_subset_bounds(grid, points, all);
}

void PointGrid::compute_subset_bounds(PointGrid& grid, const std::vector<double>& points,
                                      const std::vector<std::int32_t>& indices) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    grid.minimum = {inf, inf, inf};
    grid.maximum = {-inf, -inf, -inf};
    const auto n = static_cast<std::int64_t>(points.size() / 3);
    bool any = false;
    for (const std::int32_t i : indices) {
        if (i < 0 || i >= n) continue;
        any = true;
        const double* p = point_at(points, i);
        for (std::size_t a = 0; a < 3; ++a) {
            // With this argument order a NaN coordinate leaves the bound as it is, since std::min
            // and std::max return their first argument when the comparison is false.
            grid.minimum[a] = std::min(grid.minimum[a], p[a]);
            grid.maximum[a] = std::max(grid.maximum[a], p[a]);
        }
    }
    if (any) {
        for (std::size_t a = 0; a < 3; ++a) {
            grid.minimum[a] -= BOUNDS_PADDING;
            grid.maximum[a] += BOUNDS_PADDING;
        }
    }
    // Without a valid index the extent is -infinity. The inverse edge then becomes -0.0, and
    // axis_cell puts finite coordinates in cell 0 through its NaN branch.
    for (std::size_t a = 0; a < 3; ++a) grid.extent[a] = grid.maximum[a] - grid.minimum[a];
}

void PointGrid::build(PointGrid& grid, const std::vector<double>& points, bool staggered) {
    prepare(grid, 0, points, {}, true, staggered);
}

void PointGrid::build_subset(PointGrid& grid, std::int32_t depth, const std::vector<double>& points,
                             const std::vector<std::int32_t>& indices, bool staggered) {
    // A depth of at least 1 keeps the grid from being marked as a root, so it gets no result array
    // and fill refuses it; fill_subset is its counterpart.
    prepare(grid, std::max(depth, 1), points, valid_indices(points, indices), false, staggered);
}

void PointGrid::insert(PointGrid& grid, std::int32_t id, double x, double y, double z) {
    if (!grid.dynamic) return;
    const auto s = static_cast<std::size_t>(grid.stored_count);
    // Slots beyond the build count extend the arrays, but find reaches a point only through a run,
    // so the inserted points should be those the grid was built over.
    if (s >= grid.ids.size()) {
        grid.ids.resize(s + 1, 0);
        grid.positions.resize(3 * (s + 1), 0.0);
    }
    grid.ids[s] = id;
    grid.positions[3 * s] = x;
    grid.positions[3 * s + 1] = y;
    grid.positions[3 * s + 2] = z;
    const auto c = static_cast<std::size_t>(primary_cell(grid, x, y, z));
    // A run takes no more slots than the build counted for its cell.
    if (grid.cell_fill[c] < grid.cell_points[c]) {
        grid.cell_slots[static_cast<std::size_t>(grid.cell_start[c] + grid.cell_fill[c])] = grid.stored_count;
        ++grid.cell_fill[c];
    }
    // Judged by the build count, so the child is used from the first insert on and find takes the
    // same branch. The point is also kept at this level, because the staggered runs refer to this
    // grid's own slots.
    if (crowded(grid, c, grid.cell_points))
        insert(grid.children[static_cast<std::size_t>(grid.cell_child[c])], id, x, y, z);
    const auto t = static_cast<std::size_t>(staggered_cell(grid, x, y, z));
    if (grid.staggered_fill[t] < grid.staggered_points[t]) {
        grid.staggered_slots[static_cast<std::size_t>(grid.staggered_start[t] + grid.staggered_fill[t])] =
            grid.stored_count;
        ++grid.staggered_fill[t];
    }
    ++grid.stored_count;
}

std::int32_t PointGrid::find(const PointGrid& grid, double x, double y, double z, double tolerance) {
    if (!grid.dynamic || grid.stored_count == 0) return -1;
    const double d2 = tolerance * tolerance;
    const auto c = static_cast<std::size_t>(primary_cell(grid, x, y, z));
    if (crowded(grid, c, grid.cell_points)) {
        const std::int32_t found =
            find(grid.children[static_cast<std::size_t>(grid.cell_child[c])], x, y, z, tolerance);
        if (found != -1) return found;
        // Below the root, a miss in a nested child ends the search; the root then goes on to its
        // own staggered cells, which cover its whole list.
        if (!grid.search_staggered_after_child) return -1;
    } else {
        const std::int32_t found = scan_run(grid, grid.cell_slots, grid.cell_start[c], grid.cell_fill[c], x, y, z, d2);
        if (found != -1) return found;
    }
    const double coordinate[3] = {x, y, z};
    bool well_inside = true;
    for (std::size_t a = 0; a < 3 && well_inside; ++a) {
        const std::int32_t index =
            axis_cell(coordinate[a], grid.minimum[a], grid.inverse_cell, grid.cells_per_axis - 1);
        const double r = (coordinate[a] - grid.minimum[a]) - index * grid.cell;
        // If the point is more than two tolerances from both faces on every axis, no match can lie
        // in a neighbouring cell and the miss is final. With an edge of 1 and a tolerance of 0.01,
        // that means offsets between 0.02 and 0.98. Points clamped from outside the bounds fail
        // this test and go on to the staggered cell.
        well_inside = 2 * tolerance < r && r < grid.cell - 2 * tolerance;
    }
    if (well_inside) return -1;
    const auto t = static_cast<std::size_t>(staggered_cell(grid, x, y, z));
    return scan_run(grid, grid.staggered_slots, grid.staggered_start[t], grid.staggered_fill[t], x, y, z, d2);
}

void PointGrid::fill(PointGrid& grid, const std::vector<double>& points) {
    const auto n = static_cast<std::size_t>(grid.point_count);
    // Only the number of points is checked. The coordinates must be those of the build, because
    // the cursors below write into runs sized from them without a limit.
    if (grid.dynamic || !grid.search_staggered_after_child || points.size() / 3 != n) return;
    grid.stored_count = grid.point_count;
    for (std::size_t i = 0; i < n; ++i) grid.ids[i] = static_cast<std::int32_t>(i);
    grid.positions.assign(points.begin(), points.begin() + static_cast<std::ptrdiff_t>(3 * n));
    grid.cell_fill = grid.cell_points;
    std::vector<std::int32_t> cursor = grid.cell_start;
    for (std::size_t i = 0; i < n; ++i) {
        const double* p = point_at(points, static_cast<std::int32_t>(i));
        const auto c = static_cast<std::size_t>(primary_cell(grid, p[0], p[1], p[2]));
        grid.cell_slots[static_cast<std::size_t>(cursor[c]++)] = static_cast<std::int32_t>(i);
    }
    for (PointGrid& child : grid.children) fill_subset(child, points, child.ids);
}

void PointGrid::fill_subset(PointGrid& grid, const std::vector<double>& points,
                            const std::vector<std::int32_t>& indices) {
    if (grid.dynamic) return;
    // Copies the list before ids is assigned, which matters because the callers here pass the
    // grid's own ids as `indices`.
    const std::vector<std::int32_t> listed = valid_indices(points, indices);
    if (listed.size() != static_cast<std::size_t>(grid.point_count)) return;
    grid.ids = listed;
    grid.stored_count = grid.point_count;
    grid.cell_fill = grid.cell_points;
    std::vector<std::int32_t> cursor = grid.cell_start;
    for (const std::int32_t i : listed) {
        const double* p = point_at(points, i);
        const auto c = static_cast<std::size_t>(primary_cell(grid, p[0], p[1], p[2]));
        grid.cell_slots[static_cast<std::size_t>(cursor[c]++)] = i;
    }
    for (PointGrid& child : grid.children) fill_subset(child, points, child.ids);
}

std::int32_t PointGrid::query_box(PointGrid& grid, double x_min, double y_min, double z_min, double x_max, double y_max,
                                  double z_max) {
    grid.query_count = 0;
    if (grid.dynamic || grid.stored_count == 0) return 0;
    const Box box{{x_min, y_min, z_min}, {x_max, y_max, z_max}};
    // Meant for the root, whose positions hold the points; a static child has none and is queried
    // through query_box_into.
    collect(grid, grid.positions, grid.query_results, grid.query_count, box, grid.query_cells);
    return grid.query_count;
}

std::int32_t PointGrid::query_box_into(const PointGrid& child, const std::vector<double>& root_positions,
                                       std::vector<std::int32_t>& root_results, std::int32_t& root_count, double x_min,
                                       double y_min, double z_min, double x_max, double y_max, double z_max) {
    if (child.dynamic || child.stored_count == 0) return 0;
    const Box box{{x_min, y_min, z_min}, {x_max, y_max, z_max}};
    // Earlier results stay in place and new ones follow them, so several children can be gathered
    // into one list.
    const std::int32_t before = root_count;
    std::vector<std::int32_t> visit;
    collect(child, root_positions, root_results, root_count, box, visit);
    return root_count - before;
}
