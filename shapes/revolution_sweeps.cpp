// Sweeps about the y axis: the toroid (a closed profile turned a full turn,
// without caps) and the revolution (an open profile closed on the axis at
// both ends through the lathe).

#include <algorithm>
#include <cmath>
#include <utility>

#include "primitives/prim.h"
#include "primitives/toroidal_faces.h"
#include "shapes/shape_texts.h"
#include "shapes/sweeps.h"
#include "vocabulary/globals.h"
#include "core/util.h"

namespace GC::internal_GC {

// Turns each profile point into a ring of n vertices about the y axis and joins the rings of
// neighbouring points by quads. A single polyline is taken as a closed profile and wraps from its
// last point to its first; several are open pieces that share no vertices, each with its index as
// group. Fewer than 3 steps, no polylines, a single one of under 3 points or an exceeded budget
// leave the empty mesh.
void SimplexToroid(MSH& out, std::int32_t n, const Runs& polylines) {
    out = MSH{};
    if (polylines.empty() || n < 3) return;
    const auto N = static_cast<std::size_t>(n);

    // Sizes in 64 bits before anything is allocated.
    std::int64_t points = 0;
    std::int64_t edges = 0;
    for (const auto& line : polylines) {
        const auto count = static_cast<std::int64_t>(line.size() / 2);
        points += count;
        edges += count > 0 ? count - 1 : 0;
    }
    const bool whole = polylines.size() == 1;
    if (whole && points < 3) return;
    const std::int64_t quads = (whole ? points : edges) * n;
    // Each quad takes one size and four corners after the leading face count: 3 profile points
    // with n = 4 make 12 quads and 61 entries.
    if (points > PRIM::max_generated_vertices || !PRIM::within_budget(points * n, 1 + 5 * quads)) {
        return;
    }

    std::vector<double> sines(N);
    std::vector<double> cosines(N);
    for (std::size_t j = 0; j < N; ++j) {
        const double a = static_cast<double>(j) * (pi + pi) / static_cast<double>(n) - pi;
        sines[j] = std::sin(a);
        cosines[j] = std::cos(a);
    }
    std::vector<double> V;
    V.reserve(static_cast<std::size_t>(3 * points * n));
    for (const auto& line : polylines) {
        for (std::size_t i = 0; i + 1 < line.size(); i += 2) {
            const double x = line[i];
            const double y = line[i + 1];
            // The angles start at -pi: for x = 2 and n = 4 the ring passes through (0, y, -2), (2,
            // y, 0), (0, y, 2) and (-2, y, 0), up to rounding. The face indices rely on the n
            // vertices of a point being adjacent.
            for (std::size_t j = 0; j < N; ++j) V.insert(V.end(), {-x * sines[j], y, x * cosines[j]});
        }
    }

    std::vector<std::int32_t> I;
    std::vector<std::int32_t> G;
    if (whole) {
        GEOM::build_toroidal_quad_faces(I, n, static_cast<std::int32_t>(points));
    } else {
        I.reserve(static_cast<std::size_t>(1 + 5 * quads));
        I.push_back(static_cast<std::int32_t>(quads));
        I.insert(I.end(), static_cast<std::size_t>(quads), 4);
        G.reserve(static_cast<std::size_t>(quads));
        // Index of the first vertex of the current polyline; it advances by N for each of its
        // points.
        std::size_t ot = 0;
        for (std::size_t t = 0; t < polylines.size(); ++t) {
            const std::size_t count = polylines[t].size() / 2;
            for (std::size_t i = 0; i + 1 < count; ++i) {
                for (std::size_t j = 0; j < N; ++j) {
                    // The last step joins back to the first, so the seam needs no second set of
                    // vertices. With N = 4, i = 1, j = 3 and ot = 0 the quad is 7, 11, 8, 4.
                    const std::size_t j2 = j + 1 == N ? 0 : j + 1;
                    I.insert(
                        I.end(),
                        {static_cast<std::int32_t>(ot + i * N + j), static_cast<std::int32_t>(ot + (i + 1) * N + j),
                         static_cast<std::int32_t>(ot + (i + 1) * N + j2), static_cast<std::int32_t>(ot + i * N + j2)});
                    G.push_back(static_cast<std::int32_t>(t));
                }
            }
            ot += N * count;
        }
    }
    out = MSH::init(std::move(V), std::move(I), 0, 3);
    out.G = std::move(G);
}

// Brings the profile into upward order, closes its ends to the axis where needed and hands the
// resulting polylines to PRIM::revolve_profiles. Fewer than two points or a stride below 2 give
// the empty mesh.
void SimplexRevolution(MSH& out, const std::vector<double>& profile, std::int32_t stride, std::int32_t n,
                       std::int32_t polar, const std::vector<std::int32_t>& groups) {
    if (stride < 2 || profile.size() / static_cast<std::size_t>(stride) < 2) {
        out = MSH{};
        return;
    }
    const auto s = static_cast<std::size_t>(stride);
    const std::size_t m = profile.size() / s;
    std::vector<double> points(2 * m);
    for (std::size_t i = 0; i < m; ++i) {
        points[2 * i] = profile[i * s];
        points[2 * i + 1] = profile[i * s + 1];
    }
    // One group per point (the last belongs to no edge); a short list reads 0 past its end.
    std::vector<std::int32_t> edge_groups;
    if (!groups.empty()) {
        edge_groups.assign(m, 0);
        for (std::size_t i = 0; i < m && i < groups.size(); ++i) edge_groups[i] = groups[i];
    }
    // From here on point 0 is the lower end.
    if (points[1] > points[2 * m - 1]) {
        for (std::size_t i = 0; i < m / 2; ++i) {
            std::swap(points[2 * i], points[2 * (m - 1 - i)]);
            std::swap(points[2 * i + 1], points[2 * (m - 1 - i) + 1]);
        }
        // The last entry belongs to no edge and must stay in place while the edges change order:
        // {5, 6, 7, 0} becomes {7, 6, 5, 0}.
        if (!edge_groups.empty()) std::reverse(edge_groups.begin(), edge_groups.end() - 1);
    }
    const double x0 = points[0];
    const double y0 = points[1];
    const double xl = points[2 * m - 2];
    const double yl = points[2 * m - 1];
    std::vector<double> head;
    std::vector<double> tail;
    // An end off the axis gets a horizontal segment to it, directed like the profile: the head
    // leads out from the axis, the tail back to it. An end within 1e-11 of the axis needs none.
    if (std::fabs(x0) > 1e-11) head = {0, y0, x0, y0};
    if (std::fabs(xl) > 1e-11) tail = {xl, yl, 0, yl};
    const bool flat_bottom = std::fabs(points[3] - y0) < 1e-11;
    const bool flat_top = std::fabs(yl - points[2 * m - 3]) < 1e-11;
    // An end that closes with a horizontal edge, added or its own, takes its flag from polar. One
    // that reaches the axis at a slant gets 1 whatever polar says.
    const auto bottom = static_cast<std::uint8_t>(!head.empty() || flat_bottom ? (polar != 0 ? 1 : 0) : 1);
    const auto top = static_cast<std::uint8_t>(!tail.empty() || flat_top ? (polar != 0 ? 1 : 0) : 1);

    Runs polylines;
    if (edge_groups.empty()) {
        if (!head.empty()) polylines.push_back(head);
        polylines.push_back(points);
        if (!tail.empty()) polylines.push_back(tail);
    } else {
        // The groups only decide where the profile is cut; their values are not passed on. Head
        // and tail stay separate polylines, as in the ungrouped case.
        split_path_by_group(polylines, points, edge_groups, 2, head, tail);
    }
    PRIM::revolve_profiles(out, n, bottom, top, polylines);
}

void ComplexRevolution(MSH& out) {
    UTIL::print_line(SHAPE_TEXT::complex_revolution);
    out = MSH{};
}

}  // namespace GC::internal_GC
