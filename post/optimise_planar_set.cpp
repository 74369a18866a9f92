#include "post/optimise_planar_set.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "csg/placement.h"
#include "post/manual_rectify.h"
#include "post/on_edge.h"
#include "post/planar_triangulation.h"
#include "post/planar_validation.h"
#include "post/weld_grid.h"

bool planar_set_retry = false;
std::unordered_map<std::uint64_t, std::int32_t> planar_edge_map;
PlanarWorkLists planar_work_lists;

namespace {

using Point = std::array<double, 3>;

// Vertices closer than this along an edge to the last vertex inserted there
// (or to the edge's start) are not inserted again.
constexpr long double insertion_spacing = 1e-11L;
// Loop simplification: a vertex stays when the change of direction |u - w|
// lies strictly between these (straight on below, turning back above), or
// when it lies off the line of its neighbours by more than the flat limit.
constexpr double straight_limit = 1e-4;
constexpr double turn_back_limit = 1.9999;

std::array<std::int32_t, 3> cell_axes(std::int32_t cell) {
    return {cell % WELD_GRID_CELLS_PER_AXIS, (cell / WELD_GRID_CELLS_PER_AXIS) % WELD_GRID_CELLS_PER_AXIS,
            cell / (WELD_GRID_CELLS_PER_AXIS * WELD_GRID_CELLS_PER_AXIS)};
}

// Builds the weld grid over the n vertices (without the staggered grid) and
// stores every vertex in it, slot i holding vertex i, each primary cell's run
// listing its vertices in index order.
void load_all_vertices(const std::vector<double>& V, std::size_t n) {
    POST::build_weld_grid(V, false);
    weld_grid_count = static_cast<std::int32_t>(n);
    weld_grid_positions.assign(V.begin(), V.begin() + static_cast<std::ptrdiff_t>(3 * n));
    weld_grid_ids.resize(n);
    weld_grid_cell_slots.resize(n);
    weld_grid_candidates.resize(n);
    std::vector<std::int32_t> cells(n);
    std::fill(weld_grid_cell_count.begin(), weld_grid_cell_count.end(), 0);
    for (std::size_t i = 0; i < n; ++i) {
        weld_grid_ids[i] = static_cast<std::int32_t>(i);
        cells[i] = POST::weld_grid_primary_cell(V[3 * i], V[3 * i + 1], V[3 * i + 2]);
        ++weld_grid_cell_count[static_cast<std::size_t>(cells[i])];
    }
    std::int32_t sum = 0;
    for (std::size_t c = 0; c < weld_grid_cell_start.size(); ++c) {
        weld_grid_cell_start[c] = sum;
        sum += weld_grid_cell_count[c];
    }
    std::fill(weld_grid_cell_fill.begin(), weld_grid_cell_fill.end(), 0);
    for (std::size_t i = 0; i < n; ++i) {
        const auto c = static_cast<std::size_t>(cells[i]);
        weld_grid_cell_slots[static_cast<std::size_t>(weld_grid_cell_start[c] + weld_grid_cell_fill[c])] =
            static_cast<std::int32_t>(i);
        ++weld_grid_cell_fill[c];
    }
}

// Collects into weld_grid_candidates, in cell and run order, the vertices of the
// cells that the box [lo, hi] overlaps whose points lie within the box; returns
// how many.
std::size_t query_box(const Point& lo, const Point& hi) {
    const auto low = cell_axes(POST::weld_grid_primary_cell(lo[0], lo[1], lo[2]));
    const auto high = cell_axes(POST::weld_grid_primary_cell(hi[0], hi[1], hi[2]));
    std::size_t found = 0;
    for (std::int32_t z = low[2]; z <= high[2]; ++z) {
        for (std::int32_t y = low[1]; y <= high[1]; ++y) {
            for (std::int32_t x = low[0]; x <= high[0]; ++x) {
                const auto c = static_cast<std::size_t>(x + WELD_GRID_CELLS_PER_AXIS * y +
                                                        WELD_GRID_CELLS_PER_AXIS * WELD_GRID_CELLS_PER_AXIS * z);
                for (std::int32_t k = 0; k < weld_grid_cell_fill[c]; ++k) {
                    const std::int32_t v = weld_grid_cell_slots[static_cast<std::size_t>(weld_grid_cell_start[c] + k)];
                    const double* p = &weld_grid_positions[3 * static_cast<std::size_t>(v)];
                    bool inside = true;
                    for (int axis = 0; axis < 3; ++axis) inside = inside && p[axis] >= lo[axis] && p[axis] <= hi[axis];
                    if (inside) weld_grid_candidates[found++] = v;
                }
            }
        }
    }
    return found;
}

bool inside_box_extended(const Point& p, const Point& lo, const Point& hi) {
    for (int axis = 0; axis < 3; ++axis) {
        const long double c = p[static_cast<std::size_t>(axis)];
        if (c < static_cast<long double>(lo[static_cast<std::size_t>(axis)]) ||
            c > static_cast<long double>(hi[static_cast<std::size_t>(axis)])) {
            return false;
        }
    }
    return true;
}

long double extended_distance(const Point& from, const Point& to) {
    long double sum = 0;
    for (std::size_t axis = 0; axis < 3; ++axis) {
        const long double d = static_cast<long double>(to[axis]) - static_cast<long double>(from[axis]);
        sum += d * d;
    }
    return std::sqrt(sum);
}

// Appends to `copies` the `width` values of each source vertex after the first
// n vertices' values; a short list is padded first so every read stays inside.
void append_copies(std::vector<double>& values, std::size_t width, std::size_t n,
                   const std::vector<std::int32_t>& sources) {
    values.resize(width * n, 0.0);
    values.reserve(width * (n + sources.size()));
    for (const std::int32_t s : sources) {
        for (std::size_t k = 0; k < width; ++k) values.push_back(values[width * static_cast<std::size_t>(s) + k]);
    }
}

// Edge key of the undirected edge {a, b}.
std::uint64_t undirected_key(std::int32_t a, std::int32_t b) {
    const auto lo = static_cast<std::uint32_t>(std::min(a, b));
    const auto hi = static_cast<std::uint32_t>(std::max(a, b));
    return (static_cast<std::uint64_t>(lo) << 32) | hi;
}

// The set's vertices lying on the edge from a to b, ordered from a.
std::vector<OnEdgeVertex> vertices_on(const MSH& work, std::int32_t a, std::int32_t b) {
    const Point A = POST::vertex_point(work.V, a);
    const Point B = POST::vertex_point(work.V, b);
    Point lo{};
    Point hi{};
    // The edge's box grown by the flat limit: a corner within that limit of
    // the edge's line lies on the edge, and where the edge runs nearly across
    // an axis it can lie just outside the edge's own box on that axis.
    const double margin = POST::FLAT_HEIGHT_LIMIT * CSG::tolerance_scale;
    for (std::size_t axis = 0; axis < 3; ++axis) {
        lo[axis] = std::min(A[axis], B[axis]) - margin;
        hi[axis] = std::max(A[axis], B[axis]) + margin;
    }
    const std::size_t found = query_box(lo, hi);
    std::vector<OnEdgeVertex> on_edge;
    for (std::size_t j = 0; j < found; ++j) {
        const std::int32_t v = weld_grid_candidates[j];
        if (v == a || v == b) continue;
        const Point P = POST::vertex_point(work.V, v);
        if (inside_box_extended(P, lo, hi) && POST::vertex_splits_edge(A, B, P, POST::PLANAR_SET_EDGE_REACH)) {
            on_edge.push_back(OnEdgeVertex{v, extended_distance(A, P)});
        }
    }
    std::stable_sort(on_edge.begin(), on_edge.end(), POST::less_long_double);
    return on_edge;
}

// The pairs of vertex and edge (keyed `vertex << 32 | edge number`, edges
// numbered by their undirected key's first use) where a vertex found on the
// edge belongs to another edge it was found on.
std::unordered_set<std::uint64_t> vertices_of_other_edges(const MSH& work,
                                                          const std::vector<std::array<std::int32_t, 2>>& edges,
                                                          const std::vector<std::vector<OnEdgeVertex>>& found,
                                                          std::vector<std::uint32_t>& edge_numbers) {
    std::unordered_map<std::uint64_t, std::uint32_t> number_of_key;
    std::unordered_map<std::int32_t, std::vector<std::size_t>> edges_of_vertex;
    edge_numbers.clear();
    for (std::size_t e = 0; e < edges.size(); ++e) {
        const auto [entry, fresh] = number_of_key.try_emplace(undirected_key(edges[e][0], edges[e][1]),
                                                              static_cast<std::uint32_t>(number_of_key.size()));
        edge_numbers.push_back(entry->second);
        if (!fresh) continue;
        for (const OnEdgeVertex& record : found[e]) edges_of_vertex[record.vertex].push_back(e);
    }
    std::unordered_set<std::uint64_t> others;
    std::vector<long double> distances;
    for (const auto& [v, list] : edges_of_vertex) {
        if (list.size() < 2) continue;
        const Point P = POST::vertex_point(work.V, v);
        distances.clear();
        for (const std::size_t e : list) {
            const std::int32_t a = std::min(edges[e][0], edges[e][1]), b = std::max(edges[e][0], edges[e][1]);
            distances.push_back(
                POST::distance_from_line(POST::vertex_point(work.V, a), POST::vertex_point(work.V, b), P));
        }
        const long double nearest = *std::min_element(distances.begin(), distances.end());
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (POST::belongs_to_edge(distances[i], nearest)) continue;
            others.insert((static_cast<std::uint64_t>(static_cast<std::uint32_t>(v)) << 32) | edge_numbers[list[i]]);
        }
    }
    return others;
}

