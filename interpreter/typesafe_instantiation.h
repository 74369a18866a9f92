// The typesafe instantiation «TYPE{e1, e2, ...}»: a flat block of literals or
// fitting values, or a block of several dimensions from rows of equal length.
#pragma once

#include <string>

#include "core/dts.h"
#include "core/entity.h"

namespace CORE {

Entity* instantiate_typesafe_array(DTS* frame, const std::string& text);

// Whether a value of type `value` may be stored in a typesafe array of
// element type `element` (INT, DBL, LNG, BLN, CHR or STR).
bool value_type_fits(ET element, ET value);

}  // namespace CORE
