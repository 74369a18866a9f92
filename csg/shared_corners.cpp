#include "csg/shared_corners.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <map>
#include <unordered_map>
#include <vector>

#include "core/msh.h"
#include "csg/closed_surface.h"
#include "csg/cut_points.h"
#include "csg/gap_fill.h"
#include "csg/ibsp.h"
#include "csg/seam_weld.h"

namespace CSG {

bool shared_corners_mode = false;

}  // namespace CSG

namespace {

using PlaneBits = std::array<std::uint64_t, 4>;

struct PlaneBitsHash {
    std::size_t operator()(const PlaneBits& k) const {
        std::uint64_t h = 1469598103934665603ull;
        for (const std::uint64_t v : k) h = (h ^ v) * 1099511628211ull + (h >> 29);
        return static_cast<std::size_t>(h);
    }
};

// What is known of the store being cut.
struct SharedCornerState {
    const IBSP* owner = nullptr;
    // Planes by identity: a plane and its reverse are one plane.
    std::unordered_map<PlaneBits, std::int32_t, PlaneBitsHash> plane_ids;
    std::vector<std::array<double, 4>> plane_values;
    // Per vertex row: the ids of the planes it lies on by construction, sorted.
    std::vector<std::vector<std::int32_t>> vertex_planes;
    // Side decisions per (vertex row, plane id).
    std::unordered_map<std::uint64_t, std::int32_t> sides;
    // Corners by the set of planes they lie on (three or more).
    std::map<std::vector<std::int32_t>, std::int32_t> corners;
    // Vertices cut on an edge, by the edge's end rows (lower row first).
    std::unordered_map<std::uint64_t, std::vector<std::int32_t>> edge_cuts;
    // A point of the line where two nearly parallel planes meet, by the pair of plane ids.
    std::unordered_map<std::uint64_t, std::array<double, 3>> hinges;
};

// Sine of the angle between two planes below which the line where they meet
// is computed once and shared; and the least slope against that line of a
// third plane that places a corner on it.
constexpr double hinge_sine = 1e-4;
constexpr double crossing_slope = 1e-2;

// The part of the plane tolerance within which a vertex that is not on a
// plane by construction still counts as on it.
constexpr double measured_on_fraction = 0.1;

SharedCornerState corner_state;

std::uint64_t id_pair_key(std::int32_t a, std::int32_t b) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(a)) << 32) | static_cast<std::uint32_t>(b);
}

std::int32_t plane_identity(double nx, double ny, double nz, double d) {
    // The reverse of a plane is the same plane: the sign is fixed by the first
    // nonzero normal component; adding 0.0 turns -0.0 into 0.0.
    const double first = nx != 0 ? nx : (ny != 0 ? ny : nz);
    const double s = first < 0 ? -1.0 : 1.0;
    const std::array<double, 4> values = {s * nx + 0.0, s * ny + 0.0, s * nz + 0.0, s * d + 0.0};
    PlaneBits key{};
    for (std::size_t k = 0; k < 4; ++k) key[k] = std::bit_cast<std::uint64_t>(values[k]);
    const auto [at, added] = corner_state.plane_ids.emplace(key, static_cast<std::int32_t>(corner_state.plane_values.size()));
    if (added) corner_state.plane_values.push_back(values);
    return at->second;
}

void add_plane_id(std::vector<std::int32_t>& set, std::int32_t id) {
    const auto at = std::lower_bound(set.begin(), set.end(), id);
    if (at == set.end() || *at != id) set.insert(at, id);
}

bool has_plane_id(const std::vector<std::int32_t>& set, std::int32_t id) {
    return std::binary_search(set.begin(), set.end(), id);
}

