/*
 * Runs user-defined functions in frames of their own and picks which definition answers a call.
 * Pre-fix and post-fix calls collect candidates by name, take the first whose bounds fit the
 * arguments, and meet in invoke_function, which binds the parameters, executes the body and hands
 * back the frame's result. A per-thread count of open calls and a flag shared by them make a
 * recursion that is too deep unwind quickly. Post-fix names that belong to the built-in tables are
 * forwarded to the transform or member entry points instead.
 */
#include "interpreter/procedures.h"

#include "core/util.h"
#include "frontend/function_definitions.h"
#include "interpreter/entry_points.h"
#include "interpreter/procedure_texts.h"
#include "interpreter/profiling.h"
#include "interpreter/statements.h"
#include "vocabulary/keyword.h"
#include "vocabulary/keyword_tables.h"

namespace T = PROCEDURE_TEXT;

namespace {

// User calls open on this thread, and whether the recursion they form has hit
// a depth limit.
thread_local std::int32_t open_user_calls = 0;
thread_local bool abandoning = false;

}  // namespace

CORE::UserCall::UserCall() { ++open_user_calls; }

CORE::UserCall::~UserCall() {
    // The flag outlives the call that hit the limit and is cleared only when the outermost call
    // closes, so the callers in between cannot start new branches while they unwind.
    if (--open_user_calls == 0) abandoning = false;
}

bool CORE::recursion_abandoned() { return abandoning; }

// With no call open the flag stays false: only the closing of a call clears it, so setting it here
// would refuse every later user call on this thread.
void CORE::abandon_recursion() { abandoning = open_user_calls > 0; }

namespace CORE {

Entity* invoke_function(const Function& function, DTS* caller, const std::vector<Entity*>& arguments) {
    // Tested before the depth, so the calls refused during unwinding print nothing and the limit
    // is reported once.
    if (recursion_abandoned()) return nullptr;
    // The new frame would lie deeper than the limit: refuse the call, so that a
    // script that recurses without end stops here instead of on the stack.
    if (DTS::depth(caller) + 1 > max_user_call_depth) {
        UTIL::print_error(UTIL::concat(T::depth_exceeded, std::to_string(max_user_call_depth), T::depth_exceeded_mid,
                                       function.name, T::depth_exceeded_tail));
        abandon_recursion();
        return nullptr;
    }
    // Opened only after both refusals, so a refused call is never counted. Its destructor runs on
    // return, after the frame has been destroyed.
    const UserCall open;
    DTS call;
    call.parent = caller;
    // Taken before the parameters are bound and the body runs, so it holds the serial count from
    // the start of the call.
    call.watermark = entity_serial_counter;
    // The shorter list decides: three arguments for two parameters bind two and drop the third,
    // while one argument leaves the second parameter unbound in this frame.
    const std::size_t bound = std::min(arguments.size(), function.parameter_names.size());
    for (std::size_t k = 0; k < bound; ++k) assign_entity(&call, function.parameter_names[k], arguments[k]);
    // The loop visits every operation. A RETURN stores its value in the frame and does not leave
    // the loop, so a later RETURN replaces an earlier one.
    for (const Operation& operation : function.body) execute_operation(operation, &call);
    // Read before the frame is destroyed, since the result is held in the frame.
    Entity* value = call.result;
    DTS::destroy(&call);
    return value;
}

namespace {

// Post-fix definitions are looked up under a leading dot, so foo and .foo are different names and
// the two call forms do not mix.
std::string postfix_name(const std::string& name) { return "." + name; }

}  // namespace

// Applies the same lookup and bounds test as invoke_procedure but prints nothing, so a caller can
// probe first and try something else.
bool has_procedure(DTS* frame, const std::string& name, const std::vector<Entity*>& arguments) {
    for (const Function* candidate : DTS::collect_procedures(frame, name, true)) {
        if (PARSE::check_prefix_bounds(*candidate, arguments)) return true;
    }
    return false;
}

Entity* invoke_procedure(DTS* frame, const std::string& name, const std::vector<Entity*>& arguments) {
    const std::vector<const Function*> candidates = DTS::collect_procedures(frame, name, true);
    if (candidates.empty()) {
        UTIL::print_error(UTIL::concat(T::procedure_not_found, name, T::invalid_tail));
        return nullptr;
    }
    for (const Function* candidate : candidates) {
        if (PARSE::check_prefix_bounds(*candidate, arguments)) return invoke_function(*candidate, frame, arguments);
    }
    UTIL::print_error(UTIL::concat(T::procedure_incompatible, name, T::invalid_tail));
    return nullptr;
}

bool has_postfix_procedure(DTS* frame, Entity* callee, const std::string& name, const std::vector<Entity*>& arguments) {
    for (const Function* candidate : DTS::collect_procedures(frame, postfix_name(name), true)) {
        if (PARSE::check_postfix_bounds(*candidate, callee, arguments)) return true;
    }
    return false;
}

Entity* invoke_postfix_procedure(DTS* frame, Entity* callee, const std::string& name,
                                 const std::vector<Entity*>& arguments) {
    const std::vector<const Function*> candidates = DTS::collect_procedures(frame, postfix_name(name), true);
    if (candidates.empty()) {
        UTIL::print_error(UTIL::concat(T::postfix_not_found, name, T::invalid_tail));
        // A failed lookup yields the callee, not null as in the pre-fix form, so a chain of
        // post-fix calls can go on with the same entity.
        return callee;
    }
    for (const Function* candidate : candidates) {
        if (PARSE::check_postfix_bounds(*candidate, callee, arguments)) {
            std::vector<Entity*> all;
            all.reserve(arguments.size() + 1);
            // The callee goes first and so binds to the first parameter; a call with two arguments
            // passes three entities.
            all.push_back(callee);
            all.insert(all.end(), arguments.begin(), arguments.end());
            return invoke_function(*candidate, frame, all);
        }
    }
    UTIL::print_error(UTIL::concat(T::postfix_incompatible, name, T::invalid_tail));
    return callee;
}

Entity* dispatch_postfix_builtin(DTS* frame, Entity* callee, const std::string& name,
                                 const std::vector<Entity*>& arguments) {
    // Transform names are tried before member names, and only they need a mutable callee. The
    // callee must not be null, as its flag is read directly.
    if (KW::lookup_keyword(name, transform_grammar_table) != KEYWORD_NONE) {
        if (callee->is_mutable == 0) {
            UTIL::print_error(T::immutable_entity);
            return callee;
        }
        return ENTRY::apply_transform_grammar(frame, callee, name, arguments);
    }
    const KeywordId member = KW::lookup_keyword(name, postfix_member_table);
    if (member != KEYWORD_NONE) {
        if (profiling_disabled != 0) return ENTRY::invoke_postfix_member(frame, callee, name, arguments);
        const ProfileCategory category = PROFILE::category_of_keyword(member);
        // The result is held in a local so that leave runs after the call and closes the same
        // category that enter opened.
        PROFILE::enter(category);
        Entity* result = ENTRY::invoke_postfix_member(frame, callee, name, arguments);
        PROFILE::leave(category);
        return result;
    }
    UTIL::print_error(UTIL::concat(T::unresolved_postfix, name, T::quote_close));
    return callee;
}

bool define_function(DTS* frame, const std::string& definition) {
    if (frame == nullptr) return false;
    Function f;
    PARSE::init_from_definition(f, definition);
    const bool defined = PARSE::define_function(*frame, f);
    // The parsed definition is released whether or not the frame accepted it.
    Function::destroy(f);
    return defined;
}

}  // namespace CORE
