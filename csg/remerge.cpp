// Fragment re-merge: pieces of one source polygon that exactly tile a convex
// outline are replaced by one polygon with that outline.
#include "csg/remerge.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <utility>

#include "csg/csg_texts.h"
#include "csg/ibsp.h"
#include "csg/placement.h"

namespace {

constexpr std::size_t smallest_group = 2;
constexpr std::size_t largest_group = 50;

inline const double* position(const IBSP& store, std::int32_t v) {
    return store.positions.data() + 3 * static_cast<std::size_t>(v);
}

inline double distance(const double* a, const double* b) {
    const double dx = a[0] - b[0];
    const double dy = a[1] - b[1];
    const double dz = a[2] - b[2];
    return std::sqrt((dx * dx + dy * dy) + dz * dz);
}

// |(b - a) x (c - a)| with each term in extended precision.
inline long double fan_term(const double* a, const double* b, const double* c) {
    const long double ux = static_cast<long double>(b[0]) - a[0];
    const long double uy = static_cast<long double>(b[1]) - a[1];
    const long double uz = static_cast<long double>(b[2]) - a[2];
    const long double vx = static_cast<long double>(c[0]) - a[0];
    const long double vy = static_cast<long double>(c[1]) - a[1];
    const long double vz = static_cast<long double>(c[2]) - a[2];
    const long double cx = uy * vz - uz * vy;
    const long double cy = uz * vx - ux * vz;
    const long double cz = ux * vy - uy * vx;
    return std::sqrt(cx * cx + cy * cy + cz * cz);
}

// Largest number of distinct corners a group's tiling is checked over (the
// check compares every side with every corner).
constexpr std::size_t largest_tiling_check = 512;

// Parameter of the point w along the segment from a to b, and whether w lies
// within `tolerance` of the segment's line.
inline bool on_segment_line(const double* w, const double* a, const double* b, double tolerance, double& t) {
    const double dx = b[0] - a[0], dy = b[1] - a[1], dz = b[2] - a[2];
    const double wx = w[0] - a[0], wy = w[1] - a[1], wz = w[2] - a[2];
    const double length_squared = (dx * dx + dy * dy) + dz * dz;
    if (!(length_squared > 0)) return false;
    t = ((wx * dx + wy * dy) + wz * dz) / length_squared;
    const double ex = wx - dx * t, ey = wy - dy * t, ez = wz - dz * t;
    return (ex * ex + ey * ey) + ez * ez <= tolerance * tolerance;
}

// Whether the point lies on the segment from a to b (ends included) within `tolerance`.
inline bool on_segment(const double* w, const double* a, const double* b, double tolerance) {
    double t = 0;
    if (!on_segment_line(w, a, b, tolerance, t)) return distance(w, a) <= tolerance || distance(w, b) <= tolerance;
    const double length = distance(a, b);
    return t * length >= -tolerance && (1 - t) * length >= -tolerance;
}

// Lists reused by every tiling check: it runs once per merged group of
// pieces, most of them small.
struct TilingScratch {
    std::vector<std::int32_t> corners;
    std::vector<const double*> at;
    std::vector<std::int32_t> by_x;
    std::vector<double> xs;
    std::vector<std::int32_t> point;
    std::vector<std::pair<std::int32_t, std::int32_t>> sides;
    std::vector<std::pair<double, std::int32_t>> along;
    std::vector<std::int32_t> corner_of_point;
};
TilingScratch tiling_scratch;

// Whether the pieces cover their outline without a gap. Pieces cut from one
// polygon meet side to side: a side that no piece meets running the other
// way lies on the border of the region they cover, and where the pieces
// leave a hole (a piece that another operand removed from the middle of the
// polygon, however small) that border runs inside the outline. Sides are
// split at the corners lying on them (pieces meet with T-junctions), and
// corners within `tolerance` of each other are one point. The area test alone
// cannot tell a hole from the rounding of the areas when the hole is small.
bool pieces_cover_outline(const IBSP& store, const std::vector<std::int32_t>& rows,
                          const std::vector<std::int32_t>& outline, double tolerance) {
    // The distinct corners, each with the point it stands for.
    TilingScratch& scratch = tiling_scratch;
    std::vector<std::int32_t>& corners = scratch.corners;
    corners.clear();
    for (const std::int32_t row : rows) {
        const std::int32_t* idx = store.index_arrays[static_cast<std::size_t>(row)];
        const std::int32_t n = idx != nullptr ? store.vertex_counts[static_cast<std::size_t>(row)] : 0;
        corners.insert(corners.end(), idx, idx + n);
    }
    std::sort(corners.begin(), corners.end());
    corners.erase(std::unique(corners.begin(), corners.end()), corners.end());
    if (corners.size() > largest_tiling_check) return false;
    std::vector<const double*>& at = scratch.at;
    at.resize(corners.size());
    for (std::size_t i = 0; i < corners.size(); ++i) at[i] = position(store, corners[i]);
    // The corners with finite positions in order of x, so that those near a
    // point or a side are found by their x alone; a corner with a position
    // that is not finite is never within a distance of anything.
    const auto finite = [](const double* p) {
        return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]);
    };
    std::vector<std::int32_t>& by_x = scratch.by_x;
    by_x.clear();
    for (std::size_t i = 0; i < corners.size(); ++i) {
        if (finite(at[i])) by_x.push_back(static_cast<std::int32_t>(i));
    }
    std::sort(by_x.begin(), by_x.end(), [&](std::int32_t l, std::int32_t r) {
        return at[static_cast<std::size_t>(l)][0] < at[static_cast<std::size_t>(r)][0] ||
               (at[static_cast<std::size_t>(l)][0] == at[static_cast<std::size_t>(r)][0] && l < r);
    });
    std::vector<double>& xs = scratch.xs;
    xs.resize(by_x.size());
    for (std::size_t k = 0; k < by_x.size(); ++k) xs[k] = at[static_cast<std::size_t>(by_x[k])][0];
    // Calls `visit` with each corner whose x lies in [from, to].
    const auto for_x_range = [&](double from, double to, const auto& visit) {
        for (auto k = static_cast<std::size_t>(std::lower_bound(xs.begin(), xs.end(), from) - xs.begin());
             k < xs.size() && xs[k] <= to; ++k)
            visit(static_cast<std::size_t>(by_x[k]));
    };
    // Each corner stands for the point of the first corner within the
    // tolerance of it (a distance is never below the difference of one
    // coordinate).
    std::vector<std::int32_t>& point = scratch.point;
    point.resize(corners.size());
    for (std::size_t i = 0; i < corners.size(); ++i) {
        point[i] = static_cast<std::int32_t>(i);
        if (!finite(at[i])) continue;
        std::size_t first = i;
        for_x_range(at[i][0] - tolerance, at[i][0] + tolerance, [&](std::size_t j) {
            if (j < first && distance(at[i], at[j]) <= tolerance) first = j;
        });
        if (first < i) point[i] = point[first];
    }
    const auto point_of = [&](std::int32_t vertex) {
        const auto found = std::lower_bound(corners.begin(), corners.end(), vertex);
        return point[static_cast<std::size_t>(found - corners.begin())];
    };
    // Directed sub-sides between points, each as (from, to).
    std::vector<std::pair<std::int32_t, std::int32_t>>& sides = scratch.sides;
    sides.clear();
    std::vector<std::pair<double, std::int32_t>>& along = scratch.along;
    for (const std::int32_t row : rows) {
        const std::int32_t* idx = store.index_arrays[static_cast<std::size_t>(row)];
        const std::int32_t n = idx != nullptr ? store.vertex_counts[static_cast<std::size_t>(row)] : 0;
        for (std::int32_t j = 0; j < n; ++j) {
            const std::int32_t a = idx[j];
            const std::int32_t b = idx[(j + 1) % n];
            const std::int32_t pa = point_of(a);
            const std::int32_t pb = point_of(b);
            if (pa == pb) continue;
            const double* A = position(store, a);
            const double* B = position(store, b);
            const double length = distance(A, B);
            along.clear();
            along.emplace_back(0.0, pa);
            along.emplace_back(1.0, pb);
            // A corner strictly inside the side lies within the tolerance of
            // it, and so within the side's box widened by twice the tolerance
            // (no corner lies on a side whose ends are not finite).
            if (finite(A) && finite(B)) {
                const double margin = 2 * tolerance;
                double lo[3];
                double hi[3];
                for (std::size_t k = 0; k < 3; ++k) {
                    lo[k] = std::min(A[k], B[k]) - margin;
                    hi[k] = std::max(A[k], B[k]) + margin;
                }
                for_x_range(lo[0], hi[0], [&](std::size_t i) {
                    if (point[i] == pa || point[i] == pb) return;
                    const double* w = at[i];
                    if (w[1] < lo[1] || w[1] > hi[1] || w[2] < lo[2] || w[2] > hi[2]) return;
                    double t = 0;
                    if (on_segment_line(w, A, B, tolerance, t) && t * length > tolerance &&
                        (1 - t) * length > tolerance)
                        along.emplace_back(t, point[i]);
                });
            }
            std::sort(along.begin(), along.end());
            for (std::size_t k = 0; k + 1 < along.size(); ++k) {
                if (along[k].second != along[k + 1].second) sides.emplace_back(along[k].second, along[k + 1].second);
            }
        }
    }
    // The representative corner of each point, for the outline test.
    std::vector<std::int32_t>& corner_of_point = scratch.corner_of_point;
    corner_of_point.assign(corners.size(), -1);
    for (std::size_t i = 0; i < corners.size(); ++i) {
        if (corner_of_point[static_cast<std::size_t>(point[i])] < 0)
            corner_of_point[static_cast<std::size_t>(point[i])] = corners[i];
    }
    const std::size_t m = outline.size();
    std::sort(sides.begin(), sides.end());
    const auto uses = [&](std::int32_t from, std::int32_t to) {
        const auto range = std::equal_range(sides.begin(), sides.end(), std::make_pair(from, to));
        return range.second - range.first;
    };
    for (std::size_t i = 0; i < sides.size(); ++i) {
        if (i > 0 && sides[i] == sides[i - 1]) continue;
        const auto& side = sides[i];
        if (uses(side.first, side.second) <= uses(side.second, side.first)) continue;
        // A border side: on one side of the outline.
        const double* P = position(store, corner_of_point[static_cast<std::size_t>(side.first)]);
        const double* Q = position(store, corner_of_point[static_cast<std::size_t>(side.second)]);
        bool on_outline = false;
        for (std::size_t i = 0; i < m && !on_outline; ++i) {
            const double* a = position(store, outline[i]);
            const double* b = position(store, outline[(i + 1) % m]);
            on_outline = on_segment(P, a, b, tolerance) && on_segment(Q, a, b, tolerance);
        }
        if (!on_outline) return false;
    }
    return true;
}

