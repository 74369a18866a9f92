/*
 * Forwards the calls that leave the interpreter through the function pointers of one global
 * record, testing the pointer before each use. The functions that yield an entity print a line and
 * return null when theirs is empty; otherwise they return the outside result unchanged. The others
 * stay silent, so their callers have to test the returned bool or pointer before using a result.
 */
#include "interpreter/entry_points.h"

#include "core/util.h"
#include "interpreter/interpreter_texts.h"

namespace ENTRY {

namespace T = INTERP_TEXT;

// constinit makes compilation fail unless the record is initialised before run time, so start-up
// code that fills it cannot be overwritten later by a dynamic initialiser of this definition.
constinit OutsideCalls calls;

void report_unresolved(const std::string& text) {
    UTIL::print_error(UTIL::concat(T::unable_to_resolve_invocation, text, T::returning_null_suffix));
}

Entity* invoke_zero_argument_constructor(DTS* frame, const std::string& word) {
    if (calls.zero_argument_constructor == nullptr) {
        report_unresolved(word);
        return nullptr;
    }
    return calls.zero_argument_constructor(frame, word);
}

// `text` serves the report only; the constructor itself receives the word and the evaluated
// arguments.
Entity* instantiate_parametric_constructor(DTS* frame, const std::string& word, const std::vector<Entity*>& arguments,
                                           const std::string& text) {
    if (calls.parametric_constructor == nullptr) {
        report_unresolved(text);
        return nullptr;
    }
    return calls.parametric_constructor(frame, word, arguments);
}

Entity* invoke_prefix_utility(DTS* frame, const std::string& word, const std::vector<Entity*>& arguments,
                              const std::string& text) {
    if (calls.prefix_utility == nullptr) {
        report_unresolved(text);
        return nullptr;
    }
    return calls.prefix_utility(frame, word, arguments);
}

Entity* apply_transform_grammar(DTS* frame, Entity* callee, const std::string& name,
                                const std::vector<Entity*>& arguments) {
    if (calls.transform_grammar == nullptr) {
        report_unresolved(name);
        return nullptr;
    }
    return calls.transform_grammar(frame, callee, name, arguments);
}

Entity* invoke_postfix_member(DTS* frame, Entity* callee, const std::string& name,
                              const std::vector<Entity*>& arguments) {
    if (calls.postfix_member == nullptr) {
        report_unresolved(name);
        return nullptr;
    }
    return calls.postfix_member(frame, callee, name, arguments);
}

bool apply_csg_batch(char op, MSH& result, const MSH& a, const std::vector<MSH>& list) {
    return calls.csg_batch != nullptr && calls.csg_batch(op, result, a, list);
}

// When this returns false, `result` still holds what the caller put there.
bool union_or_merge(MSH& result, const MSH& a, const MSH& b) {
    if (calls.union_or_merge == nullptr) return false;
    result = calls.union_or_merge(a, b);
    return true;
}

bool join_paths(SHP& result, const SHP& a, const SHP& b) {
    if (calls.join_paths == nullptr) return false;
    result = calls.join_paths(a, b);
    return true;
}

// Both pointers are required, although only one is called. A source text without the means to
// restore its state would make evaluate skip statements whose values were never set up.
const std::string* prefix_source(const CCPP& record) {
    return calls.prefix_source == nullptr || calls.restore_prefix == nullptr ? nullptr : calls.prefix_source(record);
}

bool restore_prefix(DTS* frame, const CCPP& record) {
    return calls.restore_prefix != nullptr && calls.restore_prefix(frame, record);
}

}  // namespace ENTRY
