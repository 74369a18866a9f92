// Turning parameter value tokens into the immutable entities that a
// ParameterSet owns (its records: core/parameter.h).
#pragma once

#include <string>

#include "core/entity.h"
#include "core/parameter.h"

namespace PARSE {

// The entity of one value token of type INT..STR, its record stored in the
// set; the null entity after "INVALID PARAMETER-DEFINITION VALUE-TOKEN"
// when the token does not give a value of the type (also for an empty or
// out-of-range number and for any other type).
Entity parse_parameter_value_token(ParameterSet& set, ET type, const std::string& token);

// Type UNDEFINED, no value, mutable, mark 0, depth -1, the next serial.
Entity null_parameter_entity();

}  // namespace PARSE
