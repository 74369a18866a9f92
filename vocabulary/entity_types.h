// The entity type names and value cells live in core (core/entity_types.h),
// which prints values; this header keeps the vocabulary's includes working.
#pragma once

#include "core/entity_types.h"
