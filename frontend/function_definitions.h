// Parsing of user function definitions into Function records (core/dts_function.h):
// header, typed and bounded parameters, name and compiled body.
#pragma once

#include <string>
#include <vector>

#include "core/dts.h"
#include "core/dts_function.h"
#include "core/entity.h"

namespace PARSE {

// Empties the function record, then parse_function_definition.
void init_from_definition(Function& function, const std::string& definition);

// Fills the record from a definition: return type and name from the header's
// prefix, parameter types, names and bounds from its parameter list, and the
// body compiled into Operations (function definitions first, then the other
// statements, each in order).
void parse_function_definition(Function& function, const std::string& definition);

// Whether the arguments of a pre-fix call fit the function's parameter types
// and bounds; an argument out of bounds prints its error line.
bool check_prefix_bounds(const Function& function, const std::vector<Entity*>& arguments);
// The same for a post-fix call, the callee taking the first parameter.
bool check_postfix_bounds(const Function& function, Entity* callee, const std::vector<Entity*>& arguments);

// Registers a copy of the function in the scope frame: a procedure (with
// parameters) always; a zero-argument function only when it has a name, is
// not post-fix and the frame has none of that name yet (else an error line).
bool define_function(DTS& scope, const Function& function);

// The parameter pieces of a definition header: the text between the first
// '(' and the last ')', split at commas outside (), <> and [], each trimmed,
// empty pieces dropped, every '$' read as ','.
std::vector<std::string> split_parameter_list(const std::string& header);

// The texts between the last opening and the last closing bracket of a
// parameter piece, split at ',' (empty pieces dropped), each trimmed.
std::vector<std::string> split_bound_list(const std::string& piece);

// The parameter name of a typed piece («DBL x[0, 1]» gives x).
std::string parameter_name_of(const std::string& piece);

// Whether a bound text is a bound number: digits and '.', an optional sign
// (texts of two or more characters), an optional l/L suffix after a digit
// when there is no '.'; at least one digit.
bool is_bound_number(const std::string& text);

}  // namespace PARSE
