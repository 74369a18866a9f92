// Syntax predicates and splitters with which the interpreter reads an
// expression text; no names or values are looked up.
#pragma once

#include <string>
#include <vector>

namespace PARSE {

// Only identifier characters once blanks and empty "()" pairs are removed
// (also true for the empty text and for digit strings).
bool is_symbolic_name(const std::string& text);

// name[index]... with no operator at bracket depth 0.
bool is_array_access(const std::string& text);

// Trimmed text before the first '['; empty without one.
std::string array_name_of(const std::string& text);

// Trimmed text before the first '.'; empty when the dot is first, last or absent.
std::string member_target_of(const std::string& text);

// operand, operator, operand, ... split at operator characters outside
// brackets and literals; a leading '-' subtracts from 0 and a sign after an
// operator joins its operand. A trailing empty operand (an expression
// ending in an operator, or an empty one) is dropped, so the list may end
// in an operator or be empty.
std::vector<std::string> tokenise_expression(const std::string& text);

// Pieces between the dots outside brackets and literals, trimmed; empty pieces kept.
std::vector<std::string> split_member_chain(const std::string& text);

}  // namespace PARSE
