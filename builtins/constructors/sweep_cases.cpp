// Cases of the sweeps about the y axis and of the planar rails called with
// arguments: TOROID turns a closed profile, REVOLUTION and P-REVOLUTION an
// open one; the rails sweep a closed profile along a rail shape or along a
// rail given as an array of 2-D or 3-D points.

#include "builtins/constructors/constructor_call.h"
#include "builtins/constructors/constructor_texts.h"
#include "core/array.h"
#include "interpreter/marshalling.h"
#include "primitives/prim.h"
#include "shapes/sweeps.h"
#include "vocabulary/keyword_ids.h"
#include "core/util.h"

namespace PRIM {
namespace {

namespace TX = CTOR_TEXT::SWEEP;

// Segments of a bare-profile call.
constexpr std::int32_t default_segments = 32;

// A turn needs three segments, and its rings (one per profile point, two
// more for the poles or caps of a revolution) must stay within the vertex
// budget; anything else builds nothing, whatever the generator would do.
bool turn_fits(const SHP& profile, std::int32_t segments) {
    if (segments < 3) return false;
    const std::int64_t rings = SHP::point_count(profile) + 2;
    return rings * segments <= max_generated_vertices;
}

// TOROID (closed profile, coloured like it) and the two revolutions (open
// profile, never coloured).
CaseOutcome turn_case(ConstructorCall& call) {
    const std::size_t n = call.args.count();
    const bool toroid = call.id == KW::ID_TOROID;
    if (n != 1 && n != 2) {
        call.reject_count(toroid ? CountRejection::cardinality_forms : CountRejection::cardinality_types_forms,
                          TX::turn_counts, TX::turn_forms);
        return CaseOutcome::rejected;
    }
    const SHP* profile = call.args.shape[0];
    if (profile == nullptr || (profile->closed != 0) != toroid || (n == 2 && call.args.integer[1] == 0)) {
        call.reject_type(TypeRejection::types_forms, TX::turn_forms);
        return CaseOutcome::rejected;
    }
    const std::int32_t segments = n == 2 ? call.args.i[1] : default_segments;
    MSH mesh;
    if (turn_fits(*profile, segments)) {
        if (call.id == KW::ID_TOROID) GC::Toroid(mesh, *profile, segments);
        if (call.id == KW::ID_REVOLUTION) GC::Revolution(mesh, *profile, segments);
        if (call.id == KW::ID_P_REVOLUTION) GC::PolarRevolution(mesh, *profile, segments);
    }
    if (toroid) colour_from_profile(mesh, *profile);
    call.result_mesh = std::move(mesh);
    return CaseOutcome::built;
}

using ShapeRail = MSH& (*)(MSH&, const SHP&, const SHP&);
using PointRail = MSH& (*)(MSH&, const SHP&, std::int32_t, const std::vector<double>&, bool);

struct Rail {
    ShapeRail along_shape;
    PointRail along_points;
};

// RAIL-XY, -XZ, -YZ, then O-RAIL-XY, -XZ, -YZ.
constexpr Rail rails[] = {
    {GC::RailXY, GC::PointRailXY},         {GC::RailXZ, GC::PointRailXZ},         {GC::RailYZ, GC::PointRailYZ},
    {GC::OpenRailXY, GC::OpenPointRailXY}, {GC::OpenRailXZ, GC::OpenPointRailXZ}, {GC::OpenRailYZ, GC::OpenPointRailYZ},
};

using UTIL::print_line;

bool numeric_element_type(ET type) { return type == ET::INT || type == ET::DBL || type == ET::LNG; }

// A closed profile and a rail shape of the keyword's closure, or a closed
// profile, the rail dimension, the group flag and an array of rail points.
CaseOutcome rail_case(ConstructorCall& call) {
    const Rail& rail = rails[call.id - KW::ID_RAIL_XY];
    const bool closed_rail = call.id < KW::ID_RAIL_XY + 3;
    const std::size_t n = call.args.count();
    const SHP* profile = n == 0 ? nullptr : call.args.shape[0];
    if (profile != nullptr && profile->closed == 0) profile = nullptr;
    const std::span<const std::string_view> forms(TX::rail_forms);

    if (n == 2 && profile != nullptr && call.args.shape[1] != nullptr &&
        (call.args.shape[1]->closed != 0) == closed_rail) {
        MSH mesh;
        rail.along_shape(mesh, *profile, *call.args.shape[1]);
        call.result_mesh = std::move(mesh);
        return CaseOutcome::built;
    }
    const Entity* last = n == 4 ? call.arguments[3] : nullptr;
    if (n != 4 || profile == nullptr || call.args.integer[1] == 0 || call.args.integer[2] == 0 || last == nullptr ||
        last->type != ET::ARY || last->value == nullptr) {
        call.report_forms(forms);
        return CaseOutcome::rejected;
    }
    // The trace comes before the dimension and the array are checked.
    print_line(closed_rail ? TX::rail_invoking : TX::open_rail_invoking);
    const std::int32_t dimension = call.args.i[1];
    const ARY& array = *static_cast<const ARY*>(last->value);
    const std::int32_t minimum = (closed_rail ? 3 : 2) * dimension;
    if ((dimension != 2 && dimension != 3) || array.count < minimum || !numeric_element_type(array.element_type)) {
        call.report_forms(forms);
        return CaseOutcome::rejected;
    }
    MSH mesh;
    rail.along_points(mesh, *profile, dimension, CORE::array_to_doubles(call.scope, array), call.args.i[2] != 0);
    print_line(closed_rail ? TX::rail_invoked : TX::open_rail_invoked);
    call.result_mesh = std::move(mesh);
    return CaseOutcome::built;
}

}  // namespace

CaseOutcome run_sweep_case(ConstructorCall& call) {
    if (call.id >= KW::ID_TOROID && call.id <= KW::ID_P_REVOLUTION) return turn_case(call);
    if (call.id >= KW::ID_RAIL_XY && call.id <= KW::ID_O_RAIL_YZ) return rail_case(call);
    return CaseOutcome::no_case;
}

}  // namespace PRIM
