// Radial rings and axis spirals of meshes and of point lists held in numeric
// arrays. The mesh forms turn by the axis' rotation sign; the point forms turn
// about X and Y by the negated angle and about Z (and in the plane) by the
// angle itself.
#include <cmath>

#include "builtins/members/member_cases.h"
#include "builtins/members/repeats.h"
#include "core/msh_orient.h"

namespace {

using namespace MEMBERS::REPEAT;

// Reads the sign from kernel_settings on each call, so mesh copies follow whatever the setting
// holds at that moment. Any index other than 0 or 1 takes the z sign, which is why turned_copies
// turns back a negative index before calling this.
double sign_of(int axis) {
    return static_cast<double>(axis == 0
                                   ? kernel_settings.rotation_sign_x
                                   : (axis == 1 ? kernel_settings.rotation_sign_y : kernel_settings.rotation_sign_z));
}

// The angle of copy i of n spread from a to b degrees, in radians; a single
// copy is turned by a.
double arc_angle_mesh(int i, int n, double a, double b) {
    // A lone copy has no spread to divide, and n - 1 would be zero in the formula below.
    if (n <= 1) return a * pi / 180.0;
    // Both ends are included: n = 4 from 0 to 90 degrees gives 0, 30, 60 and 90. A range of 0 to
    // 360 therefore lays the last copy over the first.
    return (a + static_cast<double>(i) * (1.0 / static_cast<double>(n - 1)) * (b - a)) * pi / 180.0;
}

// Same spread as arc_angle_mesh, but i is divided by n - 1 directly instead of being multiplied by
// a reciprocal. The two can differ in the last bits, so merging them could shift coordinates
// slightly.
double arc_angle_points(int i, int n, double a, double b) {
    if (n <= 1) return a * pi / 180.0;
    return (a + static_cast<double>(i) / static_cast<double>(n - 1) * (b - a)) * pi / 180.0;
}

// n duplicates of the mesh, copy i turned by angle(i) about the axis and moved
// by i x advance along it, numbered as operands.
template <typename Angle>
std::vector<MSH> turned_copies(const MSH& mesh, int n, char axis, Angle angle, double advance) {
    // A negative n is clamped before the cast, since as an unsigned size it would become enormous.
    std::vector<MSH> copies(static_cast<std::size_t>(std::max(n, 0)));
    const int a = axis_index(axis);
    // An unknown axis yields n default-constructed meshes, not an empty vector.
    if (a < 0) return copies;
    for (int i = 0; i < n; ++i) {
        MSH& copy = copies[static_cast<std::size_t>(i)];
        // Each copy starts again from the source mesh, so rounding does not build up from one copy
        // to the next.
        copy = MSH::duplicate(mesh);
        rotate_vertices(copy, a, sign_of(a) * angle(i));
        if (advance != 0.0) move_along(copy, a, static_cast<double>(i) * advance);
    }
    // Runs once all copies are filled, because the assignment in the loop replaces the whole
    // element.
    MSH::number_operands(copies);
    return copies;
}

// count copies of the points, copy i turned by angle(i) (negated about X and
// Y) and moved by i x advance along the axis; all zeros for another axis.
template <typename Angle>
std::vector<double> turned_points(const std::vector<double>& points, int count, char axis, Angle angle,
                                  double advance) {
    const std::size_t p = points.size();
    // The vector starts out zero-filled, and that is what an unknown axis returns below.
    std::vector<double> out(p * static_cast<std::size_t>(std::max(count, 0)));
    const int a = axis_index(axis);
    if (a < 0) return out;
    for (int i = 0; i < count; ++i) {
        // Copy i owns the p values from i * p on; with two points (p = 6), copy 2 starts at index
        // 12.
        double* block = out.data() + static_cast<std::size_t>(i) * p;
        std::copy(points.begin(), points.end(), block);
        // The rotation works in place on the block, so the source points have to be copied in
        // first.
        rotate_points_3d(block, p, a, a == 2 ? angle(i) : -angle(i));
        if (advance != 0.0) {
            // Starting at the axis index and stepping by 3 touches just that coordinate: for z the
            // indices are 2, 5, 8 and so on.
            for (std::size_t q = static_cast<std::size_t>(a); q < p; q += 3)
                block[q] += static_cast<double>(i) * advance;
        }
    }
    return out;
}

// Planar counterpart of turned_points for x, y pairs. It reads from points and writes to the
// block, so the new x never leaks into the formula for y.
template <typename Angle>
std::vector<double> turned_pairs(const std::vector<double>& points, int count, Angle angle) {
    const std::size_t p = points.size();
    std::vector<double> out(p * static_cast<std::size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
        double* block = out.data() + static_cast<std::size_t>(i) * p;
        const double c = std::cos(angle(i));
        const double s = std::sin(angle(i));
        // The bound q + 1 < p keeps the pair inside the list; an odd last value would stay zero in
        // the output. ring_array passes lists of even length.
        for (std::size_t q = 0; q + 1 < p; q += 2) {
            // Counter-clockwise for a positive angle: (1, 0) turned by 90 degrees becomes (0, 1),
            // up to rounding.
            block[q] = points[q] * c - points[q + 1] * s;
            block[q + 1] = points[q] * s + points[q + 1] * c;
        }
    }
    return out;
}

}  // namespace

