// DUO, PRINT, SIZE-OF, TYPE-OF and TO-STRING, the list-to-array service of
// the vector repeat modes, and the user line of PRINT.

#include "builtins/members/member_cases.h"
#include "builtins/members/member_ids.h"
#include "builtins/members/member_texts.h"
#include "core/array.h"
#include "core/entity_cache.h"
#include "vocabulary/entity_types.h"
#include "core/util.h"

namespace MEMBERS {

namespace {

namespace TX = MEMBER_TEXT;

// Every member of this family takes no arguments.
bool refuse_arguments(const MemberCall& call) {
    if (call.argument_count == 0) return false;
    report_invalid(call, {TX::sig_none});
    return true;
}

}  // namespace

MemberOutcome duplicate_mesh(const MemberCall& call) {
    if (refuse_arguments(call)) return member_failure();
    return member_result(register_mesh(call, MSH::duplicate(*static_cast<const MSH*>(call.target->value))));
}

MemberOutcome duplicate_shape(const MemberCall& call) {
    if (refuse_arguments(call)) return member_failure();
    return member_result(register_shape(call, SHP::clone(*static_cast<const SHP*>(call.target->value))));
}

// PRINT and SIZE-OF refuse a type value even without arguments: it has no
// value record to print or measure.
MemberOutcome print_target(const MemberCall& call) {
    if (call.target->type == ET::ET) {
        report_invalid(call, {TX::sig_none});
        return member_failure();
    }
    if (refuse_arguments(call)) return member_failure();
    MISC::print_user_message(CORE::entity_to_text(*call.target));
    return member_result(call.target);
}

MemberOutcome size_of_target(const MemberCall& call) {
    if (call.target->type == ET::ET) {
        report_invalid(call, {TX::sig_none});
        return member_failure();
    }
    if (refuse_arguments(call)) return member_failure();
    const std::size_t size = call.target->type == ET::MSH ? sizeof(MSH) : sizeof(SHP);
    return member_result(CORE::make_int_entity(call.scope, static_cast<std::int32_t>(size)));
}

// The new type value points at the shared cell of the target's type code; no
// record is made, and the collection never releases the cell.
MemberOutcome type_of_target(const MemberCall& call) {
    if (refuse_arguments(call)) return member_failure();
    std::int32_t& cell = entity_type_value_cells[type_index(call.target->type)];
    return member_result(CORE::make_entity(call.scope, ET::ET, &cell));
}

MemberOutcome target_to_string(const MemberCall& call) {
    if (refuse_arguments(call)) return member_failure();
    return member_result(CORE::make_string_entity(call.scope, CORE::entity_to_text(*call.target)));
}

}  // namespace MEMBERS

namespace CORE {

Entity* mesh_list_to_array(DTS* scope, const std::vector<MSH>& meshes) {
    DTS_EntityCache* store = store_of(scope);
    if (store == nullptr) return nullptr;
    std::vector<Entity*> elements;
    elements.reserve(meshes.size());
    for (const MSH& mesh : meshes) {
        store->meshes.push_back(MSH::copy(mesh));
        elements.push_back(make_entity(scope, ET::MSH, &store->meshes.back()));
    }
    ARY* array = make_generic_array(scope, elements);
    return array == nullptr ? nullptr : make_entity(scope, ET::ARY, array);
}

}  // namespace CORE

namespace MISC {

void print_user_message(const std::string& text) {
    UTIL::print_line(UTIL::concat(MEMBER_TEXT::user_message_open, text, MEMBER_TEXT::user_message_close));
}

}  // namespace MISC