// Stage 1: every face edge gets the set's vertices lying on it as new corners
// (copies of those vertices), then coincident vertices are welded. A vertex
// found on several edges goes only onto those it belongs to.
void insert_t_junctions(MSH& work) {
    const std::size_t n = work.V.size() / 3;
    load_all_vertices(work.V, n);

    std::vector<std::array<std::int32_t, 2>> edges;
    std::vector<std::vector<OnEdgeVertex>> found;
    (void)POST::rebuild_face_edges(work.I, [&](std::int32_t a, std::int32_t b, std::vector<std::int32_t>&) {
        edges.push_back({a, b});
        found.push_back(vertices_on(work, a, b));
    });
    std::vector<std::uint32_t> edge_numbers;
    const std::unordered_set<std::uint64_t> others = vertices_of_other_edges(work, edges, found, edge_numbers);

    std::vector<std::int32_t> sources;
    std::size_t edge = 0;
    std::vector<std::int32_t> I =
        POST::rebuild_face_edges(work.I, [&](std::int32_t, std::int32_t, std::vector<std::int32_t>& corners) {
            const std::size_t e = edge++;
            long double last = 0;
            for (const OnEdgeVertex& record : found[e]) {
                const std::uint64_t pair =
                    (static_cast<std::uint64_t>(static_cast<std::uint32_t>(record.vertex)) << 32) | edge_numbers[e];
                if (!others.empty() && others.count(pair) != 0) continue;
                if (record.distance - last > insertion_spacing) {
                    corners.push_back(static_cast<std::int32_t>(n + sources.size()));
                    sources.push_back(record.vertex);
                    last = record.distance;
                }
            }
        });

    // New vertex n + j is a copy of source j: its point, colour and (when the
    // mesh carries them) normal, so that the weld never reads past a list.
    append_copies(work.V, 3, n, sources);
    if (!work.C.empty()) append_copies(work.C, 4, n, sources);
    if (!work.N.empty()) append_copies(work.N, 3, n, sources);

    work.I = std::move(I);
    if (!POST::weld_group_vertices_in_place(work)) work = MSH{};
}

