// LT, LEQ, GT and GEQ on a mesh: the faces whose vertices all lie on one side
// of thresholds on one, two or three axes, as a new stand-alone mesh.
#include <array>

#include "builtins/members/member_cases.h"
#include "builtins/members/member_ids.h"
#include "builtins/members/member_texts.h"
#include "interpreter/diagnostics.h"

namespace MEMBERS {

namespace {

namespace ID = MEMBER_ID;
namespace TX = MEMBER_TEXT;

// The axes an axis code names, in the order it names them (code 0 and the
// three-letter codes all name x, y, z in their own order).
struct NamedAxes {
    std::int32_t count;
    std::array<std::int32_t, 3> axes;
};

NamedAxes named_axes(std::int32_t code) {
    switch (code) {
        case 1:
            return {1, {0, 0, 0}};
        case 2:
            return {1, {1, 0, 0}};
        case 3:
            return {1, {2, 0, 0}};
        case 4:
            return {2, {0, 1, 0}};
        case 5:
            return {2, {0, 2, 0}};
        case 6:
            return {2, {1, 0, 0}};
        case 7:
            return {2, {1, 2, 0}};
        case 8:
            return {2, {2, 0, 0}};
        case 9:
            return {2, {2, 1, 0}};
        case 11:
            return {3, {0, 2, 1}};
        case 12:
            return {3, {1, 0, 2}};
        case 13:
            return {3, {1, 2, 0}};
        case 14:
            return {3, {2, 0, 1}};
        case 15:
            return {3, {2, 1, 0}};
        default:
            return {3, {0, 1, 2}};  // none, XYZ
    }
}

MemberOutcome refuse_axis(const MemberCall& call) {
    CORE::report_invalid_axis_specifier(call.scope, call.keyword_id, call.word, call.arguments, call.axis_code,
                                        ET::MSH);
    return member_failure();
}

}  // namespace

MemberOutcome mesh_threshold_selection(const MemberCall& call) {
    const MSH& mesh = *static_cast<const MSH*>(call.target->value);
    if (mesh.V.empty()) return member_result(call.target);
    const std::int32_t inclusive = call.keyword_id == ID::less_or_equal || call.keyword_id == ID::greater_or_equal;
    const std::int32_t direction = call.keyword_id <= ID::less_or_equal ? -1 : +1;
    const NamedAxes named = named_axes(call.axis_code);
    const std::int32_t n = call.argument_count;
    // The axis code says how many thresholds apply; with no arguments all are 0.
    std::array<double, 3> value = {0, 0, 0};
    if (n > 0) {
        if (!call.all_numbers || n > 3) {
            report_invalid(call, {TX::sig_thresholds});
            return member_failure();
        }
        const bool single = call.axis_code >= 1 && call.axis_code <= 3;
        const bool pair = call.axis_code >= 4 && call.axis_code <= 9;
        if (n == 1 && !single) return refuse_axis(call);
        if (n == 2 && !pair) return refuse_axis(call);
        if (n == 3 && (single || pair)) return member_failure();
        for (std::int32_t i = 0; i < n; ++i)
            value[static_cast<std::size_t>(i)] = call.numbers[static_cast<std::size_t>(i)];
    }
    const auto& a = named.axes;
    MSH result;
    if (named.count == 1) {
        result = MSH::select_by_threshold(mesh, a[0], inclusive, direction, value[0]);
    } else if (named.count == 2) {
        result = MSH::select_by_threshold_2(mesh, a[0], a[1], inclusive, direction, value[0], value[1]);
    } else {
        result = MSH::select_by_threshold_3(mesh, a[0], a[1], a[2], inclusive, value[0], value[1], value[2], direction);
    }
    return member_result(register_mesh(call, std::move(result)));
}

}  // namespace MEMBERS
