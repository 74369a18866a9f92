// A constructor called with arguments: find the keyword and its row in the
// constructor table, spread array arguments, classify the arguments, run the
// row's family handler and turn its result into an entity of the root
// frame's store.

#include <algorithm>
#include <cmath>

#include "builtins/constructors/constructor_call.h"
#include "builtins/constructors/constructor_table.h"
#include "builtins/constructors/constructor_texts.h"
#include "builtins/constructors/constructors.h"
#include "core/util.h"
#include "interpreter/diagnostics.h"
#include "interpreter/marshalling.h"
#include "vocabulary/keyword_tables.h"

namespace PRIM {
namespace {

bool all_finite(const std::vector<double>& values) {
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

Entity* fail(KeywordId id) {
    UTIL::print_error(UTIL::concat(CTOR_TEXT::parametric_failure_prefix, KW::keyword_display_name(id),
                                   CTOR_TEXT::parametric_failure_suffix));
    return nullptr;
}

Entity* instantiate(DTS* scope, const std::string& name, const std::vector<Entity*>& arguments, bool may_spread) {
    // Every call takes a mesh serial number, also a call that fails.
    MSH result_mesh;
    SHP result_shape;
    const KeywordId id = KW::lookup_keyword(name, parametric_constructor_table);
    const ConstructorRow* row = constructor_row(id);

    // The point-list constructors and the rails read their array arguments whole.
    if (may_spread && (row == nullptr || !keeps_array_arguments(row->arguments))) {
        for (const Entity* argument : arguments) {
            if (argument != nullptr && argument->type == ET::ARY) {
                const std::vector<Entity*> spread = CORE::spread_array_arguments(scope, arguments);
                return instantiate(scope, name, spread, false);
            }
        }
    }

    ConstructorCall call{scope, id, name, arguments, ArgumentClasses::classify(arguments), result_mesh, result_shape};
    // RAIL-XYZ, ORAIL-XYZ, SWEEP, GC and a word that is no constructor have
    // no case and always fail.
    if (row == nullptr || row->handler == nullptr) return fail(id);
    // A non-finite size or position (an overflowed or NaN value) builds
    // nothing: the call fails as one whose result is empty.
    if (!all_finite(call.args.d)) {
        CORE::report_empty_primitive(scope, id, name, arguments);
        return fail(id);
    }
    if (row->handler(call) != CaseOutcome::built) return fail(id);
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
