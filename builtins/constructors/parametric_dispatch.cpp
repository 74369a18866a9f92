// A constructor called with arguments: find the keyword, spread array
// arguments, classify the arguments, run the keyword's case and turn its
// result into an entity of the root frame's store.

#include <algorithm>
#include <cmath>

#include "builtins/constructors/constructor_call.h"
#include "builtins/constructors/constructor_texts.h"
#include "builtins/constructors/constructors.h"
#include "builtins/constructors/text_cases.h"
#include "core/util.h"
#include "interpreter/diagnostics.h"
#include "interpreter/marshalling.h"
#include "vocabulary/keyword_ids.h"
#include "vocabulary/keyword_tables.h"

namespace PRIM {
namespace {

// The point-list constructors read their array arguments whole.
bool keeps_array_arguments(KeywordId id) {
    return (id >= KW::ID_POLYGON && id <= KW::ID_R_RAIL_2D) || (id >= KW::ID_PATH && id <= KW::ID_O_R_RAIL_2D) ||
           (id >= KW::ID_RAIL_XY && id <= KW::ID_O_RAIL_YZ);
}

// Ids 164 to 167 (RAIL-XYZ, ORAIL-XYZ, SWEEP, GC) and the not-a-keyword id
// have no case and always fail.
constexpr KeywordId last_constructor_with_case = KW::ID_R_TEXT_3D;

bool all_finite(const std::vector<double>& values) {
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

Entity* fail(KeywordId id) {
    UTIL::print_error(UTIL::concat(CTOR_TEXT::parametric_failure_prefix, KW::keyword_display_name(id),
                                   CTOR_TEXT::parametric_failure_suffix));
    return nullptr;
}

// The case families of the constructor ids; a family that has no case for
// the id answers no_case.
CaseOutcome run_case(ConstructorCall& call) {
    if (const CaseOutcome outcome = run_bevelled_solid_case(call); outcome != CaseOutcome::no_case) return outcome;
    if (const CaseOutcome outcome = run_subdivided_case(call); outcome != CaseOutcome::no_case) return outcome;
    const CaseOutcome plain = run_plain_solid_case(call);
    if (plain != CaseOutcome::no_case) return plain;
    if (const CaseOutcome shape = run_shape_case(call); shape != CaseOutcome::no_case) return shape;
    if (const CaseOutcome sweep = run_sweep_case(call); sweep != CaseOutcome::no_case) return sweep;
    if (const CaseOutcome text = run_text_case(call); text != CaseOutcome::no_case) return text;
    return run_extrusion_case(call);
}

Entity* instantiate(DTS* scope, const std::string& name, const std::vector<Entity*>& arguments, bool may_spread) {
    // Every call takes a mesh serial number, also a call that fails.
    MSH result_mesh;
    SHP result_shape;
    const KeywordId id = KW::lookup_keyword(name, parametric_constructor_table);

    if (may_spread && !keeps_array_arguments(id)) {
        for (const Entity* argument : arguments) {
            if (argument != nullptr && argument->type == ET::ARY) {
                const std::vector<Entity*> spread = CORE::spread_array_arguments(scope, arguments);
                return instantiate(scope, name, spread, false);
            }
        }
    }

    ConstructorCall call{scope, id, name, arguments, ArgumentClasses::classify(arguments), result_mesh, result_shape};
    if (id > last_constructor_with_case) return fail(id);
    // A non-finite size or position (an overflowed or NaN value) builds
    // nothing: the call fails as one whose result is empty.
    if (!all_finite(call.args.d)) {
        CORE::report_empty_primitive(scope, id, name, arguments);
        return fail(id);
    }
    if (run_case(call) != CaseOutcome::built) return fail(id);
    if (!all_finite(result_mesh.V) || !all_finite(result_shape.V)) {
        result_mesh.V.clear();
        result_shape.V.clear();
    }

    if (Entity* entity = store_result(scope, id, result_mesh, result_shape)) return entity;
    if (result_mesh.V.empty() && result_shape.V.empty()) {
        CORE::report_empty_primitive(scope, id, name, arguments);
    }
    return fail(id);
}

}  // namespace

Entity* instantiate_parametric_primitive(DTS* scope, const std::string& name, const std::vector<Entity*>& arguments) {
    return instantiate(scope, name, arguments, true);
}

}  // namespace PRIM
