// Decomposition of a "#PARALLEL" script into one self-contained element
// script per sub-element its return statement lists, with the shared global
// prefix and suffix around each element's own statements.
#pragma once

#include <string>
#include <vector>

#include "frontend/validation.h"

namespace INTEROP {

// From the validated sections of the whole script (DIRECTIVES and FUNCTIONS
// give the definitions, OPERATIONS the one return statement): with
// `prefix_entry`, first an entry holding the global prefix text (empty when
// there is none); then per resolved invocation {element name, element script}.
// An element script reads "// " name, "// GLOBAL-PREFIX", the prefix,
// "// LOCAL", the element's source, "// GLOBAL-SUFFIX", the suffix. Prints
// its findings; a fatal one gives the empty list.
std::vector<std::vector<std::string>> decompose_parallel_assembly(const ScriptSections& sections, bool prefix_entry);

}  // namespace INTEROP
