#pragma once
// Default values of the bare 2-D shape and sweep keywords.

#include "core/msh.h"
#include "core/shp.h"
#include "vocabulary/keyword.h"

namespace PRIM {

// Builds the bare value of a 2-D shape id (into shape) or of a toroid,
// revolution or rail id (into mesh). Ids without a generator in the system
// leave both untouched.
void build_shape_default(KeywordId id, MSH& mesh, SHP& shape);

}  // namespace PRIM
