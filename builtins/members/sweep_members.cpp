// The sweep words on a shape: target.TOROID(n), REVOLUTION(n),
// P-REVOLUTION(n) and the rail words, whose rail is a shape or a dimension,
// a rail-group flag and an array of numbers. The target is the profile; it
// is checked, the arguments decoded, the sweep built and registered as a
// new mesh (the toroid coloured with the shape's first colour).

#include <utility>

#include "builtins/members/member_cases.h"
#include "builtins/members/member_ids.h"
#include "builtins/members/member_texts.h"
#include "core/array.h"
#include "interpreter/diagnostics.h"
#include "interpreter/marshalling.h"
#include "shapes/sweeps.h"
#include "vocabulary/entity_types.h"

namespace MEMBERS {

namespace {

namespace ID = MEMBER_ID;
namespace TX = MEMBER_TEXT;

using ShapeRailEntry = MSH& (*)(MSH&, const SHP&, const SHP&);
using PointRailEntry = MSH& (*)(MSH&, const SHP&, std::int32_t, const std::vector<double>&, bool);

// Pairs the two builders of one rail word. closed_rail decides which shape rails are accepted, the
// fewest points an array rail needs and which signature is reported.
struct RailWord {
    ShapeRailEntry shape_form;
    PointRailEntry point_form;
    bool closed_rail;
};

// The default serves the open YZ word and any other id that arrives. sweep_shape sends every id
// from rail_xy to last_extrusion here, so a new word in that range needs its own case.
RailWord rail_word(KeywordId id) {
    switch (id) {
        case ID::rail_xy:
            return {GC::RailXY, GC::PointRailXY, true};
        case ID::rail_xz:
            return {GC::RailXZ, GC::PointRailXZ, true};
        case ID::rail_yz:
            return {GC::RailYZ, GC::PointRailYZ, true};
        case ID::open_rail_xy:
            return {GC::OpenRailXY, GC::OpenPointRailXY, false};
        case ID::open_rail_xz:
            return {GC::OpenRailXZ, GC::OpenPointRailXZ, false};
        default:
            return {GC::OpenRailYZ, GC::OpenPointRailYZ, false};
    }
}

bool numeric_element_type(const ARY& array) {
    return array.element_type == ET::INT || array.element_type == ET::DBL || array.element_type == ET::LNG;
}

// The failure of a member whose entry built nothing.
MemberOutcome empty_result(const MemberCall& call) {
    CORE::report_empty_result(call.scope, call.keyword_id, call.word, call.arguments);
    return member_failure();
}

// Tries the form with one shape argument, then the form with dimension, flag and array. Arguments
// that match neither reach the last report, which names both signatures.
MemberOutcome sweep_by_rail(const MemberCall& call, const SHP& profile) {
    const RailWord word = rail_word(call.keyword_id);
    const std::string_view shape_signature = word.closed_rail ? TX::sig_cyclic_rail : TX::sig_open_rail;
    MSH mesh;
    if (call.argument_count == 1 && call.arguments[0] != nullptr && call.arguments[0]->type == ET::SHP) {
        const auto* rail = static_cast<const SHP*>(call.arguments[0]->value);
        // The rail must be closed for a closed word and open for an open one; a missing or empty
        // rail gets the same report.
        if (rail == nullptr || rail->V.empty() || (rail->closed != 0) != word.closed_rail) {
            report_invalid(call, {shape_signature});
            return member_failure();
        }
        word.shape_form(mesh, profile, *rail);
        // The builder fills mesh by reference, and a mesh without vertices is taken as failure.
        if (mesh.V.empty()) return empty_result(call);
        return member_result(register_mesh(call, std::move(mesh)));
    }
    if (call.argument_count == 3 && call.is_integer[0] && call.is_integer[1]) {
        const ARY* array = array_value(call.arguments[2]);
        // A third argument that yields no array falls through to the final report instead of
        // failing here.
        if (array != nullptr) {
            const std::int32_t d = call.integers[0];
            const std::int32_t points = word.closed_rail ? 3 : 2;
            const std::int64_t count = array->count;
            // The count is in numbers, not points: a closed rail in 3D needs at least 3 * 3 = 9,
            // an open one in 2D 2 * 2 = 4.
            if (!numeric_element_type(*array) || (d != 2 && d != 3) || count < static_cast<std::int64_t>(d) * points) {
                report_invalid(call, {TX::sig_point_rail});
                return member_failure();
            }
            const std::vector<double> rail = CORE::array_to_doubles(call.scope, *array);
            // Any nonzero second argument switches the flag on.
            word.point_form(mesh, profile, d, rail, call.integers[1] != 0);
            if (mesh.V.empty()) {
                CORE::report_empty_result(call.scope, call.keyword_id, call.word, call.arguments);
                // Closed point rails also repeat the form they expected.
                if (word.closed_rail) report_invalid(call, {TX::sig_point_rail});
                return member_failure();
            }
            return member_result(register_mesh(call, std::move(mesh)));
        }
    }
    report_invalid(call, {shape_signature, TX::sig_point_rail});
    return member_failure();
}

}  // namespace

MemberOutcome sweep_shape(const MemberCall& call) {
    const KeywordId id = call.keyword_id;
    // This test and the rail_xy test below compare ids by order, so the sweep words must stay
    // together in the enumeration, with the rail words last.
    if (id < ID::toroid || id > ID::last_extrusion) return member_failure();
    const SHP& shape = *static_cast<const SHP*>(call.target->value);
    if (shape.V.empty()) {
        CORE::report_empty_input_target(call.scope, id, call.word, call.arguments, ET::SHP);
        return member_failure();
    }
    // The two revolutions take an open profile; the toroid and the rail words need a closed one.
    const bool wants_closed = id != ID::revolution && id != ID::polar_revolution;
    if ((shape.closed != 0) != wants_closed) {
        CORE::report_invalid_cyclicity(call.scope, id, call.word, call.arguments, wants_closed);
        return member_failure();
    }
    if (id >= ID::rail_xy) return sweep_by_rail(call, shape);

    // Toroid and revolutions: no argument (32 segments) or one INT.
    std::int32_t segments = 32;
    if (call.argument_count == 1 && call.is_integer[0]) {
        segments = call.integers[0];
    } else if (call.argument_count != 0) {
        report_invalid(call, {TX::sig_segments});
        return member_failure();
    }
    MSH mesh;
    // At most one of these three tests holds, since the rail words have already returned. If none
    // builds anything, the mesh stays empty and is reported below.
    if (id == ID::toroid) GC::Toroid(mesh, shape, segments);
    if (id == ID::revolution) GC::Revolution(mesh, shape, segments);
    if (id == ID::polar_revolution) GC::PolarRevolution(mesh, shape, segments);
    if (mesh.V.empty()) return empty_result(call);
    // One colour takes four values, so a shape with fewer leaves the toroid's colours as built.
    // This has to happen before the mesh is moved into register_mesh.
    if (id == ID::toroid && shape.C.size() >= 4) {
        MSH::set_colour(mesh, shape.C[0], shape.C[1], shape.C[2], shape.C[3]);
    }
    return member_result(register_mesh(call, std::move(mesh)));
}

}  // namespace MEMBERS