namespace ITER {

// Divides the full turn by n, not n - 1, so the start is not repeated: n = 4 gives 0, 90, 180 and
// 270 degrees. The angle is asked for only while i < n, so n = 0 never divides.
std::vector<MSH> radial_instances(const MSH& mesh, int n, char axis) {
    return turned_copies(
        mesh, n, axis, [n](int i) { return 2.0 * pi * static_cast<double>(i) / n; }, 0.0);
}

std::vector<MSH> radial_instances_in_range(const MSH& mesh, int n, char axis, double a, double b) {
    return turned_copies(
        mesh, n, axis, [=](int i) { return arc_angle_mesh(i, n, a, b); }, 0.0);
}

std::vector<double> ring_point_instances_2d(const std::vector<double>& points, int count) {
    return turned_pairs(points, count, [count](int i) { return 2.0 * pi * static_cast<double>(i) / count; });
}

std::vector<double> ring_point_instances_3d(const std::vector<double>& points, int count, char axis) {
    return turned_points(
        points, count, axis, [count](int i) { return 2.0 * pi * static_cast<double>(i) / count; }, 0.0);
}

std::vector<double> arc_point_instances_2d(const std::vector<double>& points, int count, double a, double b) {
    return turned_pairs(points, count, [=](int i) { return arc_angle_points(i, count, a, b); });
}

std::vector<double> arc_point_instances_3d(const std::vector<double>& points, int count, char axis, double a,
                                           double b) {
    return turned_points(
        points, count, axis, [=](int i) { return arc_angle_points(i, count, a, b); }, 0.0);
}

// Here a is the step in degrees and b the advance from one copy to the next, not the ends of a
// range. With n = 3, a = 90 and b = 2 the copies turn by 0, 90 and 180 degrees and move by 0, 2
// and 4.
std::vector<MSH> spiral_instances(const MSH& mesh, int n, char axis, double a, double b) {
    return turned_copies(
        mesh, n, axis, [a](int i) { return static_cast<double>(i) * a * pi / 180.0; }, b);
}

std::vector<double> spiral_point_instances(const std::vector<double>& points, int count, char axis, double a,
                                           double b) {
    return turned_points(
        points, count, axis, [a](int i) { return static_cast<double>(i) * a * pi / 180.0; }, b);
}

}  // namespace ITER

