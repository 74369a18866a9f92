/*
 * Builds map entities from brace literals and reads or replaces their entries by text key. A
 * literal is split into items and each item into key and value texts; the evaluated entries then
 * move into the frame's store, and the entity is made from the stored map's address. Member access
 * finds entries through a match looser than equality, since one entry key may list alternatives
 * separated by '|'. Wildcard lookup is a separate scan that goes by key type. Each loose
 * comparison prints a trace line, so the number and order of comparisons show on the console.
 */
#include "interpreter/maps.h"

#include <array>
#include <cstdio>

#include "core/entity_cache.h"
#include "core/util.h"
#include "frontend/literal_tokens.h"
#include "interpreter/array_declarations.h"
#include "interpreter/array_texts.h"
#include "interpreter/expressions.h"
#include "vocabulary/entity_types.h"

namespace T = ARRAY_TEXT;

namespace {

void write_line(const std::string& line) { CORE::write_console_line(line); }

// The typed wildcards of the primitive key types INT..STR, in test order.
constexpr std::array<std::array<std::string_view, 4>, 6> typed_wildcards = {{
    {"?<I>", "?I", "*<I>", "*I"},
    {"?<D>", "?D", "*<D>", "*D"},
    {"?<L>", "?L", "*<L>", "*L"},
    {"?<B>", "?B", "*<B>", "*B"},
    {"?<C>", "?C", "*<C>", "*C"},
    {"?<S>", "?S", "*<S>", "*S"},
}};

}  // namespace

namespace CORE {

// Tells whether `key` names the entry, either exactly or as one part of the entry's key. The trace
// line comes first, so it is printed for equal keys too.
bool key_matches(const MapEntry& entry, const std::string& key) {
    const std::string& s = entry.key;
    write_line(UTIL::concat(T::compare_open, s, T::compare_mid, key, T::compare_close));
    if (s == key) return true;
    const std::size_t n = s.size();
    const std::size_t k = key.size();
    std::size_t p = s.find(key);
    bool first = true;
    while (p != std::string::npos) {
        // Leading alternative: "a" matches "a|b", where it sits at 0 and '|' follows.
        if (first && p == 0 && k < n && s[k] == '|') return true;
        // A key that starts with a dot matches an entry with exactly one character in front of it:
        // ".x" matches "?.x" (n = 3, k = 2).
        if (first && p == 1 && k > 0 && key[0] == '.' && n == k + 1) return true;
        // A later part must start after '.' or '|' and end at '|' or the end of the text: "b"
        // matches "a|b|c" and "x.b", but not "a|bc".
        if (p >= 1 && (s[p - 1] == '.' || s[p - 1] == '|') && (p + k == n || (p + k < n && s[p + k] == '|'))) {
            return true;
        }
        // An empty key occurs at every position: only its first occurrence
        // counts, so the search ends here instead of repeating forever.
        if (k == 0) return false;
        // Later hits can pass only the delimiter test. For "b" in "ab|b" the hit at 1 fails and
        // the one at 3 succeeds.
        first = false;
        p = s.find(key, p + k);
    }
    return false;
}

// The first fitting entry in stored order wins, so an any-key entry placed before a typed one
// hides it. Null means either no match or a matching entry whose value is null.
Entity* find_wildcard_value(const std::vector<MapEntry>& entries, ET key_type) {
    const bool typed = is_primitive_key_type(key_type);
    for (const MapEntry& entry : entries) {
        if (entry.key == T::any_key_question || entry.key == T::any_key_star) return entry.value;
        if (!typed) continue;
        // The row is the type's distance from INT, so the table rows must keep the enum's order;
        // `typed` keeps other types from indexing it.
        for (const std::string_view form : typed_wildcards[type_index(key_type) - type_index(ET::INT)]) {
            if (entry.key == form) return entry.value;
        }
    }
    return nullptr;
}

// No argument reads the member, one argument replaces the value of an existing entry without
// adding a new one. Non-map targets and longer argument lists return the target before any
// comparison is traced.
Entity* access_map_member(DTS*, Entity* target, const std::string& member, const std::vector<Entity*>& arguments) {
    MAP* map = map_value(target);
    if (map == nullptr) return target;
    if (arguments.size() >= 2) return target;
    const std::ptrdiff_t at = find_map_entry(map->entries, member);
    if (arguments.empty()) {
        return at < 0 ? nullptr : map->entries[static_cast<std::size_t>(at)].value;
    }
    if (at >= 0) map->entries[static_cast<std::size_t>(at)].value = arguments.front();
    return target;
}

bool is_primitive_key_type(ET type) { return type >= ET::INT && type <= ET::STR; }

std::ptrdiff_t find_map_entry(const std::vector<MapEntry>& entries, const std::string& key) {
    bool found = false;
    for (const MapEntry& entry : entries) {
        if (key_matches(entry, key)) {
            found = true;
            break;
        }
    }
    if (!found) return -1;
    // The second pass repeats the comparisons to get the index: a hit at index 2 prints six trace
    // lines in all, a miss among three entries prints three. Merging the passes would change the
    // console output.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (key_matches(entries[i], key)) return static_cast<std::ptrdiff_t>(i);
    }
    return -1;
}

namespace {

Entity* wrap_map(DTS* frame, std::vector<MapEntry> entries) {
    DTS_EntityCache* store = store_of(frame);
    if (store == nullptr) return nullptr;
    // The entity is made from the address of this element, so later insertions into `maps` must
    // leave existing elements where they are.
    store->maps.push_back(MAP{std::move(entries), 0});
    return make_entity(frame, ET::MAP, &store->maps.back());
}

// A null result and a non-primitive one both yield the same null key text, so the item keeps its
// place in the map; only the second case prints an error line.
std::string computed_key(DTS* frame, const std::string& inner) {
    const Entity* value = evaluate_expression(frame, inner);
    if (value == nullptr) return std::string(T::null_key_text);
    if (!is_primitive_key_type(value->type)) {
        write_line(UTIL::concat(T::invalid_map_key_type, entity_type_names[type_index(value->type)],
                                T::invalid_map_key_type_tail));
        return std::string(T::null_key_text);
    }
    return entity_to_text(*value);
}

}  // namespace

Entity* make_empty_map(DTS* frame) { return wrap_map(frame, {}); }

Entity* evaluate_map_literal(DTS* frame, const std::string& text) {
    const std::vector<std::string> items = PARSE::split_entity_list(text, '{', '}');
    std::vector<std::string> keys(items.size());
    std::vector<Entity*> values(items.size(), nullptr);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::vector<std::string> parts = PARSE::parse_key_value_pairs(items[i]);
        // Skipping leaves the slot with its initial empty key and null value; the item is still
        // passed to append_entry below.
        if (parts.size() != 2) continue;
        const std::string& key = parts[0];
        const std::string& value = parts[1];
        write_line(UTIL::concat(T::key_trace_open, key, T::key_trace_mid, value, T::key_trace_close));
        if (key.empty() || value.empty()) continue;
        // The minimum of 3 requires something between the brackets: "[x]" evaluates "x", while
        // "[]" is kept as a literal key.
        if (key.size() >= 3 && key.front() == '[' && key.back() == ']') {
            keys[i] = computed_key(frame, key.substr(1, key.size() - 2));
        } else {
            keys[i] = key;
        }
        values[i] = evaluate_expression(frame, value);
    }
    std::vector<MapEntry> entries;
    entries.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) MAP::append_entry(entries, keys[i], values[i]);
    return wrap_map(frame, std::move(entries));
}

}  // namespace CORE
