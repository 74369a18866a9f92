// Expression evaluation: turns one expression text into an Entity in a scope
// frame. Literals are recognised by character scans first, then names
// (parameters, variables, zero-argument functions, constructor keywords, outer
// frames), bracket forms, calls (procedures, constructors, casts, utilities)
// and finally operand sequences with post-fix chains, combined strictly from
// left to right. Failure yields null, usually after one error line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/dts.h"
#include "core/entity.h"

namespace CORE {

Entity* evaluate_expression(DTS* frame, const std::string& text);

// INT, LNG or DBL of a numeric literal text, or null. A text that is not one
// whole number ("2.0.0", "1e999") prints the symbol-access error line.
Entity* evaluate_numeric_literal(DTS* frame, const std::string& text);

// A constant numeric expression folded as INT, LNG or DBL; null after a
// console line when none of the three folds applies.
Entity* evaluate_inline_numeric(DTS* frame, const std::string& text);

// CHR, BLN or STR of a literal text, or null.
Entity* evaluate_literal(DTS* frame, const std::string& text);

// Each argument text evaluated in `frame`, in order (null results kept).
std::vector<Entity*> evaluate_arguments(DTS* frame, const std::vector<std::string>& texts);

// Whether a text has the form of a numeric literal: an optional leading
// sign, then a digit or '.', then digits, '.', 'e'/'E' (a sign may follow
// one), or an l/L suffix after digits without point or exponent.
bool is_numeric_literal_text(const std::string& text);

// The cast `name` ("I", "L", "D", "B", "C" or "S") of one argument; `applies`
// is cleared (and null returned) when the argument's type has no cast.
Entity* apply_cast(DTS* frame, char name, Entity* argument, bool& applies);

// Conversions of a double that are defined for every input: NaN gives 0 and
// values beyond the range saturate to it.
std::int32_t double_to_int32(double value);
std::int64_t double_to_int64(double value);

}  // namespace CORE
