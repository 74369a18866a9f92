// Per-statement mark-and-sweep collection of the store of a script run.
//
// After every executed statement the interpreter calls CORE::collect_garbage
// with the frame in which the statement ran. Marking starts from the variables
// and results of that frame and all its ancestors, and from every entity that
// the frame did not make (made in an enclosing frame, or before the frame was
// entered); everything else that is not reached is released.
#pragma once

#include <cstdint>

#include "core/dts.h"
#include "core/entity_cache.h"

namespace CORE {

// One collection for the statement that has just run in `frame`.
void collect_garbage(DTS* frame);

// The estimated bytes that the store holds (64-bit).
std::int64_t estimate_footprint(const DTS_EntityCache& store);

// Marking steps.
void mark_entity(DTS_EntityCache& store, Entity* entity);
void mark_variables(DTS* frame);
void mark_older_entities(DTS* frame);

// Release steps, in the order the collection runs them.
void sweep_values(DTS_EntityCache& store);
void sweep_geometry(DTS_EntityCache& store);
void sweep_generic_arrays(DTS_EntityCache& store);
void sweep_typesafe_arrays(DTS_EntityCache& store);
void sweep_maps(DTS_EntityCache& store);

}  // namespace CORE
