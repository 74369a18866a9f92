#pragma once
// The built-in constructors: a constructor keyword written bare (CUBE) or
// called with arguments (SPHERE(2, 32, 16)) becomes a new MSH or SHP entity
// in the root frame's store, or null after the error lines.
//
// Implemented in:
//   parametric_dispatch.cpp     instantiate_parametric_primitive
//   zero_argument_dispatch.cpp  invoke_zero_argument_builtin
//   constructor_call.cpp        argument classification, reports, entity results
//   constructor_table.cpp       one row per constructor id: family handler,
//                               zero-argument default, convex flag, arguments;
//                               convex_flag_of
//   plain_solid_cases.cpp       the cases of the plain solids
//   shape_cases.cpp             the cases of the 2-D shapes
//   sweep_cases.cpp             the cases of the toroid, revolutions and rails

#include <cstdint>
#include <string>
#include <vector>

#include "core/dts.h"
#include "core/entity.h"
#include "vocabulary/keyword.h"

namespace PRIM {

// A call name(arguments) of a constructor keyword (arguments in call order,
// entries may be null). Array arguments are spread first (the point-list
// constructors excepted), then the keyword's case checks the forms. Prints
// the case's reports and "FAILED TO INSTANTIATE PARAMETRIC-PRIMITIVE <name>
// -> NULL-RETURN" and returns null when the call fails; an empty result
// prints the empty-primitive report first.
Entity* instantiate_parametric_primitive(DTS* scope, const std::string& name, const std::vector<Entity*>& arguments);

// A bare constructor word: the keyword's default value. Prints "ISSUE
// INVOKING ZERO-ARGUMENT BUILT-IN-FUNCTION : <name> -> RETURNING NULL" and
// returns null when nothing is built (no such keyword, RAIL-XYZ, ORAIL-XYZ,
// SWEEP, GC, or an empty default).
Entity* invoke_zero_argument_builtin(DTS* frame, const std::string& word);

// Convex flag of an MSH result of the keyword, from its row of the
// constructor table; 0 for every other id.
std::uint8_t convex_flag_of(KeywordId id);

}  // namespace PRIM
