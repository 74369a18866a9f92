// The entity type tables are inline constants of entity_types.h; this unit
// checks their shape at compile time.
#include "vocabulary/entity_types.h"

static_assert(entity_type_count == 14);
