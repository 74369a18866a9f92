// Maps: the empty map, the literal map{key:value, ...}, the key-matching rule
// (alternatives "a|b", dotted keys "group.name"), the two-pass entry lookup
// and the wildcard entries ("?", "*" and the typed forms such as "?I").
#pragma once

#include <string>
#include <vector>

#include "core/dts.h"
#include "core/entity.h"

namespace CORE {

Entity* make_empty_map(DTS* frame);
Entity* evaluate_map_literal(DTS* frame, const std::string& text);

// Position of the first entry whose key matches, found by two passes over the
// entries (the first decides whether one matches, the second finds it), each
// comparison traced; -1 when none matches.
std::ptrdiff_t find_map_entry(const std::vector<MapEntry>& entries, const std::string& key);

// Whether the type is one of the primitive key types INT..STR.
bool is_primitive_key_type(ET type);

}  // namespace CORE
