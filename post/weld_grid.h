// The weld grid: the one spatial index with which the post-processing finds
// coincident points. A uniform 9 x 9 x 9 grid over the bounds of a point list
// (cell edge = largest extent / 8), with an optional staggered 10 x 10 x 10
// grid shifted by half a cell that catches matches across primary cell faces.
// Points are stored with a caller's id; a lookup gives the id of the earliest
// stored point within the weld tolerance. Process-wide state, one user at a
// time: build, then find/insert, then clear.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

// Squared distance at or below which two points match: 1e-11 x 1e-11 as
// computed in doubles (one unit in the last place below the double nearest 1e-22).
inline constexpr double WELD_TOLERANCE_SQUARED = 9.999999999999999e-23;
// Distance from a primary cell face inside which a lookup also scans the staggered cell.
inline constexpr double WELD_CELL_MARGIN = 2e-11;

inline constexpr std::int32_t WELD_GRID_CELLS_PER_AXIS = 9;
inline constexpr std::int32_t WELD_GRID_CELLS = 729;
inline constexpr std::int32_t WELD_GRID_STAGGERED_PER_AXIS = 10;
inline constexpr std::int32_t WELD_GRID_STAGGERED_CELLS = 1000;

extern std::array<double, 3> weld_grid_origin;                    // minimum x, y, z of the last build's points
extern double weld_grid_cell;                                     // cell edge: largest extent x 0.125
extern double weld_grid_inverse_cell;                             // 1 / weld_grid_cell
extern std::array<double, 3> weld_grid_staggered_origin;          // origin - cell / 2 on each axis
extern std::vector<double> weld_grid_positions;                   // x, y, z of each stored slot
extern std::vector<std::int32_t> weld_grid_ids;                   // caller's id of each stored slot
extern std::int32_t weld_grid_count;                              // stored slots (0: nothing stored)
extern std::vector<std::int32_t> weld_grid_cell_count;            // 729: build points per primary cell
extern std::vector<std::int32_t> weld_grid_cell_start;            // 729: start of each cell's run in cell_slots
extern std::vector<std::int32_t> weld_grid_cell_fill;             // 729: slots stored so far per cell
extern std::vector<std::int32_t> weld_grid_cell_slots;            // slot numbers grouped by primary cell
extern std::array<std::int32_t, 1000> weld_grid_staggered_count;  // as cell_count, staggered cells
extern std::array<std::int32_t, 1000> weld_grid_staggered_start;  // as cell_start, staggered cells
extern std::array<std::int32_t, 1000> weld_grid_staggered_fill;   // as cell_fill, staggered cells
extern std::vector<std::int32_t> weld_grid_staggered_slots;       // as cell_slots, staggered cells
extern std::vector<std::int32_t> weld_grid_candidates;  // sized to the point count by a build; never read by the grid
// Lookups go through a fine hash of the stored points where they give the
// cell scans' answer (grids built with their staggered tables and filled
// through insert_weld_vertex); clearing this flag makes every lookup scan
// its cells (tests compare the two).
extern bool weld_grid_fine_index;

namespace POST {

// Prepares an empty grid sized for the points (x, y, z triples of `points`);
// with `staggered` the staggered tables are prepared too, otherwise they keep
// what they held.
void build_weld_grid(const std::vector<double>& points, bool staggered);

// Id of the earliest stored point within the weld tolerance of (x, y, z), or -1.
std::int32_t find_weld_vertex(double x, double y, double z);

// Stores (x, y, z) with `id` in the next slot (no search: call find first).
void insert_weld_vertex(std::int32_t id, double x, double y, double z);

// Empties and releases the slot storage; count 0. Origin, cell size and the
// fixed tables stay.
void clear_weld_grid();

// Primary cell number ix + 9 iy + 81 iz of a point, each index truncated and
// kept within 0 ... 8 (an offset that is not a number gives 0).
std::int32_t weld_grid_primary_cell(double x, double y, double z);

}  // namespace POST
