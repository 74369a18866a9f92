// Argument marshalling: conversions from the Entity lists that built-in
// dispatchers receive to the plain values their operations take, and the
// identifier registry of a script run. None of these reports an error: an
// unexpected type converts to a neutral value (0 or a null reference).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/dts.h"
#include "core/entity.h"
#include "core/entity_cache.h"
#include "core/msh.h"
#include "core/shp.h"

namespace CORE {

// One double per entity: INT, DBL and LNG give their value, anything else 0.
std::vector<double> arguments_to_doubles(const DTS* frame, const std::vector<Entity*>& args);

// One double per element of the array (or view); non-numeric type-safe
// arrays give zeros, nested generic arrays give 0.
std::vector<double> array_to_doubles(const DTS* frame, const ARY& array);

// One int per entity: only INT entities give their value, anything else 0.
std::vector<std::int32_t> collect_int_values(const DTS* frame, const std::vector<Entity*>& args);

// One int per element of the array (or view).
std::vector<std::int32_t> array_to_ints(const DTS* frame, const ARY& array);

// One reference per entity: the entity's mesh (outline), or null.
std::vector<MSH*> collect_mesh_values(const DTS* frame, const std::vector<Entity*>& args);
std::vector<SHP*> collect_shape_values(const DTS* frame, const std::vector<Entity*>& args);

// Array arguments replaced by their elements, recursively; type-safe elements
// become new entities made in `frame`.
std::vector<Entity*> spread_array_arguments(DTS* frame, const std::vector<Entity*>& args);

// Generic arrays replaced by their elements, recursively; type-safe arrays
// stay whole. Makes no entities.
std::vector<Entity*> flatten_entity_list(const std::vector<Entity*>& args);

// The text of a STR entity with "\n" and "\t" resolved.
std::string unescape_text(const Entity& text_entity);

// Position of `name` in the run's identifier registry; appended when absent
// and `add` is set; -1 when absent and `add` is clear.
int find_or_add_identifier(DTS_EntityCache& cache, const std::string& name, bool add);

}  // namespace CORE
