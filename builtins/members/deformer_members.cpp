// TAPER, TWIST and SHEAR on a mesh: a deformed copy along the axis letter of
// the word, returned as a new mesh.
#include "builtins/members/member_cases.h"
#include "builtins/members/member_ids.h"
#include "builtins/members/member_texts.h"
#include "interpreter/diagnostics.h"

namespace MEMBERS {

namespace {

namespace ID = MEMBER_ID;
namespace TX = MEMBER_TEXT;

}  // namespace

// An empty mesh is returned as the target itself before any check. For others the keyword decides
// which argument counts are accepted, and the axis code then picks one deforming function, which
// works on a duplicate.
MemberOutcome mesh_deformer(const MemberCall& call) {
    const MSH& mesh = *static_cast<const MSH*>(call.target->value);
    if (mesh.V.empty()) return member_result(call.target);
    const std::int32_t n = call.argument_count;
    bool accepted = false;
    std::string_view signature;
    switch (call.keyword_id) {
        case ID::taper:
            accepted = n == 2 || n == 4;
            signature = TX::sig_taper;
            break;
        case ID::twist:
            accepted = n == 2;
            signature = TX::sig_two_numbers;
            break;
        // SHEAR has no case of its own: a keyword other than TAPER or TWIST is treated as a shear
        // with four numbers, here and in the last branch below. A new deformer routed here needs
        // its own case in both places.
        default:
            accepted = n == 4;
            signature = TX::sig_four_numbers;
            break;
    }
    // This test also guards the fixed indexes into v below. It comes before the axis test, so a
    // call wrong in both respects reports only its arguments.
    if (!call.all_numbers || !accepted) {
        report_invalid(call, {signature});
        return member_failure();
    }
    // Each branch below tests for axes 1, 2 and 3 alone. Without this check another code would
    // match none of them and return an undeformed copy as if the call had worked.
    if (call.axis_code < 1 || call.axis_code > 3) {
        CORE::report_invalid_axis_specifier(call.scope, call.keyword_id, call.word, call.arguments, call.axis_code,
                                            ET::MSH);
        return member_failure();
    }
    const std::vector<double>& v = call.numbers;
    const std::int32_t axis = call.axis_code;  // 1 x, 2 y, 3 z
    // The deforming functions change the mesh they are given, so they get a duplicate and the
    // target stays as it was.
    MSH copy = MSH::duplicate(mesh);
    if (call.keyword_id == ID::twist) {
        if (axis == 3) MSH::twist_z(copy, v[0], v[1]);
        if (axis == 2) MSH::twist_y(copy, v[0], v[1]);
        if (axis == 1) MSH::twist_x(copy, v[0], v[1]);
    } else if (call.keyword_id == ID::taper && n == 2) {
        // TAPER with two numbers uses the uniform functions; with four it goes to the next branch.
        if (axis == 3) MSH::taper_uniform_z(copy, v[0], v[1]);
        if (axis == 2) MSH::taper_uniform_y(copy, v[0], v[1]);
        if (axis == 1) MSH::taper_uniform_x(copy, v[0], v[1]);
    } else if (call.keyword_id == ID::taper) {
        if (axis == 3) MSH::taper_z(copy, v[0], v[1], v[2], v[3]);
        if (axis == 2) MSH::taper_y(copy, v[0], v[1], v[2], v[3]);
        if (axis == 1) MSH::taper_x(copy, v[0], v[1], v[2], v[3]);
    } else {
        if (axis == 3) MSH::shear_z(copy, v[0], v[1], v[2], v[3]);
        if (axis == 2) MSH::shear_y(copy, v[0], v[1], v[2], v[3]);
        if (axis == 1) MSH::shear_x(copy, v[0], v[1], v[2], v[3]);
    }
    return member_result(register_mesh(call, std::move(copy)));
}

}  // namespace MEMBERS
