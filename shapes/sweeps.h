#pragma once
// Generalised cylinders: a 2-D profile swept along a planar rail, round the
// y axis into a toroid, or revolved into a closed solid. The results are
// counted polygon meshes (topology 0, dimension 3) without normals or
// colours; the empty MSH stands for nothing built.
//
// Implemented in:
//   rail_sweeps.cpp       the rail worker, its 3-D rail wrapper, run splitting
//   revolution_sweeps.cpp the toroid and revolution workers
//   sweep_entries.cpp     the entries of the TOROID, REVOLUTION, P-REVOLUTION
//                         and rail keywords

#include <cstdint>
#include <string>
#include <vector>

#include "core/msh.h"
#include "core/shp.h"

namespace GC {

namespace internal_GC {

using Runs = std::vector<std::vector<double>>;

// Runs of equal edge group of a closed loop, starting at the first group
// change; one run of all points when every edge has the same group.
void split_loop_by_group(Runs& out, const std::vector<double>& points, const std::vector<std::int32_t>& groups,
                         std::int32_t stride);
// Runs of an open path; head and tail (when not empty) become the first and last run.
void split_path_by_group(Runs& out, const std::vector<double>& points, const std::vector<std::int32_t>& groups,
                         std::int32_t stride, const std::vector<double>& head, const std::vector<double>& tail);

// A closed profile swept along a rail in the plane "XY", "XZ" or "YZ"
// (closed: a ring; open: with end caps). Heights: empty or one per rail point.
// Fewer than three profile points, or fewer rail points than two (open) or
// three (closed), give the empty MSH.
void ConstrainedSimplexRail(MSH& out, const std::vector<double>& profile, std::int32_t profile_stride,
                            const std::vector<std::int32_t>& profile_groups, std::int32_t convex,
                            const std::vector<double>& rail, std::int32_t rail_stride, std::int32_t closed,
                            const std::vector<std::int32_t>& rail_groups, const std::vector<double>& heights,
                            const std::string& plane);
// The same along a rail of 3-D points (projected onto the plane, the third
// coordinate a height); prints its trace line with the rail dimension.
void ConstrainedParallaxSimplexRail(MSH& out, const std::vector<double>& profile, std::int32_t profile_stride,
                                    const std::vector<std::int32_t>& profile_groups, std::int32_t convex,
                                    const std::vector<double>& rail, std::int32_t rail_dimension, std::int32_t closed,
                                    std::int32_t group_flag, const std::string& plane);
// Profiles or rails with contours: not available; print a notice, empty MSH.
void ConstrainedComplexRail(MSH& out);
void ConstrainedParallaxComplexRail(MSH& out);

// Polylines turned a full turn about the y axis in n segments, without caps.
// Fewer than three segments give the empty MSH; never flips.
void SimplexToroid(MSH& out, std::int32_t n, const Runs& polylines);
// An open profile revolved in n segments and closed on the axis at both ends.
void SimplexRevolution(MSH& out, const std::vector<double>& profile, std::int32_t stride, std::int32_t n,
                       std::int32_t polar, const std::vector<std::int32_t>& groups);
void ComplexRevolution(MSH& out);

}  // namespace internal_GC

// Entries of the keywords; each writes out and returns it.
MSH& Toroid(MSH& out, const SHP& profile, std::int32_t segments);
MSH& Revolution(MSH& out, const SHP& profile, std::int32_t segments);
MSH& PolarRevolution(MSH& out, const SHP& profile, std::int32_t segments);

// Rail given as an SHP (closed for Rail*, open for OpenRail*).
MSH& RailXY(MSH& out, const SHP& profile, const SHP& rail);
MSH& RailXZ(MSH& out, const SHP& profile, const SHP& rail);
MSH& RailYZ(MSH& out, const SHP& profile, const SHP& rail);
MSH& OpenRailXY(MSH& out, const SHP& profile, const SHP& rail);
MSH& OpenRailXZ(MSH& out, const SHP& profile, const SHP& rail);
MSH& OpenRailYZ(MSH& out, const SHP& profile, const SHP& rail);

// Rail given as 2-D or 3-D points; rail_groups false numbers every rail edge.
MSH& PointRailXY(MSH& out, const SHP& profile, std::int32_t dimension, const std::vector<double>& rail,
                 bool rail_groups);
MSH& PointRailXZ(MSH& out, const SHP& profile, std::int32_t dimension, const std::vector<double>& rail,
                 bool rail_groups);
MSH& PointRailYZ(MSH& out, const SHP& profile, std::int32_t dimension, const std::vector<double>& rail,
                 bool rail_groups);
MSH& OpenPointRailXY(MSH& out, const SHP& profile, std::int32_t dimension, const std::vector<double>& rail,
                     bool rail_groups);
MSH& OpenPointRailXZ(MSH& out, const SHP& profile, std::int32_t dimension, const std::vector<double>& rail,
                     bool rail_groups);
MSH& OpenPointRailYZ(MSH& out, const SHP& profile, std::int32_t dimension, const std::vector<double>& rail,
                     bool rail_groups);

}  // namespace GC
