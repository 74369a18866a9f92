#include "interpreter/entry_points.h"

#include "builtins/constructors/constructors.h"
#include "builtins/members/batch_booleans.h"
#include "builtins/members/member_dispatch.h"
#include "builtins/utilities/prefix_utilities.h"
#include "builtins/utilities/transform_grammar.h"
#include "core/util.h"
#include "frontend/control_statements.h"
#include "interpreter/array_access.h"
#include "interpreter/array_declarations.h"
#include "interpreter/interpreter_texts.h"
#include "interpreter/maps.h"
#include "interpreter/operators.h"
#include "interpreter/procedures.h"
#include "interpreter/typesafe_instantiation.h"

namespace ENTRY {

namespace T = INTERP_TEXT;

void report_unresolved(const std::string& text) {
    UTIL::print_error(UTIL::concat(T::unable_to_resolve_invocation, text, T::returning_null_suffix));
}

// ---- constructors ----

Entity* invoke_zero_argument_constructor(DTS* frame, const std::string& word) {
    return PRIM::invoke_zero_argument_builtin(frame, word);
}

Entity* instantiate_parametric_constructor(DTS* frame, const std::string& word, const std::vector<Entity*>& arguments,
                                           const std::string&) {
    return PRIM::instantiate_parametric_primitive(frame, word, arguments);
}

// ---- pre-fix utilities ----

Entity* invoke_prefix_utility(DTS* frame, const std::string& word, const std::vector<Entity*>& arguments,
                              const std::string&) {
    return CORE::invoke_prefix_utility(frame, word, arguments);
}

// ---- user procedures ----

bool has_procedure(DTS* frame, const std::string& name, const std::vector<Entity*>& arguments) {
    return CORE::has_procedure(frame, name, arguments);
}

Entity* invoke_procedure(DTS* frame, const std::string& name, const std::vector<Entity*>& arguments,
                         const std::string&) {
    return CORE::invoke_procedure(frame, name, arguments);
}

bool has_postfix_procedure(DTS* frame, Entity* callee, const std::string& name, const std::vector<Entity*>& arguments) {
    return CORE::has_postfix_procedure(frame, callee, name, arguments);
}

Entity* invoke_postfix_procedure(DTS* frame, Entity* callee, const std::string& name,
                                 const std::vector<Entity*>& arguments, const std::string&) {
    return CORE::invoke_postfix_procedure(frame, callee, name, arguments);
}

// ---- post-fix members and transforms ----

Entity* access_map_member(DTS* frame, Entity* map, const std::string& name, const std::vector<Entity*>& arguments,
                          const std::string&) {
    return MAP::access_member(frame, map, name, arguments);
}

Entity* dispatch_postfix_builtin(DTS* frame, Entity* callee, const std::string& name,
                                 const std::vector<Entity*>& arguments, const std::string&) {
    return CORE::dispatch_postfix_builtin(frame, callee, name, arguments);
}

// The transform grammar's one call site: changes the callee in place and
// returns it.
Entity* apply_transform_grammar(DTS* frame, Entity* callee, const std::string& name,
                                const std::vector<Entity*>& arguments) {
    return TFORM::apply_transform_grammar(frame, callee, name, arguments);
}

Entity* invoke_postfix_member(DTS* frame, Entity* callee, const std::string& name,
                              const std::vector<Entity*>& arguments) {
    return CORE::invoke_postfix_member(frame, callee, name, arguments);
}

// ---- infix operators ----

Entity* apply_binary_operator(DTS* frame, Entity* left, char op, Entity* right, const std::string&) {
    return CORE::apply_binary_operator(frame, left, op, right);
}

// The batch booleans of a mesh against a list of meshes: '!' and '-'
// difference, '%' exclusive disjunction, '&' and '^' intersection, '+' and '|'
// union. Each handles the UNION mesh mode itself.
bool apply_csg_batch(char op, MSH& result, const MSH& a, const std::vector<MSH>& list) {
    switch (op) {
        case '!':
        case '-':
            result = CSG::BATCH_DIFFERENCE(a, list);
            return true;
        case '%':
            result = CSG::BATCH_EXCLUSIVE_DISJUNCT(a, list);
            return true;
        case '&':
        case '^':
            result = CSG::BATCH_INTERSECT(a, list);
            return true;
        case '+':
        case '|':
            result = CSG::BATCH_UNION(a, list);
            return true;
        default:
            return false;
    }
}

MSH union_or_merge(const MSH& a, const MSH& b) { return CSG::union_or_merge(a, b); }

bool join_paths(SHP& result, const SHP& a, const SHP& b) {
    result = CAG::join_paths(a, b);
    return true;
}

// ---- arrays ----

Entity* declare_generic_array(DTS* frame, const std::string& text) { return CORE::declare_generic_array(frame, text); }
Entity* evaluate_array_literal(DTS* frame, const std::string& text) {
    return CORE::evaluate_array_literal(frame, text);
}
Entity* declare_typesafe_array(DTS* frame, const std::string& text) {
    return CORE::declare_typesafe_array(frame, text);
}
Entity* instantiate_typesafe_array(DTS* frame, const std::string& text) {
    return CORE::instantiate_typesafe_array(frame, text);
}
Entity* access_indexed(DTS* frame, const std::string& text) { return CORE::access_indexed(frame, text); }

bool assign_indexed(DTS* frame, const std::string& target, Entity* value) {
    return CORE::assign_indexed(frame, target, value);
}

// ---- maps ----

Entity* make_empty_map(DTS* frame, const std::string&) { return CORE::make_empty_map(frame); }
Entity* evaluate_map_literal(DTS* frame, const std::string& text) { return CORE::evaluate_map_literal(frame, text); }

bool map_key_matches(const MapEntry& entry, const std::string& key) { return MAP::key_matches(entry, key); }

// ---- function definitions and control statements ----

bool define_function(DTS* frame, const std::string& definition) { return CORE::define_function(frame, definition); }

bool execute_conditional(DTS* frame, const std::string& statement) {
    Conditional conditional;
    conditional.kind = CONDITIONAL_NONE;
    conditional.text = statement;
    Conditional::classify(conditional, statement);
    return frame != nullptr && Conditional::execute(*frame, conditional);
}

}  // namespace ENTRY
