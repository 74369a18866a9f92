// Bridge to the front end's Operation builder. The front end's builder and the
// records that frames run are kept field-compatible; this file is the one
// place that reads the builder's records and hands on their four fields.
#include <cstdint>
#include <string>
#include <vector>

#include "frontend/operation.h"
#include "interpreter/operation_source.h"

namespace CORE {

std::vector<OperationFields> compile_operation_fields(const std::string& text) {
  std::vector<OperationFields> out;
  for (auto& op : PARSE::build_operations(text)) {
    out.push_back(OperationFields{static_cast<std::uint32_t>(op.kind), std::move(op.source), std::move(op.target),
                                  std::move(op.expression)});
  }
  return out;
}

}  // namespace CORE
