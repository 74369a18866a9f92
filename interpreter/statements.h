// Statement execution and assignment: runs one Operation in a scope frame and
// binds values to names, array elements and map entries.
#pragma once

#include <string>

#include "core/dts.h"
#include "core/entity.h"

namespace CORE {

// Runs one Operation in `frame` by its kind, then collects the store. True for
// the kinds that run (assignment, action, return, function definition,
// control statement), false for the others (nothing runs, no collection).
bool execute_operation(const Operation& operation, DTS* frame);

// The assignment statement: `target` optionally carries a type prefix; the
// value (possibly null) is bound as the same entity. False when refused.
bool assign_entity(DTS* frame, const std::string& target, Entity* value);

// Whether a value of `value_type` satisfies the type prefix of an assignment
// target (the prefix without its separator). `value` is read for the array
// prefixes (element type of an array value).
bool type_prefix_accepts(const std::string& prefix, const Entity* value);

// Length (1 to 4) of the type prefix of an assignment target, found by the
// position of its separator (blank or ':'); 0 when there is none.
std::size_t type_prefix_length(const std::string& target);

}  // namespace CORE
