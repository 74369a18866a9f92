// Cases of the extrusions called with arguments: a closed profile extruded
// along an axis or through a free frame, coloured with the profile's first
// colour.

#include <cmath>

#include "builtins/constructors/constructor_call.h"
#include "builtins/constructors/constructor_texts.h"
#include "shapes/extrusions.h"
#include "vocabulary/keyword_ids.h"

namespace PRIM {
namespace {

namespace TX = CTOR_TEXT::EXTRUDE;

// The first argument is a closed profile and every other one a number.
bool profile_and_numbers(const ConstructorCall& call) {
    // Reads slot 0 unchecked, so callers test the argument count first and never come here with an
    // empty list.
    const SHP* profile = call.args.shape[0];
    if (profile == nullptr || profile->closed == 0) return false;
    for (std::size_t k = 1; k < call.args.count(); ++k) {
        if (call.args.numeric[k] == 0) return false;
    }
    return true;
}

// The count is tested before anything is indexed, since the longer form reads up to d[12]. Numbers
// are indexed by argument position: slot 0 belongs to the profile, so they start at d[1], and 10
// and 13 mean 9 or 12 numbers after it.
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
        // The short form passes zeros for the three leading values that the long form takes from
        // d[1] to d[3], so its d[1] lands where the long form has d[4].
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
    // One argument keeps this unit span centred on 0. With two, the sign of the length is dropped:
    // 3 and -3 both give -1.5 to 1.5. With three, both ends pass through as given, neither sorted
    // nor centred.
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
    // Exactly one of these tests matches, because run_extrusion_case sends only these three ids
    // here.
    if (call.id == KW::ID_EXTRUSION_X) GC::ExtrusionX(mesh, profile, from, to);
    if (call.id == KW::ID_EXTRUSION_Y) GC::ExtrusionY(mesh, profile, from, to);
    if (call.id == KW::ID_EXTRUSION_Z) GC::ExtrusionZ(mesh, profile, from, to);
    colour_from_profile(mesh, profile);
    call.result_mesh = std::move(mesh);
    return CaseOutcome::built;
}

}  // namespace

void colour_from_profile(MSH& mesh, const SHP& profile) {
    // Fewer than four colour values leave the mesh's colour as the extrusion set it.
    if (profile.C.size() >= 4) MSH::set_colour(mesh, profile.C[0], profile.C[1], profile.C[2], profile.C[3]);
}

CaseOutcome run_extrusion_case(ConstructorCall& call) {
    switch (call.id) {
        case KW::ID_EXTRUSION_XYZ:
            return free_extrusion_case(call);
        case KW::ID_EXTRUSION_X:
        case KW::ID_EXTRUSION_Y:
        case KW::ID_EXTRUSION_Z:
            return axis_extrusion_case(call);
        default:
            // Returned without any report from this function, unlike a rejected call.
            return CaseOutcome::no_case;
    }
}

}  // namespace PRIM
