/*
 * Connects script evaluation to the built-ins through one shared table, ENTRY::calls. Filling it
 * stores a function for each kind of call: constructors, pre-fix utilities, transforms, post-fix
 * members, booleans and path joining. Most entries are functions defined elsewhere and are
 * assigned directly. The batch booleans go through a local adapter that turns an operator
 * character into the matching operation and reports whether it knew the character.
 */
#include "builtins/utilities/interpreter_calls.h"

#include "builtins/constructors/constructors.h"
#include "builtins/members/batch_booleans.h"
#include "builtins/members/member_dispatch.h"
#include "builtins/utilities/prefix_utilities.h"
#include "builtins/utilities/transform_grammar.h"
#include "interpreter/entry_points.h"

namespace BUILTINS {

namespace {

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
            // An unknown operator leaves `result` as it was, so the caller has to look at the
            // return value.
            return false;
    }
}

}  // namespace

void connect_interpreter() {
    ENTRY::OutsideCalls& calls = ENTRY::calls;
    calls.zero_argument_constructor = PRIM::invoke_zero_argument_builtin;
    calls.parametric_constructor = PRIM::instantiate_parametric_primitive;
    calls.prefix_utility = CORE::invoke_prefix_utility;
    calls.transform_grammar = TFORM::apply_transform_grammar;
    calls.postfix_member = CORE::invoke_postfix_member;
    calls.csg_batch = apply_csg_batch;
    calls.union_or_merge = CSG::union_or_merge;
    calls.join_paths = CAG::join_paths;
}

}  // namespace BUILTINS
