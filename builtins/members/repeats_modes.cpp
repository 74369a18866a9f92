// The mode stage shared by every repeat pattern, the helpers of the repeat
// members, and the linear repeats of meshes and numeric arrays.
#include <algorithm>
#include <cmath>
#include <iterator>

#include "builtins/members/batch_booleans.h"
#include "builtins/members/member_cases.h"
#include "builtins/members/member_ids.h"
#include "builtins/members/repeats.h"
#include "interpreter/diagnostics.h"
#include "interpreter/marshalling.h"
#include "interpreter/typesafe_blocks.h"

namespace MEMBERS::REPEAT {

// The digits count from zero, so '1' is Y here, whereas the axis code 1 of a call means X. Callers
// must convert between the two.
int axis_index(char axis) {
    switch (axis) {
        case 'X':
        case 'x':
        case '0':
            return 0;
        case 'Y':
        case 'y':
        case '1':
            return 1;
        case 'Z':
        case 'z':
        case '2':
            return 2;
        default:
            return -1;
    }
}

// The cast is unchecked, so the target must hold a mesh. The reference points into the target
// entity and is not a copy.
const MSH& target_mesh(const MemberCall& call) { return *static_cast<const MSH*>(call.target->value); }

namespace {

// A fragment view carries no coordinates of its own: its host's count.
const MSH& storage_of(const MSH& mesh) { return mesh.host != nullptr ? *mesh.host : mesh; }

}  // namespace

// Prints the report itself and leaves the outcome to the caller: the linear and grid members end
// in failure, the general one in a quiet null.
bool report_if_empty(const MemberCall& call) {
    if (!storage_of(target_mesh(call)).V.empty()) return false;
    CORE::report_empty_input_target(call.scope, call.keyword_id, call.word, call.arguments, ET::MSH);
    return true;
}

bool within_budget(const MSH& mesh, std::int64_t copies) {
    const MSH& s = storage_of(mesh);
    // The added 1 keeps the divisor below from being zero for a mesh without coordinates and
    // faces.
    const std::int64_t per_copy = static_cast<std::int64_t>(s.V.size() + s.I.size()) + 1;
    // Dividing the limit avoids a product that could overflow. A mesh of 24 coordinates and 36
    // indices counts as 61, so up to 2200290 copies are allowed.
    return copies >= 0 && copies <= max_copy_values / per_copy;
}

MSH empty_copy() { return MSH::init({}, {0}, 0, 3); }

MemberOutcome refuse_form(const MemberCall& call, std::string_view expected,
                          const std::vector<std::string_view>& signatures) {
    CORE::report_cardinality_issue(call.scope, call.keyword_id, call.argument_count, std::string(expected));
    std::vector<MSH> none;
    return ITER::apply_instancing_mode(call, none, signatures);
}

MemberOutcome refuse_axis(const MemberCall& call, const std::vector<std::string_view>& signatures) {
    CORE::report_invalid_axis_specifier(call.scope, call.keyword_id, call.word, call.arguments, call.axis_code,
                                        ET::MSH);
    std::vector<MSH> none;
    return ITER::apply_instancing_mode(call, none, signatures);
}

void move_vertices(MSH& mesh, double dx, double dy, double dz) {
    std::vector<double>& v = mesh.V;
    if (mesh.D == 2) {
        // The bound stops before an incomplete last vertex, so a stray trailing value is neither
        // moved nor read past.
        for (std::size_t p = 0; p + 1 < v.size(); p += 2) {
            v[p] += dx;
            v[p + 1] += dy;
        }
    } else if (mesh.D == 3 || mesh.D == 4) {
        const std::size_t d = static_cast<std::size_t>(mesh.D);
        // The step is the full dimension, so with D 4 the fourth value of each vertex is skipped
        // and stays as it was.
        for (std::size_t p = 0; p + 2 < v.size(); p += d) {
            v[p] += dx;
            v[p + 1] += dy;
            v[p + 2] += dz;
        }
    }
}

// Unlike move_vertices this accepts every dimension from 1 up. For D 3 and axis 1 it changes the
// values at 1, 4, 7 and so on; an axis outside the mesh changes nothing.
void move_along(MSH& mesh, int axis, double value) {
    if (axis < 0 || mesh.D < 1 || axis >= mesh.D) return;
    const std::size_t d = static_cast<std::size_t>(mesh.D);
    for (std::size_t p = static_cast<std::size_t>(axis); p < mesh.V.size(); p += d) mesh.V[p] += value;
}

namespace {

// The two coordinates turned about an axis, in the order of the right-handed
// turn: about X (y, z), about Y (z, x), about Z (x, y).
void plane_of(int axis, std::size_t& first, std::size_t& second) {
    // The pairs follow the cyclic order, which is why Y gives (z, x); swapping them would reverse
    // the turn. A quarter turn about Y carries (0, 0, 1) to (1, 0, 0).
    first = axis == 0 ? 1 : (axis == 1 ? 2 : 0);
    second = axis == 0 ? 2 : (axis == 1 ? 0 : 1);
}

// The length is counted in numbers, not points, and the stride may exceed 3, so that a fourth
// coordinate is passed over. Cosine and sine come from the caller, computed once for the whole
// list.
void turn(double* points, std::size_t values, std::size_t stride, int axis, double c, double s) {
    std::size_t f = 0;
    std::size_t g = 0;
    plane_of(axis, f, g);
    for (std::size_t p = 0; p + 2 < values; p += stride) {
        // Both old coordinates are read before either is written, since each new value depends on
        // both.
        const double a = points[p + f];
        const double b = points[p + g];
        points[p + f] = a * c - b * s;
        points[p + g] = a * s + b * c;
    }
}

}  // namespace

// The dimension serves as the stride, so below 3 the turn would read across vertices; such a mesh
// is left unchanged.
void rotate_vertices(MSH& mesh, int axis, double angle) {
    if (mesh.D < 3 || mesh.V.empty() || axis < 0) return;
    turn(mesh.V.data(), mesh.V.size(), static_cast<std::size_t>(mesh.D), axis, std::cos(angle), std::sin(angle));
}

// The count is the number of doubles, three for each point, as it is passed on unchanged as the
// length.
void rotate_points_3d(double* points, std::size_t count, int axis, double angle) {
    if (axis < 0) return;
    turn(points, count, 3, axis, std::cos(angle), std::sin(angle));
}

// A typesafe array carries its element type, while a generic one must be examined element by
// element. Without an element list the answer is UNDEFINED, which the repeat members do not accept
// as numeric.
ET numeric_element_type(const MemberCall& call, const ARY& array) {
    if (array.typesafe != 0) return array.element_type;
    const std::vector<Entity*>* items = ARY::elements(array);
    if (items == nullptr) return ET::UNDEFINED;
    return CORE::common_element_type(call.scope, *items);
}

std::vector<double> array_doubles(const MemberCall& call, const ARY& array) {
    // A flat typesafe root array is read straight from its block.
    if (array.typesafe != 0 && array.dimensions.empty() && array.view == 0 && array.element_type == ET::DBL) {
        const DoubleBlock* block = ARY::double_block(array);
        // The range is checked, with the sum made in 64 bits, before the iterators are formed; a
        // block that does not cover it falls through to the general conversion, as do views,
        // nested arrays and other element types.
        if (block != nullptr && array.offset >= 0 &&
            static_cast<std::int64_t>(array.offset) + array.count <= block->size()) {
            const auto first = block->values.begin() + array.offset;
            return std::vector<double>(first, first + array.count);
        }
    }
    return CORE::array_to_doubles(call.scope, array);
}

Entity* point_array_result(const MemberCall& call, bool typesafe, const std::vector<double>& values) {
    if (values.empty()) return nullptr;
    if (typesafe) {
        ARY* array = CORE::make_double_array_value(call.scope, values);
        return array == nullptr ? nullptr : CORE::make_entity(call.scope, ET::ARY, array);
    }
    std::vector<Entity*> elements;
    elements.reserve(values.size());
    for (double v : values) elements.push_back(CORE::make_double_entity(call.scope, v));
    return register_array(call, elements);
}

// The output must have room for n x points.size() values. Copies are laid one after another, each
// as long as the source list.
void fill_moved_points(const std::vector<double>& points, int n, std::size_t group, double a, double b, double c,
                       double* out) {
    const std::size_t p = points.size();
    const double step[3] = {a, b, c};
    double f = 0.0;
    for (int i = 0; i < n; ++i, f += 1.0) {
        double* block = out + static_cast<std::size_t>(i) * p;
        // Each offset is a product with the copy number rather than a running sum, so rounding
        // errors do not build up. For the points (0, 0, 0), (1, 0, 0) and the step (5, 0, 0), copy
        // 2 starts at out + 12 and holds (10, 0, 0), (11, 0, 0).
        const double offset[3] = {f * step[0], f * step[1], f * step[2]};
        // An incomplete last group is not written and its places keep what they held, so a caller
        // should pass whole groups, as linear_array makes sure.
        for (std::size_t q = 0; q + group <= p; q += group) {
            for (std::size_t k = 0; k < group; ++k) block[q + k] = points[q + k] + offset[k];
        }
    }
}

}  // namespace MEMBERS::REPEAT

