// Script values: the entity type codes, the Entity handle, the value records of
// the scalar, text, enumeration and map types, the makers that create an
// entity together with its value record, and the text form of every value.
//
// Every record made here lives in the store (DTS_EntityCache) of the root scope
// frame of the run; nothing is released one by one: the per-statement
// collection (core/gc.h) and the destruction of the store release records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct DTS;
struct Entity;

// Entity type codes. UNDEFINED also stands for a missing common type and for a
// type that is still to be determined.
enum class ET : std::uint32_t {
    ET = 0,
    MSH = 1,
    SHP = 2,
    INT = 3,
    DBL = 4,
    LNG = 5,
    BLN = 6,
    CHR = 7,
    STR = 8,
    ENM = 9,
    ARY = 10,
    MAP = 11,
    VOID = 12,
    UNDEFINED = 13,
};

// Position of a type code in the entity type tables (core/entity_types.h).
constexpr std::size_t type_index(ET type) { return static_cast<std::size_t>(type); }

// Serial numbers of entities: every entity maker takes the current value and
// increments it; never reset. Held in 64 bits so that it cannot overflow.
extern std::int64_t entity_serial_counter;

// One script value: a typed handle naming one value record. The record is not
// owned by the entity: it belongs to a list of the store (or is a static cell
// of entity_type_value_cells for ET). An entity never moves; its address is its
// identity until the collection releases it.
struct Entity {
    ET type = ET::UNDEFINED;
    void* value = nullptr;        // the value record (see the accessors below)
    std::uint8_t is_mutable = 1;  // 1 when made by the makers; 0 for script parameters
    std::uint8_t mark = 0;        // collection mark
    std::int32_t depth = 0;       // parent links from the making frame to the root frame
    std::int64_t serial = 0;      // entity_serial_counter when the entity was made
};

// Value records. Every record that the collection can mark has a mark byte.
struct INT {
    std::int32_t value = 0;
    std::uint8_t mark = 0;
};
struct DBL {
    double value = 0.0;
    std::uint8_t mark = 0;
};
struct LNG {
    std::int64_t value = 0;
    std::uint8_t mark = 0;
};
struct BLN {
    std::uint8_t value = 0;  // 0 false, anything else true
    std::uint8_t mark = 0;
};
struct CHR {
    char value = 0;
    std::uint8_t mark = 0;
};
struct STR {
    std::string value;
    std::uint8_t mark = 0;
};
// No operation makes an enumeration value; the record has no fields.
struct ENM {};

struct MapEntry {
    ET key_type = ET::UNDEFINED;
    std::string key;          // without NUL, TAB, LF, CR and blanks
    Entity* value = nullptr;  // may be null

    // Removes every NUL, TAB, LF, CR and blank from entry.key, keeping the others in order.
    static void strip_key(MapEntry& entry);
};

struct ARY;

struct MAP {
    std::vector<MapEntry> entries;  // in insertion order
    std::uint8_t mark = 0;

    // Appends {UNDEFINED, the stripped key, value} at the end of the list.
    static void append_entry(std::vector<MapEntry>& entries, std::string_view key, Entity* value);

    // "key:" followed by the value's text, or "null" when the entry has no value.
    static std::string entry_to_text(const MapEntry& entry);

    // "M{", the entries' texts separated by ",", "}".  A map that contains itself
    // (directly or through arrays and maps) shows the repeated record as "...".
    static std::string to_text(const MAP& map);

    // Marks the value entities of the entries (collection).
    static void mark_entries(MAP& map);
};

// Typed views of an entity's value record: the record when the entity has that
// type and a value, null otherwise.
INT* int_value(const Entity* entity);
DBL* double_value(const Entity* entity);
LNG* long_value(const Entity* entity);
BLN* bool_value(const Entity* entity);
CHR* char_value(const Entity* entity);
STR* string_value(const Entity* entity);
MAP* map_value(const Entity* entity);
ARY* array_value(const Entity* entity);

namespace CORE {

// Appends a new entity {type, value, mutable 1, mark 0, the frame's depth, the
// next serial number} to the store of the frame's root and returns it. Used by
// every maker; callers that made a record of another type themselves (MSH, SHP,
// ARY, MAP, ET) pair it with this. Null when the frame reaches no store.
Entity* make_entity(DTS* frame, ET type, void* value);

// Makers of scalar and text values: a new value record and its entity.
Entity* make_int_entity(DTS* frame, std::int32_t value);
Entity* make_double_entity(DTS* frame, double value);
Entity* make_long_entity(DTS* frame, std::int64_t value);
Entity* make_bool_entity(DTS* frame, std::int64_t value);  // keeps the low 8 bits
Entity* make_char_entity(DTS* frame, std::int64_t value);  // keeps the low 8 bits
Entity* make_string_entity(DTS* frame, std::string_view text);

// A new STR record holding a copy of the text, appended to the store; no entity.
STR* make_string_value(DTS* frame, std::string_view text);

// The text form of a (non-null) entity's value.
std::string entity_to_text(const Entity& entity);

// A double as the standard stream writes it by default (precision 6, general
// notation); every NaN prints as "nan", whatever its sign bit.
std::string double_text(double value);

// The common type of a list of entities: INT, LNG, DBL by widening, one shared
// non-numeric type, or UNDEFINED (empty list, null entry, mixed types).
ET common_element_type(DTS* frame, const std::vector<Entity*>& entities);

}  // namespace CORE
