// The extrusion words on a closed shape: target.EXTRUSION-Z(length) and its
// siblings check the target and the numbers, extrude the shape and colour
// the solid with the shape's first colour.

#include <cmath>

#include "builtins/members/member_cases.h"
#include "builtins/members/member_texts.h"
#include "interpreter/diagnostics.h"
#include "shapes/extrusions.h"
#include "vocabulary/entity_types.h"
#include "vocabulary/keyword_ids.h"

namespace MEMBERS {

namespace {

namespace TX = MEMBER_TEXT;

// Arguments refused: non-numbers fail at once, numbers of another count
// also report the empty result.
MemberOutcome refuse(const MemberCall& call, std::string_view signature) {
    report_invalid(call, {signature});
    if (call.all_numbers) CORE::report_empty_result(call.scope, call.keyword_id, call.word, call.arguments);
    return member_failure();
}

}  // namespace

MemberOutcome extrude_shape(const MemberCall& call) {
    const KeywordId id = call.keyword_id;
    // The range test relies on the extrusion ids being contiguous, with XYZ the lowest and Z the
    // highest. An id outside it fails without a report of its own.
    if (id < KW::ID_EXTRUSION_XYZ || id > KW::ID_EXTRUSION_Z) return member_failure();
    const SHP& shape = *static_cast<const SHP*>(call.target->value);
    if (shape.V.empty()) {
        CORE::report_empty_input_target(call.scope, id, call.word, call.arguments, ET::SHP);
        return member_failure();
    }
    if (shape.closed == 0) {
        CORE::report_invalid_cyclicity(call.scope, id, call.word, call.arguments, true);
        return member_failure();
    }

    const std::vector<double>& d = call.numbers;
    const std::int32_t count = call.argument_count;
    MSH mesh;
    if (id == KW::ID_EXTRUSION_XYZ) {
        if (!call.all_numbers || (count != 9 && count != 12)) return refuse(call, TX::sig_free_extrusion);
        // The nine-number form puts three zeros in front, so its d[0] takes the place that d[3]
        // has in the twelve-number form.
        if (count == 9) {
            GC::ExtrusionXYZ(mesh, shape, 0, 0, 0, d[0], d[1], d[2], d[3], d[4], d[5], d[6], d[7], d[8]);
        } else {
            GC::ExtrusionXYZ(mesh, shape, d[0], d[1], d[2], d[3], d[4], d[5], d[6], d[7], d[8], d[9], d[10], d[11]);
        }
    } else {
        if (!call.all_numbers || count > 2) return refuse(call, TX::sig_axis_extrusion);
        // Without a number the solid runs from -0.5 to 0.5, a length of 1 centred on zero. One
        // number is a length, also centred, with its sign dropped: 4 and -4 both give -2 to 2. Two
        // numbers are used as the ends just as written, neither sorted nor made positive.
        double from = -0.5;
        double to = 0.5;
        if (count == 1) {
            to = std::fabs(d[0]) * 0.5;
            from = -to;
        } else if (count == 2) {
            from = d[0];
            to = d[1];
        }
        if (id == KW::ID_EXTRUSION_X) GC::ExtrusionX(mesh, shape, from, to);
        if (id == KW::ID_EXTRUSION_Y) GC::ExtrusionY(mesh, shape, from, to);
        if (id == KW::ID_EXTRUSION_Z) GC::ExtrusionZ(mesh, shape, from, to);
    }

    // An extrusion that yields no vertices is reported as an empty result and fails, so no empty
    // mesh is registered.
    if (mesh.V.empty()) {
        CORE::report_empty_result(call.scope, id, call.word, call.arguments);
        return member_failure();
    }
    // Only the first four values of C are used, whatever further colours the shape holds. With
    // fewer than four, no colour is set here.
    if (shape.C.size() >= 4) MSH::set_colour(mesh, shape.C[0], shape.C[1], shape.C[2], shape.C[3]);
    return member_result(register_mesh(call, std::move(mesh)));
}

}  // namespace MEMBERS
