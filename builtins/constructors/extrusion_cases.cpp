// Cases of POLYGON and of the extrusions called with arguments: the closed
// polygon from values, a numeric array or a closed shape, and a closed
// profile extruded along an axis or through a free frame, coloured with the
// profile's first colour.

#include <cmath>

#include "builtins/constructors/constructor_call.h"
#include "builtins/constructors/constructor_texts.h"
#include "core/array.h"
#include "interpreter/marshalling.h"
#include "shapes/extrusions.h"
#include "shapes/shapes_2d.h"

namespace PRIM {
namespace {

namespace TX = CTOR_TEXT::EXTRUDE;

enum : KeywordId {
    ID_POLYGON = 22,
    ID_EXTRUSION_XYZ = 145,
    ID_EXTRUSION_X = 146,
    ID_EXTRUSION_Y = 147,
    ID_EXTRUSION_Z = 148,
};

constexpr std::size_t polygon_minimum_values = 6;

bool numeric_element_type(ET type) { return type == ET::INT || type == ET::DBL || type == ET::LNG; }

CaseOutcome polygon_case(ConstructorCall& call) {
    const std::size_t n = call.args.count();
    if (call.args.all_numeric && n >= polygon_minimum_values) {
        make_polygon_2d(call.result_shape, call.args.d, 0);
        return CaseOutcome::built;
    }
    const Entity* last = n == 1 ? call.arguments[0] : nullptr;
    if (last != nullptr && last->type == ET::ARY && last->value != nullptr) {
        const ARY& array = *static_cast<const ARY*>(last->value);
        if (array.count < static_cast<std::int32_t>(polygon_minimum_values) ||
            !numeric_element_type(array.element_type)) {
            call.report_forms(TX::polygon_forms);
            return CaseOutcome::rejected;
        }
        make_polygon_2d(call.result_shape, CORE::array_to_doubles(call.scope, array), 0);
        return CaseOutcome::built;
    }
    if (n == 1 && call.args.shape[0] != nullptr && call.args.shape[0]->closed != 0) {
        const SHP& shape = *call.args.shape[0];
        make_polygon_2d(call.result_shape, shape.V, shape.convex);
        return CaseOutcome::built;
    }
    call.report_forms(TX::polygon_forms);
    return CaseOutcome::rejected;
}

// The first argument is a closed profile and every other one a number.
bool profile_and_numbers(const ConstructorCall& call) {
    const SHP* profile = call.args.shape[0];
    if (profile == nullptr || profile->closed == 0) return false;
    for (std::size_t k = 1; k < call.args.count(); ++k) {
        if (call.args.numeric[k] == 0) return false;
    }
    return true;
}

// The profile's first colour on every vertex of the solid.
void colour_from_profile(MSH& mesh, const SHP& profile) {
    if (profile.C.size() >= 4) MSH::set_colour(mesh, profile.C[0], profile.C[1], profile.C[2], profile.C[3]);
}

CaseOutcome free_extrusion_case(ConstructorCall& call) {
    const std::size_t n = call.args.count();
    if (n != 10 && n != 13) {
        call.reject_count(CountRejection::cardinality_forms, TX::free_counts, TX::free_forms);
        return CaseOutcome::rejected;
    }
    if (!profile_and_numbers(call)) {
        call.reject_type(TypeRejection::types_forms, TX::free_forms);
        return CaseOutcome::rejected;
    }
    const std::vector<double>& d = call.args.d;
    const SHP& profile = *call.args.shape[0];
    MSH mesh;
    if (n == 10) {
        GC::ExtrusionXYZ(mesh, profile, 0, 0, 0, d[1], d[2], d[3], d[4], d[5], d[6], d[7], d[8], d[9]);
    } else {
        GC::ExtrusionXYZ(mesh, profile, d[1], d[2], d[3], d[4], d[5], d[6], d[7], d[8], d[9], d[10], d[11], d[12]);
    }
    colour_from_profile(mesh, profile);
    call.result_mesh = std::move(mesh);
    return CaseOutcome::built;
}

CaseOutcome axis_extrusion_case(ConstructorCall& call) {
    const std::size_t n = call.args.count();
    if (n < 1 || n > 3) {
        call.reject_count(CountRejection::cardinality_types_forms, TX::axis_counts, TX::axis_forms);
        return CaseOutcome::rejected;
    }
    if (!profile_and_numbers(call)) {
        call.reject_type(TypeRejection::types_forms, TX::axis_forms);
        return CaseOutcome::rejected;
    }
    double from = -0.5;
    double to = 0.5;
    if (n == 2) {
        to = std::fabs(call.args.d[1]) * 0.5;
        from = -to;
    } else if (n == 3) {
        from = call.args.d[1];
        to = call.args.d[2];
    }
    const SHP& profile = *call.args.shape[0];
    MSH mesh;
    if (call.id == ID_EXTRUSION_X) GC::ExtrusionX(mesh, profile, from, to);
    if (call.id == ID_EXTRUSION_Y) GC::ExtrusionY(mesh, profile, from, to);
    if (call.id == ID_EXTRUSION_Z) GC::ExtrusionZ(mesh, profile, from, to);
    colour_from_profile(mesh, profile);
    call.result_mesh = std::move(mesh);
    return CaseOutcome::built;
}

}  // namespace

CaseOutcome run_extrusion_case(ConstructorCall& call) {
    switch (call.id) {
    case ID_POLYGON: return polygon_case(call);
    case ID_EXTRUSION_XYZ: return free_extrusion_case(call);
    case ID_EXTRUSION_X:
    case ID_EXTRUSION_Y:
    case ID_EXTRUSION_Z: return axis_extrusion_case(call);
    default: return CaseOutcome::no_case;
    }
}

}  // namespace PRIM
