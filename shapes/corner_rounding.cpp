// Softened corners and 2-D rails: quadratic Bezier fillets and bevels on
// the corners of polylines, and the closed band between two offsets of an
// open path.

#include <algorithm>
#include <cmath>
#include <utility>

#include "shapes/geom_2d.h"
#include "shapes/shape_support.h"
#include "shapes/shapes_2d.h"

namespace {

using SHAPES_DETAIL::make_empty;

}  // namespace

namespace PRIM {

// An empty list from round_corners turns out into the empty shape; any nonzero flag is passed on
// as 1.
SHP& make_rounded_polygon_2d(SHP& out, const std::vector<double>& points, std::int32_t n, std::int32_t closed,
                             std::int32_t convex, double r) {
    std::vector<double> rounded = GEOM::internal_2D::round_corners(points, n, closed, r);
    if (rounded.empty()) return make_empty(out);
    out = SHP::init(std::move(rounded), 2, closed != 0 ? 1 : 0, convex != 0 ? 1 : 0);
    return out;
}

SHP& make_bevelled_polygon_2d(SHP& out, const std::vector<double>& points, std::int32_t closed, std::int32_t convex,
                              double b) {
    std::vector<double> bevelled = GEOM::internal_2D::bevel_corners(points, closed, b);
    if (bevelled.empty()) return make_empty(out);
    out = SHP::init(std::move(bevelled), 2, closed != 0 ? 1 : 0, convex != 0 ? 1 : 0);
    // Counted from out.V, since bevelled has been moved away, and set after init because that
    // assignment replaces the whole of out.
    out.G = SHAPES_DETAIL::sequential_groups(static_cast<std::int64_t>(out.V.size() / 2));
    return out;
}

// Walks out along the offset by d0 and back along the offset by d1, giving one closed outline of
// 2u points. The inputs are read before out is written, so they may belong to out itself.
SHP& make_open_rail_2d(SHP& out, const std::vector<double>& points, std::int32_t D,
                       const std::vector<std::int32_t>& groups, double d0, double d1) {
    if (D != 2) return make_empty(out);
    const std::size_t u = points.size() / 2;
    // An odd trailing value is cut off, so that each offset list holds u whole points.
    std::vector<double> path(points.begin(), points.begin() + static_cast<std::ptrdiff_t>(2 * u));
    std::vector<double> off0;
    std::vector<double> off1;
    GEOM::internal_2D::offset_polygon(off0, path, 0, d0);
    GEOM::internal_2D::offset_polygon(off1, path, 0, d1);

    std::vector<double> outline = off0;
    // The second offset is appended backwards, which makes the joining edges the caps: with u = 3,
    // edge 2 is the end cap and edge 5 the start cap.
    for (std::size_t i = u; i-- > 0;) outline.insert(outline.end(), {off1[2 * i], off1[2 * i + 1]});

    // One group per edge of the built outline: side 0, end cap, the return side, start cap.
    const std::size_t size = 2 * u;
    std::vector<std::int32_t> G(size, 0);
    const auto put = [&G, size](std::size_t at, std::int64_t value) {
        if (at < size) G[at] = static_cast<std::int32_t>(value);  // never past the outline's edges
    };
    // Without groups, u = 3 gives 0, 0, 1, 2, 2, 3.
    if (groups.empty()) {
        std::size_t at = 0;
        for (std::size_t e = 0; e + 1 < u; ++e) put(at++, 0);
        put(at++, 1);
        for (std::size_t e = 0; e + 1 < u; ++e) put(at++, 2);
        put(at, 3);
    } else {
        const std::size_t m = groups.size();
        // F lifts the return side above the first side and the end cap: groups 4, 7, 5 give 4, 7,
        // 8, 16, 13, 17. The last entry has no edge here and counts just towards the maximum.
        const std::int64_t F = *std::max_element(groups.begin(), groups.end());
        std::size_t at = 0;
        for (std::size_t i = 0; i + 1 < m; ++i) put(at++, groups[i]);
        put(at++, F + 1);
        for (std::size_t i = m - 1; i-- > 0;) put(at++, groups[i] + F + 2);
        put(at, 2 * F + 3);
    }
    out = SHP::init(std::move(outline), D, 1, 0);
    out.G = std::move(G);
    return out;
}

SHP& make_open_rail_from_shape_2d(SHP& out, const SHP& shape, double d0, double d1) {
    if (shape.closed != 0) return make_empty(out);
    return make_open_rail_2d(out, shape.V, shape.D, shape.G, d0, d1);
}

SHP& make_rail_from_shape_2d(SHP& out, const SHP& shape) {
    if (shape.closed == 0) return make_empty(out);
    return make_rail_2d(out, 1, 1);
}

}  // namespace PRIM
