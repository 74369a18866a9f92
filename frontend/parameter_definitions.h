// Recognising and reading script parameter definitions such as
// «INT count = 5» or «DBL size(2.5, 0.5, 10.0, 'Size')».
#pragma once

#include <cstdint>
#include <string>

namespace PARSE {

// Which marker of a definition comes first.
enum class ParameterValueForm { EQUALS, PARENTHESES, BRACES, NONE };

// True when the statement starts (any case) with a full entity type name
// and a blank and is not a typed function definition (a '{' body with no
// '=' before it, unless the last ')' follows the last '}').
bool is_parameter_definition(const std::string& statement);

// ET code of a type word (long or short name, any case, trimmed); 13
// (UNDEFINED) when it names no type.
std::uint32_t type_code_from_keyword(const std::string& word);

ParameterValueForm parameter_value_form(const std::string& statement);

// Item `item` (0 is the value) of a '(' list of an INT..STR definition,
// trimmed and stripped of one pair of enclosing quote characters; empty
// when the list has fewer than `min_items` items or the form has no list.
std::string parameter_list_item(std::uint32_t type, const std::string& statement, int item, int min_items);

// The validator's check of a definition accepted by is_parameter_definition:
// an empty text when it passes, otherwise the reason text.
std::string parameter_definition_fault(const std::string& statement);

}  // namespace PARSE
