// Map entries: appending and key stripping.
#include <string>
#include <utility>

#include "core/entity.h"

// Drops these characters at every position, not just at the ends: "a b" becomes "ab".
void MapEntry::strip_key(MapEntry& entry) {
    std::string kept;
    kept.reserve(entry.key.size());
    for (const char c : entry.key) {
        if (c != '\0' && c != '\t' && c != '\n' && c != '\r' && c != ' ') {
            kept += c;
        }
    }
    entry.key = std::move(kept);
}

// Strips the key before storing it and looks for no equal key, so duplicates remain separate
// entries in call order.
void MAP::append_entry(std::vector<MapEntry>& entries, std::string_view key, Entity* value) {
    MapEntry entry;
    entry.key_type = ET::UNDEFINED;
    entry.key = std::string(key);
    entry.value = value;
    MapEntry::strip_key(entry);
    entries.push_back(std::move(entry));
}
