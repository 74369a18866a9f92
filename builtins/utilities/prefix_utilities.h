// Pre-fix utility calls name(target, arguments ...): the function form of the
// transforms, colours, duplication, repeats, booleans, measures, hulls and
// deformers (handed to the transform grammar or the post-fix members with the
// first argument as target), and the statistics, concatenation, printing,
// type queries and mathematical functions computed here.
#pragma once

#include <string>
#include <vector>

#include "core/dts.h"
#include "core/entity.h"

namespace CORE {

// Answers the pre-fix call of `name` (as written) with the evaluated
// arguments (null entries for failed ones). Returns the result entity, one of
// the arguments itself, or null after an error line.
Entity* invoke_prefix_utility(DTS* frame, const std::string& name, const std::vector<Entity*>& arguments);

}  // namespace CORE