namespace MEMBERS {

namespace {

const std::vector<std::string_view> ring_signatures = {"1 INT", "1 INT + 2 DBLs"};
const std::vector<std::string_view> spiral_signatures = {"1 INT + 2 DBLs"};

// Indexed by axis_code - 1, so callers must first make sure the code is 1 to 3.
constexpr char mesh_axes[3] = {'X', 'Y', 'Z'};
constexpr char point_axes[3] = {'x', 'y', 'z'};

// Starts at 1 because callers test the count in slot 0 separately as an integer. With nothing
// after the count it returns true.
bool numbers_after_count(const MemberCall& call) {
    for (std::size_t i = 1; i < call.is_number.size(); ++i) {
        if (!call.is_number[i]) return false;
    }
    return true;
}

// The coordinates of a numeric array target, or false.
bool point_list(const MemberCall& call, std::size_t group, std::vector<double>& points) {
    const ARY& array = *static_cast<const ARY*>(call.target->value);
    const ET type = numeric_element_type(call, array);
    if (type != ET::INT && type != ET::DBL && type != ET::LNG) return false;
    points = array_doubles(call, array);
    // An empty list passes, as 0 % group is 0, so both callers test for it themselves. The points
    // are filled in even when the length does not fit and the result is false.
    return points.size() % group == 0;
}

bool typesafe_target(const MemberCall& call) { return static_cast<const ARY*>(call.target->value)->typesafe != 0; }

}  // namespace

MemberOutcome ring_mesh(const MemberCall& call) {
    if (report_if_empty(call)) return member_failure();
    const int m = call.argument_count;
    const bool well_formed = (m == 1 || m == 3) && call.is_integer[0] && numbers_after_count(call);
    if (!well_formed || call.integers[0] < 0) return refuse_form(call, "1|3", ring_signatures);
    std::vector<MSH> copies;
    const int n = call.integers[0];
    // A count of zero is valid and hands one empty copy to the instancing mode. This comes before
    // the axis check, so the axis code does not matter here.
    if (n == 0) {
        copies.push_back(empty_copy());
        return ITER::apply_instancing_mode(call, copies, ring_signatures);
    }
    if (call.axis_code < 1 || call.axis_code > 3) return refuse_axis(call, ring_signatures);
    // Checked before any duplicate is made, so an oversized request is refused without building
    // the copies.
    if (!within_budget(target_mesh(call), n)) return refuse_form(call, "1|3", ring_signatures);
    const char axis = mesh_axes[call.axis_code - 1];
    copies = m == 1 ? ITER::radial_instances(target_mesh(call), n, axis)
                    : ITER::radial_instances_in_range(target_mesh(call), n, axis, call.numbers[1], call.numbers[2]);
    return ITER::apply_instancing_mode(call, copies, ring_signatures);
}

// Unlike ring_mesh, each rejected input here ends in a quiet null instead of a refusal with
// signatures.
MemberOutcome ring_array(const MemberCall& call) {
    const int m = call.argument_count;
    if ((m != 1 && m != 3) || !call.is_integer[0] || !numbers_after_count(call)) return member_quiet_null();
    const int n = call.integers[0];
    const int c = call.axis_code;
    if (c < 0 || c > 3) return member_quiet_null();
    std::vector<double> points;
    // Axis code 0 selects the planar form with values grouped in twos; codes 1 to 3 need triples.
    if (!point_list(call, c == 0 ? 2 : 3, points)) return member_quiet_null();
    // A count below 1 makes nothing (a negative one cannot size a list).
    if (n < 1 || points.empty() || static_cast<std::int64_t>(points.size()) * n > max_point_values) {
        return member_quiet_null();
    }
    std::vector<double> out;
    if (c == 0) {
        out = m == 1 ? ITER::ring_point_instances_2d(points, n)
                     : ITER::arc_point_instances_2d(points, n, call.numbers[1], call.numbers[2]);
    } else {
        const char axis = point_axes[c - 1];
        out = m == 1 ? ITER::ring_point_instances_3d(points, n, axis)
                     : ITER::arc_point_instances_3d(points, n, axis, call.numbers[1], call.numbers[2]);
    }
    return member_result(point_array_result(call, typesafe_target(call), out));
}

MemberOutcome spiral_mesh(const MemberCall& call) {
    if (report_if_empty(call)) return member_failure();
    const int m = call.argument_count;
    const bool well_formed = m == 3 && call.is_integer[0] && numbers_after_count(call);
    // The order of tests matters: integers[0] is looked at only once slot 0 is known to hold an
    // integer.
    if (!well_formed || call.integers[0] < 0) return refuse_form(call, "3", spiral_signatures);
    std::vector<MSH> copies;
    const int n = call.integers[0];
    if (n == 0) {
        copies.push_back(empty_copy());
        return ITER::apply_instancing_mode(call, copies, spiral_signatures);
    }
    if (call.axis_code < 1 || call.axis_code > 3) return refuse_axis(call, spiral_signatures);
    if (!within_budget(target_mesh(call), n)) return refuse_form(call, "3", spiral_signatures);
    copies =
        ITER::spiral_instances(target_mesh(call), n, mesh_axes[call.axis_code - 1], call.numbers[1], call.numbers[2]);
    return ITER::apply_instancing_mode(call, copies, spiral_signatures);
}

// There is no planar form as in ring_array: points must come in triples and axis code 0 gives a
// quiet null.
MemberOutcome spiral_array(const MemberCall& call) {
    if (call.argument_count != 3 || !call.is_integer[0] || !numbers_after_count(call)) return member_quiet_null();
    const int n = call.integers[0];
    std::vector<double> points;
    if (!point_list(call, 3, points)) return member_quiet_null();
    if (call.axis_code < 1 || call.axis_code > 3) return member_quiet_null();
    // The size is widened to 64 bits before the product; 60,000 values times 50,000 copies is
    // 3,000,000,000, beyond a 32-bit int.
    if (n < 1 || points.empty() || static_cast<std::int64_t>(points.size()) * n > max_point_values) {
        return member_quiet_null();
    }
    const std::vector<double> out =
        ITER::spiral_point_instances(points, n, point_axes[call.axis_code - 1], call.numbers[1], call.numbers[2]);
    return member_result(point_array_result(call, typesafe_target(call), out));
}

}  // namespace MEMBERS
