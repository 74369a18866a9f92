// "#POST Name(m) { ... }": script code run on the finished pair. The body is
// evaluated with the polygon mesh bound to the symbolic name, and the mesh
// it returns replaces the pair.
#pragma once

#include <string>
#include <vector>

#include "core/msh.h"

namespace DRIVER {

// Runs every "#POST" directive (upper-cased prefix) in script order on the
// pair in place. Prints the DETECTED, HEAD, BODY, ERROR(POST), PRAM, ARGS,
// EVAL and INVOKING lines and the bound record's dump; a body evaluates in
// the UNION mesh mode, which is restored afterwards, with the script's
// parameter definitions in front. A head without one symbolic name (letters,
// digits, '_') prints the two refusal lines and ends the stage. A body that
// returns no vertices prints "ERROR(POST):[NULL-RETURN]" and leaves the pair.
void run_post_operation(const std::vector<std::string>& directives, const std::vector<std::string>& parameters,
                        MSH& polygons, MSH& triangles, const std::vector<std::string>& identifiers);

}  // namespace DRIVER
