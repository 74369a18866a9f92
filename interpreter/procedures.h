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

// Deepest nesting of user function and procedure frames. Every level of a
// recursive call costs a few kilobytes of stack in the evaluator; the limit
// keeps the deepest recursion well inside the default 8 MB stack, also in the
// sanitizer build (measured with tests/interpreter/functions_depth_test.cpp).
inline constexpr std::int32_t max_user_call_depth = 256;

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
