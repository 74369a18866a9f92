// The precomputed prefix of a parallel script: the prefix evaluated once and
// captured into a record that every element's evaluation restores.
#pragma once

#include <string>

#include "interop/ccpp.h"

namespace INTEROP {

// Evaluates the text in a fresh root frame exactly as a script (failing
// statements print their error lines and yield null) and captures the state
// it leaves. Always an active record: source = the text, mode = the current
// mesh_mode. Nothing else survives the call.
CCPP compute_ccpp(const std::string& source);

}  // namespace INTEROP
