// Rail sweeps: a closed profile moved along a planar rail, upright and
// mitred at every rail corner, with patches per run of equal edge group.

#include <array>
#include <cmath>
#include <optional>
#include <utility>

#include "primitives/prim.h"
#include "shapes/geom_2d.h"
#include "shapes/shape_texts.h"
#include "shapes/sweeps.h"
#include "core/util.h"

namespace GC::internal_GC {
namespace {

// Group of edge i; a group list shorter than the points reads 0 past its end.
std::int32_t group_at(const std::vector<std::int32_t>& groups, std::size_t i) {
    return i < groups.size() ? groups[i] : 0;
}

// First point whose edge group differs from the previous edge's (edge n - 1 before point 0).
std::optional<std::size_t> first_group_change(const std::vector<std::int32_t>& groups, std::size_t n) {
    // The comparison is cyclic: groups {0, 0, 1, 1} give 0 because edge 3 differs from edge 0,
    // while {0, 1, 1, 0} give 1. No value means that the edges all share one group, or that n is
    // 0.
    for (std::size_t i = 0; i < n; ++i) {
        if (group_at(groups, i) != group_at(groups, i == 0 ? n - 1 : i - 1)) return i;
    }
    return std::nullopt;
}

// The x, y pairs of a strided point list.
std::vector<double> plane_points(const std::vector<double>& points, std::int32_t stride) {
    // Callers test for a stride of at least 2 first: 0 would divide by zero below and 1 leaves no
    // y to read. The division drops an incomplete last point.
    const auto s = static_cast<std::size_t>(stride);
    const std::size_t n = points.size() / s;
    std::vector<double> out(2 * n);
    for (std::size_t i = 0; i < n; ++i) {
        out[2 * i] = points[i * s];
        out[2 * i + 1] = points[i * s + 1];
    }
    return out;
}

void make_empty(MSH& out) { out = MSH{}; }

// Swaps two coordinates of every vertex and reverses the faces (the swap mirrors the solid).
void swap_axes(MSH& mesh, std::size_t a, std::size_t b) {
    for (std::size_t v = 0; v + 2 < mesh.V.size(); v += 3) std::swap(mesh.V[v + a], mesh.V[v + b]);
    MSH::flip(mesh);
}

}  // namespace

// Cuts a closed loop where the edge group changes. Each run ends on the point that starts the next
// one, so r runs hold n + r points: groups {0, 0, 1, 1} over 4 points give the runs 0 1 2 and 2 3
// 0. A loop of one group comes back as a single run without its first point repeated, so the
// caller has to close it.
void split_loop_by_group(Runs& out, const std::vector<double>& points, const std::vector<std::int32_t>& groups,
                         std::int32_t stride) {
    out.clear();
    if (stride < 2) return;
    const std::vector<double> xy = plane_points(points, stride);
    const std::size_t n = xy.size() / 2;
    const std::optional<std::size_t> s = first_group_change(groups, n);
    if (!s) {
        out.push_back(xy);
        return;
    }
    std::vector<double> run;
    for (std::size_t k = 0; k < n; ++k) {
        // Starting at a group change means that the last edge visited, the one before s, differs
        // from edge s. The final run is therefore pushed inside the loop and nothing is left over
        // after it.
        const std::size_t i = (*s + k) % n;
        const std::size_t next = (i + 1) % n;
        run.insert(run.end(), {xy[2 * i], xy[2 * i + 1]});
        if (group_at(groups, i) != group_at(groups, next)) {
            run.insert(run.end(), {xy[2 * next], xy[2 * next + 1]});
            out.push_back(std::move(run));
            run.clear();
        }
    }
}

// Cuts an open path of n points and n - 1 edges in the same way, neighbouring runs sharing a
// point: groups {0, 0, 1} over 4 points give 0 1 2 and 2 3. A non-empty head or tail becomes a run
// of its own, even if the path is too short to give one.
void split_path_by_group(Runs& out, const std::vector<double>& points, const std::vector<std::int32_t>& groups,
                         std::int32_t stride, const std::vector<double>& head, const std::vector<double>& tail) {
    out.clear();
    if (!head.empty()) out.push_back(head);
    const std::vector<double> xy = stride >= 2 ? plane_points(points, stride) : std::vector<double>{};
    const std::size_t n = xy.size() / 2;
    std::vector<double> run;
    for (std::size_t i = 0; i + 1 < n; ++i) {
        run.insert(run.end(), {xy[2 * i], xy[2 * i + 1]});
        // At the last edge this reads the entry of the final point, which starts no edge. Its
        // value does not matter: a difference closes the run here, equality leaves that to the
        // step after the loop, with the same points.
        if (group_at(groups, i) != group_at(groups, i + 1)) {
            run.insert(run.end(), {xy[2 * (i + 1)], xy[2 * (i + 1) + 1]});
            out.push_back(std::move(run));
            run.clear();
        }
    }
    if (!run.empty()) {
        run.insert(run.end(), {xy[2 * (n - 1)], xy[2 * (n - 1) + 1]});
        out.push_back(std::move(run));
    }
    if (!tail.empty()) out.push_back(tail);
}

// Places a copy of the profile at every rail point as a ring of vertices, joins neighbouring rings
// by quads and, on an open rail, adds a cap at each end. The solid is built with the rail in x, y
// and the profile's y along z, and is turned into the requested plane last. Profile and rail
// groups split the sides into patches with their own vertices, numbered in G. Too few points or an
// exceeded budget give the empty mesh.
void ConstrainedSimplexRail(MSH& out, const std::vector<double>& profile, std::int32_t profile_stride,
                            const std::vector<std::int32_t>& profile_groups, std::int32_t convex,
                            const std::vector<double>& rail, std::int32_t rail_stride, std::int32_t closed,
                            const std::vector<std::int32_t>& rail_groups, const std::vector<double>& heights,
                            const std::string& plane) {
    if (profile_stride < 2 || rail_stride < 2) return make_empty(out);
    const std::vector<double> P = plane_points(profile, profile_stride);
    const std::vector<double> R = plane_points(rail, rail_stride);
    const std::size_t np = P.size() / 2;
    const std::size_t nr = R.size() / 2;
    if (np < 3 || nr < (closed != 0 ? 3u : 2u)) return make_empty(out);

    // Lateral points: the rail's mitred offset by 1.
    std::vector<double> O;
    // The step from R[i] to O[i] is where one unit of profile x leads at rail point i. At a corner
    // it follows the mitre, so one ring there serves both adjoining edges.
    GEOM::internal_2D::offset_polygon(O, R, closed, 1.0);

    // Profile runs: a ring holds the points of every run one after another.
    Runs profile_runs;
    if (profile_groups.empty()) {
        profile_runs.push_back(P);
    } else {
        // With several runs the ring repeats the point between two runs, np + p points in all, so
        // that patches share no vertices. With a single run it has np points and the quads must
        // wrap round.
        split_loop_by_group(profile_runs, profile, profile_groups, profile_stride);
    }
    const std::size_t p = profile_runs.size();
    std::vector<double> ring;  // x, y of the ring's points
    for (const auto& run : profile_runs) ring.insert(ring.end(), run.begin(), run.end());
    const std::size_t ring_size = ring.size() / 2;

    // Rail runs as (first ring, ring count); each ring remembers its rail index.
    std::vector<std::size_t> ring_rail;
    std::vector<std::pair<std::size_t, std::size_t>> rail_runs;
    bool one_rail_run = true;
    if (!rail_groups.empty()) {
        Runs runs;
        std::size_t s = 0;
        if (closed != 0) {
            split_loop_by_group(runs, rail, rail_groups, rail_stride);
            // This must be the same start that split_loop_by_group used, otherwise the indices
            // below would not match the points of the runs.
            s = first_group_change(rail_groups, nr).value_or(0);
        } else {
            split_path_by_group(runs, rail, rail_groups, rail_stride, {}, {});
        }
        if (runs.size() > 1) {
            one_rail_run = false;
            std::size_t before = 0;  // sum of (points - 1) of the runs before
            for (const auto& run : runs) {
                const std::size_t count = run.size() / 2;
                rail_runs.emplace_back(ring_rail.size(), count);
                // For a closed rail of 4 points with groups {0, 0, 1, 1}, s is 0 and the two runs
                // of 3 points give the rail indices 0 1 2 and 2 3 0. The modulo brings the last
                // run back to the start.
                for (std::size_t c = 0; c < count; ++c) ring_rail.push_back((s + before + c) % nr);
                before += count - 1;
            }
        }
    }
    if (one_rail_run) {
        rail_runs.emplace_back(0, nr);
        for (std::size_t i = 0; i < nr; ++i) ring_rail.push_back(i);
    }
    const std::size_t k = rail_runs.size();

    // Joined ring pairs in rail order with their rail run.
    struct Pair {
        // Both are positions in ring_rail, not rail indices. No pair joins two runs, because the
        // corner between them already has a ring in each.
        std::size_t a;
        std::size_t b;
        std::size_t run;
    };
    std::vector<Pair> pairs;
    for (std::size_t r = 0; r < k; ++r) {
        const auto [first, count] = rail_runs[r];
        for (std::size_t c = 0; c + 1 < count; ++c) pairs.push_back({first + c, first + c + 1, r});
    }
    // Only a single run needs this closing pair; with several, the last run already ends with a
    // ring at the starting point.
    if (one_rail_run && closed != 0) pairs.push_back({nr - 1, 0, 0});

    // Orientation and caps.
    bool flip = false;
    std::vector<std::int32_t> cap_triangles;
    // Maps a profile point to rail point i: px goes along the lateral step, py goes up. With R at
    // (0, 0) and O at (0, 1), the profile point (2, 3) lands on (0, 2, 3). Heights count only if
    // there is one per rail point.
    const auto place = [&](double px, double py, std::size_t i, bool with_height) {
        const double rx = R[2 * i];
        const double ry = R[2 * i + 1];
        const double h = with_height && heights.size() == nr ? heights[i] : 0.0;
        return std::array<double, 3>{rx + px * (O[2 * i] - rx), ry + px * (O[2 * i + 1] - ry), py + h};
    };
    // The first three profile points stand for the whole outline, since a convex one turns the
    // same way at every corner. Heights are left out, so the normal N is horizontal and can be
    // compared with the direction of travel.
    if (convex != 0) {
        const auto V0 = place(P[0], P[1], 0, false);
        const auto V1 = place(P[2], P[3], 0, false);
        const auto V2 = place(P[4], P[5], 0, false);
        const double ux = V1[0] - V0[0], uy = V1[1] - V0[1], uz = V1[2] - V0[2];
        const double vx = V2[0] - V0[0], vy = V2[1] - V0[1], vz = V2[2] - V0[2];
        const double Nx = uy * vz - uz * vy;
        const double Ny = uz * vx - ux * vz;
        const double Nz = ux * vy - uy * vx;
        const auto length = [](double x, double y, double z) { return std::sqrt(x * x + y * y + z * z); };
        // The first rail point away from the start gives the direction of travel:
        // a repeated start point (a zero-length first edge) has none, and comparing
        // with it would leave the orientation to a tie.
        std::size_t away = 1;
        while (away + 1 < nr && R[2 * away] == R[0] && R[2 * away + 1] == R[1]) ++away;
        const double R0x = R[0], R0y = R[1];
        const double R1x = R[2 * away], R1y = R[2 * away + 1];
        const double behind = length(R1x - (R0x - Nx), R1y - (R0y - Ny), 0 - (0 - Nz));
        const double ahead = length(R1x - (R0x + Nx), R1y - (R0y + Ny), 0 - (0 + Nz));
        // The start cap has to face away from the travel. For N = (1, 0, 0) and a next point at
        // (5, 0), behind is 6 and ahead is 4: N points along the rail, so all faces get reversed.
        flip = behind > ahead;
    } else {
        // S is twice the enclosed area, positive for a clockwise profile. The counterclockwise
        // unit square gives -2 and so sets flip.
        double S = 0;
        for (std::size_t i = 0; i < np; ++i) {
            const std::size_t j = i + 1 == np ? 0 : i + 1;
            S += (P[2 * i + 1] + P[2 * j + 1]) * (P[2 * j] - P[2 * i]);
        }
        flip = S <= 0;
        if (closed == 0) {
            cap_triangles = GEOM::internal_2D::tesselate_by_ear_clipping(P);
            // Each triangle is turned round exactly once: here when S > 0, or by the flip of the
            // whole mesh at the end when S <= 0. Doing both or neither would set the caps against
            // the sides.
            if (S > 0) {
                for (std::size_t t = 0; t + 2 < cap_triangles.size(); t += 3) {
                    std::swap(cap_triangles[t + 1], cap_triangles[t + 2]);
                }
            }
        }
    }

    // Sizes in 64 bits before anything is allocated.
    std::int64_t quads_per_pair = 0;
    for (const auto& run : profile_runs) quads_per_pair += static_cast<std::int64_t>(run.size() / 2) - 1;
    // A single run also has the edge from its last point back to the first, which the count of
    // points less one misses.
    if (p == 1) quads_per_pair = static_cast<std::int64_t>(np);
    const bool open = closed == 0;
    const std::int64_t cap_vertices = open ? 2 * static_cast<std::int64_t>(np) : 0;
    const std::int64_t vertex_total = static_cast<std::int64_t>(ring_rail.size() * ring_size) + cap_vertices;
    const std::int64_t cap_faces = !open ? 0 : (convex != 0 ? 1 : static_cast<std::int64_t>(cap_triangles.size() / 3));
    const std::int64_t cap_corners =
        !open ? 0 : (convex != 0 ? static_cast<std::int64_t>(np) : static_cast<std::int64_t>(cap_triangles.size()));
    const std::int64_t quad_total = static_cast<std::int64_t>(pairs.size()) * quads_per_pair;
    const std::int64_t face_total = 2 * cap_faces + quad_total;
    // The index list holds the face count, one size per face and then all corners. A convex
    // 4-point profile on an open 3-point rail has 8 quads and 2 caps: 1 + 10 + 8 + 32 = 51
    // entries, with 20 vertices.
    const std::int64_t entries = 1 + face_total + 2 * cap_corners + 4 * quad_total;
    if (!PRIM::within_budget(vertex_total, entries)) return make_empty(out);

    std::vector<double> V;
    V.reserve(static_cast<std::size_t>(3 * vertex_total));
    const auto push_profile_ring = [&](const std::vector<double>& points, std::size_t i) {
        for (std::size_t e = 0; e + 1 < points.size(); e += 2) {
            const auto v = place(points[e], points[e + 1], i, true);
            V.insert(V.end(), v.begin(), v.end());
        }
    };
    // Vertex order is start cap, rings, end cap; ring_base and end_base rely on it. The caps have
    // their own vertices in the order of P, as the cap triangles index P and the ring may start at
    // another point or repeat some.
    if (open) push_profile_ring(P, 0);
    for (const std::size_t i : ring_rail) push_profile_ring(ring, i);
    if (open) push_profile_ring(P, nr - 1);

    const std::size_t ring_base = open ? np : 0;
    const std::size_t end_base = ring_base + ring_rail.size() * ring_size;
    const auto at = [&](std::size_t ring_index, std::size_t e) {
        return static_cast<std::int32_t>(ring_base + ring_index * ring_size + e);
    };

    std::vector<std::int32_t> sizes;
    std::vector<std::int32_t> corners;
    std::vector<std::int32_t> G;
    std::vector<std::int32_t> F;
    sizes.reserve(static_cast<std::size_t>(face_total));
    corners.reserve(static_cast<std::size_t>(entries));
    // F is filled only for an open rail with a non-convex profile: 0 on the start cap, 1 upwards
    // on the quads, and the next number on all triangles of the end cap.
    const bool numbered = open && convex == 0;
    // Start cap.
    if (open) {
        if (convex != 0) {
            sizes.push_back(static_cast<std::int32_t>(np));
            for (std::size_t e = 0; e < np; ++e) corners.push_back(static_cast<std::int32_t>(e));
        } else {
            for (std::size_t t = 0; t + 2 < cap_triangles.size(); t += 3) {
                sizes.push_back(3);
                corners.insert(corners.end(), {cap_triangles[t], cap_triangles[t + 1], cap_triangles[t + 2]});
            }
        }
        G.insert(G.end(), sizes.size(), 0);
        if (numbered) F.insert(F.end(), sizes.size(), 0);
    }
    // Side quads.
    std::int32_t quad_number = 1;
    for (const Pair& pair : pairs) {
        std::size_t offset = 0;
        for (std::size_t q = 0; q < p; ++q) {
            const std::size_t count = profile_runs[q].size() / 2;
            const std::size_t edges = p == 1 ? np : count - 1;
            for (std::size_t t = 0; t < edges; ++t) {
                const std::size_t e = offset + t;
                const std::size_t e2 = p == 1 ? (e + 1) % np : e + 1;
                sizes.push_back(4);
                // The quad runs along ring a from e2 to e, against the start cap's order from e to
                // e2, which keeps the winding of sides and cap consistent.
                corners.insert(corners.end(), {at(pair.a, e), at(pair.b, e), at(pair.b, e2), at(pair.a, e2)});
                // One group per pair of rail run and profile run. With p = 2, k = 3 and an open
                // rail the sides take 1 to 6, between 0 for the start cap and 7 for the end cap; a
                // closed rail starts at 0.
                G.push_back(static_cast<std::int32_t>(pair.run * p + q + (open ? 1 : 0)));
                if (numbered) F.push_back(quad_number++);
            }
            offset += count;
        }
    }
    // End cap.
    if (open) {
        const auto last = static_cast<std::int32_t>(end_base + np);  // the vertex count
        const std::size_t before = sizes.size();
        if (convex != 0) {
            sizes.push_back(static_cast<std::int32_t>(np));
            // Walks the last np vertices backwards, so that this cap faces opposite to the start
            // cap.
            for (std::size_t e = 1; e <= np; ++e) corners.push_back(last - static_cast<std::int32_t>(e));
        } else {
            const auto base = static_cast<std::int32_t>(end_base);
            for (std::size_t t = 0; t + 2 < cap_triangles.size(); t += 3) {
                sizes.push_back(3);
                corners.insert(corners.end(),
                               {base + cap_triangles[t + 2], base + cap_triangles[t + 1], base + cap_triangles[t]});
            }
        }
        G.insert(G.end(), sizes.size() - before, static_cast<std::int32_t>(p * k + 1));
        if (numbered) F.insert(F.end(), sizes.size() - before, quad_number);
    }
    // A closed sweep with one patch would have only zeros here, so it carries no groups.
    if (!open && p == 1 && k == 1) G.clear();

    std::vector<std::int32_t> I;
    I.reserve(static_cast<std::size_t>(entries));
    I.push_back(static_cast<std::int32_t>(sizes.size()));
    I.insert(I.end(), sizes.begin(), sizes.end());
    I.insert(I.end(), corners.begin(), corners.end());
    out = MSH::init(std::move(V), std::move(I), 0, 3);
    if (flip) MSH::flip(out);
    out.G = std::move(G);
    out.F = std::move(F);
    // Up to here the third coordinate is the height. Exchanging it with y or x gives the other two
    // planes; any other text keeps the XY layout.
    if (plane == "XZ") {
        swap_axes(out, 1, 2);
    } else if (plane == "YZ") {
        swap_axes(out, 0, 2);
    }
}

// Splits a 3D rail into a planar rail and one height per point, then leaves the rest to
// ConstrainedSimplexRail. A rail dimension other than 3 gives the empty mesh, after the trace line
// is printed.
void ConstrainedParallaxSimplexRail(MSH& out, const std::vector<double>& profile, std::int32_t profile_stride,
                                    const std::vector<std::int32_t>& profile_groups, std::int32_t convex,
                                    const std::vector<double>& rail, std::int32_t rail_dimension, std::int32_t closed,
                                    std::int32_t group_flag, const std::string& plane) {
    UTIL::print_line(UTIL::concat(SHAPE_TEXT::parallax_rail_trace, std::to_string(rail_dimension)));
    if (rail_dimension != 3) return make_empty(out);
    const std::size_t m = rail.size() / 3;
    std::vector<double> rail_2d(2 * m, 0.0);
    std::vector<double> heights(m, 0.0);
    for (std::size_t i = 0; i < m; ++i) {
        const double x = rail[3 * i];
        const double y = rail[3 * i + 1];
        const double z = rail[3 * i + 2];
        // The order of the two rail coordinates matches the final swap in ConstrainedSimplexRail:
        // for YZ the rail is (z, y) with height x, and exchanging the first and third coordinate
        // restores (x, y, z).
        if (plane == "XY") {
            rail_2d[2 * i] = x, rail_2d[2 * i + 1] = y, heights[i] = z;
        } else if (plane == "XZ") {
            rail_2d[2 * i] = x, rail_2d[2 * i + 1] = z, heights[i] = y;
        } else if (plane == "YZ") {
            rail_2d[2 * i] = z, rail_2d[2 * i + 1] = y, heights[i] = x;
        }
    }
    std::vector<std::int32_t> groups;
    // A different group per point makes every rail edge a patch of its own, with doubled rings at
    // the corners: a closed rail of 4 points gets 8 rings. Otherwise the empty list leaves the
    // rail in one run.
    if (group_flag == 0) {
        groups.resize(m);
        for (std::size_t i = 0; i < m; ++i) groups[i] = static_cast<std::int32_t>(i);
    }
    ConstrainedSimplexRail(out, profile, profile_stride, profile_groups, convex, rail_2d, 2, closed, groups, heights,
                           plane);
}

void ConstrainedComplexRail(MSH& out) {
    UTIL::print_line(SHAPE_TEXT::complex_rail);
    make_empty(out);
}

void ConstrainedParallaxComplexRail(MSH& out) {
    UTIL::print_line(SHAPE_TEXT::complex_parallax_rail);
    make_empty(out);
}

}  // namespace GC::internal_GC