inline double cross(const CSG::ProjectedPoint& o, const CSG::ProjectedPoint& a, const CSG::ProjectedPoint& b) {
    return (a.u - o.u) * (b.v - o.v) - (a.v - o.v) * (b.u - o.u);
}

}  // namespace

namespace CSG {

bool less_projected_point(const ProjectedPoint& a, const ProjectedPoint& b) {
    return a.u < b.u || (a.u == b.u && a.v < b.v);
}

std::vector<std::vector<std::int32_t>> group_fragments_by_source(const IBSP& store,
                                                                 const std::vector<std::int32_t>& list) {
    const auto sources = static_cast<std::size_t>(std::max(0, store.seed_polygon_count));
    std::vector<std::int32_t> counts(sources, 0);
    for (const std::int32_t row : list) {
        const std::int32_t s = store.K[static_cast<std::size_t>(row)];
        if (s >= 0 && static_cast<std::size_t>(s) < sources) ++counts[static_cast<std::size_t>(s)];
    }
    std::vector<std::int32_t> group_of(sources, -1);
    std::vector<std::vector<std::int32_t>> groups;
    for (std::size_t s = 0; s < sources; ++s) {
        if (counts[s] > 0) {
            group_of[s] = static_cast<std::int32_t>(groups.size());
            groups.emplace_back().reserve(static_cast<std::size_t>(counts[s]));
        }
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::int32_t s = store.K[static_cast<std::size_t>(list[i])];
        if (s >= 0 && static_cast<std::size_t>(s) < sources) {
            groups[static_cast<std::size_t>(group_of[static_cast<std::size_t>(s)])].push_back(
                static_cast<std::int32_t>(i));
        }
    }
    return groups;
}

std::vector<std::int32_t> merge_fragment_group(const IBSP& store, std::int32_t r0,
                                               const std::vector<std::int32_t>& rows) {
    if (r0 < 0 || r0 >= store.polygon_count || store.index_arrays[static_cast<std::size_t>(r0)] == nullptr) return {};

    // Projection along the dominant axis of the reference normal.
    const double* q = store.planes.data() + 5 * static_cast<std::size_t>(r0);
    const double ax = std::fabs(q[0]);
    const double ay = std::fabs(q[1]);
    const double az = std::fabs(q[2]);
    int u_axis;
    int v_axis;
    if (ax >= ay && ax >= az) {
        u_axis = 2;
        v_axis = 1;
    } else if (ay >= ax && ay >= az) {
        u_axis = 0;
        v_axis = 2;
    } else if (az >= ax && az >= ay) {
        u_axis = 0;
        v_axis = 1;
    } else {
        std::ostringstream line;
        line << CSG_TEXT::nxyz_bind_error_open << ax << "," << ay << "," << az << CSG_TEXT::nxyz_bind_error_close;
        CSG::print_line(line.str());
        return {};
    }

    std::vector<ProjectedPoint> points;
    for (const std::int32_t row : rows) {
        const std::int32_t* idx = store.index_arrays[static_cast<std::size_t>(row)];
        if (idx == nullptr) continue;
        const std::int32_t n = store.vertex_counts[static_cast<std::size_t>(row)];
        for (std::int32_t i = 0; i < n; ++i) {
            const double* p = position(store, idx[i]);
            points.push_back(ProjectedPoint{p[u_axis], p[v_axis], idx[i]});
        }
    }
    std::stable_sort(points.begin(), points.end(), less_projected_point);

    // Monotone chain; a NaN cross value is not <= 0 and removes nothing.
    std::vector<ProjectedPoint> hull;
    hull.reserve(2 * points.size() + 1);
    for (const ProjectedPoint& p : points) {
        while (hull.size() >= 2 && cross(hull[hull.size() - 2], hull.back(), p) <= 0) hull.pop_back();
        hull.push_back(p);
    }
    const std::size_t lower = hull.size();
    for (std::size_t i = points.size() >= 2 ? points.size() - 1 : 0; i-- > 0;) {
        const ProjectedPoint& p = points[i];
        while (hull.size() >= lower + 1 && cross(hull[hull.size() - 2], hull.back(), p) <= 0) hull.pop_back();
        hull.push_back(p);
    }
    if (!hull.empty()) hull.pop_back();

    // Drop vertices that lie on the straight line between their hull neighbours in space.
    const std::size_t h = hull.size();
    std::vector<std::int32_t> outline;
    outline.reserve(h);
    for (std::size_t i = 0; i < h; ++i) {
        const double* c = position(store, hull[i].vertex);
        const double* p = position(store, hull[(i + h - 1) % h].vertex);
        const double* n = position(store, hull[(i + 1) % h].vertex);
        if (distance(n, c) + distance(c, p) > distance(n, p) + 1e-11) outline.push_back(hull[i].vertex);
    }
    const std::size_t m = outline.size();
    if (m < 3) return {};
    for (std::size_t i = 0; i < m; ++i) {
        if (outline[i] == outline[(i + 1) % m]) return {};
    }

    // The pieces must tile their hull: equal doubled areas.
    double hull_area = 0.0;
    for (std::size_t k = 1; k + 1 < m; ++k) {
        hull_area += static_cast<double>(
            fan_term(position(store, outline[0]), position(store, outline[k]), position(store, outline[k + 1])));
    }
    double pieces_area = 0.0;
    for (const std::int32_t row : rows) {
        const std::int32_t* idx = store.index_arrays[static_cast<std::size_t>(row)];
        const std::int32_t n = idx != nullptr ? store.vertex_counts[static_cast<std::size_t>(row)] : 0;
        for (std::int32_t k = 1; k + 1 < n; ++k) {
            pieces_area += static_cast<double>(
                fan_term(position(store, idx[0]), position(store, idx[k]), position(store, idx[k + 1])));
        }
    }
    if (std::fabs(hull_area - pieces_area) > 1e-11) return {};

    // Every hull edge must carry the midpoint of some piece edge.
    for (std::size_t i = 0; i < m; ++i) {
        const double* a = position(store, outline[i]);
        const double* b = position(store, outline[(i + 1) % m]);
        const double length = distance(b, a);
        bool covered = false;
        for (const std::int32_t row : rows) {
            const std::int32_t* idx = store.index_arrays[static_cast<std::size_t>(row)];
            const std::int32_t n = idx != nullptr ? store.vertex_counts[static_cast<std::size_t>(row)] : 0;
            for (std::int32_t j = 0; j < n && !covered; ++j) {
                const double* qa = position(store, idx[j]);
                const double* qb = position(store, idx[(j + 1) % n]);
                const double mid[3] = {qa[0] + (qb[0] - qa[0]) * 0.5, qa[1] + (qb[1] - qa[1]) * 0.5,
                                       qa[2] + (qb[2] - qa[2]) * 0.5};
                if (length + 1e-15 > distance(mid, a) + distance(mid, b)) covered = true;
            }
            if (covered) break;
        }
        if (!covered) return {};
    }
    if (!pieces_cover_outline(store, rows, outline, 1e-11 * CSG::tolerance_scale)) return {};
    return outline;
}

std::vector<std::int32_t> remerge_fragments(IBSP& store, const std::vector<std::int32_t>& list_a,
                                            const std::vector<std::int32_t>& list_b) {
    const std::int32_t first_new = store.polygon_count;
    std::vector<std::uint8_t> kept_a(list_a.size(), 1);
    std::vector<std::uint8_t> kept_b(list_b.size(), 1);
    const auto groups_a = group_fragments_by_source(store, list_a);
    const auto groups_b = group_fragments_by_source(store, list_b);
    std::vector<std::int32_t> rows;
    const auto merge_groups = [&](const std::vector<std::vector<std::int32_t>>& groups,
                                  const std::vector<std::int32_t>& list, std::vector<std::uint8_t>& kept) {
        for (const auto& group : groups) {
            if (group.size() < smallest_group || group.size() > largest_group) continue;
            rows.clear();
            for (const std::int32_t pos : group) rows.push_back(list[static_cast<std::size_t>(pos)]);
            const std::int32_t r0 = rows[0];
            const std::vector<std::int32_t> outline = merge_fragment_group(store, r0, rows);
            if (outline.empty()) continue;
            const auto n = static_cast<std::int32_t>(outline.size());
            std::int32_t* indices = IBSP::allocate_indices(store, n);
            std::copy(outline.begin(), outline.end(), indices);
            const std::int32_t r = IBSP::add_polygon(store, r0, indices, n);
            for (const std::int32_t pos : group) kept[static_cast<std::size_t>(pos)] = 0;

            // The merged outline's own plane, turned to face like its pieces.
            const double* p0 = position(store, outline[0]);
            const double* p1 = position(store, outline[1]);
            const double* p2 = position(store, outline[2]);
            const double ux = p1[0] - p0[0], uy = p1[1] - p0[1], uz = p1[2] - p0[2];
            const double vx = p2[0] - p0[0], vy = p2[1] - p0[1], vz = p2[2] - p0[2];
            double nx = uy * vz - uz * vy;
            double ny = uz * vx - ux * vz;
            double nz = ux * vy - uy * vx;
            const double len2 = (nx * nx + ny * ny) + nz * nz;
            if (len2 != 0.0) {
                const double len = std::sqrt(len2);
                nx /= len;
                ny /= len;
                nz /= len;
            }
            const double d = (p0[0] * nx + p0[1] * ny) + p0[2] * nz;
            double* plane = store.planes.data() + 5 * static_cast<std::size_t>(r);
            const double* q = store.planes.data() + 5 * static_cast<std::size_t>(r0);
            const double same =
                std::sqrt(((nx - q[0]) * (nx - q[0]) + (ny - q[1]) * (ny - q[1])) + (nz - q[2]) * (nz - q[2]));
            const double opposite =
                std::sqrt(((-nx - q[0]) * (-nx - q[0]) + (-ny - q[1]) * (-ny - q[1])) + (-nz - q[2]) * (-nz - q[2]));
            if (same > opposite) {
                plane[0] = -nx;
                plane[1] = -ny;
                plane[2] = -nz;
                plane[3] = -d;
                plane[4] = -1.0;
            } else {
                plane[0] = nx;
                plane[1] = ny;
                plane[2] = nz;
                plane[3] = d;
                plane[4] = 1.0;
            }
        }
    };
    merge_groups(groups_a, list_a, kept_a);
    merge_groups(groups_b, list_b, kept_b);

    std::vector<std::int32_t> out;
    out.reserve(list_a.size() + list_b.size() + static_cast<std::size_t>(store.polygon_count - first_new));
    for (std::size_t i = 0; i < list_a.size(); ++i) {
        if (kept_a[i]) out.push_back(list_a[i]);
    }
    for (std::size_t i = 0; i < list_b.size(); ++i) {
        if (kept_b[i]) out.push_back(list_b[i]);
    }
    for (std::int32_t r = first_new; r < store.polygon_count; ++r) out.push_back(r);
    return out;
}

}  // namespace CSG
