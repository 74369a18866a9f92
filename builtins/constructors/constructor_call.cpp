#include "builtins/constructors/constructor_call.h"

#include <string>

#include "builtins/constructors/constructors.h"
#include "core/entity_cache.h"
#include "interpreter/diagnostics.h"

namespace PRIM {

ArgumentClasses ArgumentClasses::classify(const std::vector<Entity*>& arguments) {
    ArgumentClasses a;
    const std::size_t n = arguments.size();
    a.d.assign(n, 0.0);
    a.i.assign(n, 0);
    a.numeric.assign(n, 0);
    a.integer.assign(n, 0);
    a.text.assign(n, 0);
    a.shape.assign(n, nullptr);
    a.mesh.assign(n, nullptr);
    for (std::size_t k = 0; k < n; ++k) {
        const Entity* e = arguments[k];
        const ET type = e == nullptr ? ET::UNDEFINED : e->type;
        bool numeric = false;
        bool shape = false;
        if (const INT* v = int_value(e); type == ET::INT && v != nullptr) {
            a.d[k] = v->value;
            a.i[k] = v->value;
            a.integer[k] = 1;
            numeric = true;
        } else if (const DBL* dv = double_value(e); type == ET::DBL && dv != nullptr) {
            a.d[k] = dv->value;
            numeric = true;
        } else if (const LNG* lv = long_value(e); type == ET::LNG && lv != nullptr) {
            a.d[k] = static_cast<double>(lv->value);
            numeric = true;
        } else if (type == ET::SHP && e->value != nullptr) {
            a.shape[k] = static_cast<const SHP*>(e->value);
            shape = true;
        } else if (type == ET::MSH && e->value != nullptr) {
            a.mesh[k] = static_cast<const MSH*>(e->value);
        } else if (type == ET::STR) {
            a.text[k] = 1;
        }
        a.numeric[k] = numeric ? 1 : 0;
        a.all_numeric = a.all_numeric && numeric;
        a.all_shapes = a.all_shapes && shape;
    }
    return a;
}

bool ConstructorCall::matches(std::string_view kinds) const {
    if (kinds.size() != args.count()) return false;
    for (std::size_t k = 0; k < kinds.size(); ++k) {
        const bool fits = kinds[k] == 'I' ? args.integer[k] != 0 : args.numeric[k] != 0;
        if (!fits) return false;
    }
    return true;
}

void ConstructorCall::report_cardinality(std::string_view counts) const {
    CORE::report_cardinality_issue(scope, id, static_cast<int>(args.count()), std::string(counts));
}

void ConstructorCall::report_types() const {
    CORE::report_incompatible_types(scope, id, static_cast<unsigned>(args.count()));
}

void ConstructorCall::report_forms(std::span<const std::string_view> signatures) const {
    std::vector<std::string> texts(signatures.begin(), signatures.end());
    CORE::report_invalid_arguments(scope, id, name, arguments, texts);
}

void ConstructorCall::report_forms(std::initializer_list<std::string_view> signatures) const {
    report_forms(std::span<const std::string_view>(signatures.begin(), signatures.size()));
}

void ConstructorCall::reject_count(CountRejection chain, std::string_view counts,
                                   std::span<const std::string_view> signatures) const {
    switch (chain) {
        case CountRejection::cardinality_types_forms:
            report_cardinality(counts);
            report_types();
            report_forms(signatures);
            break;
        case CountRejection::cardinality_forms:
            report_cardinality(counts);
            report_forms(signatures);
            break;
        case CountRejection::cardinality_only:
            report_cardinality(counts);
            break;
        case CountRejection::forms_only:
            report_forms(signatures);
            break;
    }
}

void ConstructorCall::reject_type(TypeRejection chain, std::span<const std::string_view> signatures) const {
    if (chain == TypeRejection::types_forms) report_types();
    report_forms(signatures);
}

CaseOutcome run_forms(const ConstructorCall& call, std::span<const CaseForm> forms, CountRejection count_chain,
                      TypeRejection type_chain, std::string_view counts, std::span<const std::string_view> signatures) {
    for (const CaseForm& form : forms) {
        if (form.kinds.size() != call.args.count()) continue;
        if (!call.matches(form.kinds)) {
            call.reject_type(type_chain, signatures);
            return CaseOutcome::rejected;
        }
        form.build();
        return CaseOutcome::built;
    }
    call.reject_count(count_chain, counts, signatures);
    return CaseOutcome::rejected;
}

Entity* store_result(DTS* scope, KeywordId id, MSH& mesh, const SHP& shape) {
    DTS_EntityCache* store = CORE::store_of(scope);
    if (store == nullptr) return nullptr;
    if (!mesh.V.empty()) {
        mesh.convex = convex_flag_of(id);
        // Moved into the store: the caller's records are not read again.
        store->meshes.push_back(std::move(mesh));
        return CORE::make_entity(scope, ET::MSH, &store->meshes.back());
    }
    if (!shape.V.empty()) {
        store->shapes.push_back(SHP::copy(shape));
        return CORE::make_entity(scope, ET::SHP, &store->shapes.back());
    }
    return nullptr;
}

void scale_mesh(MSH& mesh, double sx, double sy, double sz) {
    for (std::size_t at = 0; at + 2 < mesh.V.size(); at += 3) {
        mesh.V[at] *= sx;
        mesh.V[at + 1] *= sy;
        mesh.V[at + 2] *= sz;
    }
}

void move_mesh(MSH& mesh, double tx, double ty, double tz) {
    for (std::size_t at = 0; at + 2 < mesh.V.size(); at += 3) {
        mesh.V[at] += tx;
        mesh.V[at + 1] += ty;
        mesh.V[at + 2] += tz;
    }
}

}  // namespace PRIM
