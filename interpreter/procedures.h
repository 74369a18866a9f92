// User procedure calls (pre-fix and post-fix), the run of a user function in
// its own frame with the call depth limit, and the dispatch of post-fix calls
// that no user procedure takes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/dts.h"
#include "core/entity.h"

namespace CORE {

// Deepest nesting of user function and procedure frames. A level of a
// recursive call costs about 1.4 to 2.4 KB of stack in a debug build and 2.7
// to 4.8 KB in the sanitizer build (bodies of one and two nested
// evaluations, measured by tests/interpreter/functions_depth_test.cpp), so
// the deepest recursion stays under 2 MB of the default 8 MB stack. The limit
// also stays below the evaluator's own nesting limit for such bodies, so an
// endless recursion ends with the depth error.
inline constexpr std::int32_t max_user_call_depth = 400;

// A recursion that reaches a depth limit is abandoned as a whole: from then on
// every user call returns null at once, until the outermost open call has
// returned. Without this, a body that calls itself twice would make 2^depth
// calls before the limit ended it. A `UserCall` marks one call as open for its
// lifetime.
class UserCall {
public:
    UserCall();
    ~UserCall();
    UserCall(const UserCall&) = delete;
    UserCall& operator=(const UserCall&) = delete;
};
bool recursion_abandoned();
void abandon_recursion();

// Runs the function's body in a new child frame of the caller, its parameters
// bound to the arguments; the frame's result. Refused (null, with the depth
// error line) when the new frame would lie deeper than max_user_call_depth.
Entity* invoke_function(const Function& function, DTS* caller, const std::vector<Entity*>& arguments);

bool has_procedure(DTS* frame, const std::string& name, const std::vector<Entity*>& arguments);
Entity* invoke_procedure(DTS* frame, const std::string& name, const std::vector<Entity*>& arguments);
bool has_postfix_procedure(DTS* frame, Entity* callee, const std::string& name, const std::vector<Entity*>& arguments);
Entity* invoke_postfix_procedure(DTS* frame, Entity* callee, const std::string& name,
                                 const std::vector<Entity*>& arguments);
Entity* dispatch_postfix_builtin(DTS* frame, Entity* callee, const std::string& name,
                                 const std::vector<Entity*>& arguments);

// Parses a definition and registers it in the frame (the statement
// executor's FUNCTION_DEFINITION step).
bool define_function(DTS* frame, const std::string& definition);

}  // namespace CORE
