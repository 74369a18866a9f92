// The kinds of statement and the classifier that gives every statement one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// StatementKind, the code of a statement's kind.
#include "core/operation.h"

// Names of the statement kinds in code order (the six-character tags are
// statement_kind_tags of the start-up tables, vocabulary/globals.h).
inline const std::vector<std::string> statement_kind_names = {
    "OBJECT_ASSIGNMENT",   "GENERAL_ACTION",    "RETURN",           "PARAMETER_DEFINITION",
    "FUNCTION_DEFINITION", "CONDITIONAL_LOGIC", "KERNEL_DIRECTIVE", "UNKNOWN",
};
// The kind codes, parallel to statement_kind_names.
inline const std::vector<int> statement_kind_ids = {0, 1, 2, 3, 4, 5, 6, 7};

namespace PARSE {

// The kind of one split and cleaned statement, from its text alone: the
// rules are tried in a fixed order (RETURN, directive, control statement,
// assignment, function definition, parameter definition, action) and the
// first that applies decides; UNKNOWN when none does.
StatementKind classify_statement(const std::string& statement);

}  // namespace PARSE
