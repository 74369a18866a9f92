// The four fields of a compiled statement, as the front end's builder gives them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace CORE {

struct OperationFields {
  std::uint32_t kind = 7;
  std::string source;
  std::string target;
  std::string expression;
};

// The Operations of a script text (function definitions first), field by field.
std::vector<OperationFields> compile_operation_fields(const std::string& text);

}  // namespace CORE
