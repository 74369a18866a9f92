// Function: a user function or procedure, a record of the script front end
// that scope frames keep copies of in their function lists. Its body is a list
// of Operation records (core/operation.h, plain records the front end builds).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/entity.h"
#include "core/operation.h"

struct DTS;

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

    // ---- defined by the script front end ----
    static void init_from_definition(Function& function, const std::string& definition);
    static void parse_definition(Function& function, const std::string& definition);
    static bool check_prefix_bounds(const Function& function, const std::vector<Entity*>& arguments);
    static bool check_postfix_bounds(const Function& function, Entity* callee, const std::vector<Entity*>& arguments);

    // ---- defined by the interpreter ----
    static Entity* invoke(const Function& function, DTS* caller, const std::vector<Entity*>& arguments);
};
