#include "interpreter/entry_points.h"

#include "builtins/constructors/constructors.h"
#include "core/util.h"
#include "interpreter/interpreter_texts.h"

namespace ENTRY {

namespace T = INTERP_TEXT;

void report_unresolved(const std::string& text) {
  UTIL::print_error(UTIL::concat(T::unable_to_resolve_invocation, text, T::returning_null_suffix));
}

namespace {

Entity* unresolved(const std::string& text) {
  report_unresolved(text);
  return nullptr;
}

}  // namespace

// ---- constructors ----

Entity* invoke_zero_argument_constructor(DTS* frame, const std::string& word) {
  return PRIM::invoke_zero_argument_builtin(frame, word);
}

Entity* instantiate_parametric_constructor(DTS* frame, const std::string& word,
                                           const std::vector<Entity*>& arguments, const std::string&) {
  return PRIM::instantiate_parametric_primitive(frame, word, arguments);
}

// ---- pre-fix utilities ----

Entity* invoke_prefix_utility(DTS*, const std::string&, const std::vector<Entity*>&, const std::string& text) {
  return unresolved(text);
}

// ---- user procedures (no procedure can be registered until definitions run) ----

bool has_procedure(DTS*, const std::string&, const std::vector<Entity*>&) { return false; }

Entity* invoke_procedure(DTS*, const std::string&, const std::vector<Entity*>&, const std::string& text) {
  return unresolved(text);
}

bool has_postfix_procedure(DTS*, Entity*, const std::string&, const std::vector<Entity*>&) { return false; }

Entity* invoke_postfix_procedure(DTS*, Entity*, const std::string&, const std::vector<Entity*>&,
                                 const std::string& text) {
  return unresolved(text);
}

// ---- post-fix members and transforms ----

Entity* access_map_member(DTS*, Entity*, const std::string&, const std::vector<Entity*>&, const std::string& text) {
  return unresolved(text);
}

Entity* dispatch_postfix_builtin(DTS*, Entity*, const std::string&, const std::vector<Entity*>&,
                                 const std::string& text) {
  return unresolved(text);
}

// ---- infix operators ----

Entity* apply_binary_operator(DTS*, Entity*, char, Entity*, const std::string& text) { return unresolved(text); }

// ---- arrays ----

Entity* declare_generic_array(DTS*, const std::string& text) { return unresolved(text); }
Entity* evaluate_array_literal(DTS*, const std::string& text) { return unresolved(text); }
Entity* declare_typesafe_array(DTS*, const std::string& text) { return unresolved(text); }
Entity* instantiate_typesafe_array(DTS*, const std::string& text) { return unresolved(text); }
Entity* access_indexed(DTS*, const std::string& text) { return unresolved(text); }

bool assign_indexed(DTS*, const std::string& target, Entity*) {
  report_unresolved(target);
  return false;
}

// ---- maps ----

Entity* make_empty_map(DTS*, const std::string& text) { return unresolved(text); }
Entity* evaluate_map_literal(DTS*, const std::string& text) { return unresolved(text); }

bool map_key_matches(const MapEntry& entry, const std::string& key) {
  report_unresolved(UTIL::concat(entry.key, ":", key));
  return false;
}

// ---- function definitions and control statements ----

bool define_function(DTS*, const std::string& definition) {
  report_unresolved(definition);
  return false;
}

bool execute_conditional(DTS*, const std::string& statement) {
  report_unresolved(statement);
  return false;
}

// ---- precomputed prefix (no record can be computed until the protocol lands) ----

bool prefix_is_computed(const CCPP&) { return false; }

std::string prefix_source_text(const CCPP&) { return std::string(); }

void restore_prefix(DTS*, const CCPP&, const std::vector<Operation>&) {}

}  // namespace ENTRY
