// PointGrid: a hierarchical uniform grid over a list of points, held in a
// record. 9 x 9 x 9 primary cells over the padded bounds (cell edge = largest
// extent / 8) and, for dynamic use, a 10 x 10 x 10 staggered grid shifted by
// half a cell; a cell holding at least 5% of more than 1024 points (and at
// least 8) gets a child grid of its own, to at most 8 levels below the root.
//
// Two uses, kept apart by the build:
//  - dynamic (built with staggered cells): insert points one by one and find
//    a stored point within a tolerance (insert, find);
//  - static (built without): store every point at once and collect the points
//    inside boxes (fill, query_box).
// Calls of the other use do nothing: insert and fill store nothing, find
// gives -1 and a box query 0. A parent owns its child grids; building a grid
// again releases them.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

struct PointGrid {
    std::int32_t divisions = 8;       // cell edge = largest extent / divisions
    std::int32_t cells_per_axis = 9;  // primary cell = ix + 9 (iy + 9 iz)
    std::int32_t point_count = 0;     // points of the build list (or index list)
    std::array<double, 3> minimum{};  // per axis the smallest coordinate - 1e-5
    std::array<double, 3> maximum{};  // per axis the largest coordinate + 1e-5
    std::array<double, 3> extent{};
    double cell = 0.0;
    double inverse_cell = 0.0;
    std::vector<double> positions;  // x, y, z of each stored slot (dynamic; static root: the points)
    std::vector<std::int32_t> ids;  // id of each stored slot (static child: its index list)
    std::int32_t stored_count = 0;
    std::int32_t cell_count = 729;
    std::vector<std::int32_t> cell_slots;   // slot numbers grouped by primary cell
    std::vector<std::int32_t> cell_fill;    // slots stored so far per cell
    std::vector<std::int32_t> cell_start;   // first position of each cell's run
    std::vector<std::int32_t> cell_points;  // build points per cell
    std::int32_t staggered_cells_per_axis = 10;
    std::int32_t staggered_cell_count = 1000;
    std::vector<std::int32_t> staggered_slots;
    std::vector<std::int32_t> staggered_fill;
    std::vector<std::int32_t> staggered_start;
    std::vector<std::int32_t> staggered_points;
    std::array<double, 3> staggered_origin{};  // minimum - cell / 2 per axis
    std::int32_t refined_count = 0;
    std::vector<PointGrid> children;            // child grids of the crowded cells, in cell order
    std::vector<std::int32_t> cell_child;       // per cell: index in children, or -1
    std::int32_t refine_threshold = -1;         // points that make a cell crowded; -1: not refined
    bool search_staggered_after_child = false;  // true for the root only
    std::int32_t query_count = 0;
    std::vector<std::int32_t> query_results;  // slot numbers (point indices) of the last box query
    std::vector<std::int32_t> query_cells;    // non-empty cells a box query visits
    bool dynamic = false;                     // built with staggered cells

    // Padded bounds and extents of the points (x, y, z a point); an empty list
    // leaves the minima at +infinity and the maxima at -infinity.
    static void compute_bounds(PointGrid& grid, const std::vector<double>& points);
    // The same over the points named by `indices` (indices outside the list are skipped).
    static void compute_subset_bounds(PointGrid& grid, const std::vector<double>& points,
                                      const std::vector<std::int32_t>& indices);

    // Prepares the root grid over the points and refines crowded cells, printing
    // "!!!-OVER-5%-!!! -> [c of 729];" for each grid that has c crowded cells.
    static void build(PointGrid& grid, const std::vector<double>& points, bool staggered);
    // Prepares a child grid at `depth` over the points named by `indices`.
    static void build_subset(PointGrid& grid, std::int32_t depth, const std::vector<double>& points,
                             const std::vector<std::int32_t>& indices, bool staggered);

    // Dynamic use: stores (x, y, z) with `id` (and in the child of a crowded cell).
    static void insert(PointGrid& grid, std::int32_t id, double x, double y, double z);
    // Dynamic use: the id of a stored point within `tolerance` of (x, y, z), or -1.
    static std::int32_t find(const PointGrid& grid, double x, double y, double z, double tolerance);

    // Static use: stores every point of the build list, each cell run in point order.
    static void fill(PointGrid& grid, const std::vector<double>& points);
    // Static use in a child: stores the listed points (full-list indices).
    static void fill_subset(PointGrid& grid, const std::vector<double>& points,
                            const std::vector<std::int32_t>& indices);

    // Static use: the number of points inside the closed box; their indices are
    // the first query_count entries of query_results.
    static std::int32_t query_box(PointGrid& grid, double x_min, double y_min, double z_min, double x_max, double y_max,
                                  double z_max);
    // The same over a child grid, reading the root's positions and appending to
    // the root's results; returns the number added.
    static std::int32_t query_box_into(const PointGrid& child, const std::vector<double>& root_positions,
                                       std::vector<std::int32_t>& root_results, std::int32_t& root_count, double x_min,
                                       double y_min, double z_min, double x_max, double y_max, double z_max);
};
