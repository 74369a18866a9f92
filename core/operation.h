// The record of one statement ready to run and the code of its kind: plain
// values that the function records of core keep in their bodies. The front
// end classifies statements and builds these records (frontend/operation.h,
// frontend/statement_kind.h).
#pragma once

#include <cstdint>
#include <string>

// Code of a statement's kind; the names are those of statement_kind_names.
enum class StatementKind : std::uint32_t {
    OBJECT_ASSIGNMENT = 0,
    GENERAL_ACTION = 1,
    RETURN = 2,
    PARAMETER_DEFINITION = 3,
    FUNCTION_DEFINITION = 4,
    CONDITIONAL_LOGIC = 5,
    KERNEL_DIRECTIVE = 6,
    UNKNOWN = 7,
};

// One statement ready to run; a plain value, copied field by field.
struct Operation {
    StatementKind kind = StatementKind::UNKNOWN;
    std::string source;      // the whole statement as split and cleaned
    std::string target;      // assignment: trimmed text left of the first '='
    std::string expression;  // assignment: right of the first '='; action: the statement; RETURN: after "return"
};
