// Repeat patterns: the copy makers of the linear, grid, ring, spiral,
// general-instance and butterfly members, the point-list repeats of numeric
// arrays, and the mode stage that turns a finished copy list into the member's
// result (united, merged or listed). Shared helpers of the repeat members live
// in MEMBERS::REPEAT.
//
// Files: repeats_modes.cpp (mode stage, helpers, linear), repeats_grid.cpp,
// repeats_ring.cpp (rings and spirals), repeats_general.cpp (offset lists,
// shape points, transform lists), repeats_butterfly.cpp.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "builtins/members/member_dispatch.h"
#include "core/array.h"
#include "core/msh.h"

namespace ITER {

// The mode stage: AUTO and UNION unite copy 0 with the rest in order, FAST
// merges, VECTOR lists; one copy is returned as it is (or as a one-element
// array); an empty list prints the invalid-arguments report with the
// signatures and fails. The mode is the keyword's place in its family of four.
MemberOutcome apply_instancing_mode(const MemberCall& call, std::vector<MSH>& copies,
                                    const std::vector<std::string_view>& signatures);

// n copies, copy i moved by i x (dx, dy, dz), numbered as operands. n >= 1.
std::vector<MSH> linear_instances(const MSH& source, int n, double dx, double dy, double dz);

// n copies of a flat list of (x, y, z) points, copy i moved by i x (a, b, c).
std::vector<double> linear_point_instances(const std::vector<double>& points, int n, double a, double b, double c);
// As above on (x, y) pairs moved by i x (a, b).
std::vector<double> plane_point_instances(const std::vector<double>& points, int n, double a, double b);

// nx x ny x nz copies, copy (i, j, k) at (k*ny + j)*nx + i moved by (i dx, j dy, k dz).
std::vector<MSH> grid_instances_3d(const MSH& source, int nx, int ny, int nz, double dx, double dy, double dz);

// Rings about an axis through the origin ('X'/'x'/'0', 'Y'/'y'/'1', 'Z'/'z'/'2').
// The mesh forms multiply the angles by the axis' rotation sign.
std::vector<MSH> radial_instances(const MSH& mesh, int n, char axis);
std::vector<MSH> radial_instances_in_range(const MSH& mesh, int n, char axis, double a, double b);
std::vector<double> ring_point_instances_2d(const std::vector<double>& points, int count);
std::vector<double> ring_point_instances_3d(const std::vector<double>& points, int count, char axis);
std::vector<double> arc_point_instances_2d(const std::vector<double>& points, int count, double a, double b);
std::vector<double> arc_point_instances_3d(const std::vector<double>& points, int count, char axis, double a, double b);

// Helices: copy i turned by i x a degrees about the axis and moved i x b along it.
std::vector<MSH> spiral_instances(const MSH& mesh, int n, char axis, double a, double b);
std::vector<double> spiral_point_instances(const std::vector<double>& points, int count, char axis, double a, double b);

// Copies placed by absolute offset groups along the named axes.
std::vector<MSH> offset_instances_3d(const MSH& mesh, const std::vector<double>& values, char a, char b, char c);
std::vector<MSH> offset_instances_2d(const MSH& mesh, const std::vector<double>& values, char a, char b);
std::vector<MSH> offset_instances_1d(const MSH& mesh, const std::vector<double>& values, char axis);

// The mesh and its mirror image in the plane through the origin normal to the axis.
std::vector<MSH> mirror_pair(const MSH& mesh, char axis);

}  // namespace ITER

namespace MEMBERS::REPEAT {

// The most values (vertex coordinates plus face indices, summed over every
// copy) one repeat may make; a larger request fails like a malformed call.
inline constexpr std::int64_t max_copy_values = std::int64_t{1} << 27;

// The most numbers one array repeat may return.
inline constexpr std::int64_t max_point_values = std::int64_t{1} << 27;

inline constexpr double pi = 3.141592653589793;

// 0 for 'X', 'x', '0'; 1 for Y; 2 for Z; -1 otherwise.
int axis_index(char axis);

// The mesh the call was made on (never null for the mesh cases).
const MSH& target_mesh(const MemberCall& call);

// Reports an empty target (no vertex coordinates; a fragment view reads its host).
bool report_if_empty(const MemberCall& call);

// Whether `copies` copies of the mesh stay within max_copy_values.
bool within_budget(const MSH& mesh, std::int64_t copies);

// The empty mesh of a count of zero: no coordinates, face list {0}, T 0, D 3.
MSH empty_copy();

// The cardinality report, then the mode stage with no copies (invalid
// arguments), ending in failure.
MemberOutcome refuse_form(const MemberCall& call, std::string_view expected,
                          const std::vector<std::string_view>& signatures);

// The invalid-axis report, then the mode stage with no copies, ending in failure.
MemberOutcome refuse_axis(const MemberCall& call, const std::vector<std::string_view>& signatures);

// Moves every vertex by the offset according to the dimension (D 2: x, y;
// D 3: x, y, z; D 4: the first three of four; other D unchanged).
void move_vertices(MSH& mesh, double dx, double dy, double dz);

// Adds v to the coordinate of the axis (X always, Y from D 2, Z from D 3).
void move_along(MSH& mesh, int axis, double v);

// Turns the first three coordinates of every vertex by the right-handed angle
// (radians) about the axis; only meshes of dimension 3 or more.
void rotate_vertices(MSH& mesh, int axis, double angle);

// Turns (x, y, z) triples or (x, y) pairs in place, one sine and cosine.
void rotate_points_3d(double* points, std::size_t count, int axis, double angle);

// Numbers an array target: the element type (INT, DBL, LNG, or another type
// for everything else) and its values read as doubles.
ET numeric_element_type(const MemberCall& call, const ARY& array);
std::vector<double> array_doubles(const MemberCall& call, const ARY& array);

// A point-list result: a typesafe DBL array for a typesafe target, a generic
// array of new DBL entities otherwise; null for an empty list.
Entity* point_array_result(const MemberCall& call, bool typesafe, const std::vector<double>& values);

// As point_array_result for `total` values written by fill(double* first):
// a typesafe result is filled in its own block, without a list in between.
template <typename Fill>
Entity* filled_point_array(const MemberCall& call, bool typesafe, std::size_t total, Fill fill) {
    if (total == 0) return nullptr;
    if (!typesafe) {
        std::vector<double> values(total);
        fill(values.data());
        return point_array_result(call, false, values);
    }
    ARY* array = CORE::make_typesafe_double_array(call.scope, static_cast<std::int64_t>(total), {});
    DoubleBlock* block = array == nullptr ? nullptr : ARY::double_block(*array);
    if (block == nullptr) return nullptr;
    fill(block->values.data() + array->offset);
    return CORE::make_entity(call.scope, ET::ARY, array);
}

// n copies of points in groups of `group` (2 or 3) values, copy i moved by
// i x (a, b, c) (the first `group` of them), written from `out` on.
void fill_moved_points(const std::vector<double>& points, int n, std::size_t group, double a, double b, double c,
                       double* out);

}  // namespace MEMBERS::REPEAT
