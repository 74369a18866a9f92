// Function: a user function or procedure, a record of the script front end
// that scope frames keep copies of in their function lists. Its body is a list
// of Operation records (core/operation.h, plain records the front end builds).
// The front end parses definitions and checks arguments against the bounds
// (frontend/function_definitions.h); the interpreter runs the body
// (interpreter/procedures.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/entity.h"
#include "core/operation.h"

struct Function {
    ET return_type = ET::UNDEFINED;
    std::int32_t parameter_count = 0;
    std::vector<ET> parameter_types;
    std::vector<std::string> parameter_names;
    std::int32_t bound_count = 0;
    std::vector<bool> bound_flags;  // two per parameter: lower, upper
    std::vector<double> bounds;     // two per parameter when bound_count > 0
    std::string name;               // a leading '.' marks a post-fix procedure
    std::vector<std::string> statements;
    std::vector<Operation> body;

    // Releases the body, the statement texts, the name, the bounds and flags,
    // the parameter names and types.
    static void destroy(Function& function);
    // Member-wise copy.
    static void copy(Function& to, const Function& from);
};