// Starts over for another store, or for one that lost vertices; records the
// planes of the store's polygons on their corners and makes room for the
// vertices added since.
void track_store(const IBSP& store) {
    if (corner_state.owner != &store || corner_state.vertex_planes.size() > static_cast<std::size_t>(store.vertex_count)) {
        corner_state = SharedCornerState{};
        corner_state.owner = &store;
        corner_state.vertex_planes.resize(static_cast<std::size_t>(store.vertex_count));
        for (std::int32_t r = 0; r < store.polygon_count; ++r) {
            const std::int32_t* idx = store.index_arrays[static_cast<std::size_t>(r)];
            if (idx == nullptr) continue;
            const double* pl = store.planes.data() + 5 * static_cast<std::size_t>(r);
            const std::int32_t id = plane_identity(pl[0], pl[1], pl[2], pl[3]);
            for (std::int32_t i = 0; i < store.vertex_counts[static_cast<std::size_t>(r)]; ++i) {
                const auto v = static_cast<std::size_t>(idx[i]);
                if (v < corner_state.vertex_planes.size()) add_plane_id(corner_state.vertex_planes[v], id);
            }
        }
    }
    if (corner_state.vertex_planes.size() < static_cast<std::size_t>(store.vertex_count))
        corner_state.vertex_planes.resize(static_cast<std::size_t>(store.vertex_count));
}

double side_value(const IBSP& store, std::int32_t v, double nx, double ny, double nz, double d) {
    const double* w = store.positions.data() + 3 * static_cast<std::size_t>(v);
    return ((w[0] * nx + w[1] * ny) + w[2] * nz) - d;
}

// Parameter of w's projection on the edge from p to q, and its squared
// distance from the edge's line.
struct EdgeProjection {
    double t = 0;
    double distance_squared = 0;
};

EdgeProjection project_on_edge(const double* w, const double* p, const double* q) {
    const double dx = q[0] - p[0], dy = q[1] - p[1], dz = q[2] - p[2];
    const double wx = w[0] - p[0], wy = w[1] - p[1], wz = w[2] - p[2];
    const double length_squared = (dx * dx + dy * dy) + dz * dz;
    EdgeProjection out;
    if (!(length_squared > 0)) return out;
    out.t = ((wx * dx + wy * dy) + wz * dz) / length_squared;
    const double ex = wx - dx * out.t, ey = wy - dy * out.t, ez = wz - dz * out.t;
    out.distance_squared = (ex * ex + ey * ey) + ez * ez;
    return out;
}

// Whether the point w may stand for the crossing of the edge from p to q:
// strictly between the ends and within `reach` of the edge's line.
bool lies_on_edge(const double* w, const double* p, const double* q, double reach) {
    const EdgeProjection pr = project_on_edge(w, p, q);
    return pr.t > 0 && pr.t < 1 && pr.distance_squared <= reach * reach;
}

