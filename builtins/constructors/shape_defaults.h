#pragma once
// Default values of the bare 2-D shape and sweep keywords.

#include "core/msh.h"
#include "core/shp.h"
#include "vocabulary/keyword.h"

namespace PRIM {

// Builds the bare value of a 2-D shape id into shape; any other id leaves it
// untouched.
void build_outline_default(KeywordId id, MSH& mesh, SHP& shape);

// Builds the bare value of an extrusion, toroid, revolution or rail id into
// mesh; any other id leaves it untouched.
void build_sweep_default(KeywordId id, MSH& mesh, SHP& shape);

}  // namespace PRIM
