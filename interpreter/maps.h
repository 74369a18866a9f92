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

// Whether an entry's key matches the key under the map key rule (equal keys,
// alternatives "a|b", dotted keys "group.name"); every comparison is traced
// on the console.
bool key_matches(const MapEntry& entry, const std::string& key);

// The value of the first wildcard entry for a key of that type: "?" or "*",
// or for a primitive key type its typed forms ("?<I>", "?I", "*<I>", "*I", ...);
// null when there is none.
Entity* find_wildcard_value(const std::vector<MapEntry>& entries, ET key_type);

// The post-fix member of a map: without arguments the value of the matching
// entry (null when none); with one argument the matching entry is set to it and
// the map returned; with more arguments (or a target that is no map) the target.
Entity* access_map_member(DTS* frame, Entity* target, const std::string& member, const std::vector<Entity*>& arguments);

}  // namespace CORE