std::array<double, 3> normal_cross(const std::array<double, 4>& a, const std::array<double, 4>& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// The intersection of three planes; false where they do not meet in one point.
bool meet_three_planes(const std::array<double, 4>& a, const std::array<double, 4>& b, const std::array<double, 4>& c,
                  std::array<double, 3>& out) {
    const std::array<double, 3> bc = normal_cross(b, c);
    const std::array<double, 3> ca = normal_cross(c, a);
    const std::array<double, 3> ab = normal_cross(a, b);
    const double det = (a[0] * bc[0] + a[1] * bc[1]) + a[2] * bc[2];
    if (!(std::fabs(det) > 0) || !std::isfinite(det)) return false;
    for (std::size_t k = 0; k < 3; ++k) out[k] = ((a[3] * bc[k] + b[3] * ca[k]) + c[3] * ab[k]) / det;
    return std::isfinite(out[0]) && std::isfinite(out[1]) && std::isfinite(out[2]);
}

const std::array<double, 4>& plane_of(std::int32_t id) { return corner_state.plane_values[static_cast<std::size_t>(id)]; }

double dot3(const std::array<double, 3>& a, const double* b) { return (a[0] * b[0] + a[1] * b[1]) + a[2] * b[2]; }

// Where the cutting plane meets the two planes of the edge that are closest
// to perpendicular to each other.
bool on_three_planes(const std::vector<std::int32_t>& edge_planes, std::int32_t cutting, std::array<double, 3>& out) {
    if (edge_planes.size() < 2) return false;
    std::size_t best_i = 0;
    std::size_t best_j = 1;
    double best = -1;
    for (std::size_t i = 0; i < edge_planes.size(); ++i) {
        for (std::size_t j = i + 1; j < edge_planes.size(); ++j) {
            const std::array<double, 3> c = normal_cross(plane_of(edge_planes[i]), plane_of(edge_planes[j]));
            const double size = (c[0] * c[0] + c[1] * c[1]) + c[2] * c[2];
            if (size > best) {
                best = size;
                best_i = i;
                best_j = j;
            }
        }
    }
    return meet_three_planes(plane_of(edge_planes[best_i]), plane_of(edge_planes[best_j]), plane_of(cutting), out);
}

// The line where two nearly parallel planes meet is poorly determined across
// itself: rounding moves it by about 1e-16 over the sine of their angle. Each
// corner computed on its own from such a pair lands somewhere in that band,
// and the pieces that should meet along the line leave slivers between them.
// The line of each pair is therefore computed once, through the point of the
// line nearest the first corner asked for, and every corner on both planes is
// placed on it where a third plane of the corner crosses it.
std::array<double, 3> hinge_line_point(std::int32_t first, std::int32_t second, const std::array<double, 3>& near,
                                       const std::array<double, 3>& c, double size) {
    const auto key = id_pair_key(first, second);
    const auto found = corner_state.hinges.find(key);
    if (found != corner_state.hinges.end()) return found->second;
    const std::array<double, 4>& a = plane_of(first);
    const std::array<double, 4>& b = plane_of(second);
    // The point nearest `near` on both planes: near + (ra (b x c) + rb (c x a)) / |c|^2.
    const double ra = a[3] - dot3(near, a.data());
    const double rb = b[3] - dot3(near, b.data());
    const std::array<double, 4> c4 = {c[0], c[1], c[2], 0.0};
    const std::array<double, 3> bc = normal_cross(b, c4);
    const std::array<double, 3> ca = normal_cross(c4, a);
    std::array<double, 3> point{};
    for (std::size_t k = 0; k < 3; ++k) point[k] = near[k] + (ra * bc[k] + rb * ca[k]) / size;
    corner_state.hinges.emplace(key, point);
    return point;
}

bool on_hinge(const std::vector<std::int32_t>& planes, const std::array<double, 3>& near, std::array<double, 3>& out) {
    // The most nearly parallel pair of the corner's planes.
    double best = -1;
    std::size_t bi = 0;
    std::size_t bj = 0;
    std::array<double, 3> bc{};
    for (std::size_t i = 0; i < planes.size(); ++i) {
        for (std::size_t j = i + 1; j < planes.size(); ++j) {
            const std::array<double, 3> c = normal_cross(plane_of(planes[i]), plane_of(planes[j]));
            const double size = (c[0] * c[0] + c[1] * c[1]) + c[2] * c[2];
            if (size > 0 && size < hinge_sine * hinge_sine && (best < 0 || size < best)) {
                best = size;
                bi = i;
                bj = j;
                bc = c;
            }
        }
    }
    if (best < 0) return false;
    // The direction across both normals; the cross product of nearly parallel
    // normals leans towards them by its rounding over its small length, so
    // its parts along the normals are taken out again, keeping the line in
    // both planes far along it.
    std::array<double, 3> u = bc;
    for (const std::int32_t id : {planes[bi], planes[bj]}) {
        const std::array<double, 4>& n = plane_of(id);
        const double along = dot3(u, n.data()) / ((n[0] * n[0] + n[1] * n[1]) + n[2] * n[2]);
        for (std::size_t k = 0; k < 3; ++k) u[k] -= along * n[k];
    }
    const double length = std::sqrt((u[0] * u[0] + u[1] * u[1]) + u[2] * u[2]);
    if (!(length > 0)) return false;
    for (double& component : u) component /= length;
    // The third plane that crosses the line most steeply.
    double steepest = 0;
    std::size_t g = planes.size();
    for (std::size_t k = 0; k < planes.size(); ++k) {
        if (k == bi || k == bj) continue;
        const double slope = std::fabs(dot3(u, plane_of(planes[k]).data()));
        if (slope > steepest) {
            steepest = slope;
            g = k;
        }
    }
    if (g == planes.size() || steepest < crossing_slope) return false;
    const std::array<double, 3> origin = hinge_line_point(planes[bi], planes[bj], near, bc, best);
    const std::array<double, 4>& third = plane_of(planes[g]);
    const double along = (third[3] - dot3(origin, third.data())) / dot3(u, third.data());
    for (std::size_t k = 0; k < 3; ++k) out[k] = origin[k] + u[k] * along;
    return std::isfinite(out[0]) && std::isfinite(out[1]) && std::isfinite(out[2]);
}

}  // namespace

