// Operation records: one statement ready to run, and the builders that
// make them from a statement or a whole script text.
#pragma once

#include <string>
#include <vector>

#include "frontend/statement_kind.h"

// Operation, one statement ready to run.
#include "core/operation.h"

namespace PARSE {

// The kind of an Operation as a StatementKind.
inline StatementKind kind_of(const Operation& op) { return op.kind; }

// Zero or one Operation: none for parameter definitions, directives and
// unknown statements.
std::vector<Operation> split_statement(const std::string& statement);

// The Operations of a script text: function definitions first, then the
// other statements, each group in source order; parameter definitions skipped.
std::vector<Operation> build_operations(const std::string& text);

}  // namespace PARSE