std::array<IntegerList*, 6> every_work_list() {
    PlanarWorkLists& lists = planar_work_lists;
    return {&lists.edge_first, &lists.edge_second,    &lists.edge_uses,
            &lists.kept_loop,  &lists.boundary_first, &lists.boundary_second};
}

std::vector<std::int32_t> used_part(const IntegerList& list) {
    return {list.items.begin(), list.items.begin() + list.count};
}

// The edges used an odd number of times, each in the direction it was first
// met, traced into closed loops (empty when there are none or tracing fails).
std::vector<std::vector<std::int32_t>> boundary_loops(const MSH& work) {
    PlanarWorkLists& lists = planar_work_lists;
    planar_edge_map.clear();
    for (IntegerList* list : every_work_list()) list->count = 0;
    const std::int32_t k = work.I.empty() ? 0 : std::max(work.I[0], 0);
    std::size_t at = 1 + static_cast<std::size_t>(k);
    for (std::int32_t f = 0; f < k; ++f) {
        const auto s = static_cast<std::size_t>(work.I[1 + static_cast<std::size_t>(f)]);
        for (std::size_t h = 1; h <= s; ++h) {
            const std::int32_t a = work.I[at + h - 1];
            const std::int32_t b = work.I[at + h % s];
            if (a == b) continue;
            const auto [entry, inserted] =
                planar_edge_map.try_emplace(undirected_key(a, b), static_cast<std::int32_t>(planar_edge_map.size()));
            if (inserted) {
                IntegerList::push(lists.edge_first, a);
                IntegerList::push(lists.edge_second, b);
                IntegerList::push(lists.edge_uses, 1);
            } else {
                ++lists.edge_uses.items[static_cast<std::size_t>(entry->second)];
            }
        }
        at += s;
    }
    for (std::int32_t e = 0; e < lists.edge_uses.count; ++e) {
        const auto i = static_cast<std::size_t>(e);
        if (lists.edge_uses.items[i] % 2 == 1) {
            IntegerList::push(lists.boundary_first, lists.edge_first.items[i]);
            IntegerList::push(lists.boundary_second, lists.edge_second.items[i]);
        }
    }
    return POST::trace_boundary_loops(used_part(lists.boundary_first), used_part(lists.boundary_second));
}