namespace ITER {

using namespace MEMBERS::REPEAT;

// The list may be used up: the union moves every copy but the first out of it, so callers must not
// read it afterwards.
MemberOutcome apply_instancing_mode(const MemberCall& call, std::vector<MSH>& copies,
                                    const std::vector<std::string_view>& signatures) {
    if (copies.empty()) {
        MEMBERS::report_invalid(call, signatures);
        return member_failure();
    }
    // Every family holds four ids in the order AUTO, FAST, UNION, VECTOR.
    const int mode = (call.keyword_id - MEMBER_ID::first_linear) % 4;
    // The list mode is decided before the single-copy shortcut, so that a count of 1 still gives
    // an array there. After the shortcut and the merge only AUTO and UNION remain.
    if (mode == 3) return member_result(CORE::mesh_list_to_array(call.scope, copies));
    if (copies.size() == 1) return member_result(MEMBERS::register_mesh(call, MSH::copy(copies.front())));
    if (mode == 1) return member_result(MEMBERS::register_mesh(call, MSH::merge_vector(copies)));
    // Moving spares a second copy of every mesh; the first one stays in place because it is passed
    // on separately.
    std::vector<MSH> rest(std::make_move_iterator(copies.begin() + 1), std::make_move_iterator(copies.end()));
    return member_result(MEMBERS::register_mesh(call, CSG::BATCH_UNION(copies.front(), rest)));
}

// A count of zero or less gives an empty list. Copy 0 has offset zero and so stays where the
// source is.
std::vector<MSH> linear_instances(const MSH& source, int n, double dx, double dy, double dz) {
    std::vector<MSH> copies(static_cast<std::size_t>(std::max(n, 0)));
    for (int i = 0; i < n; ++i) {
        MSH& copy = copies[static_cast<std::size_t>(i)];
        copy = MSH::duplicate(source);
        // Every copy starts from the source and gets its whole offset at once, so an error in one
        // position is not carried into the next.
        const double f = static_cast<double>(i);
        move_vertices(copy, f * dx, f * dy, f * dz);
    }
    // The numbering needs the complete list in its final order, so it comes after the loop.
    MSH::number_operands(copies);
    return copies;
}

std::vector<double> linear_point_instances(const std::vector<double>& points, int n, double a, double b, double c) {
    // A negative count is raised to zero before the conversion, which would otherwise turn it into
    // a huge size.
    std::vector<double> out(points.size() * static_cast<std::size_t>(std::max(n, 0)));
    fill_moved_points(points, n, 3, a, b, c, out.data());
    return out;
}

std::vector<double> plane_point_instances(const std::vector<double>& points, int n, double a, double b) {
    std::vector<double> out(points.size() * static_cast<std::size_t>(std::max(n, 0)));
    // With groups of 2 the third step is never added to a value; the zero only fills the
    // parameter.
    fill_moved_points(points, n, 2, a, b, 0.0, out.data());
    return out;
}

}  // namespace ITER

