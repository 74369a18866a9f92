// Parsing of user function definitions into Function records (core/dts_function.h):
// header, typed and bounded parameters, name and compiled body.
#pragma once

#include <string>
#include <vector>

namespace PARSE {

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
