// Resolution, routing and result entities of the post-fix member dispatcher.
#include "builtins/members/member_dispatch.h"

#include "builtins/members/member_texts.h"
#include "core/array.h"
#include "core/entity_cache.h"
#include "core/util.h"
#include "interpreter/diagnostics.h"
#include "vocabulary/keyword_tables.h"
#include "vocabulary/specifiers.h"

namespace MEMBERS {

namespace TX = MEMBER_TEXT;

// Collects once what the member cases need: the keyword, the axis code and the arguments decoded
// into lists that run parallel to arguments. The keyword is looked up first because parsing the
// axis suffix depends on it.
MemberCall make_member_call(DTS* scope, Entity* target, const std::string& word,
                            const std::vector<Entity*>& arguments) {
    MemberCall call;
    call.scope = scope;
    call.target = target;
    call.word = word;
    call.arguments = arguments;
    call.keyword_id = KW::lookup_keyword(word, postfix_member_table);
    call.axis_code = KW::parse_axis_suffix(call.keyword_id, word);
    call.argument_count = static_cast<std::int32_t>(arguments.size());
    const std::size_t n = arguments.size();
    // All four lists get their full length up front, so index i means the same argument in each,
    // and an argument that is not a number keeps 0 and false.
    call.numbers.assign(n, 0.0);
    call.integers.assign(n, 0);
    call.is_number.assign(n, false);
    call.is_integer.assign(n, false);
    for (std::size_t i = 0; i < n; ++i) {
        const Entity* a = arguments[i];
        // An INT fills all four lists, while a DBL leaves the integer pair alone: 3 gives 3.0 and
        // 3, but 2.5 gives 2.5 with integers[i] still 0. A case must therefore test is_integer[i]
        // before it trusts integers[i].
        if (const INT* v = int_value(a)) {
            call.numbers[i] = static_cast<double>(v->value);
            call.integers[i] = v->value;
            call.is_number[i] = true;
            call.is_integer[i] = true;
        } else if (const DBL* d = double_value(a)) {
            call.numbers[i] = d->value;
            call.is_number[i] = true;
        } else if (const LNG* l = long_value(a)) {
            // A long is a number but never an integer.
            call.numbers[i] = static_cast<double>(l->value);
            call.is_number[i] = true;
        } else {
            // One such argument clears the flag for the whole call. Its number stays 0.0, which
            // looks like a real zero, so cases test all_numbers before reading numbers.
            call.all_numbers = false;
        }
    }
    return call;
}

void print_failure_line(KeywordId keyword_id) {
    UTIL::print_error(UTIL::concat(TX::failed_prefix, KW::keyword_display_name(keyword_id), TX::failed_suffix));
}

namespace {

// Passes a null value on as a null entity instead of wrapping it.
Entity* make_result(const MemberCall& call, ET type, void* value) {
    return value == nullptr ? nullptr : CORE::make_entity(call.scope, type, value);
}

}  // namespace

// The mesh is moved into the store of the call's scope, and the entity holds the address of the
// stored element. The container must therefore keep earlier elements in place when it grows, or
// entities made before would dangle. Without a store the result is null.
Entity* register_mesh(const MemberCall& call, MSH&& mesh) {
    DTS_EntityCache* store = CORE::store_of(call.scope);
    if (store == nullptr) return nullptr;
    store->meshes.push_back(std::move(mesh));
    return make_result(call, ET::MSH, &store->meshes.back());
}

// Stores a shape under the same rules as register_mesh.
Entity* register_shape(const MemberCall& call, SHP&& shape) {
    DTS_EntityCache* store = CORE::store_of(call.scope);
    if (store == nullptr) return nullptr;
    store->shapes.push_back(std::move(shape));
    return make_result(call, ET::SHP, &store->shapes.back());
}

Entity* register_array(const MemberCall& call, const std::vector<Entity*>& elements) {
    return make_result(call, ET::ARY, CORE::make_generic_array(call.scope, elements));
}

// The signatures are views, and the report takes strings, so they are copied first.
void report_invalid(const MemberCall& call, const std::vector<std::string_view>& signatures) {
    std::vector<std::string> texts(signatures.begin(), signatures.end());
    CORE::report_invalid_arguments(call.scope, call.keyword_id, call.word, call.arguments, texts);
}

namespace {

// The cell of the member table for the target, or null when the target gets
// the failure line alone (other types, or no value).
const MemberCell* cell_for(const MemberRow& row, const Entity& target) {
    // The cases cast target->value and dereference it without a null test, so a target with no
    // value must be turned away here.
    if (target.value == nullptr) return nullptr;
    switch (target.type) {
        case ET::MSH:
            return &row.mesh;
        case ET::SHP:
            return &row.shape;
        case ET::ARY:
            return &row.array;
        case ET::ET:
            return &row.type_value;
        default:
            return nullptr;
    }
}

}  // namespace

}  // namespace MEMBERS

namespace CORE {

// Decodes the call, finds the table cell for the keyword and the target's type, and follows the
// cell's route. A null target returns null without any message.
Entity* invoke_postfix_member(DTS* scope, Entity* target, const std::string& word,
                              const std::vector<Entity*>& arguments) {
    if (target == nullptr) return nullptr;
    const MemberCall call = MEMBERS::make_member_call(scope, target, word, arguments);
    const MemberCell* cell = MEMBERS::cell_for(MEMBERS::member_row(call.keyword_id), *target);
    if (cell != nullptr) {
        switch (cell->route) {
            case MemberRoute::CASE:
                if (cell->run != nullptr) {
                    const MemberOutcome outcome = cell->run(call);
                    // Only a case that did not fail leaves here. A failed one, or a cell without a
                    // function, breaks out to the failure line.
                    if (!outcome.failed) return outcome.value;
                }
                break;
            case MemberRoute::UNSUPPORTED:
                report_unsupported_type(scope, call.keyword_id, word, arguments, target->type);
                break;
            case MemberRoute::NOTICE:
                report_unimplemented_feature(scope, call.keyword_id, word, arguments, std::string(cell->notice));
                break;
            case MemberRoute::FAILURE:
                break;
        }
    }
    // Every route that produced no result ends here, so this line follows any more specific report
    // already made. For a target without a cell, and for the FAILURE route, it is the only
    // message.
    MEMBERS::print_failure_line(call.keyword_id);
    return nullptr;
}

}  // namespace CORE
