// The array forms that make a new array: the generic declaration «[n][m]»,
// the array literal «{a, b}» and the typesafe declaration «TYPE[n][m]», and
// the rule that reads an index text as an integer (shared by every array form).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/dts.h"
#include "core/entity.h"

namespace CORE {

// An index text read as an integer: a decimal text (optional sign on a text of
// two or more characters) that fits 32 bits, a constant INT expression, or an
// expression evaluating to an INT; nothing otherwise. Negative values are
// returned; callers test them.
std::optional<std::int32_t> read_index_text(DTS* frame, const std::string& text);

// Every index text read in order; stops (returning nothing) at the first
// invalid or negative one.
std::optional<std::vector<std::int32_t>> read_indices(DTS* frame, const std::vector<std::string>& texts);

// Writes the line, a newline and flushes standard output.
void write_console_line(const std::string& line);

Entity* declare_generic_array(DTS* frame, const std::string& text);
Entity* evaluate_array_literal(DTS* frame, const std::string& text);
Entity* declare_typesafe_array(DTS* frame, const std::string& text);

// The element type named by the type word before the bracket (UNDEFINED when none).
ET typesafe_element_type(const std::string& text);

}  // namespace CORE
