// Wires the built-ins into the interpreter's seam (interpreter/entry_points.h):
// constructors, pre-fix utilities, the transform grammar, post-fix members
// and the batch booleans. The program's start-up calls it once, before any
// script is evaluated; calling it again changes nothing.
#pragma once

namespace BUILTINS {

void connect_interpreter();

}  // namespace BUILTINS
