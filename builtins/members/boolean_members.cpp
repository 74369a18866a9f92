// The boolean members UNION, DIFFERENCE, INTERSECT, XOR, COMPLEMENT and CSG
// on mesh targets, and their forwarding from array targets to the first element.
#include <vector>

#include "builtins/members/batch_booleans.h"
#include "builtins/members/member_cases.h"
#include "builtins/members/member_ids.h"
#include "builtins/members/member_texts.h"
#include "core/array.h"
#include "csg/engine_settings.h"
#include "csg/ibsp.h"
#include "csg/placement.h"
#include "interpreter/marshalling.h"
#include "core/kernel_settings.h"

namespace MEMBERS {

namespace {

namespace ID = MEMBER_ID;
namespace TX = MEMBER_TEXT;

// The cast is unchecked: callers must already know that the target is a mesh with a non-null
// value.
const MSH& target_mesh(const MemberCall& call) { return *static_cast<const MSH*>(call.target->value); }

// Turns a null entity and a wrong type into the same null, so callers need a single test before
// they use the mesh.
const MSH* mesh_of(const Entity* e) {
    return e != nullptr && e->type == ET::MSH ? static_cast<const MSH*>(e->value) : nullptr;
}

// A generic array's elements; null for anything else.
const std::vector<Entity*>* generic_elements(const Entity* e) {
    const ARY* array = array_value(e);
    if (array == nullptr || array->typesafe != 0) return nullptr;
    return ARY::elements(*array);
}

// Copies of the meshes among the arguments, generic arrays flattened in order;
// everything else is skipped.
std::vector<MSH> collect_operands(const MemberCall& call) {
    // The operands are collected by value, in argument order, so the boolean steps work on copies
    // and not on the meshes the arguments hold. With arguments B, 5, {D, E} the list becomes B, D,
    // E.
    std::vector<MSH> operands;
    for (Entity* argument : call.arguments) {
        if (const MSH* m = mesh_of(argument)) {
            operands.push_back(MSH::copy(*m));
        } else if (generic_elements(argument) != nullptr) {
            for (const Entity* item : CORE::flatten_entity_list({argument})) {
                if (const MSH* inner = mesh_of(item)) operands.push_back(MSH::copy(*inner));
            }
        }
    }
    return operands;
}

// The default branch takes every id that is not union, difference or intersect as the exclusive
// disjunction, so a new boolean id needs its own case here and in batch.
MSH one_step(KeywordId id, const MSH& a, const MSH& b) {
    switch (id) {
        case ID::boolean_union:
            return CSG::union_or_merge(a, b);
        case ID::boolean_difference:
            return CSG::boolean_step(CSG::BatchStep::DIFFERENCE, a, b);
        case ID::boolean_intersect:
            return CSG::boolean_step(CSG::BatchStep::INTERSECT, a, b);
        default:
            return CSG::boolean_step(CSG::BatchStep::EXCLUSIVE_DISJUNCT, a, b);
    }
}

// Unlike one_step, the batch functions keep polygon planes between steps and empty the normals of
// the result, which is why this path is used for two or more operands only.
MSH batch(KeywordId id, const MSH& a, const std::vector<MSH>& operands) {
    switch (id) {
        case ID::boolean_union:
            return CSG::BATCH_UNION(a, operands);
        case ID::boolean_difference:
            return CSG::BATCH_DIFFERENCE(a, operands);
        case ID::boolean_intersect:
            return CSG::BATCH_INTERSECT(a, operands);
        default:
            return CSG::BATCH_EXCLUSIVE_DISJUNCT(a, operands);
    }
}

// Operator characters of the chain: a text's characters, or the characters
// of an array of CHR (a generic array's non-character elements read as blanks).
std::vector<char> chain_characters(const Entity* argument) {
    std::vector<char> characters;
    if (const STR* text = string_value(argument)) {
        characters.assign(text->value.begin(), text->value.end());
        return characters;
    }
    const ARY* array = array_value(argument);
    // An empty result stands for an unusable argument; mesh_chain then refuses it by its size
    // check.
    if (array == nullptr || array->element_type != ET::CHR) return characters;
    if (array->typesafe != 0) {
        ARY::flatten_chars(*array, characters);
        return characters;
    }
    if (const std::vector<Entity*>* items = ARY::elements(*array)) {
        for (const Entity* item : *items) {
            const CHR* c = char_value(item);
            // The blank holds the element's place, so later characters still line up with their
            // meshes. chain_step has no operation for a blank and keeps the running mesh.
            characters.push_back(c != nullptr ? c->value : ' ');
        }
    }
    return characters;
}

// Meshes of the chain: one slot per element of a generic array of meshes.
std::vector<MSH> chain_meshes(const Entity* argument) {
    std::vector<MSH> meshes;
    const std::vector<Entity*>* items = generic_elements(argument);
    if (items == nullptr || array_value(argument)->element_type != ET::MSH) return meshes;
    meshes.reserve(items->size());
    for (const Entity* item : *items) {
        const MSH* m = mesh_of(item);
        // An element without a mesh becomes an empty mesh instead of being dropped, because mesh i
        // is paired with character i.
        meshes.push_back(m != nullptr ? MSH::copy(*m) : MSH{});
    }
    return meshes;
}

// Several characters share an operation, and '^' means intersect here, not exclusive disjunction,
// which is '%'. An unknown character passes the running mesh on unchanged and reports nothing.
MSH chain_step(char c, const MSH& running, const MSH& operand) {
    if (kernel_settings.mesh_mode == MESH_MODE_UNION) return MSH::copy(running);
    MSH result;
    switch (c) {
        case '+':
        case '|':
            IBSP::UNION(result, running, operand, 0);
            break;
        case '-':
        case '!':
            IBSP::DIFFERENCE(result, running, operand, 0);
            break;
        case '&':
        case '^':
            IBSP::INTERSECT(result, running, operand, 0);
            break;
        case '%':
            IBSP::EXCLUSIVE_DISJUNCT(result, running, operand, 0);
            break;
        default:
            result = MSH::copy(running);
            break;
    }
    return result;
}

const std::vector<Entity*>& array_items(const MemberCall& call) {
    // Static, because the function returns a reference that has to outlive the call when the array
    // has no element list.
    static const std::vector<Entity*> none;
    const std::vector<Entity*>* items = ARY::elements(*static_cast<const ARY*>(call.target->value));
    return items == nullptr ? none : *items;
}

}  // namespace

// Without arguments the target entity itself is the result and nothing new is registered.
// Arguments that hold no mesh are ignored as long as at least one mesh is found; only an empty
// operand list is reported as invalid.
MemberOutcome mesh_boolean(const MemberCall& call) {
    if (call.argument_count == 0) return member_result(call.target);
    std::vector<MSH> operands = collect_operands(call);
    if (operands.empty()) {
        report_invalid(call, {TX::sig_meshes});
        return member_failure();
    }
    const MSH& a = target_mesh(call);
    MSH result =
        operands.size() == 1 ? one_step(call.keyword_id, a, operands.front()) : batch(call.keyword_id, a, operands);
    return member_result(register_mesh(call, std::move(result)));
}

// The inside-out copy: every face reversed, no boolean involved.
MemberOutcome mesh_complement(const MemberCall& call) {
    const MSH& a = target_mesh(call);
    // This test precedes the argument check, so an empty mesh returns itself even when arguments
    // were given.
    if (a.V.empty()) return member_result(call.target);
    if (call.argument_count != 0) {
        report_invalid(call, {TX::sig_none});
        return member_failure();
    }
    MSH flipped = MSH::duplicate(a);
    MSH::flip(flipped);
    // A reversed solid must not be treated as convex, whatever the source mesh was marked as.
    flipped.convex = 0;
    return member_result(register_mesh(call, std::move(flipped)));
}

// Left to right without precedence: "+-" with {B, D} is (A + B) - D. The
// chain calls the engine itself, so in the UNION mesh mode it keeps A.
MemberOutcome mesh_chain(const MemberCall& call) {
    // Both arguments are first reduced to plain lists, which stay empty if either is unusable, so
    // one size check covers every bad call. The fold then applies character i to the running
    // result and mesh i.
    if (call.argument_count == 0) return member_result(call.target);
    std::vector<char> characters;
    std::vector<MSH> meshes;
    if (call.argument_count == 2 && call.arguments[0] != nullptr && call.arguments[1] != nullptr) {
        characters = chain_characters(call.arguments[0]);
        meshes = chain_meshes(call.arguments[1]);
    }
    // At least two meshes are required, and exactly one character per mesh: "+-" fits two meshes,
    // while "+" with one mesh or "+-&" with two is refused.
    if (meshes.size() < 2 || characters.size() != meshes.size()) {
        report_invalid(call, {TX::sig_chain_characters, TX::sig_chain_string});
        return member_failure();
    }
    MSH running = MSH::duplicate(target_mesh(call));
    // The flag is global to the engine, so each way out of the loop has to reach the line that
    // clears it.
    keep_polygon_planes = 1;
    for (std::size_t i = 0; i < meshes.size(); ++i) {
        // Tells the engine whether another step consumes this result: with three meshes it is
        // true, true, false. The object has to live until the step is done, hence its place at the
        // top of the loop body.
        const CSG::FeedsNextStep feeds(i + 1 < meshes.size());
        MSH next = chain_step(characters[i], running, meshes[i]);
        running = std::move(next);
    }
    keep_polygon_planes = 0;
    running.N.clear();
    return member_result(register_mesh(call, std::move(running)));
}

// {A, B, D}.UNION() is A.UNION(B, D); any argument gives a quiet null.
MemberOutcome array_boolean(const MemberCall& call) {
    // Forwards to the member of the same name on the first mesh, with the remaining elements as
    // arguments. An array marked as holding meshes is passed on as it stands, and a single element
    // is returned without a call.
    if (call.argument_count != 0) return member_quiet_null();
    const ARY& array = *static_cast<const ARY*>(call.target->value);
    const std::vector<Entity*>& items = array_items(call);
    if (array.element_type == ET::MSH && !items.empty()) {
        if (items.size() == 1) return member_result(items.front());
        return member_result(CORE::invoke_postfix_member(call.scope, items.front(), call.word,
                                                         std::vector<Entity*>(items.begin() + 1, items.end())));
    }
    // Mixed or nested arrays are flattened first, so {{A, B}, D} also becomes A with B and D. Only
    // the first entry is checked for being a mesh here.
    const std::vector<Entity*> flat = CORE::flatten_entity_list(items);
    if (flat.empty() || flat.front() == nullptr || flat.front()->type != ET::MSH) return member_failure();
    return member_result(CORE::invoke_postfix_member(call.scope, flat.front(), call.word,
                                                     std::vector<Entity*>(flat.begin() + 1, flat.end())));
}

// There is no forwarding for the complement: both branches end without a mesh, quietly if
// arguments were given and as a failure if not.
MemberOutcome array_complement(const MemberCall& call) {
    if (call.argument_count != 0) return member_quiet_null();
    return member_failure();
}

// {A, B, D}.CSG(ops) is A.CSG(ops, {B, D}).
MemberOutcome array_chain(const MemberCall& call) {
    if (call.argument_count != 1) return member_quiet_null();
    const ARY& array = *static_cast<const ARY*>(call.target->value);
    const std::vector<Entity*>& items = array_items(call);
    if (array.element_type != ET::MSH || items.empty()) return member_failure();
    // A lone element is returned before the operator argument is looked at, so its content does
    // not matter in this case.
    if (items.size() == 1) return member_result(items.front());
    // The remaining elements must become an array entity of their own, since the member on the
    // first mesh expects its operands as one second argument.
    Entity* rest = register_array(call, std::vector<Entity*>(items.begin() + 1, items.end()));
    if (rest == nullptr) return member_quiet_null();
    return member_result(
        CORE::invoke_postfix_member(call.scope, items.front(), call.word, {call.arguments.front(), rest}));
}

}  // namespace MEMBERS
