// Ear clipping of one simple plane polygon, with the fix-up of triangles
// that outline points left uncut lie on when the clipping stops early.

#include <cmath>
#include <cstdint>

#include "core/util.h"
#include "primitives/polygon_2d.h"
#include "primitives/primitive_texts.h"

namespace GEOM::internal_2D {
namespace {

struct Point {
    double x;
    double y;
};

Point point_at(const std::vector<double>& points, std::int32_t index) {
    const auto at = static_cast<std::size_t>(index) * 2;
    return {points[at], points[at + 1]};
}

// Distance in extended precision.
long double distance(Point a, Point b) {
    const long double dx = static_cast<long double>(b.x) - static_cast<long double>(a.x);
    const long double dy = static_cast<long double>(b.y) - static_cast<long double>(a.y);
    return std::sqrt(dx * dx + dy * dy);
}

// P strictly between the ends of the edge a -> b (by distance) and on its line.
bool on_edge(Point a, Point b, Point p) {
    // Both distances must be below the edge length, so the ends themselves fail, and so does every
    // point when the edge has zero length. The cross product is not divided by the length: 1e-11
    // bounds twice the area of a, b, p, which makes the allowed offset smaller on longer edges.
    const long double length = distance(a, b);
    return distance(p, a) < length && distance(p, b) < length &&
           std::fabs((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x)) < 1e-11;
}

// Splits each clipped triangle at the one outline point that lies on one of
// its edges; triangles with several such points are reported and dropped.
std::vector<std::int32_t> resolve_t_junctions(const std::vector<double>& points, std::int32_t n,
                                              const std::vector<std::int32_t>& clipped) {
    std::vector<std::int32_t> result;
    if (clipped.size() < 3) return result;
    for (std::size_t t = 0; t + 2 < clipped.size(); t += 3) {
        const std::int32_t F = clipped[t];
        const std::int32_t G = clipped[t + 1];
        const std::int32_t H = clipped[t + 2];
        const Point A = point_at(points, F);
        const Point B = point_at(points, G);
        const Point C = point_at(points, H);
        int found = 0;
        std::int32_t O = -1;
        int edge = 0;  // 1 AB, 2 BC, 3 CA
        for (std::int32_t k = 0; k < n; ++k) {
            if (k == F || k == G || k == H) continue;
            const Point P = point_at(points, k);
            int on = 0;
            // The else-if chain counts a point once, for the first edge that accepts it. O and
            // edge keep the latest hit, so they are meaningful only when found is 1.
            if (on_edge(A, B, P)) {
                on = 1;
            } else if (on_edge(B, C, P)) {
                on = 2;
            } else if (on_edge(C, A, P)) {
                on = 3;
            }
            if (on != 0) {
                ++found;
                O = k;
                edge = on;
            }
        }
        if (found == 0) {
            result.insert(result.end(), {F, G, H});
        } else if (found == 1) {
            // Both halves keep the winding of F, G, H. With F=0, G=1, H=2 and O=5 on AB, the
            // result is 0,5,2 and 5,1,2.
            if (edge == 1) {
                result.insert(result.end(), {F, O, H, O, G, H});
            } else if (edge == 2) {
                result.insert(result.end(), {F, G, O, F, O, H});
            } else {
                result.insert(result.end(), {F, G, O, O, G, H});
            }
        } else {
            UTIL::print_line(PRIM_TEXT::ear_clipping_multiple_case);
        }
    }
    return result;
}

}  // namespace

// Returns index triples into points, counter-clockwise even for a clockwise outline. For the
// square (0,0), (1,0), (1,1), (0,1) the first try cuts 3,0,1 and the next 1,2,3.
std::vector<std::int32_t> tesselate_by_ear_clipping(const std::vector<double>& points) {
    std::vector<std::int32_t> out;
    const auto n64 = static_cast<std::int64_t>(points.size() / 2);
    if (n64 < 3 || n64 > INT32_MAX) return out;
    const auto n = static_cast<std::int32_t>(n64);

    // Twice the signed area decides the walking direction: V runs counter-clockwise.
    double S = 0.0;
    for (std::int32_t i = 0; i < n; ++i) {
        const std::int32_t p = i == 0 ? n - 1 : i - 1;
        const Point Pp = point_at(points, p);
        const Point Pi = point_at(points, i);
        S += Pp.x * Pi.y - Pi.x * Pp.y;
    }
    std::vector<std::int32_t> V(static_cast<std::size_t>(n));
    // V holds the outline indices still uncut. A positive area keeps their order, anything else
    // reverses it; the convexity and inside tests below rely on this direction.
    for (std::int32_t i = 0; i < n; ++i) V[static_cast<std::size_t>(i)] = 0.5 * S > 0 ? i : n - 1 - i;

    std::int32_t nv = n;
    std::int64_t counter = 2 * static_cast<std::int64_t>(nv);
    // Starting at the last position makes the first try u = n-1, v = 0, w = 1.
    std::int32_t v = nv - 1;
    out.reserve(static_cast<std::size_t>(3 * (n - 2)));
    while (nv > 2) {
        // A failed try moves one position on, so this allows two full rounds without an ear before
        // giving up. Every cut shrinks nv and restarts the count, hence the loop ends.
        if (counter <= 0) break;  // no ear found in 2 nv tries
        --counter;
        std::int32_t u = v;
        // After a cut, v points at the old w, or equals nv if the last position was erased; this
        // wraps it back to 0.
        if (u >= nv) u = 0;
        v = u + 1;
        if (v >= nv) v = 0;
        std::int32_t w = v + 1;
        if (w >= nv) w = 0;

        const Point A = point_at(points, V[static_cast<std::size_t>(u)]);
        const Point B = point_at(points, V[static_cast<std::size_t>(v)]);
        const Point C = point_at(points, V[static_cast<std::size_t>(w)]);
        // The cross product is twice the area of the triangle at tip B. Skipping flat corners can
        // leave points on the edges of later triangles.
        if ((B.x - A.x) * (C.y - A.y) - (B.y - A.y) * (C.x - A.x) < 1e-11) continue;  // reflex or flat
        bool blocked = false;
        for (std::int32_t p = 0; p < nv && !blocked; ++p) {
            if (p == u || p == v || p == w) continue;
            const Point P = point_at(points, V[static_cast<std::size_t>(p)]);
            const double c1 = (C.x - B.x) * (P.y - B.y) - (C.y - B.y) * (P.x - B.x);
            const double c2 = (A.x - C.x) * (P.y - C.y) - (A.y - C.y) * (P.x - C.x);
            const double c3 = (B.x - A.x) * (P.y - A.y) - (B.y - A.y) * (P.x - A.x);
            // Zero counts as inside, so a point on the border, or a duplicate of a corner's
            // coordinates, also blocks the ear.
            blocked = c1 >= 0 && c2 >= 0 && c3 >= 0;
        }
        if (blocked) continue;
        out.insert(out.end(),
                   {V[static_cast<std::size_t>(u)], V[static_cast<std::size_t>(v)], V[static_cast<std::size_t>(w)]});
        // Erasing only the tip keeps the remaining order, so u and w become neighbours.
        V.erase(V.begin() + v);
        --nv;
        counter = 2 * static_cast<std::int64_t>(nv);
    }
    // A fully cut outline of n points yields n - 2 triangles and needs no splitting; fewer means
    // the loop stopped early.
    if (static_cast<std::int64_t>(out.size()) == 3 * static_cast<std::int64_t>(n - 2)) return out;
    return resolve_t_junctions(points, n, out);
}

}  // namespace GEOM::internal_2D