// Unit direction from p to q (not a number when they coincide).
Point direction(const Point& p, const Point& q) {
    const Point d{q[0] - p[0], q[1] - p[1], q[2] - p[2]};
    const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    return {d[0] / length, d[1] / length, d[2] / length};
}

// Drops, pass after pass until a pass changes nothing, every loop vertex where
// the loop runs straight on or turns back on itself, except where the
// boundary meets itself (`meeting` holds the vertices traced more than once):
// there another loop, or another stretch of this one, touches the straight
// run, and without the shared corner the triangulation would have to find,
// by rounding, on which side of the run that corner lies.
std::vector<std::int32_t> simplify_loop(std::vector<std::int32_t> loop, const std::vector<double>& V,
                                        const std::unordered_set<std::int32_t>& meeting) {
    IntegerList& kept = planar_work_lists.kept_loop;
    while (true) {
        const std::size_t m = loop.size();
        kept.count = 0;
        for (std::size_t i = 0; i < m; ++i) {
            const Point Q = POST::vertex_point(V, loop[(i + m - 1) % m]);
            const Point P = POST::vertex_point(V, loop[i]);
            const Point R = POST::vertex_point(V, loop[(i + 1) % m]);
            const Point u = direction(Q, P);
            const Point w = direction(P, R);
            const double d = std::sqrt((u[0] - w[0]) * (u[0] - w[0]) + (u[1] - w[1]) * (u[1] - w[1]) +
                                       (u[2] - w[2]) * (u[2] - w[2]));
            // A vertex measurably off the line of its neighbours bounds a thin
            // sliver of the surface and stays however small its turn.
            if ((d > straight_limit && d < turn_back_limit) || !POST::flat_triangle(Q, P, R) ||
                meeting.contains(loop[i])) {
                IntegerList::push(kept, loop[i]);
            }
        }
        if (static_cast<std::size_t>(kept.count) == m) return loop;
        loop = used_part(kept);
    }
}

}  // namespace

MSH OPTIMISE_PLANAR_SET(const MSH& planar_set) {
    MSH work = MSH::duplicate(planar_set);
    insert_t_junctions(work);

    if (planar_set_retry && POST::check_planar_set(work)) work = POST::manually_rectify_planar_set(work);

    const std::vector<std::vector<std::int32_t>> loops = boundary_loops(work);
    if (loops.empty()) return MSH{};

    std::unordered_set<std::int32_t> seen;
    std::unordered_set<std::int32_t> meeting;
    for (const std::vector<std::int32_t>& traced : loops) {
        for (const std::int32_t v : traced) {
            if (!seen.insert(v).second) meeting.insert(v);
        }
    }
    std::vector<std::int32_t> sizes;
    std::vector<std::int32_t> corners;
    for (const std::vector<std::int32_t>& traced : loops) {
        const std::vector<std::int32_t> loop = simplify_loop(traced, work.V, meeting);
        if (loop.size() < 3) continue;
        sizes.push_back(static_cast<std::int32_t>(loop.size()));
        corners.insert(corners.end(), loop.begin(), loop.end());
    }
    const std::size_t faces = sizes.size();
    work.I = POST::count_prefixed(sizes, corners);

    // Every output face carries the set's first operand, planar-set, group and
    // identifier values; lists the set does not carry stay empty.
    const auto restamp = [faces](std::vector<std::int32_t>& list, const std::vector<std::int32_t>& given) {
        if (list.empty()) return;
        const std::int32_t value = given.empty() ? list.front() : given.front();
        list.assign(faces, value);
    };
    restamp(work.O, planar_set.O);
    restamp(work.F, planar_set.F);
    restamp(work.G, planar_set.G);
    restamp(work.K, planar_set.K);
    return work;
}

namespace POST {

void restore_planar_work_lists() {
    for (IntegerList* list : every_work_list()) IntegerList::reset(*list);
    std::unordered_map<std::uint64_t, std::int32_t>().swap(planar_edge_map);
}

}  // namespace POST
