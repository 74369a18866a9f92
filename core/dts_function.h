// Records of the script front end that scope frames hold: Operation (one
// compiled statement) and Function (a user function or procedure). The front
// end fills them; frames keep copies in their function lists.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/entity.h"

struct DTS;

// One statement ready to run. `kind` is the statement kind code (0 assignment,
// 1 action, 2 return, 3 parameter definition, 4 function definition,
// 5 conditional logic, 6 kernel directive, 7 unknown).
struct Operation {
    std::uint32_t kind = 7;
    std::string source;
    std::string target;
    std::string expression;
};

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

    // ---- defined by the script front end ----
    static void init_from_definition(Function& function, const std::string& definition);
    static void parse_definition(Function& function, const std::string& definition);
    static void copy(Function& to, const Function& from);
    static bool check_prefix_bounds(const Function& function, const std::vector<Entity*>& arguments);
    static bool check_postfix_bounds(const Function& function, Entity* callee,
                                     const std::vector<Entity*>& arguments);
    static Entity* invoke(const Function& function, DTS* caller, const std::vector<Entity*>& arguments);
};
