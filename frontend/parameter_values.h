// Parameter definitions parsed into the Parameter records of a ParameterSet
// (core/parameter.h) and their value tokens into the immutable entities that
// the set owns.
#pragma once

#include <string>

#include "core/entity.h"
#include "core/parameter.h"

namespace PARSE {

// Empties the set, then collect_parameters with the script text.
void init_parameter_set(ParameterSet& set, const std::string& script);

// Stores the script text and appends one Parameter per parameter definition.
void collect_parameters(ParameterSet& set, const std::string& script);

// Texts empty, positions -1, then parse_parameter_definition with the statement.
void init_parameter(Parameter& parameter, ParameterSet& set, const std::string& statement);

// Fills the parameter from its statement and appends its entities to the set.
void parse_parameter_definition(Parameter& parameter, ParameterSet& set, const std::string& statement);

// The entity of the parameter's value (the "= v" form or the first item of
// the "(v, ...)" form); the null entity when the statement gives none.
Entity parse_parameter_value(ParameterSet& set, ET type, const std::string& statement);
// The entity of list item `item` of the "(v, ...)" form; the null entity for
// the "= v" form or an empty item.
Entity parse_parameter_item_value(ParameterSet& set, ET type, const std::string& statement, int item);

// The entity of one value token of type INT..STR, its record stored in the
// set; the null entity after "INVALID PARAMETER-DEFINITION VALUE-TOKEN"
// when the token does not give a value of the type (also for an empty or
// out-of-range number and for any other type).
Entity parse_parameter_value_token(ParameterSet& set, ET type, const std::string& token);

// Type UNDEFINED, no value, mutable, mark 0, depth -1, the next serial.
Entity null_parameter_entity();

}  // namespace PARSE