namespace CSG {

void forget_shared_corners() { corner_state = SharedCornerState{}; }

std::int32_t shared_side(const IBSP& store, std::int32_t v, double nx, double ny, double nz, double d,
                         std::int32_t computed, double tolerance) {
    track_store(store);
    const std::int32_t id = plane_identity(nx, ny, nz, d);
    if (has_plane_id(corner_state.vertex_planes[static_cast<std::size_t>(v)], id)) return 0;
    // On the plane only by measurement: decided again with a tighter
    // tolerance, so that a facet nearly coincident with the plane is cut
    // where its corners' sides change, as its neighbours just beyond the
    // tolerance are, instead of being kept whole beside their cut pieces.
    if (computed == 0) {
        const double value = side_value(store, v, nx, ny, nz, d);
        const double tight = measured_on_fraction * tolerance;
        computed = value < -tight ? 2 : (value > tight ? 1 : 0);
    }
    return corner_state.sides.emplace(id_pair_key(v, id), computed).first->second;
}

std::int32_t shared_cut(IBSP& store, const double* polygon_plane, std::int32_t p, std::int32_t q, double nx, double ny,
                        double nz, double d, double t, double tolerance) {
    track_store(store);
    const std::int32_t cutting = plane_identity(nx, ny, nz, d);
    // The planes the edge lies on: its polygon's and those shared by its ends.
    std::vector<std::int32_t> planes;
    {
        const std::vector<std::int32_t>& sp = corner_state.vertex_planes[static_cast<std::size_t>(p)];
        const std::vector<std::int32_t>& sq = corner_state.vertex_planes[static_cast<std::size_t>(q)];
        std::set_intersection(sp.begin(), sp.end(), sq.begin(), sq.end(), std::back_inserter(planes));
    }
    const std::int32_t own = plane_identity(polygon_plane[0], polygon_plane[1], polygon_plane[2], polygon_plane[3]);
    add_plane_id(planes, own);
    std::vector<std::int32_t> edge_planes = planes;
    add_plane_id(planes, cutting);

    // Positions are read afresh after add_vertex, which may move them.
    const auto at = [&](std::int32_t v) { return store.positions.data() + 3 * static_cast<std::size_t>(v); };
    const std::uint64_t edge = p < q ? id_pair_key(p, q) : id_pair_key(q, p);
    const auto adopt = [&](std::int32_t w) {
        std::vector<std::int32_t>& set = corner_state.vertex_planes[static_cast<std::size_t>(w)];
        for (const std::int32_t id : planes) add_plane_id(set, id);
        return w;
    };
    // A vertex cut on this edge before, on the plane by construction or within the tolerance.
    const auto found_edge = corner_state.edge_cuts.find(edge);
    if (found_edge != corner_state.edge_cuts.end()) {
        for (const std::int32_t w : found_edge->second) {
            if (has_plane_id(corner_state.vertex_planes[static_cast<std::size_t>(w)], cutting)) return adopt(w);
        }
        for (const std::int32_t w : found_edge->second) {
            if (std::fabs(side_value(store, w, nx, ny, nz, d)) <= tolerance) return adopt(w);
        }
    }
    // A corner on the same planes reached by another path, where it lies on this edge.
    const double reach = 100 * tolerance;
    if (planes.size() >= 3) {
        const auto found = corner_state.corners.find(planes);
        if (found != corner_state.corners.end() && lies_on_edge(at(found->second), at(p), at(q), reach)) {
            corner_state.edge_cuts[edge].push_back(found->second);
            return adopt(found->second);
        }
    }

    // A vertex already on the edge and the plane, for a shallow crossing.
    {
        const double* P = at(p);
        const double* Q = at(q);
        const double dx = Q[0] - P[0], dy = Q[1] - P[1], dz = Q[2] - P[2];
        const double slope = (dx * nx + dy * ny) + dz * nz;
        if (std::fabs(slope) < shallow_crossing_sine * std::sqrt((dx * dx + dy * dy) + dz * dz)) {
            const std::int32_t w = find_cut_point(store, p, q, nx, ny, nz, d, t, tolerance);
            if (w >= 0) {
                corner_state.edge_cuts[edge].push_back(w);
                return adopt(w);
            }
        }
    }

    // A new corner: on the shared line of two nearly parallel planes where
    // it lies on one, else where three planes meet, if that lies on the
    // edge; otherwise at the crossing along the edge.
    const double* P = at(p);
    const double* Q = at(q);
    std::array<double, 3> corner = {P[0] + (Q[0] - P[0]) * t, P[1] + (Q[1] - P[1]) * t, P[2] + (Q[2] - P[2]) * t};
    double s = t;
    std::array<double, 3> placed{};
    const auto fits = [&](const std::array<double, 3>& w) {
        return lies_on_edge(w.data(), P, Q, tolerance) &&
               std::fabs(((w[0] * nx + w[1] * ny) + w[2] * nz) - d) <= tolerance;
    };
    if ((on_hinge(planes, corner, placed) && fits(placed)) ||
        (on_three_planes(edge_planes, cutting, placed) && fits(placed))) {
        corner = placed;
        s = project_on_edge(corner.data(), P, Q).t;
    }
    // The colour at the corner's parameter along the edge.
    std::array<double, 4> colour{};
    for (std::size_t k = 0; k < 4; ++k) {
        const double from = store.colours[4 * static_cast<std::size_t>(p) + k];
        colour[k] = from + s * (store.colours[4 * static_cast<std::size_t>(q) + k] - from);
    }
    const std::int32_t v =
        IBSP::add_vertex(store, corner[0], corner[1], corner[2], colour[0], colour[1], colour[2], colour[3]);
    track_store(store);
    corner_state.vertex_planes[static_cast<std::size_t>(v)] = planes;
    if (planes.size() >= 3) corner_state.corners.emplace(planes, v);
    corner_state.edge_cuts[edge].push_back(v);
    return v;
}

bool weld_shared_result(const IBSP& result, MSH& out, double tolerance, double closure, double fill_radius,
                        double fill_width, double volume_budget) {
    if (!(volume_budget > 0)) return false;
    const double before = signed_volume(result);
    std::vector<std::int32_t> last;
    for (const double multiple : shared_weld_multiples) {
        std::vector<std::int32_t> joined;
        IBSP welded = weld_vertices(result, multiple * tolerance, &joined);
        bool moves = false;
        for (std::size_t v = 0; v < joined.size() && !moves; ++v)
            moves = joined[v] >= 0 && joined[v] != static_cast<std::int32_t>(v);
        // A larger radius that joins the same corners gives the same result.
        const bool same = joined == last;
        last = std::move(joined);
        if (!moves || same || !(weld_sweep(result, last) <= volume_budget) ||
            !(std::fabs(signed_volume(welded) - before) <= volume_budget))
            continue;
        if (closed_surface(welded, closure)) {
            if (layers_collapsed(welded)) continue;
            MSH mesh;
            IBSP::convert_to_mesh(mesh, welded);
            if (!stays_closed_when_written(mesh)) continue;
            out = std::move(mesh);
            return true;
        }
        if (fill_small_gaps(welded, fill_radius, fill_width, closure, volume_budget)) {
            IBSP::convert_to_mesh(out, welded);
            return true;
        }
    }
    return false;
}

}  // namespace CSG