namespace MEMBERS {

using namespace MEMBERS::REPEAT;

namespace {

const std::vector<std::string_view> linear_signatures = {"1 INT + 1 DBL", "1 INT + 3 DBLs"};

// Also true when there is nothing from that place on, so callers check the number of arguments
// separately.
bool numbers_from(const MemberCall& call, std::size_t first) {
    for (std::size_t i = first; i < call.is_number.size(); ++i) {
        if (!call.is_number[i]) return false;
    }
    return true;
}

}  // namespace

// The checks run in a fixed order that decides which report appears: empty target, form, zero
// count, suffix, then the copy limit.
MemberOutcome linear_mesh(const MemberCall& call) {
    if (report_if_empty(call)) return member_failure();
    const int m = call.argument_count;
    const bool counted = m >= 1 && call.is_integer[0];
    const bool well_formed = counted && (m == 2 || m == 4) && numbers_from(call, 1);
    // The -1 stands for a missing or non-integer count, so the list of integers is not read at 0
    // when there are no arguments; the next line refuses it together with negative counts.
    const int n = counted ? call.integers[0] : -1;
    if (!well_formed || n < 0) return refuse_form(call, "2|4", linear_signatures);
    std::vector<MSH> copies;
    // Zero copies is a valid request answered by one empty mesh, since an empty list would be
    // reported as invalid. The suffix and the distances play no part here.
    if (n == 0) {
        copies.push_back(empty_copy());
        return ITER::apply_instancing_mode(call, copies, linear_signatures);
    }
    double dx = 0.0;
    double dy = 0.0;
    double dz = 0.0;
    if (m == 2) {
        // A single distance has no direction of its own, so a one-letter suffix is required: code
        // 2 with 5 gives the step (0, 5, 0).
        if (call.axis_code < 1 || call.axis_code > 3) return refuse_axis(call, linear_signatures);
        (call.axis_code == 1 ? dx : (call.axis_code == 2 ? dy : dz)) = call.numbers[1];
    } else {
        // Three distances are read as x, y, z, so only no suffix or XYZ (10) fits; the other
        // orders are refused, not rearranged.
        if (call.axis_code != 0 && call.axis_code != 10) return refuse_axis(call, linear_signatures);
        dx = call.numbers[1];
        dy = call.numbers[2];
        dz = call.numbers[3];
    }
    // The limit is tested before the first duplicate is made, so an oversized request costs no
    // memory.
    if (!within_budget(target_mesh(call), n)) return refuse_form(call, "2|4", linear_signatures);
    copies = ITER::linear_instances(target_mesh(call), n, dx, dy, dz);
    return ITER::apply_instancing_mode(call, copies, linear_signatures);
}

namespace {

// The elements of a numeric array in its own element type.
struct Numbers {
    // The type tells which of the two lists is in use; the other one stays empty.
    ET type = ET::UNDEFINED;
    bool typesafe = false;
    std::vector<double> doubles;     // DBL arrays
    std::vector<std::int32_t> ints;  // INT arrays
};

// Integers are kept as integers instead of passing through doubles, so that the result keeps the
// element type of the target. On false both lists stay as they were.
bool read_numbers(const MemberCall& call, const ARY& array, Numbers& out) {
    out.type = numeric_element_type(call, array);
    out.typesafe = array.typesafe != 0;
    if (out.type == ET::DBL) {
        out.doubles = array_doubles(call, array);
        return true;
    }
    if (out.type == ET::INT) {
        out.ints = CORE::array_to_ints(call.scope, array);
        return true;
    }
    return false;  // LNG and every other type are not repeated here
}

// For any type but DBL this counts the integers, so the answer is meaningful only after
// read_numbers has succeeded.
std::size_t size_of(const Numbers& v) { return v.type == ET::DBL ? v.doubles.size() : v.ints.size(); }

// Adds with the wrap of 32-bit integers (defined, unlike int overflow).
std::int32_t add_scaled(std::int32_t value, int i, std::int32_t step) {
    // For example 2147483647 with i = 1 and a step of 1 becomes -2147483648.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value) +
                                     static_cast<std::uint32_t>(i) * static_cast<std::uint32_t>(step));
}
// Shares its name with the integer form so that fill_stepped_copies can serve both element types.
double add_scaled(double value, int i, double step) { return value + static_cast<double>(i) * step; }

// The n copies of the elements, block by block. With a step, copy i of
// element j gains i x step[j mod |step|] (whole list) or, with windows of
// |step| elements at start, start + stride, ... ending inside the list,
// i x step[(j - start) mod |step|] for the elements of each window.
template <typename Value>
void fill_stepped_copies(const std::vector<Value>& values, int n, const std::vector<Value>& step, bool windows,
                         std::int64_t start, std::int64_t stride, Value* out) {
    const std::size_t p = values.size();
    const std::int64_t w = static_cast<std::int64_t>(step.size());
    for (int i = 0; i < n; ++i) {
        Value* block = out + static_cast<std::size_t>(i) * p;
        // Each block starts as a plain repeat of the source and gains its step afterwards. Copy 0
        // always stays plain, and without a step so do all the others.
        std::copy(values.begin(), values.end(), block);
        if (i == 0 || w == 0) continue;
        if (!windows) {
            // With the values 1, 2, 3, 4 and the step 10, 20, copy 1 becomes 11, 22, 13, 24 and
            // copy 2 becomes 21, 42, 23, 44.
            for (std::size_t j = 0; j < p; ++j) {
                block[j] = add_scaled(block[j], i, step[j % static_cast<std::size_t>(w)]);
            }
            continue;
        }
        // A window that would run past the end is skipped whole. With 5 values, a one-element
        // step, start 1 and stride 2, the windows begin at 1 and 3. A stride shorter than the
        // window makes windows overlap, and shared elements gain a step from each.
        for (std::int64_t s = start; s + w <= static_cast<std::int64_t>(p); s += stride) {
            for (std::int64_t j = s; j < s + w; ++j) {
                const std::size_t at = static_cast<std::size_t>(j);
                // The step is counted from the first start, not from the window's own. With two
                // steps, start 0 and stride 3, the second window covers elements 3 and 4 and takes
                // step 1 first, then step 0.
                block[at] = add_scaled(block[at], i, step[static_cast<std::size_t>((j - start) % w)]);
            }
        }
    }
}

// The integer result: a typesafe INT array for a typesafe target, a generic
// array of new INT entities otherwise.
Entity* int_array_result(const MemberCall& call, bool typesafe, const std::vector<std::int32_t>& ints) {
    if (ints.empty()) return nullptr;
    if (typesafe) {
        ARY* array = CORE::make_int_array_value(call.scope, ints);
        return array == nullptr ? nullptr : CORE::make_entity(call.scope, ET::ARY, array);
    }
    std::vector<Entity*> elements;
    elements.reserve(ints.size());
    for (std::int32_t v : ints) elements.push_back(CORE::make_int_entity(call.scope, v));
    return register_array(call, elements);
}

// The repeat, step-array and window-step forms.
MemberOutcome repeated_numbers(const MemberCall& call, const ARY& array, int n) {
    // The number of arguments selects the form: 1 is a plain repeat, 2 adds a step array, and 4
    // adds the start and stride of the windows.
    const int m = call.argument_count;
    Numbers values;
    // LNG arrays pass the type check of linear_array but are turned away here.
    if (!read_numbers(call, array, values)) return member_quiet_null();
    Numbers step;
    std::int64_t start = 0;
    std::int64_t stride = 0;
    if (m >= 2) {
        const ARY* s = array_value(call.arguments[1]);
        // The step must have the element type of the target, as integers and doubles are not
        // mixed, and must not be empty.
        if (s == nullptr || !read_numbers(call, *s, step) || step.type != values.type || size_of(step) == 0) {
            return member_quiet_null();
        }
        if (m == 4) {
            if (!call.is_integer[2] || !call.is_integer[3]) return member_quiet_null();
            start = call.integers[2];
            stride = call.integers[3];
            // A negative start would index before the list, and a stride below 1 would keep the
            // window loop from ending.
            if (start < 0 || stride < 1) return member_quiet_null();
        }
    }
    const std::size_t p = size_of(values);
    if (p == 0) return member_quiet_null();
    // The product is made in 64 bits and tested before any result is allocated.
    if (static_cast<std::int64_t>(p) * n > max_point_values) return member_quiet_null();
    const bool windows = m == 4;
    const std::size_t total = p * static_cast<std::size_t>(n);
    if (values.type == ET::DBL) {
        // Doubles can go straight into the block of a typesafe result, whereas integers are
        // gathered in a list first. The captured locals are still alive because the fill runs
        // inside this call.
        return member_result(filled_point_array(call, values.typesafe, total, [&](double* out) {
            fill_stepped_copies(values.doubles, n, step.doubles, windows, start, stride, out);
        }));
    }
    std::vector<std::int32_t> ints(total);
    fill_stepped_copies(values.ints, n, step.ints, windows, start, stride, ints.data());
    return member_result(int_array_result(call, values.typesafe, ints));
}

}  // namespace

