// Entries of the sweep keywords: TOROID, REVOLUTION, P-REVOLUTION and the
// twelve rail forms check their shapes and hand over to the workers.

#include <cmath>

#include "shapes/shape_texts.h"
#include "shapes/sweeps.h"
#include "core/util.h"

namespace GC {
namespace {

// Overwrites out even on rejection, so a caller that reuses a mesh doesn't keep the result of an
// earlier sweep.
MSH& empty(MSH& out) {
    out = MSH{};
    return out;
}

// Shared by Revolution and PolarRevolution, which differ only in the polar flag passed on to the
// worker. The profile has to be open, because the worker closes it on the axis at both ends.
MSH& revolve(MSH& out, const SHP& profile, std::int32_t segments, std::int32_t polar) {
    if (profile.V.empty() || profile.closed != 0) return empty(out);
    // Tested after the checks above, so a closed profile with contours gives the empty mesh
    // without the notice.
    if (!profile.I.empty()) {
        internal_GC::ComplexRevolution(out);
        return out;
    }
    internal_GC::SimplexRevolution(out, profile.V, profile.D, segments, polar, profile.G);
    return out;
}

// Rail given as an SHP; closed 1 asks for a closed rail, 0 for an open one.
MSH& rail_sweep(MSH& out, const SHP& profile, const SHP& rail, std::int32_t closed, const char* plane) {
    if (profile.V.empty() || rail.V.empty()) return empty(out);
    // Both flags are reduced to zero or non-zero before they are compared, so a rail stored with
    // any non-zero closed value matches a request of 1. An open rail passed to a closed form, or
    // the reverse, is rejected rather than converted.
    if (profile.closed == 0 || (rail.closed != 0) != (closed != 0)) return empty(out);
    if (!profile.I.empty() || !rail.I.empty()) {
        internal_GC::ConstrainedComplexRail(out);
        return out;
    }
    // The empty list stands for the heights: a rail given as an SHP has none, so the sweep stays
    // flat in its plane.
    internal_GC::ConstrainedSimplexRail(out, profile.V, profile.D, profile.G, profile.convex, rail.V, rail.D, closed,
                                        rail.G, {}, plane);
    return out;
}

using ShapeRail = MSH& (*)(MSH&, const SHP&, const SHP&);

// Rail given as points: a 2-D list becomes a rail SHP for the SHP form, a
// 3-D list goes to the worker for rails with heights.
MSH& point_rail(MSH& out, const SHP& profile, std::int32_t dimension, const std::vector<double>& rail, bool rail_groups,
                std::int32_t closed, const char* plane, ShapeRail shape_form) {
    // Checked here for both routes, because the 3-D route below does not pass through rail_sweep
    // and its checks.
    if (profile.V.empty() || profile.closed == 0) return empty(out);
    if (dimension != 2 && dimension != 3) return empty(out);
    if (dimension == 2) {
        // SHP::init may reverse a closed rail to store it counter-clockwise. The numbers are
        // therefore assigned afterwards, so that they follow the stored order and not the order of
        // the input list.
        SHP rail_shape = SHP::init(rail, 2, closed != 0 ? 1 : 0, 0);
        // Without groups from the caller every edge gets its own number, so a closed rail of four
        // points is numbered 0, 1, 2, 3 and no two edges share a group.
        if (!rail_groups) {
            rail_shape.G.resize(rail.size() / 2);
            for (std::size_t i = 0; i < rail_shape.G.size(); ++i) rail_shape.G[i] = static_cast<std::int32_t>(i);
        }
        // shape_form must ask for the same closedness as the closed argument used to build
        // rail_shape. If the two disagree, rail_sweep rejects the rail and the result is empty.
        return shape_form(out, profile, rail_shape);
    }
    if (!profile.I.empty()) {
        internal_GC::ConstrainedParallaxComplexRail(out);
        return out;
    }
    // The points go on as given, with no SHP built and no reordering here. No group numbers are
    // made either; the worker only receives the choice as 1 or 0.
    internal_GC::ConstrainedParallaxSimplexRail(out, profile.V, profile.D, profile.G, profile.convex, rail, 3, closed,
                                                rail_groups ? 1 : 0, plane);
    return out;
}

}  // namespace

MSH& Revolution(MSH& out, const SHP& profile, std::int32_t segments) { return revolve(out, profile, segments, 0); }

MSH& PolarRevolution(MSH& out, const SHP& profile, std::int32_t segments) { return revolve(out, profile, segments, 1); }

// Builds in three steps: probe the direction of the profile, cut it into polylines by edge group,
// then turn them and flip the mesh if the probe asks for it. At least two coordinates per point
// are required because x and y are both read.
MSH& Toroid(MSH& out, const SHP& profile, std::int32_t segments) {
    if (profile.V.empty() || profile.closed == 0 || profile.D < 2) return empty(out);
    if (!profile.I.empty()) {
        UTIL::print_line(SHAPE_TEXT::complex_toroid);
        return empty(out);
    }
    // Orientation probe: the point farthest from the axis (lower y on ties,
    // then the first) and the height of the point after it.
    const auto D = static_cast<std::size_t>(profile.D);
    const std::size_t n = profile.V.size() / D;
    // A list shorter than one point passes the empty check above but gives n = 0, which would
    // break the modulo and the indexing below.
    if (n == 0) return empty(out);
    std::size_t far = 0;
    for (std::size_t i = 1; i < n; ++i) {
        const double ax = std::fabs(profile.V[i * D]);
        const double bx = std::fabs(profile.V[far * D]);
        // For (1,0), (3,0), (3,2) the tie at x = 3 goes to the lower point (3,0). Its successor
        // has y = 2, and 0 >= 2 is false, so nothing is flipped. The reverse order (3,2), (3,0),
        // (1,0) also picks (3,0), but there the successor has y = 0 and the mesh is flipped.
        if (ax > bx || (ax == bx && profile.V[i * D + 1] < profile.V[far * D + 1])) far = i;
    }
    const double y_far = profile.V[far * D + 1];
    // The modulo wraps to the first point when the farthest one is the last.
    const double y_next = profile.V[((far + 1) % n) * D + 1];

    internal_GC::Runs polylines;
    // Without groups the whole loop is a single run, copied as bare x, y pairs so that further
    // coordinates of a wider stride are dropped.
    if (profile.G.empty()) {
        std::vector<double> xy(2 * n);
        for (std::size_t i = 0; i < n; ++i) {
            xy[2 * i] = profile.V[i * D];
            xy[2 * i + 1] = profile.V[i * D + 1];
        }
        polylines.push_back(std::move(xy));
    } else {
        internal_GC::split_loop_by_group(polylines, profile.V, profile.G, profile.D);
    }
    internal_GC::SimplexToroid(out, segments, polylines);
    // SimplexToroid never flips, so the orientation has to be settled here, once the mesh exists.
    if (y_far >= y_next) MSH::flip(out);
    return out;
}

// These six entries differ only in the plane name and in whether a closed or an open rail is
// demanded.
MSH& RailXY(MSH& out, const SHP& profile, const SHP& rail) { return rail_sweep(out, profile, rail, 1, "XY"); }
MSH& RailXZ(MSH& out, const SHP& profile, const SHP& rail) { return rail_sweep(out, profile, rail, 1, "XZ"); }
MSH& RailYZ(MSH& out, const SHP& profile, const SHP& rail) { return rail_sweep(out, profile, rail, 1, "YZ"); }
MSH& OpenRailXY(MSH& out, const SHP& profile, const SHP& rail) { return rail_sweep(out, profile, rail, 0, "XY"); }
MSH& OpenRailXZ(MSH& out, const SHP& profile, const SHP& rail) { return rail_sweep(out, profile, rail, 0, "XZ"); }
MSH& OpenRailYZ(MSH& out, const SHP& profile, const SHP& rail) { return rail_sweep(out, profile, rail, 0, "YZ"); }

// In each point form the closed flag, the plane name and the SHP form passed on must agree: the
// 3-D route uses the first two, the 2-D route relies on the third.
MSH& PointRailXY(MSH& out, const SHP& profile, std::int32_t dimension, const std::vector<double>& rail,
                 bool rail_groups) {
    return point_rail(out, profile, dimension, rail, rail_groups, 1, "XY", RailXY);
}
MSH& PointRailXZ(MSH& out, const SHP& profile, std::int32_t dimension, const std::vector<double>& rail,
                 bool rail_groups) {
    return point_rail(out, profile, dimension, rail, rail_groups, 1, "XZ", RailXZ);
}
MSH& PointRailYZ(MSH& out, const SHP& profile, std::int32_t dimension, const std::vector<double>& rail,
                 bool rail_groups) {
    return point_rail(out, profile, dimension, rail, rail_groups, 1, "YZ", RailYZ);
}
MSH& OpenPointRailXY(MSH& out, const SHP& profile, std::int32_t dimension, const std::vector<double>& rail,
                     bool rail_groups) {
    return point_rail(out, profile, dimension, rail, rail_groups, 0, "XY", OpenRailXY);
}
MSH& OpenPointRailXZ(MSH& out, const SHP& profile, std::int32_t dimension, const std::vector<double>& rail,
                     bool rail_groups) {
    return point_rail(out, profile, dimension, rail, rail_groups, 0, "XZ", OpenRailXZ);
}
MSH& OpenPointRailYZ(MSH& out, const SHP& profile, std::int32_t dimension, const std::vector<double>& rail,
                     bool rail_groups) {
    return point_rail(out, profile, dimension, rail, rail_groups, 0, "YZ", OpenRailYZ);
}

}  // namespace GC
