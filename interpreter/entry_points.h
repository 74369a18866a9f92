// The interpreter's calls into the subsystems that dispatch built-ins and the
// script forms built elsewhere: constructors, pre-fix utilities, post-fix
// members, user procedures, infix operators, arrays and maps, control
// statements, function definitions and the precomputed prefix. Each call goes
// through exactly one function here, so that wiring a subsystem in means
// editing one function body in entry_points.cpp. A call whose subsystem is not
// wired in reports the invocation as unresolved and yields null (or false).
#pragma once

#include <string>
#include <vector>

#include "core/dts.h"
#include "core/entity.h"
#include "core/msh.h"
#include "core/shp.h"

namespace ENTRY {

// Prints "UNABLE TO RESOLVE FUNCTION-INVOCATION : '<text>' -> RETURNING NULL".
void report_unresolved(const std::string& text);

// Constructors: a bare constructor keyword, and a call of one.
Entity* invoke_zero_argument_constructor(DTS* frame, const std::string& word);
Entity* instantiate_parametric_constructor(DTS* frame, const std::string& word, const std::vector<Entity*>& arguments,
                                           const std::string& text);

// Pre-fix utility call name(target, ...).
Entity* invoke_prefix_utility(DTS* frame, const std::string& word, const std::vector<Entity*>& arguments,
                              const std::string& text);

// User procedures called in pre-fix form name(...).
bool has_procedure(DTS* frame, const std::string& name, const std::vector<Entity*>& arguments);
Entity* invoke_procedure(DTS* frame, const std::string& name, const std::vector<Entity*>& arguments,
                         const std::string& text);

// One element of a post-fix chain applied to `callee` (never null): a user
// post-fix procedure, a map member, or a built-in transform or member.
bool has_postfix_procedure(DTS* frame, Entity* callee, const std::string& name, const std::vector<Entity*>& arguments);
Entity* invoke_postfix_procedure(DTS* frame, Entity* callee, const std::string& name,
                                 const std::vector<Entity*>& arguments, const std::string& text);
Entity* access_map_member(DTS* frame, Entity* map, const std::string& name, const std::vector<Entity*>& arguments,
                          const std::string& text);
Entity* dispatch_postfix_builtin(DTS* frame, Entity* callee, const std::string& name,
                                 const std::vector<Entity*>& arguments, const std::string& text);
// The built-ins a post-fix call reaches: the in-place transform grammar on a
// mutable callee, and the post-fix members.
Entity* apply_transform_grammar(DTS* frame, Entity* callee, const std::string& name,
                                const std::vector<Entity*>& arguments);
Entity* invoke_postfix_member(DTS* frame, Entity* callee, const std::string& name,
                              const std::vector<Entity*>& arguments);

// Infix operator between two present operands (`op` is the operator's first character).
Entity* apply_binary_operator(DTS* frame, Entity* left, char op, Entity* right, const std::string& text);
// The batch booleans of a mesh against a list of meshes, the union of two
// meshes (a plain merge in the UNION mesh mode) and the join of two outlines;
// false when not done (an unrecognised operator character).
bool apply_csg_batch(char op, MSH& result, const MSH& a, const std::vector<MSH>& list);
MSH union_or_merge(const MSH& a, const MSH& b);
bool join_paths(SHP& result, const SHP& a, const SHP& b);

// Array declarations, literals and indexed access and assignment.
Entity* declare_generic_array(DTS* frame, const std::string& text);
Entity* evaluate_array_literal(DTS* frame, const std::string& text);
Entity* declare_typesafe_array(DTS* frame, const std::string& text);
Entity* instantiate_typesafe_array(DTS* frame, const std::string& text);
Entity* access_indexed(DTS* frame, const std::string& text);
bool assign_indexed(DTS* frame, const std::string& target, Entity* value);

// Maps: the empty map, a map literal, and key matching.
Entity* make_empty_map(DTS* frame, const std::string& text);
Entity* evaluate_map_literal(DTS* frame, const std::string& text);
bool map_key_matches(const MapEntry& entry, const std::string& key);

// Statements run for the statement executor: a function definition and a
// control statement (the Operation's source text).
bool define_function(DTS* frame, const std::string& definition);
bool execute_conditional(DTS* frame, const std::string& statement);

}  // namespace ENTRY