// Refusals here are quiet nulls without a report, unlike those of linear_mesh, and a count of zero
// is refused instead of giving an empty result.
MemberOutcome linear_array(const MemberCall& call) {
    const ARY& array = *static_cast<const ARY*>(call.target->value);
    const int m = call.argument_count;
    if (m < 1 || m > 4 || !call.is_integer[0] || call.integers[0] < 1) return member_quiet_null();
    const int n = call.integers[0];
    const ET type = numeric_element_type(call, array);
    if (type != ET::INT && type != ET::DBL && type != ET::LNG) return member_quiet_null();
    // A suffix with one distance moves triples along that axis, two distances move pairs, and
    // three move triples. Four arguments are shared with the window form, and the number check
    // sends a call with a step array there.
    const bool point_form = (m == 2 && call.axis_code >= 1 && call.axis_code <= 3 && call.is_number[1]) ||
                            (m == 3 && call.axis_code == 0 && numbers_from(call, 1)) ||
                            (m == 4 && (call.axis_code == 0 || call.axis_code == 10) && numbers_from(call, 1));
    if (point_form) {
        // The point forms compute on doubles; a typesafe integer array gathers none.
        if (array.typesafe != 0 && type != ET::DBL) return member_quiet_null();
        const std::vector<double> points = array_doubles(call, array);
        // One distance still means triples, because the suffix selects one of three coordinates; a
        // list of 7 or 8 numbers is therefore refused.
        const std::size_t group = m == 3 ? 2 : 3;
        if (points.empty() || points.size() % group != 0) return member_quiet_null();
        if (static_cast<std::int64_t>(points.size()) * n > max_point_values) return member_quiet_null();
        const double* args = call.numbers.data();
        const int axis = call.axis_code;
        return member_result(filled_point_array(
            call, array.typesafe != 0, points.size() * static_cast<std::size_t>(n), [&](double* out) {
                // The count sits at args[0], so the distances begin at args[1].
                if (m == 3) {
                    fill_moved_points(points, n, 2, args[1], args[2], 0.0, out);
                } else if (m == 4) {
                    fill_moved_points(points, n, 3, args[1], args[2], args[3], out);
                } else {
                    fill_moved_points(points, n, 3, axis == 1 ? args[1] : 0.0, axis == 2 ? args[1] : 0.0,
                                      axis == 3 ? args[1] : 0.0, out);
                }
            }));
    }
    // The remaining forms treat the list as plain numbers without axes, so any suffix is refused.
    if (call.axis_code != 0) return member_quiet_null();
    if (m == 1 || (m == 2 && array_value(call.arguments[1]) != nullptr) ||
        (m == 4 && array_value(call.arguments[1]) != nullptr)) {
        return repeated_numbers(call, array, n);
    }
    return member_quiet_null();
}

}  // namespace MEMBERS
